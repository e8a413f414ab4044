#version 330 core
// Screen rectangles whose pixels are masked by screen position.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "screen_uv_vertex.glsl"
