// The liquid grid's images: making and clearing them, the dirty rectangle,
// the CPU locks and the properties the pass programs receive.

#include "effects/WaterGrib.h"

#include "core/draw/PixelRows.h"
#include "core/tables/Globals.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>

int32_t gLiquidGpuPath = 1;

namespace
{
constexpr int32_t kDirtyMargin = 8;

const Vector4 kStartColors[22] = {
    {0.0f, 0.0f, 1.0f, 1.0f},    {0.0f, 1.0f, 0.0f, 1.0f},   {1.0f, 0.3f, 0.0f, 1.0f},   {0.05f, 0.05f, 0.05f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},    {1.0f, 1.0f, 0.0f, 1.0f},   {0.3f, 0.6f, 0.0f, 1.0f},   {1.0f, 1.0f, 1.0f, 0.3f},
    {0.4f, 0.2f, 0.1f, 1.0f},    {1.0f, 0.8f, 0.1f, 1.0f},   {0.5f, 0.5f, 0.5f, 1.0f},   {0.8f, 0.8f, 0.8f, 1.0f},
    {0.6f, 0.5f, 0.0f, 1.0f},    {0.3f, 0.6f, 0.1f, 1.0f},   {0.7f, 1.0f, 0.2f, 1.0f},   {1.0f, 0.5f, 1.0f, 1.0f},
    {0.7f, 0.0f, 0.4f, 1.0f},    {0.8f, 0.0f, 0.0f, 1.0f},   {1.0f, 0.9f, 0.0f, 1.0f},   {0.7f, 0.7f, 0.7f, 0.3f},
    {0.8f, 0.8f, 0.8f, 0.1f},    {0.1f, 0.1f, 0.1f, 0.4f}};

// The framebuffer bindings, the viewport and unit 0's picture, put back on leaving.
class ScopedFrameState
{
public:
    ScopedFrameState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &mDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &mRead);
        glGetIntegerv(GL_VIEWPORT, mViewport);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &mTexture);
    }
    ~ScopedFrameState()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(mDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(mRead));
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mTexture));
    }
    ScopedFrameState(const ScopedFrameState&) = delete;
    ScopedFrameState& operator=(const ScopedFrameState&) = delete;

private:
    GLint mDraw = 0;
    GLint mRead = 0;
    GLint mViewport[4] = {};
    GLint mTexture = 0;
};

Texture* MakeImage(uint32_t width, uint32_t height, int32_t format)
{
    return gGX.CreateTexture(width, height, 1, 0, format, 1);
}

// The whole image copied over another on the card. A clear can come while
// a taller target is bound (a level load after a played frame), where the
// region copy would read from that target's height: the device blit copies
// the images as they are.
void CopyWhole(Texture* destination, Texture* source)
{
    if (destination != nullptr && source != nullptr)
    {
        gGX.BlitTexture(source, destination, nullptr);
    }
}
} // namespace

WaterGrib::WaterGrib()
{
    gWaterGrib = this;
    mCamera = new Camera();
    for (int32_t i = 0; i < 22; ++i)
    {
        mLiquidColors[i] = kStartColors[i];
    }
    EnsureImages();
}

bool WaterGrib::HasImages() const
{
    return mStateTex[3] != nullptr && mImageContext != nullptr && mImageContext == SDL_GL_GetCurrentContext();
}

bool WaterGrib::EnsureImages()
{
    if (HasImages())
    {
        return true;
    }
    // The asset generator writes the liquid files without a window.
    if (SDL_GL_GetCurrentContext() == nullptr || gShaderPipe == nullptr)
    {
        return false;
    }
    // Images of another context are not ours to delete from this one; that
    // context keeps them.
    mImageContext = SDL_GL_GetCurrentContext();
    // The CPU step reads its obstacles through 8-bit images it can lock.
    const bool cpuPath = gLiquidGpuPath == 0;
    const int32_t obstacleFormat = cpuPath ? kFormatA8R8G8B8 : kFormatA16B16G16R16F;
    for (Texture*& image : mObstacleTex)
    {
        image = cpuPath ? gGX.CreateTexture(kWaterGribWidth, kWaterGribHeight, 1, 0, obstacleFormat, 0)
                        : MakeImage(kWaterGribWidth, kWaterGribHeight, obstacleFormat);
    }
    mObstacleZeroTex = cpuPath ? gGX.CreateTexture(kWaterGribWidth, kWaterGribHeight, 1, 0, obstacleFormat, 0)
                               : MakeImage(kWaterGribWidth, kWaterGribHeight, obstacleFormat);
    for (int32_t k = 0; k < 5; ++k)
    {
        mStateTex[k] = MakeImage(kWaterGribWidth, kWaterGribHeight, kFormatA16B16G16R16F);
        mClearTex[k] = MakeImage(kWaterGribWidth, kWaterGribHeight, kFormatA16B16G16R16F);
    }
    for (int32_t k = 0; k < kScreenCopyCount; ++k)
    {
        mScreenTex[k] = MakeImage(kScreenCopyWidth, kScreenCopyHeight, kFormatA8R8G8B8);
        mScreenClearTex[k] = MakeImage(kScreenCopyWidth, kScreenCopyHeight, kFormatA8R8G8B8);
    }
    mAmountTex = mStateTex[3];
    mKindTex = mStateTex[4];
    ClearGrid(kWaterGribWidth, kWaterGribHeight);
    return true;
}

void WaterGrib::ZeroHalfTexture(Texture* texture)
{
    if (texture == nullptr || texture->Lock(0, &texture->mLocked, nullptr, 0) == 0)
    {
        return;
    }
    for (int32_t y = 0; y < texture->mHeight; ++y)
    {
        std::memset(static_cast<uint8_t*>(texture->mLocked.bits) + static_cast<int64_t>(y) * texture->mLocked.pitch,
                    0, static_cast<size_t>(texture->mWidth) * 8);
    }
    texture->Unlock(nullptr);
}

void WaterGrib::ClearGrid(int32_t, int32_t)
{
    // No cell holds liquid any more: the passes shade nothing until a brush,
    // a loaded block or the read-back marks cells again. A rectangle left
    // from the last level would widen every pass of the next one.
    mDirty = LiquidDirtyRect{};
    if (!HasImages())
    {
        return;
    }
    // A clear comes between frames (a level load): the copies must leave the
    // frame's targets, viewport and unit 0 as the renderer set them.
    const ScopedFrameState keep;
    if (gLiquidGpuPath == 1)
    {
        ZeroHalfTexture(mObstacleZeroTex);
        for (Texture* image : mObstacleTex)
        {
            CopyWhole(image, mObstacleZeroTex);
        }
    }
    else
    {
        // The CPU step keeps the obstacles as they stand, as its mirror.
        DecodeObstacleImage(mObstacleTex[0], true);
        DecodeObstacleImage(mObstacleTex[1], true);
        CopyWhole(mObstacleZeroTex, mObstacleTex[0]);
        DecodeObstacleImage(mObstacleZeroTex, false);
        FlipObstacleMirror();
    }
    for (int32_t k = 0; k < 5; ++k)
    {
        ZeroHalfTexture(mClearTex[k]);
        CopyWhole(mStateTex[k], mClearTex[k]);
    }
    // The brushes start from S3's and S4's pixel buffers: a new level's
    // brush must not find the last level's liquid there.
    ZeroHalfTexture(mAmountTex);
    ZeroHalfTexture(mKindTex);
    for (int32_t k = 0; k < kScreenCopyCount; ++k)
    {
        ClearTextureRect(mScreenClearTex[k], kScreenCopyWidth, kScreenCopyHeight);
        CopyWhole(mScreenTex[k], mScreenClearTex[k]);
    }
}

void WaterGrib::Reset(int32_t flag)
{
    std::fill(std::begin(mKindTotals), std::end(mKindTotals), 0.0f);
    mMomentumTotal = kZero;
    // Only the CPU step keeps cell records; the GPU path has its images alone.
    if (gLiquidGpuPath == 0 && flag != 0)
    {
        EmptyCpuCells();
    }
    // A window without images gets them when liquid first needs them.
    ClearGrid(kWaterGribWidth, kWaterGribHeight);
}

void WaterGrib::UpdateActiveSize(float levelWidth, float levelHeight)
{
    mActiveCells.x = levelWidth <= 128.0f ? 256.0f : static_cast<float>(kWaterGribWidth);
    mActiveCells.y = levelHeight <= 64.0f ? 128.0f : static_cast<float>(kWaterGribHeight);
    mActiveUnits.x = mActiveCells.x * mCellSize;
    mActiveUnits.y = mActiveCells.y * mCellSize;
}

void WaterGrib::MarkDirty(int32_t x, int32_t y)
{
    mDirty.mMinX = std::max(0, std::min(mDirty.mMinX, x - kDirtyMargin));
    mDirty.mMinY = std::max(0, std::min(mDirty.mMinY, y - kDirtyMargin));
    mDirty.mMaxX = std::min(kWaterGribWidth - 1, std::max(mDirty.mMaxX, x + kDirtyMargin));
    mDirty.mMaxY = std::min(kWaterGribHeight - 1, std::max(mDirty.mMaxY, y + kDirtyMargin));
}

void WaterGrib::UploadPassConstants(int32_t vertexSlot, int32_t pixelSlot, bool passA)
{
    gShaderPipe->SetShader(vertexSlot, pixelSlot);
    for (int32_t i = 0; i < kFluidUploadCount; ++i)
    {
        const FluidProperties& f = mFluid[i];
        const float gravity = f.mGravity * gGravityScale;
        const uint32_t r = static_cast<uint32_t>((passA ? 60 : 128) + 4 * i);
        if (passA)
        {
            gGX.SetPixelShaderConstant(r, VectorSet(f.mDensity, f.mFriction, f.mResist, f.mRelease));
            gGX.SetPixelShaderConstant(r + 1, VectorSet(f.mMinDensity, f.mDisperseMin, f.mPressureStart, f.mWindPush));
            gGX.SetPixelShaderConstant(r + 2, VectorSet(f.mSolidity, f.mGasRelease, f.mGasReleaseAmount, gravity));
            // Water's base heat reaches the first pass as 1.0.
            gGX.SetPixelShaderConstant(r + 3, VectorSet(f.mXProb, i == 0 ? 1.0f : f.mHeatBase, f.mDispersion, 0.0f));
        }
        else
        {
            gGX.SetPixelShaderConstant(r, VectorSet(f.mDensity, f.mVelToCenter, f.mLandFriction, f.mLandBounce));
            gGX.SetPixelShaderConstant(r + 1, VectorSet(gravity, f.mGasLoss, f.mXProb, 0.0f));
            gGX.SetPixelShaderConstant(r + 2, VectorSet(f.mHeatBase, f.mHeatMin, f.mHeatMax, f.mHeatTransfer));
            gGX.SetPixelShaderConstant(r + 3, VectorSet(f.mHeatLoss, f.mDissolve, 0.0f, 0.0f));
        }
    }
    for (int32_t i = 0; i < kLiquidColorUploadCount; ++i)
    {
        gGX.SetPixelShaderConstant(static_cast<uint32_t>(180 + i), mLiquidColors[i]);
    }
}

void WaterGrib::UploadFluidData()
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    UploadPassConstants(kLiquidPassAVertex, kLiquidPassAPixel, true);
    UploadPassConstants(kLiquidPassBVertex, kLiquidPassBPixel, false);
}

void LockWaterGribTextures(const char* name, bool all)
{
    if (gWaterGrib == nullptr)
    {
        return;
    }
    // A writing lock in a level with liquid is the first use of the images
    // in a new window; other locks find nothing to open without them.
    const bool liquid = gLevel != nullptr && gLevel->mHasLiquid != 0;
    if (!gWaterGrib->HasImages() && !(name == nullptr && !all && liquid && gWaterGrib->EnsureImages()))
    {
        return;
    }
    if (all)
    {
        for (Texture* image : gWaterGrib->mClearTex)
        {
            image->Lock(0, &image->mLocked, nullptr, 0);
        }
        return;
    }
    for (Texture* image : {gWaterGrib->mAmountTex, gWaterGrib->mKindTex})
    {
        if (name != nullptr)
        {
            image->Lock(0, &image->mLocked, nullptr, kLockReadOnly);
            continue;
        }
        // A writing lock starts from what the passes left on the card.
        image->ReadFramebuffer();
        image->Lock(0, &image->mLocked, nullptr, 0);
    }
}

void UnlockWaterGribTextures(bool all)
{
    if (gWaterGrib == nullptr || !gWaterGrib->HasImages())
    {
        return;
    }
    if (all)
    {
        for (Texture* image : gWaterGrib->mClearTex)
        {
            image->Unlock(nullptr);
        }
        return;
    }
    gWaterGrib->mAmountTex->Unlock(nullptr);
    gWaterGrib->mKindTex->Unlock(nullptr);
}
