#version 330 core
// Grass fringes along outlines.

in vec2 vUV;

uniform sampler2D LineTexture;
uniform vec4 g_vHue;
uniform vec4 g_zoff;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(LineTexture, vUV) * g_vHue;
    if (texel.a <= 0.01)
    {
        discard;
    }
    fragColor = texel;
}
