#version 330 core
// The second lava channel. The per-vertex pair carries the blend and the drift.
// Vertex layout: position, texture coordinate, a two-float value.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "morph_vertex.glsl"
