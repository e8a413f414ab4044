#version 330 core
// Character pictures seen through moving water: the picture on unit 0 bent
// by the water's normals on unit 1. An empty water picture (alpha 0), as
// the menu scene's copy binds, leaves the picture straight.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform sampler2D WaterTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 water = texture(WaterTexture, vUV);
    vec2 bend = (water.xy - 0.5) * 0.02 * water.a;
    vec4 texel = texture(DiffTexture, vUV + bend);
    fragColor = texel * g_vHue;
}
