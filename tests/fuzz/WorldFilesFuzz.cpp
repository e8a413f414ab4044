// Fuzz target for the per-world readers (available characters, background data).
// Build with clang: -DGAME_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address, then run
// WorldFilesFuzz tests/fuzz/corpus/world_files.

#include "WorldFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunWorldFilesInput(data, size);
    return 0;
}
