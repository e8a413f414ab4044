// Fuzz target for the level container and level XML readers.
// Build with clang: -DGAME_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address, then run
// LevelFilesFuzz tests/fuzz/corpus/level_files.

#include "LevelFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunLevelFilesInput(data, size);
    return 0;
}
