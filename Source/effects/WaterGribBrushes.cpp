// The liquid brushes: gameplay adding, erasing, stirring, boiling away and
// heating the liquid of the grid through the CPU copies of S3 and S4.

#include "effects/WaterGrib.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/math/Random.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kSplashDrop = 119;
constexpr int32_t kSteamPuff = 31;
constexpr int32_t kLavaType = 2;
// Liquid never enters the grid's last column and row: the passes read one
// cell beyond every cell they shade.
constexpr int32_t kLastColumn = kWaterGribWidth - 1;
constexpr int32_t kLastRow = kWaterGribHeight - 1;


bool LockedWhole(const Texture* image, bool forWriting)
{
    return image != nullptr && image->IsLocked() && image->mLocked.bits != nullptr && image->mLockRect.left == 0 &&
           image->mLockRect.top == 0 && image->mLockRect.right == image->mWidth &&
           image->mLockRect.bottom == image->mHeight && (!forWriting || image->mReadOnlyLock == 0);
}

float Spread(float s)
{
    return RandomRange(-s, s);
}

// The box of Splash and Evaporate, end exclusive: size cells from the centre
// less half the size, its end kept off the last column and row, its start
// clamped after.
struct BrushBox
{
    BrushBox(int32_t cellX, int32_t cellY, int32_t size)
    {
        Span(cellX, size, kLastColumn, &x0, &x1);
        Span(cellY, size, kLastRow, &y0, &y1);
    }
    static void Span(int32_t centre, int32_t size, int32_t last, int32_t* start, int32_t* end)
    {
        const int32_t half = size < 2 ? 0 : size / 2;
        *start = centre - half;
        *end = std::min(*start + size, last);
        *start = std::max(*start, 0);
    }
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
};

// Zeroes the cells x0..x1 by y0..y1 (inclusive) through the image's held
// whole-image lock, or, with ownLock, through a lock of that square.
void ZeroSquare(Texture* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool ownLock)
{
    const GXRect rect{x0, y0, x1 + 1, y1 + 1};
    if (ownLock && image->Lock(0, &image->mLocked, &rect, 0) == 0)
    {
        return;
    }
    const int32_t ox = ownLock ? x0 : 0;
    const int32_t oy = ownLock ? y0 : 0;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            SetTexelHalf4(image, x - ox, y - oy, Vector4{});
        }
    }
    if (ownLock)
    {
        image->Unlock(nullptr);
    }
}

float Fraction(float v)
{
    return v - std::floor(v);
}
} // namespace

bool WaterGrib::CellHoldsLiquid(int32_t x, int32_t y) const
{
    return LockedWhole(mKindTex, false) && GetTexelHalf4(mKindTex, x, y).z != 0.0f;
}

bool WaterGrib::SampleCell(int32_t x, int32_t y, LiquidSample* sample) const
{
    if (x < 0 || y < 0 || x >= kWaterGribWidth || y >= kWaterGribHeight || !CellHoldsLiquid(x, y))
    {
        return false;
    }
    const Vector4 texel = GetTexelHalf4Unchecked(mKindTex, x, y);
    sample->mType = LiquidTypeOfCode(texel.z);
    sample->mFill = LiquidFillOfCode(texel.z);
    sample->mFlowX = texel.x;
    sample->mFlowY = texel.y;
    // The heat's sign is the passes' lively mark; what it warms or burns is
    // the temperature, its magnitude.
    sample->mHeat = std::fabs(texel.w);
    return true;
}

int32_t WaterGrib::ReadOpenCells(int32_t x0, int32_t y0, int32_t width, int32_t height)
{
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    mOpenCells.assign(cells, 1);
    mObstacleTexels.resize(cells * 4);
    const GXRect rect{x0, y0, x0 + width, y0 + height};
    for (const Texture* image : {mObstacleTex[0], mObstacleTex[1]})
    {
        if (image == nullptr || !image->ReadRegionRGBA8(rect, mObstacleTexels.data()))
        {
            continue;
        }
        // Solid where the obstacle's alpha is above one half, as the passes read it.
        for (size_t c = 0; c < cells; ++c)
        {
            mOpenCells[c] = mObstacleTexels[4 * c + 3] > 127 ? 0 : mOpenCells[c];
        }
    }
    return static_cast<int32_t>(std::count(mOpenCells.begin(), mOpenCells.end(), 1));
}

void WaterGrib::AddFluidWhereShapeGaveWay(int32_t type, Vector4 velocity, Vector4 position, int32_t radius,
                                          float amount)
{
    if (mWaitingFluidCount >= kWaitingFluidCapacity)
    {
        AddFluid(type, velocity, position, radius, amount);
        return;
    }
    mWaitingFluid[mWaitingFluidCount++] = WaitingFluid{type, velocity, position, radius, amount, 2};
}

void WaterGrib::AddWaitingFluid()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < mWaitingFluidCount; ++i)
    {
        WaitingFluid& w = mWaitingFluid[i];
        if (--w.updates > 0)
        {
            mWaitingFluid[kept++] = w;
            continue;
        }
        // Liquid a shape gave up where the grid still sees solid (the edge
        // of the shape or of what it lay on) rises to the first open cell:
        // one read of the column finds the first square with an open cell,
        // and the brush goes on up from there only if that square's open
        // cells all hold another kind.
        bool added = false;
        for (int32_t rise = FirstRiseWithOpenCell(w.position, w.radius); rise <= kWaitingFluidRiseCells && !added;
             ++rise)
        {
            added = AddFluid(w.type, w.velocity, w.position + VectorSet(0.0f, rise * mCellSize, 0.0f, 0.0f),
                             w.radius, w.amount);
        }
    }
    mWaitingFluidCount = kept;
}

WaterGrib::BrushSquare WaterGrib::SquareAt(Vector4 position, int32_t radius, int32_t rows) const
{
    const int32_t cx = static_cast<int32_t>(position.x / mCellSize);
    const int32_t cy = static_cast<int32_t>(position.y / mCellSize);
    BrushSquare square;
    square.x0 = ClampInt(cx - radius, 0, kLastColumn);
    square.y0 = ClampInt(cy - radius, 0, kLastRow);
    square.width = std::min(2 * radius + 1, kLastColumn - square.x0);
    square.height = std::min(2 * radius + 1 + rows, kLastRow - square.y0);
    return square;
}

int32_t WaterGrib::FirstRiseWithOpenCell(Vector4 position, int32_t radius)
{
    const BrushSquare column = SquareAt(position, radius, kWaitingFluidRiseCells);
    // Without a column or images there is nothing to read: the brush itself
    // answers at the drop's own square.
    if (column.width <= 0 || column.height <= 0 || !EnsureImages())
    {
        return 0;
    }
    if (ReadOpenCells(column.x0, column.y0, column.width, column.height) == 0)
    {
        return kWaitingFluidRiseCells + 1;
    }
    const int32_t side = 2 * radius + 1;
    for (int32_t rise = 0; rise <= kWaitingFluidRiseCells; ++rise)
    {
        const int32_t last = std::min(rise + side, column.height);
        for (int32_t j = rise; j < last; ++j)
        {
            const auto row = mOpenCells.begin() + static_cast<ptrdiff_t>(j) * column.width;
            if (std::find(row, row + column.width, 1) != row + column.width)
            {
                return rise;
            }
        }
    }
    return kWaitingFluidRiseCells + 1;
}

bool WaterGrib::AddFluid(int32_t type, Vector4 velocity, Vector4 position, int32_t radius, float amount)
{
    if (type < 0 || type >= kFluidKindCount || radius < 0)
    {
        return false;
    }
    ++mFluidRequests[type];
    if (gLiquidEnabled == 0)
    {
        return false;
    }
    const BrushSquare brush = SquareAt(position, radius, 0);
    const int32_t x0 = brush.x0;
    const int32_t y0 = brush.y0;
    const int32_t width = brush.width;
    const int32_t height = brush.height;
    if (amount == 0.0f)
    {
        return false;
    }
    // A square solid throughout takes nothing and leaves the level's liquid
    // flag as it was.
    const bool square = width > 0 && height > 0 && EnsureImages();
    if (square && ReadOpenCells(x0, y0, width, height) == 0)
    {
        return false;
    }
    if (gLevel != nullptr)
    {
        gLevel->mHasLiquid = type == kLavaType ? 2 : std::max(gLevel->mHasLiquid, 1);
    }
    UploadFluidData();
    if (!square)
    {
        return false;
    }
    // Inside the world update's lock the brush writes through that lock (a
    // second lock of a mapped image fails); otherwise it maps its rectangle,
    // whose first texel is then (0, 0).
    const bool held = LockedWhole(mAmountTex, true) && LockedWhole(mKindTex, true);
    const GXRect rect{x0, y0, x0 + width, y0 + height};
    if (!held)
    {
        const bool amount = mAmountTex->Lock(0, &mAmountTex->mLocked, &rect, 0) != 0;
        const bool kind = mKindTex->Lock(0, &mKindTex->mLocked, &rect, 0) != 0;
        if (!amount || !kind)
        {
            // Only what this brush mapped is unmapped; the other may be someone else's lock.
            if (amount)
            {
                mAmountTex->Unlock(nullptr);
            }
            if (kind)
            {
                mKindTex->Unlock(nullptr);
            }
            return false;
        }
    }
    const int32_t ox = held ? x0 : 0;
    const int32_t oy = held ? y0 : 0;
    const FluidProperties& fluid = mFluid[type];
    int32_t written = 0;
    for (int32_t j = 0; j < height; ++j)
    {
        for (int32_t i = 0; i < width; ++i)
        {
            if (mOpenCells[static_cast<size_t>(j) * width + i] == 0)
            {
                continue;
            }
            const Vector4 s3 = GetTexelHalf4(mAmountTex, ox + i, oy + j);
            const float code = GetTexelHalf4(mKindTex, ox + i, oy + j).z;
            // A cell holding another kind is closed to this one: a cell has
            // one kind, so writing ours there would turn all of its liquid
            // into ours (water poured into lava would make the lava water).
            // The kinds meet through the passes instead.
            if (s3.z > 0.0f && code != 0.0f && LiquidTypeOfCode(code) != type)
            {
                continue;
            }
            ++written;
            SetTexelHalf4(mAmountTex, ox + i, oy + j,
                          VectorSet(Fraction(position.x * 2.0f), Fraction(position.y * 2.0f), s3.z + amount, s3.w));
            MarkDirty(x0 + i, y0 + j);
            float sub = Clamp((code - std::floor(code * 0.01f) * 100.0f) * 0.01f, 0.0f, 1.0f);
            if (sub < 0.0007f && s3.w == 0.0f)
            {
                sub -= 0.0004f;
            }
            SetTexelHalf4(mKindTex, ox + i, oy + j,
                          VectorSet(velocity.x, velocity.y,
                                    Clamp(sub * 100.0f, 0.0f, 90.0f) + static_cast<float>(type + 1) * 100.1f,
                                    fluid.mHeatBase));
        }
    }
    if (!held)
    {
        mAmountTex->Unlock(nullptr);
        mKindTex->Unlock(nullptr);
    }
    return written > 0;
}

void WaterGrib::EraseFluid(Vector4 position, int32_t radius)
{
    if (!EnsureImages() || radius < 0)
    {
        return;
    }
    const int32_t cx = static_cast<int32_t>(position.x * 2.0f);
    const int32_t cy = static_cast<int32_t>(position.y * 2.0f);
    const int32_t x0 = std::max(cx - radius, 0);
    const int32_t y0 = std::max(cy - radius, 0);
    const int32_t x1 = std::min(cx + radius, kLastColumn);
    const int32_t y1 = std::min(cy + radius, kLastRow);
    if (x0 > x1 || y0 > y1)
    {
        return;
    }
    LockWaterGribTextures(nullptr, true);
    for (Texture* image : mClearTex)
    {
        ZeroSquare(image, x0, y0, x1, y1, false);
    }
    UnlockWaterGribTextures(true);
    for (int32_t k = 0; k < 5; ++k)
    {
        CopyTextureRegion(x1 - x0 + 1, y1 - y0 + 1, x0, y0, mStateTex[k], mClearTex[k]);
    }
    // The brushes read S3 and S4 through their pixel buffers: those must not
    // keep the erased cells either (nor bring them back at the world
    // update's unlock).
    for (Texture* image : {mAmountTex, mKindTex})
    {
        ZeroSquare(image, x0, y0, x1, y1, !LockedWhole(image, true));
    }
}

bool WaterGrib::Splash(int32_t cellX, int32_t cellY, float chance, int32_t size, Vector4 velocity, float spreadAdd,
                       float spreadMul)
{
    if (!LockedWhole(mKindTex, true))
    {
        return false;
    }
    const BrushBox box(cellX, cellY, size);
    bool met = false;
    for (int32_t y = box.y0; y < box.y1; ++y)
    {
        for (int32_t x = box.x0; x < box.x1; ++x)
        {
            if (!CellHoldsLiquid(x, y))
            {
                continue;
            }
            met = true;
            if (!(Random01() < chance))
            {
                continue;
            }
            const Vector4 t = GetTexelHalf4(mKindTex, x, y);
            const float stir = std::fabs(t.y) + std::fabs(t.x);
            spreadMul += stir * 0.5f;
            spreadAdd += stir * 0.4f;
            const float vx = (Spread(spreadMul) + 1.0f) * velocity.x + Spread(spreadAdd);
            const float vy = (Spread(spreadMul) + 1.0f) * velocity.y + Spread(spreadAdd);
            SetTexelHalf4(mKindTex, x, y, VectorSet(vx, vy, t.z, t.w));
            for (int32_t drop = 0; drop < 3; ++drop)
            {
                // The whole cell halves on purpose: drops start on the world unit's grid.
                const float px = static_cast<float>(x / 2) + RandomRange(-0.5f, 0.5f);
                const float py = static_cast<float>(y / 2) + RandomRange(-0.5f, 0.5f);
                const float dvx = vx + Spread(spreadAdd);
                const float dvy = vy + Spread(spreadAdd);
                if (gParticleManager != nullptr)
                {
                    gParticleManager->AddEmitter(kSplashDrop, VectorSet(px, py, 0.0f, 0.0f),
                                                 VectorSet(dvx, dvy, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f, kWhite);
                }
            }
        }
    }
    return met;
}

void WaterGrib::Evaporate(int32_t cellX, int32_t cellY, float amount, int32_t size)
{
    if (gWaterProcess != nullptr)
    {
        ++gWaterProcess->mSteamCount;
        const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
        if (camera != nullptr)
        {
            const float dx = camera->mPosition.x - static_cast<float>(cellX) * 0.5f;
            const float dy = camera->mPosition.y - static_cast<float>(cellY) * 0.5f;
            gWaterProcess->mSteamDistance = std::min(gWaterProcess->mSteamDistance, std::sqrt(dx * dx + dy * dy));
        }
    }
    if (!LockedWhole(mAmountTex, true))
    {
        return;
    }
    const BrushBox box(cellX, cellY, size);
    for (int32_t y = box.y0; y < box.y1; ++y)
    {
        for (int32_t x = box.x0; x < box.x1; ++x)
        {
            Vector4 s3 = GetTexelHalf4(mAmountTex, x, y);
            const float a = s3.z;
            if (!(a > 0.0f))
            {
                continue;
            }
            // A cell keeps a trace of liquid; the steam is what it lost.
            const bool dries = a - amount < 0.01f;
            s3.z = dries ? 0.01f : a - amount;
            const int32_t puffs = static_cast<int32_t>((dries ? a : amount) * 25.0f);
            SetTexelHalf4(mAmountTex, x, y, s3);
            for (int32_t n = 0; n < puffs && gParticleManager != nullptr; ++n)
            {
                const float px = static_cast<float>(cellX / 2) + RandomRange(-0.35f, 0.35f);
                const float py = static_cast<float>(cellY / 2) + RandomRange(-0.35f, 0.35f);
                const float vx = RandomRange(-0.015f, 0.015f);
                const float vy = RandomRange(-0.005f, 0.015f);
                gParticleManager->AddParticle(kSteamPuff, VectorSet(px, py, 0.0f, 0.0f), VectorSet(vx, vy, 0.0f, 0.0f),
                                              1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
            }
        }
    }
}

void WaterGrib::AddHeat(int32_t cellX, int32_t cellY, float heat, int32_t size)
{
    if (!LockedWhole(mKindTex, true))
    {
        return;
    }
    const int32_t c = size < 2 ? size : size / 2;
    for (int32_t y = cellY - c; y <= cellY - c + size - 1; ++y)
    {
        for (int32_t x = cellX - c; x <= cellX - c + size - 1; ++x)
        {
            Vector4 t = GetTexelHalf4(mKindTex, x, y);
            if (t.w > 0.0f)
            {
                t.w += heat;
                SetTexelHalf4(mKindTex, x, y, t);
            }
        }
    }
}
