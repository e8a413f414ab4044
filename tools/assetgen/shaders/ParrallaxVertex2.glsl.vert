#version 330 core
// Picture quads of meshes that show an animated picture object.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    position.z += g_zoff2.x;
    #include "mesh_vertex_write.glsl"
    // The face quad carries the picture's frame rectangle first and the
    // tiling second, as for the other picture quads.
    vUV = inTexCoord2;
    vUV2 = inEdge;
}
