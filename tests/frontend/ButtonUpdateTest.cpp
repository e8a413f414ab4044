// The per-frame update of menu buttons on a small page of a few buttons:
// hover requests, lazy textures, links, status from the progress record,
// highlight colour, the moves of transitions and launches, the wobble
// spring and the tweens. The front end's state is set directly, as its own
// update would leave it; no GL except where a texture is loaded.

#include "render/GLTestEnv.h"

#include "support/AllocationCount.h"
#include "support/ScopedGlobal.h"

#include "core/input/InputManager.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One frame at 60 Hz. It is also the frame unit of the wobble decay: over this step the spring
// test expects exactly one factor of 0.92.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a fresh UI with two pages and restores the globals afterwards. Tests place
// buttons with Add, optionally put the menu in mid-transition with StartTransition, then run
// frames through UpdatePage and read the button fields. The pages hold raw pointers to buttons
// that the fixture owns, so a page's button count and mButtons have to be reset together.
class ButtonUpdateTest : public ::testing::Test
{
protected:
    // These serve both as positions in the UI's page array and as the pages' own mPageIndex, which
    // is why a morph source can be compared with kLeaving directly.
    static constexpr int32_t kShown = 10;
    static constexpr int32_t kLeaving = 11;

    void SetUp() override
    {
        // The tests write level, world and mode statuses straight into the global progress record,
        // so a full copy is kept for TearDown to put back.
        mSavedProgress = std::make_unique<UserProgress>(gUserProgress);
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
        // The front-end camera looks at the menu plane from 80 in front.
        gUI->mCamera = new Camera();
        gUI->mCamera->mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
        gUI->mCamera->mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        gUI->mCamera->SetViewport(0, 0, 1280, 720);
        // Built after the position, look-at point and viewport are set, since the hover test
        // projects world points to screen pixels through this camera.
        gUI->mCamera->BuildMatrices();
        gUI->mBackdropPulse = 0.0f; // the boot's pulse is over
        Shown().mPageIndex = kShown;
        Leaving().mPageIndex = kLeaving;
        for (UIPage* page : {&Shown(), &Leaving()})
        {
            // Type 3 makes a button's item index select a level. With player record 0, mode 1 and
            // world 2, item 4 reads mPlayers[0].mModes[1].mWorlds[2].mLevelStatus[4].
            page->mType = 3;
            page->mPlayers = 0;
            page->mMode = 1;
            page->mWorld = 2;
        }
        gUI->mCurrentPage = &Shown();
    }

    void TearDown() override
    {
        gUI = mSavedUI;
        // The UI goes while mButtons still owns the buttons, so its pages never point at freed
        // buttons during its destruction.
        mUI.reset();
        gUserProgress = *mSavedProgress;
    }

    UIPage& Shown() { return gUI->mPages[kShown]; }
    UIPage& Leaving() { return gUI->mPages[kLeaving]; }

    // A button as the page's add operations leave it: placed, sized,
    // coloured and registered on the page; returns its index.
    int32_t Add(UIPage& page, const std::string& name, Vector4 home, float size, int32_t action, int32_t item = -1)
    {
        mButtons.push_back(std::make_unique<UIButton>());
        UIButton& button = *mButtons.back();
        button.mName = name;
        button.mHomePosition = home;
        button.mPosition = home;
        // The drawn position carries the size in w. This must follow the copy of the home
        // position, which would otherwise overwrite it.
        button.mPosition.w = size;
        button.mSize = button.mHomeSize = size;
        button.mAction = action;
        button.mItemIndex = item;
        // The base colour differs from the black normal and white highlight colours, so a test can
        // tell from one channel which of them was used: 0.2 in x is base, and a value running from
        // 0 to 1 is the highlight blend.
        button.mBaseColor = button.mDrawnColor = VectorSet(0.2f, 0.4f, 0.6f, 1.0f);
        button.mNormalColor = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
        button.mHighlightColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
        button.mOwner = &page;
        // The index is the count before the increment. Links and matches are stored as these
        // indices, so buttons must not be reordered after a test has taken one.
        const int32_t index = page.mButtonCount++;
        page.mButtons[index] = &button;
        return index;
    }

    UIButton& At(UIPage& page, int32_t index) { return *page.mButtons[index]; }

    // One frame of a page's buttons, in index order.
    void UpdatePage(UIPage& page, float dt = kDt)
    {
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            page.mButtons[i]->Update(i, dt);
        }
    }

    // Puts the menu at fraction t of a transition from the leaving page to the shown one, so 0.5
    // is halfway whatever the transition's length. A non-zero forward means going deeper into the
    // menu, zero means going back.
    void StartTransition(float t, int32_t forward)
    {
        gUI->mPreviousPage = &Leaving();
        gUI->mForward = forward;
        gUI->mTransitionTime = t * kPageTransitionTime;
    }

    std::unique_ptr<UserProgress> mSavedProgress;
    // Set when the fixture is constructed, before SetUp replaces gUI. Running SetUp again for
    // another case therefore can't overwrite it with a test UI.
    UI* mSavedUI = gUI;
    std::unique_ptr<UI> mUI;
    // Held by pointer so that references from At, and the raw pointers in the pages, stay valid
    // when the vector grows.
    std::vector<std::unique_ptr<UIButton>> mButtons;
};
} // namespace

// The edge cases of the update, each on a fresh page.
class ButtonEdgeCases : public ButtonUpdateTest
{
public:
    // The mouse over an entry asks for one step towards it rather than selecting it. With slot 1
    // selected, item 2 lies after it and requests "next", item 0 lies before it and requests
    // "previous".
    void Hover()
    {
        InputManager input;
        ScopedGlobal<InputManager*> scoped(gInputManager, &input);
        Shown().mSelectedSlot = 1;
        const int32_t above = Add(Shown(), "box_a", VectorSet(-10.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, 2);
        const int32_t below = Add(Shown(), "box_b", VectorSet(10.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1001, 0);
        const Vector4 centre = gUI->mCamera->WorldToScreen(VectorSet(-10.0f, 0.0f, 0.0f, 1.0f));
        input.mMouseX = static_cast<int32_t>(centre.x);
        input.mMouseY = static_cast<int32_t>(centre.y);
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            // Cleared before each frame so that a 1 afterwards proves the request was made again,
            // not left over from the frame before.
            input.mMenuNext = 0; // the front end takes the request each frame
            UpdatePage(Shown());
            EXPECT_EQ(input.mMenuNext, 1) << "frame " << frame;
            EXPECT_EQ(input.mMenuPrevious, 0);
            EXPECT_EQ(At(Shown(), above).mMouseOver, 1);
            EXPECT_EQ(At(Shown(), below).mMouseOver, 0);
        }
        const UIButton& box = At(Shown(), above);
        // The rectangle is ordered left, top, right, bottom in screen pixels, and the mouse at the
        // projected centre must lie strictly inside it.
        EXPECT_LT(box.mScreenRect[0], input.mMouseX);
        EXPECT_GT(box.mScreenRect[2], input.mMouseX);
        EXPECT_LT(box.mScreenRect[1], input.mMouseY);
        EXPECT_GT(box.mScreenRect[3], input.mMouseY);
        // Over the entry before the selection: "previous".
        const Vector4 other = gUI->mCamera->WorldToScreen(VectorSet(10.0f, 0.0f, 0.0f, 1.0f));
        // Only x changes: both boxes sit at height 0, so the earlier y still hits the second one.
        input.mMouseX = static_cast<int32_t>(other.x);
        input.mMenuNext = 0;
        UpdatePage(Shown());
        EXPECT_EQ(input.mMenuNext, 0);
        EXPECT_EQ(input.mMenuPrevious, 1);
    }

    // The label has item -1 and would show status 1 by itself; the 3 can only reach it through its
    // link to the box.
    void LinkedLabel()
    {
        gUserProgress.mPlayers[0].mModes[1].mWorlds[2].mLevelStatus[4] = 3;
        const int32_t box = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1004, 4);
        const int32_t label = Add(Shown(), "Level five", VectorSet(0.0f, -6.0f, 0.0f, 0.0f), 2.0f, -1);
        At(Shown(), label).mLink = box;
        At(Shown(), box).mWobbleEnergy = 2.0f;
        At(Shown(), box).mWobble = VectorSet(0.5f, 1.0f, 2.0f, 0.0f);
        At(Shown(), box).mBounceTimer = 0.05f;
        // The indices in use are 0 and 1, so 3 leaves both buttons unselected and keeps selection
        // effects out of the comparison.
        Shown().mSelectedIndex = 3; // neither
        UpdatePage(Shown());
        const UIButton& b = At(Shown(), box);
        const UIButton& l = At(Shown(), label);
        EXPECT_EQ(b.mStatus, 3);
        EXPECT_EQ(l.mStatus, 3);
        EXPECT_EQ(l.mWobbleEnergy, b.mWobbleEnergy);
        EXPECT_EQ(l.mWobble.y, b.mWobble.y);
        EXPECT_EQ(l.mWobble.z, b.mWobble.z);
        EXPECT_EQ(l.mBounceTimer, b.mBounceTimer);
        // The box's timer has run down during this frame, so the equality above shows that the
        // label took the updated value, not the one set at the start.
        EXPECT_LT(b.mBounceTimer, 0.05f);
    }

    void ColourWithoutAndWithATween()
    {
        const int32_t plain = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, 0);
        const int32_t tweened = Add(Shown(), "text", VectorSet(4.0f, 5.0f, 6.0f, 0.0f), 2.0f, -1);
        Shown().mSelectedSlot = 0;
        At(Shown(), plain).mHighlight = 0.5f;
        ButtonTween& tween = At(Shown(), tweened).mTween;
        tween.mStartTime = 1.0f;
        // An end time of 0 switches the tween off even though the start time has passed. The
        // offset of 30 and the red start colour are there to show up if it were applied anyway.
        tween.mEndTime = 0.0f;
        tween.mStartOffset = VectorSet(30.0f, 0.0f, 0.0f, 0.0f);
        tween.mStartColor = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
        Shown().mTimeShown = 2.0f;
        UpdatePage(Shown());
        // The highlight is eased as 1 - (1 - h)^5. For h = 0.5 that is 1 - 0.03125 = 0.96875, and
        // since the blend runs from black to white, the colour channel equals the curve itself.
        const float curve = 1.0f - 0.5f * 0.5f * 0.5f * 0.5f * 0.5f;
        EXPECT_FLOAT_EQ(At(Shown(), plain).mHighlightCurve, curve);
        EXPECT_FLOAT_EQ(At(Shown(), plain).mCurrentColor.x, curve);
        const UIButton& t = At(Shown(), tweened);
        EXPECT_EQ(t.mPosition.x, 4.0f);
        EXPECT_EQ(t.mPosition.y, 5.0f);
        EXPECT_EQ(t.mCurrentColor.x, t.mBaseColor.x);
        EXPECT_EQ(t.mCurrentColor.z, t.mBaseColor.z);
    }

    void CounterKeepsItsLastText()
    {
        const int32_t line = Add(Shown(), "score", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 2.0f, -3);
        ButtonTween& tween = At(Shown(), line).mTween;
        tween.mStartTime = 0.5f;
        tween.mEndTime = 1.0f;
        tween.mCounterValue = 1.0f;
        tween.mCounterEnd = 10.0f;
        tween.mCounterStep = 3.0f;
        // Page time 2 is past the tween's end at 1, and the counter still steps once per update
        // from there: 1 + 3 = 4, then 7, then 10.
        Shown().mTimeShown = 2.0f;
        std::vector<std::string> texts;
        for (int32_t frame = 0; frame < 6; ++frame)
        {
            UpdatePage(Shown());
            texts.push_back(tween.mCounterText);
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"4", "7", "10", "10", "10", "10"}));
        // On finishing, the counter's value drops to 0 while its text stays, so the later frames
        // go on showing "10".
        EXPECT_EQ(tween.mCounterValue, 0.0f);
    }

    void TwinFliesWhileHidden()
    {
        const int32_t from = Add(Leaving(), "ui_box_a.png", VectorSet(-10.0f, 0.0f, 0.0f, 0.0f), 8.0f, 20, 0);
        // The status line is added second here but first on the shown page. The twins thus have
        // different indices, 0 and 1, and a match that merely repeated the button's own index
        // would fail.
        const int32_t leftStatus = Add(Leaving(), "status_", VectorSet(-10.0f, -8.0f, 0.0f, 0.0f), 2.0f, -1);
        const int32_t shownStatus = Add(Shown(), "status_", VectorSet(10.0f, -8.0f, 0.0f, 0.0f), 2.0f, -1);
        const int32_t twin = Add(Shown(), "ui_box_a.png", VectorSet(10.0f, 5.0f, 2.0f, 0.0f), 12.0f, 21, 0);
        At(Leaving(), from).mHasBox = 1;
        // Index 5 is unused on both pages, so no button moves as the selected one.
        Leaving().mSelectedIndex = 5;
        Shown().mSelectedIndex = 5;
        StartTransition(0.5f, 1);
        UpdatePage(Leaving());
        UpdatePage(Shown());
        const UIButton& f = At(Leaving(), from);
        const UIButton& w = At(Shown(), twin);
        // Each side stores the other's index on its own page. The names and items agree while the
        // actions, 20 and 21, differ, so the action plays no part in the pairing.
        EXPECT_EQ(f.mMatch, twin);
        EXPECT_EQ(w.mMatch, from);
        // Only one of the pair is visible at a time: the leaving button carries the picture along
        // the whole path while the twin stays hidden.
        EXPECT_EQ(f.mOpacity, 1.0f);
        EXPECT_EQ(w.mOpacity, 0.0f);
        // Forward: x and z ease out (a = 0.75), y eases in (b = 0.25).
        EXPECT_FLOAT_EQ(f.mPosition.x, -10.0f + 20.0f * 0.75f);
        EXPECT_FLOAT_EQ(f.mPosition.y, 5.0f * 0.25f);
        EXPECT_FLOAT_EQ(f.mPosition.z, 2.0f * 0.75f);
        // Size goes linearly, unlike the position: halfway from 8 to 12 is 10.
        EXPECT_FLOAT_EQ(f.mSize, 10.0f);
        EXPECT_EQ(w.mMorphSource[0], from);
        EXPECT_EQ(w.mMorphSource[1], kLeaving);
        EXPECT_EQ(w.mMorphSource[2], 3);
        // The status lines never pair up, and fade out and in.
        EXPECT_EQ(At(Leaving(), leftStatus).mMatch, -1);
        EXPECT_EQ(At(Shown(), shownStatus).mMatch, -1);
        // At t = 0.5 the leaving line is at 0.5 squared and the arriving one at 0.5 to the fourth,
        // so the new text stays fainter than the old at the midpoint.
        EXPECT_FLOAT_EQ(At(Leaving(), leftStatus).mOpacity, 0.25f);
        EXPECT_FLOAT_EQ(At(Shown(), shownStatus).mOpacity, 0.0625f);
    }

    void LaunchSlidesTexts()
    {
        const int32_t launched = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, 0);
        const int32_t comic = Add(Shown(), "Chapter", VectorSet(5.0f, 10.0f, 0.0f, 0.0f), 2.0f, -2);
        const int32_t extra = Add(Shown(), "Extra", VectorSet(5.0f, -10.0f, 0.0f, 0.0f), 2.0f, -3);
        Shown().mSelectedIndex = launched;
        gUI->mLaunchTimer = 0.75f; // half the launch
        UpdatePage(Shown());
        // Halfway through, the launch curve is 0.5 cubed, 0.125, which gives a slide of 20 * 0.875
        // = 17.5. Action -2 adds it to y and action -3 subtracts it.
        const float slide = 20.0f * (1.0f - 0.125f);
        // Read after the update, so the expected positions include the same page shift the buttons
        // were given and the checks isolate the slide.
        const Vector4 shift = Shown().mShift;
        EXPECT_FLOAT_EQ(At(Shown(), comic).mPosition.y, 10.0f + shift.y + slide);
        EXPECT_FLOAT_EQ(At(Shown(), extra).mPosition.y, -10.0f + shift.y - slide);
        EXPECT_FLOAT_EQ(At(Shown(), comic).mOpacity, 0.125f);
        // This comes to -10, an eighth of the way from the menu plane at 0 to the camera at -80.
        // The launched button and the texts share this depth.
        const float z = (1.0f - 0.125f) * 80.0f - 80.0f;
        EXPECT_FLOAT_EQ(At(Shown(), comic).mPosition.z, z);
        EXPECT_FLOAT_EQ(At(Shown(), launched).mPosition.z, z);
    }

    void SpringThenDecay()
    {
        const int32_t box = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, 0);
        Add(Shown(), "other", VectorSet(20.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1001, 1);
        UIButton& b = At(Shown(), box);
        b.mWobbleEnergy = 0.5f;
        Shown().mType = 0; // a root page: every entry open
        Shown().mSelectedSlot = 0;
        // The push target straight ahead: (0, lift, push along the view line).
        const Vector4 push = gUI->mPushScales[1];
        // Larger than any real distance, so the first frame passes and each later one is held to
        // the frame before: the spring must approach its target without overshooting away from it.
        float distance = 1e9f;
        for (int32_t frame = 0; frame < 60; ++frame)
        {
            const Vector4 before = b.mWobble;
            UpdatePage(Shown());
            const float dy = push.x - b.mWobble.y;
            const float dz = push.y - b.mWobble.z;
            const float now = std::sqrt(dy * dy + dz * dz);
            EXPECT_LE(now, distance + 1e-5f);
            distance = now;
            const Vector4 step = b.mWobble - before;
            // The energy left after the update bounds the length of the wobble's step in that
            // frame.
            EXPECT_LE(std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z), b.mWobbleEnergy + 1e-5f);
        }
        EXPECT_LT(distance, 0.5f);
        EXPECT_GT(b.mHighlight, 0.9f);

        // Unselected, it loses 8 % a frame unit and comes to rest.
        Shown().mSelectedIndex = 1;
        // The second button's item is 1, so slot and index move the selection together and the
        // first button is left to decay.
        Shown().mSelectedSlot = 1;
        const Vector4 before = b.mWobble;
        UpdatePage(Shown());
        EXPECT_FLOAT_EQ(b.mWobble.z, before.z * 0.92f);
        EXPECT_FLOAT_EQ(b.mWobble.y, before.y * 0.92f);
        for (int32_t frame = 0; frame < 200; ++frame)
        {
            UpdatePage(Shown());
        }
        // Decay alone would never reach zero: 0.92 to the power 201 still leaves about 5e-8 of the
        // start value. The exact zeros require small remainders to be snapped to rest.
        EXPECT_EQ(b.mWobble.y, 0.0f);
        EXPECT_EQ(b.mWobble.z, 0.0f);
        EXPECT_EQ(b.mWobbleEnergy, 0.0f);
        EXPECT_EQ(b.mHighlight, 0.0f);
    }
};

// Runs the cases from one table, each on a rebuilt fixture, with the case name in the trace of any
// failure.
TEST_F(ButtonEdgeCases, EachEdgeOfTheUpdate)
{
    struct Case
    {
        const char* name;
        // The case methods are public because this test's class is derived from ButtonEdgeCases,
        // and C++ doesn't let a derived class form a pointer to a protected member through the
        // base's name.
        void (ButtonEdgeCases::*run)();
    };
    const Case cases[] = {
        {"hover asks for the next entry every frame", &ButtonEdgeCases::Hover},
        {"a label takes its box's status, energy, wobble and bounce", &ButtonEdgeCases::LinkedLabel},
        {"eased colour without a tween; home and base colour with end time 0",
         &ButtonEdgeCases::ColourWithoutAndWithATween},
        {"a counter past its end keeps its last text", &ButtonEdgeCases::CounterKeepsItsLastText},
        {"a leaving button flies to its hidden twin; status lines never pair", &ButtonEdgeCases::TwinFliesWhileHidden},
        {"a launch lifts comic links and sinks extra texts by one slide", &ButtonEdgeCases::LaunchSlidesTexts},
        {"the selected button springs, then decays and rests", &ButtonEdgeCases::SpringThenDecay},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp before the body, and calls TearDown once more
        // after it. Tearing down first keeps the calls paired; the buttons are cleared only after
        // the UI that points at them is gone.
        TearDown();
        mButtons.clear();
        SetUp();
        (this->*c.run)();
    }
}

TEST_F(ButtonUpdateTest, StatusComesFromTheProgressRecordByPageType)
{
    ModeInfo& mode = gUserProgress.mPlayers[0].mModes[1];
    gUserProgress.mPlayers[0].mModes[3].mModeStatus = 3;
    mode.mWorlds[4].mWorldStatus = 4;
    mode.mWorlds[2].mLevelStatus[5] = 2;
    // A stored 0 has to come through as 0, which separates a real record entry from the fallback
    // of 1.
    mode.mWorlds[2].mLevelStatus[0] = 0;
    struct Case
    {
        int32_t type;
        int32_t players;
        int32_t item;
        int32_t status;
    };
    // Type 1 reads a mode's status, type 2 a world's and type 3 a level's, each by item. Types 0
    // and 4 give 1, and so do items outside the record, such as -1 or 25, and player record 7.
    const Case cases[] = {
        {0, 0, 3, 1},  {1, 0, 3, 3},  {2, 0, 4, 4},  {3, 0, 5, 2},   {3, 0, 0, 0},  {4, 0, 5, 1},
        {3, 0, 25, 1}, {3, 0, -1, 1}, {1, 0, 20, 1}, {2, 0, 30, 1},  {3, 7, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players << " item " << c.item);
        mButtons.clear();
        Shown().mButtonCount = 0;
        Shown().mType = c.type;
        Shown().mPlayers = c.players;
        const int32_t box = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, c.item);
        const int32_t label = Add(Shown(), "label", VectorSet(0.0f, -6.0f, 0.0f, 0.0f), 2.0f, -1);
        At(Shown(), label).mLink = box;
        // A value no status uses, so a box whose status was never written can't pass by chance.
        At(Shown(), box).mStatus = -7;
        UpdatePage(Shown());
        EXPECT_EQ(At(Shown(), box).mStatus, c.status);
        EXPECT_EQ(At(Shown(), label).mStatus, c.status);
    }
}

TEST_F(ButtonUpdateTest, ComicLinksMatchExactly)
{
    const int32_t from = Add(Leaving(), "Chapter 3", VectorSet(-20.0f, 0.0f, 0.0f, 0.0f), 2.0f, -2);
    const int32_t to = Add(Shown(), "Chapter 3", VectorSet(30.0f, 4.0f, 10.0f, 0.0f), 3.0f, -2);
    // The expected move follows this anchor, not the home position: x goes from -20 by 5 * 0.5 to
    // -17.5, although the two homes are 50 apart. Depth follows the page origins, 0 to 10, giving
    // 5.
    At(Shown(), to).mAnchor = VectorSet(5.0f, 2.0f, 0.0f, 0.0f);
    Leaving().mOrigin.z = 0.0f;
    Shown().mOrigin.z = 10.0f;
    Leaving().mSelectedIndex = Shown().mSelectedIndex = 9;
    // The second pass starts from wherever the first left the links and still expects the same
    // places, so the positions come from the homes and the transition time and do not accumulate.
    for (int32_t forward : {1, 0})
    {
        SCOPED_TRACE(testing::Message() << "forward " << forward);
        StartTransition(0.5f, forward);
        UpdatePage(Leaving());
        UpdatePage(Shown());
        const UIButton& f = At(Leaving(), from);
        const UIButton& t = At(Shown(), to);
        EXPECT_EQ(f.mMatchExact, 1);
        EXPECT_EQ(t.mMatchExact, 1);
        EXPECT_FLOAT_EQ(f.mPosition.x, -20.0f + 5.0f * 0.5f);
        EXPECT_FLOAT_EQ(f.mPosition.y, 2.0f * 0.5f);
        EXPECT_FLOAT_EQ(f.mPosition.z, 10.0f * 0.5f);
        EXPECT_FLOAT_EQ(f.mSize, 2.5f);
        // Both links take the same place and size, so whichever of them is visible, the picture
        // doesn't jump.
        EXPECT_EQ(t.mPosition.x, f.mPosition.x);
        EXPECT_EQ(t.mSize, f.mSize);
        // Going forward the leaving link carries the picture; going back
        // the shown one does.
        EXPECT_EQ(f.mOpacity, forward != 0 ? 1.0f : 0.0f);
        EXPECT_EQ(t.mOpacity, forward != 0 ? 0.0f : 1.0f);
    }
}

TEST_F(ButtonUpdateTest, PageClockSlowsInsideATweenAndAZeroFrameDampsNothing)
{
    const int32_t line = Add(Shown(), "score", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 2.0f, -1);
    ButtonTween& tween = At(Shown(), line).mTween;
    tween.mStartTime = 1.0f;
    tween.mEndTime = 2.0f;
    tween.mStartOffset = VectorSet(10.0f, 0.0f, 0.0f, 0.0f);
    Shown().mTimeShown = 1.2f;
    UpdatePage(Shown());
    // w = 1 - 0.2 / 0.4 = 0.5: the clock loses three quarters of the frame.
    EXPECT_FLOAT_EQ(Shown().mTimeShown, 1.2f - 0.75f * kDt);
    // u = 0.2, bulge 0.4: the offset left is 1 - 0.2 (no position bulge).
    EXPECT_FLOAT_EQ(At(Shown(), line).mPosition.x, 8.0f);

    // Added only now, so the clock check above sees the tweened line alone.
    const int32_t box = Add(Shown(), "box", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 8.0f, 1000, 3);
    UIButton& b = At(Shown(), box);
    b.mWobble = VectorSet(0.5f, 0.5f, 0.5f, 0.0f);
    b.mWobbleEnergy = 1.0f;
    b.mNudge = 0.3f;
    b.mBounceTimer = 0.05f;
    const float clock = Shown().mTimeShown;
    // A frame of zero length must leave the state bit for bit as it was, hence the exact
    // comparisons. The clock holds too, although the line is still inside its tween.
    UpdatePage(Shown(), 0.0f);
    EXPECT_EQ(b.mWobble.y, 0.5f);
    EXPECT_EQ(b.mWobble.z, 0.5f);
    EXPECT_EQ(b.mWobbleEnergy, 1.0f);
    EXPECT_EQ(b.mNudge, 0.3f);
    EXPECT_EQ(b.mBounceTimer, 0.05f);
    EXPECT_EQ(Shown().mTimeShown, clock);
}

// The tween slows the clock most at 40 % of its length; taken as it stands
// that is a stop the clock only creeps toward, and every tweened button took
// its own share, so a page of score lines ran its clock backward.
TEST_F(ButtonUpdateTest, TweensSlowThePageClockOnceAFrameAndNeverStopIt)
{
    // The starts are staggered so that all three tweens overlap, the last ending at 2.1. If each
    // of them slowed the clock separately, the lost time would add up.
    for (const float start : {1.0f, 1.05f, 1.1f})
    {
        const int32_t line = Add(Shown(), "line", VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 2.0f, -1);
        At(Shown(), line).mTween.mStartTime = start;
        At(Shown(), line).mTween.mEndTime = start + 1.0f;
    }
    Shown().mTimeShown = 1.0f;
    float previous = Shown().mTimeShown;
    int32_t frames = 0;
    // Even at a tenth of normal speed the 1.1 units of page time take about 660 frames, so the
    // limit of 3000 only ends a run whose clock is stuck.
    for (; frames < 3000 && Shown().mTimeShown <= 2.1f; ++frames)
    {
        // The UI's update moves the clock forward and the buttons then take their share back, so a
        // frame's net progress can only be judged after both.
        gUI->Update(kDt);
        UpdatePage(Shown());
        EXPECT_GT(Shown().mTimeShown, previous) << "frame " << frames;
        // One slowing of at most nine tenths of the frame.
        EXPECT_GE(Shown().mTimeShown - previous, 0.1f * kDt - 1e-6f) << "frame " << frames;
        previous = Shown().mTimeShown;
    }
    // All three tweens ran to their ends, the clock slowed on the way.
    EXPECT_GT(Shown().mTimeShown, 2.1f);
    // Without slowing, the distance would take about 66 frames; needing more shows that the tweens
    // did hold the clock back.
    EXPECT_GT(frames, static_cast<int32_t>(1.1f / kDt));
}

TEST_F(ButtonUpdateTest, ALeavingPageWithIconsTweensAndTwinsAllocatesNothingOnWarmFrames)
{
    InputManager input;
    ScopedGlobal<InputManager*> scoped(gInputManager, &input);
    for (int32_t i = 0; i < 6; ++i)
    {
        const std::string name = "ui_box_" + std::to_string(i) + ".png";
        Add(Leaving(), name, VectorSet(10.0f * i, 0.0f, 0.0f, 0.0f), 8.0f, 20 + i, i);
        const int32_t index = Add(Shown(), name, VectorSet(10.0f * i, 8.0f, 0.0f, 0.0f), 8.0f, 30 + i, i);
        At(Shown(), index).mIconKind = 3 + i * 10;
        At(Shown(), index).mWobbleEnergy = 1.0f;
    }
    const int32_t score = Add(Shown(), "score", VectorSet(0.0f, -20.0f, 0.0f, 0.0f), 2.0f, -3);
    At(Shown(), score).mTween.mStartTime = 0.1f;
    At(Shown(), score).mTween.mEndTime = 100.0f;
    At(Shown(), score).mTween.mCounterValue = 1.0f;
    // The updates here add at most 31 * 13 = 403, far below the end, so the counter is still
    // running during the measured frames.
    At(Shown(), score).mTween.mCounterEnd = 1e6f;
    At(Shown(), score).mTween.mCounterStep = 13.0f;
    Shown().mTimeShown = 1.0f;
    StartTransition(0.2f, 1);
    // One unmeasured frame of both pages lets anything built on first use be allocated before the
    // watch starts.
    UpdatePage(Leaving());
    UpdatePage(Shown());
    AllocationWatch watch(true);
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        gUI->mTransitionTime += kDt * 0.5f;
        UpdatePage(Leaving());
        UpdatePage(Shown());
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    // Makes sure the zero count doesn't come from a counter that wrote no text at all.
    EXPECT_FALSE(At(Shown(), score).mTween.mCounterText.empty());
}

// Pictures released by the front end come back by name on the first update,
// but not while the menu goes back or a level holds the textures.
class ButtonTextureTest : public GLTest
{
};

// The same button is updated three times: during a backward transition, with a level present, and
// with neither. The refused frames must leave the load pending, because nothing sets the flag
// again before the last update.
TEST_F(ButtonTextureTest, APendingTextureLoadsOnTheFirstUpdateOnlyOutsideABackwardTransitionAndALevel)
{
    LoadGameShaders();
    UI* saved = gUI;
    auto ui = std::make_unique<UI>();
    gUI = ui.get();
    gUI->mBackdropPulse = 0.0f;
    UIPage& page = gUI->mPages[10];
    gUI->mCurrentPage = &page;
    UIButton button;
    button.mName = "white.png";
    button.mLoadPending = 1;
    button.mOwner = &page;
    page.mButtons[0] = &button;
    page.mButtonCount = 1;

    gUI->mPreviousPage = &gUI->mPages[11];
    gUI->mForward = 0;
    button.Update(0, kDt);
    EXPECT_EQ(button.mTexture, nullptr);
    // Dropping the previous page ends the transition. mForward stays 0, so the final load also
    // shows that this flag alone doesn't hold it back.
    gUI->mPreviousPage = nullptr;
    {
        Level level;
        // The level is visible through gLevel only within this block, so the next update runs with
        // the earlier value restored.
        ScopedGlobal<Level*> running(gLevel, &level);
        button.Update(0, kDt);
        EXPECT_EQ(button.mTexture, nullptr);
    }
    button.Update(0, kDt);
    ASSERT_NE(button.mTexture, nullptr);
    EXPECT_TRUE(button.mTexture->IsValid());
    EXPECT_EQ(button.mTexture->mWidth, 8);
    gUI = saved;
}
