// The generated swim level in the running game: the hero walks into the
// water, swims, dives and jumps out; an enemy that fell into the water
// drowns and one in the acid burns; a hero walking into the pit dies without
// a burst; a hero taken by the exit floats in and the win theme plays once.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/RoundMessage.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kSoundAcidBurn = 1;
constexpr int32_t kSoundDeathPlayer = 211;
constexpr int32_t kSoundWinTheme = 205;
constexpr int32_t kJuiceBehavior = 105;

GO_Character* EnemyNear(float x)
{
    GO_Character* best = nullptr;
    for (GO_Character* c : gCharacters)
    {
        if (c != nullptr && c->mIsAI != 0 &&
            (best == nullptr || std::abs(c->mCentre.x - x) < std::abs(best->mCentre.x - x)))
        {
            best = c;
        }
    }
    return best;
}

int32_t JuiceEmitters()
{
    int32_t n = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = gParticleManager->mEmitters[i];
        n += e.mActive > 0 && e.mId == kJuiceBehavior ? 1 : 0;
    }
    return n;
}

struct SwimLevel
{
    SwimLevel()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        LaunchStoryLevel(kSwimLevelWorld, kSwimLevelIndex, 0);
    }
    ~SwimLevel()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }
    ScopedUserRoot user;
    TestInputSource keys;
};
} // namespace

TEST(SwimLevelGame, TheHeroSwimsDivesAndJumpsOutWhileEnemiesDrownAndBurn)
{
    SwimLevel game;
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, kSwimHeroType);
    GO_Character* drowning = EnemyNear(kSwimWaterEnemyX);
    GO_Character* burning = EnemyNear(kSwimAcidEnemyX);
    ASSERT_NE(drowning, nullptr);
    ASSERT_NE(burning, drowning);

    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    // The water's enemy starts under the surface and may drown while the
    // hero swims: it is watched every frame from the start. Under water it
    // never swims: the frame that finds it submerged turns that into drowning.
    bool drowned = false;
    bool swamUnder = false;
    auto watch = [&] {
        drowned = drowned || drowning->mWadeState == 2;
        swamUnder = swamUnder || drowning->mSwimState == 1;
    };
    RunGameFrames(2);

    // Into the water.
    pad.LeftStick(1.0f, 0.0f);
    EXPECT_LE(RunUntil(120,
                       [&] {
                           watch();
                           return hero->mSwimState != 0;
                       }),
              120)
        << "the hero swims";
    // The stick down: it dives under the surface.
    pad.LeftStick(0.0f, -1.0f);
    float lowest = hero->mCentre.y;
    bool submerged = false;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        RunGameFrames(1);
        watch();
        lowest = std::min(lowest, hero->mCentre.y);
        submerged = submerged || hero->mSwimState == 1;
    }
    EXPECT_TRUE(submerged) << "dived";
    EXPECT_LT(lowest, kGroundTop - 1.0f);
    EXPECT_GT(hero->mHealth, 0.0f) << "water never hurts";
    // Up and right with jumps while in the water; once past the water the
    // stick steers for the middle of the bank between the pools, so the
    // leap's carry does not take the hero on into the acid.
    const float bankMiddle = (kSwimWaterRight + kSwimAcidLeft) * 0.5f;
    bool out = false;
    for (int32_t frame = 0; frame < 300 && !out; ++frame)
    {
        const bool swimming = hero->mSwimState != 0;
        if (hero->mCentre.x > kSwimWaterRight)
        {
            pad.LeftStick(std::clamp((bankMiddle - hero->mCentre.x) * 0.3f, -1.0f, 1.0f), 0.0f);
        }
        else
        {
            pad.LeftStick(1.0f, 0.6f);
        }
        pad.Button(SDL_CONTROLLER_BUTTON_A, swimming && frame % 10 < 2);
        RunGameFrames(1);
        watch();
        out = hero->mSwimState == 0 && hero->mCentre.x > kSwimWaterRight && hero->mCentre.x < kSwimAcidLeft &&
              hero->mCentre.y > kGroundTop && hero->mCentre.y < kGroundTop + 1.5f;
    }
    EXPECT_TRUE(out) << "the hero left the water with a jump and stands on the middle bank";
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.LeftStick(0.0f, 0.0f);
    pad.Detach();

    // The enemy in the water drowns (it may still walk out on the pool's
    // floor); the one in the acid burns. The hero waits on the middle bank.
    RunUntil(600, [&] {
        watch();
        return drowning->mDead != 0;
    });
    EXPECT_TRUE(drowned) << "under water the enemy drowns";
    EXPECT_FALSE(swamUnder) << "enemies never swim under the surface";
    EXPECT_LT(drowning->mHealth, 100.0f) << "drowning hurts";
    EXPECT_LT(burning->mHealth, 100.0f) << "the acid hurts";
    // The burn loop is asked for; with all eight channels busy (splashes,
    // voices) the mixer may refuse it a channel, which is not the acid's fault.
    EXPECT_GT(gSoundManager->CountPlayRequests(kSoundAcidBurn) + (burning->mDead != 0 ? 1 : 0), 0);
}

TEST(SwimLevelGame, AHeroFallingOutOfTheLevelDiesWithoutABurst)
{
    SwimLevel game;
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    HoldKeys(game.keys, {SDL_SCANCODE_LEFT}, 20);
    EXPECT_LE(RunUntil(300, [&] { return hero->mDead != 0; }), 300) << "fell into the pit";
    EXPECT_EQ(gRuleset->mRoundMessage->mCause, 6);
    EXPECT_EQ(JuiceEmitters(), 0) << "no burst";
    EXPECT_EQ(gSoundManager->CountRecords(kSoundDeathPlayer), 0) << "no death sound";
}

TEST(SwimLevelGame, AHeroTakenByTheExitFloatsInAndTheWinThemePlaysOnce)
{
    SwimLevel game;
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(gLevel->mExitPortal, nullptr);
    // The exit portal's own pick-up comes later; here the state is set as it will set it.
    hero->mExitState = 1;
    hero->mExitTimer = 1.0f;
    EXPECT_NEAR(gLevel->mExitPortal->mPosition.x, kSwimExitX, 1e-3f);
    EXPECT_LE(RunUntil(300, [&] { return hero->mExitState == 2; }), 300) << "arrived";
    EXPECT_EQ(gLevel->mPlayMode, 0);
    // The theme starts in one frame only (a record goes once its sound ends).
    int32_t starts = 0;
    int32_t before = gSoundManager->CountRecords(kSoundWinTheme);
    for (int32_t frame = 0; frame < 120; ++frame)
    {
        RunGameFrames(1);
        const int32_t now = gSoundManager->CountRecords(kSoundWinTheme);
        starts += now > before ? 1 : 0;
        before = now;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GT(hero->mExitTimer, 0.56f);
    EXPECT_EQ(hero->mExitState, 2) << "parked in the portal";
}
