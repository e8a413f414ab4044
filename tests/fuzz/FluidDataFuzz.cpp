// Fuzz target for the liquid properties reader. Build as the other targets
// (-DGAME_BUILD_FUZZ=ON with clang), then run
// FluidDataFuzz tests/fuzz/corpus/fluid_data.

#include "FluidDataHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunFluidDataInput(data, size);
    return 0;
}
