// Whole game: the generated pickup level played on the test clock. Its file
// places every kind of pickup; the hero, hurt, runs right into the health
// pickup, which bursts, flies to it and heals 30 with its sound and light;
// the speed pickup then brings out the older pictures of the hero's trail,
// which a plain run never draws; the level star sets the level's star flag
// and the HUD's star flash.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ShaderPipe.h"
#include "render/PredicatedTiling.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// The live placed pickup of that id, or null.
ParticleEmitter* LivePickup(int32_t id)
{
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& e = gParticleManager->mEmitters[i];
        if (e.mActive > 0 && e.mPickup == 1 && e.mId == id)
        {
            return &e;
        }
    }
    return nullptr;
}

// Window pixels the hero's older trail pictures put on screen away from its
// newest picture: the frame drawn again with every ring picture but the
// newest swapped for the clear image, against the frame as it is, from the
// same random state.
int32_t OlderTrailPixels(GO_Character* hero)
{
    const uint32_t seed = gRandomState;
    const std::vector<uint32_t> whole = RenderAndReadWindow();
    const uint32_t after = gRandomState;
    Texture* kept[GO_Character::kTrailSize] = {};
    for (int32_t k = 0; k < GO_Character::kTrailSize; ++k)
    {
        kept[k] = hero->mTrailTextures[k];
        if (k != hero->mTrailIndex)
        {
            hero->mTrailTextures[k] = gPredicatedTiling->mCharacterTarget2;
        }
    }
    gRandomState = seed;
    const std::vector<uint32_t> newestOnly = RenderAndReadWindow();
    for (int32_t k = 0; k < GO_Character::kTrailSize; ++k)
    {
        hero->mTrailTextures[k] = kept[k];
    }
    gRandomState = after;
    // The newest picture itself is drawn afresh by every render: its square
    // (and a margin) is left out.
    const Vector4 newest = gShaderPipe->GetCamera()->WorldToScreen(hero->mTrailPositions[hero->mTrailIndex]);
    const float half = hero->mScreenSize * 0.5f + 4.0f;
    int32_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
    {
        const float x = static_cast<float>(i % kWindowWidth);
        const float y = static_cast<float>(kWindowHeight) - static_cast<float>(i / kWindowWidth);
        const bool inNewest = std::fabs(x - newest.x) <= half && std::fabs(y - newest.y) <= half;
        differing += !inNewest && whole[i] != newestOnly[i] ? 1 : 0;
    }
    return differing;
}

bool LightOfColor(float r, float g, float b)
{
    for (const PointLight& light : gLevel->mLightManager->mPointLights)
    {
        if (light.mActive != 0 && std::fabs(light.mColor.x - r) < 1e-4f && std::fabs(light.mColor.y - g) < 1e-4f &&
            std::fabs(light.mColor.z - b) < 1e-4f)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(PickupLevelPlay, TheHeroHealsRunsFastWithItsTrailAndTakesTheLevelStar)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kPickupLevelWorld, kPickupLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    // The file's pickups, each where the layout put it; the token's
    // presence is noted.
    for (const PickupPlace& place : kPickupLevelPickups)
    {
        const ParticleEmitter* pickup = LivePickup(place.id);
        ASSERT_NE(pickup, nullptr) << place.id;
        EXPECT_NEAR(pickup->mPulsePeriod, place.period, 1e-5f) << place.id;
        EXPECT_NEAR(pickup->mPosition.x, place.x, 0.5f) << place.id;
    }
    EXPECT_EQ(gLevel->mHasSpecialPickup, 1);
    EXPECT_EQ(gLevel->mCrystalCollected, 0);

    ParticleEmitter* health = LivePickup(kHealthPickup.id);
    hero->ApplyDamage(40.0f, 0, nullptr);
    ASSERT_FLOAT_EQ(hero->mHealth, 60.0f);
    const int32_t heartSounds = gSoundManager->CountPlayRequests(323);

    // A plain run draws the newest picture alone.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    ASSERT_LE(RunUntil(200, [&] { return hero->mCentre.x > kHealthPickup.x - 5.0f; }), 200);
    EXPECT_EQ(hero->mSpeedTimer, 0.0f);
    EXPECT_EQ(OlderTrailPixels(hero), 0);

    // The health pickup is claimed, bursts, flies in and heals.
    ASSERT_LE(RunUntil(200, [&] { return health->mTarget == hero; }), 200);
    float lastHealth = hero->mHealth;
    ASSERT_LE(RunUntil(120,
                       [&] {
                           if (health->mActive != 0)
                           {
                               lastHealth = hero->mHealth;
                               return false;
                           }
                           return true;
                       }),
              120);
    // Health comes back slowly on its own, a little in the grant's frame too.
    EXPECT_NEAR(hero->mHealth, lastHealth + 30.0f, 0.05f);
    // Asked once; whether it sounds depends on a free channel of the eight,
    // and the blink of every pickup in reach plays each frame.
    EXPECT_EQ(gSoundManager->CountPlayRequests(323), heartSounds + 1);
    EXPECT_TRUE(LightOfColor(1.5f, 0.0f, -0.2f));

    // The speed pickup: the older pictures now show behind the hero.
    ASSERT_LE(RunUntil(300, [&] { return hero->mSpeedTimer > 0.0f; }), 300);
    RunGameFrames(GO_Character::kTrailSize);
    EXPECT_GT(OlderTrailPixels(hero), 200);

    // The level star.
    ASSERT_LE(RunUntil(300, [&] { return gLevel->mCrystalCollected != 0; }), 300);
    EXPECT_GT(gLevel->mCrystalFlash, 0.9f);
    keys.SetKey(SDL_SCANCODE_RIGHT, false);

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
    SetInputSource(nullptr);
}
