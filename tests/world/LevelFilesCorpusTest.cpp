// Replays the level loaders' fuzz corpus (seeds and every crash found) so
// that each case stays fixed.

#include "../fuzz/LevelFilesHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(LevelFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    const std::filesystem::path corpus =
        std::filesystem::path(GAME_FUZZ_CORPUS_FOLDER) / "level_files";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        RunLevelFilesInput(bytes.data(), bytes.size());
        EXPECT_EQ(gLevel, nullptr);
        EXPECT_TRUE(gLineObjects.empty());
        ++cases;
    }
    EXPECT_GE(cases, 5);
}
