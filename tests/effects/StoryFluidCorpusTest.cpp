// Replays the fuzz corpus of a story level's separate liquid file (seeds and
// every crash found): each named seed is read, mended with its line or
// refused with the loader's line, as it must.

#include "../fuzz/StoryFluidHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(StoryFluidCorpus, EverySeedIsReadMendedOrRefusedWithItsLine)
{
    ScopedFileRoots roots;
    struct SeedOutcome
    {
        bool read;
        // The line the load gives after the file's name (empty: none).
        const char* line;
    };
    const std::map<std::string, SeedOutcome> seeds = {
        {"seed_no_liquid", {true, ""}},
        {"seed_water_and_lava", {true, ""}},
        {"seed_zero_width", {true, "liquid block width 0; read as no liquid"}},
        {"seed_huge_amount", {true, "1 liquid cells whose amount or extra value lies past 65504 taken as that bound"}},
        {"seed_nan_cells", {true, "2 liquid cells whose amount or extra value is no number left dry"}},
        {"seed_unknown_kind", {true, "2 liquid cells of an unknown kind left dry"}},
        {"seed_too_wide", {false, ""}},
        {"seed_cut_short", {false, ""}},
        {"seed_empty", {false, ""}},
    };
    const std::string file = WaterGrib::SeparateFluidName(false);
    int named = 0;
    const int cases = ReplayFuzzCorpusByName(
        std::string(kFuzzCorpusFolder) + "/story_fluid", [&](const std::string& name, const uint8_t* data, size_t size) {
            LogCapture log;
            const bool read = RunStoryFluidInput(data, size);
            const auto seed = seeds.find(name);
            if (seed == seeds.end())
            {
                return;
            }
            ++named;
            EXPECT_EQ(read, seed->second.read);
            const std::vector<std::string> refusals = log.LinesWith("Failed to load in WaterGrib::LoadFluid " + file);
            EXPECT_EQ(refusals.size(), read ? 0u : 1u) << "a refused file is named once";
            const std::string line = seed->second.line;
            if (!line.empty())
            {
                EXPECT_EQ(log.LinesWith(file + ": " + line).size(), 1u) << line;
            }
            else if (read)
            {
                EXPECT_TRUE(log.LinesWith(file).empty()) << "a sound file gives no line";
            }
        });
    EXPECT_EQ(named, static_cast<int>(seeds.size())) << "every named seed is in the corpus";
    EXPECT_GE(cases, named);
}
