#version 330 core
// Picture quads of drawn meshes: the front picture over the material, offset by height for depth, lit through the normal picture.

in vec2 vUV;
in vec2 vUV2;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform sampler2D BaseTextureNormal;
uniform sampler2D HeightTexture;
uniform sampler2D BASeTextureA;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D LavaTexture;
uniform sampler2D BGRefractTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
uniform vec4 gCamPos;
uniform vec4 g_lava;
uniform vec4 g_zoff;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "screen_uv.glsl"

#include "unpack_normal.glsl"

void main()
{
    vec3 view = normalize(gCamPos.xyz - vLocalPos + vec3(0.0, 0.0, -0.001));
    float height = texture(HeightTexture, vUV).r;
    vec2 shift = view.xy * (height - 0.5) * 0.02;
    vec2 uv = vUV + shift;
    vec2 tile = vUV2 + shift;
    vec4 front = texture(DiffTexture, uv);
    // The quad covers the outline's whole bounding box; the front texture is
    // what cuts it to the shape: opaque inside the outline, clear outside.
    // The material picture beneath is opaque everywhere, so the face takes
    // its coverage from the front texture alone, and the clear texels leave
    // neither colour nor depth behind.
    if (front.a < 0.5 / 255.0)
    {
        discard;
    }
    // The front texture is a mask, not a picture: its codes (the fill is
    // magenta, the bands black and green) never reach the screen. Where the
    // material profile is painted its green is the depth profile of the top
    // material (white just under the top, black deep down); the fill and the
    // bands carry no green, so they show the base material alone.
    vec4 base = texture(BASeTextureA, tile);
    vec4 top = texture(BaseTextureTop, tile);
    float topShare = clamp(front.g, 0.0, 1.0) * top.a;
    vec4 colour = vec4(mix(base.rgb, top.rgb, topShare), front.a);
    vec3 normal = UnpackNormal(mix(texture(BaseTextureNormal, tile), texture(BaseTextureNormalTop, tile), topShare));
    colour.rgb = colour.rgb * Lighting(normal) + gColorOffset.rgb;
    colour.rgb += texture(LavaTexture, tile).rgb * g_lava.x;
    // See-through materials let the frame copy show.
    colour.rgb = mix(colour.rgb, texture(BGRefractTexture, ScreenUV()).rgb, g_lava.w * 0.5);
    fragColor = colour * g_vHue;
}
