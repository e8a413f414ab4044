#version 330 core
// The animated lava image: two lava pictures cross-faded by the per-vertex
// blend, drifting by the per-vertex drift, with the last image fed back in.

#include "lava_blend_pixel.glsl"

void main()
{
    fragColor = LavaBlend(0.5) * g_vHue;
}
