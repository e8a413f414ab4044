#version 330 core
// Characters, the first post pass: a dark outline drawn around the rendered picture (stage 0), laid over the second
// character image (stage 1), so the picture keeps a clear edge against any background.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform sampler2D SecondTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec2 texel = vec2(1.0 / 256.0);
    vec4 picture = texture(DiffTexture, vUV);
    // The outline covers whatever lies within two texels of the picture.
    float around = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        float angle = float(i) * 0.7853982;
        around = max(around, texture(DiffTexture, vUV + vec2(cos(angle), sin(angle)) * texel * 2.0).a);
    }
    vec4 outline = vec4(0.06, 0.04, 0.03, around);
    vec4 colour = vec4(mix(outline.rgb, picture.rgb, picture.a), max(picture.a, around));
    vec4 second = texture(SecondTexture, vUV);
    colour.rgb = mix(second.rgb, colour.rgb, colour.a);
    colour.a = colour.a + second.a * (1.0 - colour.a);
    fragColor = colour * g_vHue;
}
