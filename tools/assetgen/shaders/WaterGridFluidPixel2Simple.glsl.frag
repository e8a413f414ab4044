#version 330 core
// Second liquid pass: every cell gathers the parcels its four neighbours sent
// toward it and adds them to what it kept. A cell holds one liquid: it
// admits a trading partner's parcel alone (a trade may come along a
// diagonal, every other parcel from the side), else parcels of the liquid
// it kept or sent on, else, dry, parcels of one liquid. A parcel not
// admitted goes back to the cell that sent it, which works out the same
// choice for its target. The cell's velocity and heat become the
// amount-weighted mean of what it holds; a wet cell always has a
// kind code and a heat other than zero, a dry cell is all zero.
// The velocity a cell keeps fades every step: only parcels arriving keep a
// cell moving, so liquid that nothing moves any more comes to rest instead
// of carrying the direction of its last parcel for ever (still water would
// otherwise splash and roar without end).
//
// Heat. The magnitude of a cell's heat is its temperature, above zero for
// every liquid (mHeatMin, at least 0.001, is its floor), so a wet cell never
// reads as dry and the heat brush, which warms only cells above zero, warms
// every liquid at rest. Each step the temperature is the amount-weighted mean
// of what the cell holds, is drawn toward its wet neighbours of the same kind
// by the share mHeatTransfer, relaxes toward the kind's mHeatBase by the share
// mHeatLoss of the difference (by at least what the half floats hold, so
// the base is reached) and is held at mHeatMax. The sign is the "lively" mark the CPU scans
// read (a cell below zero throws the kind's particles):
//   water, acid: while the cell moves (so only moving liquid splashes);
//   water also above kBoilingHeat (so it steams until it has cooled);
//   lava: a surface cell (open and dry above) by the chance kSparkChance a
//         step, so a pool sparks and smokes now and then, never all at once;
//   oil: a burning surface cell (above kBurningHeat) by kSparkChance, its soot.
// Sub-codes. The kind code is (kind + 1) x 100.1 plus a remainder. A cell
// whose remainder is plain (below 1) may start to bubble: its remainder
// grows by kBubbleRemainder, which the scans read as sub-code 1. Acid and lava
// surface cells start by kBubbleChance a step, burning oil surface cells by
// kFlameChance (the scans light oil's flames only above heat 5 and in such
// cells); a bubbling cell stops by kBubbleEndChance a step, or at once when
// it no longer qualifies. Remainders from 1 up (a level's fill shares) are
// never touched (but for the bubbling mark itself, 11 up to 12), so pools
// staged with a fill share keep it and do not bubble.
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
uniform vec4 gRandom1000;
uniform vec4 gFD20_d2;
uniform vec4 gFD21_d2;
uniform vec4 gFD22_d2;
uniform vec4 gFD23_d2;
uniform vec4 gFD20_d3;
uniform vec4 gFD21_d3;
uniform vec4 gFD22_d3;
uniform vec4 gFD23_d3;

layout(location = 0) out vec4 outTransferVel;
layout(location = 1) out vec4 outTransferInfo;
layout(location = 2) out vec4 outCell;
layout(location = 3) out vec4 outState;

#include "liquid_grid.glsl"

// What is left of a kept velocity after one step, and the speed below which
// a cell is at rest (the half floats would otherwise keep a trace for ever).
const float kKeptVelocity = 0.95;
const float kRestSpeed = 0.01;

const int kWater = 0;
const int kAcid = 1;
const int kLava = 2;
const int kOil = 3;
// Water above this steams (the scans' steam takes a lively cell above 1.1).
const float kBoilingHeat = 1.1;
// Oil above this burns (the scans' flames take oil above 5).
const float kBurningHeat = 5.0;
const float kSparkChance = 0.006;
const float kBubbleChance = 0.0002;
const float kFlameChance = 0.02;
const float kBubbleEndChance = 0.02;
const float kBubbleRemainder = 11.0;
// The least change of a temperature that still is not relaxed: above half a
// step of the half floats at that temperature, so the base is reached.
const float kLeastHeatStep = 0.0006;

// (heat base, heat min, heat max, heat transfer) and (heat loss, dissolve).
vec4 HeatRecord(int kind)
{
    return kind == 1 ? gFD21_d2 : (kind == 2 ? gFD22_d2 : (kind == 3 ? gFD23_d2 : gFD20_d2));
}

float HeatLoss(int kind)
{
    return kind == 1 ? gFD21_d3.x : (kind == 2 ? gFD22_d3.x : (kind == 3 ? gFD23_d3.x : gFD20_d3.x));
}

// A number in [0, 1) of the cell and the step (gRandom1000.x is new each
// iteration); `salt` tells apart the draws of one cell in one step.
float CellRandom(ivec2 c, uint salt)
{
    uint h = uint(c.x) * 73856093u ^ uint(c.y) * 19349663u ^ uint(gRandom1000.x) * 83492791u ^ salt * 2654435761u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return float(h >> 8) * (1.0 / 16777216.0);
}

// The temperature after one step: drawn toward the mean of the wet
// neighbours of its kind by the share mHeatTransfer, relaxed toward its base
// and held between its floor and its top.
float Temperature(ivec2 c, float mixed, int kind)
{
    vec4 r = HeatRecord(kind);
    float base = r.x;
    float floorHeat = max(r.y, 0.001);
    float t = mixed < 0.001 ? base : mixed;
    float sum = 0.0;
    float count = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        ivec2 n = c + kNeighbours[i];
        vec4 s = InGrid(n) ? texelFetch(VelTypeWeightHeatTexture, n, 0) : vec4(0.0);
        if (s.z != 0.0 && RecordOf(s.z) == kind)
        {
            sum += abs(SafeValue(s.w, 60000.0));
            count += 1.0;
        }
    }
    if (count > 0.0)
    {
        t += clamp(r.w, 0.0, 0.25) * (sum / count - t);
    }
    float gap = base - t;
    float step = min(abs(gap), max(abs(gap) * clamp(HeatLoss(kind), 0.0, 1.0), t * kLeastHeatStep));
    t += sign(gap) * step;
    t = min(t, max(r.z, floorHeat));
    return max(t, floorHeat);
}

// Open and dry above: the liquid's surface (what stands on it last step).
bool SurfaceCell(ivec2 c)
{
    ivec2 up = c + ivec2(0, 1);
    return InGrid(up) && texelFetch(HardTexture, up, 0).a <= 0.5 &&
           SafeAmount(texelFetch(PosDenseSwitchTexture, up, 0).z) <= 0.0;
}

bool Lively(int kind, float t, bool moving, bool surface, ivec2 c)
{
    if (kind == kWater)
    {
        return moving || t > kBoilingHeat;
    }
    if (kind == kAcid)
    {
        return moving;
    }
    if (kind == kLava)
    {
        return surface && CellRandom(c, 1u) < kSparkChance;
    }
    if (kind == kOil)
    {
        return surface && t > kBurningHeat && CellRandom(c, 1u) < kSparkChance;
    }
    return false;
}

// The kind code with its bubbling remainder started or stopped.
float BubbleCode(float code, int kind, float t, bool surface, ivec2 c)
{
    float rest = code - float(Hundreds(code)) * 100.0;
    bool plain = rest < 1.0;
    bool bubbling = rest >= kBubbleRemainder && rest < kBubbleRemainder + 1.0;
    if (!plain && !bubbling)
    {
        return code;
    }
    float chance = 0.0;
    if (surface && (kind == kAcid || kind == kLava))
    {
        chance = kBubbleChance;
    }
    else if (surface && kind == kOil && t > kBurningHeat)
    {
        chance = kFlameChance;
    }
    if (bubbling)
    {
        bool ends = chance <= 0.0 || CellRandom(c, 2u) < kBubbleEndChance;
        return ends ? code - kBubbleRemainder : code;
    }
    return CellRandom(c, 2u) < chance ? code + kBubbleRemainder : code;
}

struct Parcel
{
    vec4 sent;  // direction, amount, kind code
    vec4 state; // velocity, heat
    vec4 info;  // extra, amount, what it is (sent, traded, pushed up), density
};

Parcel NoParcel()
{
    Parcel p;
    p.sent = vec4(0.0);
    p.state = vec4(0.0);
    p.info = vec4(0.0);
    return p;
}

// The parcel neighbour n sent toward cell t, or none (amount 0).
Parcel SentToward(ivec2 n, ivec2 t)
{
    Parcel p = NoParcel();
    if (!InGrid(n))
    {
        return p;
    }
    vec4 sent = texelFetch(TransferPosTexture, n, 0);
    ivec2 step = ivec2(SafeValue(sent.x, 2.0), SafeValue(sent.y, 2.0));
    if (SafeAmount(sent.z) <= 0.0 || abs(step.x) > 1 || abs(step.y) > 1 || step == ivec2(0) || n + step != t)
    {
        return p;
    }
    p.sent = sent;
    p.state = texelFetch(TransferVelTexture, n, 0);
    p.info = texelFetch(TransferInfoTexture, n, 0);
    return p;
}

// The parcel cell t's trading partner of this step sends it, or none.
Parcel TradedToward(ivec2 t)
{
    ivec2 step = PairStep(gRandom1000.x);
    ivec2 n = Partner(t, step, gRandom1000.x);
    Parcel p = SentToward(n, t);
    if (!IsTrade(p.info))
    {
        p.sent.z = 0.0;
    }
    return p;
}

// The liquid cell t admits this step, as its hundreds, when no partner
// trades with it (keptT and codeT: what it kept of its liquid and the kind
// code it had): the liquid it kept, or had and sent on (its parcel may
// come back to it), else that of the largest parcel sent to it, the denser
// of two as large, so a liquid that merely touches a dry cell does not keep
// a fuller one out. A cell pushed up out whole counts as dry: its parcel
// always stays where it went.
int Admitted(ivec2 t, float keptT, float codeT)
{
    if (keptT > 0.0)
    {
        return Hundreds(codeT);
    }
    vec4 ownSent = texelFetch(TransferPosTexture, t, 0);
    if (SafeAmount(ownSent.z) > 0.0 && !IsPushedUp(texelFetch(TransferInfoTexture, t, 0)))
    {
        return Hundreds(codeT);
    }
    int best = 0;
    vec2 bestRank = vec2(0.0);
    for (int i = 0; i < 4; ++i)
    {
        Parcel p = SentToward(t + kNeighbours[i], t);
        if (p.sent.z <= 0.0 || IsTrade(p.info))
        {
            continue;
        }
        int hundreds = Hundreds(p.sent.w);
        vec2 rank = vec2(SafeAmount(p.sent.z), SafeValue(p.info.w, 100.0));
        bool better = rank.x > bestRank.x || (rank.x == bestRank.x && rank.y > bestRank.y);
        if (best == 0 || better || (rank == bestRank && hundreds < best))
        {
            best = hundreds;
            bestRank = rank;
        }
    }
    return best;
}

// The parcel this cell sent when its target turns it away, else none. A
// target that kept liquid trades with no one and takes its own kind only;
// one left dry has to be asked what it admits; a trade, or liquid pushed
// up, always goes through. It comes back with the motion the cell keeps.
Parcel SentBack(ivec2 c, vec4 state)
{
    Parcel none = NoParcel();
    vec4 sent = texelFetch(TransferPosTexture, c, 0);
    if (SafeAmount(sent.z) <= 0.0)
    {
        return none;
    }
    ivec2 t = c + ivec2(SafeValue(sent.x, 2.0), SafeValue(sent.y, 2.0));
    float keptT = InGrid(t) ? SafeAmount(texelFetch(PosDenseSwitchTexture, t, 0).z) : 0.0;
    float codeT = InGrid(t) ? texelFetch(VelTypeWeightHeatTexture, t, 0).z : 0.0;
    if (keptT > 0.0 && Hundreds(codeT) == Hundreds(sent.w))
    {
        return none;
    }
    Parcel own = SentToward(c, t);
    if (own.sent.z <= 0.0 || IsTrade(own.info) || IsPushedUp(own.info))
    {
        return none;
    }
    bool back = keptT > 0.0 || TradedToward(t).sent.z > 0.0 || Hundreds(sent.w) != Admitted(t, 0.0, codeT);
    own.state.xy = kKeptVelocity * vec2(SafeValue(state.x, 100.0), SafeValue(state.y, 100.0));
    return back ? own : none;
}

// Adds a parcel to what the cell holds; the first liquid to arrive in a dry
// cell gives it its kind code and extra value.
void Take(Parcel parcel, inout float total, inout float heat, inout vec2 velocity, inout float code, inout float extra)
{
    float m = SafeAmount(parcel.sent.z);
    if (m <= 0.0)
    {
        return;
    }
    vec4 parcelState = parcel.state;
    total += m;
    heat += m * abs(SafeValue(parcelState.z, 60000.0));
    velocity += m * parcelState.xy;
    if (code <= 0.0)
    {
        code = parcel.sent.w;
        extra = SafeValue(parcel.info.x, 60000.0);
    }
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
    // Parcels and cells carry the temperature; the sign is re-decided below.
    float heat = kept * abs(SafeValue(state.w, 60000.0));
    vec2 velocity = kept * kKeptVelocity * vec2(SafeValue(state.x, 100.0), SafeValue(state.y, 100.0));
    float code = kept > 0.0 ? state.z : 0.0;
    float extra = kept > 0.0 ? SafeValue(cell.w, 60000.0) : 0.0;
    Parcel traded = TradedToward(c);
    bool trade = traded.sent.z > 0.0;
    int admitted = trade ? 0 : Admitted(c, kept, state.z);
    // The four sides' parcels of the admitted liquid, the partner's trade,
    // and this cell's own parcel when it came back.
    for (int i = 0; i < 4 && !trade; ++i)
    {
        Parcel parcel = SentToward(c + kNeighbours[i], c);
        if (!IsTrade(parcel.info) && Hundreds(parcel.sent.w) == admitted)
        {
            Take(parcel, total, heat, velocity, code, extra);
        }
    }
    Take(traded, total, heat, velocity, code, extra);
    Take(SentBack(c, state), total, heat, velocity, code, extra);
    if (total <= 0.0)
    {
        return;
    }
    if (isnan(code) || isinf(code) || code < 100.0)
    {
        code = 100.1;
    }
    int kind = RecordOf(code);
    float t = Temperature(c, SafeValue(heat / total, 60000.0), kind);
    velocity = clamp(velocity / total, -100.0, 100.0);
    if (dot(velocity, velocity) < kRestSpeed * kRestSpeed)
    {
        velocity = vec2(0.0);
    }
    bool moving = velocity != vec2(0.0);
    bool surface = SurfaceCell(c);
    // The last liquid's code (30 x 100.1) bounds what a damaged code becomes.
    code = min(code, 3003.0);
    // The four liquids the scans know; other kinds keep their code and sign.
    int liquid = Hundreds(code) - 1;
    bool lively = false;
    if (liquid <= kOil)
    {
        code = BubbleCode(code, liquid, t, surface, c);
        lively = Lively(liquid, t, moving, surface, c);
    }
    outCell = vec4(0.5, 0.5, min(total, 60000.0), extra);
    outState = vec4(velocity, code, lively ? -t : t);
}
