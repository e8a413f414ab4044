#version 330 core
// Backdrop scenery, plain: the picture in its colour; the alpha-pulse mode
// keeps only the strongest alpha.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;

out vec4 fragColor;

#include "scenery_texel.glsl"

void main()
{
    fragColor = SceneryTexel();
}
