#version 330 core
// Backdrop scenery, plain: the picture times its colour.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;

out vec4 fragColor;

void main()
{
    fragColor = texture(DiffTexture, vUV) * g_vHue;
}
