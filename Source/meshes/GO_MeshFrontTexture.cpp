#include "meshes/GO_Mesh.h"

#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/FrontTextureImage.h"
#include "meshes/LinePoint.h"
#include "render/GX.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <string>

// The front texture of a drawn shape: the mask that decides which texels of
// the face quad belong to the shape. Everything is painted in place in the
// shared pixel rows, which also serve the text drawing, so each painting
// runs to its end before anything else uses them.
namespace
{
using front_texture::MaskImage;
using front_texture::RowsReady;

// One band step: a little more than one texel at 20 texels per unit.
constexpr float kBandStep = 0.051f;
// Texels cleared along the border by the plain build (type 1).
constexpr int32_t kTrimMargin = 3;
// The profile reads at most this far down its mix picture.
constexpr int32_t kProfileDepth = 500;
// Steps of the profile's red channel larger than these are flattened, from
// the left and from the right.
constexpr int32_t kRedStepLeft = 10;
constexpr int32_t kRedStepRight = 12;

// A texel coordinate, truncated toward zero; far-off or broken positions
// become a value outside every image instead of an undefined conversion.
int32_t TexelIndex(float value)
{
    constexpr float kFar = 1.0e6f;
    if (!(value > -kFar && value < kFar))
    {
        return -static_cast<int32_t>(kFar);
    }
    return static_cast<int32_t>(value);
}

// One-texel line along the longer axis, one pixel per step of that axis,
// the other coordinate advancing by the slope and truncated; extend pixels
// more at both ends.
void PaintBandLine(const MaskImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t code,
                   int32_t extend)
{
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const int32_t steps = alongX ? std::abs(dx) : std::abs(dy);
    const int32_t major = alongX ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    const float slope = steps == 0 ? 0.0f : static_cast<float>(alongX ? dy : dx) / static_cast<float>(steps);
    for (int32_t k = -extend; k <= steps + extend; ++k)
    {
        const float minor = static_cast<float>(alongX ? y0 : x0) + slope * static_cast<float>(k);
        const int32_t m = static_cast<int32_t>(minor);
        if (alongX)
        {
            image.Put(x0 + major * k, m, code);
        }
        else
        {
            image.Put(m, y0 + major * k, code);
        }
    }
}

// The image as it stands goes to the texture: flipped to the texture's row
// order and written whole.
void WriteMask(Texture* texture, int32_t w, int32_t h)
{
    FlipPixelRows(w, h);
    SyncPixelRowsWithTextureMode(w, h, texture, 1, 0, 0);
}

uint8_t Byte(uint32_t value, int32_t shift)
{
    return static_cast<uint8_t>((value >> shift) & 0xffu);
}

// A pixel's red (bits 16..23 of 0xAARRGGBB) brought within step of its
// neighbour's, its green raised by as much; alpha and the lowest byte stay.
void LimitRedStep(uint32_t& pixel, uint32_t neighbour, int32_t step)
{
    const int32_t red = Byte(pixel, 16);
    const int32_t nextRed = Byte(neighbour, 16);
    if (nextRed - red <= step)
    {
        return;
    }
    const uint32_t newRed = static_cast<uint32_t>(nextRed - step);
    const uint32_t newGreen = static_cast<uint32_t>(std::min(Byte(neighbour, 8) + step, 255));
    pixel = (pixel & 0xff0000ffu) | (newRed << 16) | (newGreen << 8);
}
} // namespace

Texture* GO_Mesh::FrontTexture() const
{
    if (gLevel == nullptr || mFrontTextureSlot < 0 || mFrontTextureSlot >= kMaxFrontTextures)
    {
        return nullptr;
    }
    return gLevel->mFrontTextures[mFrontTextureSlot];
}

bool GO_Mesh::CreateFrontTexture(int32_t width, int32_t height)
{
    Texture* texture = FrontTexture();
    if (texture == nullptr || width < 1 || height < 1)
    {
        return false;
    }
    LogString(5, "Texture width --- " + std::to_string(width));
    LogString(5, "Texture height --- " + std::to_string(height));
    texture->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, kFormatA8R8G8B8, 0);
    if (!texture->IsValid())
    {
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": no front texture could be made");
        return false;
    }
    if (width > kMaxFrontTextureSize || height > kMaxFrontTextureSize)
    {
        // Never painted (see PaintFrontTexture): it must not show what the
        // slot's last owner left in it.
        ClearTextureRect(texture, width, height);
    }
    LogString(5, "Texture ok - index --- " + std::to_string(mFrontTextureSlot));
    return true;
}

void GO_Mesh::PaintOutlineBand(float offset, uint32_t code, int32_t extend)
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    const size_t n = mlinepoints.size();
    if (n == 0 || !RowsReady())
    {
        return;
    }
    const float scale = mFrontTexelsPerUnit;
    const float halfW = static_cast<float>(image.w) * 0.5f + 0.5f;
    const float halfH = static_cast<float>(image.h) * 0.5f + 0.5f;
    const auto column = [&](const LinePoint* p) {
        return TexelIndex(scale * (p->mPos.x - p->mNormal.x * offset) + halfW);
    };
    const auto row = [&](const LinePoint* p) {
        return TexelIndex(scale * (p->mPos.y - p->mNormal.y * offset) + halfH);
    };
    for (size_t i = 1; i <= n; ++i)
    {
        const LinePoint* from = mlinepoints[i - 1];
        const LinePoint* to = mlinepoints[i % n];
        PaintBandLine(image, column(from), row(from), column(to), row(to), code, extend);
    }
}

void GO_Mesh::SpreadFillMarker()
{
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    const int32_t w = image.w;
    const int32_t h = image.h;
    if (w < 3 || h < 3 || !RowsReady())
    {
        return;
    }
    // Four sweeps in different directions carry the fill round the corners
    // of most outlines without a queue.
    front_texture::ForEachSweep(w, h, [&image](int32_t x, int32_t y) { image.Spread(x, y); });
    // The border rows and columns follow their inner neighbours.
    for (int32_t x = 0; x < w; ++x)
    {
        if (image.At(x, 0) == 0 && image.At(x, 1) == kFrontFill)
        {
            image.At(x, 0) = kFrontFill;
        }
        if (image.At(x, h - 1) == 0 && image.At(x, h - 2) == kFrontFill)
        {
            image.At(x, h - 1) = kFrontFill;
        }
    }
    for (int32_t y = 0; y < h; ++y)
    {
        if (image.At(0, y) == 0 && image.At(1, y) == kFrontFill)
        {
            image.At(0, y) = kFrontFill;
        }
        if (image.At(w - 1, y) == 0 && image.At(w - 2, y) == kFrontFill)
        {
            image.At(w - 1, y) = kFrontFill;
        }
    }
}

bool GO_Mesh::CheckFillAndTrim(int32_t w, int32_t h, int32_t mode)
{
    if (!RowsReady())
    {
        return false;
    }
    w = std::clamp(w, 0, kPixelRowWidth);
    h = std::clamp(h, 0, kPixelRowCount);
    for (int32_t y = 0; y < h; ++y)
    {
        uint32_t* row = gPixelRows[y];
        const bool edgeRow = y == 0 || y == h - 1;
        const bool marginRow = y < kTrimMargin || y >= h - kTrimMargin;
        for (int32_t x = 0; x < w; ++x)
        {
            uint32_t& p = row[x];
            if (mode < 2 && p == kFrontGreen)
            {
                p = 0;
            }
            if ((edgeRow || x == 0 || x == w - 1) && p == kFrontFill)
            {
                // The fill leaked past the bands to the border.
                return false;
            }
            if (mode <= 0 && p != 0 && (marginRow || x < kTrimMargin || x >= w - kTrimMargin))
            {
                p = 0;
            }
        }
    }
    return true;
}

void GO_Mesh::PaintMaterialProfile(int32_t)
{
    Texture* mix = mMixTexture;
    const MaskImage image{mFrontTextureWidth, mFrontTextureHeight};
    if (mix == nullptr || !RowsReady() || mix->Lock(0, &mix->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return;
    }
    const LockedRect& locked = mix->mLocked;
    // The row is held and the column wrapped by the picture's real size, so
    // a small mix picture is never read past its end.
    const int32_t lastRow = std::min(kProfileDepth, mix->mHeight - 1);
    const int32_t mixWidth = mix->mWidth;
    if (locked.bits != nullptr && lastRow >= 0 && mixWidth > 0)
    {
        for (int32_t x = 0; x < image.w; ++x)
        {
            int32_t depth = 0;
            for (int32_t y = image.h - 1; y >= 0; --y)
            {
                uint32_t& p = image.At(x, y);
                if (p == 0)
                {
                    depth = 0;
                    continue;
                }
                const auto* mixRow = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(locked.bits) +
                    static_cast<int64_t>(std::min(depth, lastRow)) * locked.pitch);
                p = mixRow[x % mixWidth];
                ++depth;
            }
        }
        for (int32_t y = 0; y < image.h; ++y)
        {
            for (int32_t x = 1; x < image.w; ++x)
            {
                if (image.At(x, y) != 0)
                {
                    LimitRedStep(image.At(x, y), image.At(x - 1, y), kRedStepLeft);
                }
            }
            for (int32_t x = image.w - 2; x >= 0; --x)
            {
                if (image.At(x, y) != 0)
                {
                    LimitRedStep(image.At(x, y), image.At(x + 1, y), kRedStepRight);
                }
            }
        }
    }
    mix->Unlock(nullptr);
}

bool GO_Mesh::PaintFrontTexture(int32_t buildType)
{
    Texture* texture = FrontTexture();
    const int32_t w = mFrontTextureWidth;
    const int32_t h = mFrontTextureHeight;
    if (texture == nullptr || !texture->IsValid() || w < 1 || h < 1 || !RowsReady())
    {
        UpdateMaterialProperties();
        return false;
    }
    if (w > kMaxFrontTextureSize || h > kMaxFrontTextureSize)
    {
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": a front texture of " + std::to_string(w) + " x " +
                         std::to_string(h) + " texels is larger than the pixel rows; the shape is not painted");
        UpdateMaterialProperties();
        return false;
    }
    ClearTextureMask(w, h);
    if (buildType <= 4)
    {
        if (buildType >= 1)
        {
            // The outline seeds the fill; just outside it a black barrier
            // and a green ring keep the fill in.
            PaintOutlineBand(0.0f, kFrontFill, 0);
            PaintOutlineBand(-kBandStep, kFrontBlack, 1);
            PaintOutlineBand(-2.0f * kBandStep, kFrontGreen, 1);
        }
        SpreadFillMarker();
        if (!CheckFillAndTrim(w, h, buildType - 1))
        {
            // The fill leaked through a gap: once more one step inward.
            ClearTextureMask(w, h);
            PaintOutlineBand(kBandStep, kFrontFill, 0);
            PaintOutlineBand(0.0f, kFrontBlack, 1);
            PaintOutlineBand(-kBandStep, kFrontGreen, 1);
            if (buildType != 3)
            {
                SpreadFillMarker();
                CheckFillAndTrim(w, h, buildType - 1);
            }
        }
        if (buildType == 3)
        {
            for (const float offset : {2.0f, -2.0f, 3.0f, -3.0f})
            {
                PaintOutlineBand(offset * kBandStep, kFrontGreen, 1);
            }
        }
        if (mMeshType == kMeshStatic && mTopTexture != nullptr && mNoProfile != 1)
        {
            PaintMaterialProfile(mMaterialType);
        }
        WriteMask(texture, w, h);
    }
    else if (buildType == 5)
    {
        for (const float offset : {0.0f, 1.0f, 2.0f, 3.0f, -1.0f, -2.0f})
        {
            PaintOutlineBand(offset * kBandStep, kFrontBlack, 1);
        }
        WriteMask(texture, w, h);
    }
    else if (buildType == 6)
    {
        PaintOutlineBand(0.0f, kFrontBlack, 1);
        WriteMask(texture, w, h);
        RefillMaskRegion(3);
        SyncPixelRowsWithTextureMode(w, h, texture, 0, 0, 0);
    }
    else if (buildType == 7)
    {
        PaintOutlineBand(0.0f, kFrontBlack, 1);
        WriteMask(texture, w, h);
        RefillMaskRegion(2);
    }
    UpdateMaterialProperties();
    return true;
}

int32_t GO_Mesh::UpdateMaterialProperties()
{
    const MaterialType& material = gMaterialTypes[CheckedMaterialId(mMaterialType)];
    const float base = 0.02f * static_cast<float>(mlinepoints.size()) + 0.1f;
    float mass = base * base * 0.02f * material.density;
    if (!(mass >= 0.002f))
    {
        mass = 0.002f;
    }
    SetMass(mass);
    if (mBody != nullptr)
    {
        if (mIsRope)
        {
            const float d = 0.1f * material.density;
            SetSphereMass(d + 0.02f, 4.0f * d + 1.0f);
        }
        else
        {
            SetSphereMass(mass, mRadius);
        }
    }
    mSurfaceFriction = material.friction;
    mSurfaceBounce = material.bounce;
    return 1;
}
