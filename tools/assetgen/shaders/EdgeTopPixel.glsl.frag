#version 330 core
// The top edge strip of drawn meshes: the material's edge line over its top pictures, with lava glowing.

in vec2 vUV;
in vec4 vParam;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D BaseTexture;
uniform sampler2D LineTexture;
uniform sampler2D BaseTextureNormal;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D DiffTexture;
uniform sampler2D LavaTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;
uniform vec4 gColorOffset;
uniform vec4 g_lava;
uniform vec4 g_zoff;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    float edge = clamp(vParam.x, 0.0, 1.0);
    vec4 base = texture(BaseTexture, vUV);
    vec4 top = texture(BaseTextureTop, vUV);
    vec4 front = texture(DiffTexture, vUV);
    vec4 line = texture(LineTexture, vec2(vUV.x, edge));
    // The front texture is the shape's mask: coverage only, never colour.
    vec4 colour = vec4(mix(base.rgb, top.rgb, top.a), mix(mix(front.a, base.a, edge), top.a, top.a));
    // The first pass (g_zoff 1) draws the rim in the outline colour.
    vec3 rim = mix(line.rgb, g_vOutlineColor.rgb, clamp(g_zoff.x, 0.0, 1.0));
    colour = vec4(mix(colour.rgb, rim, line.a), max(colour.a, line.a));
    vec3 normal = UnpackNormal(mix(texture(BaseTextureNormal, vUV), texture(BaseTextureNormalTop, vUV), top.a));
    vec4 lava = texture(LavaTexture, vUV);
    colour.rgb = colour.rgb * Lighting(normal) + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
