#pragma once

// A drawn level past its settling with the heroes' and enemies' types
// loaded, and the characters the enemy tests stand on its floor.

#include "ai/Navigation.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "audio/SoundManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace enemy_floor
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFaceLeft = 1.5707964f; // +pi/2 looks toward -x
constexpr float kFaceRight = -1.5707964f;
constexpr float kFloorTop = 8.0f;
constexpr float kEnemyX = 20.0f;

enum Type : int32_t
{
    kCherry = 2,
    kHotdog = 6,
    kCheddar = 7,
    kMeatball = 8,
    kHam = 9,
    kSteak = 10,
    kWedge = 11,
    kGorgonzola = 12,
};

// A drawn level past its settling, with the heroes' and enemies' types
// loaded as the start-up loads them; the character table and the random
// state put back afterwards.
struct EnemyOnFloor : ::testing::Test
{
    EnemyOnFloor()
    {
        FileSystem::Instance()->InitAssetsPath();
        for (int32_t type : {kCherry, kHotdog, kCheddar, kMeatball, kHam, kSteak, kWedge, kGorgonzola})
        {
            LoadCharacterDefinitions(type, 1);
        }
        savedElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = kFrame;
        savedRandom = gRandomState;
        gRandomState = 1;
        gLevel->mClock = 5.0f;
        gLevel->mRebindCountdown = 0;
    }
    ~EnemyOnFloor() override
    {
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
        RecountCharacters();
        Globals::gElapsedTime = savedElapsed;
        gRandomState = savedRandom;
    }

    // A fresh level; the characters go first, as their discs live in the old one.
    void NewLevel()
    {
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
        characters.clear();
        RecountCharacters();
        world.NewLevel();
        gLevel->mClock = 5.0f;
    }

    GO_Mesh* Block(float left, float bottom, float right, float top, int32_t material = kMaterialEarth)
    {
        GO_Mesh* block = world.StaticBlock(left, bottom, right, top);
        if (block != nullptr)
        {
            block->mMaterialType = material;
        }
        return block;
    }
    void Floor(float left = 5.0f, float right = 100.0f)
    {
        ASSERT_NE(Block(left, kFloorTop - 6.0f, right, kFloorTop), nullptr);
    }

    // A character standing on the floor as the ground probes leave it.
    GO_Character* Stand(int32_t type, int32_t slot, float x, float facing)
    {
        auto owned = std::make_unique<GO_Character>(type, slot, true);
        GO_Character* c = owned.get();
        characters.push_back(std::move(owned));
        c->PlaceAt(VectorSet(x, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
        c->SetFacing(facing, true);
        c->mAirTime = 1.0f;
        c->mGroundTimeThreshold = 0.18f;
        c->UpdateGroundProbes(kFrame);
        gCharacters[slot] = c;
        RecountCharacters();
        return c;
    }
    GO_Character* Hero(float x)
    {
        GO_Character* hero = Stand(kCherry, 0, x, kFaceLeft);
        hero->mIsAI = 0;
        hero->mPlayerIndex = 0;
        return hero;
    }
    // An enemy well inside player 0's view, as the view test leaves it.
    GO_Character* Enemy(int32_t type, float x = kEnemyX, float facing = kFaceRight, int32_t slot = 4)
    {
        GO_Character* enemy = Stand(type, slot, x, facing);
        enemy->mIsAI = 1;
        enemy->mPlayerIndex = -1;
        enemy->mViewEdgeDistance = 10.0f;
        return enemy;
    }
    static Vector4 Eye(const GO_Character& c)
    {
        return c.mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }

    ShapeDrawingWorld world;
    std::vector<std::unique_ptr<GO_Character>> characters;
    float savedElapsed = 0.0f;
    uint32_t savedRandom = 1;
};

// The enemy fixture with a particle manager and the loaded sounds of its
// own, so that what the weapons start can be counted.
struct EnemyFight : EnemyOnFloor
{
    EnemyFight() { Floor(); }

    // A ranged enemy facing the hero, on screen as the view test leaves it.
    GO_Character* Shooter(int32_t type, float heroDistance, float x = kEnemyX)
    {
        Hero(x + heroDistance);
        GO_Character* enemy = Enemy(type, x, heroDistance > 0.0f ? kFaceRight : kFaceLeft);
        enemy->mOnScreen = 1;
        return enemy;
    }

    // One frame of what the attacks read of the character's own update (its
    // clip advances, the shot clock runs, the attack flag clears), then the
    // AI step.
    static void Step(GO_Character* c)
    {
        c->mDef->mAnimationSet.Update(kFrame, c);
        c->mPowerShotTime += kFrame;
        c->mAttackFlag = 0;
        c->UpdateAI(kFrame);
    }

    std::vector<const ParticleEmitter*> Shots(int32_t id, const GO_Character* owner) const
    {
        std::vector<const ParticleEmitter*> found;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = particles.mEmitters[i];
            if (e.mActive > 0 && e.mId == id && e.mOwner == owner)
            {
                found.push_back(&e);
            }
        }
        return found;
    }

    SoundManager& sound = LoadedSounds();
    ParticleManager particles;
    ScopedGlobal<SoundManager*> soundGlobal{gSoundManager, &sound};
    ScopedGlobal<ParticleManager*> particleGlobal{gParticleManager, &particles};
    // No player slot holds these heroes: their health is their own, whatever
    // an earlier whole-game test left in the slots.
    ScopedGlobal<Player*> slots[kPlayerCount] = {{gPlayers[0], nullptr}, {gPlayers[1], nullptr},
                                                 {gPlayers[2], nullptr}, {gPlayers[3], nullptr}};
};

} // namespace enemy_floor
