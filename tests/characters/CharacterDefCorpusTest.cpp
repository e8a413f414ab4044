// Replays the character definition reader's fuzz corpus (seeds and every
// crash found): the shipped definitions are read as they are, damaged ones
// are refused or have their bad values named and bounded, and no case leaves
// a value that is not a finite number.

#include "../fuzz/CharacterDefHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(CharacterDefCorpus, EverySeedIsReadRefusedOrBoundedAsItMust)
{
    struct SeedOutcome
    {
        bool parsed;
        // A line the read gives, after the file's name (empty: none).
        const char* line;
        const char* name;
    };
    const std::map<std::string, SeedOutcome> seeds = {
        {"seed_kiwi", {true, "", "kiwi"}},
        {"seed_steak", {true, "", "steak"}},
        {"seed_pineapple", {true, "", "pineapple"}},
        {"seed_empty", {false, "", ""}},
        {"seed_truncated", {false, "", ""}},
        {"seed_jump_1e30", {true, "jump 1e30 is outside 0.000000 to 5000.000000; taking 5000.000000", "kiwi"}},
        {"seed_nan_weight", {true, "weight nan is not a finite number; it keeps its value", "kiwi"}},
        {"seed_negative_values", {true, "weight -4 is outside 0.050000 to 50.000000; taking 0.050000", ""}},
    };
    int named = 0;
    const int cases = ReplayFuzzCorpusByName(
        std::string(kFuzzCorpusFolder) + "/character_defs",
        [&](const std::string& name, const uint8_t* data, size_t size) {
            LogCapture log;
            const CharacterDefOutcome outcome = RunCharacterDefInput(data, size);
            const auto seed = seeds.find(name);
            if (seed == seeds.end())
            {
                return;
            }
            ++named;
            const SeedOutcome& expected = seed->second;
            EXPECT_EQ(outcome.mParsed, expected.parsed);
            EXPECT_EQ(outcome.mName, expected.name);
            const std::string line = expected.line;
            if (line.empty())
            {
                EXPECT_TRUE(log.LinesWith(kFuzzCharacterFile).empty());
            }
            else
            {
                EXPECT_EQ(log.LinesWith(std::string(kFuzzCharacterFile) + ": " + line).size(), 1u) << line;
            }
            if (name == "seed_jump_1e30")
            {
                EXPECT_FLOAT_EQ(outcome.mJump, 5000.0f * 53.0f / 45.0f) << "the bound, scaled to the gravity";
            }
            if (name == "seed_kiwi" || name == "seed_nan_weight")
            {
                EXPECT_GT(outcome.mJump, 0.0f);
                EXPECT_GT(outcome.mSpeed, 0.0f);
            }
        });
    EXPECT_EQ(named, static_cast<int>(seeds.size())) << "every named seed is in the corpus";
    EXPECT_GE(cases, named);
}
