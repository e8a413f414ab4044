#version 330 core
// The second lava channel: the same blend of its own picture set, leaning
// more on the image fed back in.

#include "lava_blend_pixel.glsl"

void main()
{
    fragColor = LavaBlend(0.7) * g_vHue;
}
