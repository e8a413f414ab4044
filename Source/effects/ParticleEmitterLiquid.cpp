// Emitters meeting the liquid grid: runs once per frame for every active
// emitter inside the world update's lock of the liquid images, so it reads
// and writes their CPU copies and never locks them itself.

#include "effects/ParticleEmitter.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/math/MathUtil.h"
#include "effects/WaterGrib.h"
#include "meshes/LinePoint.h"

#include <cmath>

namespace
{
constexpr int32_t kStruck = 10;

// The cell of a coordinate: cells are half a world unit, truncated toward zero.
int32_t CellOf(float v)
{
    return static_cast<int32_t>(v * 2.0f);
}

bool Wet(int32_t x, int32_t y)
{
    return gWaterGrib->CellHoldsLiquid(x, y);
}
} // namespace

void ParticleEmitter::ReactToLiquid(float)
{
    if (gWaterGrib == nullptr || gWaterGrib->mKindTex == nullptr)
    {
        return;
    }
    const int32_t cx = CellOf(mPosition.x);
    const int32_t cy = CellOf(mPosition.y);
    if (Wet(cx, cy))
    {
        mTouchedLiquid = 1.0f;
        ReactInLiquid(cx, cy);
    }
    // A splash drop that reaches the surface bursts into droplets.
    if ((mId == 119 || mId == 120) && mActive > 0 && !Wet(CellOf(mPosition.x), 1 - CellOf(-mPosition.y)))
    {
        SpawnDroplets();
    }
}

void ParticleEmitter::ReactInLiquid(int32_t cx, int32_t cy)
{
    switch (mId)
    {
    case 119:
    case 120:
        mSize = std::fmin(mSize, 0.25f);
        return;
    case 141:
    case 142:
    case 143:
    {
        const float f = FrameScale();
        StirLiquidCells(cx, cy, 0.0f, 0.0f);
        const Vector4 back = mPosition - mVelocity * f;
        // The second centre is the cell half a step back along the motion.
        StirLiquidCells(static_cast<int32_t>(mPosition.x * 2.0f - mVelocity.x * f),
                        static_cast<int32_t>(mPosition.y * 2.0f - mVelocity.y * f), back.z, back.w);
        mVelocity = mVelocity * 0.95f;
        mColor.w *= 0.95f;
        return;
    }
    default:
        break;
    }
    // Everything below reacts only while it collides.
    if (mCollideMode == 0)
    {
        return;
    }
    WaterGrib& grib = *gWaterGrib;
    switch (mId)
    {
    case 100:
    case 101:
    case 103:
        mInLiquid = 1.0f;
        grib.AddHeat(cx, cy, 6.0f, 7);
        grib.Evaporate(cx, cy, 0.5f, 5);
        break;
    case 104:
    case 159:
        mInLiquid = 0.3f;
        grib.Evaporate(cx, cy + 1, 0.2f, 5);
        break;
    case 109:
    case 116:
        // Flames are put out and boil the liquid; they never count as in it.
        if (mPoint != nullptr)
        {
            mPoint->mRemoval = kStruck;
        }
        grib.AddHeat(cx, cy, 6.0f, mId == 109 ? 3 : 7);
        grib.Evaporate(cx, cy, mId == 109 ? 0.4f : 1.5f, mId == 109 ? 3 : 5);
        break;
    case 121:
        grib.AddHeat(cx, cy, 1.0f, 5);
        grib.Evaporate(cx, cy, 0.2f, 3);
        DampInLiquid();
        break;
    case 117:
        grib.AddHeat(cx, cy, 0.3f, 5);
        grib.Evaporate(cx, cy, 0.1f, 3);
        DampInLiquid();
        break;
    case 102:
    case 105:
    case 108:
    case 123:
        DampInLiquid();
        break;
    default:
        break;
    }
}

void ParticleEmitter::DampInLiquid()
{
    mVelocity = mVelocity * (1.0f - FrameScale() * 0.09f);
    if (Vector3LengthScalar(mVelocity) < 0.01f && mPoint != nullptr)
    {
        mPoint->mRemoval = kStruck;
    }
}

void ParticleEmitter::StirLiquidCells(int32_t cx, int32_t cy, float a, float b)
{
    WaterGrib& grib = *gWaterGrib;
    for (int32_t x = cx - 1; x <= cx + 1; ++x)
    {
        for (int32_t y = cy - 1; y <= cy + 1; ++y)
        {
            if (!Wet(x, y))
            {
                continue;
            }
            const Vector4 t = GetTexelHalf4(grib.mKindTex, x, y);
            float u = t.x + mVelocity.x * 0.01f;
            float v = t.y + mVelocity.y * 0.01f;
            if (std::sqrt(u * u + v * v) > 1.0f)
            {
                const Vector4 n = Vector3Normalize(VectorSet(u, v, a, b));
                u = n.x;
                v = n.y;
            }
            SetTexelHalf4(grib.mKindTex, x, y, VectorSet(u, v, t.z, t.w));
            // S4 is the kind image itself: the change reaches the card with
            // the world update's unlock.
            CopyTextureRegion(1, 1, x, y, grib.mStateTex[4], grib.mKindTex);
        }
    }
}
