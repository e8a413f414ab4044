#version 330 core
// Gas quads: the picture times the tint.

in vec2 vUV;

uniform sampler2D BaseTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(BaseTexture, vUV) * g_vHue;
}
