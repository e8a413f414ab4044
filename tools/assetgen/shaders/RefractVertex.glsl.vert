#version 330 core
// Particle tank quads that bend the frame copy behind them.
// Vertex layout: the particle tank quad vertex.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inTexValues;
layout(location = 3) in vec4 inFrameData;

uniform mat4 g_matWorldViewProj;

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
    gl_Position = vec4(inPosition.xyz, 1.0) * g_matWorldViewProj;
    vColor = inColor;
    // Frame animation: the frame picks a cell of width mTexWidth in the strip.
    float cells = max(inFrameData.x, 1.0);
    float cell = floor(mod(inFrameData.y * 100.0 + 0.5, cells));
    vUV = vec2(inTexValues.x, inTexValues.y);
    vUV2 = vec2((cell + inTexValues.x) / cells, inTexValues.y);
    vParam = vec4(inTexValues.z, inTexValues.w, cell, cells);
    vLocalPos = inPosition.xyz;
    vScreen = gl_Position;
}
