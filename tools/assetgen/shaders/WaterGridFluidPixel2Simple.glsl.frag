#version 330 core
// Second liquid simulation pass; this version hands the transferred positions through unchanged.

in vec2 vUV;

uniform sampler2D TransferPosTexture;
uniform sampler2D TransferVelTexture;
uniform sampler2D TransferInfoTexture;
uniform sampler2D PosDenseSwitchTexture;
uniform sampler2D VelTypeWeightHeatTexture;
uniform sampler2D HardTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(TransferPosTexture, vUV) * g_vHue;
}
