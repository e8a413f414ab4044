/*
 * Defines the zero-initialised arrays behind the object grid and the wind grid, indexed by row (y)
 * first, then column (x).
 */
#include "effects/LinePointGrid.h"

LinePoint* gLinePointGrid[kLinePointGridRows][kLinePointGridColumns][kLinePointGridCellSlots] = {};
int32_t gLinePointGridCount[kLinePointGridRows][kLinePointGridColumns] = {};
int32_t gGridEmitterCount[kLinePointGridRows][kLinePointGridColumns] = {};
float gGridEmitterSumX[kLinePointGridRows][kLinePointGridColumns] = {};
float gGridEmitterSumY[kLinePointGridRows][kLinePointGridColumns] = {};
