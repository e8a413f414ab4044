// Fuzz target for the level picture reader. Build as the other targets
// (-DGAME_BUILD_FUZZ=ON with clang), then run
// LevelPictureFuzz -max_len=300000 tests/fuzz/corpus/level_picture.

#include "LevelPictureHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunLevelPictureInput(data, size);
    return 0;
}
