#include "effects/LinePointGrid.h"

LinePoint* gLinePointGrid[kLinePointGridRows][kLinePointGridColumns][kLinePointGridCellPoints] = {};
int32_t gLinePointGridCounts[kLinePointGridRows][kLinePointGridColumns] = {};
