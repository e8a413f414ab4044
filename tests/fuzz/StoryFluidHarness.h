#pragma once

// Shared by the story level's liquid file fuzz target and the corpus replay:
// the bytes become the separate "_fluid.txt.le" file of the selected story
// level under an assets root of their own, and the grid reads it as a story
// level's load does when its container holds no liquid block. A block that
// does not fit the grid or is cut short is refused with a line; cells the
// grid cannot hold are mended with a line.

#include "LiquidFileHarness.h"

#include <cstdint>
#include <string>

// True when the block was read.
inline bool RunStoryFluidInput(const uint8_t* data, size_t size)
{
    const LiquidFileCase file(WaterGrib::SeparateFluidName(false), data, size);
    const bool read = LiquidFileCase::Grid().LoadFluid(nullptr);
    return read;
}
