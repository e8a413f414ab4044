// The rules of the CPU liquid step: the flow of one parcel, the spread of
// liquid a parcel displaced, the merge of a parcel into the cell it reaches,
// and the heat exchange between touching cells. Records go in by value and
// come back whole; nothing here allocates.

#include "effects/WaterGrib.h"

#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"

#include <algorithm>
#include <cmath>

namespace
{
// What a zero length or a zero density (a kind the properties file lacks)
// is divided as.
constexpr float kTinyLength = 1e-6f;
// Floor for the amount FlowCell sends over a border and for the divisor built from it in
// FlowIntoSameKind. A crossing that comes out at zero or below therefore still carries a trace,
// unless the cell holds less than this.
constexpr float kLeastStep = 1e-7f;
// A spread candidate's amount is below this.
constexpr float kNoCandidate = 999.9f;
// Spread liquid gets a direction with next to no speed. MergeParcel blends by speed, so such a
// parcel hardly turns the inflow of a cell that already has some.
constexpr float kSpreadSpeed = 0.00001f;

float Length2(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Only values nearer to zero than kTinyLength are replaced: -2 stays -2, while a tiny negative
// turns into a positive 1e-6, so the sign of a quotient can change there.
float Divisor(float value)
{
    return std::fabs(value) < kTinyLength ? kTinyLength : value;
}

Vector4 Flat(const Vector4& v)
{
    return VectorSet(v.x, v.y, 0.0f, 0.0f);
}

// The code of a neighbour offset (each -1..1); 0 for the cell itself.
int32_t DirectionCode(int32_t dx, int32_t dy)
{
    // The search starts at 1 because entry 0 of the tables is also a zero offset. The caller reads
    // 0 as "nothing leaves".
    for (int32_t code = 1; code <= 8; ++code)
    {
        if (kLiquidDirectionDx[code] == dx && kLiquidDirectionDy[code] == dy)
        {
            return code;
        }
    }
    return 0;
}

// The spread rule's offsets: as the gather's, but 9 goes up.
Vector4 SpreadOffset(int32_t code)
{
    // The table holds (0, 0) for 9, since a parcel with that code is gathered by its own cell.
    // Here it gives (0, 1), so that such a parcel still gets an upward position and velocity.
    if (code == 9)
    {
        return VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }
    return VectorSet(static_cast<float>(kLiquidDirectionDx[code]), static_cast<float>(kLiquidDirectionDy[code]),
                     0.0f, 0.0f);
}

// The distance along d from p to the first border of cell (x, y) that the
// offset (dx, dy) leaves through.
float DistanceToBorder(Vector4 p, Vector4 d, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    // Stays at -1 until a side qualifies. For p = (3.5, 2.5) and d = (0.8, 0.6) leaving cell (3,
    // 2) by (1, 1), x gives 0.5 / 0.8 = 0.625 and y gives 0.5 / 0.6 = 0.833, so the right border
    // is met first.
    float best = -1.0f;
    // The target is clamped after the motion is applied, so the offset can point against d. Such a
    // side is skipped, which also keeps a zero component out of the division.
    if (dx != 0 && d.x * static_cast<float>(dx) > 0.0f)
    {
        const float border = static_cast<float>(dx > 0 ? x + 1 : x);
        best = (border - p.x) / d.x;
    }
    if (dy != 0 && d.y * static_cast<float>(dy) > 0.0f)
    {
        const float border = static_cast<float>(dy > 0 ? y + 1 : y);
        const float t = (border - p.y) / d.y;
        best = best < 0.0f ? t : std::min(best, t);
    }
    // A result still below zero, because no side qualified or the parcel already lies past the
    // border, counts as no distance at all.
    return std::max(0.0f, best);
}
} // namespace

// Traces the parcel along its velocity and, if the end falls in another cell, writes what leaves
// into the given slot of a copy that the caller must store. Nothing is added to the target here;
// it collects the parcel later in GatherCpuCell. With recursed at 1 the call is the second try
// after a wall, which neither bounces again nor advances the position.
CellRecord WaterGrib::FlowCell(int32_t x, int32_t y, int32_t slot, int32_t recursed, float scale)
{
    CellRecord cell = CpuCell(x, y);
    const FluidProperties& fluid = Fluid(cell.mKind);
    const int32_t width = CpuStepWidth();
    const int32_t height = CpuStepHeight();
    const Vector4 velocity = Flat(cell.mVelocity);
    const float speed = Length2(velocity);
    // A parcel at rest gets a zero direction instead of a division by zero, so its end is its own
    // position.
    const Vector4 d = speed > 0.0f ? velocity / speed : kZero;
    // The vertical and horizontal factors are weighted by the x part of the direction: d = (0.6,
    // 0.8) takes 0.4 of mFrcToVelYUp and 0.6 of mFrcToVelX.
    const float share = (1.0f - std::fabs(d.x)) * (d.y > 0.0f ? fluid.mFrcToVelYUp : fluid.mFrcToVelYDown) +
                        std::fabs(d.x) * fluid.mFrcToVelX;
    // One along an axis and about 1.41 on a diagonal. Up to this amount the push is simply q / 2;
    // only the excess is scaled by mRelease. An amount of 3 moving along x with mRelease 0.5 gives
    // (1 + 2 * 0.5) * 0.5 = 1.
    const float q = std::fabs(d.x) + std::fabs(d.y);
    float push = (cell.mAmount > q ? q + (cell.mAmount - q) * fluid.mRelease : q) * 0.5f;
    if (slot == 1)
    {
        push += fluid.mGasRelease * scale;
    }
    const float reach = push + speed;
    const Vector4 end = Flat(cell.mPosition) + d * reach;
    // The push lengthens only the reach that decides what crosses. The position itself advances by
    // the speed and a share of last step's inflow.
    const Vector4 advance = d * (share * Length2(cell.mInflow) + speed);
    // One cell at most in each axis, never onto the two outer rings.
    const int32_t dx = std::clamp(static_cast<int32_t>(std::floor(end.x)) - x, -1, 1);
    const int32_t dy = std::clamp(static_cast<int32_t>(std::floor(end.y)) - y, -1, 1);
    // Clamping comes after dx is added, so a parcel at x = 1 is sent to x = 2 even if it moves
    // left. The inner max keeps the upper bound from dropping below 2, which std::clamp requires.
    const int32_t tx = std::clamp(x + dx, 2, std::max(2, width - 3));
    const int32_t ty = std::clamp(y + dy, 2, std::max(2, height - 3));
    const int32_t code = DirectionCode(tx - x, ty - y);
    if (code == 0)
    {
        // Nothing leaves: the parcel moves inside its cell.
        if (slot == 0 && recursed == 0)
        {
            // Only the first try in slot 0 moves the position; a further pass over the same parcel
            // would otherwise advance it twice.
            cell.mPosition = cell.mPosition + advance;
        }
        return cell;
    }
    // What is left of the reach past the border becomes the amount sent. With a reach of 1.2 and
    // the border 0.5 away, 0.7 crosses, and endPosition lies 1.2 - 0.35 = 0.85 along, in the
    // middle of that stretch.
    float step = reach - DistanceToBorder(cell.mPosition, d, x, y, tx - x, ty - y);
    if (fluid.mGasReleaseAmount > 0.0f)
    {
        step *= fluid.mGasReleaseAmount * scale;
    }
    // The cap by mAmount comes last, so the floor cannot make a cell send more than it holds.
    step = std::min(std::max(step, kLeastStep), cell.mAmount);
    const Vector4 endPosition = end - d * (step * 0.5f);

    int32_t mx = 0;
    int32_t my = 0;
    const float ownObstacle = CpuObstacle(x, y, &mx, &my).z;
    const float targetObstacle = CpuObstacle(tx, ty, nullptr, nullptr).z;
    // Only a cell with an obstacle value of exactly 0.5 that aims at another obstacle cell can
    // bounce, and holding 20 or more rules it out. The recursed test limits the retry to one.
    if (ownObstacle != 0.0f && targetObstacle != 0.0f && recursed == 0 && cell.mAmount < 20.0f && ownObstacle == 0.5f)
    {
        const Vector4 normal = SmoothedObstacleNormal(mx, my);
        if (Vector3DotScalar(d, normal) < -0.1f)
        {
            // Into its own surface: it stays, pushed off the wall, and flows once more.
            cell.mPosition = VectorSet(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 0.0f);
            cell.mInflow = kZero;
            cell.mVelocity = normal * 0.1f;
            // The retry reads the grid afresh, so the pushed-off record has to be stored before
            // the call.
            CpuCell(x, y) = cell;
            CellRecord again = FlowCell(x, y, slot, 1, scale);
            // The sign tells EmitCpuCells that an obstacle sent the parcel back. It flips once at
            // most, since the retry cannot come through here again.
            again.mHeat = -again.mHeat;
            return again;
        }
    }

    const CellRecord& target = CpuCell(tx, ty);
    float moved = 0.0f;
    bool stayedOut = false;
    cell.mSlotFlag[slot] = 0;
    // A record that has a kind but no amount counts as empty, so its old kind does not stand in
    // the way.
    if (target.mKind < 0 || target.mKind == cell.mKind || target.mAmount <= 0.0f)
    {
        moved = FlowIntoSameKind(cell, slot, d, speed, share, step, code, target);
    }
    else
    {
        stayedOut = FlowIntoOtherKind(cell, x, y, slot, d, speed, code, step, target, &moved);
    }
    cell.mAmount = std::max(0.0f, cell.mAmount - moved);
    // The direction is written even when nothing moved. The target then still meets the parcel in
    // its gather and takes its velocity into the inflow.
    cell.mSlotDirection[slot] = code;
    cell.mSlotPosition[slot] = endPosition;
    cell.mSlotKind[slot] = cell.mKind;
    // A parcel that was refused is skipped because FlowIntoOtherKind has already decided its
    // position.
    if (slot == 0 && !stayedOut && recursed == 0)
    {
        cell.mPosition = cell.mPosition + advance;
    }
    return cell;
}

// Works out the fraction of the step the target turns away, writes the slot's amount and velocity,
// and returns the amount that leaves. The returned value is positive in both branches; only the
// slot's copy carries a sign. FlowCell subtracts it from the cell, so the two must agree in size
// or liquid would be gained or lost.
float WaterGrib::FlowIntoSameKind(CellRecord& cell, int32_t slot, Vector4 d, float speed, float share, float step,
                                  int32_t code, const CellRecord& target) const
{
    const FluidProperties& fluid = Fluid(cell.mKind);
    const float held = target.mAmount;
    float kept = 0.0f;
    // An empty target, or one the step does not fill beyond mMinDensity, turns nothing away: kept
    // stays 0 and the whole step passes.
    if (held > 0.0f && held + step > fluid.mMinDensity)
    {
        // Resistance rises from zero once the target holds more than mResAddMin: holding 1.5
        // between limits 1 and 2 with mResAddMul 0.8 gives 0.4. It is not capped here but in r2.
        const float r = std::max(0.0f, held - fluid.mResAddMin) / Divisor(fluid.mResAddMax - fluid.mResAddMin) *
                        fluid.mResAddMul;
        // How fast the parcel meets the target's own motion, per unit of its speed.
        const float relative = Length2(Flat(cell.mVelocity) - Flat(target.mVelocity)) / std::max(speed, kTinyLength);
        const float r2 = std::min(1.0f, fluid.mResist * relative + r);
        // The part of the step that still fits below mMinDensity meets no resistance. With held
        // 0.8, mMinDensity 1 and step 0.4, t is 0.5; if the cell holds 0.8, r2 is 0.4 and
        // mSolidity is 0, kept is 0.5 * 0.5 * 0.4 = 0.1 and 0.36 moves.
        const float t = std::min(1.0f, std::max(0.0f, fluid.mMinDensity - held) / std::max(step, kLeastStep));
        kept = std::clamp((1.0f - t) * (held / Divisor(cell.mAmount + held)) * r2 + fluid.mSolidity * held, 0.0f,
                          1.0f);
    }
    const float moved = (1.0f - kept) * step;
    const float inflow = Length2(cell.mInflow);
    // The threshold shrinks as the parcel speeds up, and from speed 1 on it is zero, so whatever
    // is kept then deflects the parcel.
    if (kept <= fluid.mPressureStart * std::max(0.0f, 1.0f - speed))
    {
        cell.mSlotVelocity[slot] = d * ((share * inflow + speed) * 0.9999f);
        cell.mVelocity = cell.mVelocity * 0.9999f;
        cell.mSlotAmount[slot] = moved;
        return moved;
    }
    // Deflected: the motion bounces off the border it crossed, and only its
    // momentum is handed on with the liquid.
    const float reflectedX = kLiquidDirectionDx[code] != 0 ? -d.x : d.x;
    const float reflectedY = kLiquidDirectionDy[code] != 0 ? -d.y : d.y;
    const Vector4 mixed = d * 0.5f + VectorSet((reflectedX - fluid.mXProb) * kept * fluid.mFlowX * 0.5f,
                                               reflectedY * kept * fluid.mFlowY * 0.5f, 0.0f, 0.0f);
    Vector4 direction = Vector3Normalize(mixed);
    // Should the forward and the bounced part cancel out, the old direction is kept, as a zero one
    // would wipe out the speed.
    if (Length2(direction) == 0.0f)
    {
        direction = d;
    }
    // Faster motion is braked less: mFriction 0.3, mFrictionMul 0.5 and a combined motion of 0.2
    // leave 1 - (0.3 - 0.1) = 0.8 of the speed.
    const float friction = 1.0f - std::max(0.0f, fluid.mFriction - (inflow + speed) * fluid.mFrictionMul);
    cell.mVelocity = direction * (speed * (1.0f - kept) * friction);
    cell.mSlotVelocity[slot] = d * speed;
    // The minus sign is a mark for MergeParcel, which adds the size of the amount but leaves the
    // receiver's velocity out of an ordinary merge.
    cell.mSlotAmount[slot] = -moved;
    return moved;
}

// Decides by weight whether the parcel may enter a cell of another kind. Returns true when it is
// refused, with nothing moved and the cell's own motion turned instead; otherwise the whole step
// goes in, flagged as displacing.
bool WaterGrib::FlowIntoOtherKind(CellRecord& cell, int32_t x, int32_t y, int32_t slot, Vector4 d, float speed,
                                  int32_t code, float step, const CellRecord& target, float* moved) const
{
    const FluidProperties& own = Fluid(cell.mKind);
    const FluidProperties& theirs = Fluid(target.mKind);
    const bool bothSolid = own.mSolidity >= 1.0f && theirs.mSolidity >= 1.0f;
    // Speed adds to the weight, so a fast light parcel can break into a slower, denser one: at a
    // factor of 0.5 and speed 0.4, density 1 weighs 1.2.
    const float ownWeight = own.mDensity * (1.0f + gLiquidDensitySpeed * speed);
    const float theirWeight = theirs.mDensity * (1.0f + gLiquidDensitySpeed * Length2(Flat(target.mVelocity)));
    const float ownObstacle = CpuObstacle(x, y, nullptr, nullptr).z;
    // Being lighter refuses entry only where the parcel's own obstacle value is below 0.5. Two
    // solids refuse each other whatever they weigh.
    if ((ownWeight <= theirWeight && ownObstacle < 0.5f) || bothSolid)
    {
        // State 3 marks a parcel that SpreadCell found enclosed; its velocity is left alone.
        if (cell.mState != 3)
        {
            if (bothSolid && target.mAmount <= 0.8f)
            {
                cell.mVelocity = kZero;
            }
            else
            {
                const Vector4 old = Flat(cell.mVelocity);
                const Vector4 toward = Vector3Normalize(SpreadOffset(code));
                cell.mVelocity = toward * (gLiquidFallStep + 1.5f * own.mGravity);
                // Moves by the velocity it had before the turn, in place of the advance FlowCell
                // leaves out for a refused parcel.
                cell.mPosition = cell.mPosition + old;
            }
        }
        cell.mSlotAmount[slot] = 0.0f;
        cell.mSlotVelocity[slot] = Flat(cell.mVelocity);
        *moved = 0.0f;
        return true;
    }
    // The heavier parcel sinks in, slowed by what it enters.
    const float entry = theirs.mDensity <= own.mDensity ? gLiquidLightEntry : gLiquidHeavyEntry;
    const Vector4 sinking = d * (speed * (1.0f - std::min(1.0f, theirs.mDensity / Divisor(own.mDensity) * entry)));
    cell.mSlotAmount[slot] = step;
    // Tells MergeParcel to move what the target holds into its waiting slot rather than mix the
    // two.
    cell.mSlotFlag[slot] = 1;
    cell.mSlotVelocity[slot] = slot == 1 ? sinking * 0.2f : sinking;
    cell.mVelocity = sinking;
    *moved = step;
    return false;
}

// Handles a cell in state 2, where slot 0 holds liquid pushed out by the present occupant. That
// liquid is turned into one or two outgoing parcels for the neighbours holding least, and the
// occupant itself does not flow in this step.
CellRecord WaterGrib::SpreadCell(int32_t x, int32_t y)
{
    CellRecord cell = CpuCell(x, y);
    // Kind and amount are read before the slots are cleared, because the same slots carry the
    // outgoing parcels.
    const int32_t kind = cell.mSlotKind[0];
    const float displaced = cell.mSlotAmount[0];
    cell.mSlotKind[0] = cell.mSlotKind[1] = -1;
    cell.mSlotAmount[0] = cell.mSlotAmount[1] = 0.0f;
    cell.mSlotDirection[0] = cell.mSlotDirection[1] = 0;
    cell.mSlotFlag[0] = cell.mSlotFlag[1] = 0;
    if (kind < 0 || !(displaced > 0.0f))
    {
        cell.mState = 0;
        return cell;
    }
    int32_t codes[8] = {};
    const int32_t count = SpreadCandidates(cell, x, y, codes);
    int32_t first = -1;
    int32_t second = -1;
    float firstAmount = kNoCandidate;
    float secondAmount = kNoCandidate;
    for (int32_t i = 0; i < count; ++i)
    {
        const float held = CpuCell(x + kLiquidDirectionDx[codes[i]], y + kLiquidDirectionDy[codes[i]]).mAmount;
        if (held < firstAmount)
        {
            firstAmount = held;
            first = codes[i];
        }
    }
    // A second sweep finds the runner-up. Both comparisons are strict, so among equal neighbours
    // the lower code wins.
    for (int32_t i = 0; i < count; ++i)
    {
        const float held = CpuCell(x + kLiquidDirectionDx[codes[i]], y + kLiquidDirectionDy[codes[i]]).mAmount;
        if (codes[i] != first && held < secondAmount)
        {
            secondAmount = held;
            second = codes[i];
        }
    }
    const auto fill = [&](int32_t slot, int32_t code, float amount) {
        const Vector4 offset = SpreadOffset(code);
        const CellRecord& target =
            code == 9 ? cell : CpuCell(x + kLiquidDirectionDx[code], y + kLiquidDirectionDy[code]);
        cell.mSlotDirection[slot] = code;
        cell.mSlotKind[slot] = kind;
        cell.mSlotAmount[slot] = amount;
        cell.mSlotPosition[slot] = cell.mPosition + offset * 0.5f;
        cell.mSlotVelocity[slot] = offset * kSpreadSpeed;
        // Marks a parcel headed for another kind's liquid, so that it displaces that liquid on
        // arrival.
        cell.mSlotFlag[slot] = target.mKind >= 0 && target.mKind != kind && target.mAmount > 0.0f ? 1 : 0;
    };
    if (first > 0 && second > 0)
    {
        const float sum = firstAmount + secondAmount;
        // Shares run opposite to what the neighbours hold: with 0.2 and 0.6 held and 0.4
        // displaced, the first gets 0.4 * 0.6 / 0.8 = 0.3 and the second the remaining 0.1. Two
        // empty neighbours get half each.
        const float toFirst = sum > 0.0f ? displaced * secondAmount / sum : displaced * 0.5f;
        fill(0, first, toFirst);
        fill(1, second, displaced - toFirst);
    }
    else if (first > 0)
    {
        fill(0, first, displaced);
    }
    else
    {
        SpreadNowhere(cell, x, y, kind, displaced);
    }
    if (cell.mState != 4)
    {
        // Assumes the cell is enclosed until one unobstructed neighbour is found that is empty, or
        // equally dense with nothing in slot 0. A state of 4 set by SpreadNowhere is left as it
        // is.
        cell.mState = 3;
        const float density = Fluid(cell.mKind).mDensity;
        for (int32_t code = 1; code <= 8; ++code)
        {
            const int32_t nx = x + kLiquidDirectionDx[code];
            const int32_t ny = y + kLiquidDirectionDy[code];
            const CellRecord& n = CpuCell(nx, ny);
            const bool open = CpuObstacle(nx, ny, nullptr, nullptr).z == 0.0f;
            if (open && (n.mKind < 0 || (Fluid(n.mKind).mDensity == density && n.mSlotKind[0] < 0)))
            {
                cell.mState = 0;
                break;
            }
        }
    }
    return cell;
}

// Fills codes with the neighbours that may take the displaced liquid and returns their number,
// eight at most. The first pass accepts only unobstructed cells that are empty or equally dense;
// the second, tried when that finds none, also admits lighter liquid and, from a cell above 0.5,
// obstacle cells of 0.5. Density is that of the cell's present occupant, not of the displaced
// liquid.
int32_t WaterGrib::SpreadCandidates(const CellRecord& cell, int32_t x, int32_t y, int32_t codes[8]) const
{
    const int32_t width = CpuStepWidth();
    const int32_t height = CpuStepHeight();
    const float density = Fluid(cell.mKind).mDensity;
    const float ownObstacle = CpuObstacle(x, y, nullptr, nullptr).z;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        int32_t count = 0;
        for (int32_t code = 1; code <= 8; ++code)
        {
            const int32_t nx = x + kLiquidDirectionDx[code];
            const int32_t ny = y + kLiquidDirectionDy[code];
            // Only cells the gather visits can take liquid.
            if (nx < 1 || ny < 1 || nx > width - 2 || ny > height - 2)
            {
                continue;
            }
            const CellRecord& n = CpuCell(nx, ny);
            const float obstacle = CpuObstacle(nx, ny, nullptr, nullptr).z;
            const bool empty = n.mKind < 0;
            const float theirs = empty ? 0.0f : Fluid(n.mKind).mDensity;
            const bool fits = pass == 0 ? (empty || theirs == density) && obstacle == 0.0f
                                        : (empty || theirs <= density) &&
                                              (obstacle == 0.0f || (obstacle == 0.5f && ownObstacle > 0.5f));
            if (fits)
            {
                codes[count++] = code;
            }
        }
        if (count > 0)
        {
            return count;
        }
    }
    return 0;
}

// Last resort when no neighbour qualifies: the whole amount goes into slot 0, straight up,
// straight down or back to the cell itself. Down is chosen only if the liquid below is lighter and
// none denser lies above.
void WaterGrib::SpreadNowhere(CellRecord& cell, int32_t x, int32_t y, int32_t kind, float amount) const
{
    const FluidProperties& fluid = Fluid(cell.mKind);
    const CellRecord& above = CpuCell(x, y + 1);
    const CellRecord& below = CpuCell(x, y - 1);
    const bool aboveDenser =
        above.mKind >= 0 && above.mAmount > 0.0f && Fluid(above.mKind).mDensity > fluid.mDensity;
    const bool belowLighter =
        below.mKind >= 0 && below.mAmount > 0.0f && Fluid(below.mKind).mDensity < fluid.mDensity;
    int32_t code = 2;
    float speed = kSpreadSpeed;
    if (!aboveDenser)
    {
        code = belowLighter ? 6 : 2;
    }
    else
    {
        // Under denser liquid the cell gains upward speed, capped the lower the denser that liquid
        // is: density 2 allows 0.05.
        cell.mVelocity.y = std::min(cell.mVelocity.y + 2.0f * fluid.mGravity,
                                    0.1f / Divisor(Fluid(above.mKind).mDensity));
        speed = 2.0f * fluid.mGravity + cell.mVelocity.y;
        if (speed < 0.0f)
        {
            speed = 2.0f * fluid.mGravity;
        }
        // Until the position has passed the top of the cell, the displaced liquid stays here and
        // is gathered back by code 9.
        if (cell.mPosition.y <= static_cast<float>(y) + 1.0f)
        {
            code = 9;
            cell.mState = 4;
        }
    }
    // Up or down past the cells the gather visits, the liquid stays and is
    // gathered back by the cell itself.
    const int32_t height = CpuStepHeight();
    const int32_t ty = y + (code == 6 ? -1 : 1);
    if (code != 9 && (ty < 1 || ty > height - 2))
    {
        code = 9;
    }
    const Vector4 offset = SpreadOffset(code);
    const CellRecord& target = code == 9 ? cell : CpuCell(x, ty);
    cell.mSlotDirection[0] = code;
    cell.mSlotKind[0] = kind;
    cell.mSlotAmount[0] = amount;
    cell.mSlotPosition[0] = cell.mPosition + offset * 0.5f;
    cell.mSlotVelocity[0] = offset * speed;
    cell.mSlotFlag[0] = target.mKind < 0 || target.mKind == kind ? 0 : 1;
}

// Adds one incoming parcel to a copy of the receiving cell. Its velocity goes into the inflow in
// any case; its liquid then either displaces what is there, joins a matching kind or mixes by
// weight. GatherCpuCell feeds each result into the next call, so earlier parcels affect how later
// ones are taken.
CellRecord WaterGrib::MergeParcel(CellRecord cell, const CellRecord& sender, int32_t x, int32_t y, int32_t senderX,
                                  int32_t senderY, int32_t slot)
{
    if (cell.mKind < 0)
    {
        // An empty cell has no heat worth blending; with no amount in it, ExchangeHeat gives it
        // the sender's.
        cell = ExchangeHeat(cell, sender, cell);
    }
    float amount = sender.mSlotAmount[slot];
    const bool momentumOnly = amount < 0.0f;
    const Vector4 velocity = Flat(sender.mSlotVelocity[slot]);
    amount = std::fabs(amount);
    const float lv = Length2(velocity);
    float li = Length2(cell.mInflow);
    // With both speeds zero the blend would be 0 / 0; the tiny length makes f zero instead.
    // Otherwise the faster side weighs more: 0.3 against 0.1 gives f = 0.75.
    if (lv == 0.0f && li == 0.0f)
    {
        li = kTinyLength;
    }
    const float f = lv / (lv + li);
    cell.mInflow = velocity * f + Flat(cell.mInflow) * (1.0f - f);
    // Parcels refused by another kind end here, having changed only the inflow.
    if (amount == 0.0f)
    {
        return cell;
    }
    const int32_t kind = sender.mSlotKind[slot];
    int32_t flag = sender.mSlotFlag[slot];
    bool flagFromKind = false;
    // The sender judged the target during the emit, but an earlier parcel of this gather may have
    // changed its kind since. The mismatch is therefore tested again here.
    if (flag == 0 && cell.mAmount > 0.0f && cell.mKind != kind)
    {
        flag = 1;
        flagFromKind = true;
    }
    // A cell that holds no liquid has nothing to displace.
    if (!(cell.mAmount > 0.0f))
    {
        flag = 0;
    }
    Vector4 position = sender.mSlotPosition[slot];
    if (slot == 1)
    {
        position = VectorSet(static_cast<float>(senderX - x) * 0.5f + static_cast<float>(x) + 0.5f,
                             static_cast<float>(senderY - y) * 0.5f + static_cast<float>(y) + 0.5f, 0.0f, 0.0f);
    }
    if (flag != 0)
    {
        if (cell.mSlotKind[0] < 0)
        {
            // The parcel takes the cell; what the cell held waits in slot 0.
            cell.mSlotAmount[0] += cell.mAmount;
            cell.mSlotKind[0] = cell.mKind;
            cell.mAmount = amount;
            cell.mSlotVelocity[0] = velocity;
            cell.mHeat = sender.mHeat;
            // When the clash shows only on arrival, the parcel takes the cell but not its position
            // or velocity. An enclosed cell keeps both as well.
            if (cell.mState != 3 && !flagFromKind)
            {
                cell.mVelocity = velocity;
                cell.mPosition = position;
            }
            // State 2 makes the next emit send this cell through SpreadCell, which gets the
            // waiting liquid out of slot 0.
            cell.mState = 2;
            cell.mKind = kind;
            return cell;
        }
        // Slot 0 is already taken, so the parcel joins whichever liquid it matches, the occupant
        // here or the waiting one below.
        if (kind == cell.mKind)
        {
            cell.mAmount += amount;
            if (cell.mState != 3)
            {
                cell.mVelocity = velocity;
            }
            cell.mState = 2;
            return cell;
        }
        if (kind == cell.mSlotKind[0])
        {
            cell.mSlotAmount[0] += amount;
            cell.mSlotVelocity[0] = velocity;
            cell.mState = 2;
            return cell;
        }
    }
    else if (cell.mState == 0)
    {
        // Weight by amount: 0.2 arriving at 0.6 moves position and velocity a quarter of the way.
        // An empty cell gives w = 1 and takes both over whole.
        const float w = amount / (amount + cell.mAmount);
        cell.mPosition = cell.mPosition + (Flat(position) - Flat(cell.mPosition)) * w;
        if (!momentumOnly)
        {
            cell.mVelocity = velocity * w + Flat(cell.mVelocity) * (1.0f - w);
        }
    }
    cell.mAmount += amount;
    cell.mKind = kind;
    return cell;
}

// Returns the cell with its heat moved toward the neighbour's and its amount reduced where acid is
// involved. The neighbour is not changed; it gets its own side of the exchange when it is
// gathered. The record passed as before serves only to tell how much the cell held ahead of the
// gather.
CellRecord WaterGrib::ExchangeHeat(CellRecord cell, const CellRecord& neighbour, const CellRecord& before)
{
    constexpr int32_t kAcid = 1;
    constexpr int32_t kOil = 3;
    const int32_t kind = cell.mKind >= 0 ? cell.mKind : neighbour.mKind;
    float heat = neighbour.mHeat;
    if (cell.mAmount > 0.0f)
    {
        // The neighbour's kind sets the rate: heat 10 beside 30 with a transfer of 0.1 becomes 12.
        heat = cell.mHeat + Fluid(neighbour.mKind).mHeatTransfer * (neighbour.mHeat - cell.mHeat);
    }
    const float acidDensity = Fluid(kAcid).mDensity;
    if (neighbour.mKind == kAcid)
    {
        if (kind != kAcid && cell.mAmount > 0.0f)
        {
            // Denser liquid dissolves more slowly: at twice the acid's density it loses half of
            // gLiquidDissolveRate per touching acid cell.
            cell.mAmount -= acidDensity / Divisor(Fluid(kind).mDensity) * gLiquidDissolveRate;
        }
    }
    else
    {
        // Acid wears itself out on the liquid it dissolves, at a third the rate.
        if (kind == kAcid && neighbour.mKind >= 0)
        {
            cell.mAmount -= acidDensity / Divisor(Fluid(neighbour.mKind).mDensity) * gLiquidDissolveRate * 0.3f;
        }
        // Thin oil catches fire from hotter oil fifty times faster.
        if (neighbour.mKind == kOil && kind == kOil && heat < neighbour.mHeat && before.mAmount < 0.5f)
        {
            // Starts again from the cell's own heat, so the normal exchange is replaced, not added
            // to. A transfer of 0.02 already makes the factor 1 and brings the cell to its
            // neighbour's heat at once.
            heat = cell.mHeat + Fluid(kOil).mHeatTransfer * (neighbour.mHeat - cell.mHeat) * 50.0f;
        }
    }
    // The losses above are not limited by what the cell holds, so they can take the amount below
    // zero.
    cell.mAmount = std::max(0.0f, cell.mAmount);
    cell.mHeat = heat;
    return cell;
}
