#pragma once

// One image of the liquid grid read back from the card, texel (x, y) = cell
// (x, y), as the floats its half-float texels hold.

#include "core/math/Vector4.h"
#include "effects/WaterGrib.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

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
