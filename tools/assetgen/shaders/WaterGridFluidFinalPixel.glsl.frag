#version 330 core
// The liquid composite: liquid colour over the refracted scene copy.

in vec2 vUV;
in vec2 vUV2;

uniform sampler2D ATexture1;
uniform sampler2D BTexture2;
uniform sampler2D CBGRefract;
uniform sampler2D DNormalTexture;
uniform sampler2D ELavaTexture;
uniform vec4 g_vHue;
uniform vec4 WaterColor;

out vec4 fragColor;

void main()
{
    vec4 liquid = texture(ATexture1, vUV);
    vec4 previous = texture(BTexture2, vUV);
    vec2 bend = (texture(DNormalTexture, vUV2).xy - 0.5) * 0.04 * liquid.a;
    vec4 scene = texture(CBGRefract, vUV + bend);
    vec4 lava = texture(ELavaTexture, vUV2);
    float amount = clamp(max(liquid.a, previous.a * 0.5), 0.0, 1.0);
    vec3 tint = mix(WaterColor.rgb, lava.rgb, clamp(liquid.r, 0.0, 1.0));
    fragColor = vec4(mix(scene.rgb, scene.rgb * tint, amount), 1.0) * g_vHue;
}
