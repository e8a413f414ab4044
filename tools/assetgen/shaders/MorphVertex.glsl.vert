#version 330 core
// Menu backdrop pictures blended between two states. The per-vertex pair carries the blend and the drift.
// Vertex layout: position, texture coordinate, a two-float value.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "morph_vertex.glsl"
