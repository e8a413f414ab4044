#version 330 core
// Menu backdrop pictures blended between two states. The per-vertex pair carries the blend and the drift.
// Vertex layout: position, texture coordinate, a two-float value.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec2 inParam;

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
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vParam = vec4(inParam, 0.0, 0.0);
    vScreen = gl_Position;
}
