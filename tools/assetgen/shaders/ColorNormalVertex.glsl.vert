#version 330 core
// Normal-mapped world quads lit by the two main lights.
// Vertex layout: position, texture coordinate, colour.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 g_matWorldViewProj;
uniform vec4 g_mainLightDir;
uniform vec4 g_mainLightDir2;
uniform vec4 g_cameraPosition;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vColor = inColor;
    vLocalPos = inPosition;
    vNormal = vec3(0.0, 0.0, -1.0);
    vLightDir = g_mainLightDir.xyz;
    vLightDir2 = g_mainLightDir2.xyz;
    vParam = vec4(g_cameraPosition.xyz - inPosition, 0.0);
    vScreen = gl_Position;
}
