// Whole game: a level whose ground has long straight edges, as a level made
// by hand or by another tool has them (points at the corners only), written
// by the game's own level writer and launched through the front end. The
// characters stand on it and the hero runs up its long slope no faster than
// the slope lets it.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/StateGame.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
constexpr int32_t kLevelId = 7;
constexpr float kGroundTop = 8.0f;
// The slope rises from (kSlopeFoot, kGroundTop) to (kSlopeTopX, kSlopeTopY).
constexpr float kSlopeFoot = 60.0f;
constexpr float kSlopeTopX = 100.0f;
constexpr float kSlopeTopY = 23.0f;
constexpr int32_t kEnemyType = 8;

// A long slab with a long slope on it, the hero and an enemy on the flat.
void SaveLongEdgeLevel()
{
    SaveUserLevel(kLevelId, 0, {{0, 30.0f, kGroundTop + 2.0f}, {kEnemyType, 18.0f, kGroundTop + 2.0f}}, [] {
        AddCornerShape({VectorSet(10.0f, 4.0f, 0.0f, 0.0f), VectorSet(120.0f, 4.0f, 0.0f, 0.0f),
                        VectorSet(120.0f, kGroundTop, 0.0f, 0.0f), VectorSet(10.0f, kGroundTop, 0.0f, 0.0f)});
        AddCornerShape({VectorSet(kSlopeFoot, 6.0f, 0.0f, 0.0f), VectorSet(kSlopeTopX + 10.0f, 6.0f, 0.0f, 0.0f),
                        VectorSet(kSlopeTopX + 10.0f, kSlopeTopY, 0.0f, 0.0f),
                        VectorSet(kSlopeTopX, kSlopeTopY, 0.0f, 0.0f), VectorSet(kSlopeFoot, kGroundTop, 0.0f, 0.0f)});
    });
}

// A slab of molten rock, its top long and straight, with the hero starting
// over it.
constexpr int32_t kHotLevelId = 8;

void SaveHotGroundLevel()
{
    SaveUserLevel(kHotLevelId, 0, {{0, 35.0f, kGroundTop + 3.0f}}, [] {
        AddCornerShape({VectorSet(10.0f, 4.0f, 0.0f, 0.0f), VectorSet(60.0f, 4.0f, 0.0f, 0.0f),
                        VectorSet(60.0f, kGroundTop, 0.0f, 0.0f), VectorSet(10.0f, kGroundTop, 0.0f, 0.0f)},
                       kMaterialMolten);
    });
}
} // namespace

TEST(LongEdgeGroundGame, HeroAndEnemyStandOnLongEdgesAndTheHeroRunsUpTheLongSlopeWithinItsCap)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    SaveLongEdgeLevel();

    LogCapture log;
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kLevelId));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(log.LinesWith("outline points added along the long edges of 2 shapes").size(), 1u)
        << "the load says once that it spaced the long edges";

    GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    ASSERT_NE(hero, nullptr);
    GO_Character* enemy = nullptr;
    for (GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mType == kEnemyType)
        {
            enemy = character;
        }
    }
    ASSERT_NE(enemy, nullptr);

    // Both stand on the long flat edge within two seconds, far from its
    // corners.
    const int32_t frames = RunUntil(120, [&] { return hero->mOnGround != 0 && enemy->mOnGround != 0; });
    EXPECT_LE(frames, 120) << "hero on ground " << int(hero->mOnGround) << ", enemy " << int(enemy->mOnGround);
    // And they go on standing: no bounce off an edge the probes half see.
    int32_t standing = 0;
    RunUntil(30, [&] {
        standing += hero->mOnGround != 0 && enemy->mOnGround != 0 ? 1 : 0;
        return false;
    });
    EXPECT_EQ(standing, 30);

    // Up the slope: every frame on it the speed stays within the uphill cap.
    const float rise = kSlopeTopY - kGroundTop;
    const float tangentY = rise / std::hypot(kSlopeTopX - kSlopeFoot, rise);
    const float cap = hero->mDef->mMaxSpeed * (1.0f - 0.4f * tangentY);
    int32_t onSlope = 0;
    float fastest = 0.0f;
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    RunUntil(600, [&] {
        const float x = hero->mCentre.x;
        if (x > kSlopeFoot + 5.0f && x < kSlopeTopX - 5.0f && hero->mOnGround != 0)
        {
            ++onSlope;
            fastest = std::max(fastest, std::hypot(hero->mVelocity.x, hero->mVelocity.y));
        }
        return x > kSlopeTopX - 3.0f;
    });
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_GT(hero->mCentre.x, kSlopeTopX - 3.0f) << "ran up the slope";
    EXPECT_GT(hero->mPosition.y, kSlopeTopY - 3.0f);
    EXPECT_GT(onSlope, 60) << "stood on the slope while running up it";
    EXPECT_GT(fastest, 0.5f * cap) << "it ran";
    EXPECT_LE(fastest, cap * 1.05f) << "no faster uphill than the slope's cap";
    SetInputSource(nullptr);
}

// The point under the feet is the ground's: standing on molten rock the hero
// hops about in the heat, turned to the player, and burns.
TEST(LongEdgeGroundGame, OnMoltenGroundTheHeroDancesFacingThePlayerAndBurns)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    SaveHotGroundLevel();
    if (HasFatalFailure())
    {
        return;
    }
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kHotLevelId));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    ASSERT_NE(hero, nullptr);

    ASSERT_LE(RunUntil(180, [&] { return hero->mOnGround != 0; }), 180) << "it landed";
    ASSERT_NE(hero->mGroundPoint, nullptr) << "the ground probe keeps the point under the feet";
    EXPECT_EQ(hero->mGroundPoint->mOwner->mMaterialType, kMaterialMolten);

    // Standing still in the heat.
    int32_t dancing = 0;
    const float health = hero->mHealth;
    RunUntil(60, [&] {
        dancing += hero->mCurrentAnim == 44 && hero->mHotSurface != 0 ? 1 : 0;
        return false;
    });
    EXPECT_GT(dancing, 30) << "the hot-ground dance";
    EXPECT_FLOAT_EQ(hero->mFacing, 0.0f) << "turned to the player";
    EXPECT_LT(hero->mHealth, health) << "it goes on burning";
    SetInputSource(nullptr);
}
