#version 330 core
// Gas surface strips: two pictures blended by the per-vertex blend, shaped by the mix picture.

in vec2 vUV;
in vec4 vParam;

uniform sampler2D A_SourceTexture;
uniform sampler2D B_DestTexture;
uniform sampler2D C_MixTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 source = texture(A_SourceTexture, vUV);
    vec4 dest = texture(B_DestTexture, vUV);
    float shape = texture(C_MixTexture, vUV + vec2(vParam.y, 0.0)).r;
    float blend = clamp(vParam.x + (shape - 0.5) * 0.25, 0.0, 1.0);
    fragColor = mix(source, dest, blend) * g_vHue;
}
