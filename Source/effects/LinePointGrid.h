#pragma once

#include <cstdint>

struct LinePoint;

// The object grid: the outline points of the level's shapes and characters
// and the points of collidable emitters, by 1 x 1 world cell: 128 rows (y)
// by 256 columns (x). A cell has 50 slots of which at most 49 are used; the
// count says how many. Rebuilt every frame by the water process.
constexpr int kLinePointGridRows = 128;
constexpr int kLinePointGridColumns = 256;
constexpr int kLinePointGridCellSlots = 50;
constexpr int kLinePointGridCellPoints = 49;

extern LinePoint* gLinePointGrid[kLinePointGridRows][kLinePointGridColumns][kLinePointGridCellSlots];
extern int32_t gLinePointGridCount[kLinePointGridRows][kLinePointGridColumns];

// The wind grid, on the same cells: how many wind emitters (behaviour 166)
// were entered in a cell this frame and the sums of their x and y
// velocities. Cleared and filled by every rebuild of the object grid.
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
