#version 330 core
// The window-sized rectangle that draws the liquid grid into the liquid target.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "screen_uv_vertex.glsl"
