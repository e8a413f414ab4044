#version 330 core
// Pool particles: the rotated particle picture times the particle's colour.

in vec4 vColor;
in vec4 vParam;

uniform sampler2D DiffuseTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    if (vParam.w <= 0.0)
    {
        discard;
    }
    float s = sin(vParam.x);
    float c = cos(vParam.x);
    vec2 p = gl_PointCoord - 0.5;
    vec2 uv = vec2(c * p.x - s * p.y, s * p.x + c * p.y) + 0.5;
    float cells = max(floor(vParam.y), 1.0);
    float cell = floor(mod(fract(vParam.y) * 100.0 + 0.5, cells));
    uv.x = (cell + clamp(uv.x, 0.0, 1.0)) / cells;
    fragColor = texture(DiffuseTexture, uv) * vColor * g_vHue;
}
