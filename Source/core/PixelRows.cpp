/*
 * Defines the row tables and allocates both pixel row sets, each row a separate zeroed block.
 * Repeating InitPixelRows keeps the rows and their pixels but sets the mask pointers back to null.
 */
#include "core/PixelRows.h"

uint32_t* gPixelRows[kPixelRowCount] = {};
uint32_t* gPixelRowsScratch[kPixelRowCount] = {};
uint32_t* gMaterialMaskRows[kMaterialMaskTypes][kMaterialMaskRows] = {};

void InitPixelRows()
{
    for (auto& rows : gMaterialMaskRows)
    {
        for (auto& row : rows)
        {
            row = nullptr;
        }
    }
    for (int i = 0; i < kPixelRowCount; ++i)
    {
        if (gPixelRows[i] == nullptr)
        {
            gPixelRows[i] = new uint32_t[kPixelRowWidth]();
        }
        if (gPixelRowsScratch[i] == nullptr)
        {
            gPixelRowsScratch[i] = new uint32_t[kPixelRowWidth]();
        }
    }
}
