#version 330 core
// The screen-space liquid image: each pixel finds the point of the play
// plane (z = 0) it shows through the camera's own projection, reads that
// cell and writes the liquid's colour with its cover in alpha. Solid cells
// and dry cells stay clear.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D OldHardTexture;
uniform sampler2D PosDenseTexture;
uniform sampler2D TextureSurroundDensity;
uniform sampler2D VelTypeTexture;
uniform mat4 g_matWorldViewProj;
uniform vec4 g_vHue;
uniform vec4 gCamPos;

out vec4 fragColor;

#include "liquid_grid.glsl"
#include "liquid_palette.glsl"

void main()
{
    // (x, y, 0, 1) x matrix = clip: a projective map of the plane, inverted.
    vec4 ax = vec4(1.0, 0.0, 0.0, 0.0) * g_matWorldViewProj;
    vec4 ay = vec4(0.0, 1.0, 0.0, 0.0) * g_matWorldViewProj;
    vec4 at = vec4(0.0, 0.0, 0.0, 1.0) * g_matWorldViewProj;
    mat3 plane = mat3(vec3(ax.x, ax.y, ax.w), vec3(ay.x, ay.y, ay.w), vec3(at.x, at.y, at.w));
    vec2 ndc = vScreen.xy / max(abs(vScreen.w), 0.0001);
    vec3 world = inverse(plane) * vec3(ndc, 1.0);
    fragColor = vec4(0.0);
    if (abs(world.z) < 1.0e-6)
    {
        return;
    }
    ivec2 cell = ivec2(floor(world.xy / world.z * 2.0));
    if (!InGrid(cell) || texelFetch(OldHardTexture, cell, 0).a > 0.5)
    {
        return;
    }
    float amount = SafeAmount(texelFetch(PosDenseTexture, cell, 0).z);
    if (amount <= 0.0)
    {
        return;
    }
    int kind = RecordOf(texelFetch(VelTypeTexture, cell, 0).z);
    fragColor = vec4(kLiquidColours[kind], clamp(0.35 + amount, 0.0, 1.0)) * g_vHue;
}
