#version 330 core
// Screen rectangles without alpha: the texture's colour times the tint, opaque.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV);
    fragColor = vec4(texel.rgb * g_vHue.rgb, g_vHue.a);
}
