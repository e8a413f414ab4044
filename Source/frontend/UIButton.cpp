/*
 * Drives one menu button through each frame, with Update running the steps in a fixed order.
 * Placement rebuilds the position from the button's home by one of three routes: launch, rest or
 * page transition. The wobble and the tween then work on that result, so they have to follow it.
 * Buttons influence each other through shared state: the page's shift and clock, the links between
 * buttons, and the timers and push target on gUI. During a transition, buttons of the same name on
 * the two pages are paired so that one appears to travel into the other.
 */
#include "frontend/UIButton.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/input/InputManager.h"
#include "frontend/UI.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Negative actions have no entry in the progress record: UpdateStatus looks one up only for
// actions of 0 and above.
constexpr int32_t kActionComicLink = -2;
constexpr int32_t kActionExtraText = -3;
constexpr int32_t kWobbleSound = 983;
constexpr float kWobbleSoundVolume = 0.35f;
// A tween slows the page clock to a tenth of its pace at most.
constexpr float kMostClockSlowing = 0.9f;

// Falls back to the zero vector without a camera, so a launch can still be placed. gUI itself must
// exist.
Vector4 CameraPosition()
{
    return gUI->mCamera != nullptr ? gUI->mCamera->mPosition : Vector4{};
}

// The status the progress record keeps for the thing a page's item stands
// for; anything outside the record reads open.
int32_t ProgressStatus(const UIPage& page, int32_t item)
{
    const int32_t p = page.mPlayers;
    const int32_t m = page.mMode;
    const int32_t w = page.mWorld;
    // Each index is tested against the capacity of its own array, and a case below requires just
    // the tests for the arrays it walks through.
    const bool playersFit = p >= 0 && p < UserProgress::kPlayerCapacity;
    const bool modeFit = m >= 0 && m < PlayerInfo::kModeCapacity;
    const bool worldFit = w >= 0 && w < ModeInfo::kWorldCapacity;
    // The page type decides how deep the lookup goes, with the item taking the last index: a mode
    // for type 1, a world for type 2, a level for type 3. On a type 2 page with player 0 and mode
    // 1, item 3 reads mPlayers[0].mModes[1].mWorlds[3], provided those indices fit.
    switch (page.mType)
    {
    case 1:
        if (playersFit && item >= 0 && item < PlayerInfo::kModeCapacity)
        {
            return gUserProgress.mPlayers[p].mModes[item].mModeStatus;
        }
        return kStatusOpen;
    case 2:
        if (playersFit && modeFit && item >= 0 && item < ModeInfo::kWorldCapacity)
        {
            return gUserProgress.mPlayers[p].mModes[m].mWorlds[item].mWorldStatus;
        }
        return kStatusOpen;
    case 3:
        if (playersFit && modeFit && worldFit && item >= 0 && item < WorldInfo::kItemCapacity)
        {
            return gUserProgress.mPlayers[p].mModes[m].mWorlds[w].mLevelStatus[item];
        }
        return kStatusOpen;
    default:
        return kStatusOpen;
    }
}

// The first button of the page named name; -1 none. At most the page's 200.
int32_t FindNamed(const UIPage* page, const std::string& name)
{
    if (page == nullptr)
    {
        return -1;
    }
    // A negative count searches nothing and an oversized one stops at the array's end. Empty slots
    // are skipped in the loop.
    const int32_t count = ClampInt(page->mButtonCount, 0, UIPage::kButtonCapacity);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIButton* other = page->mButtons[i];
        if (other != nullptr && other->mName == name)
        {
            return i;
        }
    }
    return -1;
}

// Accepts any index, so callers can pass mLink or mMatch straight in with -1 meaning none. The
// slot itself may also hold null, so the result needs a test even for a valid index.
UIButton* ButtonAt(const UIPage* page, int32_t index)
{
    if (page == nullptr || index < 0 || index >= ClampInt(page->mButtonCount, 0, UIPage::kButtonCapacity))
    {
        return nullptr;
    }
    return page->mButtons[index];
}

bool IsComicOrExtraText(int32_t action)
{
    return action == kActionComicLink || action == kActionExtraText;
}
} // namespace

UIButton* UIButton::PageButton(int32_t index) const
{
    return ButtonAt(mOwner, index);
}

// index must be this button's own slot in its page's array: it is compared with mSelectedIndex and
// stored in a twin's mMorphSource for later lookup.
void UIButton::Update(int32_t index, float dt)
{
    // The update steps use gUI and mOwner without testing them again, apart from a few that can do
    // without, so this test has to come first.
    if (gUI == nullptr || mOwner == nullptr)
    {
        return;
    }
    UpdateMouseHover(index);

    // The nudge runs down to 0 from either side.
    if (mNudge > 0.0f)
    {
        mNudge = std::fmax(mNudge - dt, 0.0f);
    }
    else if (mNudge < 0.0f)
    {
        mNudge = std::fmin(mNudge + dt, 0.0f);
    }

    // The linked button's status is taken as it stands now. If that button comes later in the
    // update order, the value is from the previous frame.
    UpdateTextures();
    if (const UIButton* linked = PageButton(mLink))
    {
        mStatus = linked->mStatus;
    }
    // Selection reads the mHighlight that UpdateWobble left last frame, so the colour trails the
    // wobble by one frame.
    UpdateSelection(index);
    UpdateStatus();
    UpdatePosition(index);
    // The wobble needs this frame's mPosition and mStatus. The tween goes last because an active
    // one replaces the position and colour set before it.
    UpdateWobble(dt);
    UpdateTween(dt);
    if (mIconKind != 0)
    {
        AnimateIcon(dt);
    }
    else
    {
        FeedMorphSource(dt);
    }
}

// Hit-tests the mouse against the button's projected square. It runs before UpdatePosition, so it
// uses the position from the previous frame.
void UIButton::UpdateMouseHover(int32_t index)
{
    if (gInputManager == nullptr || gUI == nullptr || gUI->mCamera == nullptr)
    {
        return;
    }
    const float half = mSize * 0.5f;
    const Camera& camera = *gUI->mCamera;
    const Vector4 first = camera.WorldToScreen(VectorSet(mPosition.x - half, mPosition.y + half, mPosition.z, 1.0f));
    const Vector4 second = camera.WorldToScreen(VectorSet(mPosition.x + half, mPosition.y + half, mPosition.z, 1.0f));
    const Vector4 fourth = camera.WorldToScreen(VectorSet(mPosition.x + half, mPosition.y - half, mPosition.z, 1.0f));
    // The rectangle is kept as left, top, right, bottom. Three projected corners are enough, since
    // each edge needs one coordinate.
    mScreenRect[0] = static_cast<int32_t>(first.x);
    mScreenRect[1] = static_cast<int32_t>(first.y);
    mScreenRect[2] = static_cast<int32_t>(second.x);
    mScreenRect[3] = static_cast<int32_t>(fourth.y);
    mMouseOver = 0;
    const int32_t mx = gInputManager->mMouseX;
    const int32_t my = gInputManager->mMouseY;
    // The comparisons are strict, so a pointer exactly on an edge is outside. Buttons without an
    // item index never count as hovered.
    if (mItemIndex < 0 || !(mx > mScreenRect[0] && mx < mScreenRect[2] && my > mScreenRect[1] && my < mScreenRect[3]))
    {
        return;
    }
    mMouseOver = 1;
    const UIPage* shown = gUI->mCurrentPage;
    const int32_t selected = shown != nullptr ? shown->mSelectedSlot : 0;
    // Hovering does not select directly but raises a menu request toward the item. With slot 2
    // selected, hovering item 4 sets mMenuNext and item 1 sets mMenuPrevious; the selected item
    // itself raises neither.
    if (mItemIndex > selected)
    {
        gInputManager->mMenuNext = 1;
    }
    else if (mItemIndex < selected)
    {
        gInputManager->mMenuPrevious = 1;
    }
}

void UIButton::UpdateTextures()
{
    const bool idsSet = mImageIds[0] >= 0 && mImageIds[1] >= 0 && mImageIds[2] >= 0 && mImageIds[3] >= 0;
    // Fills a texture object that exists but is not valid, on type 3 pages only. The third id
    // indexes mWorldImagesLoaded, so it must pass both the sign test and the kWorldCount test
    // before that read.
    if ((mLoadPending == 0 || mTexture != nullptr) && idsSet && mTexture != nullptr && !mTexture->IsValid() &&
        mOwner->mType == 3 && mImageIds[2] < UI::kWorldCount && gUI->mWorldImagesLoaded[mImageIds[2]] == 0)
    {
        gUI->LoadLevelImage(mImageIds[0], mImageIds[1], mImageIds[2], mImageIds[3], mTexture);
    }
    // Released pictures come back by name, but not while the menu is going
    // back (the page is about to go) or a level holds the textures.
    const bool goingBack = gUI->mPreviousPage != nullptr && gUI->mForward == 0;
    // mLoadPending is not cleared here. A non-null mTexture is what stops the load from being
    // repeated every frame.
    if (mLoadPending != 0 && mTexture == nullptr && !goingBack && gLevel == nullptr && gResourceManager != nullptr)
    {
        mTexture = gResourceManager->LoadTexture(mName, false, 1);
    }
}

void UIButton::UpdateSelection(int32_t index)
{
    const int32_t selectedIndex = mOwner->mSelectedIndex;
    // A button counts as selected by its own index, through its link, or by its item matching the
    // selected slot. The sign tests keep an unset link or item of -1 from matching a selection of
    // -1.
    mSelected = (selectedIndex == index || (mLink >= 0 && selectedIndex == mLink) ||
                 (mItemIndex >= 0 && mOwner->mSelectedSlot == mItemIndex))
                    ? 1
                    : 0;
    const float h = mHighlight;
    const float rest = 1.0f - h;
    // Both curves run from 0 to 1 but bend opposite ways, so a selected button lights up early and
    // a deselected one dims early. At h = 0.5 the selected curve gives about 0.97 and the other
    // 0.125.
    mHighlightCurve = mSelected != 0 ? 1.0f - rest * rest * rest * rest * rest : h * h * h;
    mCurrentColor = mNormalColor * (1.0f - mHighlightCurve) + mHighlightColor * mHighlightCurve;
}

// The progress record wins over the status Update copied from the link. With neither source
// available, mStatus keeps its value.
void UIButton::UpdateStatus()
{
    if (mAction >= 0)
    {
        mStatus = ProgressStatus(*mOwner, mItemIndex);
        return;
    }
    const UIButton* linked = PageButton(mLink);
    if (linked != nullptr && linked->mAction >= 0)
    {
        mStatus = linked->mStatus;
    }
}

void UIButton::UpdatePosition(int32_t index)
{
    // A launch takes priority over everything else, including a transition still in progress.
    if (gUI->mLaunchTimer > 0.0f)
    {
        PlaceForLaunch(index);
        return;
    }
    UIPage& page = *mOwner;
    if (gUI->mPreviousPage == nullptr)
    {
        // Anchored buttons follow the view by moving their home. This happens only at rest, so
        // during a launch or transition the home stays where it last was and offsets are measured
        // from a fixed point.
        if (mScreenAnchored != 0)
        {
            mHomePosition.x = page.mViewCentre.x + mAnchor.x;
            mHomePosition.y = page.mViewCentre.y + mAnchor.y;
            mHomePosition.z = page.mOrigin.z + mAnchor.z;
        }
        mPosition.x = mHomePosition.x;
        mPosition.y = mHomePosition.y;
        mPosition.z = mHomePosition.z;
        // The shift is shared by the whole page. Clearing it at rest stops an old slide from
        // leaking into the next transition.
        page.mShift = Vector4{};
        mMatch = -1;
        mSize = mHomeSize;
        mOpacity = 1.0f;
        return;
    }
    // t is the elapsed share of the transition. PlaceInTransition runs before MatchTwin and so
    // sees the match from the previous frame.
    const float t = gUI->mTransitionTime / kPageTransitionTime;
    PlaceInTransition(index, t);
    if (gUI->mPageFading == 0.0f)
    {
        MatchTwin(index);
    }
    else
    {
        // While a page fade is on, no pairs are made, and MorphTowardTwin takes its plain fading
        // path.
        mMatch = -1;
    }
    MorphTowardTwin(t);
}

void UIButton::PlaceForLaunch(int32_t index)
{
    UIPage& page = *mOwner;
    const float timer = gUI->mLaunchTimer;
    // A nonzero override replaces the launch progress f, but the depth at the end still follows
    // the timer itself.
    const float f = gUI->mLaunchOverride != 0.0f ? gUI->mLaunchOverride : timer / kLaunchDuration;
    const Vector4 camera = CameraPosition();
    const float g = 1.0f - Cube(1.0f - f);
    if (mSelected != 0 && mTexture != nullptr)
    {
        // The launched button flies into the camera and fades out on the way.
        page.mShift.x = (camera.x - mHomePosition.x) * g - (gUI->mLaunchFrom.x - camera.x) * (1.0f - g);
        // At g = 1 the shift equals camera minus home, which puts the button on the camera. At g =
        // 0 it equals camera minus mLaunchFrom, so the start allows for any camera movement away
        // from that point.
        page.mShift.y = (camera.y - mHomePosition.y) * g - (gUI->mLaunchFrom.y - camera.y) * (1.0f - g);
        mPosition.x = mHomePosition.x + page.mShift.x;
        mPosition.y = mHomePosition.y + page.mShift.y;
        // The factor 80 makes the fade last 0.0125 of f. With a start fraction of 0.5, opacity is
        // still 1 at f = 0.51 and reaches 0 at f = 0.5225.
        mOpacity = 1.0f - Clamp((f - (gUI->mLaunchStartFraction + 0.01f)) * 80.0f, 0.0f, 1.0f);
    }
    else if (index == page.mSelectedIndex)
    {
        mPosition.x = mHomePosition.x;
        mPosition.y = mHomePosition.y + page.mShift.y;
        page.mShift.x = 0.0f;
    }
    else
    {
        page.mShift.z = 20.0f * g; // the texts' slide
        // The remaining buttons ride along with the shift the selected button wrote. One updated
        // before the selected button uses the shift from the previous frame.
        mPosition.x = mHomePosition.x + page.mShift.x;
        mPosition.y = mHomePosition.y + page.mShift.y;
        if (mAction == kActionComicLink)
        {
            mPosition.y += page.mShift.z;
        }
        else if (mAction == kActionExtraText)
        {
            mPosition.y -= page.mShift.z;
        }
        mOpacity = Cube(1.0f - f);
    }
    // The depth goes from camera.z + 80 at timer 0 to camera.z at timer 1.5.
    mPosition.z = (1.0f - Cube(timer / 1.5f)) * 80.0f + camera.z;
}

void UIButton::PlaceInTransition(int32_t index, float t)
{
    UIPage& page = *mOwner;
    const bool forward = gUI->mForward != 0;
    const bool leaving = &page == gUI->mPreviousPage;
    const bool shown = &page == gUI->mCurrentPage;
    // The page whose buttons slide: the one being left going forward, the
    // one shown going back; its selected button leads toward the view centre.
    const bool sliding = forward ? leaving : shown;
    mPosition.x = mHomePosition.x;
    mPosition.y = mHomePosition.y;
    mPosition.z = mHomePosition.z;
    if (sliding)
    {
        if (index == page.mSelectedIndex)
        {
            // Going forward, the ease grows from 0 to 1 and carries the selected button to the
            // view centre's x. Going back it falls from 1 to 0, so the button starts at the centre
            // and returns home. The other buttons reuse the same page shift.
            const float ease = forward ? 1.0f - Cube(1.0f - t) : 1.0f - Cube(t);
            page.mShift.x = ease * (page.mViewCentre.x - mHomePosition.x);
        }
        mPosition.x = mHomePosition.x + page.mShift.x;
    }
    // Unpaired texts drift up to 5 units, comic links upward and extra texts downward: at t = 0.5
    // that is 2.5 either way. Paired ones are skipped, because MorphTowardTwin places them.
    if (IsComicOrExtraText(mAction) && mMatch < 0 && sliding)
    {
        const float lift = forward ? 5.0f * t : 5.0f * (1.0f - t);
        mPosition.y = mHomePosition.y + (mAction == kActionComicLink ? lift : -lift);
        if (!forward)
        {
            // This replaces the x that included the page shift, so going back the texts follow
            // mTextOffset alone.
            mPosition.x = mHomePosition.x + gUI->mTextOffset;
        }
    }
}

// Pairs buttons by name across the two pages. Only the leaving side writes to its twin; the shown
// side just looks up the match.
void UIButton::MatchTwin(int32_t index)
{
    UIPage* leavingPage = gUI->mPreviousPage;
    UIPage* shownPage = gUI->mCurrentPage;
    if (mOwner == leavingPage)
    {
        mMatch = -1;
        if (mName == "ui_square_alpha.png" || mName == "status_")
        {
            return;
        }
        mMatch = FindNamed(shownPage, mName);
        UIButton* twin = ButtonAt(shownPage, mMatch);
        if (twin == nullptr)
        {
            return;
        }
        // A button without a box passes on the source it was given, so an earlier origin survives
        // several page changes. One with a box records itself as the new origin: slot, page index
        // and page type.
        if (mHasBox == 0)
        {
            for (int32_t i = 0; i < 3; ++i)
            {
                twin->mMorphSource[i] = mMorphSource[i];
            }
        }
        else
        {
            twin->mMorphSource[0] = index;
            twin->mMorphSource[1] = leavingPage->mPageIndex;
            twin->mMorphSource[2] = leavingPage->mType;
        }
    }
    else if (mOwner == shownPage)
    {
        mMatch = mName == "status_" ? -1 : FindNamed(leavingPage, mName);
    }
}

void UIButton::MorphTowardTwin(float t)
{
    const bool forward = gUI->mForward != 0;
    const UIPage* leavingPage = gUI->mPreviousPage;
    const UIPage* shownPage = gUI->mCurrentPage;
    const bool leaving = mOwner == leavingPage;
    const UIPage* twinPage = leaving ? shownPage : leavingPage;
    const UIButton* twin = ButtonAt(twinPage, mMatch);
    // Without a twin the button fades in place. At t = 0.5 a leaving button is at 0.25, a leaving
    // text at about 0.016 and an arriving button at about 0.06, so the old page clears before the
    // new one shows.
    if (twin == nullptr || gUI->mLaunchOverride != 0.0f)
    {
        mSize = mHomeSize;
        if (leaving)
        {
            const float out = (1.0f - t) * (1.0f - t);
            mOpacity = IsComicOrExtraText(mAction) ? out * out * out : out;
        }
        else
        {
            mOpacity = t * t * t * t;
        }
        return;
    }
    const bool exact = mAction == kActionComicLink && twin->mAction == kActionComicLink;
    mMatchExact = exact ? 1 : 0;
    if (!leaving)
    {
        // The twin flying in stands for this button until the transition ends.
        mOpacity = exact && !forward ? 1.0f : 0.0f;
        // Takes over the position and size the twin holds at this moment, which are last frame's
        // if the twin is updated later.
        if (exact)
        {
            mPosition = twin->mPosition;
            mSize = twin->mSize;
        }
        return;
    }
    // The opposite of the value on the shown side, so exactly one button of a pair is visible at a
    // time.
    mOpacity = exact && !forward ? 0.0f : 1.0f;
    if (exact)
    {
        // Comic link pairs move by the difference of their anchors and page origins rather than of
        // their homes, on a straight line in t.
        const float slide = forward ? 0.0f : gUI->mSceneSlide;
        mPosition.x = mHomePosition.x + (twin->mAnchor.x - mAnchor.x + slide) * t;
        mPosition.y = mHomePosition.y + (twin->mAnchor.y - mAnchor.y) * t;
        mPosition.z = mHomePosition.z + (shownPage->mOrigin.z - leavingPage->mOrigin.z) * t;
    }
    else
    {
        // x and z use one ease and y the other, which bends the path into an arc. At t = 0.5 going
        // forward, x has covered 0.75 of its way and y 0.25; going back, the two swap.
        const float easeOut = 1.0f - (1.0f - t) * (1.0f - t);
        const float a = forward ? easeOut : t * t;
        const float b = forward ? t * t : easeOut;
        float s = gUI->mSceneSlide;
        if (!forward)
        {
            // Raises the slide for either sign: -10 becomes -9 and 10 becomes 11.
            s *= s <= 0.0f ? 0.9f : 1.1f;
        }
        mPosition.x = mHomePosition.x + ((twin->mHomePosition.x - mHomePosition.x) - s) * a;
        mPosition.z = mHomePosition.z + (twin->mHomePosition.z - mHomePosition.z) * a;
        mPosition.y = mHomePosition.y + (twin->mHomePosition.y - mHomePosition.y) * b;
    }
    mSize = mHomeSize + (twin->mHomeSize - mHomeSize) * t;
}

void UIButton::UpdateWobble(float dt)
{
    // Cleared up front, so extra texts and frames with a backdrop pulse leave through the early
    // returns unhighlighted.
    mHighlight = 0.0f;
    if (mAction == kActionExtraText)
    {
        return;
    }
    const float pulse = gUI->mBackdropPulse;
    if (pulse > 0.0f)
    {
        // A blocking load is about to freeze the frame: settle at once.
        if (mWobbleEnergy > 0.0f)
        {
            mWobble = Vector4{};
            // Energy stays just above zero because this block needs it positive: at zero, later
            // frames would skip the sound test as the pulse drops below 0.05.
            mWobbleEnergy = 0.01f;
            if (pulse < 0.05f && gSoundManager != nullptr)
            {
                gSoundManager->Play(kWobbleSound, kWobbleSoundVolume, nullptr, nullptr);
            }
        }
        return;
    }
    mBounceTimer = mBounceTimer > 0.0f ? std::fmax(mBounceTimer - dt, 0.0f) : std::fmin(mBounceTimer + dt, 0.0f);

    const Vector4& view = mOwner->mViewCentre;
    const Vector4 push = mStatus <= 0 ? gUI->mPushScales[0] : gUI->mPushScales[mOwner->mInverse == 0 ? 1 : 2];
    // The push points away from a spot 80 units below the view centre in z, so buttons off to the
    // side are pushed outward. A zero length is left undivided.
    Vector4 n = VectorSet(mPosition.x - view.x, mPosition.y - view.y, mPosition.z - (view.z - 80.0f), 0.0f);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f)
    {
        n = n / length;
    }
    // The first scale is the vertical push and the second the strength along the x and z
    // direction. Each button overwrites this shared target, so the reads further down must stay in
    // the same call.
    gUI->mPushTarget = VectorSet(push.y * n.x, push.x, push.y * n.z, 0.0f);

    // The rates below are per frame at 60 frames a second: fs is 1 at that rate and 2 at 30.
    const float fs = dt * 60.0f;
    const bool launching = gUI->mLaunchTimer > 0.0f;
    // Energy must already be above zero here, so selection alone does not start a wobble.
    if (mSelected != 0 && mOwner == gUI->mCurrentPage && mWobbleEnergy > 0.0f && mLink < 0 && !launching)
    {
        mWobbleEnergy += 5.0f * dt;
        const Vector4 goal = mHomePosition + gUI->mPushTarget;
        const Vector4 now = mPosition + mWobble;
        Vector4 step = VectorSet(0.15f * (goal.x - now.x), 0.3f * (goal.y - now.y), 0.15f * (goal.z - now.z), 0.0f);
        const float stepLength = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
        // Energy caps the step length, giving a soft start as it grows by 5 a second. With energy
        // 0.5, a step of length 2 is scaled by 0.25.
        if (stepLength > mWobbleEnergy)
        {
            step = step * (mWobbleEnergy / stepLength);
        }
        mWobble.x += step.x * fs;
        mWobble.y += step.y * fs;
        mWobble.z += step.z * fs;
    }
    else if (mLink < 0 || launching)
    {
        // Decay by a factor never reaches zero, so small remainders are snapped to it; otherwise
        // the energy reset below would not happen.
        for (float* c : {&mWobble.x, &mWobble.y, &mWobble.z})
        {
            if (std::fabs(*c) < 0.01f)
            {
                *c = 0.0f;
            }
        }
        if (mWobble.y == 0.0f && mWobble.z == 0.0f)
        {
            mWobbleEnergy = launching ? 0.001f : 0.0f;
        }
        else
        {
            // Removes 8 % per frame at 60 frames a second, so 1.0 becomes 0.92.
            mWobble = mWobble * (1.0f - 0.08f * fs);
        }
    }
    if (!launching)
    {
        if (const UIButton* linked = PageButton(mLink))
        {
            mWobbleEnergy = linked->mWobbleEnergy;
            mWobble = linked->mWobble;
            mBounceTimer = linked->mBounceTimer;
        }
    }
    // The highlight is the share of the z push reached so far: a wobble of 3 toward a target of 6
    // gives 0.5. Both divisions are guarded against a zero target.
    const float locked = gUI->mPushScales[0].y;
    if (mStatus <= 0 && locked != 0.0f)
    {
        mHighlight = Clamp(std::fabs(mWobble.z) / std::fabs(locked), 0.0f, 1.0f);
    }
    else
    {
        const float pushZ = gUI->mPushTarget.z;
        mHighlight = pushZ != 0.0f ? Clamp(std::fabs(mWobble.z) / std::fabs(pushZ), 0.0f, 1.0f) : 0.0f;
    }
}

void UIButton::UpdateTween(float dt)
{
    ButtonTween& tween = mTween;
    // A start time of 0 means there is no tween. Start and end are measured on the page's clock,
    // not in real time.
    if (tween.mStartTime == 0.0f)
    {
        return;
    }
    float& clock = mOwner->mTimeShown;
    const float T = clock;
    const float start = tween.mStartTime;
    const float end = tween.mEndTime;
    Vector4 colour;
    if (T < start)
    {
        mPosition.x = mHomePosition.x + tween.mStartOffset.x;
        mPosition.y = mHomePosition.y + tween.mStartOffset.y;
        mPosition.z = mHomePosition.z + tween.mStartOffset.z;
        colour = tween.mStartColor;
    }
    else if (end == 0.0f || T > end)
    {
        mPosition.x = mHomePosition.x;
        mPosition.y = mHomePosition.y;
        mPosition.z = mHomePosition.z;
        colour = mDrawnColor;
    }
    else
    {
        const float u = (T - start) / (end - start);
        // bulge rises from 0 to 1 at the halfway point and falls back, so both ends stay exact.
        // With mPositionBulge 1, keep is -0.5 at halfway, which overshoots home by half the offset
        // before settling.
        const float bulge = (0.5f - std::fabs(u - 0.5f)) * 2.0f;
        const float keep = 1.0f - (bulge * tween.mPositionBulge + u);
        mPosition.x = mHomePosition.x + keep * tween.mStartOffset.x;
        mPosition.y = mHomePosition.y + keep * tween.mStartOffset.y;
        mPosition.z = mHomePosition.z + keep * tween.mStartOffset.z;
        const float v = bulge * bulge * tween.mColorBulge + u;
        colour = tween.mStartColor * (1.0f - v) + mDrawnColor * v;
    }

    // A counter value of 0 means off. Passing the end sets it to 0, which stops the count and
    // leaves the last text in place.
    if (tween.mCounterValue != 0.0f && T > start)
    {
        tween.mCounterValue += tween.mCounterStep * dt * 60.0f;
        if (tween.mCounterValue <= tween.mCounterEnd)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%d", static_cast<int32_t>(tween.mCounterValue));
            tween.mCounterText.assign(text); // short enough to stay inside the string
        }
        else
        {
            tween.mCounterValue = 0.0f;
        }
    }
    if (end != 0.0f && T > start && T < end)
    {
        // Time itself slows while the tween starts, so its first part is
        // seen. Never to a stop: the slowing reaches the whole frame at 40 %
        // of the tween and the clock would creep toward that point for ever.
        // The page has one clock, so several tweens slow it once, by the most
        // any of them asks; otherwise they would run it backward.
        const float w = 1.0f - (T - start) / ((end - start) * 0.4f);
        // The slowing is 0 at the start, 0.75 at 20 % of the tween, capped at 0.9 around 40 %, and
        // back to 0 at 80 %, after which the clamp holds it there.
        const float slowing = std::clamp(1.0f - w * w, 0.0f, kMostClockSlowing) * dt;
        if (slowing > mOwner->mClockSlowing)
        {
            // Only the excess over what other tweens already took is subtracted. If one took 0.3
            // dt and this one asks for 0.5 dt, the clock loses another 0.2 dt.
            clock -= slowing - mOwner->mClockSlowing;
            mOwner->mClockSlowing = slowing;
        }
    }
    if ((end == 0.0f || T > end) && tween.mPulseAmount != 0.0f)
    {
        tween.mPulseTime += dt;
        const float value = tween.mPulseAmount * std::sin(tween.mPulseFrequency * tween.mPulseTime);
        colour = colour + VectorSet(value, value, value, value);
        // Computed from mHomeSize, so the pulse does not build up from frame to frame.
        mSize = mHomeSize * (1.0f + tween.mPulseSize * value);
    }
    mCurrentColor = colour;
}

// The source is kept as indices and looked up anew each time, so a slot that no longer exists
// gives null instead of a stale pointer.
UIButton* UIButton::MorphSourceButton() const
{
    if (mMorphSource[0] < 0 || mMorphSource[1] < 0 || mMorphSource[2] < 0 || gUI == nullptr)
    {
        return nullptr;
    }
    return ButtonAt(gUI->GetPage(mMorphSource[1]), mMorphSource[0]);
}

void UIButton::FeedMorphSource(float dt)
{
    if (mMorphSource[0] < 0 || gUI == nullptr)
    {
        return;
    }
    UIButton* source = ButtonAt(gUI->GetPage(mMorphSource[1]), mMorphSource[0]);
    if (source != nullptr)
    {
        // Energy above zero is what lets a selected button wobble, so this button sets its source
        // moving on the other page, at the same rate a selected button gains energy.
        source->mWobbleEnergy += 5.0f * dt;
    }
}
