// Replays the snapshot position reader's fuzz corpus (seeds and every crash
// found): each named seed gives the position it must, a value that is no
// finite number or lies past the bounds is named with the level's file, and
// a document that cannot be parsed is refused.

#include "../fuzz/SnapShotPositionHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(SnapShotPositionCorpus, EverySeedGivesItsPositionAndNamesWhatItRefuses)
{
    ScopedFileRoots roots;
    struct SeedOutcome
    {
        bool refused;
        Vector4 position;
        // Lines naming refused values.
        size_t lines;
    };
    const Vector4 before = VectorSet(1.0f, 2.0f, -3.0f, 4.0f);
    const std::map<std::string, SeedOutcome> seeds = {
        {"seed_empty", {true, before, 0}},
        {"seed_not_xml", {true, before, 0}},
        {"seed_no_element", {false, before, 0}},
        {"seed_two_elements", {false, VectorSet(5.0f, 6.0f, -70.0f, 0.0f), 0}},
        {"seed_not_numbers", {false, VectorSet(0.0f, 0.0f, 0.0f, 7.0f), 3}},
        {"seed_far", {false, VectorSet(100000.0f, -100000.0f, -80.0f, 2.0f), 2}},
    };
    const std::string file = std::string("Levels/") + kFuzzSnapShotLevel + ": SnapShotPosition ";
    int named = 0;
    int storyLevel = 0;
    const int cases = ReplayFuzzCorpusByName(
        std::string(kFuzzCorpusFolder) + "/snapshot_position",
        [&](const std::string& name, const uint8_t* data, size_t size) {
            LogCapture log;
            const SnapShotOutcome outcome = RunSnapShotPositionInput(data, size);
            if (name == "seed_story_level")
            {
                // A level the game made: its camera stands back from the play plane.
                ++storyLevel;
                EXPECT_FALSE(outcome.mRefused);
                EXPECT_LT(outcome.mPosition.z, 0.0f);
                EXPECT_TRUE(log.LinesWith(file).empty());
            }
            const auto seed = seeds.find(name);
            if (seed == seeds.end())
            {
                return;
            }
            ++named;
            const SeedOutcome& expected = seed->second;
            EXPECT_EQ(outcome.mRefused, expected.refused);
            EXPECT_FLOAT_EQ(outcome.mPosition.x, expected.position.x);
            EXPECT_FLOAT_EQ(outcome.mPosition.y, expected.position.y);
            EXPECT_FLOAT_EQ(outcome.mPosition.z, expected.position.z);
            EXPECT_FLOAT_EQ(outcome.mPosition.w, expected.position.w);
            EXPECT_EQ(log.LinesWith(file).size(), expected.lines);
        });
    EXPECT_EQ(named, static_cast<int>(seeds.size())) << "every named seed is in the corpus";
    EXPECT_EQ(storyLevel, 1);
    EXPECT_GE(cases, named + storyLevel);

    // The lines name the field, its text and what is taken.
    const std::string far = "<Level><SnapShotPosition x=\"-1e30\" y=\"abc\" z=\"-80\"/></Level>";
    LogCapture log;
    RunSnapShotPositionInput(reinterpret_cast<const uint8_t*>(far.data()), far.size());
    EXPECT_EQ(log.LinesWith(file + "x \"-1e30\" is outside -100000 to 100000; taking -100000").size(), 1u);
    EXPECT_EQ(log.LinesWith(file + "y \"abc\" is not a finite number; taking 0").size(), 1u);
}
