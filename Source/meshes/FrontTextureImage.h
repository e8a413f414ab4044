#pragma once

#include "core/draw/PixelRows.h"
#include "meshes/GO_Mesh.h"

#include <algorithm>
#include <cstdint>

// The painting image of the front-texture steps: the top-left W x H pixels
// of the shared rows (or of the scratch rows), never more than they hold.
namespace front_texture
{
inline bool RowsReady()
{
    return gPixelRows[kPixelRowCount - 1] != nullptr && gPixelRowsScratch[kPixelRowCount - 1] != nullptr;
}

// The painting image: W x H pixels of the shared rows (y upward while the
// mask is painted, the texture's row order once read back), never more than
// the rows hold.
struct MaskImage
{
    MaskImage(int32_t width, int32_t height)
        : w(std::clamp(width, 0, kPixelRowWidth)), h(std::clamp(height, 0, kPixelRowCount))
    {
    }

    int32_t w;
    int32_t h;

    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint32_t& At(int32_t x, int32_t y) const { return gPixelRows[y][x]; }
    void Put(int32_t x, int32_t y, uint32_t code) const
    {
        if (Inside(x, y))
        {
            At(x, y) = code;
        }
    }
    // An empty inner pixel with a 4-neighbour holding the fill takes it.
    void Spread(int32_t x, int32_t y) const
    {
        uint32_t& p = At(x, y);
        if (p == 0 && (At(x - 1, y) == kFrontFill || At(x + 1, y) == kFrontFill || At(x, y - 1) == kFrontFill ||
                       At(x, y + 1) == kFrontFill))
        {
            p = kFrontFill;
        }
    }
};

// The four directional sweeps over the inner image (rows 1 .. h-2, columns
// 1 .. w-2) that the in-place steps use, so what one pixel changes carries
// on in every direction: rows upward and downward with columns rightward,
// columns rightward and leftward with rows downward.
template <typename Step>
void ForEachSweep(int32_t w, int32_t h, Step step)
{
    for (int32_t y = 1; y <= h - 2; ++y)
    {
        for (int32_t x = 1; x <= w - 2; ++x)
        {
            step(x, y);
        }
    }
    for (int32_t y = h - 2; y >= 1; --y)
    {
        for (int32_t x = 1; x <= w - 2; ++x)
        {
            step(x, y);
        }
    }
    for (int32_t x = 1; x <= w - 2; ++x)
    {
        for (int32_t y = h - 2; y >= 1; --y)
        {
            step(x, y);
        }
    }
    for (int32_t x = w - 3; x >= 1; --x)
    {
        for (int32_t y = h - 2; y >= 1; --y)
        {
            step(x, y);
        }
    }
}

// The bytes the region steps test: alpha (the first byte of 0xAARRGGBB)
// and red (the second).
inline uint32_t Alpha(uint32_t code)
{
    return code >> 24;
}
inline uint32_t Red(uint32_t code)
{
    return (code >> 16) & 0xffu;
}
} // namespace front_texture
