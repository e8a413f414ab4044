#version 330 core
// First liquid pass: every wet cell sends at most one parcel, to one of its
// four neighbours, and keeps the rest. Falling comes first, then spreading
// toward the lower side, then pressure pushing the excess over a full cell
// upward. A parcel never enters a solid cell, a cell of another liquid or a
// cell outside the shaded rectangle, and amounts are sent in steps the half
// floats hold exactly, so what leaves here arrives whole or is taken back.
// A dry cell may be sent two liquids at once: the second pass lets one kind
// in and hands the other its parcel back, so liquids come right up to each
// other and never share a cell.
// Two liquids that meet trade places whole, a pair of cells at a time: the
// pairs of this step all lie one way (upright, side by side or diagonal),
// so a cell is in one pair only. A denser liquid sinks through a lighter
// one and pushes in under it, and the lighter one rises. Two liquids solid
// enough to hold their shape do not trade.
// Outputs: 0 the parcel (direction, amount, kind code), 1 its velocity and
// heat, 2 its extra value, amount (the prepass's mark), whether it is a
// trade and its liquid's density, 3 the cell left.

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
    return InGrid(c) ? SafeAmount(texelFetch(PosDenseSwitchTexture, c, 0).z) : 0.0;
}

// The kind code of cell c, 0 (dry) outside the grid.
float CodeAt(ivec2 c)
{
    return InGrid(c) ? texelFetch(VelTypeWeightHeatTexture, c, 0).z : 0.0;
}

int HundredsAt(ivec2 c)
{
    return Hundreds(CodeAt(c));
}

bool Open(ivec2 t)
{
    return InGrid(t) && InShadedRect(t) && texelFetch(HardTexture, t, 0).a <= 0.5;
}

// The target takes this kind: open, and either wet with the same kind or dry
// (when two kinds aim at one dry cell, the second pass admits one of them).
bool Accepts(ivec2 t, int hundreds)
{
    if (!Open(t))
    {
        return false;
    }
    return AmountAt(t) <= 0.0 || HundredsAt(t) == hundreds;
}

float DensityOf(int kind)
{
    return Record(kind, 0).x;
}

// The liquid at cell c as its density, 0 when the cell is dry or solid.
float DensityAt(ivec2 c)
{
    if (!InGrid(c) || AmountAt(c) <= 0.0 || texelFetch(HardTexture, c, 0).a > 0.5)
    {
        return 0.0;
    }
    return DensityOf(RecordOf(texelFetch(VelTypeWeightHeatTexture, c, 0).z));
}

// Whether the pair (lo, and hi = lo + step) trades places this step; both
// cells of a pair ask with the same arguments and get the same answer.
// - Upright or diagonal: a denser liquid above a lighter one sinks, the
//   diagonal way only past two open corners.
// - Side by side: the denser liquid pushes in under the lighter one where a
//   liquid denser than the lighter one stands on it, so the lighter one,
//   once across, rises. Liquid lying level beside another stays.
bool Trades(ivec2 lo, ivec2 step)
{
    ivec2 hi = lo + step;
    float codeLo = CodeAt(lo);
    float codeHi = CodeAt(hi);
    if (Hundreds(codeLo) == Hundreds(codeHi) || AmountAt(lo) <= 0.0 || AmountAt(hi) <= 0.0 || !Open(lo) ||
        !Open(hi))
    {
        return false;
    }
    int kindLo = RecordOf(codeLo);
    int kindHi = RecordOf(codeHi);
    if (Record(kindLo, 2).x >= 1.0 && Record(kindHi, 2).x >= 1.0)
    {
        return false;
    }
    float dLo = DensityOf(kindLo);
    float dHi = DensityOf(kindHi);
    if (step.y == 0)
    {
        ivec2 denser = dLo > dHi ? lo : hi;
        return dLo != dHi && DensityAt(denser + ivec2(0, 1)) > min(dLo, dHi);
    }
    ivec2 upper = step.y > 0 ? hi : lo;
    ivec2 lower = step.y > 0 ? lo : hi;
    bool cornersOpen = step.x == 0 || (Open(ivec2(lower.x, upper.y)) && Open(ivec2(upper.x, lower.y)));
    return cornersOpen && DensityAt(upper) > DensityAt(lower);
}

// A denser liquid beside a cell, with enough to spread, pushes the cell's
// liquid up into the same liquid above it: the cell runs dry and the denser
// one spreads into it, so a heavier pool spreads out under a lighter one.
const float kPushingAmount = 0.25;

// What cell u may still take from below this step and hold exactly, with
// the most its sides and the cell above it could send it too: the half
// floats count amounts in 1/1024ths only below 2. What it takes over a full
// cell spreads on from there.
const float kExactBelow = 1.99;

float RoomAbove(ivec2 u, ivec2 up)
{
    float o = AmountAt(u);
    float coming = min(AmountAt(u + up), max(0.0, 1.0 - o));
    for (int side = -1; side <= 1; side += 2)
    {
        ivec2 n = u + ivec2(side, 0);
        coming += max(0.0, AmountAt(n) - o) / 3.0;
    }
    return kExactBelow - o - coming;
}

bool PressedUp(ivec2 c, ivec2 up, int hundreds, float density)
{
    bool pressed = false;
    for (int side = -1; side <= 1; side += 2)
    {
        ivec2 n = c + ivec2(side, 0);
        pressed = pressed || (HundredsAt(n) != hundreds && DensityAt(n) > density && AmountAt(n) > kPushingAmount);
    }
    return pressed && Accepts(c + up, hundreds) && AmountAt(c + up) > 0.0;
}

// The cell above must keep what it is pushed: one that trades this step, or
// is itself pushed out whole, could turn the parcel away.
bool Displaced(ivec2 c, ivec2 up, int hundreds, float density)
{
    if (!PressedUp(c, up, hundreds, density))
    {
        return false;
    }
    ivec2 u = c + up;
    if (PressedUp(u, up, hundreds, density) && RoomAbove(u + up, up) >= AmountAt(u))
    {
        return false;
    }
    ivec2 step = PairStep(gRandom1000.x);
    ivec2 partner = Partner(u, step, gRandom1000.x);
    return !Trades(partner == u + step ? u : partner, step);
}

// The target takes this kind and is not being pushed dry: nothing falls or
// spreads into a cell whose liquid a denser one beside it pushes up.
bool Receives(ivec2 t, ivec2 up, int hundreds, float density)
{
    return Accepts(t, hundreds) && (AmountAt(t) <= 0.0 || !Displaced(t, up, hundreds, density));
}

// Whether side cell t holds a lighter liquid that this one pushes up out of
// it whole this step: the denser liquid then follows at once, so no dry cell
// opens between the two (should the lighter one stay after all, the second
// pass hands the parcel back).
bool PushesOut(ivec2 t, ivec2 up, int hundreds, float density)
{
    float code = CodeAt(t);
    float a = Hundreds(code) == hundreds ? 0.0 : AmountAt(t);
    if (a <= 0.0 || !Open(t))
    {
        return false;
    }
    float lighter = DensityOf(RecordOf(code));
    return lighter < density && Displaced(t, up, Hundreds(code), lighter) && RoomAbove(t + up, up) >= a;
}

// How full a side cell is for spreading into it: its amount when it takes
// this liquid, empty when this liquid pushes the lighter one in it out,
// otherwise closed.
float SideLevel(ivec2 t, ivec2 up, int hundreds, float density)
{
    if (Receives(t, up, hundreds, density))
    {
        return AmountAt(t);
    }
    return PushesOut(t, up, hundreds, density) ? 0.0 : 1.0e9;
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
    float extra = SafeValue(cell.w, 60000.0);
    // A parcel carries the temperature, the heat's magnitude; its sign marks
    // only the cell it leaves (the second pass decides it anew).
    float heat = abs(SafeValue(state.w, 60000.0));
    ivec2 step = PairStep(gRandom1000.x);
    ivec2 partner = Partner(c, step, gRandom1000.x);
    if (Trades(partner == c + step ? c : partner, step))
    {
        // The whole cell goes, keeping its own motion: a trade moves no liquid
        // faster than it moved.
        outParcel = vec4(vec2(partner - c), a, state.z);
        outParcelState = vec4(SafeValue(state.x, 100.0), SafeValue(state.y, 100.0), heat, 0.0);
        outParcelInfo = vec4(extra, a, kTradeParcel, DensityOf(kind));
        return;
    }
    float gravity = kind == 0 ? gFD20_d1.x : Record(kind, 2).w;
    float resist = clamp(Record(kind, 0).z, 0.0, 0.95);
    ivec2 down = ivec2(0, gravity < 0.0 ? 1 : -1);

    float m = 0.0;
    ivec2 dir = ivec2(0);
    float density = DensityOf(kind);
    bool leftFirst = ((c.x + c.y + int(gRandom1000.x)) & 1) == 0;
    for (int i = 0; i < 2 && m <= 0.0 && gravity != 0.0; ++i)
    {
        ivec2 side = ivec2((i == 0) == leftFirst ? -1 : 1, 0);
        if (PushesOut(c + side, -down, hundreds, density))
        {
            m = a * (1.0 - resist) / 3.0;
            dir = side;
        }
    }
    if (m <= 0.0 && gravity != 0.0 && Receives(c + down, -down, hundreds, density))
    {
        float below = AmountAt(c + down);
        if (below < 1.0)
        {
            m = min(a, 1.0 - below);
            dir = down;
        }
    }
    float mark = 0.0;
    if (m <= 0.0 && gravity != 0.0 && Displaced(c, -down, hundreds, density))
    {
        m = min(a, RoomAbove(c - down, -down));
        dir = -down;
        mark = kPushedParcel;
    }
    if (m <= 0.0)
    {
        ivec2 left = c + ivec2(-1, 0);
        ivec2 right = c + ivec2(1, 0);
        float l = SideLevel(left, -down, hundreds, density);
        float r = SideLevel(right, -down, hundreds, density);
        bool goLeft = l < r || (l == r && leftFirst);
        float lower = goLeft ? l : r;
        if (lower < a)
        {
            // A third of the difference at most, so two sides and the cell
            // above never overfill a cell between them.
            m = (a - lower) * (1.0 - resist) / 3.0;
            dir = goLeft ? ivec2(-1, 0) : ivec2(1, 0);
        }
    }
    if (m <= 0.0 && gravity != 0.0 && a > 1.0 && Receives(c - down, -down, hundreds, density) && AmountAt(c - down) < a - 1.0)
    {
        m = (a - 1.0) * 0.5;
        dir = -down;
    }
    m = Sendable(m, a);
    if (m <= 0.0)
    {
        outCell = vec4(0.5, 0.5, a, extra);
        return;
    }
    outParcel = vec4(vec2(dir), m, state.z);
    outParcelState = vec4(vec2(dir), heat, 0.0);
    outParcelInfo = vec4(extra, m, mark, DensityOf(kind));
    float rest = a - m;
    outCell = rest > 0.0 ? vec4(0.5, 0.5, rest, extra) : vec4(0.0);
}
