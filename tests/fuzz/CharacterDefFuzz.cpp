// Fuzz target for the character definition reader. Build as the other
// targets (-DGAME_BUILD_FUZZ=ON with clang), then run
// CharacterDefFuzz tests/fuzz/corpus/character_defs.

#include "CharacterDefHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunCharacterDefInput(data, size);
    return 0;
}
