#version 330 core
// Grass and decoration fringes along a mesh outline.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    // The fringe grows out along the outline by its thickness.
    position.xy += inNormal.xy * g_zoff2.x * inEdge.x;
    #include "mesh_vertex_write.glsl"
}
