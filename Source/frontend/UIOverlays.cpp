/*
 * Draws the flat layers that lie over the menu in window pixels (button hints, colour filter,
 * loading screen, page title) and eases and uploads the three scene lights. ScreenRect and Text
 * drop the call while the renderer or the text manager is not there, so their callers need no
 * checks of their own. The filter colour and the lights are kept between calls and move part of
 * the way to a target on each one, so calling RenderColourFilter or UpdateSceneLights more than
 * once a frame speeds up the change. UploadSceneLights sends the lights as UpdateSceneLights last
 * left them.
 */
#include "frontend/UI.h"

#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

#include <cmath>

namespace
{
constexpr int32_t kScreenSlot = 1;
// The three lights take this register and the two after it: 21, 22 and 23.
constexpr int32_t kFirstLightRegister = 21;
// The hint panel and its glyphs, in window pixels; the glyph rows sit at
// fixed heights whatever the window size.
constexpr float kHintPanelWidth = 266.24f;
constexpr float kHintPanelHeight = 148.48f;
constexpr float kGlyphSize = 55.0f;
constexpr float kBackGlyphY = 610.0f;
constexpr float kSelectGlyphY = 640.0f;
constexpr float kHintTextScale = 0.23f;
constexpr float kTitleTextScale = 0.3f;
constexpr int32_t kButtonA = 0;
constexpr int32_t kButtonB = 1;


bool CanDraw()
{
    return gShaderPipe != nullptr && Render::Instance()->IsInitialized();
}

float ScreenWidth()
{
    return Render::Instance()->GetWidth();
}

float ScreenHeight()
{
    return Render::Instance()->GetHeight();
}

void ScreenRect(float x, float y, float width, float height, Texture* texture, const Vector4& colour)
{
    if (CanDraw())
    {
        gShaderPipe->DrawScreenRect(x, y, width, height, texture, colour, 0.0f, 0.0f, 1.0f, 1.0f, kScreenSlot,
                                    kScreenSlot, 0.0f);
    }
}

void Text(float x, float y, const char16_t* text, float scale, int32_t r, int32_t g, int32_t b, int32_t a,
          int32_t centring)
{
    // Depends on the text manager alone, not on CanDraw, so texts and rectangles can drop out
    // separately.
    if (gTextManager != nullptr)
    {
        gTextManager->DrawText(x, y, text, scale, r, g, b, a, 0, 1, centring);
    }
}

const char16_t* AreaTitle(int32_t mode)
{
    return mode == 4 ? u"Bonus Mode Select" : u"Area Select";
}

// The title of the shown page by its type and, during the first half of a
// transition, the type of the page being left (-1 otherwise): the old title
// stays until the pages cross. Null: no title.
const char16_t* PageTitle(int32_t type, int32_t leaving, int32_t mode)
{
    switch (type)
    {
    case 0: return leaving == 1 ? u"Mode Select" : nullptr;
    case 1:
        // The root shows no title, so coming from it there is no old title to hold until the pages
        // cross.
        if (leaving == 0)
        {
            return nullptr;
        }
        return leaving == 2 ? AreaTitle(mode) : u"Mode Select";
    case 2:
        if (leaving == 3)
        {
            return u"Level Select";
        }
        // Type 2 while leaving type 1 still reads "Mode Select"; once leaving is -1 the same call
        // gives the area title.
        return leaving == 1 ? u"Mode Select" : AreaTitle(mode);
    case 3: return leaving == 2 ? AreaTitle(mode) : u"Level Select";
    case 4: return leaving == 3 ? u"Level Select" : u" Story";
    default: return nullptr;
    }
}
} // namespace

void UI::RenderButtonHints()
{
    float a = Clamp(mClock, 0.0f, 1.0f);
    // With mClock at 5 and mLaunchTimer at 0.4, a drops from 1 to 0.6; from a timer of 1 on it
    // stays at 0.
    if (mLaunchTimer > 0.0f)
    {
        // The panel leaves as the level flies in; a fade below nothing would
        // brighten what lies under it.
        a = std::max(a - mLaunchTimer, 0.0f);
    }
    // An ease-out of a, used only for the panel's opacity: a = 0.6 gives 0.84, so the panel is
    // drawn at 0.8 * 0.84 = 0.672. The sideways movement below follows a itself.
    float slide = 1.0f - (1.0f - a) * (1.0f - a);
    // A running backdrop pulse hides the hints: opacity 0 and an offset of the full panel width,
    // which puts the panel's left edge on the window's right edge. The draw calls are still made.
    if (mBackdropPulse != 0.0f)
    {
        a = 0.0f;
        slide = 0.0f;
    }
    const float offset = (1.0f - a) * kHintPanelWidth;
    const float w = ScreenWidth();
    const float h = ScreenHeight();
    ScreenRect(w - kHintPanelWidth + offset, h - kHintPanelHeight, kHintPanelWidth, kHintPanelHeight,
               mHolderButtonTexture, VectorSet(1.0f, 1.0f, 1.0f, 0.8f * slide));
    // Glyphs and texts carry the same offset as the panel, so all of them slide in and out
    // together.
    const float backX = w - 205.0f + offset;
    const float selectX = w - 225.0f + offset;
    ScreenRect(backX, kBackGlyphY, kGlyphSize, kGlyphSize, mButtonTextures[kButtonB], VectorSet(1.0f, 1.0f, 1.0f, a));
    ScreenRect(selectX, kSelectGlyphY, kGlyphSize, kGlyphSize, mButtonTextures[kButtonA],
               VectorSet(1.0f, 1.0f, 1.0f, a));
    // Text takes whole numbers from 0 to 255 where the rectangles take 0 to 1; a = 0.5 becomes
    // 127.
    const int32_t alpha = static_cast<int32_t>(a * 255.0f);
    Text(backX + kGlyphSize, kBackGlyphY + 20.0f, u"Back", kHintTextScale, 220, 220, 220, alpha, 0);
    Text(selectX + kGlyphSize, kSelectGlyphY + 20.0f, mPageFading != 0.0f ? u"Next" : u"Select", kHintTextScale, 220,
         220, 220, alpha, 0);
}

void UI::RenderColourFilter(int32_t mode)
{
    const int32_t type = mCurrentPage != nullptr ? mCurrentPage->mType : -1;
    // Mode 0 serves page types 0 to 3 and mode 1 serves type 4, so calling with both modes in one
    // frame draws and steps the filter at most once. Type is -1 without a current page, which
    // fails both tests; past the return below mCurrentPage is therefore not null.
    const bool drawn = (mode == 0 && type >= 0 && type <= 3) || (mode == 1 && type == 4);
    if (!drawn)
    {
        return;
    }
    // With no slot selected the target stays fully transparent, and the filter fades out instead
    // of vanishing.
    Vector4 target = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    if (mCurrentPage->mSelectedSlot >= 0)
    {
        // A comic page takes the colour of its world on the world list, a
        // level list its parent's entry, other pages their own entry.
        const UIPage* source = mCurrentPage;
        float strength = 0.9f;
        if (type == 4)
        {
            // Two levels up: from the comic page over its level list to the world list. If either
            // parent is missing, source is null, entry becomes -1 and the green default below is
            // used.
            source = source->mParentPage != nullptr ? source->mParentPage->mParentPage : nullptr;
            strength = 1.0f;
        }
        else if (type == 3)
        {
            source = source->mParentPage;
        }
        // The table keeps index 0 for the unset value -1, so players 0 with mode -1 reads
        // mItemColors[1][0].
        const int32_t players = mCurrentPage->mPlayers + 1;
        const int32_t modeIndex = mCurrentPage->mMode + 1;
        const int32_t entry = source != nullptr ? source->mSelectedSlot : -1;
        target = VectorSet(0.1f, 0.8f, 0.1f, 0.3f);
        if (players >= 0 && players < kItemColorPlayers && modeIndex >= 0 && modeIndex < kItemColorModes &&
            entry >= 0 && entry < kItemColorEntries)
        {
            const Vector4& colour = mItemColors[players][modeIndex][entry];
            // Strength scales the colour only; the opacity is 0.3 whatever the table entry's own w
            // is.
            target = VectorSet(colour.x * strength, colour.y * strength, colour.z * strength, 0.3f);
        }
    }
    Vector4& filter = mScene.mFilterColor;
    // Covers 3% of the remaining gap per unit of FrameScale: at a scale of 1 an opacity going from
    // 0 to 0.3 is 0.009 after the first call. It runs even when nothing can be drawn, so the
    // colour keeps up with the selection.
    filter = filter + (target - filter) * (0.03f * FrameScale());
    if (CanDraw())
    {
        const float w = ScreenWidth();
        const float h = ScreenHeight();
        gShaderPipe->DrawScreenRectRotated(0.0f, 0.0f, w, h, VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                           VectorSet(w * 0.5f, h * 0.5f, 0.0f, 0.0f), mPauseFilterTexture, filter,
                                           0.0f, 0.0f, 1.0f, 1.0f, kScreenSlot, kScreenSlot);
    }
}

void UI::RenderLoadingOverlay(Vector4 colour)
{
    Vector4 quad = colour;
    float scale = 1.0f;
    // A colour without opacity asks for the light version: the scene tint at half opacity and the
    // text at half size. The text itself stays fully opaque in both versions.
    if (!(colour.w > 0.0f))
    {
        quad = VectorSet(mSceneTint.x, mSceneTint.y, mSceneTint.z, 0.5f);
        scale = 0.5f;
    }
    const float w = ScreenWidth();
    const float h = ScreenHeight();
    ScreenRect(0.0f, 0.0f, w, h, mLoadingTexture, quad);
    Text(w * 0.5f, h * 0.5f, u"Loading...", scale, 255, 255, 255, 255, 1);
}

void UI::RenderPageTitle()
{
    // Leaves before gTextFont is touched. A return added further down would have to set the font
    // back to 0 first, as the last line does, or later texts would be drawn with font 1.
    if (mPlayers > 1 || mCurrentPage == nullptr)
    {
        return;
    }
    gTextFont = 1;
    const bool transition = mPreviousPage != nullptr;
    const bool flyIn = mLaunchTimer > 0.0f;
    float rise = 0.0f;
    if (transition || flyIn)
    {
        // Up off the screen in the first half, back down in the second.
        const float t = flyIn ? Clamp(mLaunchTimer, 0.0f, 0.5f) : mTransitionProgress;
        // A triangle that is 0 at both ends and 1 in the middle: t = 0.25 gives 0.5 and a rise of
        // 75 pixels, t = 0.5 gives 1 and 150 pixels.
        float u = (0.5f - std::fabs(0.5f - t)) * 2.0f;
        if (t > 0.5f)
        {
            // The fourth power makes the title drop back quickly and settle slowly: at t = 0.75, u
            // falls from 0.5 to 0.0625 and the rise is about 9 pixels.
            u = u * u * u * u;
        }
        rise = Clamp(u * 150.0f, 0.0f, 1000.0f);
    }
    const float x = 80.0f;
    const float y = 40.0f - rise;
    const int32_t type = mCurrentPage->mType;
    // Entering a type 1 page from the root has no title in the first half, so the plate is held
    // back too.
    const bool modeListEntering = type == 1 && mForward == 1 && mTransitionProgress < 0.5f;
    if (type >= 1 && type <= 4 && !modeListEntering)
    {
        // Until the pages cross, a type 4 page may still show the longer title of the page being
        // left, so the plate keeps its full width of 300.
        const bool crossing = mTransitionProgress > 0.0f && mTransitionProgress <= 0.5f;
        const float width = type == 4 && !crossing ? 220.0f : 300.0f;
        ScreenRect(x - 60.0f, y - 40.0f, width, 110.0f, mHolderTitleTexture, kWhite);
    }
    // The title changes at 0.5, exactly when the rise of 150 has carried text and plate above the
    // window, so the swap is not seen.
    const int32_t leaving = transition && mTransitionProgress < 0.5f ? mPreviousPage->mType : -1;
    const char16_t* title = PageTitle(type, leaving, mMode);
    if (title != nullptr)
    {
        // Back at the root the old title shows in full white.
        const int32_t shade = type == 0 ? 255 : 230;
        Text(x, y, title, kTitleTextScale, shade, shade, shade, type == 0 ? 255 : 250, 0);
    }
    gTextFont = 0;
}

void UI::UpdateSceneLights()
{
    // Each light covers 7% of its remaining gap per unit of FrameScale.
    const float k = 0.07f * FrameScale();
    for (int32_t i = 0; i < 3; ++i)
    {
        Vector4 target = mSceneLightTargets[i];
        if (mPreviousPage != nullptr)
        {
            // While pages move the lights come round to the front.
            target = Vector3Normalize(VectorSet(target.x * 0.4f, target.y * 0.2f, target.z, target.w));
        }
        mSceneLights[i] = mSceneLights[i] + (target - mSceneLights[i]) * k;
    }
}

void UI::UploadSceneLights(float k)
{
    if (!CanDraw())
    {
        return;
    }
    const float d = k * 0.1f;
    const Vector4& l0 = mSceneLights[0];
    const Vector4& l1 = mSceneLights[1];
    const Vector4& l2 = mSceneLights[2];
    // The shift goes into copies; written back to mSceneLights it would add up from frame to
    // frame. With k = 1, d is 0.1: each y is scaled by 0.9, each z drops by 0.1, and the third
    // light's x also drops by 0.3.
    const Vector4 lights[3] = {VectorSet(l0.x, (1.0f - d) * l0.y, l0.z - d, l0.w),
                               VectorSet(l1.x, (1.0f - d) * l1.y, l1.z - d, l1.w),
                               VectorSet(l2.x - 3.0f * d, (1.0f - d) * l2.y, l2.z - d, l2.w)};
    for (int32_t i = 0; i < 3; ++i)
    {
        gGX.SetPixelShaderConstant(static_cast<uint32_t>(kFirstLightRegister + i), lights[i]);
    }
}
