// The effect bursts and the emitters' handlers in generated levels played
// whole on the test clock: the cheddar chunk's missile strikes the ground
// and explodes with its fire, light and queued terrain cut;
// the gorgonzola's bomb lands, bounces, arms, comes to rest and bursts into
// canisters and clouds; the carrot's blast grazing a ramp splashes along it.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/math/MathUtil.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include "SpawnRecord.h"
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
constexpr int32_t kMissile = 100;
constexpr int32_t kBomb = 104;
constexpr int32_t kCanister = 159;
constexpr int32_t kCloud = 158;
constexpr int32_t kBlastRing = 160;
constexpr int32_t kFireBlast = 116;

struct EffectLevel
{
    EffectLevel(int32_t world, int32_t level)
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        LaunchStoryLevel(world, level, 0);
    }
    ~EffectLevel()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }
    ScopedUserRoot user;
    TestInputSource keys;
};

// Where the level's drawn terrain runs: the outline points of its shapes,
// the characters' discs left out.
std::vector<Vector4> TerrainPoints()
{
    std::vector<Vector4> points;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = dynamic_cast<const GO_Mesh*>(object);
        if (mesh == nullptr || IsCharacterDisc(object))
        {
            continue;
        }
        for (const LinePoint* p : mesh->mlinepoints)
        {
            points.push_back(p->mWorldPos);
        }
    }
    return points;
}

int32_t PointsNear(const std::vector<Vector4>& points, Vector4 at, float distance)
{
    int32_t n = 0;
    for (const Vector4& p : points)
    {
        n += std::hypot(p.x - at.x, p.y - at.y) < distance ? 1 : 0;
    }
    return n;
}

// The first live emitter of the id owned by the character, or null.
ParticleEmitter* OwnedEmitter(int32_t id, const GO_Character* owner)
{
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& e = gParticleManager->mEmitters[i];
        if (e.mActive > 0 && e.mId == id && e.mOwner == owner)
        {
            return &e;
        }
    }
    return nullptr;
}
} // namespace

TEST(EffectLevelsGame, ACheddarMissileStrikesTheGroundAndExplodes)
{
    EffectLevel game(kMissileLevelWorld, kMissileLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    const GO_Character* cheddar = gCharacters[4];
    ASSERT_NE(cheddar, nullptr);
    ASSERT_EQ(cheddar->mType, kCheddarType);

    // Frames until a missile's blast goes off where there was terrain (the
    // missiles that strike the hero burst at the hero instead).
    bool missileSeen = false;
    bool struck = false;
    for (int32_t frame = 0; frame < 1200 && !struck && gPlayers[0]->mCharacter->mHealth > 0.0f; ++frame)
    {
        const int32_t blasts = gExplosionRequests;
        const SpawnRecord record(*gParticleManager);
        const std::vector<Vector4> terrain = TerrainPoints();
        RunGameFrames(1);
        missileSeen = missileSeen || OwnedEmitter(kMissile, cheddar) != nullptr;
        const Vector4 at = gLastExplosion.mPosition;
        if (gExplosionRequests == blasts || PointsNear(terrain, at, 1.0f) == 0)
        {
            continue;
        }
        struck = true;
        EXPECT_EQ(gLastExplosion.mSize, 2.5f) << "a missile's blast";
        EXPECT_EQ(gLastExplosion.mCut, 1);
        // Its fire and smoke.
        EXPECT_GE(record.Particles(18), 250);
        EXPECT_GE(record.Emitters(117), 1);
        EXPECT_GE(record.Emitters(143), 1);
        // Its light.
        int32_t lights = 0;
        for (const PointLight& light : gLevel->mLightManager->mPointLights)
        {
            lights += light.mActive > 0 && light.mBaseOuterRadius == 16.0f &&
                              std::fabs(light.mPosition.x - at.x) < 0.01f
                          ? 1
                          : 0;
        }
        EXPECT_GE(lights, 1);
        // The cut queued with it is taken by the level in the same frame,
        // which shakes the camera by the cut's radius (the drawing page's
        // shape alteration that would open the hole is not there yet).
        EXPECT_GT(gPlayers[0]->mCamera->mShakeStrength, 0.2f);
        EXPECT_EQ(gLevel->mTerrainCutCount, 0);
    }
    EXPECT_TRUE(missileSeen) << "the cheddar chunk fired";
    EXPECT_TRUE(struck) << "no missile struck the terrain";
}

TEST(EffectLevelsGame, AGorgonzolaBombBouncesArmsComesToRestAndBursts)
{
    EffectLevel game(kGasLevelWorld, kGasLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    const GO_Character* gorgonzola = gCharacters[4];
    ASSERT_NE(gorgonzola, nullptr);
    ASSERT_EQ(gorgonzola->mType, kGorgonzolaType);

    ParticleEmitter* bomb = nullptr;
    ASSERT_LE(RunUntil(900, [&] { return (bomb = OwnedEmitter(kBomb, gorgonzola)) != nullptr; }), 900)
        << "the gorgonzola threw";
    const LinePoint* bombPoint = bomb->mPoint;
    // Where the hero stood when the bomb left the thrower's hand: the gas
    // may take the hero before the bomb bursts.
    const float heroX = gPlayers[0]->mCharacter->mCentre.x;
    float armedAt = -1.0f;
    bool detonated = false;
    for (int32_t frame = 0; frame < 300 && !detonated; ++frame)
    {
        // The bomb as it enters the frame: its point is let go in the frame
        // it bursts.
        ASSERT_EQ(bomb->mPoint, bombPoint) << "the bomb ended before it burst";
        const Vector4 at = bomb->mPosition;
        const float fuse = bomb->mFuse;
        const float speed = Vector3LengthScalar(bomb->mVelocity);
        const SpawnRecord record(*gParticleManager);
        RunGameFrames(1);
        // The burst is this bomb's canisters starting where it lay: any
        // other of the thrower's bombs (it throws while it sees the hero)
        // bursts elsewhere.
        const int32_t burst = record.Emitters(kCanister, [&](const ParticleEmitter& e) {
            return e.mOwner == gorgonzola && Vector3LengthScalar(e.mPosition - at) <= 2.0f;
        });
        if (burst == 0)
        {
            if (armedAt < 0.0f && bomb->mPoint == bombPoint && bomb->mFuse > 0.0f)
            {
                armedAt = gLevel->mClock;
                EXPECT_GT(bomb->mVelocity.y, 0.0f) << "armed by a bounce";
            }
            continue;
        }
        detonated = true;
        ASSERT_GT(armedAt, 0.0f) << "it burst before it ever bounced";
        EXPECT_LT(gLevel->mClock - armedAt, 2.0f) << "at rest before its fuse ran out";
        EXPECT_GT(fuse, 0.0f);
        EXPECT_LT(speed, 0.1f) << "it had all but stopped";
        EXPECT_GT(std::fabs(at.x - heroX), 2.0f) << "short of the hero";
        EXPECT_GE(record.Emitters(kBlastRing), 20);
        EXPECT_GE(record.Emitters(kCanister), 15);
        EXPECT_GE(record.Emitters(kCloud), 300);
    }
    EXPECT_TRUE(detonated);
    // The canisters fly on, land and burst into forty clouds each.
    const SpawnRecord later(*gParticleManager);
    int32_t clouds = 0;
    for (int32_t k = 0; k < 24; ++k)
    {
        RunGameFrames(5);
        clouds = std::max(clouds, later.Emitters(kCloud));
    }
    EXPECT_GE(clouds, 40);
}

TEST(EffectLevelsGame, TheCarrotsBlastGrazingTheRampSplashesAlongIt)
{
    EffectLevel game(kGasLevelWorld, kGasLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* carrot = gPlayers[0]->mCharacter;
    ASSERT_NE(carrot, nullptr);
    ASSERT_EQ(carrot->mType, kCarrotType);
    RunGameFrames(2);
    ASSERT_LE(RunUntil(120, [&] { return carrot->mMagic >= 10.0f; }), 120) << "the magic under the hero is taken";
    // A tap to the left turns the carrot toward the ramp; then it stands.
    HoldKeys(game.keys, {SDL_SCANCODE_LEFT}, 4);
    RunGameFrames(30);
    ASSERT_LT(carrot->GetFacingVector().x, 0.0f);

    // Held, the special fires a level blast from the hands every quarter
    // second; at the hands' height it meets the gentle slope at a glance (a
    // blast jittered down to the ground at the feet grazes that instead).
    // Its splashes fall, which is how they differ from the blast itself.
    const auto overRamp = [](Vector4 p) {
        const float top = kGroundTop + kGasRampRise * (kGasRampRight - p.x) / (kGasRampRight - kGasRampLeft);
        return p.x > kGasRampLeft && p.x < kGasRampRight && std::fabs(p.y - top) < 1.0f;
    };
    const auto blast = [&](const ParticleEmitter& e) { return e.mOwner == carrot && e.mGravity == 0.0f; };
    const auto splash = [&](const ParticleEmitter& e) { return e.mOwner == carrot && e.mGravity != 0.0f; };
    const auto rampSplash = [&](const ParticleEmitter& e) { return splash(e) && overRamp(e.mPosition); };
    game.keys.SetKey(SDL_SCANCODE_C, true);
    int32_t blasts = 0;
    int32_t rampHits = 0;
    int32_t rampSplashes = 0;
    for (int32_t frame = 0; frame < 100 && carrot->mMagic >= 2.0f; ++frame)
    {
        const int32_t explosions = gExplosionRequests;
        const SpawnRecord record(*gParticleManager);
        RunGameFrames(1);
        blasts += record.Emitters(kFireBlast, blast);
        const int32_t started = record.Emitters(kFireBlast, rampSplash);
        // One blast ends in a frame: its splashes are five at most.
        EXPECT_LE(record.Emitters(kFireBlast, splash), 5);
        rampSplashes += started;
        // The blast's own burst where it met the ramp's top (a falling
        // splash's smaller one may come later in the frame and hide it).
        rampHits += gExplosionRequests > explosions && gLastExplosion.mSize == 1.0f &&
                            overRamp(gLastExplosion.mPosition)
                        ? 1
                        : 0;
    }
    game.keys.SetKey(SDL_SCANCODE_C, false);
    EXPECT_GE(blasts, 4);
    EXPECT_GE(rampHits, 3) << "the blasts met the ramp";
    // Each grazing hit splashes with better than even odds: over three or
    // more hits none at all is all but impossible.
    EXPECT_GE(rampSplashes, 1);
}
