// The water basin level played with the liquid grid's CPU step in place of
// the card's passes: the level's liquid block pours into the step's records,
// which keep their water over the frames, and the frames allocate nothing.

#include "StoryLevelLayout.h"

#include "effects/WaterGrib.h"
#include "game/Game.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using namespace StoryLevelLayout;

// The water of the step's records: each cell's own, and what waits displaced.
double RecordedWater()
{
    double sum = 0.0;
    for (int32_t y = 0; y < kLiquidCpuHeight; ++y)
    {
        for (int32_t x = 0; x < kLiquidCpuWidth; ++x)
        {
            const CellRecord& c = gWaterGrib->CpuCell(x, y);
            sum += c.mKind == 0 ? c.mAmount : 0.0f;
            sum += c.mState == 2 && c.mSlotKind[0] == 0 ? c.mSlotAmount[0] : 0.0f;
        }
    }
    return sum;
}

void PlayTheBasinOnTheCpu()
{
    // Set before the game starts: the grid makes its obstacle images by it.
    const ScopedGlobal<int32_t> cpu(gLiquidGpuPath, 0);
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gLevel->mHasLiquid, 1);

    // The staged block, a quarter of each half-unit cell's amount per record.
    const int32_t stagedCells = static_cast<int32_t>((kBasinRight - kBasinLeft) * 2.0f) *
                                static_cast<int32_t>((kLiquidTop - kLiquidBottom) * 2.0f);
    const double poured = RecordedWater();
    EXPECT_NEAR(poured, stagedCells * kLiquidAmount * 0.25, stagedCells * 0.01);
    ASSERT_GT(poured, 0.0);

    RunGameFrames(60);
    // The totals are rebuilt by every step: the step ran each frame.
    EXPECT_NEAR(gWaterGrib->mKindTotals[0], poured, poured * 0.01) << "the step's own total";
    AllocationWatch watch(true);
    RunGameFrames(240);
    EXPECT_EQ(watch.Count(), 0) << "the step allocates nothing" << watch.Sources();
    // The water is kept to 1 %: no kind meets it, no gas leaves it.
    EXPECT_NEAR(gWaterGrib->mKindTotals[0], poured, poured * 0.01);
    EXPECT_NEAR(RecordedWater(), poured, poured * 0.01);
    GameShutdown();
}
} // namespace

TEST(LiquidCpuGame, TheWaterBasinRunsThreeHundredFramesOnTheCpuKeepingItsWaterWithoutAllocating)
{
    RunInFreshProcess([] { PlayTheBasinOnTheCpu(); });
}
