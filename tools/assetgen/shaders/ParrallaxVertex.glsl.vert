#version 330 core
// Picture quads, joint parts and ropes of meshes with parallax-mapped surfaces.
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
    // A face or part quad carries its picture coordinate (over the front
    // texture or the part's picture) first and the material's tiling second;
    // the pixel shaders cut and light by the first and tile by the second.
    vUV = inTexCoord2;
    vUV2 = inEdge;
}
