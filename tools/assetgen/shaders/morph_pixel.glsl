/// The pictures and blend of the morphing pixel shaders; each main tints
/// Morph() with its own drift weight.
in vec2 vUV;
in vec4 vParam;

uniform sampler2D SourceTexture;
uniform sampler2D DestTexture;
uniform sampler2D DestTexture2;
uniform vec4 g_vHue;

out vec4 fragColor;

// The source blended into the destination by the per-vertex blend, the
// second destination drifting over it by driftWeight of its alpha.
vec4 Morph(float driftWeight)
{
    vec4 source = texture(SourceTexture, vUV);
    vec4 dest = texture(DestTexture, vUV);
    vec4 drift = texture(DestTexture2, vUV + vec2(vParam.y, 0.0));
    float blend = clamp(vParam.x, 0.0, 1.0);
    vec4 colour = mix(source, dest, blend);
    colour.rgb = mix(colour.rgb, drift.rgb, drift.a * driftWeight);
    return colour;
}
