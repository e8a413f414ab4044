#version 330 core
// Characters, the body pass: toon shading through the ramp picture (the scene's lights, or the body's own key light where
// the scene has none), a rim light rippled by the water normals, and the material picture during star power.
// g_vals: x rim exponent, y rim strength, z ramp contrast, w the darkest the body gets.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;
in vec4 vParam;

uniform sampler2D A_DiffTexture;
uniform sampler2D B_LightMap;
uniform sampler2D C_MatTexture;
uniform sampler2D D_SizzleTexture;
uniform vec4 g_glow;
uniform vec4 g_vals;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

void main()
{
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, -1.0);
    vec4 skin = texture(A_DiffTexture, vUV);
    float scene = clamp(dot(Lighting(n), vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    float key = clamp(dot(n, normalize(vec3(-0.4, 0.6, -0.7))) * 0.5 + 0.5, 0.0, 1.0);
    float brightness = clamp((max(scene, key) - 0.5) * max(g_vals.z, 1.0) * 0.5 + 0.5, 0.0, 1.0);
    vec3 ramp = max(texture(B_LightMap, vec2(brightness, 0.5)).rgb, vec3(g_vals.w));
    vec3 colour = skin.rgb * ramp;
    float ripple = texture(D_SizzleTexture, vUV).b;
    float rim = pow(clamp(1.0 - abs(n.z), 0.0, 1.0), max(g_vals.x, 1.0)) * g_vals.y * (0.75 + 0.5 * ripple);
    colour += skin.rgb * rim;
    vec4 material = texture(C_MatTexture, vUV);
    colour = mix(colour, material.rgb * ramp, clamp(g_glow.w, 0.0, 1.0) * material.a * 0.5);
    fragColor = vec4(colour + g_glow.rgb * 0.3, 1.0);
}
