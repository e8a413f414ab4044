#version 330 core
// Morphing pictures: the source blended into the destination by the per-vertex blend, the second destination drifting over it.

#include "morph_pixel.glsl"

void main()
{
    fragColor = Morph(0.25) * g_vHue;
}
