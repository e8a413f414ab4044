#version 330 core
// The water surface normal picture with light ripples built from blobs and ripples.

#include "water_normal_pixel.glsl"

void main()
{
    fragColor = WaterNormal(0.3, 0.4) * g_vHue;
}
