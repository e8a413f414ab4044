#version 330 core
// Particle tank quads drawn with their own colour.
// Vertex layout: the particle tank quad vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "particle_quad_vertex.glsl"
