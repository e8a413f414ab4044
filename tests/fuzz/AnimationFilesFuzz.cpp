// Fuzz target for the skinned mesh and animation clip readers.
// Build with clang: -DGAME_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address, then run
// AnimationFilesFuzz tests/fuzz/corpus/animation_files.

#include "AnimationFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunAnimationFilesInput(data, size);
    return 0;
}
