#version 330 core
// Menu backdrop pictures, second step: the first step's result taken on
// toward the mixed pictures, keeping their outline (alpha) exactly.

#include "menu_morph_pixel.glsl"

void main()
{
    vec4 colour = MenuMorph(0.5);
    float factor = clamp(vParam.x, 0.0, 1.0);
    colour.a = mix(texture(DestTexture, vUV).a, texture(DestTexture2, vUV).a, factor);
    fragColor = colour * g_vHue;
}
