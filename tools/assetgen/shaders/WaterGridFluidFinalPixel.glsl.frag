#version 330 core
// The liquid composite: the scene copy, bent by the water normals where
// liquid lies, under the liquid's colour, with the lava picture on lava.
// The newest screen liquid image gives the cover, softened by the one before it.

in vec2 vUV;
in vec2 vUV2;
in vec4 vScreen;

uniform sampler2D ATexture1;
uniform sampler2D BTexture2;
uniform sampler2D CBGRefract;
uniform sampler2D DNormalTexture;
uniform sampler2D ELavaTexture;
uniform vec4 g_vHue;
uniform vec4 camoff;

out vec4 fragColor;

#include "liquid_palette.glsl"
#include "screen_uv.glsl"

void main()
{
    vec2 uv = ScreenUV();
    vec4 liquid = texture(ATexture1, uv);
    vec4 previous = texture(BTexture2, uv);
    float cover = clamp(max(liquid.a, previous.a * 0.5), 0.0, 1.0);
    vec2 bend = (texture(DNormalTexture, vUV2).xy - 0.5) * 0.02 * cover;
    vec3 scene = texture(CBGRefract, uv + bend).rgb;
    vec3 colour = liquid.a > 0.0 ? liquid.rgb : previous.rgb;
    // Only lava glows with the animated lava picture; water, acid and oil
    // keep their own colour whatever the picture last held.
    vec3 lava = texture(ELavaTexture, vUV2).rgb * LavaShare(colour);
    fragColor = vec4(mix(scene, colour + lava * 0.5, cover * 0.8), 1.0) * g_vHue;
}
