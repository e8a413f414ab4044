// The generated climb level played whole on the test clock: the carrot,
// driven by a game pad read through the game's own input, clings to the
// block's wall and kicks off it, clings again, climbs the wall and over its
// ledge and stands on top; then it jumps up under the hanging slab and hangs
// from it, lets go, and runs to the ice wall, which it slides down without
// ever clinging.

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
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimJumpDown = 10;
constexpr int32_t kAnimUnderhangHang = 23;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimSlideClimb = 30;

void PressJump(VirtualPad& pad)
{
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunGameFrames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
}

// Walks the carrot with the stick until its centre is within half a unit of
// x on the ground, and lets go of the stick there.
void GoTo(VirtualPad& pad, GO_Character& hero, float x)
{
    const int32_t frames = RunUntil(900, [&] {
        const float dx = x - hero.mCentre.x;
        pad.LeftStick(std::fabs(dx) < 0.5f ? 0.0f : (dx > 0.0f ? 1.0f : -1.0f), 0.0f);
        return std::fabs(dx) < 0.5f && hero.mOnGround != 0;
    });
    pad.LeftStick(0.0f, 0.0f);
    ASSERT_LE(frames, 900) << "walked to " << x;
}

// Beside the block's wall (to its left), a jump up and into it: the carrot
// clings, and climbs a little with the stick up.
void ClingToTheBlock(VirtualPad& pad, GO_Character& hero)
{
    GoTo(pad, hero, kClimbBlockRight + 3.0f);
    RunGameFrames(10);
    pad.LeftStick(-0.6f, 0.8f);
    PressJump(pad);
    const int32_t clung = RunUntil(60, [&] { return hero.mClingState == 2; });
    ASSERT_LE(clung, 60) << "clung to the wall";
    EXPECT_LT(hero.mCentre.x, kClimbBlockRight + 1.5f);
    EXPECT_NEAR(hero.mAttachPoint.x, kClimbBlockRight, 0.1f) << "the hands on the wall's face";
    pad.LeftStick(0.0f, 1.0f);
    RunGameFrames(15);
    ASSERT_EQ(hero.mClingState, 2) << "climbing";
}
} // namespace

TEST(ClimbLevelPlay, TheCarrotClingsKicksOffClimbsOverTheLedgeHangsUnderTheSlabAndSlidesDownTheIce)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kClimbLevelWorld, kClimbLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kClimbHeroType);
    ASSERT_GT(hero->mClingAbility, 0) << "the carrot clings";
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    RunGameFrames(90);
    ASSERT_NE(gInputManager->GetController(0)->mPad, nullptr) << "the pad went to the first controller";
    ASSERT_NE(hero->mOnGround, 0) << "standing at the start";

    // On the wall with the stick let go, the carrot hangs still.
    ClingToTheBlock(pad, *hero);
    if (HasFatalFailure())
    {
        return;
    }
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(30);
    EXPECT_EQ(hero->mClingState, 2) << "holds on without the stick";
    const float heldY = hero->mCentre.y;
    RunGameFrames(20);
    EXPECT_NEAR(hero->mCentre.y, heldY, 0.1f) << "hangs still";

    // The stick away from the wall and a jump: the carrot kicks off it.
    pad.LeftStick(1.0f, 0.0f);
    const float wallX = hero->mCentre.x;
    PressJump(pad);
    EXPECT_EQ(hero->mClingState, 0) << "let go";
    EXPECT_EQ(hero->GetCurrentAnim(), kAnimJumpUp);
    RunGameFrames(20);
    EXPECT_GT(hero->mCentre.x, wallX + 2.0f) << "away from the wall";
    EXPECT_EQ(hero->mClingState, 0);
    pad.LeftStick(0.0f, 0.0f);
    ASSERT_LE(RunUntil(120, [&] { return hero->mOnGround != 0; }), 120) << "came down";

    // Back on the wall, up it and over the ledge onto the block's top.
    ClingToTheBlock(pad, *hero);
    if (HasFatalFailure())
    {
        return;
    }
    float highest = hero->mAttachPoint.y;
    const int32_t climbing = RunUntil(240, [&] {
        highest = std::fmax(highest, hero->mAttachPoint.y);
        return hero->GetCurrentAnim() == kAnimLedgeClimb;
    });
    ASSERT_LE(climbing, 240) << "climbed to the ledge, the hands got to y " << highest;
    EXPECT_EQ(hero->mScrambling, 1);
    EXPECT_NEAR(hero->mLedgePoint.y, kClimbBlockTop, 0.05f);
    pad.LeftStick(-0.5f, 0.8f);
    const int32_t onTop = RunUntil(120, [&] {
        return hero->mOnGround != 0 && hero->mCentre.y > kClimbBlockTop && hero->mCentre.x < kClimbBlockRight;
    });
    ASSERT_LE(onTop, 120) << "over the ledge";
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(30);
    EXPECT_NE(hero->mOnGround, 0) << "stands on the block";
    EXPECT_EQ(hero->mScrambling, 0);
    EXPECT_EQ(hero->mClingState, 0);
    EXPECT_GT(hero->mCentre.y, kClimbBlockTop) << "on the block's top";
    EXPECT_LT(hero->mCentre.x, kClimbBlockRight);

    // Off the block and under the slab; a jump with the stick up takes
    // hold of the slab's underside.
    GoTo(pad, *hero, (kOverhangLeft + kOverhangRight) * 0.5f);
    RunGameFrames(20);
    pad.LeftStick(0.0f, 0.6f);
    PressJump(pad);
    const int32_t hanging = RunUntil(90, [&] { return hero->mClingState == 1; });
    ASSERT_LE(hanging, 90) << "hangs under the slab";
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(40);
    EXPECT_EQ(hero->mClingState, 1);
    EXPECT_EQ(hero->GetCurrentAnim(), kAnimUnderhangHang);
    EXPECT_GT(hero->mTopPoint.y, kOverhangBottom - 1.5f) << "up at the slab";
    EXPECT_NEAR(hero->mAttachPoint.y, kOverhangBottom, 0.1f);

    // A jump with the stick let go drops it.
    PressJump(pad);
    EXPECT_EQ(hero->mClingState, 0);
    EXPECT_EQ(hero->GetCurrentAnim(), kAnimJumpDown);
    ASSERT_LE(RunUntil(120, [&] { return hero->mOnGround != 0; }), 120) << "came down";

    // At the ice wall, up and into it: the carrot slides, never clings.
    GoTo(pad, *hero, kIceWallLeft - 2.0f);
    RunGameFrames(10);
    pad.LeftStick(0.6f, 0.8f);
    PressJump(pad);
    bool slid = false;
    bool clung = false;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        RunGameFrames(1);
        slid = slid || hero->GetCurrentAnim() == kAnimSlideClimb;
        clung = clung || hero->mClingState != 0;
    }
    pad.LeftStick(0.0f, 0.0f);
    EXPECT_TRUE(slid) << "slid down the ice";
    EXPECT_FALSE(clung) << "never held the ice";
    EXPECT_LT(hero->mCentre.x, kIceWallLeft);
    pad.Detach();
}
