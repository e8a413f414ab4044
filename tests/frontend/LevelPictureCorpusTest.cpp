// Replays the level picture reader's fuzz corpus (seeds and every crash
// found): a picture of four whole planes is read as it is, any other file is
// refused with a line naming the picture and why.

#include "../fuzz/LevelPictureHarness.h"

#include "support/FuzzCorpus.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(LevelPictureCorpus, AWholePictureIsReadAndAnyOtherSizeIsRefusedWithALine)
{
    ScopedFileRoots roots;
    const std::map<std::string, bool> seeds = {
        {"seed_shipped", true},
        {"seed_empty", false},
        {"seed_cut_short", false},
    };
    int named = 0;
    const int cases = ReplayFuzzCorpusByName(
        std::string(kFuzzCorpusFolder) + "/level_picture",
        [&](const std::string& name, const uint8_t* data, size_t size) {
            LogCapture log;
            // The harness checks that a picture read holds the file's bytes.
            const bool read = RunLevelPictureInput(data, size);
            const std::vector<std::string> lines =
                log.LinesWith("1 Failed to load LoadLevelImage Levels/p1_mode_0_world_0_level_0_image.txt: ");
            EXPECT_EQ(lines.size(), read ? 0u : 1u);
            if (!read)
            {
                EXPECT_NE(lines[0].find(" is " + std::to_string(size) + " bytes, not 262144"), std::string::npos)
                    << lines[0];
            }
            const auto seed = seeds.find(name);
            if (seed != seeds.end())
            {
                ++named;
                EXPECT_EQ(read, seed->second);
            }
        });
    EXPECT_EQ(named, static_cast<int>(seeds.size())) << "every named seed is in the corpus";
    EXPECT_GE(cases, named);

    // One byte past four planes is some other file, not a picture.
    std::vector<uint8_t> longer(4 * kLevelPicturePlaneBytes + 1, 0x5A);
    LogCapture log;
    EXPECT_FALSE(RunLevelPictureInput(longer.data(), longer.size()));
    EXPECT_EQ(log.LinesWith(" is 262145 bytes, not 262144").size(), 1u);
}
