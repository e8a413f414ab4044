// Whole game: the generated pickup level played on the test clock. Its file
// places every kind of pickup; the hero, hurt, runs right into the health
// pickup, which bursts, flies to it and heals 30 with its sound and light;
// the speed pickup then brings out the older pictures of the hero's trail,
// which a plain run never draws; the level star sets the level's star flag
// and the HUD's star flash.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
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
#include <iterator>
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

// The liquid look's fade state, which every render steps on: the water
// surface strip it draws into the particle atlases' first rows is made
// anew from it each frame.
struct LiquidLookState
{
    explicit LiquidLookState(const WaterProcess& w)
        : normalFrame(w.mNormalFrame), normalClock(w.mNormalClock), lavaFrom(w.mLavaFrom), lavaTo(w.mLavaTo),
          lavaBlend(w.mLavaBlend), lavaDrift(w.mLavaDrift)
    {
        std::copy(std::begin(w.mSurfaceStrip), std::end(w.mSurfaceStrip), strip);
        std::copy(std::begin(w.mSurfaceFrom), std::end(w.mSurfaceFrom), from);
        std::copy(std::begin(w.mSurfaceTo), std::end(w.mSurfaceTo), to);
        std::copy(std::begin(w.mSurfaceBlend), std::end(w.mSurfaceBlend), blend);
    }
    void Restore(WaterProcess& w) const
    {
        w.mNormalFrame = normalFrame;
        w.mNormalClock = normalClock;
        w.mLavaFrom = lavaFrom;
        w.mLavaTo = lavaTo;
        w.mLavaBlend = lavaBlend;
        w.mLavaDrift = lavaDrift;
        std::copy(std::begin(strip), std::end(strip), w.mSurfaceStrip);
        std::copy(std::begin(from), std::end(from), w.mSurfaceFrom);
        std::copy(std::begin(to), std::end(to), w.mSurfaceTo);
        std::copy(std::begin(blend), std::end(blend), w.mSurfaceBlend);
    }
    int32_t normalFrame;
    float normalClock;
    int32_t lavaFrom;
    int32_t lavaTo;
    float lavaBlend;
    float lavaDrift;
    Texture* strip[2] = {};
    int32_t from[WaterProcess::kSurfaceTiles] = {};
    int32_t to[WaterProcess::kSurfaceTiles] = {};
    float blend[WaterProcess::kSurfaceTiles] = {};
};

// Window pixels the hero's older trail pictures put on screen away from its
// newest picture: the frame drawn again with every ring picture but the
// newest swapped for the clear image, against the frame as it is, from the
// same random state and the same liquid look (whose surface strip in the
// particle atlases animates with every render).
int32_t OlderTrailPixels(GO_Character* hero)
{
    const uint32_t seed = gRandomState;
    const LiquidLookState look(*gWaterProcess);
    const std::vector<uint32_t> whole = RenderAndReadWindow();
    const uint32_t after = gRandomState;
    const LiquidLookState lookAfter(*gWaterProcess);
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
    look.Restore(*gWaterProcess);
    const std::vector<uint32_t> newestOnly = RenderAndReadWindow();
    for (int32_t k = 0; k < GO_Character::kTrailSize; ++k)
    {
        hero->mTrailTextures[k] = kept[k];
    }
    gRandomState = after;
    lookAfter.Restore(*gWaterProcess);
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
    ASSERT_NE(gWaterProcess, nullptr);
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
