#version 330 core
// Refracting particles: the frame copy bent by the particle's normal picture.

in vec2 vUV2;
in vec4 vColor;
in vec4 vScreen;

uniform sampler2D RefractTexture;
uniform sampler2D BGRefract;
uniform vec4 g_vHue;

out vec4 fragColor;

#include "screen_uv.glsl"

void main()
{
    vec4 shape = texture(RefractTexture, vUV2);
    vec2 bend = (shape.xy * 2.0 - 1.0) * 0.03 * vColor.a;
    vec4 behind = texture(BGRefract, ScreenUV() + bend);
    fragColor = vec4(behind.rgb * vColor.rgb, shape.a * vColor.a) * g_vHue;
}
