#version 330 core
// The title scenery's outline pass: a soft rim in the object's colour just
// outside the picture's shape (where its alpha falls off within a few
// texels), kept inside the mask quad. The menus draw it twice, as the
// scenery stands and mirrored (the scenery vertex program does the
// mirroring and scaling), and add it onto the backdrop.

in vec2 vUV;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gTexInfo;
uniform vec4 gRenderInfo;
uniform vec4 gRenderInfo2;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

#include "screen_mask.glsl"

void main()
{
    vec2 texel = 1.0 / max(gTexInfo.xy, vec2(1.0));
    float centre = texture(DiffTexture, vUV).a;
    // The largest alpha within two and four texels around: the rim spreads
    // outward from the shape's edge and is empty deep inside it.
    float near = 0.0;
    float far = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        float angle = float(i) * 0.785398;
        vec2 reach = vec2(cos(angle), sin(angle)) * texel;
        near = max(near, texture(DiffTexture, vUV + 2.0 * reach).a);
        far = max(far, texture(DiffTexture, vUV + 4.0 * reach).a);
    }
    float rim = clamp(max(near, 0.5 * far) - centre, 0.0, 1.0);
    fragColor = vec4(g_vHue.rgb, rim * clamp(g_vHue.a, 0.0, 1.0) * Mask());
}
