// Replays the animation readers' fuzz corpus (seeds and every crash found)
// so that each case stays fixed.

#include "../fuzz/AnimationFilesHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(AnimationFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    const std::filesystem::path corpus = std::filesystem::path(GAME_FUZZ_CORPUS_FOLDER) / "animation_files";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        RunAnimationFilesInput(bytes.data(), bytes.size());
        ++cases;
    }
    EXPECT_GE(cases, 5);
}
