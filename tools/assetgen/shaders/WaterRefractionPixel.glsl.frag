#version 330 core
// Objects seen through water: the frame copy bent by the water normals.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D BGRefract;
uniform sampler2D NormalTexture;
uniform vec4 g_vHue;
uniform vec4 WaterColor;

out vec4 fragColor;

#include "screen_uv.glsl"

void main()
{
    vec2 bend = texture(NormalTexture, vUV).xy * 2.0 - 1.0;
    vec4 behind = texture(BGRefract, ScreenUV() + bend * 0.02);
    fragColor = vec4(mix(behind.rgb, WaterColor.rgb, clamp(WaterColor.a, 0.0, 1.0)), 1.0) * g_vHue;
}
