#version 330 core
// Screen rectangles, lines and sprites already in device coordinates.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "screen_vertex.glsl"
