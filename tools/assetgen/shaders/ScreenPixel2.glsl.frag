#version 330 core
// Screen rectangles: the texture times the tint.

#include "tinted_texture_pixel.glsl"
