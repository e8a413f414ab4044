#version 330 core
// Full-target rectangles of the liquid grid's first simulation pass and its filters.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "screen_vertex.glsl"
