#version 330 core
// The side wall of drawn shapes, back from the outline into the depth: the
// material under its top picture, the line along its far edge, lava glowing.

in vec2 vUV;
in vec2 vUV2;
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

// The side wall runs from the outline back into the depth; its line is laid
// along its far edge, the shape's silhouette: the line picture's opaque middle
// on that edge, its near half over the last quarter of the wall.
const float kStrokeAcross = 2.0;

void main()
{
    vec2 strip = vUV; // across the wall (0.1 at its near edge, 0 at its far one); along the outline
    vec2 tile = vUV2;
    float far = 1.0 - clamp(strip.x * 10.0, 0.0, 1.0);
    // The front texture is the shape's mask, read inside the outline: where
    // the shape has a top picture (clear where it has none) its green is the
    // top material's share, as on the face and the rim. Never colour, and
    // never a cut: the wall is the shape's own depth.
    vec4 front = texture(DiffTexture, vParam.xy);
    vec4 base = texture(BaseTexture, tile);
    vec4 top = texture(BaseTextureTop, tile);
    float topShare = clamp(front.g, 0.0, 1.0) * top.a;
    vec4 colour = vec4(mix(base.rgb, top.rgb, topShare), base.a);
    float across = 0.5 + (far - 1.0) * kStrokeAcross;
    vec4 line = texture(LineTexture, vec2(strip.y, clamp(across, 0.0, 1.0)));
    line.a *= step(0.0, across);
    // The first pass (g_zoff 1), wider and behind, draws the line in the
    // outline colour; the second the line picture tinted by it.
    vec3 rim = mix(line.rgb * g_vOutlineColor.rgb, g_vOutlineColor.rgb, clamp(g_zoff.x, 0.0, 1.0));
    colour = vec4(mix(colour.rgb, rim, line.a), max(colour.a, line.a));
    vec3 normal = UnpackNormal(mix(texture(BaseTextureNormal, tile), texture(BaseTextureNormalTop, tile), topShare));
    vec4 lava = texture(LavaTexture, tile);
    colour.rgb = colour.rgb * Lighting(normal) + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
