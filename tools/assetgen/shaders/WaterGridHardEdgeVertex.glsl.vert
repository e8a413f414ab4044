#version 330 core
// Level objects drawn into the liquid obstacle images: world x and y of the
// object's own world matrix go straight onto the grid's cells (two a unit,
// row 0 at world y 0), whatever camera is active.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

#include "mesh_vertex_inputs.glsl"

#include "vertex_outputs.glsl"

uniform mat4 g_matWorld;

void main()
{
    #include "vertex_output_defaults.glsl"
    vec4 world = vec4(inPosition, 1.0) * g_matWorld;
    gl_Position = vec4(world.x / 128.0 - 1.0, world.y / 64.0 - 1.0, 0.5, 1.0);
    vUV = inTexCoord.xy;
    vUV2 = inTexCoord2;
    vNormal = (vec4(inNormal, 0.0) * g_matWorld).xyz;
    vScreen = gl_Position;
}
