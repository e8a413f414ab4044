#version 330 core
// Screen rectangles kept inside the mask quad, brightened by gTint.x where
// the picture is bright.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTint;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

#include "screen_mask.glsl"

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    float light = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(texel.rgb * (1.0 + gTint.x * light), texel.a * Mask());
}
