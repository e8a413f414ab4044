#version 330 core
// Menu button outlines in the tint.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    float coverage = texture(DiffTexture, vUV).a;
    fragColor = vec4(g_vHue.rgb, coverage * g_vHue.a);
}
