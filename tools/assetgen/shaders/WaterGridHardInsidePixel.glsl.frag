#version 330 core
// Level objects as solid insides in the liquid obstacle image.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    float coverage = texture(DiffTexture, vUV).a;
    fragColor = vec4(1.0, 1.0, 1.0, max(coverage, 1.0)) * g_vHue;
}
