// The CPU copy of the obstacle images that the CPU liquid step reads: the
// 8-bit images decoded per texel into (normal x, normal y, flag, 0), and the
// smoothed obstacle normal. Used only while gLiquidGpuPath is 0.

#include "effects/WaterGrib.h"

#include "core/math/MathUtil.h"
#include "render/Texture.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kTileWidth = 32;
constexpr int32_t kTileBandRows = 8;

uint32_t WordAt(const LockedRect& locked, int64_t byteOffset)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(locked.bits) + byteOffset, sizeof(word));
    return word;
}
} // namespace

void WaterGrib::EnsureCpuStorage()
{
    if (mCells != nullptr)
    {
        return;
    }
    const CellRecord empty{};
    for (std::vector<CellRecord>& grid : mCellGrids)
    {
        grid.assign(kLiquidCpuCells, empty);
    }
    mCells = mCellGrids[0].data();
    mCellsNext = mCellGrids[1].data();
    mObstacleMirror.assign(static_cast<size_t>(kFluidBlockCells), kZero);
    mObstacleMirrorCopy.assign(static_cast<size_t>(kFluidBlockCells), kZero);
    EmptyCpuCells();
}

void WaterGrib::DecodeObstacleTexel(uint32_t word, int32_t x, int32_t y)
{
    // The texel's red and green bytes hold the normal, its alpha the class.
    const int32_t green = static_cast<int32_t>((word >> 8) & 0xFFu);
    const int32_t red = static_cast<int32_t>((word >> 16) & 0xFFu);
    const int32_t alpha = static_cast<int32_t>(word >> 24);
    const Vector4 n =
        Vector3Normalize(VectorSet((static_cast<float>(red) - 127.0f) / 128.0f,
                                   (static_cast<float>(green) - 128.0f) / 128.0f, 0.0f, 0.0f));
    Vector4& entry = mObstacleMirror[static_cast<size_t>(y) * kWaterGribWidth + x];
    if (alpha == 0)
    {
        entry = VectorSet(n.x, n.y, 0.0f, 0.0f);
    }
    else if (alpha >= 30 && alpha <= 90)
    {
        entry = VectorSet(n.x, n.y, 0.5f, 0.0f);
    }
    else
    {
        entry = VectorSet(0.0f, 1.0f, 1.0f, 0.0f);
    }
}

void WaterGrib::DecodeObstacle(const LockedRect& locked, int32_t width, int32_t height)
{
    EnsureCpuStorage();
    if (locked.bits == nullptr)
    {
        return;
    }
    width = std::clamp(width, 0, kWaterGribWidth);
    height = std::clamp(height, 0, kWaterGribHeight);
    // The lock gives the bottom row first; the mirror is filled from the top
    // as the image is seen, and the flip then puts cell row y at row y.
    for (int32_t row = 0; row < height; ++row)
    {
        const int64_t rowStart = static_cast<int64_t>(height - 1 - row) * locked.pitch;
        for (int32_t x = 0; x < width; ++x)
        {
            DecodeObstacleTexel(WordAt(locked, rowStart + static_cast<int64_t>(x) * 4), x, row);
        }
    }
}

void WaterGrib::DecodeObstacleTiled(const LockedRect& locked, int32_t width, int32_t height)
{
    EnsureCpuStorage();
    if (locked.bits == nullptr)
    {
        return;
    }
    width = std::clamp(width, 0, kWaterGribWidth) / kTileWidth * kTileWidth;
    height = std::clamp(height, 0, kWaterGribHeight);
    for (int32_t row = 0; row < height; ++row)
    {
        const int32_t imageRow = height - 1 - row;
        const bool reversed = (imageRow / kTileBandRows) % 2 == 1;
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t inner = reversed ? kTileWidth - 1 - x % kTileWidth : x % kTileWidth;
            const int64_t texel =
                (static_cast<int64_t>(x / kTileWidth) * height + imageRow) * kTileWidth + inner;
            DecodeObstacleTexel(WordAt(locked, texel * 4), x, row);
        }
    }
}

void WaterGrib::FlipObstacleMirror()
{
    EnsureCpuStorage();
    std::copy(mObstacleMirror.begin(), mObstacleMirror.end(), mObstacleMirrorCopy.begin());
    for (int32_t row = 0; row < kWaterGribHeight; ++row)
    {
        const auto from = mObstacleMirrorCopy.begin() + static_cast<int64_t>(kWaterGribHeight - 1 - row) * kWaterGribWidth;
        std::copy(from, from + kWaterGribWidth, mObstacleMirror.begin() + static_cast<int64_t>(row) * kWaterGribWidth);
    }
}

void WaterGrib::DecodeObstacleImage(Texture* image, bool tiled)
{
    // Only an 8-bit image holds the texels the decoder reads.
    if (image == nullptr || image->mPixelSize != 1)
    {
        return;
    }
    // The lock reads the pixel buffer: bring it up to what the card holds.
    image->Download();
    if (image->Lock(0, &image->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return;
    }
    if (tiled)
    {
        DecodeObstacleTiled(image->mLocked, image->mWidth, image->mHeight);
    }
    else
    {
        DecodeObstacle(image->mLocked, image->mWidth, image->mHeight);
    }
    image->Unlock(nullptr);
}

Vector4 WaterGrib::SmoothedObstacleNormal(int32_t x, int32_t y) const
{
    if (mObstacleMirror.empty() || x < 0 || y < 0 || x >= kWaterGribWidth || y >= kWaterGribHeight)
    {
        return VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }
    const Vector4 own = mObstacleMirror[static_cast<size_t>(y) * kWaterGribWidth + x];
    const bool border = own.z == 0.5f;
    const Vector4 ownNormal = VectorSet(own.x, own.y, 0.0f, 0.0f);
    // Off the border the normal leans up; on it only the border entries
    // facing the same side count.
    Vector4 sum = border ? kZero : VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    int32_t count = border ? 0 : 1;
    for (int32_t ny = y - 1; ny <= y + 1; ++ny)
    {
        for (int32_t nx = x - 1; nx <= x + 1; ++nx)
        {
            if (nx < 0 || ny < 0 || nx >= kWaterGribWidth || ny >= kWaterGribHeight)
            {
                continue;
            }
            const Vector4 entry = mObstacleMirror[static_cast<size_t>(ny) * kWaterGribWidth + nx];
            const Vector4 normal = VectorSet(entry.x, entry.y, 0.0f, 0.0f);
            if (entry.z != 0.5f || (border && Vector3DotScalar(normal, ownNormal) < 0.0f))
            {
                continue;
            }
            sum = sum + normal;
            ++count;
        }
    }
    return Vector3Normalize(count == 0 ? ownNormal : sum / static_cast<float>(count));
}

Vector4 WaterGrib::CpuObstacle(int32_t x, int32_t y, int32_t* mirrorX, int32_t* mirrorY) const
{
    int32_t bestX = std::clamp(2 * x, 0, kWaterGribWidth - 1);
    int32_t bestY = std::clamp(2 * y, 0, kWaterGribHeight - 1);
    Vector4 best = kZero;
    if (!mObstacleMirror.empty())
    {
        best = mObstacleMirror[static_cast<size_t>(bestY) * kWaterGribWidth + bestX];
        // A wall one half-unit thick still stops the unit cell it crosses.
        for (int32_t k = 1; k < 4; ++k)
        {
            const int32_t mx = std::min(2 * x + k % 2, kWaterGribWidth - 1);
            const int32_t my = std::min(2 * y + k / 2, kWaterGribHeight - 1);
            const Vector4 entry = mObstacleMirror[static_cast<size_t>(my) * kWaterGribWidth + mx];
            if (entry.z > best.z)
            {
                best = entry;
                bestX = mx;
                bestY = my;
            }
        }
    }
    if (mirrorX != nullptr)
    {
        *mirrorX = bestX;
    }
    if (mirrorY != nullptr)
    {
        *mirrorY = bestY;
    }
    return best;
}
