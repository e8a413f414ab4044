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
    heat += m * SafeValue(parcelState.z, 60000.0);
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
    float heat = kept * SafeValue(state.w, 60000.0);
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
