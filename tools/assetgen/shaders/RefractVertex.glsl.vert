#version 330 core
// Particle tank quads that bend the frame copy behind them.
// Vertex layout: the particle tank quad vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "particle_quad_vertex.glsl"
