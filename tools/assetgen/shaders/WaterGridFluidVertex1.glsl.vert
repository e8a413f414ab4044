#version 330 core
// Full-target rectangles of the liquid grid's first simulation pass and its filters.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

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
    vScreen = gl_Position;
}
