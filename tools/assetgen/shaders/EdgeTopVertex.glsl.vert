#version 330 core
// The top edge strip of drawn meshes, drawn twice (outline, then line).
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    // The first pass widens the strip along the outline normal to make its rim.
    position.xy += inNormal.xy * g_zoff2.x * 0.05;
    vec3 toCamera = g_cameraPosition.xyz - (position + gPosition.xyz);
    position.z -= g_zoff2.x * 0.02 * sign(toCamera.z);
    #include "mesh_vertex_write.glsl"
    #include "strip_vertex_write.glsl"
}
