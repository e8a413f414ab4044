#version 330 core
// Screen rectangles in inverted colour, kept outside the mask quad.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

#include "screen_mask.glsl"

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    fragColor = vec4(vec3(1.0) - texel.rgb, texel.a * (1.0 - Mask()));
}
