// The drawing page's input driven by the editor's own frame over one of the
// player's own levels, with controller 0 fed by the injected keyboard (Ctrl
// and the arrows the D-pad, Shift and the arrows the right stick, Home the
// file menu, Space draw, Delete remove, Z and X the triggers): the repeat
// gate's pace, the menus and palettes with their bounds, the requests of the
// file menu and the press actions.

#include "editor/DrawingPalette.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "frontend/InputMeaning.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/UIState.h"

#include "core/input/PadState.h"
#include "support/KeyboardController.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// At this length 12 frames make 0.192 s, which is more than the 0.15 s the repeat gate may ask
// for, so the tests rest the gate with runs of 12 empty frames.
constexpr float kFrame = 0.016f;
// The device type that makes the object menu numbered 2 open when a jointed block is grabbed in
// the property menu test.
constexpr int32_t kDeviceLiquidGenerator = 11;

// Each test gets its own world, keyboard and page. The helpers move time on only through Frame, so
// the page sees input in the order the game gives it: first the pad, then the editor.
class DrawingPageInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keys mean what they mean in the game; the keyboard's own
        // hooks come back when it goes.
        InstallInputHooks();
        // The cache is null while the page is built and registered, so its constructor runs
        // without a resource manager. The guard ends with SetUp.
        ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
        mPage = new EditorPage_Static();
        // The page has to be known to the editor in both ways: registered under its name, and as
        // the static page that OpenAt later expects to find current.
        editor().RegisterPage(u"Static Editor", mPage);
        editor().mStaticPage = mPage;
    }
    void TearDown() override
    {
        // An editor left open is closed here, while the world and the keyboard still exist,
        // because the members are destroyed only after TearDown.
        if (editor().mActive)
        {
            editor().Close();
        }
    }

    Editor& editor() { return mWorld.mEditor; }
    // One game frame: the input, then the editor's frame. Ctrl with an arrow
    // stands for the pad's D-pad and Shift with an arrow for its right
    // stick, both given to controller 0 as a pad gives them; the other keys
    // go through the keyboard.
    void Frame(std::initializer_list<int> keys, float dt = kFrame) { Frame(std::vector<int>(keys), dt); }
    // Splits the keys in two: arrows held with Ctrl or Shift become pad input and never reach the
    // keyboard, and the rest are set as keys. Ctrl and Shift themselves are left out of the
    // keyboard too. A dt of 0 gives a frame in which no time passes.
    void Frame(const std::vector<int>& keys, float dt = kFrame)
    {
        const auto has = [&](int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
        const bool ctrl = has(SDL_SCANCODE_LCTRL);
        const bool shift = has(SDL_SCANCODE_LSHIFT);
        uint16_t dpad = 0;
        float stickX = 0.0f;
        float stickY = 0.0f;
        struct Arrow
        {
            int key;
            uint16_t bit;
            float x;
            float y;
        };
        const Arrow arrows[] = {{SDL_SCANCODE_UP, kPadDpadUp, 0.0f, 1.0f},
                                {SDL_SCANCODE_DOWN, kPadDpadDown, 0.0f, -1.0f},
                                {SDL_SCANCODE_LEFT, kPadDpadLeft, -1.0f, 0.0f},
                                {SDL_SCANCODE_RIGHT, kPadDpadRight, 1.0f, 0.0f}};
        // The list is the whole state of the keyboard for this frame: a key held in the last frame
        // and not named now counts as let go.
        for (int key = 0; key < kKeyCount; ++key)
        {
            mPad.keys.SetKey(key, false);
        }
        for (int key : keys)
        {
            bool arrow = false;
            for (const Arrow& a : arrows)
            {
                // An arrow without Ctrl or Shift fails this test and goes on to the keyboard as a
                // plain key. With both modifiers it feeds the D-pad and the stick together.
                if (key == a.key && (ctrl || shift))
                {
                    arrow = true;
                    dpad |= ctrl ? a.bit : 0;
                    // The directions add up, so opposite arrows cancel out and two neighbouring
                    // arrows give a diagonal.
                    stickX += shift ? a.x : 0.0f;
                    stickY += shift ? a.y : 0.0f;
                }
            }
            if (!arrow && key != SDL_SCANCODE_LCTRL && key != SDL_SCANCODE_LSHIFT)
            {
                mPad.keys.SetKey(key, true);
            }
        }
        // The keyboard is turned into pad state first, and the D-pad and stick are written on top
        // of it, so the editor's update below sees both in the same frame. The D-pad bits are
        // added to the buttons the keys gave, while the right stick is replaced outright.
        mPad.Update(dt);
        PadState& pad = *mPad.controller.mState;
        pad.mButtons |= dpad;
        pad.mRightX = stickX;
        pad.mRightY = stickY;
        editor().Update(dt);
    }
    // A press of the keys for one frame, then frames with only the held
    // keys, long enough for the repeat gate to rest.
    void Press(std::vector<int> keys, const std::vector<int>& held = {})
    {
        // The held keys are part of the press frame as well, so a trigger that keeps a menu open
        // or an object grabbed is not let go for even one frame.
        keys.insert(keys.end(), held.begin(), held.end());
        Frame(keys);
        // Twelve frames of 0.016 s are 0.192 s. With fewer than 10 the 0.15 s gate could swallow
        // the next press, and a walk down a menu would land on the wrong row.
        for (int i = 0; i < 12; ++i)
        {
            Frame(held);
        }
    }
    // The editor opened with Backspace, its cursor at the point.
    void OpenAt(float x, float y)
    {
        // Backspace also closes an open editor, so callers must start with it closed. A failed
        // assertion here leaves only this helper, and the test itself runs on.
        Frame({SDL_SCANCODE_BACKSPACE});
        ASSERT_TRUE(editor().mActive);
        ASSERT_EQ(editor().mCurrentPage, mPage);
        MoveCursor(x, y);
        // An empty frame lets go of Backspace and gives the editor a chance to select what lies
        // under the moved cursor.
        Frame({});
    }
    void MoveCursor(float x, float y)
    {
        // Position and look-at get the same x and y, so the camera looks straight along z at the
        // point. Both z values stay, and with them the viewing distance.
        Camera* camera = editor().mCamera;
        camera->mPosition.x = x;
        camera->mPosition.y = y;
        camera->mLookAt.x = x;
        camera->mLookAt.y = y;
    }
    // The file menu opened with Home and its cursor moved down to the row.
    void FileMenuRow(int32_t row)
    {
        // A row of -1 means the menu is closed. An open one is closed first, so that the next Home
        // opens it at row 0 and the count of down presses holds.
        if (mPage->mFileMenuRow >= 0)
        {
            Press({SDL_SCANCODE_HOME});
        }
        Press({SDL_SCANCODE_HOME});
        ASSERT_EQ(mPage->mFileMenuRow, 0);
        for (int32_t i = 0; i < row; ++i)
        {
            Press({SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN});
        }
        ASSERT_EQ(mPage->mFileMenuRow, row);
    }
    void PlacePath(int32_t points)
    {
        // The old points are freed first, so a case never starts with points left by the one
        // before it.
        FreeLinePoints(mPage->mPath);
        for (int32_t i = 0; i < points; ++i)
        {
            LinePoint* point = AllocLinePoint(nullptr);
            // The points lie one unit apart on the x axis: three points give x = 0, 1 and 2.
            point->mPos = VectorSet(static_cast<float>(i), 0.0f, 0.0f, 1.0f);
            mPage->mPath.push_back(point);
        }
    }

    // Members are built in this order and destroyed in reverse, so the null shader pipe and the
    // level id are in place before the world is made and last until it is gone.
    ScopedGlobal<ShaderPipe*> mNoPipe{gShaderPipe, nullptr};
    ScopedGlobal<int32_t> mOwnLevel{gCurrentLevelId, 1};
    ShapeDrawingWorld mWorld;
    KeyboardController mPad;
    EditorPage_Static* mPage = nullptr;
};
} // namespace

// Holds a key for 14 frames and notes the frames in which the watched value changed, then compares
// them with the frames the gate's times predict.
TEST_F(DrawingPageInputTest, TheRepeatGatePacesEveryHeldStep)
{
    struct Case
    {
        const char* what;
        int32_t fileMenuRow;      // -1: the palettes take the input
        std::vector<int> keys;    // held from the first frame
        std::function<float()> value;
        std::vector<int32_t> steps; // frames of 0.016 s at which the value changed
    };
    // The values are turned into floats so that one function type serves all cases. Each function
    // reads the page or gLevel when it is called, so it follows the level made anew for each case.
    const auto materialRow = [this] { return float(mPage->mMaterialRow[0]); };
    const auto drawTool = [this] { return float(mPage->mDrawTool); };
    const auto width = [] { return gLevel->mLevX; };
    // After a pause the first step acts at once; then 0.15 s must pass, or
    // 0.1 s while a D-pad direction stays held. The size rows ask with
    // 0.1 s more: every 0.05 s with the stick, every frame with the D-pad.
    const Case cases[] = {
        {"D-pad down in a material column", -1, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN}, materialRow, {0, 7}},
        {"right stick down in the tool palette", -1, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DOWN}, drawTool, {0, 10}},
        {"right stick on the width row", 4, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFT}, width, {0, 4, 8, 12}},
        {"D-pad on the width row", 4, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LEFT}, width, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        // A width of 200 lies well inside the row's bounds of 128 and 256, so no step is hidden by
        // a value that is already at its limit.
        gLevel->mLevX = 200.0f;
        if (!editor().mActive)
        {
            OpenAt(1.0f, 1.0f);
        }
        // The palettes go back to their first entries, so a step down has room to move and shows
        // up as a change.
        mPage->mMaterialColumn = 0;
        mPage->mMaterialRow[0] = 0;
        mPage->mCategory = kCategoryDraw;
        mPage->mDrawTool = 0;
        if (c.fileMenuRow >= 0)
        {
            FileMenuRow(c.fileMenuRow);
        }
        else if (mPage->mFileMenuRow >= 0)
        {
            Press({SDL_SCANCODE_HOME});
        }
        // Without this rest the time left from the last press would delay the first step, and
        // frame 0 would be missing from the list.
        for (int i = 0; i < 12; ++i)
        {
            Frame({}); // a pause
        }
        std::vector<int32_t> steps;
        float last = c.value();
        for (int32_t frame = 0; frame < 14; ++frame)
        {
            Frame(c.keys);
            const float now = c.value();
            if (now != last)
            {
                steps.push_back(frame);
            }
            last = now;
        }
        std::vector<int32_t> expected;
        for (int32_t step : c.steps)
        {
            expected.push_back(step);
        }
        // Steps past the listed ones follow the same pace; only the first
        // ones are compared.
        steps.resize(std::min(steps.size(), expected.size()));
        // The list was only ever shortened, so a gate that is too slow and gives fewer steps than
        // expected still fails here.
        EXPECT_EQ(steps, expected);
    }
}

// Delete has two meanings while a path is placed: the press acts at once, and a spline is also
// dropped when the key stays down for 0.5 s. The selected block must survive both.
TEST_F(DrawingPageInputTest, AHeldOrPressedRemoveCancelsOrUndoesThePathBeingPlaced)
{
    struct Case
    {
        const char* what;
        int32_t spline;
        int32_t line;
        int32_t points;
        int32_t heldFrames; // Delete held from the first of them
        size_t pointsLeft;
        int32_t splineAfter;
        int32_t lineAfter;
    };
    // At 0.016 s a frame, 25 frames are 0.4 s and 33 are 0.528 s, one on each side of the 0.5 s
    // limit. The long hold first takes one point like a short press and then clears the other
    // four.
    const Case cases[] = {
        {"a press on a spline of 5 points takes its last point", 2, 0, 5, 1, 4, 1, 0},
        {"held 0.4 s the spline keeps the rest", 2, 0, 5, 25, 4, 1, 0},
        {"held past 0.5 s the spline is cancelled", 2, 0, 5, 33, 0, 0, 0},
        {"a press on a spline of 2 points cancels it", 2, 0, 2, 1, 0, 0, 0},
        {"any press cancels a line", 0, 1, 5, 1, 0, 0, 0},
    };
    // The block lies under the cursor, so there is a selection that Delete would remove if the
    // path did not take the key.
    mWorld.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    OpenAt(1.0f, 1.0f);
    const size_t objects = gLevel->mObjects.size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlacePath(c.points);
        mPage->mSplineState = c.spline;
        mPage->mLineState = c.line;
        // Set to 1 beforehand, so that the 0 expected afterwards shows that removing a point or
        // cancelling the path clears it.
        mPage->mPathOpenEnd = 1;
        for (int32_t i = 0; i < c.heldFrames; ++i)
        {
            Frame({SDL_SCANCODE_DELETE});
        }
        // The key must be seen up once: it ends the hold, and it makes the next case's Delete a
        // new press.
        Frame({});
        EXPECT_EQ(mPage->mPath.size(), c.pointsLeft);
        EXPECT_EQ(mPage->mSplineState, c.splineAfter);
        EXPECT_EQ(mPage->mLineState, c.lineAfter);
        EXPECT_EQ(mPage->mPathOpenEnd, 0);
        EXPECT_EQ(gLevel->mObjects.size(), objects) << "the selection stays while a path is placed";
        EXPECT_EQ(mPage->mHoldTimer, 0.0f) << "the hold ends with the key";
    }
    // Without a path the same press removes the drawn selection.
    mPage->mSplineState = 0;
    mPage->mLineState = 0;
    // Both states are 0 now, so Delete reaches the block under the cursor and the level loses
    // exactly one object.
    Frame({SDL_SCANCODE_DELETE});
    EXPECT_EQ(gLevel->mObjects.size(), objects - 1);
}

// Each case sets the four requests by hand, presses Space once on a row and compares all four, so
// a row that touches a request of another row is found as well.
TEST_F(DrawingPageInputTest, FileMenuRowsRaiseOneRequestAtATime)
{
    struct Case
    {
        const char* what;
        int32_t row;
        int32_t before[4]; // save, publish, copy, paste
        int32_t after[4];
    };
    // Publish raises the save request along with its own. A save request that is already 2 or 3
    // blocks both rows and keeps its value, and copy and paste block each other.
    const Case cases[] = {
        {"Save", 0, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {"Save while a save runs", 0, {2, 0, 0, 0}, {2, 0, 0, 0}},
        {"Publish", 1, {0, 0, 0, 0}, {1, 1, 0, 0}},
        {"Publish while a save runs", 1, {3, 0, 0, 0}, {3, 0, 0, 0}},
        {"Copy", 2, {0, 0, 0, 0}, {0, 0, 1, 0}},
        {"Copy while a paste is asked", 2, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"Paste", 3, {0, 0, 0, 0}, {0, 0, 0, 1}},
        {"Paste while a copy is asked", 3, {0, 0, 1, 0}, {0, 0, 1, 0}},
        {"the width row", 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    OpenAt(1.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (mPage->mFileMenuRow >= 0)
        {
            Press({SDL_SCANCODE_HOME});
        }
        ASSERT_EQ(mPage->mFileMenuRow, -1);
        // The menu is walked before the requests are set, so the frames of the walk cannot act on
        // the case's values.
        FileMenuRow(c.row);
        int32_t* requests[4] = {&gLevel->mSaveRequest, &gLevel->mPublishRequest, &gLevel->mCopyRequest,
                                &gLevel->mPasteRequest};
        for (int i = 0; i < 4; ++i)
        {
            *requests[i] = c.before[i];
        }
        // The width is read with the cursor already on its row, because standing on the width row
        // alone can pull the value into its bounds.
        const float width = gLevel->mLevX;
        // One frame is enough for a request. Space is let go by the Home press that opens the next
        // case.
        Frame({SDL_SCANCODE_SPACE});
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(*requests[i], c.after[i]) << "request " << i;
            *requests[i] = 0;
        }
        EXPECT_EQ(gLevel->mLevX, width);
        EXPECT_EQ(mPage->mFileMenuRow, c.row) << "the menu stays open";
    }
}

// Bounds are applied to the value of the row the cursor stands on, even with no key held. The
// cases cover both values that start outside and values stepped up to a limit.
TEST_F(DrawingPageInputTest, TheLevelValuesStayWithinTheirBoundsWhileTheirRowIsCurrent)
{
    struct Case
    {
        const char* what;
        int32_t row;
        float Level::*value;
        float start;
        std::vector<int> keys; // held for 10 frames afterwards
        float expected;
    };
    // The cases without keys show the correction alone: 64 rises to 128 and 300 falls to 128. The
    // others start 1 or 2 short of a limit and are pushed against it.
    const Case cases[] = {
        {"a 64-wide level is lifted to 128", 4, &Level::mLevX, 64.0f, {}, 128.0f},
        {"width stops at 256", 4, &Level::mLevX, 254.0f, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RIGHT}, 256.0f},
        {"height above 128 comes down", 5, &Level::mLevY, 300.0f, {}, 128.0f},
        {"height stops at 64", 5, &Level::mLevY, 66.0f, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFT}, 64.0f},
        {"time of 0 becomes 1", 6, &Level::mLevTime, 0.0f, {}, 1.0f},
        {"time stops at 2000", 6, &Level::mLevTime, 1999.0f, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RIGHT}, 2000.0f},
    };
    OpenAt(1.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gLevel->*c.value = c.start;
        if (mPage->mFileMenuRow >= 0)
        {
            Press({SDL_SCANCODE_HOME});
        }
        // By now the menu has been closed for at least the frames of a press, or has not been
        // opened yet, so a start value out of range such as 300 must still be there.
        EXPECT_EQ(gLevel->*c.value, c.start) << "untouched while the menu is closed";
        FileMenuRow(c.row);
        for (int i = 0; i < 10; ++i)
        {
            Frame(c.keys);
        }
        EXPECT_EQ(gLevel->*c.value, c.expected);
    }
}

// A frame with a dt of 0 stands for content loading. Menus and palettes still take input in it,
// but the file menu key and the grab trigger must do nothing.
TEST_F(DrawingPageInputTest, ContentLoadingRunsOnlyTheMenusAndPalettes)
{
    OpenAt(1.0f, 1.0f);
    mPage->mMaterialColumn = 0;
    mPage->mMaterialRow[0] = 0;
    // Frames without time add nothing to the repeat timer, so it is filled beforehand. Otherwise
    // the gate would hold back the palette's step.
    mPage->mRepeatTimer = 1.0f;
    Frame({SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN, SDL_SCANCODE_Z}, 0.0f);
    EXPECT_EQ(mPage->mMaterialRow[0], 1) << "the palette took its step";
    Frame({SDL_SCANCODE_HOME, SDL_SCANCODE_Z}, 0.0f);
    EXPECT_EQ(mPage->mFileMenuRow, -1) << "the file menu did not open";
    EXPECT_EQ(mPage->mPaletteShown, 1) << "the grab trigger hid nothing";
    EXPECT_EQ(editor().mGrabPressed, 0);
    // Home has to be let go first, or the next frame would only continue the press that was
    // ignored.
    Frame({});
    Frame({SDL_SCANCODE_HOME});
    EXPECT_EQ(mPage->mFileMenuRow, 0) << "a frame with time opens it";
}

// Two blocks stand far apart, so moving the cursor from one to the other would change the
// selection if the held trigger did not keep it.
TEST_F(DrawingPageInputTest, TheGrabTriggerHidesThePalettesAndHoldsTheSelection)
{
    GO_Mesh* left = mWorld.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    GO_Mesh* right = mWorld.StaticBlock(20.0f, 0.0f, 22.0f, 2.0f);
    OpenAt(1.0f, 1.0f);
    ASSERT_EQ(editor().mSelected, left);
    mPage->mMaterialRow[0] = 0;
    // The palettes hide in the first frame of the trigger. The drag is checked only after the 12
    // further frames that follow.
    Frame({SDL_SCANCODE_Z});
    EXPECT_EQ(mPage->mPaletteShown, 0);
    for (int i = 0; i < 12; ++i)
    {
        Frame({SDL_SCANCODE_Z});
    }
    EXPECT_EQ(editor().mDragged, left) << "the grab took the selection";
    MoveCursor(21.0f, 1.0f);
    // Two things are tried in one frame: the cursor lies over the right block, and a D-pad step is
    // asked of a palette that is hidden.
    Frame({SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN});
    EXPECT_EQ(editor().mSelected, left) << "the selection stays while the trigger holds it";
    EXPECT_EQ(mPage->mMaterialRow[0], 0) << "hidden palettes take no input";
    EXPECT_EQ(mPage->mPaletteShown, 0);
    Frame({});
    EXPECT_EQ(mPage->mPaletteShown, 1);
    // The palettes come back in the first frame without the trigger, while the selection is given
    // a second one to move to the block under the cursor.
    Frame({});
    EXPECT_EQ(editor().mSelected, right) << "let go, the selection follows the cursor";
}

// While a device is dragged the chosen operation is put aside in mSavedAlterOperation and
// intersect takes its place. Letting go brings it back, and -1 then marks that nothing is put
// aside.
TEST_F(DrawingPageInputTest, ADraggedDeviceForcesIntersectUntilItIsLetGo)
{
    GO_Mesh* device = mWorld.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    device->mDeviceType = 3;
    OpenAt(1.0f, 1.0f);
    mPage->mAlterOperation = kAlterWeld;
    Frame({SDL_SCANCODE_Z});
    Frame({SDL_SCANCODE_Z});
    ASSERT_EQ(editor().mDragged, device);
    EXPECT_EQ(mPage->mAlterOperation, kAlterIntersect);
    EXPECT_EQ(mPage->mSavedAlterOperation, kAlterWeld);
    // The focus moves to the alter-operation column, so the D-pad press that follows is aimed at
    // the very value that has to stay.
    EXPECT_EQ(mPage->mPaletteFocus, kFocusAlterOperation);
    // Up and down in the alter-operation column do not move it meanwhile.
    Press({SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN}, {SDL_SCANCODE_Z});
    EXPECT_EQ(mPage->mAlterOperation, kAlterIntersect);
    // Letting go may take more than one frame, so up to three are allowed before the drag must
    // have ended.
    for (int i = 0; i < 3 && editor().mDragged != nullptr; ++i)
    {
        Frame({});
    }
    ASSERT_EQ(editor().mDragged, nullptr);
    EXPECT_EQ(mPage->mAlterOperation, kAlterWeld);
    EXPECT_EQ(mPage->mSavedAlterOperation, -1);
}

// During a drag one Home press does two things: it opens or closes the file menu, and it moves the
// edge style on through 0, 1, 2, 3 and back to 0.
TEST_F(DrawingPageInputTest, TheFileMenuKeyDuringADragAlsoStepsTheEdgeStyle)
{
    GO_Mesh* shape = mWorld.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    OpenAt(1.0f, 1.0f);
    Frame({SDL_SCANCODE_Z});
    Frame({SDL_SCANCODE_Z});
    ASSERT_EQ(editor().mDragged, shape);
    ASSERT_EQ(shape->mBeingDragged, 1);
    struct Step
    {
        int32_t style;
        float edge; // of every outline point
        int32_t fileMenuRow;
    };
    // Five presses go once round the styles and start again. Points get an edge of 1 for styles 1
    // to 3 and 0 for style 0, and the menu is open after each odd press.
    const Step steps[] = {{1, 1.0f, 0}, {2, 1.0f, -1}, {3, 1.0f, 0}, {0, 0.0f, -1}, {1, 1.0f, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.style);
        Frame({SDL_SCANCODE_Z, SDL_SCANCODE_HOME});
        // Home is let go while the trigger stays down, so the drag lasts and the next round brings
        // a new press.
        Frame({SDL_SCANCODE_Z});
        EXPECT_EQ(shape->mEdgeStyle, step.style);
        EXPECT_EQ(mPage->mFileMenuRow, step.fileMenuRow);
        for (const LinePoint* point : shape->mlinepoints)
        {
            ASSERT_EQ(point->mEdge, step.edge);
            ASSERT_FLOAT_EQ(point->mDirection.z, -1.21f);
        }
    }
}

// A cell is found from the mouse position by its distance from the palette's corner. For x = 93
// and y = 120 that is (93 - 50) / 33, column 1, and (120 - 50) / 30, row 2.
TEST_F(DrawingPageInputTest, AMouseClickChoosesOnlyTheCellUnderIt)
{
    struct Case
    {
        const char* what;
        int x;
        int y;
        int32_t category;
        int32_t objectType;
        int32_t materialColumn;
        int32_t materialRow;
    };
    // Material cells from (50, 50), tool cells from (1006, 50), 33 wide and
    // 30 high.
    const Case cases[] = {
        {"the third material of the second column", 50 + 33 + 10, 50 + 2 * 30 + 10, 0, 0, 1, 2},
        {"below the object column's last icon: the spaceship", 1006 + 6 * 33 + 10, 50 + 13 * 30 + 10, 6, 13, 0, 0},
        {"the fifth object", 1006 + 6 * 33 + 10, 50 + 4 * 30 + 10, 6, 4, 0, 0},
        {"below the liquids column", 1006 + 3 * 33 + 10, 50 + 5 * 30 + 10, 0, 0, 0, 0},
        {"between the palettes", 600, 300, 0, 0, 0, 0},
        {"left of the material palette", 20, 70, 0, 0, 0, 0},
        {"right of the tool palette", 1006 + 7 * 33 + 5, 70, 0, 0, 0, 0},
    };
    OpenAt(1.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mPage->mCategory = 0;
        mPage->mObjectType = 0;
        mPage->mMaterialColumn = 0;
        mPage->mMaterialRow[0] = 0;
        mPage->mMaterialRow[1] = 0;
        mPad.input.mMouseX = c.x;
        mPad.input.mMouseY = c.y;
        mPad.input.mLeftHeld = 1;
        // The palette's mouse step is called by itself rather than through Frame, so nothing but
        // the click can change the choices.
        mPage->UpdateMousePalette(kFrame);
        mPad.input.mLeftHeld = 0;
        EXPECT_EQ(mPage->mCategory, c.category);
        EXPECT_EQ(mPage->mObjectType, c.objectType);
        EXPECT_EQ(mPage->mMaterialColumn, c.materialColumn);
        EXPECT_EQ(mPage->mMaterialRow[c.materialColumn], c.materialRow);
        // This works because each case that hits a cell leaves category 0 or column 0. A new case
        // on the first material column would need its own flag. After a hit, a miss must set the
        // hover flag back to 0.
        const bool onCell = c.category != 0 || c.materialColumn != 0;
        EXPECT_EQ(mPad.input.mPaletteHover, onCell ? 1 : 0);
    }
}

// Opens each kind's own menu on a fresh level, writes a start value into the grabbed object, walks
// to the row and presses left or right until the bound should hold.
TEST_F(DrawingPageInputTest, PropertyMenuRowsStepWithinTheirBounds)
{
    // The order matters: the kind is used as the index into the menus table further down.
    enum Kind
    {
        kShape,
        kRod,
        kPath,
        kGenerator,
    };
    struct Case
    {
        const char* what;
        Kind kind;
        int32_t row;
        int key; // with Ctrl: the D-pad
        int presses;
        // A function that returns a reference is used instead of a member pointer, because a
        // single component such as mTexColorOffset.w cannot be named by a member pointer of
        // GameObject.
        std::function<float&(GameObject&)> value;
        float start;
        float expected;
    };
    const auto pathSpeed = [](GameObject& o) -> float& { return o.mPathSpeed; };
    const auto colour = [](GameObject& o) -> float& { return o.mElectricColor; };
    const auto amount = [](GameObject& o) -> float& { return o.mGenerateLiquidAmount; };
    const auto width = [](GameObject& o) -> float& { return o.mGenerateLiquidWidth; };
    const auto bright = [](GameObject& o) -> float& { return o.mTexColorOffset.w; };
    const auto offsetX = [](GameObject& o) -> float& { return o.mTexColorOffset.x; };
    // More presses than needed show that a bound holds: a speed of 14 reaches 15 with the first
    // press and stays there for the other two.
    const Case cases[] = {
        {"path speed rises to 15", kPath, 0, SDL_SCANCODE_RIGHT, 3, pathSpeed, 14.0f, 15.0f},
        {"path speed falls by 1", kPath, 0, SDL_SCANCODE_LEFT, 2, pathSpeed, 5.0f, 3.0f},
        {"path colour rises to 15", kPath, 1, SDL_SCANCODE_RIGHT, 4, colour, 13.0f, 15.0f},
        {"liquid amount stops at 5", kGenerator, 2, SDL_SCANCODE_RIGHT, 3, amount, 4.97f, 5.0f},
        {"liquid width stops at 0", kGenerator, 4, SDL_SCANCODE_LEFT, 2, width, 0.15f, 0.0f},
        {"brightness stops at 1", kShape, 3, SDL_SCANCODE_RIGHT, 3, bright, 0.93f, 1.0f},
        {"colour offset stops at -5", kShape, 4, SDL_SCANCODE_LEFT, 2, offsetX, -4.99f, -5.0f},
        {"a row past the rod menu's last does nothing", kRod, 3, SDL_SCANCODE_RIGHT, 1, bright, 0.5f, 0.5f},
    };
    struct IntCase
    {
        const char* what;
        Kind kind;
        int32_t row;
        int key;
        int presses;
        int32_t GameObject::*value;
        int32_t start;
        int32_t expected;
    };
    // A step is taken first and bounded afterwards, so a rod type of 6 becomes 3 in both
    // directions: 7 and 5 are both cut down to 3.
    const IntCase intCases[] = {
        {"liquid type stays within 0..3", kGenerator, 0, SDL_SCANCODE_RIGHT, 2, &GameObject::mGenerateLiquidType, 2, 3},
        {"directional stays within 0..1", kGenerator, 1, SDL_SCANCODE_LEFT, 2, &GameObject::mGenerateLiquidDirectional, 1, 0},
        {"mix stops at 7", kShape, 1, SDL_SCANCODE_RIGHT, 2, &GameObject::mTopTexMixIndex, 6, 7},
        {"edge stops at 9", kShape, 2, SDL_SCANCODE_RIGHT, 2, &GameObject::mTopTexEdgeIndex, 8, 9},
        {"rod type stops at 3", kRod, 0, SDL_SCANCODE_RIGHT, 3, &GameObject::mRodType, 1, 3},
        {"rod type stops at 0", kRod, 0, SDL_SCANCODE_LEFT, 3, &GameObject::mRodType, 1, 0},
        {"a loaded rod type of 6 comes back with a step up", kRod, 0, SDL_SCANCODE_RIGHT, 1, &GameObject::mRodType, 6, 3},
        {"a loaded rod type of 6 comes back with a step down", kRod, 0, SDL_SCANCODE_LEFT, 1, &GameObject::mRodType, 6, 3},
    };
    // The object of the kind under the cursor with the menu that opens on it
    // held open; the object it edits.
    const auto open = [&](Kind kind, std::vector<int>& held) -> GameObject* {
        // The editor is closed before the level is replaced, and the empty frame lets go of
        // Backspace so that OpenAt can press it anew.
        if (editor().mActive)
        {
            Frame({SDL_SCANCODE_BACKSPACE});
            Frame({});
        }
        mWorld.NewLevel();
        GameObject* object = nullptr;
        if (kind == kRod)
        {
            object = mPage->CreateRod(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(4.0f, 1.0f, 0.0f, 0.0f));
        }
        else
        {
            object = mWorld.StaticBlock(0.0f, 0.0f, 4.0f, 2.0f);
        }
        object->mPathObject = kind == kPath ? 1 : 0;
        object->mDeviceType = kind == kGenerator ? kDeviceLiquidGenerator : -1;
        // Paths and generators are joined to a second block and held with the grab trigger alone.
        // Plain shapes and rods need both triggers for their menu, so the keys to hold are handed
        // back to the caller.
        if (kind == kPath || kind == kGenerator)
        {
            GO_Mesh* other = mWorld.StaticBlock(5.0f, 0.0f, 7.0f, 2.0f);
            mWorld.JointObject(1, 4.5f, 1.0f, object, other);
            held = {SDL_SCANCODE_Z};
        }
        else
        {
            held = {SDL_SCANCODE_Z, SDL_SCANCODE_X};
        }
        // The point (2, 1) is the middle of both the block and the rod, so the same cursor
        // position finds either of them.
        OpenAt(2.0f, 1.0f);
        // The selection is dropped and made again at the cursor, so that the triggers take hold of
        // the object just built.
        editor().mSelected = nullptr;
        editor().SelectNearestObject(nullptr, 1);
        for (int i = 0; i < 12; ++i)
        {
            Frame(held);
        }
        return object;
    };
    const auto walk = [&](int32_t row, int key, int presses, const std::vector<int>& held) {
        // The row is set back by hand, so the number of down presses equals the row wanted. The
        // held triggers go into each press, since the menu has to stay open on the same object.
        mPage->mObjectMenuRow = 0;
        for (int32_t i = 0; i < row; ++i)
        {
            Press({SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN}, held);
        }
        for (int i = 0; i < presses; ++i)
        {
            Press({SDL_SCANCODE_LCTRL, key}, held);
        }
    };
    // Indexed by Kind: a shape opens menu 3, a rod 4, a path 1 and a generator 2.
    const int32_t menus[] = {3, 4, 1, 2};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int> held;
        GameObject* object = open(c.kind, held);
        // Checked here and not inside open, because a fatal assertion cannot be used in a function
        // that returns a value.
        ASSERT_EQ(editor().mObjectMenu, menus[c.kind]);
        ASSERT_EQ(editor().mDragged, object);
        // The start value is written once the menu is open, so the frames that open it cannot
        // change it.
        c.value(*object) = c.start;
        walk(c.row, c.key, c.presses, held);
        // The rod menu has a single row, so three down presses leave its cursor at 0. The press to
        // the right then steps the rod type, and the brightness stays 0.5.
        EXPECT_EQ(mPage->mObjectMenuRow, std::min(c.row, c.kind == kRod ? 0 : c.row));
        EXPECT_NEAR(c.value(*object), c.expected, 1e-4f);
    }
    for (const IntCase& c : intCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<int> held;
        GameObject* object = open(c.kind, held);
        ASSERT_EQ(editor().mObjectMenu, menus[c.kind]);
        ASSERT_EQ(editor().mDragged, object);
        object->*c.value = c.start;
        walk(c.row, c.key, c.presses, held);
        EXPECT_EQ(object->*c.value, c.expected);
    }
}

// Works like the property menu test, but with a joint under the cursor, the other trigger held and
// the right stick as input. What lies around the joint decides which value a row steps and which
// rows are skipped.
TEST_F(DrawingPageInputTest, JointMenuRowsStepWithinTheirBounds)
{
    struct Case
    {
        const char* what;
        int32_t kind;     // of the joint placed between the two shapes
        int32_t menu;
        int32_t row;
        int key;          // with Shift: the right stick
        int presses;
        float GameObject::*value;
        float start;
        float expected;
        // These last three fields have defaults, so the plain cases can leave them out.
        bool pictureFirst = false; // the pin holds a picture shape first
        bool besidePath = false;   // a path's outline passes the joint
        int32_t landsOn = -1;      // the row the down presses reach (-1: row)
    };
    // An engine speed of 3 with two steps of 0.5 gives 4, and a colour of 7 with three steps of 1
    // is stopped at 9. Beside a path the second down press jumps from row 1 to row 4, where the
    // colour goes from 3 to 4.
    const Case cases[] = {
        {"pin retract stops at 10", 1, 1, 1, SDL_SCANCODE_RIGHT, 3, &GameObject::mPinRetract, 9.85f, 10.0f},
        {"pin retract stops at 0", 1, 1, 1, SDL_SCANCODE_LEFT, 3, &GameObject::mPinRetract, 0.15f, 0.0f},
        {"engine speed by 0.5", 2, 2, 1, SDL_SCANCODE_RIGHT, 2, &GameObject::mEngineSpeed, 3.0f, 4.0f},
        {"engine stop by 5", 2, 2, 2, SDL_SCANCODE_LEFT, 1, &GameObject::mEngineStop, 0.0f, -5.0f},
        {"a pin on a picture steps its colour up to 9", 1, 1, 1, SDL_SCANCODE_RIGHT, 3, &GameObject::mElectricColor,
         7.0f, 9.0f, true},
        {"a pin on a picture steps its colour down to 0", 1, 1, 1, SDL_SCANCODE_LEFT, 3,
         &GameObject::mElectricColor, 1.0f, 0.0f, true},
        {"an engine by a path skips its stop and once rows", 2, 2, 2, SDL_SCANCODE_RIGHT, 1,
         &GameObject::mElectricColor, 3.0f, 4.0f, false, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (editor().mActive)
        {
            Frame({SDL_SCANCODE_BACKSPACE});
            Frame({});
        }
        mWorld.NewLevel();
        // The joint goes to x = 2.2, into the gap between these two blocks, which runs from 2.0 to
        // 2.5.
        GO_Mesh* first = mWorld.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
        GO_Mesh* second = mWorld.StaticBlock(2.5f, 0.0f, 4.5f, 2.0f);
        if (c.pictureFirst)
        {
            // A pin holds only shapes with bodies, and only while it sits
            // in both: a loose picture shape and a loose block overlapping
            // where the pin goes.
            first = mWorld.WeightedBlock(0.0f, 0.0f, 2.4f, 2.0f);
            first->mPicObject = 0;
            // The loose blocks overlap from x = 2.0 to 2.4, so the joint at 2.2 lies inside both.
            second = mWorld.WeightedBlock(2.0f, 0.0f, 4.5f, 2.0f);
        }
        if (c.besidePath)
        {
            // The path's corner is the outline point nearest the joint.
            GO_Mesh* path = mWorld.StaticBlock(2.2f, 1.0f, 6.0f, 4.0f);
            // The mark is set before the joint is made and selected, so the outline already counts
            // as a path when the joint looks for one.
            path->mPathObject = 1;
        }
        GameObject* joint = mWorld.JointObject(c.kind, 2.2f, 1.0f, first, second);
        ASSERT_NE(joint, nullptr);

        OpenAt(2.2f, 1.0f);
        const std::vector<int> held = {SDL_SCANCODE_X};
        for (int i = 0; i < 12; ++i)
        {
            Frame(held);
        }
        ASSERT_EQ(editor().mJointMenu, c.menu);
        ASSERT_EQ(editor().mDraggedJoint, joint);
        joint->*c.value = c.start;
        // Remembered after the start value is written, so that the picture cases can show that the
        // colour was stepped in place of the retract on the same row.
        const float retract = joint->mPinRetract;
        if (c.besidePath)
        {
            // The joint's own upkeep, as the level runs it while the editor
            // is open, finds the path beside the selected joint.
            static_cast<GO_Mesh*>(joint)->UpdatePathRider(kFrame);
            ASSERT_EQ(static_cast<GO_Mesh*>(joint)->mNearPath, 1);
        }
        if (c.pictureFirst)
        {
            ASSERT_EQ(joint->mObjects.size(), 2u) << "the pin holds both shapes";
            // The picture shape has to be the joint's first object, as that is the arrangement the
            // picture cases are about.
            ASSERT_EQ(joint->LinkedObject(0), first);
        }
        mPage->mJointMenuRow = 0;
        for (int32_t i = 0; i < c.row; ++i)
        {
            Press({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DOWN}, held);
        }
        // Where rows are skipped, the row reached is not the number of presses: two presses land
        // on row 4.
        EXPECT_EQ(mPage->mJointMenuRow, c.landsOn >= 0 ? c.landsOn : c.row);
        for (int i = 0; i < c.presses; ++i)
        {
            Press({SDL_SCANCODE_LSHIFT, c.key}, held);
        }
        EXPECT_NEAR(joint->*c.value, c.expected, 1e-4f);
        if (c.pictureFirst)
        {
            EXPECT_EQ(joint->mPinRetract, retract) << "the row's own value stays";
        }
        if (c.besidePath)
        {
            // The skipped rows must be passed over on the way up too: one press goes from row 4 to
            // row 1.
            Press({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UP}, held);
            EXPECT_EQ(mPage->mJointMenuRow, 1) << "up from the colour row goes back to the speed";
        }
    }
}
