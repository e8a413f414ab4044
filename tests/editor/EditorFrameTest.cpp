// The editor's frame driven through the keyboard emulation of controller 0
// on the injected keyboard: where the toggle opens the editor and on which
// page, the frame rate it counts, and the page navigation with its repeat.

#include "core/input/PadState.h"
#include "editor/Editor.h"
#include "editor/EditorPage.h"
#include "world/Level.h"
#include "world/UIState.h"

#include "support/KeyboardController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// A page that keeps the input codes it is sent and counts its updates.
class RecordingPage : public EditorPage
{
public:
    RecordingPage() : EditorPage(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1) {}
    bool LoadContent() override { return true; }
    bool HandleInput(int32_t code) override
    {
        codes.push_back(code);
        return true;
    }
    void Update(float dt) override
    {
        EditorPage::Update(dt);
        ++updates;
    }
    std::vector<int32_t> codes;
    int32_t updates = 0;
};

class EditorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedLevel = gLevel;
        mSavedLevelId = gCurrentLevelId;
        gLevel = nullptr;
        mMain = new RecordingPage();
        mDrawing = new RecordingPage();
        mEditor.RegisterPage(u"Main", mMain);
        mEditor.RegisterPage(u"Static Editor", mDrawing);
        gEditor = &mEditor;
    }
    void TearDown() override
    {
        // An editor left open would keep the players' slots switched off
        // for whatever runs next.
        if (mEditor.mActive)
        {
            mEditor.Close();
        }
        gEditor = nullptr;
        delete gLevel;
        gLevel = mSavedLevel;
        gCurrentLevelId = mSavedLevelId;
    }

    // One frame as the game runs it: the input first, then the editor. The
    // pad buttons held in mPadButtons join what the keyboard gave.
    void Frame(float dt = 1.0f / 60.0f)
    {
        mPad.Update(dt);
        mPad.controller.mState->mButtons |= mPadButtons;
        mEditor.Update(dt);
    }
    void Hold(std::initializer_list<int> keys, int frames, float dt = 1.0f / 60.0f)
    {
        for (int key : keys)
        {
            mKeys.SetKey(key, true);
        }
        for (int i = 0; i < frames; ++i)
        {
            Frame(dt);
        }
        mKeys.ReleaseAll();
    }
    void PressToggle() { Hold({SDL_SCANCODE_BACKSPACE}, 1); }
    void Place(bool levelExists, int32_t id)
    {
        delete gLevel;
        gLevel = levelExists ? new Level() : nullptr;
        gCurrentLevelId = id;
    }

    Level* mSavedLevel = nullptr;
    int32_t mSavedLevelId = 0;
    KeyboardController mPad;
    TestInputSource& mKeys = mPad.keys;
    Editor mEditor;
    RecordingPage* mMain = nullptr;
    RecordingPage* mDrawing = nullptr;
    uint16_t mPadButtons = 0;
};
} // namespace

TEST_F(EditorFrameTest, TheToggleOpensOnlyWhereTheEditorMayAndOnTheRightPage)
{
    struct Case
    {
        const char* where;
        bool levelExists;
        int32_t id;
        bool opens;
        const char16_t* page;
    };
    const Case cases[] = {
        {"story level", true, 0, false, nullptr},
        {"downloaded level", true, -1, false, nullptr},
        {"own level", true, 1, true, u"Static Editor"},
        {"no level, id 0", false, 0, true, u"Main"},
        {"no level, id 5", false, 5, true, u"Static Editor"},
        {"no level, id -3", false, -3, true, u"Static Editor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        Place(c.levelExists, c.id);
        mEditor.mFrameCount = 0;
        // A Backspace held for three frames toggles once.
        Hold({SDL_SCANCODE_BACKSPACE}, 3);
        EXPECT_EQ(mEditor.mActive, c.opens);
        if (!c.opens)
        {
            EXPECT_EQ(mEditor.mCurrentPage, nullptr);
            EXPECT_EQ(mEditor.mFrameCount, 0) << "no frame is counted where the editor never runs";
            continue;
        }
        EXPECT_EQ(mEditor.mFrameCount, 3);
        ASSERT_NE(mEditor.mCurrentPage, nullptr);
        EXPECT_EQ(mEditor.mCurrentPage, mEditor.mPages[c.page]);
        EXPECT_EQ(mEditor.mSelected, nullptr);

        // Pressed again, it closes: no page, and the open time restarts.
        Frame();
        Frame();
        PressToggle();
        EXPECT_FALSE(mEditor.mActive);
        EXPECT_EQ(mEditor.mCurrentPage, nullptr);
        EXPECT_FLOAT_EQ(mEditor.mOpenTime, 0.0f);
        Frame();
        EXPECT_FALSE(mEditor.mActive) << "a released toggle stays closed";
    }
}

TEST_F(EditorFrameTest, TheOpenPageUpdatesEveryFrameAndTheOpenTimeRestartsAtEachToggle)
{
    Place(true, 2);
    Frame(0.5f);
    PressToggle();
    ASSERT_TRUE(mEditor.mActive);
    EXPECT_FLOAT_EQ(mEditor.mOpenTime, 0.0f);
    const int32_t before = mDrawing->updates;
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(mDrawing->updates, before + 2);
    EXPECT_FLOAT_EQ(mEditor.mOpenTime, 0.5f);
    EXPECT_EQ(mMain->updates, 0);
}

TEST_F(EditorFrameTest, TheFrameRateIsTheCountOfThePreviousSecondWithTheCrossingFrame)
{
    Place(true, 1);
    // 0.3 s frames: the fourth crosses the second and counts in it.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.3f);
    }
    EXPECT_EQ(mEditor.mFps, 0.0f);
    EXPECT_EQ(mEditor.mFrameCount, 3);
    Frame(0.3f);
    EXPECT_EQ(mEditor.mFps, 4.0f);
    EXPECT_EQ(mEditor.mFrameCount, 0);
    EXPECT_NEAR(mEditor.mFpsClock, 0.2f, 1e-5f);
    // The remainder carries: three more frames reach 1.1 s.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.3f);
    }
    EXPECT_EQ(mEditor.mFps, 3.0f);
}

TEST_F(EditorFrameTest, EachNavigationInputSendsItsCode)
{
    Place(true, 1);
    PressToggle();
    ASSERT_TRUE(mEditor.mActive);
    struct Case
    {
        const char* input;
        std::vector<int> keys;
        uint16_t padButtons;
        std::vector<int32_t> codes;
    };
    const std::vector<Case> cases = {
        {"Space", {SDL_SCANCODE_SPACE}, 0, {0}},
        {"C", {SDL_SCANCODE_C}, 0, {1}},
        {"Ctrl+Left", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LEFT}, 0, {7}},
        {"Ctrl+Right", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RIGHT}, 0, {6}},
        {"pad up", {}, kPadDpadUp, {2}},
        {"pad down", {}, kPadDpadDown, {3}},
        {"pad A with down", {}, kPadA | kPadDpadDown, {0, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        // Frames apart, so the repeat of the case before has run out.
        for (int i = 0; i < 30; ++i)
        {
            Frame();
        }
        mDrawing->codes.clear();
        for (int key : c.keys)
        {
            mKeys.SetKey(key, true);
        }
        mPadButtons = c.padButtons;
        Frame();
        mKeys.ReleaseAll();
        mPadButtons = 0;
        Frame();
        EXPECT_EQ(mDrawing->codes, c.codes);
    }
}

TEST_F(EditorFrameTest, AHeldDirectionSendsOnceThenNothingFor300MsThenEveryFrame)
{
    Place(true, 1);
    PressToggle();
    ASSERT_TRUE(mEditor.mActive);
    mDrawing->codes.clear();
    mKeys.SetKey(SDL_SCANCODE_LCTRL, true);
    mKeys.SetKey(SDL_SCANCODE_RIGHT, true);
    // 70 ms frames: sent in frame 0; frames 1 to 4 (up to 280 ms) wait; from
    // frame 5 (350 ms) on, every frame.
    std::vector<int32_t> sentPerFrame;
    for (int frame = 0; frame < 9; ++frame)
    {
        const size_t before = mDrawing->codes.size();
        Frame(0.07f);
        sentPerFrame.push_back(static_cast<int32_t>(mDrawing->codes.size() - before));
    }
    EXPECT_EQ(sentPerFrame, (std::vector<int32_t>{1, 0, 0, 0, 0, 1, 1, 1, 1}));
    for (int32_t code : mDrawing->codes)
    {
        EXPECT_EQ(code, 6);
    }
    // Let go and pressed anew, it is sent at once and waits again.
    mKeys.SetKey(SDL_SCANCODE_RIGHT, false);
    Frame(0.07f);
    mDrawing->codes.clear();
    mKeys.SetKey(SDL_SCANCODE_RIGHT, true);
    Frame(0.07f);
    Frame(0.07f);
    EXPECT_EQ(mDrawing->codes, (std::vector<int32_t>{6}));
    mKeys.ReleaseAll();
}

TEST_F(EditorFrameTest, AClosedEditorSendsNoNavigation)
{
    Place(true, 1);
    Hold({SDL_SCANCODE_SPACE}, 1);
    Hold({SDL_SCANCODE_LCTRL, SDL_SCANCODE_RIGHT}, 3);
    EXPECT_TRUE(mDrawing->codes.empty());
    EXPECT_EQ(mDrawing->updates, 0);
}
