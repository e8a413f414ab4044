#version 330 core
// Particle tank sprites: the sprite picture, rotated, times the sprite's colour.

in vec4 vColor;
in vec4 vParam;

uniform sampler2D DiffuseTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    float s = sin(vParam.x);
    float c = cos(vParam.x);
    vec2 p = gl_PointCoord - 0.5;
    vec2 uv = vec2(c * p.x - s * p.y, s * p.x + c * p.y) + 0.5;
    float cells = max(vParam.y, 1.0);
    float cell = floor(mod(vParam.z * 100.0 + 0.5, cells));
    uv.x = (cell + clamp(uv.x, 0.0, 1.0)) / cells;
    fragColor = texture(DiffuseTexture, uv) * vColor * g_vHue;
}
