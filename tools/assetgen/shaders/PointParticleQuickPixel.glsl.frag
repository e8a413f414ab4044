#version 330 core
// Pool particles: the particle's atlas cell, turned by its rotation, times
// its colour. The alpha test passes only alpha above 1 of 255.

in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
in vec4 vParam;

uniform sampler2D DiffuseTexture;

out vec4 fragColor;

void main()
{
    if (vParam.y <= 0.0)
    {
        discard;
    }
    float s = sin(vParam.x);
    float c = cos(vParam.x);
    vec2 p = gl_PointCoord - 0.5;
    vec2 uv = vec2(c * p.x - s * p.y, s * p.x + c * p.y) + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
    {
        discard; // the corners a turned cell leaves
    }
    vec4 colour = texture(DiffuseTexture, vUV + uv * vUV2.x) * vColor;
    if (colour.a <= 1.0 / 255.0)
    {
        discard;
    }
    fragColor = colour;
}
