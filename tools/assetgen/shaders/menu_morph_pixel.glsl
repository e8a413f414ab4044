/// The menu backdrop's picture morph. Units 1 and 2 hold the two pictures
/// morphed between, unit 0 what the pass continues from (its own last
/// result, or the picture it restarts from); the per-vertex value is the
/// morph factor.
in vec2 vUV;
in vec4 vParam;

uniform sampler2D SourceTexture;
uniform sampler2D DestTexture;
uniform sampler2D DestTexture2;
uniform vec4 g_vHue;

out vec4 fragColor;

// The two pictures mixed by the factor, reached from the previous result by
// follow of the way, so a restart or a change of pictures eases in.
vec4 MenuMorph(float follow)
{
    float factor = clamp(vParam.x, 0.0, 1.0);
    vec4 morphed = mix(texture(DestTexture, vUV), texture(DestTexture2, vUV), factor);
    vec4 previous = texture(SourceTexture, vUV);
    return mix(previous, morphed, follow);
}
