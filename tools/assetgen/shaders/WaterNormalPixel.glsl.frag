#version 330 core
// The water surface normal picture built from blobs and ripples.

#include "water_normal_pixel.glsl"

void main()
{
    fragColor = WaterNormal(0.5, 0.1) * g_vHue;
}
