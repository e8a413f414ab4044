// The generated jump level played whole on the test clock: the hero, driven
// by a game pad read through the game's own input (the stick, the jump
// button, and the ledge request the input handling makes every frame),
// jumps from the ground, kicks off the tall wall in mid-air, lands and
// climbs onto the ledge.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateManager.h"
#include "core/input/InputManager.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

using namespace StoryLevelLayout;

namespace
{
// One frame with the jump button pressed, then let go.
void PressJump(VirtualPad& pad)
{
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunGameFrames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
}
} // namespace

TEST(JumpLevelPlay, TheHeroJumpsKicksOffTheWallInMidAirAndClimbsOntoTheLedge)
{
    // A game of its own: nothing that an earlier game in this program
    // left behind (players, pads) may steer this one.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        LaunchStoryLevel(kJumpLevelWorld, kJumpLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_NE(gPlayers[0], nullptr);
        GO_Character* hero = gPlayers[0]->mCharacter;
        ASSERT_NE(hero, nullptr);
        VirtualPad pad;
        if (!pad.Attached())
        {
            GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
        }
        RunGameFrames(60);
        ASSERT_NE(gInputManager->GetController(0)->mPad, nullptr) << "the pad went to the first controller";
        ASSERT_EQ(hero->mOnGround, 1) << "standing on the walkway";
        ASSERT_GT(hero->mCentre.x, kLedgeRight);
        ASSERT_LT(hero->mCentre.x, kTallWallLeft);

        // Up and toward the wall: the stick turns the hero, then it jumps.
        pad.LeftStick(1.0f, 0.3f);
        const int32_t turned = RunUntil(30, [&] { return hero->mCurrentFacing < 0.0f && hero->mFacing < 0.0f; });
        ASSERT_LE(turned, 30) << "turned toward the wall";
        PressJump(pad);
        EXPECT_EQ(hero->mJumping, 1);
        EXPECT_EQ(hero->GetCurrentAnim(), 8);
        const int32_t nearWall = RunUntil(60, [&] {
            return hero->mCentre.x > kTallWallLeft - hero->mSize - 0.7f && hero->mJumpFrames <= 1;
        });
        ASSERT_LE(nearWall, 60) << "reached the wall";
        ASSERT_EQ(hero->mOnGround, 0);
        ASSERT_GT(hero->mVelocity.y, 0.0f) << "still rising";

        // In mid-air beside the wall the jump arms a kick-off and turns away
        // (the press frame is the first frame of the hold).
        PressJump(pad);
        EXPECT_EQ(hero->GetCurrentAnim(), 14);
        EXPECT_EQ(hero->mKickLaunched, 0);
        EXPECT_GT(hero->mFacing, 0.0f) << "turned away from the wall";
        const float heldY = hero->mCentre.y;
        const int32_t held = RunUntil(30, [&] { return hero->mKickLaunched == 1; });
        EXPECT_GE(held, 7) << "hung at the wall for the turn";
        EXPECT_LE(held, 8);
        EXPECT_NEAR(hero->mCentre.y, heldY, 0.05f);
        RunGameFrames(1);
        EXPECT_LT(hero->mVelocity.x, -5.0f) << "launched away from the wall";
        EXPECT_GT(hero->mVelocity.y, 5.0f) << "and up";
        pad.LeftStick(0.0f, 0.0f); // let go after the kick
        const int32_t landed = RunUntil(120, [&] { return hero->mOnGround != 0; });
        ASSERT_LE(landed, 120);
        EXPECT_LT(hero->mCentre.x, kTallWallLeft - 4.0f);
        RunGameFrames(30);

        // Up toward the ledge: the ledge request starts the climb in the air.
        pad.LeftStick(-1.0f, 0.5f);
        PressJump(pad);
        EXPECT_EQ(hero->GetCurrentAnim(), 8);
        const int32_t climbing = RunUntil(40, [&] { return hero->GetCurrentAnim() == 26; });
        ASSERT_LE(climbing, 40) << "the ledge climb started";
        EXPECT_EQ(hero->mScrambling, 1);
        EXPECT_NEAR(hero->mLedgeStart.mPoint.y, kLedgeTop, 0.05f);
        const int32_t onTop = RunUntil(90, [&] {
            return hero->mOnGround != 0 && hero->mPosition.y > kLedgeTop - 1.0f && hero->mCentre.x < kLedgeRight;
        });
        ASSERT_LE(onTop, 90) << "pushed over the ledge";

        // The stick let go ends the scramble; the hero stands on the ledge.
        pad.LeftStick(0.0f, 0.0f);
        RunGameFrames(1);
        EXPECT_EQ(hero->mScrambling, 0);
        EXPECT_NE(hero->GetCurrentAnim(), 26);
        for (int32_t frame = 0; frame < 20; ++frame)
        {
            RunGameFrames(1);
            EXPECT_GT(hero->mPosition.y, kLedgeTop - 1.0f) << "frame " << frame;
            EXPECT_GT(hero->mCentre.x, kLedgeLeft);
            EXPECT_LT(hero->mCentre.x, kLedgeRight);
        }
        EXPECT_EQ(hero->mOnGround, 1);

        pad.Detach();
        gStateManager->RequestState(kStateFrontEnd);
        RunGameFrames(1);
        GameShutdown();
    });
}
