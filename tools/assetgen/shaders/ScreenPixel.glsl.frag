#version 330 core
// Screen rectangles, lines and sprites: the texture times the tint.

#include "tinted_texture_pixel.glsl"
