#version 330 core
// Character trails, second step: the blurred picture faded.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV);
    fragColor = vec4(texel.rgb, texel.a * 0.85) * g_vHue;
}
