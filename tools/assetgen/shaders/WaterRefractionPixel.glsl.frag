#version 330 core
// Objects seen through water: the frame copy bent by the water normals.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D BGRefract;
uniform sampler2D NormalTexture;
uniform vec4 g_vHue;
uniform vec4 WaterColor;

out vec4 fragColor;

// Where this pixel lies in the frame copy (0..1).
vec2 ScreenUV()
{
    return vScreen.xy / max(abs(vScreen.w), 0.0001) * 0.5 + 0.5;
}

void main()
{
    vec2 bend = texture(NormalTexture, vUV).xy * 2.0 - 1.0;
    vec4 behind = texture(BGRefract, ScreenUV() + bend * 0.02);
    fragColor = vec4(mix(behind.rgb, WaterColor.rgb, clamp(WaterColor.a, 0.0, 1.0)), 1.0) * g_vHue;
}
