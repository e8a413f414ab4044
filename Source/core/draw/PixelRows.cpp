/*
 * Moves pixels between the CPU row buffers, textures and the render device. The row functions work
 * on the top-left w by h corner of gPixelRows, with gPixelRowsScratch as a second image, mask or
 * work space; they do nothing until InitPixelRows has run. Transfer carries pixels between rows
 * and textures. The single-texel functions rely on a mapping already held in the texture's
 * mLocked, while the whole-texture functions lock and unlock for themselves. The release functions
 * leave textures that the resource manager reports as shared.
 */
#include "core/draw/PixelRows.h"

#include "core/base/Helpers.h"
#include "core/math/Vector4.h"
#include "render/GX.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstring>

uint32_t* gPixelRows[kPixelRowCount] = {};
uint32_t* gPixelRowsScratch[kPixelRowCount] = {};
uint8_t* gMaterialEdgeMasks[kMaterialMaskTypes][kMaterialMaskRows] = {};

// May be called again: existing rows keep their pixels, while the mask pointers go back to null.
// Rows are separate blocks, so an image can't be copied across them with one memcpy.
void InitPixelRows()
{
    for (auto& rows : gMaterialEdgeMasks)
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

namespace
{
// Also tests for a live mapping, so on an unlocked texture the texel getters return zeros and the
// setters do nothing.
bool Inside(const Texture* texture, int32_t x, int32_t y)
{
    return texture != nullptr && texture->mLocked.bits != nullptr && x >= 0 && y >= 0 &&
           x < texture->mWidth && y < texture->mHeight;
}

// The caller must have passed Inside first. The pitch is in bytes and can exceed width * 4, so the
// row offset can't be derived from the width.
uint8_t* TexelRGBA8(const Texture* texture, int32_t x, int32_t y)
{
    return static_cast<uint8_t*>(texture->mLocked.bits) + static_cast<int64_t>(y) * texture->mLocked.pitch +
           static_cast<int64_t>(x) * 4;
}

// A texel is four 16-bit halves, 8 bytes, hence pitch / 8 texels per row. With a pitch of 512, x =
// 3 and y = 2 give 4 * (3 + 2 * 64) = 524 halves, or byte 1048, which is 2 * 512 + 3 * 8.
uint16_t* TexelHalf4(const Texture* texture, int32_t x, int32_t y)
{
    return static_cast<uint16_t*>(texture->mLocked.bits) +
           4 * (static_cast<int64_t>(x) + static_cast<int64_t>(y) * (texture->mLocked.pitch / 8));
}

int32_t Smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// InitPixelRows fills both sets from row 0 upward, so the last row of each being present means
// that all are.
bool RowsReady()
{
    return gPixelRows[kPixelRowCount - 1] != nullptr && gPixelRowsScratch[kPixelRowCount - 1] != nullptr;
}

// Clamps an image size to the row buffers.
void ClampToRows(int32_t& w, int32_t& h)
{
    w = w < 0 ? 0 : Smaller(w, kPixelRowWidth);
    h = h < 0 ? 0 : Smaller(h, kPixelRowCount);
}

// Mode 0 reads the texture into gPixelRows at the offset (xo, yo). Modes 1 and 2 write gPixelRows
// or the scratch rows to the texture, and mode 3 writes gPixelRows through the scratch rows as a
// mask. The offset counts in mode 0 only.
void Transfer(int32_t w, int32_t h, Texture* texture, int32_t mode, int32_t xo, int32_t yo, uint32_t flags)
{
    if (texture == nullptr || !RowsReady())
    {
        return;
    }
    // Unbinds the first four units so that the texture is not still bound to one of them while it
    // is locked. They stay empty afterwards, so a caller that draws next has to bind its textures
    // again.
    for (uint32_t unit = 0; unit < 4; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
    // Only texels that exist in both the texture and the rows are moved.
    w = Smaller(w, texture->mWidth);
    h = Smaller(h, texture->mHeight);
    ClampToRows(w, h);
    if (w <= 0 || h <= 0)
    {
        return;
    }
    LockedRect locked;
    const GXRect rect{0, 0, w, h};
    if (texture->Lock(0, &locked, &rect, flags) == 0)
    {
        return;
    }
    for (int32_t i = 0; i < h; ++i)
    {
        uint32_t* texels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                       static_cast<int64_t>(i) * locked.pitch);
        switch (mode)
        {
        case 0:
        {
            const int32_t row = yo + i;
            // The break leaves the switch and not the loop, so later rows are still copied: with
            // yo = -2 the first two texture rows are skipped and the third lands in row 0.
            if (row < 0 || row >= kPixelRowCount)
            {
                break;
            }
            for (int32_t k = 0; k < w; ++k)
            {
                const int32_t column = xo + k;
                // Columns are clipped one by one: with xo = 1990 and w = 20, the last ten texels
                // are dropped.
                if (column >= 0 && column < kPixelRowWidth)
                {
                    gPixelRows[row][column] = texels[k];
                }
            }
            break;
        }
        case 1:
            std::memcpy(texels, gPixelRows[i], sizeof(uint32_t) * w);
            break;
        case 2:
            std::memcpy(texels, gPixelRowsScratch[i], sizeof(uint32_t) * w);
            break;
        case 3:
            for (int32_t k = 0; k < w; ++k)
            {
                // The first and last columns are written as zero; the top and bottom rows get no
                // such treatment.
                if (k < 1 || k > w - 2)
                {
                    texels[k] = 0;
                    continue;
                }
                const uint32_t key = gPixelRowsScratch[i][k];
                // Where the scratch texel is 0 or 0xFF00FF00, the colour MarkTextureMaskBorder
                // gives its ring, that value itself is written. Elsewhere the texel comes from
                // gPixelRows.
                texels[k] = key != 0 && key != 0xFF00FF00u ? gPixelRows[i][k] : key;
            }
            break;
        default:
            break;
        }
    }
    texture->Unlock(nullptr);
}
} // namespace

void GetTexelRGBA8(const Texture* texture, int32_t x, int32_t y, uint8_t* a, uint8_t* r, uint8_t* g,
                   uint8_t* b)
{
    // Stays zero when the texel can't be read, so all four outputs are set in either case.
    uint8_t texel[4] = {};
    if (Inside(texture, x, y))
    {
        std::memcpy(texel, TexelRGBA8(texture, x, y), 4);
    }
    // The lockable textures keep a texel as blue, green, red, alpha bytes
    // (the word 0xAARRGGBB).
    *b = texel[0];
    *g = texel[1];
    *r = texel[2];
    *a = texel[3];
}

void SetTexelRGBA8(Texture* texture, int32_t x, int32_t y, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    if (!Inside(texture, x, y))
    {
        return;
    }
    uint8_t* texel = TexelRGBA8(texture, x, y);
    texel[0] = b;
    texel[1] = g;
    texel[2] = r;
    texel[3] = a;
}

Vector4 GetTexelHalf4(const Texture* texture, int32_t x, int32_t y)
{
    if (!Inside(texture, x, y))
    {
        return Vector4{};
    }
    const uint16_t* texel = TexelHalf4(texture, x, y);
    return VectorSet(HalfToFloat(texel[0]), HalfToFloat(texel[1]), HalfToFloat(texel[2]),
                     HalfToFloat(texel[3]));
}

Vector4 GetTexelHalf4Unchecked(const Texture* texture, int32_t x, int32_t y)
{
    // The liquid code reads inside the grid; a stray coordinate still must
    // not read past the mapping, so the bounds test stays.
    return GetTexelHalf4(texture, x, y);
}

// Returns the second channel's 16-bit pattern as a number, without decoding it: a stored 1.0 is
// 0x3C00 and comes back as 15360.
float GetHalfTexelRawG(const Texture* texture, int32_t x, int32_t y)
{
    if (!Inside(texture, x, y))
    {
        return 0.0f;
    }
    return static_cast<float>(TexelHalf4(texture, x, y)[1]);
}

void SetTexelHalf4(Texture* texture, int32_t x, int32_t y, const Vector4& value)
{
    if (!Inside(texture, x, y))
    {
        return;
    }
    uint16_t* texel = TexelHalf4(texture, x, y);
    texel[0] = FloatToHalf(&value.x);
    texel[1] = FloatToHalf(&value.y);
    texel[2] = FloatToHalf(&value.z);
    texel[3] = FloatToHalf(&value.w);
}

// Clears four bytes per texel, row by row, so that bytes between the rows are left alone.
void ClearTextureRect(Texture* texture, int32_t w, int32_t h)
{
    if (texture == nullptr)
    {
        return;
    }
    w = Smaller(w, texture->mWidth);
    h = Smaller(h, texture->mHeight);
    if (w <= 0 || h <= 0)
    {
        return;
    }
    LockedRect locked;
    const GXRect rect{0, 0, w, h};
    if (texture->Lock(0, &locked, &rect, 0) == 0)
    {
        return;
    }
    // A lock that succeeded without giving bits still has to reach the Unlock below.
    if (locked.bits != nullptr)
    {
        for (int32_t y = 0; y < h; ++y)
        {
            std::memset(static_cast<uint8_t*>(locked.bits) + static_cast<int64_t>(y) * locked.pitch, 0,
                        sizeof(uint32_t) * w);
        }
    }
    texture->Unlock(nullptr);
}

void CreateTextureRGBA8(int32_t w, int32_t h, Texture* texture)
{
    if (texture != nullptr)
    {
        texture->Create(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, 0, kFormatA8R8G8B8, 0);
    }
}

namespace
{
// The tested texture supplies the height and pixel size that steer the copy: the source in the
// plain copies, the destination in the copy with read-back.
void CopyRegion(int32_t w, int32_t h, int32_t x, int32_t y, Texture* destination, Texture* source,
                const Texture* tested)
{
    if (destination == nullptr || source == nullptr || destination == source)
    {
        return;
    }
    const Texture* target = gShaderPipe != nullptr ? gShaderPipe->GetRenderTarget() : nullptr;
    // Keeps the region's distance to the far edge in y when the render target is taller. With
    // heights of 720 and 512, y grows by 208, and 720 - (y + 208) equals 512 - y.
    if (target != nullptr && target->mHeight > tested->mHeight)
    {
        y += target->mHeight - tested->mHeight;
    }
    const GXRect rect{x, y, x + w, y + h};
    if (tested->mPixelSize == 1)
    {
        gGX.BlitTextureRegion(source, destination, &rect);
    }
    else
    {
        gGX.BlitTexture(source, destination, &rect);
    }
}
} // namespace

void CopyTextureRegion(int32_t w, int32_t h, int32_t x, int32_t y, Texture* destination, Texture* source)
{
    CopyRegion(w, h, x, y, destination, source, source);
}

void BlitTextureRegion(int32_t w, int32_t h, int32_t x, int32_t y, Texture* destination, Texture* source)
{
    CopyRegion(w, h, x, y, destination, source, source);
}

// Source comes before destination here, the reverse of CopyTextureRegion. The two ignored
// arguments have no effect.
void CopyTextureRegionAndReadBack(int32_t w, int32_t h, int32_t x, int32_t y, int32_t ignored,
                                  int32_t ignored2, Texture* source, Texture* destination)
{
    // CopyRegion makes the same test but can't report it, so without this one Download would be
    // called on a null destination.
    if (destination == nullptr || source == nullptr || destination == source)
    {
        return;
    }
    CopyRegion(w, h, x, y, destination, source, destination);
    // Must follow the copy, or it would fetch the pixels from before it.
    destination->Download();
}

void ReleaseCachedTexture(Texture* texture, const std::string& name)
{
    if (texture == nullptr)
    {
        return;
    }
    if (gResourceManager != nullptr)
    {
        // The name is forgotten even when the texture turns out to be shared and stays alive.
        // Doing it before the release keeps the manager from being handed a pointer that is
        // already released.
        gResourceManager->ForgetTexture(texture, name);
        if (gResourceManager->IsShared(texture))
        {
            return;
        }
    }
    texture->Release();
}

// Unlike ReleaseCachedTexture, this does not ask the manager to forget a name, so it suits
// textures that were not cached under one.
void ReleaseTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        return;
    }
    if (gResourceManager != nullptr && gResourceManager->IsShared(texture))
    {
        return;
    }
    texture->Release();
}

// The result only tells whether a texture was given; null unbinds the unit and returns 0.
int32_t BindTexture(uint32_t unit, Texture* texture)
{
    gGX.SetTexture(unit, texture, 0);
    return texture != nullptr ? 1 : 0;
}

int32_t DrawUserPrimitives(int32_t type, uint32_t count, const void* vertices, uint32_t stride)
{
    return gGX.DrawPrimitiveUP(type, count, vertices, stride);
}

// Accepts every mode of Transfer and locks without flags, even when reading.
void SyncPixelRowsWithTextureMode(int32_t w, int32_t h, Texture* texture, int32_t mode, int32_t xo, int32_t yo)
{
    Transfer(w, h, texture, mode, xo, yo, 0);
}

// Limited to reading (0) and writing gPixelRows (1); the read-only flag must not be used for mode
// 1, which writes to the mapping.
void SyncPixelRowsWithTexture(int32_t w, int32_t h, Texture* texture, int32_t mode, int32_t xo, int32_t yo)
{
    if (mode != 0 && mode != 1)
    {
        return;
    }
    Transfer(w, h, texture, mode, xo, yo, mode == 0 ? kLockReadOnly : 0);
}

// Turns the image upside down by way of the scratch rows, whose w by h corner is overwritten. With
// h = 3, row 0 goes to row 2 and row 1 stays. Copying within one set would overwrite rows before
// they were read.
void FlipPixelRows(int32_t w, int32_t h)
{
    if (!RowsReady())
    {
        return;
    }
    ClampToRows(w, h);
    for (int32_t i = 0; i < h; ++i)
    {
        std::memcpy(gPixelRowsScratch[i], gPixelRows[i], sizeof(uint32_t) * w);
    }
    for (int32_t i = 0; i < h; ++i)
    {
        std::memcpy(gPixelRows[h - 1 - i], gPixelRowsScratch[i], sizeof(uint32_t) * w);
    }
}

// Clears gPixelRows only; the scratch rows keep their pixels.
void ClearTextureMask(int32_t w, int32_t h)
{
    if (!RowsReady())
    {
        return;
    }
    ClampToRows(w, h);
    for (int32_t y = 0; y < h; ++y)
    {
        std::memset(gPixelRows[y], 0, sizeof(uint32_t) * w);
    }
}

namespace
{
// Row y of a locked texture.
uint32_t* LockedRow(const Texture* texture, int32_t y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texture->mLocked.bits) +
                                       static_cast<int64_t>(y) * texture->mLocked.pitch);
}

// Locks the source read-only and the destination for writing; false (and
// nothing left locked) when either is missing, they are one texture, or a
// lock fails.
bool LockPair(Texture* source, Texture* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
    {
        return false;
    }
    // The mapping is stored in the texture's own mLocked, where LockedRow looks for it.
    if (source->Lock(0, &source->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return false;
    }
    if (destination->Lock(0, &destination->mLocked, nullptr, 0) == 0)
    {
        source->Unlock(nullptr);
        return false;
    }
    return true;
}
} // namespace

// Here w and h are end coordinates in the source, not sizes: sx = 10 and w = 50 copy 40 columns. A
// negative dx or dy gives the target position, so dx = -5 starts at column 5, while positive
// values count as 0.
void CopyTexturePixels(int32_t w, int32_t h, int32_t dx, int32_t dy, Texture* source, int32_t clearRows, int32_t sx,
                       int32_t sy, Texture* destination)
{
    if (!LockPair(source, destination))
    {
        return;
    }
    const auto row = LockedRow;
    const int32_t cleared = clearRows < destination->mHeight ? clearRows : destination->mHeight;
    // Clears whole destination rows before the copy, so that copied pixels survive. A negative
    // clearRows clears nothing.
    for (int32_t y = 0; y < cleared; ++y)
    {
        std::memset(row(destination, y), 0, sizeof(uint32_t) * destination->mWidth);
    }
    const int32_t toX = dx < 0 ? -dx : 0;
    const int32_t toY = dy < 0 ? -dy : 0;
    for (int32_t y = sy < 0 ? 0 : sy; y < h && y < source->mHeight; ++y)
    {
        // A negative sy also shifts the target: with sy = -4 and toY = 0, source row 0 lands in
        // row 4.
        const int32_t ty = toY + (y - sy);
        if (ty < 0 || ty >= destination->mHeight)
        {
            continue;
        }
        const uint32_t* from = row(source, y);
        uint32_t* to = row(destination, ty);
        for (int32_t x = sx < 0 ? 0 : sx; x < w && x < source->mWidth; ++x)
        {
            const int32_t tx = toX + (x - sx);
            if (tx >= 0 && tx < destination->mWidth)
            {
                to[tx] = from[x];
            }
        }
    }
    destination->Unlock(nullptr);
    source->Unlock(nullptr);
}

void CopyTexturePixelsMasked(int32_t w, int32_t h, Texture* source, Texture* destination)
{
    CopyTexturePixelsMaskedAt(w, h, 0, 0, source, destination, true);
}

// Uses the source as an eraser: where its texel, placed at (ox, oy), is not zero, the destination
// texel becomes zero. No source colour is copied. With clearBorder the outermost texels and those
// of exactly opaque black are erased too.
void CopyTexturePixelsMaskedAt(int32_t w, int32_t h, int32_t ox, int32_t oy, Texture* source, Texture* destination,
                               bool clearBorder)
{
    if (!LockPair(source, destination))
    {
        return;
    }
    constexpr uint32_t kBlackBand = 0xFF000000u;
    // The border follows these limited sizes, so it lies on the texture's edge when w or h is
    // larger than the texture.
    const int32_t dw = std::min(w, destination->mWidth);
    const int32_t dh = std::min(h, destination->mHeight);
    for (int32_t y = 0; y < dh; ++y)
    {
        uint32_t* to = LockedRow(destination, y);
        const int32_t sy = y - oy;
        const uint32_t* from = sy >= 0 && sy < source->mHeight ? LockedRow(source, sy) : nullptr;
        for (int32_t x = 0; x < dw; ++x)
        {
            // With ox = 10, destination column 12 is tested against source column 2.
            const int32_t sx = x - ox;
            const bool underSource = from != nullptr && sx >= 0 && sx < source->mWidth && from[sx] != 0;
            const bool border = clearBorder && (x == 0 || y == 0 || x == dw - 1 || y == dh - 1);
            if (underSource || border || (clearBorder && to[x] == kBlackBand))
            {
                to[x] = 0;
            }
        }
    }
    destination->Unlock(nullptr);
    source->Unlock(nullptr);
}

// Surrounds the shapes in gPixelRows with a ring drawn on empty texels. Diagonal neighbours count,
// so a lone texel away from the edges gets a ring of eight.
void MarkTextureMaskBorder(int32_t w, int32_t h)
{
    if (!RowsReady())
    {
        return;
    }
    ClampToRows(w, h);
    // Marked first (1 counts as empty for the test), coloured after, so the
    // ring is one texel wide.
    constexpr uint32_t kMark = 1;
    constexpr uint32_t kRing = 0xFF00FF00u;
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            if (gPixelRows[y][x] != 0)
            {
                continue;
            }
            bool nearShape = false;
            for (int32_t dy = -1; dy <= 1 && !nearShape; ++dy)
            {
                for (int32_t dx = -1; dx <= 1 && !nearShape; ++dx)
                {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    // The bounds come first because the neighbours of an edge texel may lie
                    // outside the image. Asking for 2 or more ignores marks set earlier in this
                    // pass, which would otherwise spread the ring.
                    nearShape = nx >= 0 && ny >= 0 && nx < w && ny < h && gPixelRows[ny][nx] >= 2;
                }
            }
            gPixelRows[y][x] = nearShape ? kMark : 0;
        }
    }
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            gPixelRows[y][x] = gPixelRows[y][x] == kMark ? kRing : gPixelRows[y][x];
        }
    }
}

void ClearPixelRowBorder(int32_t w, int32_t h)
{
    if (!RowsReady())
    {
        return;
    }
    ClampToRows(w, h);
    // An empty image has no last row or column; w - 1 or h - 1 would index before the buffers.
    if (w <= 0 || h <= 0)
    {
        return;
    }
    for (int32_t i = 0; i < h; ++i)
    {
        gPixelRows[i][0] = 0;
        gPixelRows[i][w - 1] = 0;
    }
    std::memset(gPixelRows[0], 0, sizeof(uint32_t) * w);
    std::memset(gPixelRows[h - 1], 0, sizeof(uint32_t) * w);
}

// Gives inclusive texel bounds as (left, top, right, bottom): a lone texel at (5, 7) gives (5, 7,
// 5, 7). When nothing is found or the rows are not allocated, the start values (9999, 9999, -1,
// -1) come back, recognisable by right < left.
void FindOpaqueBounds(int32_t w, int32_t h, Vector4* out)
{
    if (out == nullptr)
    {
        return;
    }
    float left = 9999.0f;
    float top = 9999.0f;
    float right = -1.0f;
    float bottom = -1.0f;
    if (RowsReady())
    {
        ClampToRows(w, h);
        for (int32_t y = 0; y < h; ++y)
        {
            for (int32_t x = 0; x < w; ++x)
            {
                // Alpha is the top byte, so the test holds for any alpha other than zero, even 1,
                // whatever the colour.
                if (gPixelRows[y][x] > 0x00FFFFFFu)
                {
                    const float fx = static_cast<float>(x);
                    const float fy = static_cast<float>(y);
                    left = fx < left ? fx : left;
                    right = fx > right ? fx : right;
                    top = fy < top ? fy : top;
                    bottom = fy > bottom ? fy : bottom;
                }
            }
        }
    }
    *out = VectorSet(left, top, right, bottom);
}
