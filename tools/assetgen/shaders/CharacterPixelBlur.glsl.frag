#version 330 core
// Character pictures seen through moving water.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform sampler2D WaterTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec2 bend = (texture(WaterTexture, vUV).xy - 0.5) * 0.02;
    vec4 texel = texture(DiffTexture, vUV + bend);
    fragColor = texel * g_vHue;
}
