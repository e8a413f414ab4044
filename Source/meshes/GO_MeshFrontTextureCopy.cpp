/*
 * Changes one front texture by the texels of another laid over it at an offset. The region marker
 * and the seam blend share one path: lock the source for reading, load the destination into the
 * pixel rows, mark texels there by comparing whole colour values, unlock, and write the rows back.
 * Passes that must not see their own marks read a snapshot in the scratch rows. Both row buffers
 * are shared, so one operation has to finish before another starts. The last two methods only pass
 * the two textures and this shape's size on to the pixel row routines.
 */
#include "meshes/GO_Mesh.h"

#include "core/draw/PixelRows.h"
#include "meshes/FrontTextureImage.h"
#include "render/GX.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstring>

// The level editor's copies between the front textures of two shapes: a
// region marked where it may land, a seam blended where two masks meet, one
// mask cut by another. Each works in the shared rows (texture row order)
// and writes its result back to the texture.
namespace
{
using front_texture::RowsReady;

// Texels are compared as whole 0xAARRGGBB numbers, so a value above this has an alpha of at least
// 1. Black with alpha 1 equals it and still counts as unset.
constexpr uint32_t kSetAbove = 0x1000000u;
constexpr int32_t kBlockedSpread = 2;
constexpr uint32_t kFirstFadeAlpha = 15;
constexpr uint32_t kFreeColour = kFrontFree & 0xffffffu;
// Below this only 0 to 3 remain: alpha, red and green are 0.
constexpr uint32_t kNearlyEmpty = 4;
constexpr uint32_t kDarkChannel = 0x11u;

// The loops index the fixed-size rows without checks of their own, so each size must pass here
// first.
bool Fits(int32_t w, int32_t h)
{
    return w > 0 && h > 0 && w <= kPixelRowWidth && h <= kPixelRowCount && RowsReady();
}

// Usable only while the texture is locked. The pitch is in bytes, hence the step through a byte
// pointer; y is not checked.
const uint32_t* LockedRow(const Texture* texture, int32_t y)
{
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(texture->mLocked.bits) +
                                             static_cast<int64_t>(y) * texture->mLocked.pitch);
}

// Keeps the image as it was before a pass, so what the pass marks does not
// feed the same pass.
void CopyToScratch(int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; ++y)
    {
        std::memcpy(gPixelRowsScratch[y], gPixelRows[y], sizeof(uint32_t) * w);
    }
}

// Dark: each colour channel below 0x11 (the black band, not the green ring).
bool Dark(uint32_t texel)
{
    return ((texel >> 16) & 0xffu) < kDarkChannel && ((texel >> 8) & 0xffu) < kDarkChannel &&
           (texel & 0xffu) < kDarkChannel;
}

// An opaque texel of red only (its two lowest bytes 0), above the black band.
bool HeldByDestination(uint32_t texel)
{
    // With the two lowest bytes 0, the comparison leaves out pure black, so the smallest value
    // accepted is 0xff010000.
    return (texel >> 24) == 0xffu && texel > 0xff000005u && (texel & 0xffffu) == 0;
}

// Free texels within two columns of a blocked one are blocked as well.
void SpreadBlocked(int32_t w, int32_t h)
{
    CopyToScratch(w, h);
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            if (gPixelRowsScratch[y][x] != kFrontFree)
            {
                continue;
            }
            // A blocked texel at column 10 reaches free columns 8 to 12 of its own row. Read from
            // the live rows instead, the mark would run on along the whole free run to the right.
            for (int32_t d = -kBlockedSpread; d <= kBlockedSpread; ++d)
            {
                const int32_t nx = x + d;
                if (nx >= 0 && nx < w && gPixelRowsScratch[y][nx] == kFrontBlocked)
                {
                    gPixelRows[y][x] = kFrontBlocked;
                    break;
                }
            }
        }
    }
}

// Each column's free run grows more opaque upward (row 0 is the top).
void FadeFreeRuns(int32_t w, int32_t h)
{
    for (int32_t x = 0; x < w; ++x)
    {
        uint32_t alpha = kFirstFadeAlpha;
        for (int32_t y = h - 1; y >= 0; --y)
        {
            uint32_t& texel = gPixelRows[y][x];
            if (texel != kFrontFree)
            {
                alpha = kFirstFadeAlpha;
                continue;
            }
            // A run's lowest three texels get alpha 15, 16 and 17. The cap holds from the 241st
            // texel on, where a larger alpha would be shifted out of the word and wrap to 0.
            texel = (std::min(alpha, 255u) << 24) | kFreeColour;
            ++alpha;
        }
    }
}

// The source area of the seam blend: the source texel under a destination
// texel, 0 outside the source.
struct SeamSource
{
    // Must stay locked as long as Under is called; w and h may not exceed its real size.
    const Texture* texture;
    int32_t w;
    int32_t h;
    int32_t ox;
    int32_t oy;

    uint32_t Under(int32_t x, int32_t y) const
    {
        // With ox 5, destination column 7 reads source column 2.
        const int32_t sx = x - ox;
        const int32_t sy = y - oy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
        {
            return 0;
        }
        return LockedRow(texture, sy)[sx];
    }
};

// Looks for a neighbour that is set in the destination but has nothing of the source over it. The
// snapshot is read, so fresh seam marks do not count as set.
bool NextToSetWithoutSource(int32_t x, int32_t y, int32_t w, int32_t h, const SeamSource& source)
{
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < w && ny < h &&
                gPixelRowsScratch[ny][nx] > kSetAbove && source.Under(nx, ny) == 0)
            {
                return true;
            }
        }
    }
    return false;
}

// Reads the live rows, because the snapshot was taken before the seam marks were made.
bool NextToSeam(int32_t x, int32_t y, int32_t w, int32_t h)
{
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && gPixelRows[ny][nx] == kFrontSeam)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

void GO_Mesh::MaskFrontTextureRegion(Texture* source, int32_t dx, int32_t dy)
{
    Texture* texture = FrontTexture();
    const int32_t w = mFrontTextureWidth;
    const int32_t h = mFrontTextureHeight;
    if (texture == nullptr || !texture->IsValid() || source == nullptr || source == texture || !Fits(w, h))
    {
        return;
    }
    if (source->Lock(0, &source->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return;
    }
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(w, h, texture, 0, 0, 0);
    for (int32_t sy = 0; sy < source->mHeight; ++sy)
    {
        const uint32_t* row = LockedRow(source, sy);
        const int32_t y = sy + dy;
        // A source row that lands outside the image ends this loop at once.
        for (int32_t sx = 0; sx < source->mWidth && y >= 0 && y < h; ++sx)
        {
            const int32_t x = sx + dx;
            if (row[sx] > kSetAbove && x >= 0 && x < w)
            {
                uint32_t& texel = gPixelRows[y][x];
                // Each destination texel is met at most once, so a marker written here is never
                // tested again as old content.
                texel = HeldByDestination(texel) ? kFrontBlocked : kFrontFree;
            }
        }
    }
    source->Unlock(nullptr);
    // Spreading must come before fading: it finds free texels by their exact value, which the fade
    // replaces with varying alphas.
    SpreadBlocked(w, h);
    FadeFreeRuns(w, h);
    SyncPixelRowsWithTextureMode(w, h, texture, 1, 0, 0);
}

// Works on its arguments alone and uses none of this shape's own fields.
void GO_Mesh::BlendFrontTextureSeam(int32_t dw, int32_t dh, Texture* destination, int32_t sw, int32_t sh,
                                    int32_t ox, int32_t oy, Texture* source)
{
    if (destination == nullptr || source == nullptr || destination == source || !destination->IsValid())
    {
        return;
    }
    dw = std::min(dw, destination->mWidth);
    dh = std::min(dh, destination->mHeight);
    // The lock comes last, so a size that does not fit returns with nothing left locked.
    if (!Fits(dw, dh) || source->Lock(0, &source->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return;
    }
    const SeamSource under{source, std::min(sw, source->mWidth), std::min(sh, source->mHeight), ox, oy};
    ClearTextureMask(dw, dh);
    SyncPixelRowsWithTextureMode(dw, dh, destination, 0, 0, 0);
    CopyToScratch(dw, dh);
    // The area is the source's rectangle plus one texel on each side, cut to the destination: ox
    // 10 and width 20 give columns 9 to 30.
    const int32_t x0 = std::max(ox - 1, 0);
    const int32_t y0 = std::max(oy - 1, 0);
    const int32_t x1 = std::min(ox + under.w + 1, dw);
    const int32_t y1 = std::min(oy + under.h + 1, dh);
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            const uint32_t texel = gPixelRowsScratch[y][x];
            if (texel < kNearlyEmpty)
            {
                gPixelRows[y][x] = NextToSetWithoutSource(x, y, dw, dh, under) ? kFrontSeam : texel;
            }
            else if (texel > kSetAbove && Dark(texel))
            {
                gPixelRows[y][x] = kFrontFill;
            }
        }
    }
    // A separate pass, since a green texel's seam neighbour may lie to its right or below and must
    // already be marked.
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            if (gPixelRowsScratch[y][x] == kFrontGreen && NextToSeam(x, y, dw, dh))
            {
                // Outside the source this is 0, which clears the green texel.
                gPixelRows[y][x] = under.Under(x, y);
            }
        }
    }
    source->Unlock(nullptr);
    SyncPixelRowsWithTextureMode(dw, dh, destination, 1, 0, 0);
}

void GO_Mesh::CopyFrontTexturePixels(const GO_Mesh* source)
{
    if (source == nullptr)
    {
        return;
    }
    CopyTexturePixelsMasked(mFrontTextureWidth, mFrontTextureHeight, source->FrontTexture(), FrontTexture());
}

void GO_Mesh::ClearFrontTextureUnder(const GO_Mesh* source, int32_t ox, int32_t oy)
{
    if (source == nullptr)
    {
        return;
    }
    CopyTexturePixelsMaskedAt(mFrontTextureWidth, mFrontTextureHeight, ox, oy, source->FrontTexture(),
                              FrontTexture(), false);
}
