#version 330 core
// Character trails, first step: a soft blur of the character picture.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec2 step = vec2(1.0 / 256.0);
    vec4 sum = texture(DiffTexture, vUV) * 0.4;
    sum += texture(DiffTexture, vUV + vec2(step.x, 0.0)) * 0.15;
    sum += texture(DiffTexture, vUV - vec2(step.x, 0.0)) * 0.15;
    sum += texture(DiffTexture, vUV + vec2(0.0, step.y)) * 0.15;
    sum += texture(DiffTexture, vUV - vec2(0.0, step.y)) * 0.15;
    fragColor = sum * g_vHue;
}
