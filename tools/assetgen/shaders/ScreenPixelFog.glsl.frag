#version 330 core
// Textured screen rectangles blended toward the fog colour by their depth.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 g_vFogColor;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    float fog = clamp(g_vFogColor.a, 0.0, 1.0);
    fragColor = vec4(mix(texel.rgb, g_vFogColor.rgb, fog), texel.a);
}
