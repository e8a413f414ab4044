/*
 * Draws one menu page and, while the loading pulse lasts, the loading overlay on top of it. Render
 * aims the camera and sets up the scene, then RenderPasses walks the page's button array several
 * times, each walk taking the buttons that Takes admits, so the order of the walks decides what is
 * drawn over what. Which walks run depends on the page's type and on the transition state held in
 * gUI. Buttons and loose quads go through the shared ButtonCanvas. RenderIcons is a separate entry
 * that UI::RenderSceneAndIcons calls earlier in the frame than Render.
 */
#include "core/base/Helpers.h"
#include "editor/Editor.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Render.h"
#include "render/TextManager.h"

#include <cmath>

namespace
{
constexpr int32_t kActionComicLink = -2;
constexpr int32_t kActionExtraText = -3;
constexpr int32_t kStripFrames = 32;
constexpr int32_t kDotCount = 12;
const Vector4 kLoadingTextStyle = {-1.5f, 1.5f, 0.99f, 1.2f};

// Which buttons a pass of the page's drawing takes.
enum class Pass
{
    kAll,
    kNotLeadingNorLaunchers, // action != -2 and not (selected and unlinked)
    kNotLeading,             // action != -2
    kLeading,                // action -2
    kNotLaunchers,           // not (selected and unlinked)
    kLaunchers,              // selected and unlinked
    kLaunchersNotLeading,    // selected, unlinked and action != -2
    kFramedPictures,         // textured, picture kind > 0
    kTexts,                  // untextured, not an extra text
    kPlainPictures,          // textured, picture kind 0
    kExtraTexts,             // action -3
};

// The passes used for moving back or for inverse pages split the buttons without overlap: for
// example kNotLeadingNorLaunchers, kLaunchersNotLeading and kLeading together take each button
// exactly once. A new condition in one of them needs its opposite in a partner, or buttons get
// drawn twice or dropped.
bool Takes(Pass pass, const UIButton& b)
{
    const bool launcher = b.mSelected != 0 && b.mLink < 0;
    const bool textured = b.mTexture != nullptr;
    switch (pass)
    {
    case Pass::kAll:
        return true;
    case Pass::kNotLeadingNorLaunchers:
        return b.mAction != kActionComicLink && !launcher;
    case Pass::kNotLeading:
        return b.mAction != kActionComicLink;
    case Pass::kLeading:
        return b.mAction == kActionComicLink;
    case Pass::kNotLaunchers:
        return !launcher;
    case Pass::kLaunchers:
        return launcher;
    case Pass::kLaunchersNotLeading:
        return launcher && b.mAction != kActionComicLink;
    case Pass::kFramedPictures:
        return textured && b.mPictureKind > 0;
    case Pass::kTexts:
        return !textured && b.mAction != kActionExtraText;
    case Pass::kPlainPictures:
        return textured && b.mPictureKind == 0;
    case Pass::kExtraTexts:
        return b.mAction == kActionExtraText;
    }
    return false;
}

void DrawButton(UIButton& button)
{
    GetButtonCanvas()->BeginButton(&button);
    button.Render();
}

// Rounds toward minus infinity, so a negative value still lands in 0..1: -0.25 gives 0.75.
// RenderLoadingOverlay needs this, because a dot's offset can exceed the clock.
float Fraction(float v)
{
    return v - std::floor(v);
}
} // namespace

void UIPage::Render()
{
    if (gUI == nullptr)
    {
        return;
    }
    ButtonCanvas& canvas = *GetButtonCanvas();
    canvas.SetPixelConstant(4, VectorSet(1.0f, 1.0f, 0.0f, 1.0f));
    // Once a launch timer runs, the camera is left as it stands, since UI::RenderBackdropWorld
    // places the eye for the flight.
    if (gUI->mLaunchTimer == 0.0f && gUI->mCamera != nullptr)
    {
        // The camera looks straight at the page's view centre from the
        // page's distance (its offset), so the first page of the boot is seen
        // as closely as one entered later.
        Camera& camera = *gUI->mCamera;
        camera.mLookAt = VectorSet(mViewCentre.x, mViewCentre.y, mViewCentre.z, 0.0f);
        camera.Update(0.0f, 1, 0);
    }
    gUI->UpdateSceneLights();
    gUI->mScene.mButtonPulse = 1.0f;
    RenderPasses();
    // The scene's enemies stand in front of the page being shown: during a
    // transition both pages are drawn, and the enemies once.
    if (this == gUI->mCurrentPage)
    {
        gUI->mScene.RenderMenuEnemies(0);
    }
    // The call also moves the pulse on, so the overlay gets the value after this step. On the step
    // that reaches zero it is drawn once more with alpha 0.
    if (StepLoadingPulse())
    {
        RenderLoadingOverlay(gUI->mBackdropPulse);
    }
}

void UIPage::RenderPasses()
{
    const int32_t count = mButtonCount < kButtonCapacity ? mButtonCount : kButtonCapacity;
    // A backward walk starts at the last slot, so buttons with a lower index are drawn later.
    // Empty slots are skipped.
    auto walk = [this, count](Pass pass, bool forward) {
        for (int32_t k = 0; k < count; ++k)
        {
            UIButton* button = mButtons[forward ? k : count - 1 - k];
            if (button != nullptr && Takes(pass, *button))
            {
                DrawButton(*button);
                // The marks follow their button directly, so that they are drawn after it.
                if (pass == Pass::kExtraTexts)
                {
                    RenderStatusMarks(*button);
                }
            }
        }
    };
    if (mType == 4)
    {
        walk(Pass::kAll, true);
        return;
    }
    // Backward means a transition is running toward an earlier page. Either page being inverse is
    // enough to choose the inverse order.
    const bool backward = gUI->mPreviousPage != nullptr && gUI->mForward == 0;
    const bool inverse = mInverse != 0 || (gUI->mPreviousPage != nullptr && gUI->mPreviousPage->mInverse != 0);
    if (backward || inverse)
    {
        gUI->mScene.RenderLinks(this);
        // In both backward cases the buttons with action -2 come last; on an inverse page the
        // launchers also wait until the ordinary buttons are drawn.
        if (backward && mInverse != 0)
        {
            walk(Pass::kNotLeadingNorLaunchers, false);
            walk(Pass::kLaunchersNotLeading, false);
            walk(Pass::kLeading, false);
        }
        else if (backward)
        {
            walk(Pass::kNotLeading, false);
            walk(Pass::kLeading, false);
        }
        else
        {
            walk(Pass::kNotLaunchers, false);
            walk(Pass::kLaunchers, false);
        }
        return;
    }
    // Texts keep their place among the squares while they are drawn at once.
    if (gTextManager != nullptr)
    {
        gTextManager->mRenderAtOnce = 2;
    }
    walk(Pass::kFramedPictures, false);
    walk(Pass::kTexts, false);
    walk(Pass::kPlainPictures, false);
    gUI->mScene.RenderLinks(this);
    walk(Pass::kExtraTexts, false);
    if (gTextManager != nullptr)
    {
        // The early returns above lie before the switch to 2, so a page that sets the mode also
        // puts it back here.
        gTextManager->mRenderAtOnce = 1;
    }
}

// Draws an animated tick and star beside a selected, open "status_" button on page types below 3.
// The combination of three players, mode 0 and type 2 gets no marks.
void UIPage::RenderStatusMarks(const UIButton& button)
{
    const bool controls = mPlayers == 3 && mMode == 0 && mType == 2;
    if (button.mName != "status_" || button.mStatus != kStatusOpen || mType >= 3 || controls ||
        button.mSelected == 0)
    {
        return;
    }
    float alpha = 1.0f;
    // Hidden while the pulse runs, the marks then fade in between clock 0.2 and 0.45.
    // StepLoadingPulse sets the clock to zero when the pulse ends, which starts this fade.
    if (gUI->mBackdropPulse > 0.0f)
    {
        alpha = 0.0f;
    }
    else if (gUI->mClock < 1.0f)
    {
        alpha = Clamp((gUI->mClock - 0.2f) * 4.0f, 0.0f, 1.0f);
    }
    if (gUI->mPreviousPage != nullptr)
    {
        // The cube keeps the marks faint for much of a transition: at progress 0.5 an eighth of
        // the alpha is left.
        const float t = gUI->mTransitionProgress;
        alpha *= t * t * t;
    }
    const int32_t frame = ClampInt(gUI->mAnimFrame[0], 0, kStripFrames - 1);
    ButtonQuad tick;
    tick.mCentre = VectorSet(button.mPosition.x - 3.6f, button.mPosition.y - 0.5f, button.mPosition.z, 1.0f);
    tick.mWidth = tick.mHeight = 1.5f;
    tick.mTexture = gUI->mTickAnimTexture;
    tick.mColour = VectorSet(1.0f, 1.0f, 1.0f, alpha);
    // The strip holds 32 frames side by side: frame 5 spans u from 0.15625 to 0.1875. The clamp
    // above keeps the span within the texture.
    tick.mU0 = static_cast<float>(frame) / kStripFrames;
    tick.mU1 = static_cast<float>(frame + 1) / kStripFrames;
    tick.mSecond = gUI->mEmptyTexture;
    // The copy takes over size, frame and second texture, so the tick must be complete before it.
    // The star ends up 0.9 to the right of the button's position.
    ButtonQuad star = tick;
    star.mCentre.x += 4.5f;
    star.mTexture = gUI->mStarAnimTexture;
    star.mColour = StatusColor(kStatusGold);
    star.mColour.w = alpha;
    ButtonCanvas& canvas = *GetButtonCanvas();
    for (const ButtonQuad* quad : {&tick, &star})
    {
        if (quad->mTexture != nullptr)
        {
            canvas.DrawQuad(*quad);
        }
    }
}

// Steps the pulse and answers whether the overlay is to be drawn. With FrameScale() at 1, a pulse
// of 1 lasts 61 steps.
bool UIPage::StepLoadingPulse()
{
    if (mPageIndex == 0)
    {
        return true; // the boot's loading page always shows it
    }
    if (gUI->mBackdropPulse <= 0.0f)
    {
        // The boot's loading cover is done with once a page has shown
        // without the pulse; the front end's own loading picture stays for
        // the loading overlay.
        if (gLoadingCover != nullptr && gResourceManager != nullptr)
        {
            gResourceManager->Release(gLoadingCover);
        }
        // This branch runs on each render without a pulse, so clearing the pointer is what
        // prevents a second release.
        gLoadingCover = nullptr;
        return false;
    }
    gUI->mBackdropPulse -= FrameScale() * 0.0166f;
    if (gUI->mBackdropPulse <= 0.0f)
    {
        gUI->mBackdropPulse = 0.0f;
        gUI->mClock = 0.0f;
    }
    return true;
}

void UIPage::RenderLoadingOverlay(float pulse)
{
    if (gUI == nullptr)
    {
        return;
    }
    ButtonCanvas& canvas = *GetButtonCanvas();
    // The dots circle the page's view centre.
    const Vector4 centre = mViewCentre;
    const float clock = mTimeShown;
    for (int32_t i = 0; i < kDotCount; ++i)
    {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kDotCount;
        // Each dot flares to 1 at its turn and decays over one unit of the clock. At clock 2.25,
        // dot 3 has just flared while dot 0 is down to 0.75. The clamp covers the first unit after
        // the page appears.
        float a = (1.0f - Fraction(clock - static_cast<float>(i) / kDotCount)) * Clamp(clock, 0.0f, 1.0f);
        if (a < 0.1f)
        {
            // The tail of the decay is turned into a quick rise: 0.05 becomes 0.5 and 0 becomes 1,
            // which meets the next flare without a jump.
            a = (0.1f - a) * 10.0f;
        }
        ButtonQuad dot;
        dot.mCentre = VectorSet(centre.x + 2.0f * std::sin(angle), centre.y + 2.0f * std::cos(angle), centre.z, 1.0f);
        dot.mWidth = dot.mHeight = a * 0.5f + 1.5f;
        dot.mTexture = gUI->mLoadingTexture;
        dot.mColour = VectorSet(1.0f, 2.0f, 1.0f, a * pulse);
        dot.mSecond = gUI->mLoadingBlobTexture != nullptr ? gUI->mLoadingBlobTexture : gUI->mEmptyTexture;
        if (dot.mTexture != nullptr)
        {
            canvas.DrawQuad(dot);
        }
    }
    canvas.SetTextStyle(kLoadingTextStyle, gTextFont);
    const float width = Render::Instance()->GetWidth() > 0.0f ? Render::Instance()->GetWidth() : 1280.0f;
    // The ninth power makes the text go out long before the dots: at pulse 0.9 the alpha is 77 of
    // 200, while the dots keep nine tenths of theirs.
    const float fade = std::pow(pulse, 9.0f) * 200.0f;
    canvas.QueueText(width * 0.5f, 380.0f, u"- loading -", 0.3f,
                     VectorSet(180.0f, 250.0f, 180.0f, static_cast<float>(static_cast<int32_t>(fade))), 0);
}

// Draws a button's own icon if it has a kind of 1 or more, otherwise the icon of its morph source,
// if there is one, together with the third value of mMorphSource.
void UIPage::RenderIcons()
{
    if (gUI == nullptr || gEditor == nullptr || gUI->mScene.mIconsEnabled == 0)
    {
        return;
    }
    mIconCounter = 0;
    const int32_t count = mButtonCount < kButtonCapacity ? mButtonCount : kButtonCapacity;
    for (int32_t i = 0; i < count; ++i)
    {
        UIButton* button = mButtons[i];
        if (button == nullptr)
        {
            continue;
        }
        if (button->mIconKind >= 1)
        {
            gUI->mScene.RenderButtonIcon(button, -1);
            continue;
        }
        UIButton* source = button->MorphSourceButton();
        if (source != nullptr)
        {
            gUI->mScene.RenderButtonIcon(source, button->mMorphSource[2]);
        }
    }
}
