#version 330 core
// Backdrop scenery: the picture in its colour; the alpha-pulse mode keeps only the strongest alpha.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    texel.a = mix(texel.a, step(0.5, texel.a) * g_vHue.a, gRenderInfo2.x);
    fragColor = texel;
}
