// Replays the animation readers' fuzz corpus (seeds and every crash found)
// so that each case stays fixed: a file is taken with every value a finite
// number, or refused with its reason.

#include "../fuzz/AnimationFilesHarness.h"

#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(AnimationFilesCorpus, EveryCaseLoadsOrIsRefusedWithoutHarm)
{
    int meshes = 0;
    const int cases =
        ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/animation_files", [&](const uint8_t* data, size_t size) {
            const AnimationFilesOutcome outcome = RunAnimationFilesInput(data, size);
            meshes += outcome.mMeshTaken ? 1 : 0;
            EXPECT_TRUE(outcome.mMeshFinite);
            EXPECT_TRUE(outcome.mClipFinite);
            EXPECT_EQ(outcome.mMeshTaken, outcome.mMeshRefusal.empty()) << outcome.mMeshRefusal;
            EXPECT_EQ(outcome.mClipTaken, outcome.mClipRefusal.empty()) << outcome.mClipRefusal;
        });
    EXPECT_GE(meshes, 1) << "the cherry's mesh among the seeds is taken";
    EXPECT_GE(cases, 5);
}
