// The liquid grid from the CPU: the five brushes on the locked S3 and S4,
// the one "this cell holds liquid" test, and the per-frame upkeep with its
// statistics, marking scan and particle scans. Cells are poured and read
// through the same locks the game uses; results are read back from the card.

#include "effects/WaterGrib.h"

#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes known cells into the amount and kind textures, runs one brush or scan of the liquid grid
// on them, and reads the textures back to compare single cells. The fixture swaps its own level,
// particle manager, water process and player into the globals that the grid works through, and
// puts the former ones back or clears them afterwards. Effects outside the textures are seen in
// the dirty rectangle, the per-step event counts, the motion and cell sums and the particles
// spawned. Some brushes lock the textures themselves; the others have to run inside the world
// update's lock.
constexpr int kW = kWaterGribWidth;
constexpr int kH = kWaterGribHeight;
// A kind's code is its type number plus one, times 100.1: type 0 is water, 1 acid, 2 lava and 3
// oil.
constexpr float kWater = 100.1f;
constexpr float kAcid = 200.2f;
constexpr float kLava = 300.3f;
constexpr float kOil = 400.4f;

// The members are ordered for brace lists, with the velocity last, so a still cell can leave it
// out.
struct Cell
{
    int x;
    int y;
    float amount;
    float code;
    float heat;
    float vx = 0.0f;
    float vy = 0.0f;
};

class WaterGribCpu : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        mLevel = std::make_unique<Level>();
        gLevel = mLevel.get();
        grib = EmptyLiquidGrid();
        ASSERT_NE(grib, nullptr);
        // A fixed seed gives each test the same sequence of draws, whatever ran before it.
        gRandomState = 1;
        Globals::gElapsedTime = 1.0f / 60.0f;
        mOldManager = gParticleManager;
        gParticleManager = new ParticleManager();
        // The clock must be above zero: a spawned record takes it as its birth time, and
        // PoolSpawns counts only births greater than zero.
        gParticleManager->mParticleTime = 1.0f;
        mOldProcess = gWaterProcess;
        gWaterProcess = &mProcess;
        mOldPlayer = gPlayers[0];
        gPlayers[0] = &mPlayer;
        mHero = std::make_unique<GO_Character>(2, 0, false);
        mPlayer.mCharacter = mHero.get();
        // Player 0 looks at the cells 0..128 x 0..64 through the active camera.
        mPlayer.mCamera->mViewRect = VectorSet(0.0f, 0.0f, 64.0f, 32.0f);
        // One cell is half a world unit, so the view of 64 x 32 units set above covers 128 x 64
        // cells.
        gShaderPipe->SetCamera(mPlayer.mCamera);
        ResetStatistics(0.0f);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are restored before those members
        // are destroyed. The player lets go of the hero first, as the fixture owns it.
        mPlayer.mCharacter = nullptr;
        gPlayers[0] = mOldPlayer;
        gWaterProcess = mOldProcess;
        delete gParticleManager;
        gParticleManager = mOldManager;
        // Cleared before the level is destroyed, so the global does not point at a freed object.
        gLevel = nullptr;
        mLevel.reset();
        QuadTest::TearDown();
    }

    // The sums grow with the scans, while the other three values hold what was last published from
    // them. Both sets are reset so that a test sees only its own scans.
    static void ResetStatistics(float value)
    {
        gWaterMotion = gLavaMotion = gLiquidCellCount = value;
        gWaterMotionSum = gLavaMotionSum = gLiquidCellCountSum = value;
    }

    // Cells written through the world update's writing lock.
    void Pour(const std::vector<Cell>& cells)
    {
        // The flag is raised to at least 1 but never lowered, so a level already marked 2 for lava
        // stays so.
        mLevel->mHasLiquid = std::max(mLevel->mHasLiquid, 1);
        LockWaterGribTextures(nullptr, false);
        // A failed assertion here leaves only this helper, not the calling test, whose own checks
        // then run on cells that were not poured.
        ASSERT_TRUE(grib->mKindTex->IsLocked());
        for (const Cell& c : cells)
        {
            // The amount texture holds the amount in z. The kind texture holds velocity in x and
            // y, the code in z and the heat in w. Cells not in the list keep their contents, which
            // is why the tests reset the grid between cases.
            SetTexelHalf4(grib->mAmountTex, c.x, c.y, VectorSet(0.5f, 0.5f, c.amount, 0.0f));
            SetTexelHalf4(grib->mKindTex, c.x, c.y, VectorSet(c.vx, c.vy, c.code, c.heat));
        }
        UnlockWaterGribTextures(false);
    }

    // A brush run as the world update runs it: inside its lock.
    void InWorldLock(const std::function<void()>& brush)
    {
        // Splash, Evaporate, AddHeat and CellHoldsLiquid go through here, whereas AddFluid and
        // EraseFluid are called directly.
        LockWaterGribTextures(nullptr, false);
        ASSERT_TRUE(grib->mKindTex->IsLocked());
        brush();
        UnlockWaterGribTextures(false);
    }

    // Pool particles alive: a spawn stamps its record with the particle clock.
    int PoolSpawns() const
    {
        int total = 0;
        for (int p = 0; p < ParticleManager::kPoolCount; ++p)
        {
            for (int i = 0; i < ParticleManager::kPoolSize; ++i)
            {
                total += gParticleManager->mPools[p][i].mBirth > 0.0f ? 1 : 0;
            }
        }
        return total;
    }
    // Empty pools on a calm ring, so the manager thins no spawn away.
    void ClearSpawns()
    {
        gParticleManager->Clear();
        for (int p = 0; p < ParticleManager::kPoolCount; ++p)
        {
            gParticleManager->mRingTime[p] = gParticleManager->mRingClock[p] = 20.0f;
        }
    }
    int Emitters(int id) const
    {
        int count = 0;
        for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            // Splash drops are emitters and are counted here by their id, whereas steam and fumes
            // go to the pools and are counted by PoolSpawns. An inactive slot can still carry an
            // old id, so the active flag is tested too.
            const ParticleEmitter& e = gParticleManager->mEmitters[i];
            count += e.mActive != 0 && e.mId == id ? 1 : 0;
        }
        return count;
    }

    // The four particle scans of one round, each as the regular scan.
    void ParticleScans()
    {
        // Steps 0 to 3 cover the four quadrants once each. The second argument of ReadBackQuadrant
        // chooses the scan: 0 for particles and statistics, 1 for marking dirty cells.
        for (int tile = 0; tile < 4; ++tile)
        {
            grib->mReadBackTile = tile;
            grib->ReadBackQuadrant(tile, 0);
        }
    }

    std::unique_ptr<Level> mLevel;
    WaterGrib* grib = nullptr;
    ParticleManager* mOldManager = nullptr;
    WaterProcess mProcess;
    WaterProcess* mOldProcess = nullptr;
    Player mPlayer;
    Player* mOldPlayer = nullptr;
    std::unique_ptr<GO_Character> mHero;
};

// ---- Brushes ----

TEST_F(WaterGribCpu, AddFluidSetsTheLevelFlagAndFillsItsSquareUnlessTheAmountIsZero)
{
    struct Case
    {
        const char* name;
        int type;
        float amount;
        int flagBefore;
        int flagAfter;
    };
    // The flag is 2 once lava is present and 1 for the other kinds. It only rises: acid poured
    // beside lava leaves it at 2, lava beside water lifts it from 1 to 2, and an amount of zero
    // does not touch it.
    const Case cases[] = {
        {"water of amount 0", 0, 0.0f, 0, 0},   {"lava of amount 0", 2, 0.0f, 1, 1},
        {"water into a dry level", 0, 1.0f, 0, 1}, {"acid beside lava", 1, 1.0f, 2, 2},
        {"lava beside water", 2, 0.5f, 1, 2},   {"oil into a dry level", 3, 2.0f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grib->Reset(1);
        grib->mDirty = LiquidDirtyRect{};
        mLevel->mHasLiquid = c.flagBefore;
        // World (10.2, 5.3) is cell (20, 10); radius 1 is a 3 x 3 square.
        grib->AddFluid(c.type, VectorSet(0.25f, -0.5f, 0.0f, 0.0f), VectorSet(10.2f, 5.3f, 0.0f, 0.0f), 1, c.amount);
        EXPECT_EQ(mLevel->mHasLiquid, c.flagAfter);
        const Cells s3(grib->mAmountTex);
        const Cells s4(grib->mKindTex);
        int wet = 0;
        // The window is one cell wider than the square on each side, so a brush that spills over
        // makes the count of wet cells more than 9.
        for (int y = 8; y < 13; ++y)
        {
            for (int x = 18; x < 23; ++x)
            {
                const bool inside = x >= 19 && x <= 21 && y >= 9 && y <= 11;
                const bool filled = s3.At(x, y).z != 0.0f;
                wet += filled ? 1 : 0;
                if (c.amount != 0.0f && inside)
                {
                    EXPECT_NEAR(s3.At(x, y).z, c.amount, 1e-3f) << x << ", " << y;
                    // Half floats between 256 and 512 lie 0.25 apart, so oil's 400.4 cannot be
                    // stored exactly and comes back as 400.5; the tolerance of 0.15 allows for
                    // that.
                    EXPECT_NEAR(s4.At(x, y).z, (c.type + 1) * 100.1f, 0.15f) << "the kind code";
                    EXPECT_NEAR(s4.At(x, y).w, grib->mFluid[c.type].mHeatBase, 1e-3f) << "the kind's heat";
                    EXPECT_EQ(s4.At(x, y).x, 0.25f);
                    EXPECT_EQ(s4.At(x, y).y, -0.5f);
                }
            }
        }
        EXPECT_EQ(wet, c.amount != 0.0f ? 9 : 0);
        EXPECT_EQ(grib->mDirty.Empty(), c.amount == 0.0f) << "the filled cells are marked";
    }
}

TEST_F(WaterGribCpu, AClearedGridShadesNothingUntilLiquidComesAgain)
{
    // A level's liquid marks its cells; the next level's load clears the grid.
    grib->AddFluid(0, Vector4{}, VectorSet(100.0f, 40.0f, 0.0f, 0.0f), 4, 1.0f);
    ASSERT_FALSE(grib->mDirty.Empty());
    grib->Reset(1);
    EXPECT_TRUE(grib->mDirty.Empty()) << "none of the old level's cells is shaded";
    // A new level's liquid is marked alone.
    grib->AddFluid(0, Vector4{}, VectorSet(10.2f, 5.3f, 0.0f, 0.0f), 1, 1.0f);
    // The first brush was centred on cell (200, 80) with radius 4. Had its rectangle survived the
    // reset, the merged one would reach past these bounds.
    EXPECT_LT(grib->mDirty.mMaxX, 100) << "the new brush's cells and their margin only";
    EXPECT_LT(grib->mDirty.mMaxY, 40);
}

TEST_F(WaterGribCpu, OnlyEraseFluidReachesTheLastColumnAndRow)
{
    struct Case
    {
        const char* name;
        std::function<void(WaterGrib*)> brush;
        bool innerChanges;
        bool edgeChanges;
    };
    // World (255.7, 127.7) falls in cell (511, 255), the last of the grid, and the radii given are
    // large enough to take in the whole poured corner. Each brush would therefore change the edge
    // cells if its own limits did not stop it.
    const Case cases[] = {
        {"AddFluid",
         [](WaterGrib* g) { g->AddFluid(0, Vector4{}, VectorSet(255.7f, 127.7f, 0.0f, 0.0f), 3, 0.5f); }, true, false},
        {"Splash",
         [this](WaterGrib* g) {
             InWorldLock([g] { g->Splash(kW - 1, kH - 1, 1.0f, 6, VectorSet(1.0f, 1.0f, 0.0f, 0.0f), 0.0f, 0.0f); });
         },
         true, false},
        {"Evaporate", [this](WaterGrib* g) { InWorldLock([g] { g->Evaporate(kW - 1, kH - 1, 0.25f, 6); }); }, true,
         false},
        {"EraseFluid", [](WaterGrib* g) { g->EraseFluid(VectorSet(255.7f, 127.7f, 0.0f, 0.0f), 3); }, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grib->Reset(1);
        // Only the last 4 x 4 cells are filled, columns 508 to 511 and rows 252 to 255, so inner
        // cells and edge cells both hold liquid to change.
        std::vector<Cell> corner;
        for (int y = kH - 4; y < kH; ++y)
        {
            for (int x = kW - 4; x < kW; ++x)
            {
                corner.push_back({x, y, 1.0f, kWater, 1.0f});
            }
        }
        Pour(corner);
        const Cells before3(grib->mAmountTex);
        const Cells before4(grib->mKindTex);
        c.brush(grib);
        const Cells s3(grib->mAmountTex);
        const Cells s4(grib->mKindTex);
        // Both textures are compared because the brushes leave different traces: Splash stirs the
        // velocity, while Evaporate takes from the amount.
        auto changed = [&](int x, int y) {
            const Vector4 a = s3.At(x, y);
            const Vector4 b = s4.At(x, y);
            const Vector4 a0 = before3.At(x, y);
            const Vector4 b0 = before4.At(x, y);
            return a.z != a0.z || a.w != a0.w || b.x != b0.x || b.y != b0.y || b.z != b0.z || b.w != b0.w;
        };
        EXPECT_EQ(changed(kW - 2, kH - 2), c.innerChanges) << "an inner cell";
        int edge = 0;
        for (int k = kW - 4; k < kW; ++k)
        {
            edge += changed(k, kH - 1) ? 1 : 0;
        }
        // The row loop above has already counted the corner cell, so this one stops a row short
        // and seven edge cells are looked at in all.
        for (int k = kH - 4; k < kH - 1; ++k)
        {
            edge += changed(kW - 1, k) ? 1 : 0;
        }
        EXPECT_EQ(edge > 0, c.edgeChanges) << edge << " cells of column 511 and row 255 changed";
    }
}

TEST_F(WaterGribCpu, EvaporateLeavesATraceAndSteamsForWhatEachCellLost)
{
    struct Case
    {
        float amount;
        float taken;
        float left;
        int puffs;
    };
    // int(a x 25) for a cell left at 0.01, else int(taken x 25).
    const Case cases[] = {{1.0f, 0.25f, 0.75f, 6}, {0.25f, 0.5f, 0.01f, 6}, {0.01f, 0.5f, 0.01f, 0}};
    // Traced: 1.0 less 0.25 leaves 0.75 and gives int(6.25) = 6 puffs. From 0.25 the brush cannot
    // take 0.5, so the cell is left at 0.01 and its former 0.25 gives 6 again. A cell already at
    // 0.01 gives int(0.25) = 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " less " << c.taken);
        grib->Reset(1);
        Pour({{40, 20, c.amount, kWater, 1.0f}});
        ClearSpawns();
        mProcess.mSteamCount = 0;
        // Starts far beyond any distance in this test, so a smaller value afterwards shows that
        // the evaporation was recorded.
        mProcess.mSteamDistance = 1000.0f;
        InWorldLock([&] { grib->Evaporate(40, 20, c.taken, 1); });
        EXPECT_NEAR(Cells(grib->mAmountTex).At(40, 20).z, c.left, 1e-4f);
        EXPECT_EQ(PoolSpawns(), c.puffs) << "steam puffs";
        // One call counts once, even in the last case, where no puff is spawned.
        EXPECT_EQ(mProcess.mSteamCount, 1);
        EXPECT_LT(mProcess.mSteamDistance, 1000.0f) << "the nearest evaporation";
    }
}

TEST_F(WaterGribCpu, TheLiquidTestReadsTheKindSoStillLiquidCounts)
{
    struct Case
    {
        const char* name;
        Cell cell;
        int probeX;
        int probeY;
        bool liquid;
    };
    const Case cases[] = {
        {"still water, as every cell after a level load", {30, 12, 1.0f, kWater, 1.0f}, 30, 12, true},
        {"moving lava", {30, 12, 1.0f, kLava, 1.0f, 0.0f, -0.3f}, 30, 12, true},
        {"a dry cell", {30, 12, 1.0f, kWater, 1.0f}, 31, 12, false},
        {"outside the grid", {30, 12, 1.0f, kWater, 1.0f}, -1, 12, false},
        {"beyond the last row", {30, 12, 1.0f, kWater, 1.0f}, 30, kH, false},
    };
    // The cells have no velocity except in the lava case, so a test that looked for motion would
    // miss the still water. The last two probes lie outside the grid and must come back false.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grib->Reset(1);
        Pour({c.cell});
        InWorldLock([&] { EXPECT_EQ(grib->CellHoldsLiquid(c.probeX, c.probeY), c.liquid); });
    }
    // The cell poured by the last case is still there, so the missing lock is the only reason for
    // the answer.
    EXPECT_FALSE(grib->CellHoldsLiquid(30, 12)) << "nothing is read outside the lock";
}

TEST_F(WaterGribCpu, SplashFindsStillLiquidAndStirsOnlyWhenItsDrawPasses)
{
    struct Case
    {
        const char* name;
        bool wet;
        float chance;
        bool result;
        int drops;
    };
    // Chances of 0 and 1 settle the draw either way. The result tells whether liquid was found and
    // not whether it was stirred, so the first case returns true without a single drop.
    const Case cases[] = {
        {"still water, draw fails", true, 0.0f, true, 0},
        {"still water, draw passes", true, 1.0f, true, 3},
        {"a dry box", false, 1.0f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grib->Reset(1);
        gParticleManager->Clear();
        if (c.wet)
        {
            Pour({{50, 20, 1.0f, kWater, 1.0f}});
        }
        // Starts as the wrong answer, so a brush that never ran cannot pass.
        bool result = !c.result;
        InWorldLock([&] { result = grib->Splash(50, 20, c.chance, 1, VectorSet(0.5f, 0.25f, 0.0f, 0.0f), 0.0f, 0.0f); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Emitters(119), c.drops) << "three drops per stirred cell";
        const Vector4 after = Cells(grib->mKindTex).At(50, 20);
        if (c.wet)
        {
            // With no spread the stir gives the cell the splash's own velocity.
            EXPECT_EQ(after.x, c.drops > 0 ? 0.5f : 0.0f);
            EXPECT_EQ(after.y, c.drops > 0 ? 0.25f : 0.0f);
            EXPECT_NEAR(after.z, kWater, 0.1f) << "the kind stays";
            EXPECT_EQ(after.w, 1.0f) << "the heat stays";
        }
    }
}

TEST_F(WaterGribCpu, AddHeatWarmsOnlyCellsAboveZeroHeat)
{
    Pour({{60, 30, 1.0f, kWater, 1.0f}, {61, 30, 1.0f, kOil, -0.5f}, {62, 30, 0.0f, 0.0f, 0.0f}});
    // Radius 3 round cell 61 takes in all three cells, so the two left unchanged were passed over
    // for their heat and not for their place. The first goes from 1 to 3.
    InWorldLock([&] { grib->AddHeat(61, 30, 2.0f, 3); });
    const Cells s4(grib->mKindTex);
    EXPECT_EQ(s4.At(60, 30).w, 3.0f);
    EXPECT_EQ(s4.At(61, 30).w, -0.5f);
    EXPECT_EQ(s4.At(62, 30).w, 0.0f);
    // Outside the world update's lock nothing changes.
    grib->AddHeat(61, 30, 2.0f, 3);
    EXPECT_EQ(Cells(grib->mKindTex).At(60, 30).w, 3.0f);
}

// ---- The per-frame upkeep ----

TEST_F(WaterGribCpu, WithoutLiquidTheStatisticsAreZeroAndNothingAdvances)
{
    ResetStatistics(5.0f);
    // Step 3 is one that would publish the sums and move on if the level had liquid, so finding it
    // unchanged shows that the update stopped early.
    grib->mReadBackTile = 3;
    mLevel->mHasLiquid = 0;
    grib->Update(0.016f);
    for (float value : {gWaterMotion, gLavaMotion, gLiquidCellCount, gWaterMotionSum, gLavaMotionSum,
                        gLiquidCellCountSum})
    {
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_EQ(grib->mReadBackTile, 3);
    EXPECT_EQ(grib->mObstacleCur, 0);
    EXPECT_EQ(grib->mObstaclePrev, 1);
}

TEST_F(WaterGribCpu, TheActiveSizeFollowsTheLevelEveryFrame)
{
    struct Case
    {
        float levX;
        float levY;
        int liquid;
        float cellsX;
        float cellsY;
    };
    // The size is 256 or 512 cells wide and 128 or 256 high, the smaller one that holds the level
    // at two cells a unit. A width of 128 fits 256 cells exactly, while 128.5 needs 257 and takes
    // 512. Two cases have no liquid, since the size must follow the level even then.
    const Case cases[] = {{128.0f, 64.0f, 0, 256.0f, 128.0f},
                          {128.5f, 64.0f, 1, 512.0f, 128.0f},
                          {200.0f, 64.5f, 0, 512.0f, 256.0f},
                          {40.0f, 100.0f, 1, 256.0f, 256.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.levX << " x " << c.levY);
        mLevel->mLevX = c.levX;
        mLevel->mLevY = c.levY;
        mLevel->mHasLiquid = c.liquid;
        grib->Update(0.016f);
        EXPECT_EQ(grib->mActiveCells.x, c.cellsX);
        EXPECT_EQ(grib->mActiveCells.y, c.cellsY);
        EXPECT_EQ(grib->mActiveUnits.x, c.cellsX * 0.5f);
        EXPECT_EQ(grib->mActiveUnits.y, c.cellsY * 0.5f);
    }
}

TEST_F(WaterGribCpu, TheCounterAndTheObstaclePairAdvanceAndTheStatisticsPublishEveryFourFrames)
{
    mLevel->mHasLiquid = 1;
    struct Case
    {
        int tileBefore;
        int tileAfter;
        bool publishes;
    };
    // The sums are published when the advanced counter is a multiple of four: 3 goes to 4, and 7
    // wraps to 0.
    const Case cases[] = {{3, 4, true}, {4, 5, false}, {7, 0, true}, {0, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.tileBefore);
        grib->mReadBackTile = c.tileBefore;
        const int cur = grib->mObstacleCur;
        // -1 cannot come out of the sums set below, so finding it afterwards means that nothing
        // was published this frame.
        gWaterMotion = gLavaMotion = gLiquidCellCount = -1.0f;
        gWaterMotionSum = 2.0f;
        gLavaMotionSum = 3.0f;
        gLiquidCellCountSum = 4.0f;
        grib->Update(0.016f);
        EXPECT_EQ(grib->mReadBackTile, c.tileAfter);
        // The two obstacle indices trade places each frame, so the current one becomes the
        // previous one.
        EXPECT_EQ(grib->mObstacleCur, 1 - cur);
        EXPECT_EQ(grib->mObstaclePrev, cur);
        EXPECT_EQ(gWaterMotion, c.publishes ? 2.0f : -1.0f);
        EXPECT_EQ(gLavaMotion, c.publishes ? 3.0f : -1.0f);
        EXPECT_EQ(gLiquidCellCount, c.publishes ? 4.0f : -1.0f);
        // The dry grid adds nothing to the restarted or running sums.
        EXPECT_EQ(gLiquidCellCountSum, c.publishes ? 0.0f : 4.0f);
    }
}

TEST_F(WaterGribCpu, EachMarkingStepCoversItsQuadrantOfTheWholeGrid)
{
    // Every cell holds liquid.
    std::vector<Cell> all;
    for (int y = 0; y < kH; ++y)
    {
        for (int x = 0; x < kW; ++x)
        {
            all.push_back({x, y, 1.0f, kWater, 1.0f});
        }
    }
    Pour(all);
    struct Case
    {
        int tile;
        LiquidDirtyRect dirty; // the quadrant's cells widened by 8
    };
    // Steps 1 and 4 take the low corner, 2 and 5 the right, 3 and 6 the upper left, 0 and 7 the
    // upper right. The margin stops at the grid's border: step 2 starts at column 255 - 8 = 247,
    // but ends at 511 and not beyond.
    const Case cases[] = {
        {1, {0, 0, 255 + 8, 127 + 8}},   {4, {0, 0, 255 + 8, 127 + 8}},   {2, {255 - 8, 0, 511, 127 + 8}},
        {5, {255 - 8, 0, 511, 127 + 8}}, {3, {0, 127 - 8, 255 + 8, 255}}, {6, {0, 127 - 8, 255 + 8, 255}},
        {0, {255 - 8, 127 - 8, 511, 255}}, {7, {255 - 8, 127 - 8, 511, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.tile);
        grib->mDirty = LiquidDirtyRect{};
        grib->ReadBackQuadrant(c.tile, 1);
        EXPECT_EQ(grib->mDirty.mMinX, c.dirty.mMinX);
        EXPECT_EQ(grib->mDirty.mMinY, c.dirty.mMinY);
        EXPECT_EQ(grib->mDirty.mMaxX, c.dirty.mMaxX);
        EXPECT_EQ(grib->mDirty.mMaxY, c.dirty.mMaxY);
    }
    EXPECT_EQ(gLiquidCellCountSum, 0.0f) << "a marking scan sums nothing";
}

TEST_F(WaterGribCpu, MarkingScansNeverReachTheLastColumnOrRow)
{
    std::vector<Cell> edge;
    for (int x = 0; x < kW; ++x)
    {
        edge.push_back({x, kH - 1, 1.0f, kWater, 1.0f});
    }
    for (int y = 0; y < kH; ++y)
    {
        edge.push_back({kW - 1, y, 1.0f, kWater, 1.0f});
    }
    Pour(edge);
    for (int tile = 0; tile < 8; ++tile)
    {
        // All eight steps run, so each quadrant is scanned twice. The only liquid is in the last
        // column and row, and a single cell read there would leave the rectangle no longer empty.
        grib->ReadBackQuadrant(tile, 1);
    }
    EXPECT_TRUE(grib->mDirty.Empty());
}

TEST_F(WaterGribCpu, TheParticleScanWidensThePlayersViewTowardsItsMotion)
{
    // The view is world 30..50 x 10..20, cells 60..100 x 20..40.
    mPlayer.mCamera->mViewRect = VectorSet(30.0f, 10.0f, 50.0f, 20.0f);
    struct Case
    {
        float vx;
        int cellX;
        bool scanned;
    };
    // Each pair of neighbouring cells sits on either side of a limit. The lower limit is included
    // and the upper is not: standing, the range is 60 - 10 = 50 up to 100 + 10 = 110, so 109 is
    // scanned and 110 is not.
    const Case cases[] = {
        // Moving right at 25: 10 cells on the left, 30 on the right.
        {25.0f, 49, false}, {25.0f, 50, true}, {25.0f, 129, true}, {25.0f, 130, false},
        // Standing: 10 cells on both sides.
        {0.0f, 49, false}, {0.0f, 50, true}, {0.0f, 109, true}, {0.0f, 110, false},
        // Moving left at 25.
        {-25.0f, 29, false}, {-25.0f, 30, true}, {-25.0f, 109, true}, {-25.0f, 110, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "moving " << c.vx << ", cell " << c.cellX);
        grib->Reset(1);
        mHero->mVelocity = VectorSet(c.vx, 0.0f, 0.0f, 0.0f);
        // Row 30 is in the middle of the view's rows 20 to 40, so only the column decides. The
        // heat of 2 keeps the water from steaming, and the cell is still counted when a scan meets
        // it.
        Pour({{c.cellX, 30, 1.0f, kWater, 2.0f}});
        gLiquidCellCountSum = 0.0f;
        ParticleScans();
        EXPECT_EQ(gLiquidCellCountSum > 0.0f, c.scanned);
    }
}

TEST_F(WaterGribCpu, EachKindSpawnsByItsHeatAndMotion)
{
    // Events and spawns are separate: falling water and bubbling oil spawn particles without
    // counting an event, while steam, fumes, sparks and smoke do both.
    struct Case
    {
        const char* name;
        Cell cell;
        int events;    // per round of four scans
        bool spawns;   // pool particles over the rounds
        float water;   // motion summed as water
        float lava;    // motion summed as lava
    };
    const Case cases[] = {
        {"still water at heat -1.0: no steam, no splash", {40, 20, 1, kWater, -1.0f}, 0, false, 0.0f, 0.0f},
        {"still water at heat -1.2 steams", {40, 20, 1, kWater, -1.2f}, 1, true, 0.0f, 0.0f},
        {"water at heat 2.0 only counts", {40, 20, 1, kWater, 2.0f, 0.5f, 0.0f}, 0, false, 0.25f, 0.0f},
        {"falling water at heat -1.0 splashes", {40, 20, 1, kWater, -1.0f, 0.0f, -0.5f}, 0, true, 0.25f, 0.0f},
        {"acid at heat -1.3 is not below its threshold", {40, 20, 1, kAcid, -1.3f}, 0, false, 0.0f, 0.0f},
        {"acid at heat -1.32 fumes", {40, 20, 1, kAcid, -1.32f}, 1, true, 0.0f, 0.0f},
        {"lava at heat -0.01 sparks", {40, 20, 1, kLava, -0.01f, 0.5f, 0.0f}, 1, true, 0.0f, 0.25f},
        {"still lava at heat 1 does nothing", {40, 20, 1, kLava, 1.0f}, 0, false, 0.0f, 0.0f},
        {"oil of sub-code 1 above heat 5 bubbles", {40, 20, 1, kOil + 11.0f, 6.0f, 0.5f, 0.0f}, 0, true, 0.25f, 0.0f},
        {"oil of sub-code 1 at heat 4 does not", {40, 20, 1, kOil + 11.0f, 4.0f}, 0, false, 0.0f, 0.0f},
        {"oil below zero heat smokes", {40, 20, 1, kOil, -0.5f}, 1, true, 0.0f, 0.0f},
    };
    // Events are checked round by round, but spawns only over all the rounds together, so a round
    // without a particle does not fail a case.
    constexpr int kRounds = 16;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grib->Reset(1);
        Pour({c.cell});
        ClearSpawns();
        ResetStatistics(0.0f);
        int events = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            // The scans add to these counts, so they are cleared to make the total belong to this
            // round alone.
            std::fill(std::begin(grib->mTileEvents), std::end(grib->mTileEvents), 0);
            ParticleScans();
            int roundEvents = 0;
            for (int count : grib->mTileEvents)
            {
                roundEvents += count;
            }
            EXPECT_EQ(roundEvents, c.events) << "round " << round;
            events += roundEvents;
        }
        EXPECT_EQ(PoolSpawns() > 0, c.spawns) << PoolSpawns() << " particles";
        // The cell lies in one quadrant of the view only, so each round counts it once.
        EXPECT_EQ(gLiquidCellCountSum, static_cast<float>(kRounds));
        // Motion is the squared speed: 0.5 gives 0.25 a round and 4 over sixteen rounds. Oil's
        // motion goes into the water sum, and lava has its own.
        EXPECT_NEAR(gWaterMotionSum, c.water * kRounds, 1e-3f);
        EXPECT_NEAR(gLavaMotionSum, c.lava * kRounds, 1e-3f);
    }
}

TEST_F(WaterGribCpu, ABusyStepIsRescannedOnAPassingDrawAndRetestedOtherwise)
{
    mLevel->mHasLiquid = 1;
    // A lava cell that counts an event in every scan of step 5's quadrant
    // (the right, bottom quarter of the player's widened view).
    Pour({{100, 10, 1.0f, kLava, -0.01f}});
    // Three events are enough for the step to be drawn for an extra scan, and two are not. Entry 6
    // is therefore simply set to 0, and its quadrant holds no liquid that could raise it again.
    grib->mTileEvents[5] = 3;
    grib->mTileEvents[6] = 2;
    grib->mReadBackTile = 0;
    // Start where the first draw fails, so the kept count is seen too.
    auto peek = [] {
        const uint32_t state = gRandomState;
        const float draw = Random01();
        gRandomState = state;
        return draw;
    };
    // Each pass uses up one number, until the next draw is one that fails.
    while (peek() > 0.5f)
    {
        Random01();
    }
    int retested = 0;
    int rescanned = 0;
    // Ends at the first extra scan. The limit of 40 frames keeps a sequence that never passes from
    // looping for ever, and the last check then fails.
    for (int frame = 0; frame < 40 && rescanned == 0; ++frame)
    {
        // The draw that step 8 makes for entry 5 this frame: the first of the frame.
        const float draw = peek();
        const int before = grib->mTileEvents[5];
        grib->Update(0.016f);
        EXPECT_EQ(grib->mTileEvents[6], 0) << "two events are not worth an extra scan";
        if (draw > 0.5f)
        {
            // Set to 0, then the extra scan counted its own event.
            EXPECT_EQ(grib->mTileEvents[5], 1) << "frame " << frame;
            ++rescanned;
        }
        else
        {
            // The regular scan still comes round to step 5 once in eight frames and adds the lava
            // cell's event to the kept count.
            EXPECT_EQ(grib->mTileEvents[5], before + (grib->mReadBackTile == 5 ? 1 : 0)) << "kept for the next frame";
            ++retested;
        }
    }
    EXPECT_GT(retested, 0) << "a failed draw keeps the count";
    EXPECT_EQ(rescanned, 1);
}
} // namespace
