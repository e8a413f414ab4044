#version 330 core
// Level objects drawn as hard edges into the liquid obstacle image.
// Vertex layout: the 72-byte mesh vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord2;
layout(location = 3) in vec2 inEdge;
layout(location = 4) in vec4 inTexCoord;
layout(location = 5) in vec4 inExtra;

uniform mat4 g_matWorldViewProj;
uniform vec4 g_mainLightDir;
uniform vec4 g_mainLightDir2;
uniform vec4 g_cameraPosition;
uniform vec4 gPosition;
uniform vec4 g_zoff2;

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
    vec3 position = inPosition;
    gl_Position = vec4(position, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord.xy;
    vUV2 = inTexCoord2;
    vParam = vec4(inEdge.x, inEdge.y, inExtra.x, inExtra.y);
    vColor = vec4(1.0);
    vNormal = inNormal;
    vLocalPos = position;
    vLightDir = g_mainLightDir.xyz;
    vLightDir2 = g_mainLightDir2.xyz;
    vScreen = gl_Position;
}
