#version 330 core
// The title logo's outline in the tint.

in vec2 vUV;

uniform sampler2D DiffuseTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = vec4(g_vHue.rgb, texture(DiffuseTexture, vUV).a * g_vHue.a);
}
