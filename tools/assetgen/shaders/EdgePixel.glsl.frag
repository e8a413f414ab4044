#version 330 core
// The edge band of drawn meshes: front picture inside, the material's line and weld pictures toward the outline, lit by the material's normals.

in vec2 vUV;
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

void main()
{
    float edge = clamp(vParam.x, 0.0, 1.0);
    vec4 front = texture(DiffTexture, vUV);
    vec4 base = texture(BaseTexture, vUV);
    vec4 line = texture(LineTexture, vec2(vUV.x, edge));
    vec4 weld = texture(LineTextureWeld, vec2(vUV.x, edge));
    vec4 top = texture(BaseTextureTop, vUV);
    // The front texture is the shape's mask: it lends the band its coverage
    // where the band meets the face, never its codes as colour.
    vec4 colour = vec4(base.rgb, mix(front.a, base.a, edge));
    colour.rgb = mix(colour.rgb, top.rgb, top.a * edge * 0.5);
    colour.rgb = mix(colour.rgb, line.rgb * g_vOutlineColor.rgb, line.a * edge);
    colour.rgb = mix(colour.rgb, weld.rgb, weld.a * edge * 0.5);
    // Glassy materials show the frame copy through; lava glows from its own picture.
    vec4 behind = texture(LineTextureWeldStud, ScreenUV());
    colour.rgb = mix(colour.rgb, behind.rgb, g_lava.w * 0.5);
    vec3 normal = UnpackNormal(texture(BaseTextureNormal, vUV));
    vec3 light = Lighting(normal);
    vec4 lava = texture(BaseTextureNormalTop, vUV);
    colour.rgb = colour.rgb * light + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
