#version 330 core
// Menu buttons: the picture times the tint, brightened by the glow.

in vec2 vUV;

uniform sampler2D DiffuseTexture;
uniform vec4 g_vHue;
uniform vec4 g_glow;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffuseTexture, vUV) * g_vHue;
    fragColor = vec4(texel.rgb + g_glow.rgb * texel.a, texel.a);
}
