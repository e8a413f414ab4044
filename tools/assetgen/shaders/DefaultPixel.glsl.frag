#version 330 core
// Textured and tinted.

#include "tinted_texture_pixel.glsl"
