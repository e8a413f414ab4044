#version 330 core
// Rectangles that build the water surface normal pictures.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "screen_vertex.glsl"
