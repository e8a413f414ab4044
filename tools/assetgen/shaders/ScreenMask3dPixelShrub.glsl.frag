#version 330 core
// The title scenery's shrub pass: the picture in the object's colour,
// darkened toward its base so the shrubs seem to stand in the ground's
// shade, kept inside the mask quad. Drawn as the scenery stands and
// mirrored (the scenery vertex program does the mirroring and scaling).

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

#include "screen_mask.glsl"
#include "scenery_texel.glsl"

void main()
{
    vec4 texel = SceneryTexel();
    float shade = mix(1.0, 0.6, clamp(vUV.y, 0.0, 1.0));
    fragColor = vec4(texel.rgb * shade, texel.a * Mask());
}
