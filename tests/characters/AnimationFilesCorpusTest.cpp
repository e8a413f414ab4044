// Replays the animation readers' fuzz corpus (seeds and every crash found)
// so that each case stays fixed.

#include "../fuzz/AnimationFilesHarness.h"

#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(AnimationFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    const int cases = ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/animation_files", RunAnimationFilesInput);
    EXPECT_GE(cases, 5);
}
