#version 330 core
// First liquid pass: every wet cell sends at most one parcel, to one of its
// four neighbours, and keeps the rest. Falling comes first, then spreading
// toward the lower side, then pressure pushing the excess over a full cell
// upward. A parcel never enters a solid cell, a cell of another liquid or a
// cell outside the shaded rectangle, and amounts are sent in steps the half
// floats hold exactly, so what leaves here arrives whole.
// Outputs: 0 the parcel (direction, amount, kind code), 1 its velocity and
// heat, 2 its extra value and amount (the prepass's mark), 3 the cell left.

in vec2 vUV;

uniform sampler2D TransferPosTexture;
uniform sampler2D TransferVelTexture;
uniform sampler2D TransferInfoTexture;
uniform sampler2D PosDenseSwitchTexture;
uniform sampler2D VelTypeWeightHeatTexture;
uniform sampler2D HardTexture;
uniform sampler2D HardTextureVelocity;
uniform sampler2D OldHardTexture;
uniform vec4 g_vHue;
uniform vec4 gDrawRect;
uniform vec4 gAvoidRect;
uniform vec4 gRandom1000;
uniform vec4 gFD0_d0;
uniform vec4 gFD0_d2;
uniform vec4 gFD0_d3;
uniform vec4 gFD1_d0;
uniform vec4 gFD1_d2;
uniform vec4 gFD1_d3;
uniform vec4 gFD2_d0;
uniform vec4 gFD2_d2;
uniform vec4 gFD2_d3;
uniform vec4 gFD3_d0;
uniform vec4 gFD3_d2;
uniform vec4 gFD3_d3;
// Water's gravity of this step.
uniform vec4 gFD20_d1;

layout(location = 0) out vec4 outParcel;
layout(location = 1) out vec4 outParcelState;
layout(location = 2) out vec4 outParcelInfo;
layout(location = 3) out vec4 outCell;

#include "liquid_grid.glsl"

vec4 Record(int kind, int row)
{
    if (kind == 1)
    {
        return row == 0 ? gFD1_d0 : (row == 2 ? gFD1_d2 : gFD1_d3);
    }
    if (kind == 2)
    {
        return row == 0 ? gFD2_d0 : (row == 2 ? gFD2_d2 : gFD2_d3);
    }
    if (kind == 3)
    {
        return row == 0 ? gFD3_d0 : (row == 2 ? gFD3_d2 : gFD3_d3);
    }
    return row == 0 ? gFD0_d0 : (row == 2 ? gFD0_d2 : gFD0_d3);
}

bool InShadedRect(ivec2 c)
{
    return float(c.x) >= gAvoidRect.x && float(c.y) >= gAvoidRect.y && float(c.x) < gAvoidRect.z &&
           float(c.y) < gAvoidRect.w;
}

float AmountAt(ivec2 c)
{
    return SafeAmount(texelFetch(PosDenseSwitchTexture, c, 0).z);
}

int HundredsAt(ivec2 c)
{
    return Hundreds(texelFetch(VelTypeWeightHeatTexture, c, 0).z);
}

// The target takes this kind: open, and either wet with the same kind or dry
// with no other kind beside it (so a dry cell is never fed two liquids).
bool Accepts(ivec2 t, int hundreds)
{
    if (!InGrid(t) || !InShadedRect(t) || texelFetch(HardTexture, t, 0).a > 0.5)
    {
        return false;
    }
    if (AmountAt(t) > 0.0)
    {
        return HundredsAt(t) == hundreds;
    }
    for (int i = 0; i < 4; ++i)
    {
        ivec2 n = t + kNeighbours[i];
        if (InGrid(n) && AmountAt(n) > 0.0 && HundredsAt(n) != hundreds)
        {
            return false;
        }
    }
    return true;
}

// m rounded down to a step of the sender's amount that the half floats keep
// exactly on both sides; the whole amount goes as it is.
float Sendable(float m, float a)
{
    if (m >= a)
    {
        return a;
    }
    float step = max(exp2(floor(log2(a)) - 10.0), 1.0 / 1024.0);
    return max(floor(m / step) * step, 0.0);
}

void main()
{
    // Outside the liquid passes (no shaded grid) the program draws its tint.
    if (gDrawRect.z <= 0.0)
    {
        outParcel = g_vHue;
        outParcelState = g_vHue;
        outParcelInfo = g_vHue;
        outCell = g_vHue;
        return;
    }
    ivec2 c = ivec2(gl_FragCoord.xy);
    vec4 cell = texelFetch(PosDenseSwitchTexture, c, 0);
    vec4 state = texelFetch(VelTypeWeightHeatTexture, c, 0);
    float a = SafeAmount(cell.z);
    outParcel = vec4(0.0);
    outParcelState = vec4(0.0);
    outParcelInfo = vec4(0.0);
    outCell = vec4(0.0);
    if (a <= 0.0)
    {
        return;
    }
    int hundreds = Hundreds(state.z);
    int kind = RecordOf(state.z);
    float gravity = kind == 0 ? gFD20_d1.x : Record(kind, 2).w;
    float resist = clamp(Record(kind, 0).z, 0.0, 0.95);
    ivec2 down = ivec2(0, gravity < 0.0 ? 1 : -1);

    float m = 0.0;
    ivec2 dir = ivec2(0);
    if (gravity != 0.0 && Accepts(c + down, hundreds))
    {
        float below = AmountAt(c + down);
        if (below < 1.0)
        {
            m = min(a, 1.0 - below);
            dir = down;
        }
    }
    if (m <= 0.0)
    {
        ivec2 left = c + ivec2(-1, 0);
        ivec2 right = c + ivec2(1, 0);
        float l = Accepts(left, hundreds) ? AmountAt(left) : 1.0e9;
        float r = Accepts(right, hundreds) ? AmountAt(right) : 1.0e9;
        bool goLeft = l < r || (l == r && ((c.x + c.y + int(gRandom1000.x)) & 1) == 0);
        float lower = goLeft ? l : r;
        if (lower < a)
        {
            // A third of the difference at most, so two sides and the cell
            // above never overfill a cell between them.
            m = (a - lower) * (1.0 - resist) / 3.0;
            dir = goLeft ? ivec2(-1, 0) : ivec2(1, 0);
        }
    }
    if (m <= 0.0 && gravity != 0.0 && a > 1.0 && Accepts(c - down, hundreds) && AmountAt(c - down) < a - 1.0)
    {
        m = (a - 1.0) * 0.5;
        dir = -down;
    }
    m = Sendable(m, a);
    if (m <= 0.0)
    {
        outCell = vec4(0.5, 0.5, a, SafeValue(cell.w, 60000.0));
        return;
    }
    // A parcel carries the temperature, the heat's magnitude; its sign marks
    // only the cell it leaves (the second pass decides it anew).
    float heat = abs(SafeValue(state.w, 60000.0));
    outParcel = vec4(vec2(dir), m, state.z);
    outParcelState = vec4(vec2(dir), heat, 0.0);
    outParcelInfo = vec4(SafeValue(cell.w, 60000.0), m, 0.0, 0.0);
    float rest = a - m;
    outCell = rest > 0.0 ? vec4(0.5, 0.5, rest, SafeValue(cell.w, 60000.0)) : vec4(0.0);
}
