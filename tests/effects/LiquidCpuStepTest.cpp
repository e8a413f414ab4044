// The liquid grid's CPU step, behind gLiquidGpuPath = 0: hand-made cell
// records and obstacle mirrors stepped through the game's own rules, with
// the shipped liquid properties read by the game's reader.

#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Kind numbers as the records store them. They also index mFluid and mKindTotals, while -1 in a
// record marks a cell without liquid.
constexpr int32_t kWater = 0;
constexpr int32_t kAcid = 1;
constexpr int32_t kLava = 2;
constexpr int32_t kOil = 3;

// Fixture for a level of 64 by 32 unit cells, so its border cells lie at x 0 and 63 and at y 0 and
// 31. Tests write records and obstacle mirror cells by hand, then run either the whole step or one
// of its rules on a single cell.
class LiquidCpuStep : public ::testing::Test
{
protected:
    // The globals are null just while the grid is constructed. The grid itself outlives this scope
    // in sGrid and is shared by the tests, so what one test leaves in it has to be undone in
    // SetUp.
    static void SetUpTestSuite()
    {
        // One grid for the suite, made without images: the step needs none.
        ScopedGlobal<WaterGrib*> keepGrid(gWaterGrib, nullptr);
        ScopedGlobal<ShaderPipe*> noPipe(gShaderPipe, nullptr);
        sGrid = new WaterGrib();
    }

    // Points the globals at this test's grid and level and brings the shared grid back to a known
    // state. The level gets its size before Reset and before any step, since the stepped area
    // depends on it.
    void SetUp() override
    {
        mPath = std::make_unique<ScopedGlobal<int32_t>>(gLiquidGpuPath, 0);
        mGrid = std::make_unique<ScopedGlobal<WaterGrib*>>(gWaterGrib, sGrid);
        mLevelGlobal = std::make_unique<ScopedGlobal<Level*>>(gLevel, &mLevel);
        mLevel.mLevX = 64.0f;
        mLevel.mLevY = 32.0f;
        Globals::SetTuningValues();
        {
            const ScopedShippedAssets assets;
            // Read again for each test because the grid is shared and a test may write to mFluid,
            // as the kind 4 test does with mDissolve.
            sGrid->LoadFluidData();
        }
        sGrid->Reset(1);
        // The mirror is cleared apart from the records. Tests that change obstacles between cases
        // likewise call this themselves beside Reset.
        ClearMirror();
    }

    // Makes each mirror cell free: flag 0 in z and no normal in x and y.
    void ClearMirror()
    {
        std::fill(sGrid->mObstacleMirror.begin(), sGrid->mObstacleMirror.end(), kZero);
    }

    // The mirror cells of unit cell (x, y) given the flag, their normal up.
    void SetObstacle(int32_t x, int32_t y, float flag)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            // The mirror has two cells per record along each axis. k runs over the 2 by 2 block:
            // unit cell (20, 2) sets columns 40 and 41 in rows 4 and 5.
            sGrid->mObstacleMirror[static_cast<size_t>(2 * y + k / 2) * kWaterGribWidth + 2 * x + k % 2] =
                VectorSet(0.0f, 1.0f, flag, 0.0f);
        }
    }

    static CellRecord& Cell(int32_t x, int32_t y) { return sGrid->CpuCell(x, y); }

    // A parcel at rest at the centre of its cell.
    static void Pour(int32_t x, int32_t y, int32_t kind, float amount, Vector4 velocity = kZero)
    {
        // Overwrites the cell's own liquid and does not add to it. The slots are left as they
        // stand, so a test that needs displaced liquid fills them after this call.
        CellRecord& cell = Cell(x, y);
        cell.mKind = kind;
        cell.mAmount = amount;
        // Starting at the kind's base heat keeps the heat limits out of tests that are not about
        // them. The properties must be loaded by then.
        cell.mHeat = sGrid->mFluid[kind].mHeatBase;
        cell.mPosition = VectorSet(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 0.0f);
        cell.mVelocity = velocity;
        cell.mState = 0;
    }

    // Sums the whole record array, not just the level's part, so liquid that strayed outside the
    // level would still be counted.
    static float SumOfKind(int32_t kind)
    {
        float sum = 0.0f;
        for (int32_t y = 0; y < kLiquidCpuHeight; ++y)
        {
            for (int32_t x = 0; x < kLiquidCpuWidth; ++x)
            {
                const CellRecord& c = Cell(x, y);
                if (c.mKind == kind)
                {
                    sum += c.mAmount;
                }
                // Displaced liquid waits in slot 0 while the state is 2, and its kind may differ
                // from the cell's own. It is therefore tested apart from mKind; without it a total
                // would seem to drop whenever one liquid pushes another out.
                if (c.mState == 2 && c.mSlotKind[0] == kind)
                {
                    sum += c.mSlotAmount[0];
                }
            }
        }
        return sum;
    }

    static WaterGrib* sGrid;
    Level mLevel;
    // Held by pointer so that the overrides set in SetUp last through the test body. Members are
    // destroyed in reverse order, so the gLevel override ends before mLevel, the level it points
    // to, is destroyed.
    std::unique_ptr<ScopedGlobal<int32_t>> mPath;
    std::unique_ptr<ScopedGlobal<WaterGrib*>> mGrid;
    std::unique_ptr<ScopedGlobal<Level*>> mLevelGlobal;
};

WaterGrib* LiquidCpuStep::sGrid = nullptr;

// Compares exactly, without a tolerance: twenty steps over empty records must not create even a
// trace of liquid in a cell, a slot or a total.
TEST_F(LiquidCpuStep, AnEmptyGridStaysEmpty)
{
    for (int32_t i = 0; i < 20; ++i)
    {
        sGrid->StepCpu();
    }
    for (int32_t y = 0; y < kLiquidCpuHeight; ++y)
    {
        for (int32_t x = 0; x < kLiquidCpuWidth; ++x)
        {
            const CellRecord& c = Cell(x, y);
            ASSERT_EQ(c.mKind, -1) << x << ", " << y;
            ASSERT_EQ(c.mAmount, 0.0f) << x << ", " << y;
            ASSERT_EQ(c.mSlotAmount[0], 0.0f) << x << ", " << y;
            ASSERT_EQ(c.mSlotAmount[1], 0.0f) << x << ", " << y;
        }
    }
    for (const float total : sGrid->mKindTotals)
    {
        EXPECT_EQ(total, 0.0f);
    }
}

// Follows one parcel from row 20 for 200 steps, checking after each step that liquid stays near
// its cell and that the lowest wet row drops by one at most.
TEST_F(LiquidCpuStep, AWaterParcelFallsAtMostOneCellAStepAndLandsOnTheObstacleRow)
{
    // A floor of solid cells in rows 2 and 3.
    for (int32_t x = 0; x < 64; ++x)
    {
        SetObstacle(x, 2, 1.0f);
        SetObstacle(x, 3, 1.0f);
    }
    Pour(20, 20, kWater, 1.0f);
    const float poured = SumOfKind(kWater);
    int32_t lowest = 20;
    for (int32_t step = 0; step < 200; ++step)
    {
        sGrid->StepCpu();
        // Starts above every row, so the first wet cell found replaces it. A step with no wet cell
        // would leave lowest unchanged, and the sum at the end is what catches lost liquid.
        int32_t now = kLiquidCpuHeight;
        for (int32_t y = 0; y < 32; ++y)
        {
            for (int32_t x = 0; x < 64; ++x)
            {
                const CellRecord& c = Cell(x, y);
                if (c.mKind < 0 || c.mAmount <= 0.0f)
                {
                    continue;
                }
                now = std::min(now, y);
                // A parcel may lie up to 0.1 outside its cell on each side: in column 20, x may
                // run from 19.9 to 21.1. The extra 1e-5 covers float rounding.
                ASSERT_GE(c.mPosition.x, static_cast<float>(x) - 0.1f - 1e-5f) << step;
                ASSERT_LE(c.mPosition.x, static_cast<float>(x) + 1.1f + 1e-5f) << step;
                ASSERT_GE(c.mPosition.y, static_cast<float>(y) - 0.1f - 1e-5f) << step;
                ASSERT_LE(c.mPosition.y, static_cast<float>(y) + 1.1f + 1e-5f) << step;
            }
        }
        // With lowest at 12, liquid in row 11 passes and liquid in row 10 fails, as it would have
        // skipped a row in one step.
        ASSERT_GE(now, lowest - 1) << "step " << step;
        lowest = std::min(lowest, now);
    }
    // It came down to the floor's top row and went no further.
    EXPECT_EQ(lowest, 3);
    float onFloor = 0.0f;
    for (int32_t x = 0; x < 64; ++x)
    {
        onFloor += Cell(x, 3).mKind == kWater ? Cell(x, 3).mAmount : 0.0f;
    }
    EXPECT_GT(onFloor, 0.0f);
    EXPECT_NEAR(SumOfKind(kWater), poured, 1e-4f);
}

// One parcel moves along each axis, far enough apart not to meet. The level's inside is searched
// for the longest velocity because a parcel may have changed cells during the step.
TEST_F(LiquidCpuStep, AVelocityOfLengthThreeIsCutToOne)
{
    Pour(20, 16, kWater, 1.0f, VectorSet(0.0f, 3.0f, 0.0f, 0.0f));
    Pour(40, 16, kWater, 1.0f, VectorSet(-3.0f, 0.0f, 0.0f, 0.0f));
    sGrid->StepCpu();
    float longest = 0.0f;
    for (int32_t y = 1; y < 31; ++y)
    {
        for (int32_t x = 1; x < 63; ++x)
        {
            const Vector4 v = Cell(x, y).mVelocity;
            longest = std::max(longest, std::sqrt(v.x * v.x + v.y * v.y));
        }
    }
    EXPECT_NEAR(longest, 1.0f, 1e-5f);
}

// Checks the edge rule in two ways: first the target FlowCell picks for single parcels, then whole
// steps over a level whose border records must come through unchanged.
TEST_F(LiquidCpuStep, BorderCellsAreNeverUpdatedAndNoParcelTargetsTheOuterRings)
{
    struct Case
    {
        int32_t x;
        int32_t y;
        float vx;
        float vy;
    };
    // Cells next to the border, moving out of the level.
    const Case cases[] = {{1, 10, -1.0f, 0.0f}, {62, 10, 1.0f, 0.0f},  {10, 1, 0.0f, -1.0f}, {10, 30, 0.0f, 1.0f},
                          {1, 1, -0.7f, -0.7f}, {62, 30, 0.7f, 0.7f}, {2, 2, -1.0f, -1.0f}, {61, 29, 1.0f, 0.2f}};
    int32_t sentOut = 0;
    for (const Case& c : cases)
    {
        sGrid->Reset(1);
        Pour(c.x, c.y, kWater, 1.0f, VectorSet(c.vx, c.vy, 0.0f, 0.0f));
        // Puts the parcel 0.55 from the cell's centre along its velocity, just past the edge. For
        // the case at (1, 10) x becomes 1.5 - 0.55 = 0.95, so the flow has a reason to send it on.
        Cell(c.x, c.y).mPosition = VectorSet(static_cast<float>(c.x) + 0.5f + c.vx * 0.55f,
                                             static_cast<float>(c.y) + 0.5f + c.vy * 0.55f, 0.0f, 0.0f);
        const CellRecord sent = sGrid->FlowCell(c.x, c.y, 0, 0, 1.0f);
        // Code 0 means the parcel stays; other codes index the direction tables that give the
        // neighbour's offset.
        const int32_t code = sent.mSlotDirection[0];
        if (code == 0)
        {
            // Kept in its own cell.
            EXPECT_EQ(sent.mAmount, 1.0f) << c.x << ", " << c.y;
            continue;
        }
        ++sentOut;
        const int32_t tx = c.x + kLiquidDirectionDx[code];
        const int32_t ty = c.y + kLiquidDirectionDy[code];
        // Columns 0, 1, 62 and 63 and rows 0, 1, 30 and 31 are barred as targets, which leaves 2
        // to 61 and 2 to 29.
        EXPECT_TRUE(tx >= 2 && tx <= 61 && ty >= 2 && ty <= 29) << c.x << ", " << c.y << " -> " << tx << ", " << ty;
    }
    // Keeping every parcel at home would satisfy the loop without testing a single target, so at
    // least half of the eight cases must send theirs out.
    EXPECT_GE(sentOut, 4);

    // Border records hold a mark the step would change if it touched them.
    sGrid->Reset(1);
    for (int32_t x = 0; x < 64; ++x)
    {
        for (int32_t y = 0; y < 32; ++y)
        {
            const bool border = x == 0 || y == 0 || x == 63 || y == 31;
            if (border)
            {
                Pour(x, y, kOil, 0.7f, VectorSet(0.3f, -0.2f, 0.0f, 0.0f));
            }
            else if (x == 1 || y == 1 || x == 62 || y == 30)
            {
                // The ring just inside the border gets water moving outwards, at 1 on the low
                // sides and 0.5 on the high ones, so that the step is pressed to touch the oil
                // beyond it.
                Pour(x, y, kWater, 1.0f, VectorSet(x == 1 ? -1.0f : 0.5f, y == 1 ? -1.0f : 0.5f, 0.0f, 0.0f));
            }
        }
    }
    for (int32_t step = 0; step < 30; ++step)
    {
        sGrid->StepCpu();
    }
    for (int32_t x = 0; x < 64; ++x)
    {
        for (int32_t y = 0; y < 32; ++y)
        {
            if (x == 0 || y == 0 || x == 63 || y == 31)
            {
                const CellRecord& c = Cell(x, y);
                // Exact comparison is right here, since a record that is never written keeps its
                // very bits.
                ASSERT_EQ(c.mKind, kOil) << x << ", " << y;
                ASSERT_EQ(c.mAmount, 0.7f) << x << ", " << y;
                ASSERT_EQ(c.mVelocity.x, 0.3f) << x << ", " << y;
                ASSERT_EQ(c.mVelocity.y, -0.2f) << x << ", " << y;
            }
        }
    }
}

// Lets layered water and oil fall, pile up and spread for 300 steps, and holds their combined
// amount to what was poured, by the step's own totals and by a count of the records.
TEST_F(LiquidCpuStep, EachKindsTotalIsKeptWithoutGasLossOrHeatLimits)
{
    // Water and oil, no gas loss in the shipped properties; their heat stays
    // between their limits. A floor and a wall make them pile and spread.
    ASSERT_EQ(sGrid->mFluid[kWater].mGasLoss, 0.0f);
    ASSERT_EQ(sGrid->mFluid[kOil].mGasLoss, 0.0f);
    for (int32_t x = 0; x < 64; ++x)
    {
        SetObstacle(x, 2, 1.0f);
    }
    for (int32_t y = 2; y < 32; ++y)
    {
        SetObstacle(50, y, 0.5f);
    }
    // A fixed seed makes the amounts and velocities the same on each run.
    gRandomState = 1;
    for (int32_t y = 10; y < 20; ++y)
    {
        for (int32_t x = 10; x < 30; ++x)
        {
            const int32_t kind = y < 15 ? kWater : kOil;
            // Amounts run from 0.2 to 1.19 and sideways speeds from -0.2 to 0.196, so cells start
            // both thin and overfull. The oil lies above the water.
            Pour(x, y, kind, 0.2f + static_cast<float>(GameRand() % 100) * 0.01f,
                 VectorSet((static_cast<float>(GameRand() % 100) - 50.0f) * 0.004f, 0.0f, 0.0f, 0.0f));
        }
    }
    const float water = SumOfKind(kWater);
    const float oil = SumOfKind(kOil);
    // Float sums of a few hundred cells over many steps: kept to 0.1 %.
    for (int32_t step = 0; step < 300; ++step)
    {
        sGrid->StepCpu();
        const float both = sGrid->mKindTotals[kWater] + sGrid->mKindTotals[kOil];
        ASSERT_NEAR(both, water + oil, (water + oil) * 1e-3f) << "step " << step;
    }
    EXPECT_NEAR(SumOfKind(kWater) + SumOfKind(kOil), water + oil, (water + oil) * 1e-3f);
}

// Calls the heat rule on loose records, without a step, so that each expected value can be worked
// out by hand from the loaded properties.
TEST_F(LiquidCpuStep, HeatExchangeDissolvesNextToAcidAndHeatsThinOilFast)
{
    const float rate = gLiquidDissolveRate;
    const float acid = sGrid->mFluid[kAcid].mDensity;
    const float water = sGrid->mFluid[kWater].mDensity;
    const float oilTransfer = sGrid->mFluid[kOil].mHeatTransfer;
    ASSERT_GT(water, 0.0f);
    struct Case
    {
        const char* name;
        int32_t kind;
        float amount;
        float heat;
        int32_t neighbourKind;
        float neighbourHeat;
        float beforeAmount;
        float amountAfter;
        float heatAfter;
    };
    // A cell's heat moves towards its neighbour's by the neighbour's transfer rate times the
    // difference: 0.2 up for the water, 0.2 down for the acid.
    const float waterHeat = 1.0f + sGrid->mFluid[kAcid].mHeatTransfer * (1.2f - 1.0f);
    const float acidHeat = 1.2f + sGrid->mFluid[kWater].mHeatTransfer * (1.0f - 1.2f);
    // Both dissolving cases use the same ratio, acid density over water density, and the acid
    // loses 0.3 of what the water loses. Oil at 0.4 heats 50 times as fast as oil at 0.6; with a
    // difference of 5 - 1 = 4 that is the factor 4 * 50 against 4.
    const Case cases[] = {
        {"water beside acid", kWater, 1.0f, 1.0f, kAcid, 1.2f, 1.0f, 1.0f - rate * acid / water, waterHeat},
        {"acid beside water", kAcid, 1.0f, 1.2f, kWater, 1.0f, 1.0f, 1.0f - rate * acid / water * 0.3f, acidHeat},
        {"thin oil beside hot oil", kOil, 0.4f, 1.0f, kOil, 5.0f, 0.4f, 0.4f, 1.0f + oilTransfer * 4.0f * 50.0f},
        {"thick oil beside hot oil", kOil, 0.6f, 1.0f, kOil, 5.0f, 0.6f, 0.6f, 1.0f + oilTransfer * 4.0f},
    };
    for (const Case& c : cases)
    {
        CellRecord cell;
        cell.mKind = c.kind;
        cell.mAmount = c.amount;
        cell.mHeat = c.heat;
        CellRecord neighbour;
        neighbour.mKind = c.neighbourKind;
        neighbour.mAmount = 1.0f;
        neighbour.mHeat = c.neighbourHeat;
        // The third argument is the cell as it was before the exchange. Its amount equals the
        // current one in each of these cases.
        CellRecord before = cell;
        before.mAmount = c.beforeAmount;
        const CellRecord after = sGrid->ExchangeHeat(cell, neighbour, before);
        EXPECT_NEAR(after.mAmount, c.amountAfter, 1e-6f) << c.name;
        EXPECT_NEAR(after.mHeat, c.heatAfter, 1e-5f) << c.name;
    }
}

// Repeats the dissolving rates through StepCpu, where flow and the other rules run too. The
// parcels start at rest on the floor, so each is read back from the cell it was poured into.
TEST_F(LiquidCpuStep, WaterAndAcidSideBySideDissolveAtTheirRatesInAStep)
{
    // Two still cells on a floor, nothing else near: one step of the whole rule.
    for (int32_t x = 0; x < 64; ++x)
    {
        SetObstacle(x, 9, 1.0f);
    }
    Pour(20, 10, kWater, 1.0f);
    Pour(21, 10, kAcid, 1.0f);
    sGrid->StepCpu();
    const float loss = gLiquidDissolveRate * sGrid->mFluid[kAcid].mDensity / sGrid->mFluid[kWater].mDensity;
    EXPECT_NEAR(Cell(20, 10).mAmount, 1.0f - loss, 1e-5f);
    EXPECT_NEAR(Cell(21, 10).mAmount, 1.0f - loss * 0.3f, 1e-5f);
}

// Kind 4 turns to water only when the loss carries it across 0.3: 0.305 falls to 0.295 and
// changes, 0.32 falls to 0.31 and stays, and 0.29 was below already and stays.
TEST_F(LiquidCpuStep, KindFourFallingBelowPointThreeByTheHeatLimitBecomesWater)
{
    struct Case
    {
        float amount;
        int32_t kindAfter;
    };
    // Heat 1 above the limit takes 0.01 a step.
    const Case cases[] = {{0.305f, kWater}, {0.32f, 4}, {0.29f, 4}};
    for (const Case& c : cases)
    {
        sGrid->Reset(1);
        // Sets the loss rate by hand, so the amounts do not hang on the shipped value. Heat 1 over
        // the limit then costs 1 * 0.01.
        sGrid->mFluid[4].mDissolve = 0.01f;
        Pour(20, 10, 4, c.amount);
        Cell(20, 10).mHeat = sGrid->mFluid[4].mHeatMax + 1.0f;
        sGrid->StepCpu();
        EXPECT_EQ(Cell(20, 10).mKind, c.kindAfter) << c.amount;
        EXPECT_NEAR(Cell(20, 10).mAmount, c.amount - 0.01f, 1e-6f) << c.amount;
    }
}

// Tries the fallbacks of SpreadCell when walls close all eight neighbours. Code 2 is up, 6 is
// down, and 9 is no neighbour at all but goes with state 4, where the cell itself gains upward
// speed.
TEST_F(LiquidCpuStep, DisplacedLiquidWithNoFreeNeighbourGoesUpDownOrRises)
{
    struct Case
    {
        const char* name;
        int32_t above; // kind above, -1 empty
        int32_t below;
        int32_t code;
        int32_t state;
    };
    // The cell holds water; its neighbours are walled off.
    const Case cases[] = {
        {"nothing above", -1, -1, 2, 3},
        {"lighter below", -1, kOil, 6, 3},
        {"denser above", kLava, -1, 9, 4},
        {"denser above, lighter below", kAcid, kOil, 9, 4},
    };
    for (const Case& c : cases)
    {
        sGrid->Reset(1);
        ClearMirror();
        for (int32_t y = 9; y <= 11; ++y)
        {
            for (int32_t x = 9; x <= 11; ++x)
            {
                // Walls the 3 by 3 block except its centre. Liquid is poured into the walled cells
                // above and below afterwards, since the fallback looks at their kinds although
                // they are not free.
                if (x != 10 || y != 10)
                {
                    SetObstacle(x, y, 1.0f);
                }
            }
        }
        if (c.above >= 0)
        {
            Pour(10, 11, c.above, 1.0f);
        }
        if (c.below >= 0)
        {
            Pour(10, 9, c.below, 1.0f);
        }
        Pour(10, 10, kWater, 1.0f);
        CellRecord& cell = Cell(10, 10);
        // State 2 with slot 0 filled is how a record says it holds displaced liquid; SpreadCell
        // needs both set.
        cell.mState = 2;
        cell.mSlotKind[0] = kOil;
        cell.mSlotAmount[0] = 0.5f;
        const CellRecord spread = sGrid->SpreadCell(10, 10);
        EXPECT_EQ(spread.mSlotDirection[0], c.code) << c.name;
        EXPECT_EQ(spread.mSlotKind[0], kOil) << c.name;
        EXPECT_FLOAT_EQ(spread.mSlotAmount[0], 0.5f) << c.name;
        // A fallback sends the whole 0.5 one way, so the second slot must stay empty.
        EXPECT_EQ(spread.mSlotAmount[1], 0.0f) << c.name;
        EXPECT_EQ(spread.mState, c.state) << c.name;
        if (c.state == 4)
        {
            EXPECT_GT(spread.mVelocity.y, 0.0f) << c.name;
        }
    }
}

// Leaves exactly two candidates among the eight neighbours and checks that they are ordered by how
// empty they are and that the displaced amount is split between them.
TEST_F(LiquidCpuStep, DisplacedLiquidGoesToTheEmptiestFreeNeighbours)
{
    Pour(10, 10, kWater, 1.0f);
    Pour(9, 11, kWater, 0.2f);  // code 1, the emptier of the two water cells
    Pour(10, 11, kWater, 0.6f); // code 2
    // Every other neighbour holds lava: denser, never a candidate.
    for (const int32_t code : {3, 4, 5, 6, 7, 8})
    {
        Pour(10 + kLiquidDirectionDx[code], 10 + kLiquidDirectionDy[code], kLava, 1.0f);
    }
    CellRecord& cell = Cell(10, 10);
    cell.mState = 2;
    cell.mSlotKind[0] = kOil;
    cell.mSlotAmount[0] = 0.8f;
    const CellRecord spread = sGrid->SpreadCell(10, 10);
    EXPECT_EQ(spread.mSlotDirection[0], 1);
    // Each target's share is the other target's amount over the sum of both: 0.6 / 0.8 of 0.8
    // gives 0.6 to the cell holding 0.2, and 0.2 / 0.8 gives 0.2 to the cell holding 0.6. Together
    // they make up the full 0.8.
    EXPECT_EQ(spread.mSlotDirection[1], 2);
    // The emptier target takes the larger share.
    EXPECT_NEAR(spread.mSlotAmount[0], 0.8f * 0.6f / 0.8f, 1e-6f);
    EXPECT_NEAR(spread.mSlotAmount[1], 0.8f * 0.2f / 0.8f, 1e-6f);
    EXPECT_EQ(spread.mSlotFlag[0], 1); // oil into water
    EXPECT_EQ(spread.mState, 0);
}

TEST_F(LiquidCpuStep, ObstacleTexelsDecodeByTheirAlphaClass)
{
    struct Case
    {
        uint32_t alpha;
        float flag;
        bool ownNormal;
    };
    // The alpha values sit on both sides of each class edge. Alpha 0 is free, 30 to 90 is border
    // with flag 0.5, and the rest is solid. Solid cells drop the texel's normal and point straight
    // up.
    const Case cases[] = {{0, 0.0f, true},    {1, 1.0f, false},  {29, 1.0f, false}, {30, 0.5f, true},
                          {60, 0.5f, true},   {90, 0.5f, true},  {91, 1.0f, false}, {255, 1.0f, false}};
    std::vector<uint32_t> texels(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight, 0u);
    LockedRect locked;
    locked.pitch = kWaterGribWidth * 4;
    locked.bits = texels.data();
    for (const Case& c : cases)
    {
        // Red 255, green 128: the normal (1, 0). Locked row 40 is cell row 40.
        std::fill(texels.begin(), texels.end(), 0u);
        // Alpha is in the top byte, then red, then green. Red and green carry the normal's x and
        // y, with 128 standing for zero.
        texels[40 * kWaterGribWidth + 17] = (c.alpha << 24) | (255u << 16) | (128u << 8);
        sGrid->DecodeObstacle(locked, kWaterGribWidth, kWaterGribHeight);
        // The decoded cells are read from mObstacleMirror only after this call, so it must follow
        // each decode.
        sGrid->FlipObstacleMirror();
        const Vector4 e = sGrid->mObstacleMirror[40 * kWaterGribWidth + 17];
        EXPECT_EQ(e.z, c.flag) << c.alpha;
        EXPECT_NEAR(e.x, c.ownNormal ? 1.0f : 0.0f, 1e-6f) << c.alpha;
        EXPECT_NEAR(e.y, c.ownNormal ? 0.0f : 1.0f, 1e-6f) << c.alpha;
    }
}

// Places one solid texel at a hand-computed spot of the tiled image and expects it, alone, at the
// matching cell of the mirror.
TEST_F(LiquidCpuStep, TiledObstacleImagesDecodeToTheSameCells)
{
    struct Case
    {
        int32_t x;
        int32_t row;
        size_t stored; // the texel's place in the tiled image
    };
    // 32-texel tiles of all 256 rows; odd 8-row bands run right to left.
    const Case cases[] = {{5, 3, 101}, {37, 9, (1 * 256 + 9) * 32 + 26}, {511, 255, (15 * 256 + 255) * 32 + 0},
                          {64, 8, (2 * 256 + 8) * 32 + 31}};
    std::vector<uint32_t> texels(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight, 0u);
    LockedRect locked;
    locked.pitch = kWaterGribWidth * 4;
    locked.bits = texels.data();
    for (const Case& c : cases)
    {
        std::fill(texels.begin(), texels.end(), 0u);
        texels[c.stored] = 255u << 24;
        sGrid->DecodeObstacleTiled(locked, kWaterGribWidth, kWaterGribHeight);
        sGrid->FlipObstacleMirror();
        // Counting the solid cells over the whole mirror shows that the texel was not also copied
        // elsewhere.
        int32_t solid = 0;
        for (const Vector4& e : sGrid->mObstacleMirror)
        {
            solid += e.z == 1.0f ? 1 : 0;
        }
        EXPECT_EQ(solid, 1) << c.x << ", " << c.row;
        EXPECT_EQ(sGrid->mObstacleMirror[static_cast<size_t>(c.row) * kWaterGribWidth + c.x].z, 1.0f)
            << c.x << ", " << c.row;
    }
}

// Checks which neighbours enter the averaged normal, for a free cell and for border cells. The
// expected vectors have length 1, so the average is normalized: (0, 1) + (1, 0) becomes (0.707,
// 0.707).
TEST_F(LiquidCpuStep, TheSmoothedNormalLeansUpOffTheBorderAndKeepsToOneSideOnIt)
{
    std::vector<Vector4>& m = sGrid->mObstacleMirror;
    const auto at = [&m](int32_t x, int32_t y) -> Vector4& {
        return m[static_cast<size_t>(y) * kWaterGribWidth + x];
    };
    const float h = std::sqrt(0.5f);
    // Off the border: (0, 1) and the border neighbours, averaged.
    at(100, 100) = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    at(101, 100) = VectorSet(1.0f, 0.0f, 0.5f, 0.0f);
    // Were this one counted, its x would cancel the other neighbour's and the result would be (0,
    // 1).
    at(99, 100) = VectorSet(-1.0f, 0.0f, 1.0f, 0.0f); // solid: left out
    Vector4 n = sGrid->SmoothedObstacleNormal(100, 100);
    EXPECT_NEAR(n.x, h, 1e-5f);
    EXPECT_NEAR(n.y, h, 1e-5f);
    // On the border: only border entries facing its own side.
    ClearMirror();
    at(200, 50) = VectorSet(1.0f, 0.0f, 0.5f, 0.0f);
    at(199, 50) = VectorSet(0.0f, 1.0f, 0.5f, 0.0f);
    at(201, 50) = VectorSet(-1.0f, 0.0f, 0.5f, 0.0f); // faces away: left out
    n = sGrid->SmoothedObstacleNormal(200, 50);
    EXPECT_NEAR(n.x, h, 1e-5f);
    EXPECT_NEAR(n.y, h, 1e-5f);
    // A lone border cell keeps its own normal.
    ClearMirror();
    at(300, 60) = VectorSet(0.6f, -0.8f, 0.5f, 0.0f);
    // Points exactly against the cell's own normal, so it is left out and nothing remains to
    // average with.
    at(301, 60) = VectorSet(-0.6f, 0.8f, 0.5f, 0.0f);
    n = sGrid->SmoothedObstacleNormal(300, 60);
    EXPECT_NEAR(n.x, 0.6f, 1e-5f);
    EXPECT_NEAR(n.y, -0.8f, 1e-5f);
}

// The level asks for 400 by 300 cells, more than the records hold, so the stepped area must be cut
// to the records' size and liquid at their edges must stay inside.
TEST_F(LiquidCpuStep, ALevelLargerThanTheRecordsStepsOnlyInsideThem)
{
    mLevel.mLevX = 400.0f;
    mLevel.mLevY = 300.0f;
    sGrid->Reset(1);
    EXPECT_EQ(sGrid->CpuStepWidth(), kLiquidCpuWidth);
    EXPECT_EQ(sGrid->CpuStepHeight(), kLiquidCpuHeight);
    // Liquid right up to the records' edges, moving out of them.
    for (int32_t y = 1; y < kLiquidCpuHeight - 1; y += 3)
    {
        for (int32_t x = 1; x < kLiquidCpuWidth - 1; x += 3)
        {
            // Each quarter of the records moves towards its own outer corner, which presses liquid
            // against all four edges at once.
            Pour(x, y, kWater, 1.0f, VectorSet(x > 128 ? 1.0f : -1.0f, y > 64 ? 1.0f : -1.0f, 0.0f, 0.0f));
        }
    }
    const float poured = SumOfKind(kWater);
    const LogCapture log;
    for (int32_t step = 0; step < 40; ++step)
    {
        sGrid->StepCpu();
    }
    // Forty steps give a single line: the notice is logged once, not on each step.
    EXPECT_EQ(log.LinesWith("larger than the CPU liquid records").size(), 1u);
    EXPECT_NEAR(SumOfKind(kWater), poured, poured * 1e-3f);
}

// Reset clears the totals whatever its argument is, while the records are emptied only when the
// flag is set. The totals alone therefore do not show whether liquid is left.
TEST_F(LiquidCpuStep, ResetWithItsFlagEmptiesTheRecords)
{
    Pour(20, 10, kWater, 1.0f, VectorSet(0.2f, 0.0f, 0.0f, 0.0f));
    sGrid->StepCpu();
    EXPECT_GT(sGrid->mKindTotals[kWater], 0.0f);
    sGrid->Reset(0);
    EXPECT_EQ(sGrid->mKindTotals[kWater], 0.0f);
    EXPECT_GT(SumOfKind(kWater), 0.0f); // without its flag the records stay
    sGrid->Reset(1);
    EXPECT_EQ(SumOfKind(kWater), 0.0f);
}
} // namespace
