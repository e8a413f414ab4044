#version 330 core
// Texts and quads with a weight per corner: the picture times the tint, faded by the corner weight.

in vec2 vUV;
in vec4 vColor;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    fragColor = vec4(texel.rgb, texel.a * clamp(vColor.a, 0.0, 1.0));
}
