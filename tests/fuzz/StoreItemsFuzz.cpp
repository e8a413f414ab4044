// Fuzz target for the shared-level store's item and name files.
// Build with clang: -DGAME_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address, then run
// StoreItemsFuzz tests/fuzz/corpus/store_items.

#include "StoreItemsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunStoreItemsInput(data, size);
    return 0;
}
