#version 330 core
// Menu backdrop pictures, second step: the source blended into the destination by the per-vertex blend, the second destination drifting over it.

#include "morph_pixel.glsl"

void main()
{
    fragColor = Morph(0.5) * g_vHue;
}
