#version 330 core
// Texts and shaped quads with a fade per corner: the picture times the tint,
// faded by the corner values.

in vec2 vUV;
in vec4 vColor;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform vec4 g_vHue;
uniform vec4 gTint;

out vec4 fragColor;

#include "backdrop_color_pixel.glsl"

void main()
{
    vec4 texel = BackdropTexel(DiffTexture);
    fragColor = vec4(texel.rgb, texel.a * CornerFade());
}
