#pragma once

#include <cstdint>

// CPU image buffers for texture painting and copies: 2000 rows of 2000
// RGBA8 pixels each, allocated once at start-up.
constexpr int kPixelRowCount = 2000;
constexpr int kPixelRowWidth = 2000;
constexpr int kMaterialMaskTypes = 73;
constexpr int kMaterialMaskRows = 512;

extern uint32_t* gPixelRows[kPixelRowCount];
extern uint32_t* gPixelRowsScratch[kPixelRowCount];
extern uint32_t* gMaterialMaskRows[kMaterialMaskTypes][kMaterialMaskRows];

// Start-up: empties the material mask rows, then allocates both row sets
// (row i of both before row i + 1).
void InitPixelRows();
