#version 330 core
// Skinned characters: up to four bones per vertex from the bone matrix array, then the body's turn; the outline pass pushes the shell out along the normals.
// Vertex layout: the skinned character vertex (declaration 9: position, normal, texture coordinates, four weights, four bone numbers).
// The bone matrices keep their translation in the fourth column and arrive as they are, so points multiply them on the left;
// the world-view-projection arrives transposed, with the same effect for the game's row-vector matrices.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec4 inBoneWeights;
layout(location = 4) in vec4 inBoneIndices;

uniform mat4 g_matWorldViewProj;
uniform mat4 g_matWorld;
uniform vec4 g_mainLightDir;
uniform vec4 g_mainLightDir2;
uniform vec4 g_cameraPosition;
uniform vec4 ExtrusionFactor;
uniform mat4 mWorldMatrixArray[50];

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec4 skinned = vec4(0.0);
    vec3 normal = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        float weight = inBoneWeights[i];
        if (weight > 0.0)
        {
            int bone = clamp(int(inBoneIndices[i] + 0.5), 0, 49);
            skinned += weight * (vec4(inPosition, 1.0) * mWorldMatrixArray[bone]);
            normal += weight * (vec4(inNormal, 0.0) * mWorldMatrixArray[bone]).xyz;
            total += weight;
        }
    }
    // A vertex without weights stays where the mesh put it.
    if (total <= 0.0)
    {
        skinned = vec4(inPosition, 1.0);
        normal = inNormal;
    }
    else
    {
        skinned.xyz /= total;
    }
    // The body's tilt and facing (the inverse of the turn arrives, which
    // transposed is the turn itself for row vectors).
    vec3 turned = (vec4(skinned.xyz, 1.0) * g_matWorld).xyz;
    normal = (vec4(normal, 0.0) * g_matWorld).xyz;
    normal = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, -1.0);
    turned += normal * ExtrusionFactor.x * 0.1;
    gl_Position = vec4(turned, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vNormal = normal;
    vLocalPos = turned;
    vLightDir = g_mainLightDir.xyz;
    vLightDir2 = g_mainLightDir2.xyz;
    vParam = vec4(normalize(g_cameraPosition.xyz - turned), ExtrusionFactor.y);
    vScreen = gl_Position;
}
