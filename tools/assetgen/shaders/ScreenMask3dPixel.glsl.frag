#version 330 core
// Backdrop scenery kept inside the mask quad: the picture in its colour; the
// alpha-pulse mode keeps only the strongest alpha.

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
    fragColor = vec4(texel.rgb, texel.a * Mask());
}
