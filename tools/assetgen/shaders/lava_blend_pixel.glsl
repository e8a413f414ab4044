/// The lava blend: the pictures of the fade and the image fed back into
/// itself, moved by the per-vertex (blend, drift) pair.
in vec2 vUV;
in vec4 vParam;

uniform sampler2D SourceTexture;
uniform sampler2D DestTexture;
uniform sampler2D DestTexture2;
uniform vec4 g_vHue;

out vec4 fragColor;

// The picture faded from (unit 1) crossed into the one faded to (unit 2) by
// the blend, both drifting sideways and slowly upward with the drift; over
// it the source (unit 0: the first picture in a level's first second, the
// lava image itself after) pulled along a slow swirl, feedbackWeight of it,
// so the lava keeps flowing between the pictures.
vec4 LavaBlend(float feedbackWeight)
{
    float blend = clamp(vParam.x, 0.0, 1.0);
    float drift = vParam.y;
    vec2 flow = vec2(drift, drift * 0.5);
    vec4 from = texture(DestTexture, vUV + flow);
    vec4 to = texture(DestTexture2, vUV - flow.yx);
    vec4 fade = mix(from, to, blend);
    vec2 swirl = vec2(sin(6.2831853 * (vUV.y + drift)), cos(6.2831853 * (vUV.x + drift))) * 0.002;
    vec4 previous = texture(SourceTexture, vUV + swirl);
    vec4 colour = mix(fade, previous, feedbackWeight);
    colour.a = 1.0;
    return colour;
}
