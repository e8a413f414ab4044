// Times the liquid grid's CPU step (the path behind gLiquidGpuPath = 0) on a
// full 256 x 128 level: the lower half of the records poured with water and
// a band of oil above it, on a floor and between two walls of the obstacle
// mirror. Prints the median and 99th percentile milliseconds of StepCpu over
// the timed steps after a few warm ones. Needs no window.

#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kWarmSteps = 20;
constexpr int kSteps = 300;

void SetObstacle(WaterGrib& grid, int x, int y)
{
    for (int k = 0; k < 4; ++k)
    {
        grid.mObstacleMirror[static_cast<size_t>(2 * y + k / 2) * kWaterGribWidth + 2 * x + k % 2] =
            VectorSet(0.0f, 1.0f, 1.0f, 0.0f);
    }
}

void Fill(WaterGrib& grid)
{
    for (int x = 0; x < kLiquidCpuWidth; ++x)
    {
        SetObstacle(grid, x, 3);
    }
    for (int y = 3; y < kLiquidCpuHeight; ++y)
    {
        SetObstacle(grid, 4, y);
        SetObstacle(grid, kLiquidCpuWidth - 5, y);
    }
    for (int y = 4; y < kLiquidCpuHeight / 2 + 16; ++y)
    {
        for (int x = 5; x < kLiquidCpuWidth - 5; ++x)
        {
            CellRecord& cell = grid.CpuCell(x, y);
            cell.mKind = y < kLiquidCpuHeight / 2 ? 0 : 3;
            cell.mAmount = 1.0f;
            cell.mHeat = grid.mFluid[cell.mKind].mHeatBase;
            cell.mVelocity = VectorSet(((x * 7 + y * 3) % 11 - 5) * 0.02f, 0.0f, 0.0f, 0.0f);
        }
    }
}
} // namespace

int main()
{
    FileSystem::Instance()->InitAssetsPath();
    Globals::SetTuningValues();
    gLiquidGpuPath = 0;
    Level level;
    level.mLevX = static_cast<float>(kLiquidCpuWidth);
    level.mLevY = static_cast<float>(kLiquidCpuHeight);
    gLevel = &level;
    gShaderPipe = nullptr; // the step needs no window or images
    WaterGrib grid;
    grid.LoadFluidData();
    grid.Reset(1);
    Fill(grid);

    std::vector<double> ms;
    ms.reserve(kSteps);
    for (int i = 0; i < kWarmSteps + kSteps; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        grid.StepCpu();
        const auto end = std::chrono::steady_clock::now();
        if (i >= kWarmSteps)
        {
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("StepCpu on %d x %d records (%d steps after %d warm): median %.3f ms, p99 %.3f ms\n",
                kLiquidCpuWidth, kLiquidCpuHeight, kSteps, kWarmSteps, median, p99);
    std::printf("water total %.3f, oil total %.3f\n", grid.mKindTotals[0], grid.mKindTotals[3]);
    return 0;
}
