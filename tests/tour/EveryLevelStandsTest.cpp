// Every story level the front end launches, played through the tour's walk:
// the first hero stands within two seconds of the level's start and a jump
// from standing rises at least two units; the level launches and plays
// without an error in the log, a position that is not a number, a full
// particle pool or a character or body leaving the level. Each level ends
// at the jump's top, but the short form's levels (the first of each world
// theme, the basin of water and the pool of lava) play the tour's whole
// script for four seconds (a run to the right after the jump), their liquid
// held to its totals. Levels built otherwise are listed with their
// reason in the tour's table of exemptions. The levels are shared out among
// slices that run as tests of their own, side by side.

#include "Tour.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t kSlices = 8;
constexpr float kWholeScriptSeconds = 4.0f;

std::string Faults(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
    {
        text += "\n  " + fault;
    }
    return text;
}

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
    options.wholeScriptForThemes = true;
    // The whole script's length; the others end at the jump's top, by 3 s.
    options.levelSeconds = kWholeScriptSeconds;
    options.writePictures = false;
    options.progress = false;
    options.slice = GetParam();
    options.slices = kSlices;
    const tour::Report report = tour::RunTour(options);
    SCOPED_TRACE(tour::OutOfBoundsTable(report));

    EXPECT_GE(report.wholeScriptInWalk, 10) << "a level of each world theme plays the whole script";
    const int32_t share = (report.levelsInWalk - options.slice + kSlices - 1) / kSlices;
    ASSERT_EQ(report.levels.size(), static_cast<size_t>(share)) << "every level of this slice has its row";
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
        for (const char* bound :
             {tour::bound::kLog, tour::bound::kNonFinite, tour::bound::kPool, tour::bound::kLeft, tour::bound::kStand,
              tour::bound::kJump})
        {
            EXPECT_FALSE(tour::HasFault(row.faults, bound)) << Faults(row.faults);
        }
        if (row.exemption.empty())
        {
            EXPECT_TRUE(row.jumpMeasured) << "the run ended before the jump: " << row.note;
        }
        if (row.wholeScript)
        {
            EXPECT_EQ(row.framesPlayed, static_cast<int32_t>(kWholeScriptSeconds * 60.0f))
                << "the whole script is played out: " << row.note;
            // Its liquid keeps its totals from the second second to the last.
            EXPECT_FALSE(tour::HasFault(row.faults, tour::bound::kLiquid)) << Faults(row.faults);
        }
        // The production frame ran, with the pools the bound is judged by.
        EXPECT_GT(row.frameMedian, 0.0);
        EXPECT_EQ(row.particleCapacity, 20000);
    }
    EXPECT_GT(launched, 0) << "the slice holds levels a button launches";
}

INSTANTIATE_TEST_SUITE_P(Slices, EveryStoryLevel, testing::Range(0, kSlices));
