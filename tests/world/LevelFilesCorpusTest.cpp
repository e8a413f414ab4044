// Replays the level loaders' fuzz corpus (seeds and every crash found) so
// that each case stays fixed.

#include "../fuzz/LevelFilesHarness.h"

#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(LevelFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    const int cases =
        ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/level_files", [](const uint8_t* data, size_t size) {
            RunLevelFilesInput(data, size);
            EXPECT_EQ(gLevel, nullptr);
            EXPECT_TRUE(gLineObjects.empty());
        });
    EXPECT_GE(cases, 5);
}
