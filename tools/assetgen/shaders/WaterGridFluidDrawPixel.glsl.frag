#version 330 core
// Draws the liquid grid into the liquid target: density as coverage, the liquid type as colour, kept out of obstacles.

in vec2 vUV;

uniform sampler2D OldHardTexture;
uniform sampler2D PosDenseTexture;
uniform sampler2D TextureSurroundDensity;
uniform sampler2D VelTypeTexture;
uniform vec4 g_vHue;
uniform vec4 gCamPos;

out vec4 fragColor;

void main()
{
    float hard = texture(OldHardTexture, vUV).a;
    float density = texture(PosDenseTexture, vUV).b;
    float around = texture(TextureSurroundDensity, vUV).r;
    vec4 velType = texture(VelTypeTexture, vUV);
    float coverage = clamp(max(density, around * 0.5), 0.0, 1.0) * (1.0 - clamp(hard, 0.0, 1.0));
    fragColor = vec4(velType.b, velType.a, density, coverage) * g_vHue;
}
