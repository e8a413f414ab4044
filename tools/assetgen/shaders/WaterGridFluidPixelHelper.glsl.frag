#version 330 core
// Copies its texture through unchanged (times the tint, white for these passes).

in vec2 vUV;

uniform sampler2D TexIn;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(TexIn, vUV) * g_vHue;
}
