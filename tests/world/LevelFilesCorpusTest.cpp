// Replays the level loaders' fuzz corpus (seeds and every crash found) so
// that each case stays fixed: a level that loads has a size inside the
// level's range, and a document that is no level is refused.

#include "../fuzz/LevelFilesHarness.h"

#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

TEST(LevelFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    int loaded = 0;
    const int cases =
        ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/level_files", [&](const uint8_t* data, size_t size) {
            const LevelFilesOutcome outcome = RunLevelFilesInput(data, size);
            loaded += outcome.mLoaded ? 1 : 0;
            if (outcome.mLoaded)
            {
                EXPECT_GT(outcome.mLevX, 0.0f);
                EXPECT_LE(outcome.mLevX, 4096.0f);
                EXPECT_GT(outcome.mLevY, 0.0f);
                EXPECT_LE(outcome.mLevY, 4096.0f);
            }
            EXPECT_EQ(gLevel, nullptr);
            EXPECT_TRUE(gLineObjects.empty());
        });
    EXPECT_GE(cases, 5);
    EXPECT_GE(loaded, 4) << "the generated levels among the seeds load";
}

// The two seeds of a size out of range and of a foreign root: the first
// loads at the size the level had, the second is refused.
TEST(LevelFilesCorpus, ASizeOutOfRangeKeepsTheLevelsAndAForeignRootIsRefused)
{
    const auto run = [](const char* seed) {
        std::ifstream in(std::string(kFuzzCorpusFolder) + "/level_files/" + seed, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return RunLevelFilesInput(bytes.data(), bytes.size());
    };
    const LevelFilesOutcome negative = run("seed_negative_size.txt.le");
    EXPECT_TRUE(negative.mLoaded);
    EXPECT_EQ(negative.mLevX, 256.0f);
    EXPECT_EQ(negative.mLevY, 128.0f);
    EXPECT_FALSE(run("seed_foreign_root.txt.le").mLoaded);
}
