// Replays the progress reader's fuzz corpus (seeds and every crash found)
// through the game's whole read of the progress file.

#include "ProgressFixture.h"

#include "support/FuzzCorpus.h"

#include <tinyxml2.h>

#include <filesystem>

TEST_F(ProgressTest, EveryCorpusCaseIsReadOrSetAsideWithoutHarm)
{
    const std::filesystem::path corpus = std::filesystem::path(kFuzzCorpusFolder) / "progress";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string seed = ReadText(entry.path().string());
        std::filesystem::remove(ProgressPath() + ".bad");
        WriteText(ProgressPath(), seed);

        gLevelEndPage.ReadProgress();

        // Whatever the seed, the user root afterwards holds a readable
        // progress file, and an unreadable seed is kept beside it.
        const std::string now = ReadText(ProgressPath());
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(now.data(), now.size()), tinyxml2::XML_SUCCESS);
        tinyxml2::XMLDocument original;
        if (original.Parse(seed.data(), seed.size()) != tinyxml2::XML_SUCCESS)
        {
            EXPECT_EQ(ReadText(ProgressPath() + ".bad"), seed);
        }
        else
        {
            EXPECT_EQ(now, seed);
        }
        const float total = gUserProgress.gTotalScore;
        EXPECT_TRUE(total == total) << "the total score became nan";
        ++cases;
    }
    EXPECT_GE(cases, 5);
}
