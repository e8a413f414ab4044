// Every story level the front end launches, played through the tour's walk:
// the first hero stands within two seconds of the level's start and a jump
// from standing rises at least two units. Levels built otherwise are listed
// with their reason in the tour's table of exemptions. The levels are shared
// out among slices that run as tests of their own, side by side.

#include "Tour.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t kSlices = 8;

class EveryStoryLevel : public testing::TestWithParam<int32_t>
{
};
} // namespace

TEST_P(EveryStoryLevel, TheHeroStandsWithinTwoSecondsAndAJumpFromStandingRisesTwoUnits)
{
    tour::Options options;
    options.menus = false;
    options.endPages = false;
    options.standAndJumpOnly = true;
    options.levelSeconds = 3.1f; // past the jump's end at 3 s
    options.writePictures = false;
    options.progress = false;
    options.slice = GetParam();
    options.slices = kSlices;
    const tour::Report report = tour::RunTour(options);
    SCOPED_TRACE(tour::OutOfBoundsTable(report));

    int32_t launched = 0;
    for (const tour::LevelRow& row : report.levels)
    {
        if (!row.launchable)
        {
            continue;
        }
        ++launched;
        SCOPED_TRACE(row.key.Caption());
        EXPECT_TRUE(row.loaded) << row.note;
        EXPECT_FALSE(tour::HasFault(row.faults, tour::bound::kStand)) << row.faults.front();
        EXPECT_FALSE(tour::HasFault(row.faults, tour::bound::kJump)) << row.faults.front();
        if (row.exemption.empty())
        {
            EXPECT_TRUE(row.jumpMeasured) << "the run ended before the jump: " << row.note;
        }
    }
    EXPECT_GT(launched, 0) << "the slice holds levels a button launches";
}

INSTANTIATE_TEST_SUITE_P(Slices, EveryStoryLevel, testing::Range(0, kSlices));
