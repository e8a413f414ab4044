#version 330 core
// The scene copy drawn as it is, for levels without liquid.

in vec2 vUV;

uniform sampler2D BGRefract;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(BGRefract, vUV) * g_vHue;
}
