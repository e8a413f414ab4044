// Fuzz target for the progress file reader.
// Build with clang: -DGAME_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address, then run
// ProgressFuzz tests/fuzz/corpus/progress.

#include "frontend/LevelEndPage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gLevelEndPage.ReadProgressText(reinterpret_cast<const char*>(data), size);
    return 0;
}
