/*
 * Advances the menus by one frame: sound and music, selection, input, page changes, the launch
 * fly-in, the camera's focus and finally the scene. Update sets the order, and several steps lean
 * on values from the frame before. UpdateFocus moves mTransitionTime on and clears mPreviousPage
 * at the end of a change, while UpdateTransition, which runs earlier, turns that time into
 * progress. mPreviousPage being set is what marks a page change, and a positive mLaunchTimer marks
 * a launch. While the level-end page is up, Update returns early and the menus stand still.
 */
#include "frontend/UI.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UIButton.h"
#include "players/Player.h"
#include "players/SoundListeners.h"
#include "render/Camera.h"
#include "world/GameStates.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

// Any value but zero brings up the level-end page again on each Update, so clearing mShowLevelEnd
// alone does not dismiss it.
int32_t gLevelEndPreview = 0;

namespace
{
// The width unit of the edge clamp, and the x of a row's first button.
constexpr float kMenuViewWidth = 80.0f;
constexpr float kRowOriginX = 100.0f;
constexpr int32_t kMenuMusic = 1004;
constexpr int32_t kStoryMusic = 1007;
constexpr int32_t kWinMusic = 1006;
constexpr int32_t kForwardSound = 981;
constexpr int32_t kBackwardSound = 982;
constexpr int32_t kMoveSound = 983;
constexpr int32_t kLevelMoveSound = 984;
constexpr float kNewSelectionHighlight = 0.05f;

int32_t StopMusicOf(int32_t channel)
{
    // Callers store the result as the new channel. Without a sound manager that is -1, which they
    // read as nothing playing.
    return gSoundManager != nullptr ? gSoundManager->StopMusic(channel) : -1;
}

// How much of the edge clamp applies: none on comic pages, growing in as a
// comic page is left and fading out as one is entered.
float ClampBlend(float fading)
{
    if (fading == 1.0f)
    {
        return 0.0f;
    }
    // The sign tells the direction: 0.25 is a comic page a quarter left and gives 0.25, while
    // -0.25 is one a quarter entered and gives 0.75.
    if (fading > 0.0f)
    {
        return std::clamp(std::fabs(fading), 0.0f, 1.0f);
    }
    if (fading < 0.0f)
    {
        return std::clamp(1.0f - std::fabs(fading), 0.0f, 1.0f);
    }
    return 1.0f;
}
} // namespace

UIPage* UI::PageTarget(int32_t target)
{
    // Targets of 100 and above are option slots or levels, not pages; 0 is
    // the loading page, never a place to go.
    return target >= 1 && target < kPageCount ? &mPages[target] : nullptr;
}

void UI::Update(float dt)
{
    FillFrameSettings();
    for (UIPage& page : mPages)
    {
        page.mClockSlowing = 0.0f; // a new frame: the tweens may slow each clock again
    }
    if (mPlayers == 0 || mPlayers == 1)
    {
        gCurrentLevelId = 0;
    }
    else
    {
        // The sign keeps mode 0 apart from the others: level 2 becomes -3 in mode 0 and 3
        // elsewhere. Adding one leaves 0 free to mean no level.
        gCurrentLevelId = mMode == 0 ? -1 - mLevel : mLevel + 1;
    }
    if (gSoundManager != nullptr)
    {
        // Sound is served before the early return below, so it also runs on the level-end page.
        HandSoundFrame(mCamera != nullptr ? &mCamera->mPosition : nullptr);
        gSoundManager->Update(dt);
    }
    // The world music of a level ends on the pages far from the levels.
    if (gMusicChannel >= 0 && mCurrentPage != nullptr && mCurrentPage->mType < 3)
    {
        gMusicChannel = StopMusicOf(gMusicChannel);
    }
    if (mShowLevelEnd == 1)
    {
        mBackdropPulse = 0.0f;
    }
    if (gLevelEndPreview != 0)
    {
        mShowLevelEnd = 1;
        mBackdropPulse = 0.0f;
    }
    // The two animation phases run at half a cycle a second; their frame
    // picks one of the 32 frames of the star and tick strips.
    for (int32_t i = 0; i < 2; ++i)
    {
        mAnimPhase[i] += dt * 0.5f;
        if (mAnimPhase[i] >= 1.0f)
        {
            // Subtracting, not resetting, keeps the remainder and so the speed. After a very long
            // frame the phase can still be 1 or more, and the clamp below then holds the frame at
            // 31.
            mAnimPhase[i] -= 1.0f;
        }
        mAnimFrame[i] = ClampInt(static_cast<int32_t>(mAnimPhase[i] * 32.0f), 0, 31);
    }
    if (mShowLevelEnd == 1 && FrontEndRunning())
    {
        if (gMusicEnabled != 0 && gWinMusicChannel < 0 && gSoundManager != nullptr)
        {
            gWinMusicChannel = gSoundManager->PlayMusic(kWinMusic, 0.5f);
        }
        gLevelEndPage.Update(dt);
        return;
    }
    if (gMusicEnabled != 0 && gWinMusicChannel >= 0)
    {
        gWinMusicChannel = StopMusicOf(gWinMusicChannel);
    }
    UpdateMusic();
    // UpdateMenuEnemy reads this flag and stands the enemies at the origin while it is 1.
    mCharacterInfoPage = mCurrentPage != nullptr && mCurrentPage->mPlayers == 3 && mCurrentPage->mMode == 4 &&
                                 (mCurrentPage->mWorld == 1 || mCurrentPage->mWorld == 2)
                             ? 1
                             : 0;
    // The progress tested here is still the last frame's; UpdateTransition works out the new one
    // further down.
    if (mPreviousPage != nullptr && mTransitionProgress > 0.8f && mCurrentPage != nullptr &&
        mCurrentPage->mType == 3)
    {
        ReleaseLevelImages();
    }
    UpdateComicSlide();
    TrackSelection();
    UpdateLaunch(dt);
    if (mCurrentPage != nullptr)
    {
        // The page itself says which world it belongs to.
        mWorld = mCurrentPage->mWorld;
        mWorldId = mCurrentPage->mWorldId;
    }
    if (gInputManager != nullptr)
    {
        gInputManager->Update(dt);
        HandleInput(dt);
    }
    mInputTimer += dt;
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->Update(dt);
    }
    UpdateTransition(dt);
    if (mCamera != nullptr && mCurrentPage != nullptr)
    {
        // The backdrop pulse pulls the camera back, to three times the page's
        // distance at full pulse.
        const float p = mBackdropPulse > 0.0f ? mBackdropPulse : 0.0f;
        const float d = mCurrentPage->mDepth;
        // Squaring the pulse keeps its tail gentle: at half pulse the distance is 1.5 times the
        // page's, not 2.
        mCamera->mOffset = VectorSet(0.0f, 0.0f, -(d + 2.0f * d * p * p), 0.0f);
    }
    UpdateFocus(Globals::gElapsedTime);
    if (mPreviousPage != nullptr)
    {
        mPreviousPage->UpdateButtons(dt);
    }
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->UpdateButtons(dt);
    }
    if (mLaunchTimer > 0.0f)
    {
        // The level already moves while the camera flies in.
        if (mLaunching == 0 && WaitGameJobSlot(9, 0.001f) == 0)
        {
            mLaunching = 1;
        }
        if (mLaunching == 1)
        {
            UpdateGameState(dt);
        }
    }
    mScene.Update(dt);
}

void UI::UpdateMusic()
{
    // Music waits for the loading pulse to end and a second of menus, and
    // never starts over a level that is being launched.
    const bool ready = gSoundManager != nullptr && mClock > 1.0f && mBackdropPulse == 0.0f &&
                       (gLevel == nullptr || mLaunching == 0) && gMusicEnabled != 0 && mCurrentPage != nullptr;
    if (!ready)
    {
        return;
    }
    // The channel test makes each track start once. Menu and story music stop each other before
    // starting, so the two do not overlap.
    if (gMenuMusicChannel < 0 && mCurrentPage->mType < 4)
    {
        if (gStoryMusicChannel >= 0)
        {
            gStoryMusicChannel = StopMusicOf(gStoryMusicChannel);
        }
        gMenuMusicChannel = gSoundManager->PlayMusic(kMenuMusic, 0.5f);
    }
    if (gStoryMusicChannel < 0 && mCurrentPage->mType == 4)
    {
        if (gMenuMusicChannel >= 0)
        {
            gMenuMusicChannel = StopMusicOf(gMenuMusicChannel);
        }
        gStoryMusicChannel = gSoundManager->PlayMusic(kStoryMusic, 0.4f);
    }
}

void UI::TrackSelection()
{
    UIPage* page = mCurrentPage;
    if (page == nullptr || page->mSelectedButton == nullptr)
    {
        return;
    }
    const int32_t target = page->mSelectedButton->mAction;
    if (page->mType == 3)
    {
        // Level buttons carry 1000 plus the level index: action 1004 selects level 4.
        mLevel = target - 1000;
        return;
    }
    // On the root, mode and world lists the selection names the page it
    // leads to; option entries lead to no page.
    const UIPage* next = PageTarget(target);
    if (next == nullptr)
    {
        return;
    }
    switch (page->mType)
    {
    case 0: mPlayers = next->mPlayers; break;
    case 1: mMode = next->mMode; break;
    case 2:
        mWorld = next->mWorld;
        mWorldId = next->mWorldId;
        break;
    default: break;
    }
}

void UI::UpdateLaunch(float dt)
{
    if (mLaunchTimer <= 0.0f)
    {
        return;
    }
    mLaunchTimer += dt;
    if (mLaunchTimer > kLaunchDuration)
    {
        // Held just under the full time, so the fly-in share stays below 1 (1.499 / 1.5) and later
        // frames pass the limit again, repeating the request until the timer is reset.
        mLaunchTimer = kLaunchDuration - 0.001f;
        if (gLevel != nullptr)
        {
            gLevel->mClock = 1.1f;
        }
        RequestGameState(kStateGame);
    }
}

void UI::UpdateTransition(float dt)
{
    mLaunchProgress = 0.0f;
    if (mPreviousPage == nullptr)
    {
        if (mLaunchTimer > 0.0f)
        {
            mTransitionProgress = 1.0f;
            mLaunchProgress = mLaunchTimer / kLaunchDuration;
        }
        return;
    }
    const float before = mTransitionProgress;
    mTransitionProgress = mTransitionTime / kPageTransitionTime;
    // Comparing with the last frame's progress plays the sound once, on the frame that crosses
    // 0.1. The second sound below does the same at 0.9.
    if (mTransitionProgress > 0.1f && before <= 0.1f && gSoundManager != nullptr)
    {
        gSoundManager->Play(mForward == 1 ? kForwardSound : kBackwardSound, 1.5f, nullptr, nullptr);
    }
    if (mTransitionProgress > 0.8f && mCurrentPage != nullptr)
    {
        if (mCurrentPage->mSelectedButton != nullptr)
        {
            mCurrentPage->mSelectedButton->mWobbleEnergy = kNewSelectionHighlight;
        }
        if (before < 0.9f && mTransitionProgress >= 0.9f && gSoundManager != nullptr)
        {
            gSoundManager->Play(mCurrentPage->mType >= 3 ? kLevelMoveSound : kMoveSound, 0.35f, nullptr, nullptr);
        }
    }
    if (mCurrentPage != nullptr)
    {
        // Forward means the new page lies at the greater z. This comes after the sound above,
        // which therefore uses the direction found on an earlier frame.
        mForward = mCurrentPage->mOrigin.z > mPreviousPage->mOrigin.z ? 1 : 0;
    }
    mPreviousPage->Update(dt);
}

void UI::UpdateFocus(float dt)
{
    // ClampFocus writes the scroll only when a view edge passes the row's end, so an old value
    // would otherwise linger.
    mScroll = Vector4{};
    if (mLaunchTimer != 0.0f)
    {
        FlyCamera();
        return;
    }
    UIPage* page = mCurrentPage;
    if (page == nullptr)
    {
        return;
    }
    UIButton* selected = page->mSelectedButton;
    if (selected != nullptr)
    {
        page->mViewCentre.y = selected->mHomePosition.y;
    }
    UIPage* previous = mPreviousPage;
    float f = 1.0f;
    if (previous != nullptr)
    {
        // Both pages share one y and z during the change, so they move as a single picture.
        previous->mViewCentre.y = page->mViewCentre.y;
        mTransitionTime = std::min(mTransitionTime + dt, kPageTransitionTime);
        f = mTransitionTime / kPageTransitionTime;
        const float z = previous->mOrigin.z + (page->mOrigin.z - previous->mOrigin.z) * f;
        page->mViewCentre.z = z;
        previous->mViewCentre.z = z;
        // The exact comparison is sound because the min above yields this very constant once the
        // time is up.
        if (mTransitionTime == kPageTransitionTime)
        {
            mPreviousPage = nullptr;
            // The local copy is cleared too, so the rest of this frame treats the page as standing
            // alone.
            previous = nullptr;
        }
    }
    else
    {
        page->mViewCentre.z = page->mOrigin.z;
    }

    float x = page->mViewCentre.x;
    if (mSlideFrom != nullptr && previous != nullptr)
    {
        mSlideFrom = nullptr; // a page change ends the slide; x holds for this frame
    }
    else if (mSlideFrom != nullptr)
    {
        mSlideTime = std::min(mSlideTime + dt, kSlideTime);
        const float to = selected != nullptr ? selected->mPosition.x : mSlideFrom->mPosition.x;
        // A straight blend between the two buttons' current positions: from 100 to 180, a quarter
        // of the way through the slide, gives 120.
        x = mSlideFrom->mPosition.x + (to - mSlideFrom->mPosition.x) * mSlideTime / kSlideTime;
        if (mSlideTime >= kSlideTime)
        {
            mSlideFrom = nullptr;
        }
    }
    else if (selected != nullptr)
    {
        x = selected->mHomePosition.x;
    }
    const float blend = ClampBlend(mPageFading);
    ClampFocus(page, x, blend, false);
    page->mViewCentre.x = x;
    if (previous == nullptr)
    {
        mScrollOffset = 0.0f;
        return;
    }
    float px = previous->mSelectedButton != nullptr ? previous->mSelectedButton->mHomePosition.x
                                                     : previous->mViewCentre.x;
    ClampFocus(previous, px, blend, true);
    previous->mViewCentre.x = px;
    mScrollOffset = x - px;
    // During the change the new page's centre starts at the old page's x and moves to its own: 100
    // and 180 give 140 halfway. mScrollOffset keeps the full distance, 80.
    page->mViewCentre.x = px + (x - px) * f;
}

void UI::ClampFocus(UIPage* page, float& x, float blend, bool previous)
{
    const float span = page->mMaxX - page->mMinX;
    // Rows under 40.8 units wide take this path. It counts on the first button being at
    // kRowOriginX: a span of 30 puts the focus at 115.
    if (kMenuViewWidth * 0.51f > span)
    {
        x = span * 0.5f + kRowOriginX; // a short row stays centred
        return;
    }
    const float fov = mCamera != nullptr ? mCamera->mFieldOfView : 0.3926991f;
    // About 15 units to each side at the default field of view. In a row from 100 to 200, a focus
    // of 105 would show from 90, so it moves to 115 at full blend and 110 at half.
    const float half = fov * kMenuViewWidth * 0.4775f;
    const float lo = x - half;
    const float hi = x + half;
    // The large factor makes this nearly a switch: 0 at full blend, and 1 as soon as the blend
    // drops by about 0.0001.
    const float scrollShare = std::clamp((1.0f - blend) * 9999.9f, 0.0f, 1.0f);
    if (page->mMinX > lo)
    {
        x += (page->mMinX - lo) * blend;
        if (previous)
        {
            mScroll.x = scrollShare * (page->mMinX - lo);
        }
    }
    if (hi > page->mMaxX)
    {
        x -= (hi - page->mMaxX) * blend;
        if (previous)
        {
            mScroll.x = -scrollShare * (hi - page->mMaxX);
        }
    }
}

void UI::FlyCamera()
{
    if (mCamera == nullptr)
    {
        return;
    }
    Camera& camera = *mCamera;
    const float p = mLaunchTimer / kLaunchDuration;
    const float rest = 1.0f - p;
    // Halfway through the launch e is already 0.875, while the squared share used for depth is
    // 0.25.
    const float e = 1.0f - rest * rest * rest;
    const Vector4 from = mLaunchFrom;
    const Vector4 to = mSnapShotPosition;
    // Depth comes in late, the sideways move early.
    camera.mPosition.z = from.z + (to.z - from.z) * p * p;
    camera.mPosition.x = from.x + (to.x - from.x) * e;
    camera.mPosition.y = from.y + (to.y - from.y) * e;
    if (gPlayers[0] != nullptr && gPlayers[0]->mCamera != nullptr)
    {
        camera.mLookAt = gPlayers[0]->mCamera->mLookAt;
    }
    // The view is aimed at the point with the camera's own x and y at z 0, so it keeps facing
    // along the z axis while the camera moves sideways.
    const Vector4 look = VectorSet(camera.mPosition.x, camera.mPosition.y, 0.0f, camera.mPosition.w);
    camera.mProjection = MatrixPerspectiveFov(camera.mFieldOfView, camera.mAspect, 0.1f, 1500.0f);
    camera.mView = MatrixLookAt(camera.mPosition, look, camera.mUp);
    mCameraLookAt = look;
}

void UI::UpdateComicSlide()
{
    const float t = mTransitionProgress;
    mPageFade = 0.0f;
    const UIPage* page = mCurrentPage;
    const UIPage* previous = mPreviousPage;
    if (page != nullptr && page->mType == 4 && previous == nullptr)
    {
        mPageFading = 1.0f;
    }
    else if (previous != nullptr && previous->mType == 4)
    {
        // A quarter of the way out, the fade is 0.75 and mPageFading 0.25. The lower bound of 0.01
        // matters at the start: a plain 0 would make ClampBlend apply the full edge clamp at once.
        mPageFade = std::clamp(1.0f - t, 0.01f, 1.0f);
        mPageFading = std::clamp(t, 0.01f, 1.0f);
    }
    else if (previous != nullptr && previous->mType <= 3 && page != nullptr && page->mType == 4)
    {
        mPageFade = std::clamp(t, 0.01f, 1.0f);
        // Negative, so that ClampBlend can tell entering from leaving. Going from one comic page
        // to another takes the branch above, because the previous page is tested first.
        mPageFading = std::clamp(-t, -1.0f, 0.01f);
    }
    else
    {
        mPageFading = 0.0f;
    }
}
