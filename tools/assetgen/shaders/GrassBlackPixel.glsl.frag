#version 330 core
// Grass fringes as dark silhouettes over the backdrop.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform sampler2D BGTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

#include "screen_uv.glsl"

void main()
{
    float coverage = texture(DiffTexture, vUV).a;
    vec4 behind = texture(BGTexture, ScreenUV());
    fragColor = vec4(behind.rgb * 0.15, coverage) * g_vHue;
}
