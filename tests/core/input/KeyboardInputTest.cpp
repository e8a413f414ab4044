// The keyboard and mouse made to look like a pad: key bindings, the one
// button at a time rule of the menus and the face buttons held together in
// a level, the editor's keys and mouse, and the mouse swipe.

#include "characters/GO_Character.h"
#include "core/input/Controller.h"
#include "core/input/InputContext.h"
#include "core/input/InputManager.h"
#include "core/input/KeyboardAlone.h"
#include "core/input/InputSource.h"
#include "core/input/PadState.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "frontend/InputMeaning.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace
{
class KeyboardInputTest : public KeyboardAloneTest
{
protected:
    void TearDown() override
    {
        KeyboardAloneTest::TearDown();
        gEditor = nullptr;
        gUI = nullptr;
        gRuleset = nullptr;
        gPlayers[0] = nullptr;
        gShaderPipe = nullptr;
        gLevel = nullptr;
    }

    // One frame with exactly these keys down.
    const PadState& Frame(std::initializer_list<SDL_Scancode> keys)
    {
        mSource.ReleaseAll();
        for (SDL_Scancode key : keys)
        {
            mSource.SetKey(key, true);
        }
        mInput.Update(0.016f);
        return *mController->mState;
    }
};

struct KeyCase
{
    const char* name;
    std::initializer_list<SDL_Scancode> keys;
    uint16_t buttons;
    float leftX;
    float leftY;
    float rightX;
    float rightY;
    uint8_t leftTrigger;
    uint8_t rightTrigger;
};
} // namespace

TEST_F(KeyboardInputTest, KeysFillThePadState)
{
    const KeyCase cases[] = {
        {"nothing", {}, 0, 0, 0, 0, 0, 0, 0},
        {"right", {SDL_SCANCODE_RIGHT}, 0, 1, 0, 0, 0, 0, 0},
        {"left", {SDL_SCANCODE_LEFT}, 0, -1, 0, 0, 0, 0, 0},
        {"right wins over left", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 1, 0, 0, 0, 0, 0},
        {"up jumps too", {SDL_SCANCODE_UP}, kPadA, 0, 1, 0, 0, 0, 0},
        {"down is B too in the menus", {SDL_SCANCODE_DOWN}, kPadB, 0, -1, 0, 0, 0, 0},
        {"shift moves the right stick", {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LEFT}, 0, 0, 0, -1, 0, 0, 0},
        {"shift up", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UP}, kPadA, 0, 0, 0, 1, 0, 0},
        {"ctrl gives the d-pad", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RIGHT}, kPadDpadRight, 0, 0, 0, 0, 0, 0},
        {"ctrl: right before left", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, kPadDpadRight, 0, 0, 0, 0, 0, 0},
        {"ctrl: up is A as well", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_UP}, kPadA, 0, 0, 0, 0, 0, 0},
        {"ctrl down: B replaces the d-pad", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_DOWN}, kPadB, 0, 0, 0, 0, 0, 0},
        {"X pulls the left trigger", {SDL_SCANCODE_X}, 0, 0, 0, 0, 0, 255, 0},
        {"Z pulls the right trigger", {SDL_SCANCODE_Z}, 0, 0, 0, 0, 0, 0, 255},
        {"escape", {SDL_SCANCODE_ESCAPE}, kPadStart, 0, 0, 0, 0, 0, 0},
        {"backspace", {SDL_SCANCODE_BACKSPACE}, kPadBack, 0, 0, 0, 0, 0, 0},
        {"A key", {SDL_SCANCODE_A}, kPadLeftThumb, 0, 0, 0, 0, 0, 0},
        {"S key", {SDL_SCANCODE_S}, kPadRightThumb, 0, 0, 0, 0, 0, 0},
        {"Q", {SDL_SCANCODE_Q}, kPadLeftShoulder, 0, 0, 0, 0, 0, 0},
        {"W", {SDL_SCANCODE_W}, kPadRightShoulder, 0, 0, 0, 0, 0, 0},
        {"space", {SDL_SCANCODE_SPACE}, kPadA, 0, 0, 0, 0, 0, 0},
        {"C", {SDL_SCANCODE_C}, kPadB, 0, 0, 0, 0, 0, 0},
        {"delete", {SDL_SCANCODE_DELETE}, kPadX, 0, 0, 0, 0, 0, 0},
        {"home", {SDL_SCANCODE_HOME}, kPadY, 0, 0, 0, 0, 0, 0},
        {"escape and space give start only", {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}, kPadStart, 0, 0, 0, 0, 0, 0},
        {"Q before W", {SDL_SCANCODE_W, SDL_SCANCODE_Q}, kPadLeftShoulder, 0, 0, 0, 0, 0, 0},
        {"space before C", {SDL_SCANCODE_C, SDL_SCANCODE_SPACE}, kPadA, 0, 0, 0, 0, 0, 0},
        {"unbound key", {SDL_SCANCODE_F5}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const KeyCase& c : cases)
    {
        // Each case starts from a still pad: the right stick keeps its value
        // between frames like a real stick.
        *mController->mState = PadState{};
        const PadState& s = Frame(c.keys);
        EXPECT_EQ(s.mButtons, c.buttons) << c.name;
        EXPECT_EQ(s.mLeftX, c.leftX) << c.name;
        EXPECT_EQ(s.mLeftY, c.leftY) << c.name;
        EXPECT_EQ(s.mRightX, c.rightX) << c.name;
        EXPECT_EQ(s.mRightY, c.rightY) << c.name;
        EXPECT_EQ(s.mLeftTrigger, c.leftTrigger) << c.name;
        EXPECT_EQ(s.mRightTrigger, c.rightTrigger) << c.name;
        EXPECT_EQ(s.mControllerIndex, mController->mIndex) << c.name;
    }
}

// In a level the keys steer a hero: Down only pushes the stick (B would
// refuse the stomp, and in the pause menu leave the level), and the face
// buttons count together as on a pad, so that a special held on C or an
// object carried on Delete lasts through a jump on Up or Space.
TEST_F(KeyboardInputTest, InALevelDownOnlySteersAndTheFaceButtonsCountTogether)
{
    Level level;
    gLevel = &level;
    Ruleset rules;
    gRuleset = &rules;
    struct LevelCase
    {
        const char* name;
        std::initializer_list<SDL_Scancode> keys;
        int32_t pauseState;
        uint16_t buttons;
        float leftY;
    };
    const LevelCase cases[] = {
        {"down", {SDL_SCANCODE_DOWN}, 0, 0, -1},
        {"up jumps", {SDL_SCANCODE_UP}, 0, kPadA, 1},
        {"C held through up", {SDL_SCANCODE_C, SDL_SCANCODE_UP}, 0, kPadA | kPadB, 1},
        {"delete held through up", {SDL_SCANCODE_DELETE, SDL_SCANCODE_UP}, 0, kPadA | kPadX, 1},
        {"space and C", {SDL_SCANCODE_SPACE, SDL_SCANCODE_C}, 0, kPadA | kPadB, 0},
        {"all four face keys", {SDL_SCANCODE_SPACE, SDL_SCANCODE_C, SDL_SCANCODE_DELETE, SDL_SCANCODE_HOME}, 0,
         kPadA | kPadB | kPadX | kPadY, 0},
        {"down and C", {SDL_SCANCODE_DOWN, SDL_SCANCODE_C}, 0, kPadB, -1},
        {"escape and space give start only", {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}, 0, kPadStart, 0},
        {"a shoulder before the face keys", {SDL_SCANCODE_DELETE, SDL_SCANCODE_Q}, 0, kPadLeftShoulder, 0},
        {"down in the pause menu", {SDL_SCANCODE_DOWN}, 2, 0, -1},
    };
    for (const LevelCase& c : cases)
    {
        rules.mPauseState = c.pauseState;
        const PadState& s = Frame(c.keys);
        EXPECT_EQ(s.mButtons, c.buttons) << c.name;
        EXPECT_EQ(s.mLeftY, c.leftY) << c.name;
    }
    rules.mPauseState = 0;

    // The level-end page over the level: the arrows give no buttons, and
    // the face keys one at a time again.
    UI ui;
    ui.mShowLevelEnd = 1;
    gUI = &ui;
    EXPECT_EQ(Frame({SDL_SCANCODE_UP}).mButtons, 0);
    EXPECT_EQ(Frame({SDL_SCANCODE_C, SDL_SCANCODE_SPACE}).mButtons, kPadA);
    gUI = nullptr;

    // The editor open over the level: the keys are the menus' again.
    Editor editor;
    editor.mActive = true;
    gEditor = &editor;
    EXPECT_EQ(Frame({SDL_SCANCODE_DOWN}).mButtons, kPadB);
    EXPECT_EQ(Frame({SDL_SCANCODE_C, SDL_SCANCODE_UP}).mButtons, kPadA);
    // The editor goes before the level, whose end tells the editor.
    gEditor = nullptr;
}

// The input alone knows no level, page or editor: until the program hands
// it the game's hooks the keys and the mouse read as in the menus, whatever
// the game holds.
TEST_F(KeyboardInputTest, WithoutTheGamesHooksTheInputReadsAsInTheMenus)
{
    Level level;
    gLevel = &level;
    struct HookCase
    {
        const char* name;
        bool hooks;
        std::initializer_list<SDL_Scancode> keys;
        uint32_t mouse;
        uint16_t buttons;
    };
    const HookCase cases[] = {
        {"down in a level, unhooked", false, {SDL_SCANCODE_DOWN}, 0, kPadB},
        {"down in a level, hooked", true, {SDL_SCANCODE_DOWN}, 0, 0},
        {"face keys in a level, unhooked", false, {SDL_SCANCODE_C, SDL_SCANCODE_SPACE}, 0, kPadA},
        {"face keys in a level, hooked", true, {SDL_SCANCODE_C, SDL_SCANCODE_SPACE}, 0, kPadA | kPadB},
        {"right button, unhooked", false, {}, kMouseRightMask, kPadB},
    };
    for (const HookCase& c : cases)
    {
        if (c.hooks)
        {
            InstallInputHooks();
        }
        else
        {
            SetInputHooks(InputHooks{});
        }
        mSource.ReleaseAll();
        for (SDL_Scancode key : c.keys)
        {
            mSource.SetKey(key, true);
        }
        mSource.SetMouse(10, 10, c.mouse);
        mInput.Update(0.016f);
        EXPECT_EQ(mController->mState->mButtons, c.buttons) << c.name;
    }
    InstallInputHooks();
}

TEST_F(KeyboardInputTest, KeysReachTheActionsTheGameAsks)
{
    Frame({SDL_SCANCODE_RIGHT});
    EXPECT_TRUE(mInput.IsActionDown(3, 0));
    EXPECT_TRUE(mInput.IsActionDown(28, 0));
    EXPECT_FALSE(mInput.IsActionDown(9, 0));

    Frame({SDL_SCANCODE_UP});
    EXPECT_TRUE(mInput.IsActionDown(0, 0));
    EXPECT_TRUE(mInput.IsActionDown(11, 0));

    Frame({SDL_SCANCODE_X});
    EXPECT_TRUE(mInput.IsActionDown(40, 0));
    Frame({SDL_SCANCODE_X, SDL_SCANCODE_SPACE});
    EXPECT_TRUE(mInput.IsActionDown(13, 0));
    Frame({SDL_SCANCODE_X, SDL_SCANCODE_C});
    EXPECT_TRUE(mInput.IsActionDown(14, 0));
    EXPECT_FALSE(mInput.IsActionDown(13, 0));
}

TEST_F(KeyboardInputTest, ArrowsDoNotConfirmOnTheLevelEndPage)
{
    UI ui;
    ui.mShowLevelEnd = 1;
    gUI = &ui;
    const PadState& up = Frame({SDL_SCANCODE_UP});
    EXPECT_EQ(up.mButtons, 0);
    EXPECT_TRUE(mInput.IsActionDown(0, 0));
    EXPECT_FALSE(mInput.IsActionDown(11, 0));
    const PadState& down = Frame({SDL_SCANCODE_DOWN});
    EXPECT_EQ(down.mButtons, 0);
    EXPECT_FALSE(mInput.IsActionDown(12, 0));
}

TEST_F(KeyboardInputTest, TriggerEdgesLastOneFrame)
{
    const PadState& s = Frame({SDL_SCANCODE_Z});
    EXPECT_EQ(s.mRightTriggerPressed, 1);
    EXPECT_EQ(s.mRightTriggerHeld, 1);
    EXPECT_EQ(s.mLeftTriggerPressed, 0);
    Frame({SDL_SCANCODE_Z, SDL_SCANCODE_X});
    EXPECT_EQ(s.mRightTriggerPressed, 0);
    EXPECT_EQ(s.mRightTriggerHeld, 1);
    EXPECT_EQ(s.mLeftTriggerPressed, 1);
    Frame({});
    EXPECT_EQ(s.mRightTriggerHeld, 0);
    EXPECT_EQ(s.mLeftTriggerHeld, 0);
    EXPECT_EQ(s.mLeftTriggerPressed, 0);
}

TEST_F(KeyboardInputTest, EditorStatesRouteTheArrows)
{
    Editor editor;
    EditorPage_Static page;
    editor.mStaticPage = &page;
    gEditor = &editor;
    PadState& s = *mController->mState;

    // A brush stroke under way on the drawing page, or one that painted in
    // this update: arrows move the right stick, the left stick keeps its
    // value.
    for (int32_t brush : {kBrushStroke, kBrushPainted})
    {
        SCOPED_TRACE(brush);
        page.mBrushActive = brush;
        s.mLeftX = 0.5f;
        Frame({SDL_SCANCODE_LEFT});
        EXPECT_EQ(s.mRightX, -1.0f);
        EXPECT_EQ(s.mRightY, 0.0f);
        EXPECT_EQ(s.mLeftX, 0.5f);
        Frame({SDL_SCANCODE_UP});
        EXPECT_EQ(s.mRightX, 0.0f);
        EXPECT_EQ(s.mRightY, 1.0f);
    }
    page.mBrushActive = kBrushNone;

    // Holding an object: left and right turn it, up and down step it.
    GameObject* held = reinterpret_cast<GameObject*>(&editor);
    editor.mDragged = held;
    Frame({SDL_SCANCODE_RIGHT});
    EXPECT_EQ(s.mRightX, 1.0f);
    EXPECT_EQ(s.mLeftX, 0.5f);
    EXPECT_EQ(s.mButtons, 0);
    UI ui;
    ui.mShowLevelEnd = 1; // Up and Down give no A or B here
    gUI = &ui;
    Frame({SDL_SCANCODE_DOWN});
    EXPECT_EQ(s.mRightX, 0.0f);
    EXPECT_EQ(s.mButtons, kPadDpadDown);
    editor.mDragged = nullptr;

    // A trigger move turns the arrows into the d-pad.
    editor.mBothTriggers = 1;
    Frame({SDL_SCANCODE_UP});
    EXPECT_EQ(s.mButtons, kPadDpadUp);
    EXPECT_EQ(s.mLeftY, 0.0f);
}

TEST_F(KeyboardInputTest, RightMouseButtonIsBOutsideTheEditor)
{
    mSource.SetMouse(10, 10, kMouseRightMask);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mRightHeld, 1);
    EXPECT_EQ(mController->mState->mButtons, kPadB);

    Editor editor;
    editor.mActive = true;
    gEditor = &editor;
    mInput.Update(0.016f);
    // In the editor the right button is its own: A (drag the view).
    EXPECT_EQ(mController->mState->mButtons, kPadA);
}

TEST_F(KeyboardInputTest, EditorMouseSteersFromTheWindowCentre)
{
    Editor editor;
    editor.mActive = true;
    gEditor = &editor;
    const int cx = gRender != nullptr ? static_cast<int>(gRender->GetWidth() / 2.0f) : 0;
    const int cy = gRender != nullptr ? static_cast<int>(gRender->GetHeight() / 2.0f) : 0;
    PadState& s = *mController->mState;

    // 5 pixels out: strength 0.35 along (0.6, -0.8) in window terms.
    mSource.SetMouse(cx + 3, cy - 4, kMouseLeftMask);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mSteerX, 3);
    EXPECT_EQ(mInput.mSteerY, -4);
    EXPECT_NEAR(s.mLeftX, 0.21f, 1e-5f);
    EXPECT_NEAR(s.mLeftY, 0.28f, 1e-5f);
    EXPECT_EQ(s.mLeftTrigger, 0);
    EXPECT_EQ(s.mRightTrigger, 0);

    // Far out the strength is capped at 1; a zero offset leaves its axis.
    mSource.SetMouse(cx - 400, cy, kMouseLeftMask);
    editor.mCursorOnJoint = 1;
    mInput.Update(0.016f);
    EXPECT_FLOAT_EQ(s.mLeftX, -1.0f);
    EXPECT_EQ(s.mLeftY, 0.0f);
    EXPECT_EQ(s.mLeftTrigger, 255);

    // Nearly on the centre the strength does not drop below 0.1.
    editor.mCursorOnJoint = 0;
    mInput.mEditorPicked = 1;
    mSource.SetMouse(cx, cy + 1, kMouseLeftMask);
    mInput.Update(0.016f);
    EXPECT_FLOAT_EQ(s.mLeftY, -0.1f);
    EXPECT_EQ(s.mRightTrigger, 255);

    mSource.SetMouse(cx, cy, kMouseLeftMask | kMouseRightMask);
    mInput.Update(0.016f);
    EXPECT_EQ(s.mLeftTrigger, 255);
    EXPECT_EQ(s.mRightTrigger, 255);

    // The pause menu keeps the editor's mouse out.
    Ruleset rules;
    rules.mPauseState = 2;
    gRuleset = &rules;
    mSource.SetMouse(cx, cy, kMouseLeftMask | kMouseRightMask);
    mInput.Update(0.016f);
    EXPECT_EQ(s.mLeftTrigger, 0);
    EXPECT_EQ(s.mRightTrigger, 0);
}

TEST_F(KeyboardInputTest, MouseSwipeSteersAndJumps)
{
    const Vector4 origin{10.0f, 20.0f, 0.0f, 0.0f};
    const Vector4 screen{640.0f, 360.0f, 0.0f, 1.0f};
    PadState& s = *mController->mState;

    // Left button 100 pixels to the right at 0.05 units a pixel: 5 units.
    mInput.mMouseX = 740;
    mInput.mMouseY = 360;
    mInput.mLeftHeld = 1;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, false);
    EXPECT_FLOAT_EQ(mInput.mMouseWorld.x, 15.0f);
    EXPECT_FLOAT_EQ(mInput.mMouseWorld.y, 20.0f);
    EXPECT_FLOAT_EQ(mInput.mAnchorDistance, 5.0f);
    EXPECT_EQ(mInput.mSteerX, 5);
    EXPECT_EQ(mInput.mSteerY, 0);
    mController->UpdateKeyboard();
    EXPECT_EQ(s.mLeftX, 1.0f);
    EXPECT_EQ(s.mButtons, 0);

    // A swipe upwards also jumps; the steering keeps the pad out.
    mInput.mSteerX = mInput.mSteerY = 0;
    mInput.mMouseX = 640;
    mInput.mMouseY = 300;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, false);
    EXPECT_FLOAT_EQ(mInput.mMouseWorld.y, 23.0f);
    EXPECT_EQ(mInput.mSteerY, -25);
    mController->UpdateKeyboard();
    EXPECT_EQ(s.mButtons, kPadA);
    EXPECT_EQ(s.mLeftY, 1.0f);

    // An anchor on the origin has no direction and steers nowhere.
    mInput.mSteerX = mInput.mSteerY = 0;
    mInput.mMouseX = 640;
    mInput.mMouseY = 360;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, false);
    EXPECT_EQ(mInput.mAnchorDistance, 0.0f);
    EXPECT_EQ(mInput.mAnchorDir.x, 0.0f);
    EXPECT_EQ(mInput.mSteerX, 0);

    // The right button leaves an anchor that the stick then follows.
    mInput.mLeftHeld = 0;
    mInput.mRightHeld = 1;
    mInput.mMouseX = 600;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, false);
    EXPECT_EQ(mInput.mAnchor.z, 1.0f);
    mInput.mRightHeld = 0;
    mInput.mSwipeTimer = 0.0f;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, false);
    mController->UpdateKeyboard();
    EXPECT_FLOAT_EQ(s.mLeftX, -2.0f / std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(s.mLeftY, 0.0f);
    EXPECT_EQ(mInput.mSteerX, 0);

    // With the editor open only the world point is kept.
    mInput.mLeftHeld = 1;
    mInput.mMouseX = 700;
    mInput.UpdatePointerWorld(origin, screen, 0.05f, true);
    EXPECT_FLOAT_EQ(mInput.mMouseWorld.x, 13.0f);
    EXPECT_EQ(mInput.mAnchor.z, 1.0f);
}

TEST_F(KeyboardInputTest, PointerMapsThroughTheActiveCameraAroundPlayerOne)
{
    ShaderPipe pipe;
    gShaderPipe = &pipe;
    Camera camera;
    camera.SetViewport(0, 0, 1280, 720);
    camera.mPosition = Vector4{10.0f, 20.0f, -100.0f, 1.0f};
    camera.mLookAt = Vector4{10.0f, 20.0f, 0.0f, 0.0f};
    camera.BuildMatrices();
    Player player;
    GO_Character hero;
    hero.mPosition = Vector4{10.0f, 20.0f, 0.0f, 1.0f};
    gPlayers[0] = &player;

    // No character, no camera: the pointer has no world point.
    mSource.SetMouse(740, 300, kMouseLeftMask);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseWorld.x, 0.0f);
    player.mCharacter = &hero;
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseWorld.x, 0.0f);

    // Without the game's hooks the input knows no hero to measure from.
    pipe.SetCamera(&camera);
    SetInputHooks(InputHooks{});
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseWorld.x, 0.0f);
    InstallInputHooks();

    // The character sits in the middle of the view; 100 pixels right and 60
    // up at 100 units away, 0.058 units a pixel.
    mInput.Update(0.016f);
    EXPECT_NEAR(mInput.mMouseWorld.x, 15.8f, 1e-3f);
    EXPECT_NEAR(mInput.mMouseWorld.y, 23.48f, 1e-3f);
    EXPECT_NEAR(mInput.mAnchor.x, 15.8f, 1e-3f);
    EXPECT_EQ(mInput.mSteerX, 5);
    EXPECT_EQ(mInput.mSteerY, -25);
    EXPECT_EQ(mController->mState->mButtons, kPadA);
    EXPECT_EQ(mController->mState->mLeftX, 1.0f);

    // In the editor the free camera is the centre (0.055 units a pixel),
    // and the right button drags it to the pointer.
    Editor editor;
    editor.mActive = true;
    // The editor deletes its own camera when it goes: it gets it back then.
    Camera* const ownCamera = editor.mCamera;
    editor.mCamera = &camera;
    gEditor = &editor;
    hero.mPosition = Vector4{-50.0f, -50.0f, 0.0f, 1.0f};
    mSource.SetMouse(740, 300, kMouseRightMask);
    mInput.Update(0.016f);
    EXPECT_NEAR(mInput.mMouseWorld.x, 15.5f, 1e-3f);
    EXPECT_NEAR(mInput.mMouseWorld.y, 23.3f, 1e-3f);
    EXPECT_NEAR(camera.mPosition.x, 15.5f, 1e-3f);
    EXPECT_NEAR(camera.mPosition.y, 23.3f, 1e-3f);

    // Once the editor has picked an object the view stays put.
    mInput.mEditorPicked = 1;
    camera.mPosition = Vector4{10.0f, 20.0f, -100.0f, 1.0f};
    mInput.Update(0.016f);
    EXPECT_EQ(camera.mPosition.x, 10.0f);
    editor.mCamera = ownCamera;
}

TEST_F(KeyboardInputTest, StartUpWithoutPadsGivesOneKeyboardController)
{
    EXPECT_EQ(mInput.GetControllerCount(), 1);
    EXPECT_EQ(mController->mPad, nullptr);
    EXPECT_EQ(mController->mIndex, 1);
    EXPECT_EQ(mController->mState, mInput.GetPadState(1));
    Controller* second = mInput.GetController(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mState, mController->mState);
    EXPECT_EQ(mInput.GetController(2), nullptr);
    EXPECT_EQ(mInput.GetController(3), nullptr);
    EXPECT_EQ(mInput.GetController(4), nullptr);

    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 1);
}
