// The generated portal levels played whole: what falls into the pair level's
// lying portal (the hero, a small crate, a water column) comes out of its
// brother beyond the wall moving away from it, while a crate too large
// stays; and the exit levels end through the exit portal, for one player and
// for two, and go back to the front end.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "effects/LiquidCells.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StoryLevelLayout;

namespace
{
bool InFrontEnd()
{
    return gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd);
}

// Starts the level of the selection in the play mode, as the launch does.
void Launch(int32_t players, int32_t world, int32_t level, int32_t playMode)
{
    gUI->mPlayers = players;
    gUI->mMode = 0;
    gUI->mWorld = world;
    gUI->mLevel = level;
    gUI->mGameType = 0;
    gUI->mPlayMode = playMode;
    gUI->mShowLevelEnd = 0;
    ASSERT_TRUE(StartSelectedLevel(0));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mPlayMode, playMode);
}

// The liquid beyond the pair level's wall, which only the portal reaches
// (out of the view the liquid may sink below the ground: it is counted too).
float LiquidBeyondTheWall()
{
    const Cells amounts(gWaterGrib->mAmountTex);
    float total = 0.0f;
    for (int32_t y = 0; y < static_cast<int32_t>(2.0f * kWallTop); ++y)
    {
        for (int32_t x = static_cast<int32_t>(2.0f * (kPortalWallX + 1.0f)); x < static_cast<int32_t>(2.0f * kGroundRight);
             ++x)
        {
            total += amounts.At(x, y).z;
        }
    }
    return total;
}
} // namespace

TEST(PortalLevelGame, WhatFallsIntoTheLyingPortalLeavesItsBrotherMovingAway)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    Launch(0, kPortalLevelWorld, kPortalLevelIndex, 0);
    ASSERT_EQ(gLevel->mHasLiquid, 1);
    const GO_Mesh* small = MeshByUid(kPortalSmallCrate);
    const GO_Mesh* large = MeshByUid(kPortalLargeCrate);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_LT(small->mRadius, 3.0f);
    EXPECT_GE(large->mRadius, 3.0f);

    // Each comes out of the standing portal moving +x, away from its front.
    struct Arrival
    {
        bool seen = false;
        Vector4 position = {};
        Vector4 velocity = {};
    };
    Arrival crate;
    Arrival hero;
    for (int32_t frame = 0; frame < 300 && !(crate.seen && hero.seen); ++frame)
    {
        RunGameFrames(1);
        if (!crate.seen && small->mPosition.x > kPortalWallX)
        {
            crate = {true, small->mPosition, small->mVelocity};
        }
        const GO_Character* c = gPlayers[0]->mCharacter;
        if (!hero.seen && c != nullptr && c->mCentre.x > kPortalWallX)
        {
            hero = {true, c->mCentre, c->mVelocity};
        }
    }
    ASSERT_TRUE(crate.seen) << "the small crate went through";
    EXPECT_NEAR(crate.position.x, kPortalOutX, 2.0f);
    EXPECT_NEAR(crate.position.y, kPortalOutY, 2.0f);
    EXPECT_GT(crate.velocity.x, 5.0f) << "moving away from the brother's front";
    ASSERT_TRUE(hero.seen) << "the hero went through";
    EXPECT_NEAR(hero.position.x, kPortalOutX, 2.0f);
    EXPECT_GE(hero.velocity.x, 14.9f) << "at 15 or more";
    EXPECT_LE(hero.velocity.x, 100.1f);

    RunGameFrames(120);
    EXPECT_LT(large->mPosition.y, kPortalInY) << "the large crate fell through the opening";
    EXPECT_LT(large->mPosition.x, kPortalWallX) << "but stayed on its side";
    const float poured = (kPortalWaterRight - kPortalWaterLeft) * (kPortalWaterTop - kPortalWaterBottom) * 4.0f;
    EXPECT_GT(LiquidBeyondTheWall(), 0.5f * poured) << "the water came through too";
    EXPECT_EQ(gLevel->mExitPortal->mPlayersThrough, 0);
    SetInputSource(nullptr);
}

TEST(PortalLevelGame, OneAndTwoPlayersFinishThroughTheExitPortal)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    struct Case
    {
        const char* name;
        int32_t players;
        int32_t world;
        int32_t level;
        int32_t playMode;
    };
    const Case cases[] = {
        {"one player", 0, kExitLevelWorld, kExitLevelIndex, 0},
        {"two players", 1, kTwoPlayerExitLevelWorld, kTwoPlayerExitLevelIndex, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Launch(c.players, c.world, c.level, c.playMode);
        if (c.playMode != 0)
        {
            ASSERT_EQ(gLevel->mNumBoundPlayers, 2) << "both heroes are the players'";
        }
        // The exit stays open until every player's character is in.
        bool enteredEarly = false;
        bool entered = false;
        const int32_t frames = RunUntil(2000, [&] {
            if (InFrontEnd())
            {
                return true;
            }
            const Portal* exit = gLevel->mExitPortal;
            if (exit->mPlayersThrough >= kExitPortalEntered)
            {
                entered = true;
                for (int32_t i = 0; i <= c.players; ++i)
                {
                    const GO_Character* hero = gPlayers[i]->mCharacter;
                    enteredEarly = enteredEarly || hero == nullptr || hero->mExitState == 0;
                }
            }
            return false;
        });
        EXPECT_LE(frames, 2000) << "the level ended";
        EXPECT_TRUE(entered);
        EXPECT_FALSE(enteredEarly) << "nobody was left outside";
        EXPECT_EQ(gUI->mShowLevelEnd, 1) << "the level-end page comes next";
    }
    SetInputSource(nullptr);
}
