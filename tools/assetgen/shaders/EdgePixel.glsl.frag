#version 330 core
// The front rim of drawn shapes: the material with its grain, the outline
// stroke over the outline and weld beads on seams, lit by the material's normals.

in vec2 vUV;
in vec2 vUV2;
in vec4 vParam;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;
in vec4 vScreen;

uniform sampler2D BaseTexture;
uniform sampler2D LineTexture;
uniform sampler2D LineTextureWeld;
uniform sampler2D LineTextureWeldStud;
uniform sampler2D BaseTextureNormal;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;
uniform vec4 gColorOffset;
uniform vec4 g_lava;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "screen_uv.glsl"

#include "unpack_normal.glsl"

// The rim runs from 0.75 inside the outline to 0.3 outside it. Its outline
// stroke, the line picture laid across, takes the outer half unit of it, so
// that the stroke's opaque middle lies over the outline itself.
const float kStrokeAcross = 2.1;

void main()
{
    vec2 strip = vUV; // along the outline; across the rim, 1 on its inner side
    vec2 tile = vUV2;
    // Each end of a rim piece carries its point's edge class: 0 on a plain
    // outline, 1 or more where the shape meets another (a seam or a weld).
    // The piece is a seam only where both ends are marked; one marked end
    // alone does not make the plain outline after it a seam.
    float seam = smoothstep(0.97, 0.995, min(abs(vParam.w), 1.0));
    // The front texture is the shape's mask, read just inside the outline:
    // where the shape has a top picture its green is the top material's
    // share, as on the face, so the rim continues the face. Its codes are
    // never colour, and it does not cut the rim: at a sharp corner the point
    // it is read at lies outside the shape.
    vec4 front = texture(DiffTexture, vParam.xy);
    vec4 base = texture(BaseTexture, tile);
    vec4 top = texture(BaseTextureTop, tile);
    float across = strip.y * kStrokeAcross;
    vec4 line = texture(LineTexture, vec2(strip.x, min(across, 1.0)));
    // A seam shows no stroke: the shapes run on into each other, welded
    // ones with the weld's bead.
    line.a *= step(across, 1.0) * (1.0 - seam);
    vec4 weld = texture(LineTextureWeld, strip);
    vec4 colour = vec4(mix(base.rgb, top.rgb, clamp(front.g, 0.0, 1.0) * top.a), max(base.a, line.a));
    colour.rgb = mix(colour.rgb, line.rgb * g_vOutlineColor.rgb, line.a);
    colour.rgb = mix(colour.rgb, weld.rgb, weld.a * seam * 0.5);
    // Glassy materials show the frame copy through; lava glows from its own picture.
    vec4 behind = texture(LineTextureWeldStud, ScreenUV());
    colour.rgb = mix(colour.rgb, behind.rgb, g_lava.w * 0.5);
    vec3 normal = UnpackNormal(texture(BaseTextureNormal, tile));
    vec3 light = Lighting(normal);
    vec4 lava = texture(BaseTextureNormalTop, tile);
    colour.rgb = colour.rgb * light + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
