#version 330 core
// The front face of drawn meshes, lit.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

void main()
{
    vec4 texel = texture(DiffTexture, vUV);
    vec3 colour = texel.rgb * Lighting(vNormal) + gColorOffset.rgb;
    fragColor = vec4(colour, texel.a) * g_vHue;
}
