// The generated jump level played whole on the test clock: the hero, driven
// by a game pad read through the game's own input (the stick, the jump
// button, and the ledge request the input handling makes every frame),
// jumps from the ground, kicks off the tall wall in mid-air, lands, runs
// onto the rubber floor that throws it up, climbs onto the ledge, and from
// there drops onto the enemy penned beyond it with a stomp.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputManager.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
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
constexpr int32_t kAnimJumpStart = 8;
constexpr int32_t kAnimStompDown = 12;

// Walks the hero with the stick until its centre is within half a unit of
// x, and lets go of the stick there.
void GoTo(VirtualPad& pad, GO_Character& hero, float x)
{
    const int32_t frames = RunUntil(600, [&] {
        const float dx = x - hero.mCentre.x;
        pad.LeftStick(std::fabs(dx) < 0.5f ? 0.0f : (dx > 0.0f ? 1.0f : -1.0f), 0.0f);
        return std::fabs(dx) < 0.5f && hero.mOnGround != 0;
    });
    pad.LeftStick(0.0f, 0.0f);
    ASSERT_LE(frames, 600) << "walked to " << x;
}

// Running left, the hero keeps to the walkway until the rubber floor,
// which throws it up into the air without a jump.
void BounceOnTheRubberFloor(VirtualPad& pad, GO_Character& hero)
{
    pad.LeftStick(-1.0f, 0.0f);
    bool bounced = false;
    for (int32_t frame = 0; frame < 300 && !bounced; ++frame)
    {
        RunGameFrames(1);
        if (hero.mCentre.x > kRubberRight + 2.0f)
        {
            ASSERT_NE(hero.mOnGround, 0) << "the walkway keeps the running hero down, at x " << hero.mCentre.x;
        }
        bounced = hero.GetCurrentAnim() == kAnimJumpStart && hero.mVelocity.y > 5.0f;
    }
    pad.LeftStick(0.0f, 0.0f);
    ASSERT_TRUE(bounced) << "the rubber threw the hero up";
    EXPECT_GT(hero.mCentre.x, kRubberLeft - 3.0f);
    EXPECT_LT(hero.mCentre.x, kRubberRight + 3.0f);
    EXPECT_LE(RunUntil(5, [&] { return hero.mOnGround == 0; }), 5) << "off the floor";
    ASSERT_LE(RunUntil(120, [&] { return hero.mOnGround != 0; }), 120) << "came down again";
}

// From the ledge's far edge the hero jumps toward the enemy below, steers
// over it in the air and pushes the stick down to stomp; the stomp hurts
// the enemy once by twelve times the hero's height.
void StompTheEnemyFromTheLedge(VirtualPad& pad, GO_Character& hero, GO_Character& enemy)
{
    GoTo(pad, hero, kLedgeLeft + 1.5f);
    RunGameFrames(10);
    const float health = enemy.mHealth;
    const float stomp = 12.0f * hero.mHeight;
    pad.LeftStick(-0.6f, 0.0f);
    PressJump(pad);
    ASSERT_EQ(hero.mJumping, 1);
    bool stomped = false;
    RunUntil(120, [&] {
        const float dx = enemy.mCentre.x - hero.mCentre.x;
        if (hero.mVelocity.y < 0.0f && std::fabs(dx) < 1.0f)
        {
            pad.LeftStick(0.0f, -1.0f);
        }
        else
        {
            pad.LeftStick(std::fabs(dx) < 0.3f ? 0.0f : (dx > 0.0f ? 0.6f : -0.6f), 0.0f);
        }
        stomped = stomped || hero.GetCurrentAnim() == kAnimStompDown;
        return enemy.mHealth < health;
    });
    pad.LeftStick(0.0f, 0.0f);
    EXPECT_TRUE(stomped) << "the stick pushed down in the air started a stomp";
    EXPECT_NEAR(enemy.mHealth, health - stomp, 1e-3f) << "the stomp hurt the enemy";
    RunGameFrames(60);
    EXPECT_NEAR(enemy.mHealth, health - stomp, 1e-3f) << "once";
}
} // namespace

TEST(JumpLevelPlay, TheHeroJumpsKicksOffTheWallBouncesOnRubberClimbsOntoTheLedgeAndStompsTheEnemyBelow)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kJumpLevelWorld, kJumpLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    GO_Character* enemy = gCharacters[4];
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->mIsAI, 1);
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

    BounceOnTheRubberFloor(pad, *hero);
    GoTo(pad, *hero, kLedgeRight + 5.0f);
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

    StompTheEnemyFromTheLedge(pad, *hero, *enemy);
    pad.Detach();
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
