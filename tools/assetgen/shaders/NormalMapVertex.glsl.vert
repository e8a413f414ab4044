#version 330 core
// Meshes drawn over the refraction of the liquid pass.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    #include "mesh_vertex_write.glsl"
}
