#version 330 core
// Characters: toon shading through the ramp picture, the material picture over the skin, sizzling when burnt.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D A_DiffTexture;
uniform sampler2D B_LightMap;
uniform sampler2D C_MatTexture;
uniform sampler2D D_SizzleTexture;
uniform vec4 g_vHue;
uniform vec4 g_glow;
uniform vec4 gTint;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

void main()
{
    vec4 skin = texture(A_DiffTexture, vUV);
    vec3 light = Lighting(vNormal);
    float brightness = clamp(dot(light, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    vec3 ramp = texture(B_LightMap, vec2(brightness, 0.5)).rgb;
    vec4 material = texture(C_MatTexture, vUV);
    vec4 sizzle = texture(D_SizzleTexture, vUV);
    vec3 colour = mix(skin.rgb, material.rgb, material.a * 0.5) * ramp;
    colour = mix(colour, sizzle.rgb, sizzle.a * clamp(g_glow.w, 0.0, 1.0));
    colour = mix(colour, gTint.rgb, clamp(gTint.a, 0.0, 1.0));
    fragColor = vec4(colour + g_glow.rgb, skin.a) * g_vHue;
}
