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
    // Four taps three texels out along the axes: the rim spreads outward
    // from the shape's edge and is empty deep inside it. The pass fills much
    // of the window twice a frame, so it samples little.
    vec2 reach = 3.0 / max(gTexInfo.xy, vec2(1.0));
    float centre = texture(DiffTexture, vUV).a;
    float around = max(max(texture(DiffTexture, vUV + vec2(reach.x, 0.0)).a,
                           texture(DiffTexture, vUV - vec2(reach.x, 0.0)).a),
                       max(texture(DiffTexture, vUV + vec2(0.0, reach.y)).a,
                           texture(DiffTexture, vUV - vec2(0.0, reach.y)).a));
    float rim = clamp(around - centre, 0.0, 1.0);
    fragColor = vec4(g_vHue.rgb, rim * clamp(g_vHue.a, 0.0, 1.0) * Mask());
}
