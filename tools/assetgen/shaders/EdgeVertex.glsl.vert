#version 330 core
// The edge band and decoration of drawn terrain meshes.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    // The band can be lifted toward the viewer by the caller's offset.
    position.z -= g_zoff2.x * 0.1;
    #include "mesh_vertex_write.glsl"
    #include "strip_vertex_write.glsl"
}
