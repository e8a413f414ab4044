// The effect bursts and the emitters' handlers in generated levels played
// whole on the test clock: the cheddar chunk's missile strikes the earth
// wall behind the cherry and explodes with its fire, light and terrain cut;
// the gorgonzola's bomb lands, bounces, arms, comes to rest and bursts into
// canisters and clouds; the carrot's blasts splash along the ramp they graze.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/math/MathUtil.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include "SpawnRecord.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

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

// The outline points of the level's shape of the UID within the distance of
// a point.
int32_t ShapePointsNear(int32_t uid, Vector4 at, float distance)
{
    int32_t n = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = dynamic_cast<const GO_Mesh*>(object);
        if (mesh == nullptr || mesh->mUID != uid)
        {
            continue;
        }
        for (const LinePoint* p : mesh->mlinepoints)
        {
            n += std::hypot(p->mWorldPos.x - at.x, p->mWorldPos.y - at.y) < distance ? 1 : 0;
        }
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

TEST(EffectLevelsGame, ACheddarMissileStrikesTheWallBehindTheHeroAndExplodes)
{
    EffectLevel game(kMissileLevelWorld, kMissileLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    const GO_Character* cheddar = gCharacters[4];
    ASSERT_NE(cheddar, nullptr);
    ASSERT_EQ(cheddar->mType, kCheddarType);

    // Frames until an explosion goes off at the wall's face.
    bool missileSeen = false;
    bool struck = false;
    for (int32_t frame = 0; frame < 1200 && !struck; ++frame)
    {
        const int32_t blasts = gExplosionRequests;
        const SpawnRecord record(*gParticleManager);
        const int32_t wallPointsBefore =
            ShapePointsNear(kMissileWall, VectorSet(kMissileWallLeft, kGroundTop + 2.0f, 0.0f, 0.0f), 100.0f);
        RunGameFrames(1);
        missileSeen = missileSeen || OwnedEmitter(kMissile, cheddar) != nullptr;
        if (gExplosionRequests == blasts || std::fabs(gLastExplosion.mPosition.x - kMissileWallLeft) > 1.0f)
        {
            continue;
        }
        struck = true;
        const Vector4 at = gLastExplosion.mPosition;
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
        EXPECT_EQ(lights, 1);
        // The cut queued with it is made in the same frame: the wall's face
        // around the blast is gone.
        EXPECT_GT(wallPointsBefore, 0);
        EXPECT_EQ(ShapePointsNear(kMissileWall, at, 2.0f), 0) << "a hole where the missile struck";
    }
    EXPECT_TRUE(missileSeen) << "the cheddar chunk fired";
    EXPECT_TRUE(struck) << "no missile struck the wall";
}

TEST(EffectLevelsGame, AGorgonzolaBombBouncesArmsComesToRestAndBursts)
{
    EffectLevel game(kGasLevelWorld, kGasLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    const GO_Character* gorgonzola = gCharacters[4];
    ASSERT_NE(gorgonzola, nullptr);
    ASSERT_EQ(gorgonzola->mType, kGorgonzolaType);

    ParticleEmitter* bomb = nullptr;
    const LinePoint* bombPoint = nullptr;
    ASSERT_LE(RunUntil(900, [&] { return (bomb = OwnedEmitter(kBomb, gorgonzola)) != nullptr; }), 900)
        << "the gorgonzola threw";
    bombPoint = bomb->mPoint;
    float armedAt = -1.0f;
    bool detonated = false;
    for (int32_t frame = 0; frame < 300 && !detonated; ++frame)
    {
        ASSERT_EQ(bomb->mPoint, bombPoint) << "the bomb ended before it burst";
        const SpawnRecord record(*gParticleManager);
        RunGameFrames(1);
        if (armedAt < 0.0f && bomb->mFuse > 0.0f)
        {
            armedAt = gLevel->mClock;
            EXPECT_GT(bomb->mVelocity.y, 0.0f) << "armed by a bounce";
        }
        if (bomb->mPoint == nullptr || bomb->mPoint->mRemoval != 10)
        {
            continue;
        }
        detonated = true;
        ASSERT_GT(armedAt, 0.0f) << "it burst before it ever bounced";
        EXPECT_LT(gLevel->mClock - armedAt, 2.0f) << "at rest before its fuse ran out";
        EXPECT_GT(bomb->mFuse, 0.0f);
        EXPECT_LT(Vector3LengthScalar(bomb->mVelocity), 0.03f);
        EXPECT_GT(std::fabs(bomb->mPosition.x - gPlayers[0]->mCharacter->mCentre.x), 2.0f) << "short of the hero";
        EXPECT_GE(record.Emitters(kBlastRing), 20);
        EXPECT_GE(record.Emitters(kCanister), 15);
        EXPECT_GE(record.Emitters(kCloud), 300);
    }
    EXPECT_TRUE(detonated);
    // The canisters fly on, land and burst into clouds of their own.
    const SpawnRecord later(*gParticleManager);
    RunGameFrames(120);
    EXPECT_GT(later.Emitters(kCloud), 0);
}

TEST(EffectLevelsGame, TheCarrotsBlastsSplashAlongTheRampTheyGraze)
{
    EffectLevel game(kGasLevelWorld, kGasLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* carrot = gPlayers[0]->mCharacter;
    ASSERT_NE(carrot, nullptr);
    ASSERT_EQ(carrot->mType, kCarrotType);
    RunGameFrames(2);
    ASSERT_LE(RunUntil(120, [&] { return gPlayers[0]->mCharacter->mMagic >= 10.0f; }), 120)
        << "the magic under the hero is taken";
    // A short push turns the carrot toward the ramp; then it fires.
    HoldKeys(game.keys, {SDL_SCANCODE_LEFT}, 4);
    RunGameFrames(20);
    int32_t splashes = 0;
    int32_t blasts = 0;
    game.keys.SetKey(SDL_SCANCODE_C, true);
    for (int32_t frame = 0; frame < 120; ++frame)
    {
        RunGameFrames(1);
        // The blasts and splashes started this frame.
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = gParticleManager->mEmitters[i];
            if (e.mActive <= 0 || e.mId != kFireBlast || e.mOwner != gPlayers[0]->mCharacter || e.mAge > 0.02f)
            {
                continue;
            }
            (e.mProjectileKind == 0.5f ? splashes : blasts) += 1;
        }
    }
    game.keys.SetKey(SDL_SCANCODE_C, false);
    EXPECT_GT(blasts, 3) << "the carrot fired";
    EXPECT_GT(splashes, 0) << "no blast splashed off the ramp";
    EXPECT_EQ(gLastExplosion.mCut, 0) << "fire blasts cut nothing";
}
