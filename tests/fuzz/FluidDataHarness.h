#pragma once

// Shared by the liquid properties file's fuzz target and the corpus replay:
// the bytes become "Levels/fluiddata.xml" under an assets root of their own
// and the grid reads them as every level load does. Whatever the bytes, every
// liquid ends with finite properties that give it weight and a temperature:
// a refused file or value leaves the built-in ones.

#include "LiquidFileHarness.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

struct FluidDataOutcome
{
    // The file could not be read or parsed (the reader threw).
    bool mRefused = false;
    // The records as the load left them.
    FluidProperties mFluid[kFluidKindCount];
};

inline FluidDataOutcome RunFluidDataInput(const uint8_t* data, size_t size)
{
    FluidDataOutcome outcome;
    WaterGrib* const grid = &LiquidFileCase::Grid();
    {
        const LiquidFileCase file(kFluidDataFile, data, size);
        try
        {
            grid->LoadFluidData();
        }
        catch (const char* message)
        {
            if (std::strcmp(message, "Failed to load fluiddata") != 0)
            {
                __builtin_trap();
            }
            outcome.mRefused = true;
        }
    }
    for (int32_t k = 0; k < kFluidKindCount; ++k)
    {
        const FluidProperties& fluid = grid->mFluid[k];
        for (int32_t f = 0; f < kFluidFieldCount; ++f)
        {
            if (!std::isfinite(fluid.*kFluidFields[f]))
            {
                __builtin_trap();
            }
        }
        // A liquid without weight or temperature stops spreading or reads as dry.
        if (!(fluid.mDensity > 0.0f) || !(fluid.mHeatBase > 0.0f) || fluid.mFlowY != 2.0f)
        {
            __builtin_trap();
        }
        outcome.mFluid[k] = fluid;
    }
    return outcome;
}
