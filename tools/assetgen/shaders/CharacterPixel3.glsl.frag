#version 330 core
// Characters, the second post pass: a soft glow around the outlined picture, warm by default and a pulsing blue
// while the invincible look is drawn.
// gExtraRender: x 1 with the invincible look, y glow mode, z clock, w glow aux.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gExtraRender;

out vec4 fragColor;

void main()
{
    vec2 texel = vec2(1.0 / 256.0);
    vec4 picture = texture(DiffTexture, vUV);
    // How much of the picture lies on a ring four texels out.
    float halo = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        float angle = float(i) * 0.5235988;
        halo += texture(DiffTexture, vUV + vec2(cos(angle), sin(angle)) * texel * 4.0).a;
    }
    halo /= 12.0;
    float invincible = clamp(gExtraRender.x, 0.0, 1.0);
    float pulse = 0.5 + 0.5 * sin(gExtraRender.z * 6.0);
    vec3 glowColour = mix(vec3(1.0, 0.92, 0.7), vec3(0.35, 0.85, 1.0), invincible);
    float glow = halo * (0.3 + 0.5 * invincible * pulse) * (1.0 - picture.a);
    float alpha = picture.a + glow;
    vec3 colour = alpha > 0.0 ? (picture.rgb * picture.a + glowColour * glow) / alpha : vec3(0.0);
    fragColor = vec4(colour, alpha) * g_vHue;
}
