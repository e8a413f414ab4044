// The generated enemy level played whole on the test clock: a steak far from
// the hero waits, patrols and turns 3 units from the level's side; a steak
// near the hero notices it only after 3 s, then walks up to it facing it and
// punches it down; when the hero dies both stop, face the camera and play
// their victory while the result countdown is above their own delay.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace StoryLevelLayout;

namespace
{
constexpr float kFaceLeft = 1.5707964f;
constexpr float kFaceRight = -1.5707964f;
constexpr int32_t kVictory = 7;
constexpr int32_t kLook1 = 57;
constexpr int32_t kLook2 = 58;

// Runs frames until the level clock reaches the time, calling check after each.
template <typename Check>
void RunUntil(float clock, Check check)
{
    for (int32_t frame = 0; frame < 2000 && gLevel != nullptr && gLevel->mClock < clock; ++frame)
    {
        RunGameFrames(1);
        check();
    }
}
} // namespace

TEST(EnemyLevelPlay, EnemiesPatrolNoticeTheHeroAfterThreeSecondsAndCelebrateItsDeath)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kEnemyLevelWorld, kEnemyLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = gCharacters[0];
    GO_Character* near = gCharacters[4];
    GO_Character* far = gCharacters[5];
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(near->mType, kSteakType);
    ASSERT_EQ(far->mIsAI, 1);
    const float nearStart = near->mCentre.x;
    const float farStart = far->mCentre.x;

    // Before 3 s: the near steak has not noticed the hero and has not moved.
    RunUntil(2.95f, [&] {
        EXPECT_EQ(near->mAlert, 0.0f);
        EXPECT_EQ(near->mReachResult, 0);
    });
    EXPECT_NEAR(near->mCentre.x, nearStart, 0.3f);
    EXPECT_NEAR(far->mCentre.x, farStart, 0.3f) << "the far steak waits";
    EXPECT_FLOAT_EQ(far->mFacing, kFaceLeft) << "it turned from the camera toward -x";

    // Then: the near steak walks up to the hero, holds it as its target,
    // facing it, and boxes it until it falls; meanwhile the far one walks to
    // the side, turns 3 units from it and looks around before walking back.
    float noticedAt = -1.0f;
    float alertX = 0.0f;
    float turnX = -1.0f;
    float waitAfterTurn = 0.0f;
    float farWalked = 0.0f;
    float heroX = hero->mCentre.x;
    // How long it looks around after the turn depends on the look clip it
    // draws at random, and the hero may fall before it is over: the walk
    // back is waited for and measured from its own start.
    float patrolStart = -1.0f;
    float turnClock = -1.0f;
    float backStart = -1.0f;
    // How fast the punches fell the hero depends on their random draws too:
    // until the far steak has turned, the hero steps back (away from the
    // near steak, on its -x side) whenever the near one comes close.
    for (int32_t frame = 0; frame < 3000 && gLevel->mClock < 20.0f && hero->mHealth > 0.0f; ++frame)
    {
        if (turnX < 0.0f && near->mAlert > 0.0f && near->mCentre.x - hero->mCentre.x < 5.0f)
        {
            HoldKeys(keys, {SDL_SCANCODE_LEFT}, 1);
        }
        else
        {
            RunGameFrames(1);
        }
        heroX = hero->mCentre.x;
        if (noticedAt < 0.0f && near->mAlert > 0.0f)
        {
            noticedAt = gLevel->mClock;
            alertX = near->mCentre.x;
            EXPECT_GT(near->mFacing, 0.0f) << "facing the hero, on its -x side";
        }
        farWalked = std::max(farWalked, farStart - far->mCentre.x);
        if (patrolStart < 0.0f && farWalked > 0.02f)
        {
            patrolStart = gLevel->mClock;
        }
        if (turnX < 0.0f && far->mFacing == kFaceRight)
        {
            turnX = far->mCentre.x;
            waitAfterTurn = far->mWaitTimer;
            turnClock = gLevel->mClock;
        }
        if (turnX > 0.0f && backStart < 0.0f && far->mCentre.x > turnX + 0.02f)
        {
            backStart = gLevel->mClock;
        }
        EXPECT_GT(far->mCentre.x, 1.5f) << "never beyond the turn";
    }
    EXPECT_GE(noticedAt, 3.0f);
    EXPECT_LT(alertX, nearStart - 0.5f) << "it walked toward the hero first";
    EXPECT_LE(hero->mHealth, 0.0f) << "its punches felled the hero";
    EXPECT_LE(std::fabs(near->mCentre.x - heroX), 7.5f);
    EXPECT_GT(farWalked, 3.0f) << "the far steak patrolled";
    EXPECT_GT(turnX, 0.0f) << "it turned at the side";
    EXPECT_LT(turnX, 3.0f);
    EXPECT_GT(turnX, 2.0f);
    EXPECT_GT(waitAfterTurn, 0.0f) << "it stands to look around after the turn";
    if (backStart < 0.0f)
    {
        // The hero fell while it still looked around: it stands where it
        // turned, in its look clip.
        EXPECT_NEAR(far->mCentre.x, turnX, 0.05f);
        EXPECT_TRUE(far->mCurrentAnim == kLook1 || far->mCurrentAnim == kLook2) << far->mCurrentAnim;
    }
    else
    {
        // Otherwise it stood a while, then walks back at its patrol pace
        // (once it has been walking long enough for its start from rest
        // not to count).
        EXPECT_GT(backStart, turnClock + waitAfterTurn);
        const float pace = farWalked / (turnClock - patrolStart);
        const float walkTime = gLevel->mClock - backStart;
        EXPECT_GT(far->mCentre.x, turnX) << "and walks back";
        if (walkTime > 0.5f)
        {
            EXPECT_GT(far->mCentre.x - turnX, 0.5f * pace * walkTime);
        }
        EXPECT_LT(far->mCentre.x - turnX, 1.2f * pace * walkTime + 0.05f);
    }

    // The hero is down: both steaks face the camera and play their victory
    // once the countdown has started, while it is above their own delay.
    ASSERT_GT(near->mVictoryDelay, 0.0f);
    float nearCelebrated = -1.0f;
    float farCelebrated = -1.0f;
    for (int32_t frame = 0; frame < 50 && gLevel != nullptr; ++frame)
    {
        RunGameFrames(1);
        const float countdown = gRuleset != nullptr ? gRuleset->mEndCountdown : 0.0f;
        if (nearCelebrated < 0.0f && near->mCurrentAnim == kVictory)
        {
            nearCelebrated = countdown;
            EXPECT_EQ(near->mFacing, 0.0f);
        }
        if (farCelebrated < 0.0f && far->mCurrentAnim == kVictory)
        {
            farCelebrated = countdown;
            EXPECT_EQ(far->mFacing, 0.0f);
        }
    }
    EXPECT_GT(nearCelebrated, near->mVictoryDelay - 0.05f);
    EXPECT_GT(farCelebrated, far->mVictoryDelay - 0.05f);
    SetInputSource(nullptr);
    GameShutdown();
}
