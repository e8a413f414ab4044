#version 330 core
// Second liquid pass: every cell gathers the parcels its four neighbours sent
// toward it and adds them to what it kept. The cell's velocity and heat
// become the amount-weighted mean of what it holds; a wet cell always has a
// kind code and a heat other than zero, a dry cell is all zero.
// The velocity a cell keeps fades every step: only parcels arriving keep a
// cell moving, so liquid that nothing moves any more comes to rest instead
// of carrying the direction of its last parcel for ever (still water would
// otherwise splash and roar without end).
// Outputs: 0 and 1 the parcel images emptied, 2 the cell (S3), 3 its state (S4).

in vec2 vUV;

uniform sampler2D TransferPosTexture;
uniform sampler2D TransferVelTexture;
uniform sampler2D TransferInfoTexture;
uniform sampler2D PosDenseSwitchTexture;
uniform sampler2D VelTypeWeightHeatTexture;
uniform sampler2D HardTexture;
uniform vec4 g_vHue;
uniform vec4 gDrawRect;
uniform vec4 gFD20_d2;
uniform vec4 gFD21_d2;
uniform vec4 gFD22_d2;
uniform vec4 gFD23_d2;

layout(location = 0) out vec4 outTransferVel;
layout(location = 1) out vec4 outTransferInfo;
layout(location = 2) out vec4 outCell;
layout(location = 3) out vec4 outState;

#include "liquid_grid.glsl"

// What is left of a kept velocity after one step, and the speed below which
// a cell is at rest (the half floats would otherwise keep a trace for ever).
const float kKeptVelocity = 0.95;
const float kRestSpeed = 0.01;

float BaseHeat(int kind)
{
    return kind == 1 ? gFD21_d2.x : (kind == 2 ? gFD22_d2.x : (kind == 3 ? gFD23_d2.x : gFD20_d2.x));
}

void main()
{
    outTransferVel = vec4(0.0);
    outTransferInfo = vec4(0.0);
    outCell = vec4(0.0);
    outState = vec4(0.0);
    if (gDrawRect.z <= 0.0)
    {
        outCell = g_vHue;
        return;
    }
    ivec2 c = ivec2(gl_FragCoord.xy);
    vec4 cell = texelFetch(PosDenseSwitchTexture, c, 0);
    vec4 state = texelFetch(VelTypeWeightHeatTexture, c, 0);
    float kept = SafeAmount(cell.z);
    float total = kept;
    float heat = kept * SafeValue(state.w, 60000.0);
    vec2 velocity = kept * kKeptVelocity * vec2(SafeValue(state.x, 100.0), SafeValue(state.y, 100.0));
    float code = kept > 0.0 ? state.z : 0.0;
    float extra = kept > 0.0 ? SafeValue(cell.w, 60000.0) : 0.0;
    for (int i = 0; i < 4; ++i)
    {
        ivec2 n = c + kNeighbours[i];
        if (!InGrid(n))
        {
            continue;
        }
        vec4 parcel = texelFetch(TransferPosTexture, n, 0);
        float m = SafeAmount(parcel.z);
        if (m <= 0.0 || ivec2(parcel.xy) != -kNeighbours[i])
        {
            continue;
        }
        vec4 parcelState = texelFetch(TransferVelTexture, n, 0);
        total += m;
        heat += m * SafeValue(parcelState.z, 60000.0);
        velocity += m * parcelState.xy;
        if (code <= 0.0)
        {
            code = parcel.w;
            extra = SafeValue(texelFetch(TransferInfoTexture, n, 0).x, 60000.0);
        }
    }
    if (total <= 0.0)
    {
        return;
    }
    if (isnan(code) || isinf(code) || code < 100.0)
    {
        code = 100.1;
    }
    heat = SafeValue(heat / total, 60000.0);
    if (abs(heat) < 0.001)
    {
        heat = BaseHeat(RecordOf(code));
        // A liquid without a base heat still reads as wet.
        heat = abs(heat) < 0.001 ? 1.0 : heat;
    }
    velocity = clamp(velocity / total, -100.0, 100.0);
    if (dot(velocity, velocity) < kRestSpeed * kRestSpeed)
    {
        velocity = vec2(0.0);
    }
    outCell = vec4(0.5, 0.5, min(total, 60000.0), extra);
    // The last liquid's code (30 x 100.1) bounds what a damaged code becomes.
    outState = vec4(velocity, min(code, 3003.0), heat);
}
