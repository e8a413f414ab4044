#version 330 core
// Backdrop shrubs: the picture darkened toward its base.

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
    fragColor = vec4(texel.rgb * mix(1.0, 0.6, vUV.y), texel.a);
}
