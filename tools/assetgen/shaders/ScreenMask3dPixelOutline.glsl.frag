#version 330 core
// Backdrop scenery outlines: a rim where the picture's alpha changes.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;

out vec4 fragColor;

void main()
{
    vec2 texel = 1.0 / max(gTexInfo.xy, vec2(1.0));
    float centre = texture(DiffTexture, vUV).a;
    float around = texture(DiffTexture, vUV + vec2(texel.x, 0.0)).a + texture(DiffTexture, vUV - vec2(texel.x, 0.0)).a
                 + texture(DiffTexture, vUV + vec2(0.0, texel.y)).a + texture(DiffTexture, vUV - vec2(0.0, texel.y)).a;
    float rim = clamp(around * 0.25 - centre * 0.5, 0.0, 1.0);
    fragColor = vec4(g_vHue.rgb, rim * g_vHue.a);
}
