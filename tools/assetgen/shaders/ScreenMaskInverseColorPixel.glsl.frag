#version 330 core
// The shaped quads of ColorPixel, kept inside the mask quad: the backdrop's
// copy seen through the window of a page transition.

in vec2 vUV;
in vec4 vColor;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTint;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

#include "screen_mask.glsl"
#include "backdrop_color_pixel.glsl"

void main()
{
    vec4 texel = BackdropTexel(DiffTexture);
    fragColor = vec4(texel.rgb, texel.a * CornerFade() * Mask());
}
