// A new player walks the menus of the running game: the menu music starts
// once the menus have shown for a second, 1 UP, Adventure and the Intro open
// and close again, the Sound setting is stepped, and Exit ends the program;
// the four-button chord of a pad ends it too.

#include "audio/SoundManager.h"
#include "game/Game.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace
{
int32_t CurrentPage()
{
    return gUI->mCurrentPageIndex;
}

int32_t SelectedSlot()
{
    return gUI->mCurrentPage->mSelectedSlot;
}
} // namespace

TEST(MenuWalkGame, ANewPlayerWalksTheMenusSetsTheSoundAndLeavesThroughExit)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    ASSERT_EQ(CurrentPage(), 1);

    // The menu music waits for a second of menus.
    const int32_t frames = RunUntil(200, [] { return gMenuMusicChannel >= 0; });
    ASSERT_LE(frames, 200);
    EXPECT_GT(gUI->mClock, 1.0f);
    EXPECT_LT(gUI->mClock, 1.0f + 0.05f);
    EXPECT_EQ(gSoundManager->CountPlayRequests(1004), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_NE(Mix_GetMusicTitle(nullptr), nullptr);

    // Warm menu frames allocate nothing, also after a step along the row
    // and back (the step itself shows the other button's description, whose
    // picture is made when it appears).
    RunGameFrames(30);
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    PressInMenus(keys, SDL_SCANCODE_LEFT);
    AllocationWatch watch(true);
    RunGameFrames(30);
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();

    // Down the Adventure to the Intro and back up again.
    ASSERT_EQ(SelectedSlot(), 0);
    EXPECT_EQ(gUI->mPlayers, 0) << "1 UP selected";
    const int32_t path[3] = {2, 3, 4};
    for (int32_t page : path)
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        EXPECT_EQ(CurrentPage(), page);
    }
    EXPECT_EQ(gUI->mWorld, 0);
    EXPECT_EQ(gUI->mLevel, -1000 + gUI->mCurrentPage->mSelectedButton->mAction);
    const int32_t back[3] = {3, 2, 1};
    for (int32_t page : back)
    {
        PressInMenus(keys, SDL_SCANCODE_C);
        EXPECT_EQ(CurrentPage(), page);
    }
    EXPECT_EQ(gUI->mPreviousPage, nullptr);

    // Settings, Sound: the page opens on the volume in use; a step right
    // raises it.
    for (int i = 0; i < 3; ++i)
    {
        PressInMenus(keys, SDL_SCANCODE_RIGHT);
    }
    ASSERT_EQ(SelectedSlot(), 3);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(CurrentPage(), 73);
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(CurrentPage(), 75);
    EXPECT_EQ(SelectedSlot(), 5);
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    EXPECT_EQ(gSfxVolume, 6.0f);
    PressInMenus(keys, SDL_SCANCODE_C);
    PressInMenus(keys, SDL_SCANCODE_C);
    ASSERT_EQ(CurrentPage(), 1);
    EXPECT_EQ(gSoundManager->CountPlayRequests(1004), 1) << "the menu music played on throughout";

    // Exit ends the loop after its frame.
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    ASSERT_EQ(SelectedSlot(), 5);
    keys.SetKey(SDL_SCANCODE_SPACE, true);
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame());
    EXPECT_EQ(gQuitRequested, 1);

    SetInputSource(nullptr);
    GameShutdown();
    gSfxVolume = 5.0f;
}

TEST(MenuWalkGame, TheFourButtonChordEndsTheProgramFromTheMenus)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "no virtual pad";
    }
    RunGameFrames(2);
    pad.Triggers(1.0f, 1.0f);
    pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    RunGameFrames(3); // three of the four do nothing
    EXPECT_EQ(gQuitRequested, 0);
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame());
    EXPECT_EQ(gQuitRequested, 1);

    pad.Detach();
    SetInputSource(nullptr);
    GameShutdown();
}

TEST(MenuWalkGame, ALaunchFliesInWhileTheLevelRunsThenTheGameTakesOver)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    ASSERT_LE(RunUntil(200, [] { return gMenuMusicChannel >= 0; }), 200);

    // The first level of the second stage, as its level button launches it.
    gUI->LaunchLevel(1, 0, 0, 0, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gMenuMusicChannel, -1) << "the level's load ends the menu music";
    EXPECT_EQ(gStoryMusicChannel, -1);
    const Vector4 from = gUI->mCamera->mPosition;
    RunGameFrames(1);
    EXPECT_EQ(gUI->mLaunching, 1);
    EXPECT_GT(gLevel->mClock, 0.0f) << "the level's update runs along from the first frame";
    RunGameFrames(10);
    EXPECT_NE(gUI->mCamera->mPosition.z, from.z);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

    const int32_t frames = RunUntil(200, [] { return gUI->mLaunchTimer == kLaunchDuration - 0.001f; });
    ASSERT_LE(frames, 200);
    EXPECT_NEAR(gUI->mCamera->mPosition.z, gUI->mSnapShotPosition.z, 1.0f);
    // The hand-over sets the level clock; the level's own update of that
    // frame has moved it on once.
    EXPECT_GE(gLevel->mClock, 1.1f);
    EXPECT_LE(gLevel->mClock, 1.1f + 0.05f);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    RunGameFrames(1);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));

    SetInputSource(nullptr);
    GameShutdown();
}
