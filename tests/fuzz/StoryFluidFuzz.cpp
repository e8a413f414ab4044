// Fuzz target for a story level's separate liquid file. Build as the other
// targets (-DGAME_BUILD_FUZZ=ON with clang), then run
// StoryFluidFuzz tests/fuzz/corpus/story_fluid.

#include "StoryFluidHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunStoryFluidInput(data, size);
    return 0;
}
