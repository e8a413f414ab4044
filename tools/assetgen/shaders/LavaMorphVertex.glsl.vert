#version 330 core
// The animated lava image. The per-vertex pair carries the blend and the drift.
// Vertex layout: position, texture coordinate, a two-float value.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "morph_vertex.glsl"
