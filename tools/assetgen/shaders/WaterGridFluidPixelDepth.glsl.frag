#version 330 core
// The liquid passes' depth prepass: a cell whose three-by-three block holds
// no liquid and no sent parcel cannot change, so its depth is set to the
// near plane and the passes' depth test skips it. Every other cell keeps the
// cleared depth and is shaded. Anything but a plain zero counts as wet, so a
// damaged value is always shaded (and cleaned) too.

in vec2 vUV;

uniform sampler2D DepthTexture;
uniform sampler2D MaskTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

#include "liquid_grid.glsl"

void main()
{
    ivec2 c = ivec2(gl_FragCoord.xy);
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            ivec2 n = c + ivec2(dx, dy);
            if (!InGrid(n))
            {
                continue;
            }
            float amount = texelFetch(MaskTexture, n, 0).z;
            float sent = texelFetch(DepthTexture, n, 0).y;
            if (amount != 0.0 || sent != 0.0 || isnan(amount) || isnan(sent))
            {
                discard;
            }
        }
    }
    gl_FragDepth = 0.0;
    fragColor = vec4(0.0);
}
