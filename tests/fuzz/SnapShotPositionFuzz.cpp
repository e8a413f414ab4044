// Fuzz target for the level's snapshot position reader. Build as the other
// targets (-DGAME_BUILD_FUZZ=ON with clang), then run
// SnapShotPositionFuzz tests/fuzz/corpus/snapshot_position.

#include "SnapShotPositionHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunSnapShotPositionInput(data, size);
    return 0;
}
