#version 330 core
// Gas clouds: the picture times the tint.

in vec2 vUV;

uniform sampler2D Diffuse1;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(Diffuse1, vUV);
    fragColor = vec4(texel.rgb, texel.a * 0.8) * g_vHue;
}
