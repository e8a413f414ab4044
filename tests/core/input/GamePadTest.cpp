// Game pads through SDL's game-controller layer, driven by SDL virtual
// joysticks: sticks, triggers, the button word, the keyboard taking over, and
// pads plugged in and out while the game runs.

#include "characters/GO_Character.h"
#include "core/input/Controller.h"
#include "core/input/GamePad.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/input/PadState.h"
#include "editor/Editor.h"
#include "frontend/InputMeaning.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"

#include "support/ScopedGlobal.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
class GamePadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputSource(&mSource);
        // What the keys and the mouse mean in play, as the start-up hands it
        // over.
        InstallInputHooks();
        // SDL drops pad input while a window exists without the keyboard
        // focus, as one left by an earlier whole-game test may be.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        StartPadSubsystems();
        if (SDL_NumJoysticks() > 0)
        {
            GTEST_SKIP() << "a real joystick is attached";
        }
    }
    void TearDown() override
    {
        SetInputSource(nullptr);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        for (int device = SDL_NumJoysticks() - 1; device >= 0; --device)
        {
            if (SDL_JoystickIsVirtual(device))
            {
                SDL_JoystickDetachVirtual(device);
            }
        }
    }

    // Attaches a virtual pad that SDL maps as a game controller; returns its
    // device index.
    static int AttachPad()
    {
        const int device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(device));
        return device;
    }

    // The open joystick behind a controller's pad, to set its inputs, with
    // its triggers let go.
    static SDL_Joystick* Joystick(const Controller* controller)
    {
        SDL_Joystick* joystick = controller->mPad != nullptr ? controller->mPad->mJoystick : nullptr;
        if (joystick != nullptr)
        {
            SetTrigger(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
            SetTrigger(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
        }
        return joystick;
    }

    // pulled 0..1; a raw trigger axis runs -32768 (let go) to 32767.
    static void SetTrigger(SDL_Joystick* joystick, SDL_GameControllerAxis axis, float pulled)
    {
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(-32768.0f + pulled * 65535.0f));
    }

    TestInputSource mSource;
    InputManager mInput;
};
} // namespace

TEST_F(GamePadTest, PadMapsThroughTheGameControllerLayer)
{
    AttachPad();
    mInput.Initialize();
    ASSERT_EQ(mInput.GetControllerCount(), 1);
    Controller* controller = mInput.GetController(0);
    ASSERT_NE(controller->mPad, nullptr);
    EXPECT_EQ(controller->mIndex, 0);
    SDL_Joystick* joystick = Joystick(controller);
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 16350);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 6540);  // inside the dead zone
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, 32767); // pulled down
    SetTrigger(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    SetTrigger(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.13f);
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                            SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                            SDL_CONTROLLER_BUTTON_GUIDE})
    {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
    }
    mInput.Update(0.016f);

    EXPECT_EQ(mInput.mMouseActive, 0);
    const PadState& s = *controller->mState;
    EXPECT_NEAR(s.mLeftX, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s.mLeftY, 1.0f);
    EXPECT_EQ(s.mRightX, 0.0f);
    EXPECT_NEAR(s.mRightY, -1.0f, 1e-4f);
    EXPECT_EQ(s.mLeftTrigger, 255);
    EXPECT_NEAR(s.mRightTrigger, 33, 1); // 0.13 of 255
    EXPECT_EQ(s.mButtons, kPadA | kPadY | kPadDpadLeft | kPadStart | kPadRightShoulder);
    EXPECT_EQ(s.mLeftTriggerPressed, 1);
    EXPECT_EQ(s.mRightTriggerPressed, 1);

    EXPECT_TRUE(mInput.IsActionDown(3, 0));
    EXPECT_FALSE(mInput.IsActionDown(28, 0));
    EXPECT_TRUE(mInput.IsActionDown(25, 0));
    EXPECT_TRUE(mInput.IsActionDown(30, 0));
    EXPECT_TRUE(mInput.IsActionDown(13, 0));
    EXPECT_TRUE(mInput.IsActionDown(39, 0));
    EXPECT_TRUE(mInput.IsActionDown(36, 0));
    EXPECT_TRUE(mInput.IsActionDown(17, 0));
    EXPECT_TRUE(mInput.IsActionPressed(4, 0));

    // A trigger let go to a small value reads as released.
    SetTrigger(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.11f);
    mInput.Update(0.016f);
    EXPECT_NEAR(s.mRightTrigger, 28, 1);
    EXPECT_FALSE(mInput.IsActionDown(39, 0));
}

TEST_F(GamePadTest, AnyKeyHandsTheControllerToTheKeyboardForThatFrame)
{
    AttachPad();
    mInput.Initialize();
    Controller* controller = mInput.GetController(0);
    SDL_Joystick* joystick = Joystick(controller);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    const PadState& s = *controller->mState;

    mInput.Update(0.016f);
    EXPECT_EQ(s.mLeftX, -1.0f);
    EXPECT_EQ(s.mButtons, kPadB);

    // Even a key bound to nothing keeps the pad out.
    mSource.SetKey(SDL_SCANCODE_F5, true);
    mInput.Update(0.016f);
    EXPECT_EQ(s.mLeftX, 0.0f);
    EXPECT_EQ(s.mButtons, 0);

    mSource.SetKey(SDL_SCANCODE_F5, false);
    mInput.Update(0.016f);
    EXPECT_EQ(s.mLeftX, -1.0f);
    EXPECT_EQ(s.mButtons, kPadB);
}

TEST_F(GamePadTest, TwoPadsGiveTwoControllers)
{
    AttachPad();
    AttachPad();
    mInput.Initialize();
    ASSERT_EQ(mInput.GetControllerCount(), 2);
    Controller* first = mInput.GetController(0);
    Controller* second = mInput.GetController(1);
    ASSERT_NE(first->mPad, nullptr);
    ASSERT_NE(second->mPad, nullptr);
    EXPECT_EQ(first->mIndex, 0);
    EXPECT_EQ(second->mIndex, 1);
    EXPECT_EQ(mInput.GetController(2), nullptr);

    SDL_JoystickSetVirtualButton(Joystick(second), SDL_CONTROLLER_BUTTON_X, 1);
    mInput.Update(0.016f);
    EXPECT_FALSE(mInput.IsActionDown(35, 0));
    EXPECT_TRUE(mInput.IsActionDown(35, 1));
    EXPECT_TRUE(mInput.IsActionDown(35, -1));
}

TEST_F(GamePadTest, PadsPluggedInAndOutAreFollowed)
{
    mInput.Initialize();
    ASSERT_EQ(mInput.GetControllerCount(), 1);
    Controller* first = mInput.GetController(0);
    EXPECT_EQ(first->mPad, nullptr);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 1);

    const int device = AttachPad();
    mInput.Update(0.016f);
    ASSERT_NE(first->mPad, nullptr);
    EXPECT_EQ(first->mIndex, 0);
    EXPECT_EQ(first->mState, mInput.GetPadState(0));
    SDL_JoystickSetVirtualButton(Joystick(first), SDL_CONTROLLER_BUTTON_A, 1);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 0);
    EXPECT_TRUE(mInput.IsActionDown(11, 0));

    AttachPad();
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.GetControllerCount(), 2);
    Controller* second = mInput.GetController(1);
    ASSERT_NE(second->mPad, nullptr);
    EXPECT_EQ(second->mIndex, 1);
    EXPECT_NE(second->mPad->GetInstanceId(), first->mPad->GetInstanceId());

    // Unplugged: the first controller falls back on the keyboard and reads
    // idle; the count stays so that players bound to 1 keep their controller.
    SDL_JoystickDetachVirtual(device);
    mInput.Update(0.016f);
    EXPECT_EQ(first->mPad, nullptr);
    EXPECT_FALSE(mInput.IsActionDown(11, 0));
    EXPECT_EQ(mInput.GetControllerCount(), 2);
    EXPECT_NE(second->mPad, nullptr);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 1);

    // Plugged in again it goes back to the free slot.
    AttachPad();
    mInput.Update(0.016f);
    EXPECT_NE(first->mPad, nullptr);
}

TEST_F(GamePadTest, PlainJoystickIsNeverUsed)
{
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 40, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    if (SDL_IsGameController(device))
    {
        GTEST_SKIP() << "this SDL maps every virtual joystick as a game controller";
    }
    mInput.Initialize();
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.GetController(0)->mPad, nullptr);
    EXPECT_EQ(mInput.GetControllerCount(), 1);

    GamePad pad;
    pad.Open(device);
    EXPECT_EQ(pad.mController, nullptr);
    EXPECT_NE(pad.mJoystick, nullptr);
    EXPECT_EQ(pad.GetAxis(SDL_CONTROLLER_AXIS_LEFTX), 0);
    EXPECT_FALSE(pad.GetButton(SDL_CONTROLLER_BUTTON_A));
}

TEST_F(GamePadTest, AMouseAnchorLeftBeforeAPadIsPluggedInNeverKeepsThePadOut)
{
    // Playing with the mouse: the pointer maps around player 0's hero in the
    // middle of the view, 0.058 units a pixel.
    ShaderPipe pipe;
    Camera camera;
    camera.SetViewport(0, 0, 1280, 720);
    camera.mPosition = Vector4{10.0f, 20.0f, -100.0f, 1.0f};
    camera.mLookAt = Vector4{10.0f, 20.0f, 0.0f, 0.0f};
    camera.BuildMatrices();
    pipe.SetCamera(&camera);
    Player player;
    GO_Character hero;
    hero.mPosition = Vector4{10.0f, 20.0f, 0.0f, 1.0f};
    player.mCharacter = &hero;
    const ScopedGlobal<ShaderPipe*> pipeGlobal(gShaderPipe, &pipe);
    const ScopedGlobal<Player*> playerGlobal(gPlayers[0], &player);
    // In play: no editor, no level-end page.
    const ScopedGlobal<EditorState*> editorGlobal(gEditorState, nullptr);
    const ScopedGlobal<UIState*> uiGlobal(gUIState, nullptr);

    mInput.Initialize();
    Controller* first = mInput.GetController(0);
    ASSERT_EQ(first->mPad, nullptr);

    // A swipe to the right of the hero, then a right click left of it: the
    // click leaves an anchor that the stick follows.
    mSource.SetMouse(740, 360, kMouseLeftMask);
    mInput.Update(0.016f);
    mSource.SetMouse(540, 360, kMouseRightMask);
    mInput.Update(0.016f);
    mSource.SetMouse(540, 360, 0);
    mInput.Update(0.016f);
    ASSERT_EQ(mInput.mAnchor.z, 1.0f);
    ASSERT_GT(mInput.mSwipeTimer, 0.0f);
    EXPECT_LT(first->mState->mLeftX, -0.9f) << "the stick follows the anchor";

    // A pad is plugged in, pushed right with A down: it is read, not the anchor.
    const int device = AttachPad();
    mInput.Update(0.016f);
    ASSERT_NE(first->mPad, nullptr);
    SDL_Joystick* joystick = Joystick(first);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 0);
    const PadState& s = *first->mState;
    EXPECT_FLOAT_EQ(s.mLeftX, 1.0f);
    EXPECT_EQ(s.mButtons, kPadA);
    EXPECT_EQ(mInput.mAnchor.z, 0.0f);
    EXPECT_EQ(mInput.mSwipeTimer, 0.0f);

    // Unplugged, the mouse is back with nothing held and steers nowhere:
    // neither the anchor nor the swipe outlived the pad.
    SDL_JoystickDetachVirtual(device);
    mInput.Update(0.016f);
    ASSERT_EQ(first->mPad, nullptr);
    mInput.Update(0.016f);
    EXPECT_EQ(mInput.mMouseActive, 1);
    EXPECT_EQ(s.mLeftX, 0.0f);
    EXPECT_EQ(s.mLeftY, 0.0f);
    EXPECT_EQ(s.mButtons, 0);
}
