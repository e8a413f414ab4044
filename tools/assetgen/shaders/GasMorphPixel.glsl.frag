#version 330 core
// One tile of the water surface strip: the tile faded from crossed into the
// tile faded to. The per-vertex pair carries the blend (0..1) and the tile's
// index along the strip (index / 16). The fade sweeps over the tile in a
// wave whose phase the index shifts, so neighbouring tiles never change in
// step; at blend 0 the tile is wholly the first picture and at 1 wholly the
// second, so the switch of pictures at the end of a fade never shows. The
// wave repeats once per tile, so tiles stay seamless.
// Unit 2 holds the previous strip; the fade does not need it.

in vec2 vUV;
in vec4 vParam;

uniform sampler2D A_SourceTexture;
uniform sampler2D B_DestTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 from = texture(A_SourceTexture, vUV);
    vec4 to = texture(B_DestTexture, vUV);
    float blend = clamp(vParam.x, 0.0, 1.0);
    float wave = sin(6.2831853 * (vUV.x + vUV.y + vParam.y * 3.0)) * 0.25;
    float t = clamp(blend * 1.5 - 0.25 + wave, 0.0, 1.0);
    fragColor = mix(from, to, t) * g_vHue;
}
