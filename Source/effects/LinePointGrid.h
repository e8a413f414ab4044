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
