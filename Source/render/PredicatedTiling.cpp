/*
 * Creates the screen-sized and fixed-size render targets, hands them out by number, and copies
 * finished frames into them. The constructor allocates some of the Texture objects and
 * CreateTargets gives them storage, taking its sizes from gRender and gShaderPipe. CaptureFrame is
 * steered by the global gCaptureMode, which CaptureScreenToUI sets back to 1. The tiling scenario
 * only decides which rectangles BeginTiling clears.
 */
#include "render/PredicatedTiling.h"

#include "core/draw/PixelRows.h"
#include "core/math/Vector4.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <vector>

PredicatedTiling* gPredicatedTiling = nullptr;
// 1 resolves into mCaptureTargetA, 0 into mCaptureTargetB, and 2 takes one UI snapshot; with other
// values CaptureFrame resolves nothing.
int32_t gCaptureMode = 1;

// The number before the braces is the tile count, and each tile is left, top, right, bottom with
// the last two exclusive: {0, 384, 1280, 720} covers rows 384 to 719.
const TilingScenario kTilingScenarios[kTilingScenarioCount] = {
    {u"640x480 No MSAA", 640, 480, 0, 1, {{0, 0, 640, 480}}},
    {u"1280x720 2xMSAA Horizontal Split", 1280, 720, 2, 2, {{0, 0, 1280, 384}, {0, 384, 1280, 720}}},
    {u"1280x720 2xMSAA Vertical Split", 1280, 720, 2, 2, {{0, 0, 640, 720}, {640, 0, 1280, 720}}},
    {u"1280x720 4xMSAA Horizontal Split", 1280, 720, 4, 3, {{0, 0, 1280, 256}, {0, 256, 1280, 512}, {0, 512, 1280, 720}}},
    {u"1280x720 4xMSAA Vertical Split",
     1280,
     720,
     4,
     4,
     {{0, 0, 320, 720}, {320, 0, 640, 720}, {640, 0, 960, 720}, {960, 0, 1280, 720}}},
    {u"1280x720", 1280, 720, 0, 1, {{0, 0, 1280, 720}}},
    {u"1600x900", 1600, 900, 2, 1, {{0, 0, 1600, 900}}},
};

namespace
{
constexpr int32_t kSnapshotSize = 1024;

// Fills a colour texture with transparent black; GL leaves new storage undefined.
void ClearTexture(const Texture* texture)
{
    if (texture == nullptr || texture->mName == 0 || texture->mWidth <= 0 || texture->mHeight <= 0)
    {
        return;
    }
    const std::vector<uint8_t> zeros(static_cast<size_t>(texture->mWidth) * texture->mHeight * 4, 0);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    // Rows of 4-byte pixels are always a multiple of 4 long, so this alignment matches the tightly
    // packed zeros; a larger value left by other code could make GL read past them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->mWidth, texture->mHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                    zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

int32_t Smaller(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// The scenario a number selects; outside the table, the last one.
const TilingScenario& SelectedScenario(int32_t scenario)
{
    // 6 is the index of the 1600x900 row and has to move with the end of the table.
    return kTilingScenarios[scenario >= 0 && scenario < kTilingScenarioCount ? scenario : 6];
}
} // namespace

PredicatedTiling::PredicatedTiling()
{
    // Null makes CreateTargets allocate these instead of releasing them.
    for (Texture*& target : mSmallTargets)
    {
        target = nullptr;
    }
    mSceneTarget = new Texture();
    mLavaTargets[0] = new Texture();
    mLavaTargets[1] = new Texture();
    for (Texture*& target : mFloatTargets)
    {
        target = new Texture();
    }
    mHalfSizeTarget = new Texture();
    mCharacterTarget = new Texture();
    mCharacterDepthTarget = new Texture();
    mCharacterTarget2 = new Texture();
    // This scenario has a single tile, so BeginTiling clears nothing until another one is chosen.
    mScenario = 6;
    CreateTargets();
}

void PredicatedTiling::CreateTargets()
{
    mSmallSize = 256;
    // Without a renderer the size is 0 x 0, and the targets that depend on it are requested at
    // that size.
    mWidth = gRender != nullptr ? static_cast<uint32_t>(gRender->GetWidth()) : 0;
    mHeight = gRender != nullptr ? static_cast<uint32_t>(gRender->GetHeight()) : 0;
    const uint32_t small = static_cast<uint32_t>(mSmallSize);

    // Creating again (a new window size) replaces the GL pictures in place.
    const auto remake = [](Texture*& target, uint32_t w, uint32_t h, int32_t format) {
        if (target == nullptr)
        {
            target = gGX.CreateTexture(w, h, 1, 0, format, 0);
            return;
        }
        // The object stays and only its storage is replaced, so pointers obtained from GetTarget
        // survive a resize.
        target->Release();
        target->Create(w, h, 1, 0, format, 0);
    };
    remake(mCaptureTargetA, mWidth, mHeight, kFormatX8R8G8B8);
    remake(mCaptureTargetB, mWidth, mHeight, kFormatX8R8G8B8);
    for (Texture*& target : mSmallTargets)
    {
        remake(target, small, small, kFormatA8R8G8B8);
    }

    const auto inPlace = [](Texture*& target, uint32_t w, uint32_t h, int32_t format) {
        // Targets the constructor does not allocate, such as mFloatDepthTarget and mFluidTargets,
        // get their object here while still null.
        if (target == nullptr)
        {
            target = new Texture();
        }
        target->Release();
        gGX.CreateTextureInPlace(w, h, format, 0, 0, 0, target, nullptr);
    };
    inPlace(mCharacterTarget, small, small, kFormatA8R8G8B8);
    // Needs a combined depth and stencil format, because AttachCharacterDepth binds it to both
    // attachment points at once.
    inPlace(mCharacterDepthTarget, small, small, kFormatD24S8);
    inPlace(mCharacterTarget2, small, small, kFormatA8R8G8B8);
    // The characters' first post pass reads this second image under each
    // picture; nothing draws into it, so it is made clear and stays clear.
    ClearTexture(mCharacterTarget2);
    uint32_t sceneWidth = mWidth;
    uint32_t sceneHeight = mHeight;
    // The shader pipe's size is used only when both sides are positive; otherwise the scene target
    // keeps the renderer's size.
    if (gShaderPipe != nullptr && gShaderPipe->mScreenWidth > 0 && gShaderPipe->mScreenHeight > 0)
    {
        sceneWidth = static_cast<uint32_t>(gShaderPipe->mScreenWidth);
        sceneHeight = static_cast<uint32_t>(gShaderPipe->mScreenHeight);
    }
    inPlace(mSceneTarget, sceneWidth, sceneHeight, kFormatA8R8G8B8);
    for (Texture*& target : mFloatTargets)
    {
        inPlace(target, 512, 256, kFormatA16B16G16R16F);
    }
    inPlace(mFloatDepthTarget, 512, 256, kFormatD24S8);
    inPlace(mFluidTargets[0], 512, 256, kFormatA8R8G8B8);
    inPlace(mFluidTargets[1], 512, 256, kFormatA8R8G8B8);
    inPlace(mHalfSizeTarget, mWidth / 2, mHeight / 2, kFormatA8R8G8B8);
    // The lava blend draws a 512 x 512 picture into target 7 (8 for its
    // unused second set) and copies it out.
    for (Texture*& target : mLavaTargets)
    {
        inPlace(target, 512, 512, kFormatA8R8G8B8);
    }
}

Texture* PredicatedTiling::GetTarget(int32_t number) const
{
    // The order of this array is the numbering, so an entry inserted in the middle shifts all
    // later numbers. Number 1 is mCaptureTargetA, 6 is mSceneTarget and 20 is mCharacterTarget2; 0
    // gives null.
    Texture* const targets[kScreenTargetCount] = {
        mCaptureTargetA,  mCaptureTargetB,  mSmallTargets[0], mSmallTargets[1], mSmallTargets[2],
        mSceneTarget,     mLavaTargets[0],  mLavaTargets[1],  mFloatTargets[0], mFloatTargets[1],
        mFloatTargets[2], mFloatTargets[3], mFloatTargets[4], mFloatDepthTarget, mFluidTargets[0],
        mFluidTargets[1], mHalfSizeTarget,  mCharacterTarget, mCharacterDepthTarget, mCharacterTarget2};
    return number >= 1 && number <= kScreenTargetCount ? targets[number - 1] : nullptr;
}

// Works on whichever framebuffer the caller has bound for drawing. On false nothing was attached
// and the earlier attachment is still in place.
bool PredicatedTiling::AttachCharacterDepth() const
{
    if (mCharacterDepthTarget == nullptr || !mCharacterDepthTarget->IsValid())
    {
        return false;
    }
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                           mCharacterDepthTarget->mName, 0);
    return true;
}

void PredicatedTiling::DetachCharacterDepth()
{
    // Texture 0 removes depth and stencil together; the framebuffer used for attaching must still
    // be bound for drawing.
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

int32_t PredicatedTiling::TilesToClear() const
{
    const TilingScenario& scenario = SelectedScenario(mScenario);
    // A single tile needs no clear of its own, so the 4xMSAA horizontal split gives 3 and 1600x900
    // gives 0.
    return scenario.mTileCount > 1 ? Smaller(scenario.mTileCount, 15) : 0;
}

bool PredicatedTiling::BeginTiling()
{
    const TilingScenario& scenario = SelectedScenario(mScenario);
    const int32_t tiles = TilesToClear();
    for (int32_t i = 0; i < tiles; ++i)
    {
        const GXRect tile{scenario.mTiles[i][0], scenario.mTiles[i][1], scenario.mTiles[i][2],
                          scenario.mTiles[i][3]};
        // Colour (0.7, 0.7, 0.7, 0.7), depth 1, stencil 0; the device's clear is empty.
        gGX.Clear(1, &tile, 7, 0xB3B3B3B3u, 1.0f, 0);
    }
    return false;
}

bool PredicatedTiling::CaptureFrame(int32_t)
{
    // While a level snapshot is due, ordinary captures are held back and only mode 2 goes through.
    if (gFrameSettings.mLevelSnapshotDue && gCaptureMode != 2)
    {
        return false;
    }
    gGX.SetSamplerState(0, kSamplerAddressU, 3);
    gGX.SetSamplerState(0, kSamplerAddressV, 3);
    if (gCaptureMode == 1)
    {
        gGX.Resolve(0x100, nullptr, mCaptureTargetA, nullptr);
    }
    else if (gCaptureMode == 0)
    {
        gGX.Resolve(0x100, nullptr, mCaptureTargetB, nullptr);
    }
    else if (gCaptureMode == 2)
    {
        CaptureScreenToUI();
    }
    return false;
}

void PredicatedTiling::CaptureScreenToUI()
{
    Texture* snapshot = gFrameSettings.mSnapshotCopy;
    Texture* scratch = gFrameSettings.mSnapshotScratch;
    if (snapshot == nullptr || mSceneTarget == nullptr)
    {
        // The request is dropped, not kept, so a missing texture does not bring the capture back
        // here every frame.
        gCaptureMode = 1;
        return;
    }
    // The scratch texture is optional; without it the snapshot is still taken.
    if (scratch != nullptr)
    {
        ClearTextureRect(scratch, kSnapshotSize, kSnapshotSize);
        CopyTextureRegion(kSnapshotSize, kSnapshotSize, 0, 0, snapshot, scratch);
    }
    // The middle 1024 columns of a 1280-wide frame; the copy never reads
    // outside the scene target or writes past the snapshot.
    const int32_t height = Smaller(Smaller(static_cast<int32_t>(mHeight), mSceneTarget->mHeight), kSnapshotSize);
    // A 1280-wide target gives 1152, a full 1024 columns; a 1100-wide one gives 1100, so 972
    // columns; at 128 or less the copy is skipped.
    const int32_t right = Smaller(128 + kSnapshotSize, mSceneTarget->mWidth);
    if (right > 128 && height > 0)
    {
        const GXRect middle{128, 0, right, height};
        gGX.BlitTextureRegion(mSceneTarget, snapshot, &middle);
    }
    // Must follow the copy above, which saves the picture before the colour is wiped.
    ClearColourToTransparent();
    gCaptureMode = 1;
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, static_cast<float>(kSnapshotSize), static_cast<float>(kSnapshotSize),
                                    snapshot, VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 1.0f, 1.0f, 61, 21, 0.0f);
    }
    // The second copy starts at column 0, where the snapshot was just drawn, and overwrites the
    // first one. It also runs when there is no shader pipe and the draw was skipped.
    const int32_t width = Smaller(kSnapshotSize, mSceneTarget->mWidth);
    if (width > 0 && height > 0)
    {
        const GXRect left{0, 0, width, height};
        gGX.BlitTextureRegion(mSceneTarget, snapshot, &left);
    }
}
