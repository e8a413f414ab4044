// The generated jump level played whole on the test clock: the hero, driven
// through its move input, its jump and the ledge request that the player's
// input handling makes every frame, jumps from the ground, kicks off the
// tall wall in mid-air, lands and climbs onto the ledge.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateManager.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

using namespace StoryLevelLayout;

namespace
{
// Runs frames until the condition holds, at most limit of them, with the
// ledge request of the player's input handling after each; the frames run.
int32_t RunUntil(GO_Character* hero, int32_t limit, const std::function<bool()>& done)
{
    for (int32_t frame = 1; frame <= limit; ++frame)
    {
        RunGameFrames(1);
        hero->TryClimbLedge(hero->GetFacingVector(), 1.0f, nullptr);
        if (done())
        {
            return frame;
        }
    }
    return limit + 1;
}
} // namespace

TEST(JumpLevelPlay, TheHeroJumpsKicksOffTheWallInMidAirAndClimbsOntoTheLedge)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kJumpLevelWorld, kJumpLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    RunGameFrames(60);
    ASSERT_EQ(hero->mOnGround, 1) << "standing on the walkway";
    ASSERT_GT(hero->mCentre.x, kLedgeRight);
    ASSERT_LT(hero->mCentre.x, kTallWallLeft);

    // Up and toward the wall. The ground movement turns a hero to its stick;
    // the hero is turned here as it would.
    hero->FaceSide(1);
    hero->mMoveInput.x = 1.0f;
    hero->mMoveInput.y = 0.3f;
    hero->Jump(1.0f, 1, 0);
    EXPECT_EQ(hero->mJumping, 1);
    EXPECT_EQ(hero->GetCurrentAnim(), 8);
    const int32_t nearWall = RunUntil(hero, 60, [&] {
        return hero->mCentre.x > kTallWallLeft - hero->mSize - 0.7f && hero->mJumpFrames <= 1;
    });
    ASSERT_LE(nearWall, 60) << "reached the wall";
    ASSERT_EQ(hero->mOnGround, 0);
    ASSERT_GT(hero->mVelocity.y, 0.0f) << "still rising";

    // In mid-air beside the wall the jump arms a kick-off and turns away.
    hero->Jump(1.0f, 1, 0);
    EXPECT_EQ(hero->GetCurrentAnim(), 14);
    EXPECT_EQ(hero->mKickLaunched, 0);
    EXPECT_GT(hero->mFacing, 0.0f) << "turned away from the wall";
    const float heldY = hero->mCentre.y;
    const int32_t held = RunUntil(hero, 30, [&] { return hero->mKickLaunched == 1; }) - 1;
    EXPECT_GE(held, 7) << "hung at the wall for the turn";
    EXPECT_LE(held, 8);
    EXPECT_NEAR(hero->mCentre.y, heldY, 0.05f);
    RunGameFrames(1);
    EXPECT_LT(hero->mVelocity.x, -5.0f) << "launched away from the wall";
    EXPECT_GT(hero->mVelocity.y, 5.0f) << "and up";
    const int32_t landed = RunUntil(hero, 120, [&] { return hero->mOnGround != 0; });
    ASSERT_LE(landed, 120);
    EXPECT_LT(hero->mCentre.x, kTallWallLeft - 4.0f);
    RunGameFrames(30);

    // Up toward the ledge: the ledge request starts the climb in the air.
    hero->mMoveInput.x = -1.0f;
    hero->mMoveInput.y = 0.5f;
    hero->Jump(1.0f, 1, 0);
    EXPECT_EQ(hero->GetCurrentAnim(), 8);
    const int32_t climbing = RunUntil(hero, 40, [&] { return hero->GetCurrentAnim() == 26; });
    ASSERT_LE(climbing, 40) << "the ledge climb started";
    EXPECT_EQ(hero->mScrambling, 1);
    EXPECT_NEAR(hero->mLedgeStart.mPoint.y, kLedgeTop, 0.05f);
    const int32_t onTop = RunUntil(hero, 90, [&] {
        return hero->mOnGround != 0 && hero->mPosition.y > kLedgeTop - 1.0f && hero->mCentre.x < kLedgeRight;
    });
    ASSERT_LE(onTop, 90) << "pushed over the ledge";

    // The stick let go ends the scramble; the hero stands on the ledge.
    hero->mMoveInput.x = 0.0f;
    hero->mMoveInput.y = 0.0f;
    RunUntil(hero, 1, [] { return true; });
    EXPECT_EQ(hero->mScrambling, 0);
    EXPECT_NE(hero->GetCurrentAnim(), 26);
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        RunUntil(hero, 1, [] { return true; });
        EXPECT_GT(hero->mPosition.y, kLedgeTop - 1.0f) << "frame " << frame;
        EXPECT_GT(hero->mCentre.x, kLedgeLeft);
        EXPECT_LT(hero->mCentre.x, kLedgeRight);
    }
    EXPECT_EQ(hero->mOnGround, 1);

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
