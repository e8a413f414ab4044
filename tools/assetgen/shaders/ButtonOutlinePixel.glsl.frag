#version 330 core
// Menu icon parts, first pass: the part's shape grown by a few of its own
// texels, in a dark shade of the part colour, so the fill pass drawn over it
// leaves a rim around the part. A highlighted icon gets a thicker rim.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;    // picture width, height in texels
uniform vec4 gRenderInfo; // x the button's highlight, 0..1

out vec4 fragColor;

// Texels outside the picture are clear, whatever the picture's wrapping.
float CoverageAt(vec2 uv)
{
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
    {
        return 0.0;
    }
    return texture(DiffTexture, uv).a;
}

void main()
{
    vec2 size = max(gTexInfo.xy, vec2(1.0));
    float reach = 3.0 + 2.0 * clamp(gRenderInfo.x, 0.0, 1.0);
    vec2 step = reach / size;
    float coverage = CoverageAt(vUV);
    for (int i = 0; i < 8; ++i)
    {
        float angle = float(i) * 0.7853982;
        coverage = max(coverage, CoverageAt(vUV + vec2(cos(angle), sin(angle)) * step));
    }
    fragColor = vec4(g_vHue.rgb * 0.25, coverage * g_vHue.a);
}
