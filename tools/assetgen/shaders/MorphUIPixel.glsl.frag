#version 330 core
// Menu backdrop pictures, first step: from the previous result half way
// toward the two pictures mixed by the per-vertex factor.

#include "menu_morph_pixel.glsl"

void main()
{
    fragColor = MenuMorph(0.5) * g_vHue;
}
