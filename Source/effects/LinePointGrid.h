#pragma once

#include <cstdint>

struct LinePoint;

// Outline points of the drawn shapes by 1 x 1 world cell: 128 rows (y) by
// 256 columns (x), at most 49 points a cell, with a count per cell.
constexpr int kLinePointGridRows = 128;
constexpr int kLinePointGridColumns = 256;
constexpr int kLinePointGridCellPoints = 49;

extern LinePoint* gLinePointGrid[kLinePointGridRows][kLinePointGridColumns][kLinePointGridCellPoints];
extern int32_t gLinePointGridCounts[kLinePointGridRows][kLinePointGridColumns];

// The wind grid, on the same cells: how many points of wind emitters lie in
// a cell this frame and the sums of their x and y velocities. Cleared by
// every rebuild of the point grid, filled by the emitters, read by ropes.
extern int32_t gGridEmitterCount[kLinePointGridRows][kLinePointGridColumns];
extern float gGridEmitterSumX[kLinePointGridRows][kLinePointGridColumns];
extern float gGridEmitterSumY[kLinePointGridRows][kLinePointGridColumns];

// The grid cell of a coordinate along either axis, truncated toward zero
// (-0.5 lies in cell 0). Positions come from level files and may hold any
// number: one that is not a number or lies farther out than any grid gives
// false, before it is ever turned into an integer.
inline bool LinePointGridCell(float coordinate, int64_t* cell)
{
    if (!(coordinate > -1.0e9f && coordinate < 1.0e9f))
    {
        return false;
    }
    *cell = static_cast<int64_t>(coordinate);
    return true;
}
