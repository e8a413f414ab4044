// The players' input in the running game: the generated character level
// (a cherry and a coconut on the ground) driven through the injected
// keyboard and a virtual pad, on the test clock, through the production frame.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateManager.h"
#include "core/input/GamePad.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace StoryLevelLayout;

namespace
{
void Hold(TestInputSource& keys, int scancode, int frames)
{
    keys.SetKey(scancode, true);
    RunGameFrames(frames);
    keys.SetKey(scancode, false);
}
} // namespace

TEST(PlayerGame, KeyboardRunsAndJumpsTheHeroZoomsAndChangesIt)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(80);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, 2) << "the level's first hero is the cherry";
    EXPECT_EQ(gPlayers[0]->mInputIndex, 0);

    // Right arrow: the hero runs right.
    const float x0 = hero->mCentre.x;
    Hold(keys, SDL_SCANCODE_RIGHT, 40);
    EXPECT_GT(hero->mCentre.x, x0 + 3.0f) << "the hero ran";
    EXPECT_LT(hero->mFacing, 0.0f) << "facing +x";
    RunGameFrames(30);

    // Space: it jumps.
    const float y0 = hero->mCentre.y;
    Hold(keys, SDL_SCANCODE_SPACE, 1);
    float top = y0;
    for (int i = 0; i < 20; ++i)
    {
        RunGameFrames(1);
        top = std::max(top, hero->mCentre.y);
    }
    EXPECT_GT(top, y0 + 1.0f) << "the hero jumped";
    RunGameFrames(60);

    // Z pulls the right trigger: the camera moves out.
    Camera* camera = gPlayers[0]->mCamera;
    const float d0 = camera->mMinDistance;
    Hold(keys, SDL_SCANCODE_Z, 20);
    EXPECT_GT(camera->mMinDistance, d0 + 50.0f);
    EXPECT_GT(gPlayers[0]->mZoomTimer, 0.0f);
    RunGameFrames(30);

    // Home is the character key: the cherry spins out, the coconut spins in.
    Hold(keys, SDL_SCANCODE_HOME, 1);
    EXPECT_EQ(gPlayers[0]->mCharacter, hero) << "the old hero spins first";
    EXPECT_LT(hero->mSwapMarker, 0.0f);
    int32_t frames = 1;
    while (gPlayers[0]->mCharacter == hero && frames < 60)
    {
        RunGameFrames(1);
        ++frames;
    }
    GO_Character* coconut = gPlayers[0]->mCharacter;
    ASSERT_NE(coconut, hero);
    EXPECT_EQ(coconut->mType, 0);
    EXPECT_EQ(gCharacters[0], coconut);
    EXPECT_EQ(camera->mTarget, coconut);
    EXPECT_GT(frames, 5) << "a full turn of spin first";
    RunGameFrames(20);
    EXPECT_EQ(coconut->mSwapMarker, 0.0f) << "the spin-in is over";
    EXPECT_NE(coconut->mBody, nullptr);

    SetInputSource(nullptr);
    GameShutdown();
}

TEST(PlayerGame, TheFourButtonChordEndsTheLoopAfterTheFrame)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    if (SDL_NumJoysticks() > 0)
    {
        GTEST_SKIP() << "a real joystick is attached";
    }
    const int device =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    RunGameFrames(2);
    Controller* controller = gInputManager->GetController(0);
    ASSERT_NE(controller->mPad, nullptr) << "the pad went to the first controller";
    SDL_Joystick* joystick = controller->mPad->mJoystick;
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    // Three of the four do nothing.
    RunGameFrames(3);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame()) << "the chord ends the loop";
    EXPECT_EQ(gQuitRequested, 1);

    SDL_JoystickDetachVirtual(device);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    SetInputSource(nullptr);
    GameShutdown();
}
