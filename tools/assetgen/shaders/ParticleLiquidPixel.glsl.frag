#version 330 core
// Liquid drop particles: the frame copy bent by ripples inside the drop's mask.

in vec2 vUV2;
in vec4 vColor;
in vec4 vScreen;

uniform sampler2D A_MaskTexture;
uniform sampler2D B_RippleTexture;
uniform sampler2D C_BGRefract;
uniform vec4 g_vHue;

out vec4 fragColor;

#include "screen_uv.glsl"

void main()
{
    vec4 mask = texture(A_MaskTexture, vUV2);
    vec2 bend = (texture(B_RippleTexture, ScreenUV()).xy - 0.5) * 0.05 * mask.a;
    vec4 behind = texture(C_BGRefract, ScreenUV() + bend);
    fragColor = vec4(behind.rgb * vColor.rgb, mask.a * vColor.a) * g_vHue;
}
