#include "meshes/GO_Mesh.h"

#include "core/draw/PixelRows.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/FrontTextureImage.h"
#include "meshes/LinePoint.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The region refill of build types 6 and 7: the outline's black band is in
// the texture; a region grown inside it in the scratch rows decides where
// the material picture shows.
namespace
{
using front_texture::Alpha;
using front_texture::MaskImage;
using front_texture::Red;
using front_texture::RowsReady;

// Region growth: a texel is still open while its alpha is below this, and
// carries the region on while its red is above kCarriesRegion (the seed and
// grown codes do, the black band does not).
constexpr uint32_t kOpenAlpha = 200;
constexpr uint32_t kCarriesRegion = 20;
constexpr uint32_t kUnfilledAlpha = 20;
// A region reaching this close to the border has leaked out of the outline.
constexpr int32_t kBorderReach = 2;
constexpr int32_t kLargestRing = 401;
constexpr int32_t kFurtherSeeds = 10;
// The seeds along the outline stand this many texels inside it.
constexpr float kSeedInset = 2.6f;
// A dilation mark of the scratch rows before it becomes kFrontDilation.
constexpr uint32_t kDilationMark = 1;

uint32_t& Scratch(int32_t x, int32_t y)
{
    return gPixelRowsScratch[y][x];
}

void CopyImageToScratch(const MaskImage& image)
{
    for (int32_t y = 0; y < image.h; ++y)
    {
        std::memcpy(gPixelRowsScratch[y], gPixelRows[y], sizeof(uint32_t) * image.w);
    }
}

// One pass over the square ring of the given side around the seed in the
// scratch rows: an open texel with a 4-neighbour in the region joins it.
// -1 when the region reached the border, else 1 when a texel joined.
int32_t GrowRing(const MaskImage& image, int32_t cx, int32_t cy, int32_t side)
{
    const int32_t r = side / 2;
    bool changed = false;
    const auto carries = [&](int32_t x, int32_t y) {
        return image.Inside(x, y) && Red(Scratch(x, y)) > kCarriesRegion;
    };
    const auto visit = [&](int32_t x, int32_t y) {
        if (!image.Inside(x, y) || Alpha(Scratch(x, y)) >= kOpenAlpha)
        {
            return true;
        }
        if (!carries(x - 1, y) && !carries(x + 1, y) && !carries(x, y - 1) && !carries(x, y + 1))
        {
            return true;
        }
        Scratch(x, y) = kFrontGrown;
        changed = true;
        return x >= kBorderReach && y >= kBorderReach && x < image.w - kBorderReach && y < image.h - kBorderReach;
    };
    // Walked both ways round, so the region runs along the ring in either
    // direction (up an arm as well as down it).
    for (int32_t k = -r; k <= r; ++k)
    {
        if (!visit(cx + k, cy - r) || !visit(cx + r, cy + k) || !visit(cx - k, cy + r) || !visit(cx - r, cy - k))
        {
            return -1;
        }
    }
    for (int32_t k = r; k >= -r; --k)
    {
        if (!visit(cx - r, cy - k) || !visit(cx - k, cy + r) || !visit(cx + r, cy + k) || !visit(cx + k, cy - r))
        {
            return -1;
        }
    }
    return changed ? 1 : 0;
}
} // namespace

bool GO_Mesh::GrowRegion(int32_t column, int32_t row, int32_t copy)
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    if (!RowsReady() || !image.Inside(column, row))
    {
        return false;
    }
    if (copy == 1)
    {
        CopyImageToScratch(image);
    }
    if (Scratch(column, row) != 0)
    {
        return false;
    }
    Scratch(column, row) = kFrontSeed;
    const int32_t largest = 2 * std::max(image.w, image.h) + 3;
    bool grown = true;
    for (int32_t side = 3; side <= largest; side += 2)
    {
        const int32_t result = GrowRing(image, column, row, side);
        if (result < 0)
        {
            grown = false;
            break;
        }
        if (result == 0)
        {
            break;
        }
    }
    grown = grown && GrowRegionRings(column, row);
    if (!grown && copy == 1)
    {
        // The leaked growth is undone, so the next seed starts clean.
        CopyImageToScratch(image);
    }
    return grown;
}

bool GO_Mesh::GrowRegionRings(int32_t column, int32_t row)
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    // From outside in: pockets the outward pass went round are reached
    // from their far side.
    for (int32_t side = kLargestRing; side >= 3; side -= 2)
    {
        if (GrowRing(image, column, row, side) < 0)
        {
            return false;
        }
    }
    return true;
}

bool GO_Mesh::FindUnfilledSeed(int32_t* column, int32_t* row) const
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    if (!RowsReady())
    {
        return false;
    }
    for (int32_t y = 1; y < image.h - 1; ++y)
    {
        for (int32_t x = 1; x < image.w - 1; ++x)
        {
            if (Alpha(Scratch(x, y)) >= kUnfilledAlpha)
            {
                continue;
            }
            if (Red(Scratch(x - 1, y)) > kCarriesRegion || Red(Scratch(x + 1, y)) > kCarriesRegion ||
                Red(Scratch(x, y - 1)) > kCarriesRegion || Red(Scratch(x, y + 1)) > kCarriesRegion)
            {
                *column = x;
                *row = y;
                return true;
            }
        }
    }
    return false;
}

void GO_Mesh::TileMaterialIntoMask(int32_t)
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    const int32_t material = CheckedMaterialId(mMaterialType);
    const Texture* picture = gMaterialTextures[material];
    // The picture's texels, kept for the run: the region tools use it again.
    static std::vector<uint32_t> texels;
    if (!RowsReady() || picture == nullptr || !picture->ReadPixelWords(texels))
    {
        return;
    }
    const int32_t pw = picture->mWidth;
    const int32_t ph = picture->mHeight;
    const auto wrap = [](int32_t value, int32_t size) { return ((value % size) + size) % size; };
    const int32_t startRow = static_cast<int32_t>(mTextureOffset.y / 0.05f);
    const int32_t startColumn = static_cast<int32_t>(mTextureOffset.x / 0.05f);
    for (int32_t y = 0; y < image.h; ++y)
    {
        const uint32_t* source = texels.data() + static_cast<size_t>(wrap(startRow + y, ph)) * pw;
        for (int32_t x = 0; x < image.w; ++x)
        {
            image.At(x, y) = source[wrap(startColumn + x, pw)] - 0x1000000u;
        }
    }
}

void GO_Mesh::DilateOrErodeScratch(int32_t mode)
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    if (!RowsReady())
    {
        return;
    }
    const auto isRegion = [&](int32_t x, int32_t y) {
        return image.Inside(x, y) && Scratch(x, y) >= 2 && Scratch(x, y) != kDilationMark;
    };
    for (int32_t y = 0; y < image.h; ++y)
    {
        for (int32_t x = 0; x < image.w; ++x)
        {
            bool nearRegion = false;
            bool nearEmpty = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    nearRegion = nearRegion || isRegion(x + dx, y + dy);
                    nearEmpty = nearEmpty || (image.Inside(x + dx, y + dy) && Scratch(x + dx, y + dy) == 0);
                }
            }
            uint32_t& p = Scratch(x, y);
            if (mode == 1 ? (p == 0 && nearRegion) : (isRegion(x, y) && nearEmpty))
            {
                p = kDilationMark;
            }
        }
    }
    const uint32_t marked = mode == 1 ? kFrontDilation : 0u;
    for (int32_t y = 0; y < image.h; ++y)
    {
        std::replace(gPixelRowsScratch[y], gPixelRowsScratch[y] + image.w, kDilationMark, marked);
    }
}

void GO_Mesh::RefillMaskRegion(int32_t mode)
{
    Texture* texture = FrontTexture();
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    if (texture == nullptr || !texture->IsValid() || !RowsReady() || image.w < 1 || image.h < 1)
    {
        return;
    }
    ClearTextureMask(image.w, image.h);
    SyncPixelRowsWithTextureMode(image.w, image.h, texture, 0, 0, 0);
    // The centre first, then just inside each outline point (the image
    // holds the texture's rows, top first).
    bool grown = GrowRegion(image.w / 2, image.h / 2, 1);
    const float scale = mFrontTexelsPerUnit;
    for (size_t i = 0; i < mlinepoints.size() && !grown; ++i)
    {
        const LinePoint* p = mlinepoints[i];
        const float column = static_cast<float>(image.w) * 0.5f + p->mPos.x * scale - kSeedInset * p->mNormal.x;
        const float row = static_cast<float>(image.h) -
                          (static_cast<float>(image.h) * 0.5f + p->mPos.y * scale - kSeedInset * p->mNormal.y);
        grown = GrowRegion(static_cast<int32_t>(column), static_cast<int32_t>(row), 1);
    }
    if (mode == 0)
    {
        int32_t column = 0;
        int32_t row = 0;
        int32_t seeds = 0;
        for (; seeds < kFurtherSeeds && FindUnfilledSeed(&column, &row); ++seeds)
        {
            GrowRegion(column, row, 0);
        }
        if (seeds == kFurtherSeeds)
        {
            // Ten regions and still more: the refill gives up on regions.
            CopyImageToScratch(image);
        }
    }
    TileMaterialIntoMask(0);
    UpdateMaterialProperties();
    if (mode == 3)
    {
        DilateOrErodeScratch(1);
        DilateOrErodeScratch(1);
    }
    SyncPixelRowsWithTextureMode(image.w, image.h, texture, 3, 0, 0);
}
