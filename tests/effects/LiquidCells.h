#pragma once

// One image of the liquid grid read back from the card, texel (x, y) = cell
// (x, y), as the floats its half-float texels hold.

#include "core/math/Vector4.h"
#include "effects/WaterGrib.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

// The grid, made once, with its images in this window, emptied, its counters
// at their start and the shipped liquid properties read through the game's
// own reader; null when the images cannot be made.
inline WaterGrib* EmptyLiquidGrid()
{
    if (gWaterGrib == nullptr)
    {
        gWaterGrib = new WaterGrib();
    }
    WaterGrib* grib = gWaterGrib;
    if (!grib->EnsureImages())
    {
        return nullptr;
    }
    grib->Reset(1);
    grib->mDirty = LiquidDirtyRect{};
    grib->mObstacleCur = 0;
    grib->mObstaclePrev = 1;
    grib->mReadBackTile = 0;
    std::fill(std::begin(grib->mTileEvents), std::end(grib->mTileEvents), 0);
    grib->LoadFluidData();
    return grib;
}

class Cells
{
public:
    explicit Cells(const Texture* image) : mTexels(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight * 4)
    {
        glBindTexture(GL_TEXTURE_2D, image->mName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, mTexels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    Vector4 At(int x, int y) const
    {
        const float* t = &mTexels[(static_cast<size_t>(y) * kWaterGribWidth + x) * 4];
        return VectorSet(t[0], t[1], t[2], t[3]);
    }
    const std::vector<float>& Raw() const { return mTexels; }

private:
    std::vector<float> mTexels;
};

// Two liquids of the grid by their kind codes' hundreds: a, the denser,
// and b, the lighter, and how they lie against each other in the columns
// fromX .. toX - 1, from row fromY up.
struct KindCells
{
    int hundreds;
    double total = 0.0;
    double rows = 0.0; // amount-weighted sum of rows
    double MeanRow() const { return total > 0.0 ? rows / total : 0.0; }
};

struct Meeting
{
    KindCells a;
    KindCells b;
    int sharedEdges = 0; // cell edges with a on one side and b on the other
    int gaps = 0;        // dry cells with a and b on opposite sides, in a row or a column
    int lighterUnder = 0; // cells of the lighter kind b with a cell of a right above
    int heavierReach = -1; // the rightmost column where a lies in the lowest row
};

inline Meeting Meet(const Cells& s3, const Cells& s4, int hundredsA, int hundredsB, int fromX = 0,
                    int toX = kWaterGribWidth, int fromY = 0)
{
    Meeting m;
    m.a.hundreds = hundredsA;
    m.b.hundreds = hundredsB;
    auto kindAt = [&](int x, int y) {
        if (x < fromX || y < fromY || x >= toX || y >= kWaterGribHeight || !(s3.At(x, y).z > 0.0f))
        {
            return 0;
        }
        return static_cast<int>(std::floor(s4.At(x, y).z * 0.01f));
    };
    auto opposite = [&](int k1, int k2) {
        return (k1 == hundredsA && k2 == hundredsB) || (k1 == hundredsB && k2 == hundredsA);
    };
    for (int y = fromY; y < kWaterGribHeight; ++y)
    {
        for (int x = fromX; x < toX; ++x)
        {
            const int k = kindAt(x, y);
            KindCells* kind = k == hundredsA ? &m.a : (k == hundredsB ? &m.b : nullptr);
            if (kind != nullptr)
            {
                kind->total += s3.At(x, y).z;
                kind->rows += s3.At(x, y).z * y;
            }
            m.sharedEdges += (opposite(k, kindAt(x + 1, y)) ? 1 : 0) + (opposite(k, kindAt(x, y + 1)) ? 1 : 0);
            m.lighterUnder += k == hundredsB && kindAt(x, y + 1) == hundredsA ? 1 : 0;
            m.heavierReach = y == fromY && k == hundredsA ? x : m.heavierReach;
            if (k == 0)
            {
                m.gaps += (opposite(kindAt(x - 1, y), kindAt(x + 1, y)) ? 1 : 0) +
                          (opposite(kindAt(x, y - 1), kindAt(x, y + 1)) ? 1 : 0);
            }
        }
    }
    return m;
}
