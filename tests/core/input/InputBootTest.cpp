// Input in a booted game: the injected source reaches the controllers that
// start-up made, and a pad plugged in afterwards is taken up.

#include "game/Game.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"

#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
uint64_t gInputTestTicks = 5000;
uint64_t InputTestClock()
{
    return gInputTestTicks;
}
} // namespace

TEST(InputBoot, BootedGameReadsTheInjectedSourceAndLatePads)
{
    ScopedUserRoot user;
    gTickSource = InputTestClock;
    TestInputSource source;
    SetInputSource(&source);

    GameStartup();
    ASSERT_NE(gInputManager, nullptr);
    if (SDL_NumJoysticks() > 0)
    {
        GTEST_SKIP() << "a real joystick is attached";
    }
    EXPECT_EQ(gInputManager->GetControllerCount(), 1);
    ASSERT_NE(gInputManager->GetController(0), nullptr);
    EXPECT_EQ(gInputManager->GetController(0)->mPad, nullptr);

    source.SetKey(SDL_SCANCODE_ESCAPE, true);
    source.SetMouse(200, 100, kMouseRightMask);
    gInputManager->Update(0.016f);
    EXPECT_EQ(gInputManager->mMouseActive, 1);
    EXPECT_EQ(gInputManager->mMouseX, 200);
    EXPECT_EQ(gInputManager->mRightHeld, 1);
    EXPECT_TRUE(gInputManager->IsActionPressed(4, -1));
    EXPECT_FALSE(gInputManager->IsActionPressed(4, -1));

    source.ReleaseAll();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    gInputManager->Update(0.016f);
    EXPECT_NE(gInputManager->GetController(0)->mPad, nullptr);
    gInputManager->Update(0.016f);
    EXPECT_EQ(gInputManager->mMouseActive, 0);

    // Unplugged, it is let go of at the next update (and no open handle of
    // it outlives this test).
    SDL_JoystickDetachVirtual(device);
    gInputManager->Update(0.016f);
    EXPECT_EQ(gInputManager->GetController(0)->mPad, nullptr);
    SetInputSource(nullptr);
    GameShutdown();
}
