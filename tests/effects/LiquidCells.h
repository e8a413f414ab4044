#pragma once

// One image of the liquid grid read back from the card, texel (x, y) = cell
// (x, y), as the floats its half-float texels hold.

#include "core/math/Vector4.h"
#include "effects/WaterGrib.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <algorithm>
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
