// The liquid grid's CPU step, run by the grid's update in place of the
// read-back scans while gLiquidGpuPath is 0: a cellular automaton on one
// record per world unit. Each step emits every parcel into its cell's
// outgoing slots, then every cell gathers the parcels sent to it and is
// updated. Nothing draws the records; the totals are what the step found.

#include "effects/WaterGrib.h"

#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// Codes 1 to 8 run clockwise from the upper left, with y pointing up: 2 is up, 4 right, 6 down, 8
// left. Entries 0 (nothing sent) and 9 (sent to itself) share the zero offset, so they can be told
// apart only by code.
const int32_t kLiquidDirectionDx[kLiquidDirectionCount] = {0, -1, 0, 1, 1, 1, 0, -1, -1, 0};
const int32_t kLiquidDirectionDy[kLiquidDirectionCount] = {0, 1, 1, 1, 0, -1, -1, -1, 0, 0};

namespace
{
// A gathering cell looks for these codes, in this order, in the neighbour
// that would send with each (itself for 9).
constexpr int32_t kGatherCodes[9] = {5, 6, 7, 8, 1, 2, 3, 4, 9};

// The smallest level the step covers: flowing parcels target x = 2 .. w - 3.
constexpr int32_t kLeastStepSize = 5;

// Handed out by Fluid for an empty record's kind of -1 or one out of range, so callers can look up
// a kind without testing it first.
const FluidProperties kNoFluid{};

float Length2(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Slot positions and velocities are left standing on purpose: UpdateGatheredCell still reads the
// velocity of slot 0 for sticky liquid after this has run.
void ClearSlots(CellRecord& cell)
{
    for (int32_t s = 0; s < 2; ++s)
    {
        cell.mSlotKind[s] = -1;
        cell.mSlotAmount[s] = 0.0f;
        cell.mSlotDirection[s] = 0;
        cell.mSlotFlag[s] = 0;
    }
}

Vector4 CellCentre(int32_t x, int32_t y)
{
    return VectorSet(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 0.0f);
}

// Heat, pressure and the slots are not touched, so a caller that needs a blank record has to reset
// those as well.
void EmptyRecord(CellRecord& cell, int32_t x, int32_t y)
{
    cell.mPosition = CellCentre(x, y);
    cell.mVelocity = kZero;
    cell.mInflow = kZero;
    cell.mKind = -1;
    cell.mAmount = 0.0f;
    cell.mState = 0;
}
} // namespace

const FluidProperties& WaterGrib::Fluid(int32_t kind) const
{
    return kind >= 0 && kind < kFluidKindCount ? mFluid[kind] : kNoFluid;
}

int32_t WaterGrib::CpuStepWidth() const
{
    const float levx = gLevel != nullptr ? gLevel->mLevX : 0.0f;
    // The limit is tested on the float before the cast, so an oversized level never reaches the
    // conversion. Fractions are cut off, and without a level the result is 0, which StepCpu takes
    // as nothing to do.
    return levx >= static_cast<float>(kLiquidCpuWidth) ? kLiquidCpuWidth
                                                       : std::max(0, static_cast<int32_t>(levx));
}

int32_t WaterGrib::CpuStepHeight() const
{
    const float levy = gLevel != nullptr ? gLevel->mLevY : 0.0f;
    return levy >= static_cast<float>(kLiquidCpuHeight) ? kLiquidCpuHeight
                                                        : std::max(0, static_cast<int32_t>(levy));
}

// Resets both halves of the record, the part EmptyRecord leaves included, in all the grids, so
// that no old liquid reappears when StepCpu swaps them. It also lets the size message be logged
// again.
void WaterGrib::EmptyCpuCells()
{
    EnsureCpuStorage();
    for (std::vector<CellRecord>& grid : mCellGrids)
    {
        for (int32_t y = 0; y < kLiquidCpuHeight; ++y)
        {
            for (int32_t x = 0; x < kLiquidCpuWidth; ++x)
            {
                CellRecord& cell = grid[static_cast<size_t>(y) * kLiquidCpuWidth + x];
                EmptyRecord(cell, x, y);
                ClearSlots(cell);
                cell.mSlotVelocity[0] = cell.mSlotVelocity[1] = kZero;
                cell.mPressure = 0.0f;
                cell.mHeat = 0.0f;
            }
        }
    }
    mCpuSizeLogged = false;
}

// Adds block liquid to the record that covers it. Block cells are half as wide as records, so four
// of them share one: (6, 4), (7, 4), (6, 5) and (7, 5) all land in (3, 2).
void WaterGrib::PourBlockCellIntoRecords(int32_t cellX, int32_t cellY, int32_t kind, float amount)
{
    EnsureCpuStorage();
    const int32_t x = cellX / 2;
    const int32_t y = cellY / 2;
    // Written as a negated test so that an amount that is not a number is turned away too.
    if (x >= kLiquidCpuWidth || y >= kLiquidCpuHeight || kind < 0 || kind >= kFluidKindCount || !(amount > 0.0f))
    {
        return;
    }
    CellRecord& cell = CpuCell(x, y);
    // A record holds one kind: the first poured keeps it.
    if (cell.mKind >= 0 && cell.mKind != kind && cell.mAmount > 0.0f)
    {
        return;
    }
    cell.mKind = kind;
    // A quarter each, so four block cells with an amount of 1 fill the record to 1.
    cell.mAmount += amount * 0.25f;
    cell.mHeat = mFluid[kind].mHeatBase;
}

// Runs one step in a fixed order: emit in place in mCells, gather from there into mCellsNext,
// carry over the border, swap. The gather reads the slots of all eight neighbours, so the emit
// must be complete before the first cell is gathered.
void WaterGrib::StepCpu()
{
    EnsureCpuStorage();
    // Cleared ahead of the early return, so a level too small to step reports zero totals instead
    // of the last ones.
    std::fill(std::begin(mKindTotals), std::end(mKindTotals), 0.0f);
    mMomentumTotal = kZero;
    const int32_t width = CpuStepWidth();
    const int32_t height = CpuStepHeight();
    if (!mCpuSizeLogged && gLevel != nullptr &&
        (gLevel->mLevX > static_cast<float>(kLiquidCpuWidth) || gLevel->mLevY > static_cast<float>(kLiquidCpuHeight)))
    {
        mCpuSizeLogged = true;
        LogString(1, "Level larger than the CPU liquid records (" + std::to_string(kLiquidCpuWidth) + " x " +
                         std::to_string(kLiquidCpuHeight) + "): the liquid steps only inside them");
    }
    // Below this size FlowCell's target range of 2 to size - 3 would be empty.
    if (width < kLeastStepSize || height < kLeastStepSize)
    {
        return;
    }
    EmitCpuCells(width, height);
    for (int32_t y = 1; y < height - 1; ++y)
    {
        // Right to left, so the record at x + 1 is already written when the cell at x turns out to
        // be emptied.
        for (int32_t x = width - 2; x >= 1; --x)
        {
            bool emptied = false;
            mCellsNext[y * kLiquidCpuWidth + x] = GatherCpuCell(x, y, &emptied);
            // Emptying also settles the record beside it along x that the
            // sweep has finished, but only one that holds no liquid: none
            // is ever lost to it.
            CellRecord& right = mCellsNext[y * kLiquidCpuWidth + x + 1];
            if (emptied && x + 1 <= width - 2 && right.mAmount <= 0.0f && right.mSlotKind[0] < 0)
            {
                EmptyRecord(right, x + 1, y);
            }
        }
    }
    // The border rows and columns are never updated: they carry over.
    for (int32_t x = 0; x < width; ++x)
    {
        // After the swap mCellsNext is the live grid, so a border not copied would show the state
        // of an earlier step.
        mCellsNext[x] = mCells[x];
        mCellsNext[(height - 1) * kLiquidCpuWidth + x] = mCells[(height - 1) * kLiquidCpuWidth + x];
    }
    for (int32_t y = 1; y < height - 1; ++y)
    {
        mCellsNext[y * kLiquidCpuWidth] = mCells[y * kLiquidCpuWidth];
        mCellsNext[y * kLiquidCpuWidth + width - 1] = mCells[y * kLiquidCpuWidth + width - 1];
    }
    std::swap(mCells, mCellsNext);
}

// Replaces each filled record with one whose slots hold what it sends. The work is done in place,
// bottom row first and right to left, so a parcel moving down or right meets a target that has
// already sent its own share. Changing the sweep changes the flow.
void WaterGrib::EmitCpuCells(int32_t width, int32_t height)
{
    for (int32_t y = 1; y < height - 1; ++y)
    {
        for (int32_t x = width - 2; x >= 1; --x)
        {
            if (!(CpuCell(x, y).mAmount > 0.0f))
            {
                continue;
            }
            // A cell with displaced liquid waiting spreads it and does not flow. Slot 0 is needed
            // for both, so FlowCell would overwrite what waits there.
            if (CpuCell(x, y).mState == 2)
            {
                CpuCell(x, y) = SpreadCell(x, y);
                continue;
            }
            CellRecord result = FlowCell(x, y, 0, 0, 1.0f);
            // A negative heat marks a parcel an obstacle sent back.
            if (result.mHeat < 0.0f)
            {
                // Taken back before the record is stored, since the gather uses neighbours' heat
                // as it stands. This relies on real heats not being negative.
                result.mHeat = -result.mHeat;
            }
            CpuCell(x, y) = result;
        }
    }
}

// Builds the cell's next record from what it kept after the emit plus the parcels addressed to it.
// Only the copy is cleared and changed; the slots in mCells stay readable for the neighbours and
// for the cell's own code 9 lookup.
CellRecord WaterGrib::GatherCpuCell(int32_t x, int32_t y, bool* emptied)
{
    CellRecord cell = CpuCell(x, y);
    ClearSlots(cell);
    cell.mInflow = kZero;
    // Taken with the slots cleared but before a parcel is merged, so it tells what the cell itself
    // still held.
    const CellRecord before = cell;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        for (const int32_t code : kGatherCodes)
        {
            const int32_t nx = x - kLiquidDirectionDx[code];
            const int32_t ny = y - kLiquidDirectionDy[code];
            const CellRecord& sender = CpuCell(nx, ny);
            // A sender at minus the code's offset sent the parcel here only if its direction is
            // that code. Code 5 is (1, -1), so it is looked for at the upper left neighbour. A
            // direction of 0 matches nothing.
            if (sender.mSlotDirection[slot] == code)
            {
                cell = MergeParcel(cell, sender, x, y, nx, ny, slot);
            }
        }
    }
    if (cell.mKind >= 0)
    {
        UpdateGatheredCell(cell, before, x, y);
    }
    SettleCellState(cell, x, y);
    // A cell that lost all its own liquid gives the cell back to what it
    // displaced, which would otherwise wait in slot 0 with no one to spread it.
    if (cell.mState == 2 && cell.mAmount <= 0.0f && cell.mSlotKind[0] >= 0 && cell.mSlotAmount[0] > 0.0f)
    {
        cell.mKind = cell.mSlotKind[0];
        cell.mAmount = cell.mSlotAmount[0];
        cell.mSlotKind[0] = -1;
        cell.mSlotAmount[0] = 0.0f;
        cell.mState = 0;
    }
    // An empty record already at rest passes by without being reported again. One that still moves
    // is reset to kind -1, and the caller learns of it through emptied.
    if (cell.mAmount <= 0.0f && (cell.mVelocity.x != 0.0f || cell.mVelocity.y != 0.0f))
    {
        EmptyRecord(cell, x, y);
        *emptied = true;
    }
    return cell;
}

// Applies forces, heat and walls to a cell after its parcels are in. The order matters: heat
// limits can change the kind that the lift test uses, walls change the velocity before it is
// capped, and the totals come last so that they count the final amount.
void WaterGrib::UpdateGatheredCell(CellRecord& cell, const CellRecord& before, int32_t x, int32_t y)
{
    const FluidProperties& fluid = Fluid(cell.mKind);
    const CellRecord& above = CpuCell(x, y + 1);
    // Reads the pressure the cell above had after the last step, so a change travels down a column
    // one cell per step. Three cells of density 1 settle at 1, 2 and 3 from the top.
    cell.mPressure = fluid.mDensity + (above.mAmount > 0.0f ? above.mPressure : 0.0f);
    if (fluid.mSticky > 0.0f)
    {
        // Sticky liquid keeps to the way it was sent this step.
        const Vector4 sent = VectorSet(before.mSlotVelocity[0].x, before.mSlotVelocity[0].y, 0.0f, 0.0f);
        const float l = Length2(sent);
        const float speed = Length2(cell.mVelocity);
        if (l > 0.0f && speed + l > 0.0f)
        {
            // The sent velocity counts by its length times mSticky: length 0.2 with mSticky 0.5
            // against a speed of 0.1 gives an even blend.
            const float f = l * fluid.mSticky / (speed + l * fluid.mSticky);
            cell.mVelocity = sent * f + cell.mVelocity * (1.0f - f);
        }
    }
    cell.mVelocity = cell.mVelocity * 0.9999f;
    cell.mVelocity.y -= fluid.mGravity;
    if (cell.mAmount > 0.0f)
    {
        // Stops at eight to leave out code 9, the cell itself. Each exchange starts from the heat
        // the one before it left.
        for (int32_t i = 0; i < 8; ++i)
        {
            const int32_t code = kGatherCodes[i];
            const CellRecord& neighbour = CpuCell(x - kLiquidDirectionDx[code], y - kLiquidDirectionDy[code]);
            if (neighbour.mAmount > 0.0f)
            {
                cell = ExchangeHeat(cell, neighbour, before);
            }
        }
    }
    ApplyHeatLimits(cell);
    const bool lifted = CellIsLifted(cell, x, y);
    RespondToObstacle(cell, x, y);
    const float speed = Length2(cell.mVelocity);
    // One cell per step is the most a parcel can cross in FlowCell, so the speed is held to that.
    if (speed > 1.0f)
    {
        cell.mVelocity = cell.mVelocity / speed;
    }
    if (cell.mState == 0)
    {
        KeepPositionInCell(cell, lifted, x, y);
    }
    AddToTotals(cell);
}

// Liquid outside its heat range loses amount in proportion to the excess: heat 12 over a limit of
// 10 with mDissolve 0.05 costs 0.1. What remains drifts toward its base heat.
void WaterGrib::ApplyHeatLimits(CellRecord& cell) const
{
    const FluidProperties& fluid = Fluid(cell.mKind);
    if (cell.mHeat > fluid.mHeatMax)
    {
        const float was = cell.mAmount;
        cell.mAmount -= (cell.mHeat - fluid.mHeatMax) * fluid.mDissolve;
        // Happens only in the step that takes the amount from above 0.3 to below it. The reference
        // to the properties was bound earlier, so the lines below still use those of kind 4.
        if (cell.mKind == 4 && was > 0.3f && cell.mAmount < 0.3f)
        {
            cell.mKind = 0;
        }
    }
    if (cell.mHeat < fluid.mHeatMin)
    {
        cell.mAmount -= (fluid.mHeatMin - cell.mHeat) * fluid.mDissolve;
    }
    cell.mAmount = std::max(0.0f, cell.mAmount);
    // Closes a fixed fraction of the gap each step: heat 20 with base 10 and mHeatLoss 0.1 becomes
    // 19.
    cell.mHeat += fluid.mHeatLoss * (fluid.mHeatBase - cell.mHeat);
}

bool WaterGrib::CellIsLifted(const CellRecord& cell, int32_t x, int32_t y) const
{
    // Liquid of another kind held in slot 0 is what lifts it: no lift then.
    if (cell.mSlotKind[0] >= 0 && cell.mSlotKind[0] != cell.mKind && cell.mSlotAmount[0] > 0.0f)
    {
        return false;
    }
    const float density = Fluid(cell.mKind).mDensity;
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t code = kGatherCodes[i];
        const CellRecord& n = CpuCell(x - kLiquidDirectionDx[code], y - kLiquidDirectionDy[code]);
        if (n.mKind >= 0 && n.mKind != cell.mKind && n.mAmount > 0.0f && Fluid(n.mKind).mDensity > density)
        {
            return true;
        }
    }
    return false;
}

// Turns the velocity away from an obstacle. The raw normal decides whether the motion runs into
// it, the smoothed one gives the new direction. A second pass catches motion that still points
// inward after the first.
void WaterGrib::RespondToObstacle(CellRecord& cell, int32_t x, int32_t y) const
{
    int32_t mx = 0;
    int32_t my = 0;
    const Vector4 obstacle = CpuObstacle(x, y, &mx, &my);
    if (obstacle.z == 0.0f)
    {
        return;
    }
    const FluidProperties& fluid = Fluid(cell.mKind);
    const bool lifted = CellIsLifted(cell, x, y);
    const bool solid = obstacle.z == 1.0f;
    const Vector4 normal = VectorSet(obstacle.x, obstacle.y, 0.0f, 0.0f);
    const Vector4 smooth = SmoothedObstacleNormal(mx, my);
    Vector4 motion = VectorSet(cell.mVelocity.x, cell.mVelocity.y, 0.0f, 0.0f);
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        if (!(Vector3DotScalar(motion, normal) < 0.0f || solid || lifted))
        {
            continue;
        }
        Vector4 direction;
        float step = Length2(motion);
        float factor = 1.0f;
        if (solid || lifted)
        {
            direction = smooth;
            if (lifted)
            {
                direction.y += 1.0f;
                direction = Vector3Normalize(direction);
            }
            // Inside solid ground or when lifted, the old speed is dropped for a fixed one, so a
            // parcel at rest gets moved out too.
            step = lifted ? gLiquidLiftStep : 0.05f;
        }
        else
        {
            direction = Vector3Normalize(Vector3Normalize(motion) * 0.8f + Vector3Reflect(motion, smooth));
            const float cosine = Vector3DotScalar(direction, smooth);
            // Motion along the wall (cosine 0) keeps a factor of 1, while motion straight off it
            // (cosine 1) keeps only mLandBounce.
            factor = (1.0f - cosine * cosine) * (1.0f - fluid.mLandBounce) + fluid.mLandBounce;
            const Vector4 centre = CellCentre(x, y);
            const Vector4 offset = VectorSet(cell.mPosition.x - centre.x, cell.mPosition.y - centre.y, 0.0f, 0.0f);
            // A position on the wall's side of the centre is shifted out along the normal,
            // measured from a line through the centre parallel to the surface.
            if (cell.mState == 0 && Vector3DotScalar(offset, smooth) < 0.0f)
            {
                const Vector4 along = VectorSet(-smooth.y, smooth.x, 0.0f, 0.0f) * 2.0f;
                const float behind = Vector2LinePointDistance(centre - along, centre + along, cell.mPosition).x;
                cell.mPosition = cell.mPosition + smooth * behind;
            }
        }
        motion = direction * (step * factor * fluid.mLandFriction);
    }
    cell.mVelocity.x = motion.x;
    cell.mVelocity.y = motion.y;
}

// Keeps a parcel's position in or near its cell. Amounts up to 1 may move about as long as their
// front stays inside; larger ones are set on the centre when slow and not lifted, and otherwise
// drift there by a hundredth each step.
void WaterGrib::KeepPositionInCell(CellRecord& cell, bool lifted, int32_t x, int32_t y) const
{
    const Vector4 centre = CellCentre(x, y);
    const float speed = Length2(cell.mVelocity);
    if (cell.mAmount <= 1.0f)
    {
        const Vector4 offset = VectorSet(cell.mPosition.x - centre.x, cell.mPosition.y - centre.y, 0.0f, 0.0f);
        const Vector4 n = Vector3Normalize(offset);
        // Comes to half of |n.x| + |n.y|: 0.5 toward a side and about 0.71 toward a corner, the
        // distance from the centre to the edge of the cell.
        const float allowed = ((std::fabs(n.x) + std::fabs(n.y)) - 1.0f) * 0.5f + 0.5f;
        const Vector4 motion = speed > 0.0f ? cell.mVelocity / speed : kZero;
        const Vector4 front = cell.mPosition + motion * (cell.mAmount * 0.5f);
        const float reach = Length2(front - centre);
        if (reach > allowed && Length2(n) > 0.0f)
        {
            // Pulled back by just the excess: 0.3 right of the centre, amount 0.6 and moving right
            // puts the front at 0.6, so the parcel goes back 0.1.
            cell.mPosition = cell.mPosition - n * (reach - allowed);
        }
    }
    else if (speed <= Fluid(cell.mKind).mVelToCenter && !lifted)
    {
        cell.mPosition = centre;
    }
    else
    {
        cell.mPosition = cell.mPosition + (centre - cell.mPosition) * 0.01f;
    }
    // A margin of 0.1 beyond the cell is allowed, so a position may already lie over a neighbour
    // when FlowCell starts from it.
    cell.mPosition.x = std::clamp(cell.mPosition.x, static_cast<float>(x) - 0.1f, static_cast<float>(x) + 1.1f);
    cell.mPosition.y = std::clamp(cell.mPosition.y, static_cast<float>(y) - 0.1f, static_cast<float>(y) + 1.1f);
    cell.mPosition.z = 0.0f;
    cell.mPosition.w = 0.0f;
}

void WaterGrib::AddToTotals(CellRecord& cell)
{
    if (cell.mKind >= 0 && cell.mKind < kFluidKindCount)
    {
        mKindTotals[cell.mKind] += cell.mAmount;
    }
    // In state 2 slot 0 holds liquid waiting to be spread, which belongs to the totals though it
    // is not in mAmount.
    if (cell.mState == 2 && cell.mSlotKind[0] >= 0 && cell.mSlotKind[0] < kFluidKindCount)
    {
        mKindTotals[cell.mSlotKind[0]] += cell.mSlotAmount[0];
    }
    mMomentumTotal = mMomentumTotal + cell.mVelocity * cell.mAmount;
    // Gas is lost only after counting, so the totals include what fades in this step.
    cell.mAmount = std::max(0.0f, cell.mAmount - Fluid(cell.mKind).mGasLoss * 0.016f);
}

// Frees an enclosed cell as soon as one neighbour is empty or of its own kind. Until then state 3
// keeps MergeParcel from changing its position and velocity.
void WaterGrib::SettleCellState(CellRecord& cell, int32_t x, int32_t y) const
{
    if (cell.mState != 3)
    {
        return;
    }
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t code = kGatherCodes[i];
        const CellRecord& n = CpuCell(x - kLiquidDirectionDx[code], y - kLiquidDirectionDy[code]);
        if (n.mKind < 0 || n.mKind == cell.mKind)
        {
            cell.mState = 0;
            return;
        }
    }
}
