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

out vec2 vUV;
out vec2 vUV2;
out vec4 vColor;
out vec4 vParam;
out vec3 vNormal;
out vec3 vLocalPos;
out vec3 vLightDir;
out vec3 vLightDir2;
out vec4 vScreen;

void main()
{
    vUV = vec2(0.0);
    vUV2 = vec2(0.0);
    vColor = vec4(1.0);
    vParam = vec4(0.0);
    vNormal = vec3(0.0, 0.0, -1.0);
    vLocalPos = vec3(0.0);
    vLightDir = vec3(0.0, 0.0, 1.0);
    vLightDir2 = vec3(0.0, 0.0, 1.0);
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
