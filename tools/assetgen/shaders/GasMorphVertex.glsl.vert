#version 330 core
// The tiles of the water surface strip. The per-vertex pair carries the
// tile's blend and its index along the strip.
// Vertex layout: position, texture coordinate, a two-float value.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "morph_vertex.glsl"
