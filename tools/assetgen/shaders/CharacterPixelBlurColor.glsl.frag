#version 330 core
// Character pictures seen through moving water tinted.

in vec2 vUV;
in vec4 vColor;

uniform sampler2D DiffTexture;
uniform sampler2D WaterTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec2 bend = (texture(WaterTexture, vUV).xy - 0.5) * 0.02;
    vec4 texel = texture(DiffTexture, vUV + bend);
    fragColor = vec4(texel.rgb * vColor.a, texel.a * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
