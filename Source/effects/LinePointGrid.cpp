#include "effects/LinePointGrid.h"

LinePoint* gLinePointGrid[kLinePointGridRows][kLinePointGridColumns][kLinePointGridCellPoints] = {};
int32_t gLinePointGridCounts[kLinePointGridRows][kLinePointGridColumns] = {};
int32_t gGridEmitterCount[kLinePointGridRows][kLinePointGridColumns] = {};
float gGridEmitterSumX[kLinePointGridRows][kLinePointGridColumns] = {};
float gGridEmitterSumY[kLinePointGridRows][kLinePointGridColumns] = {};
