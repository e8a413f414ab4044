// Carrying in the running game: the generated carry level (a cherry between
// a heavy block and a light crate) played through the production frame on
// the test clock. The grab button is held and let go through the injected
// keyboard, and the players' own grab handling takes hold.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace StoryLevelLayout;

namespace
{
// The carry level launched through the front end and played until its hero
// has dropped to the ground beside the crate (the exit portal holds it where
// it starts for the level's first 0.9 s).
struct CarryLevel
{
    GO_Character* hero = nullptr;
    GO_Mesh* crate = nullptr;
};

void LaunchCarryLevel(CarryLevel* level)
{
    LaunchStoryLevel(kCarryLevelWorld, kCarryLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(120);
    level->hero = gPlayers[0]->mCharacter;
    ASSERT_NE(level->hero, nullptr);
    level->crate = MeshByUid(kCarryCrate);
    ASSERT_NE(level->crate, nullptr);
    ASSERT_NE(level->crate->mBody, nullptr);
    ASSERT_NE(level->hero->mOnGround, 0);
}
} // namespace

TEST(CarryGame, TheHeroLiftsCarriesAndThrowsTheCrateAndPushesTheBlock)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    CarryLevel level;
    LaunchCarryLevel(&level);
    if (HasFatalFailure())
    {
        return;
    }
    GO_Character* hero = level.hero;
    GO_Mesh* crate = level.crate;
    GO_Mesh* block = MeshByUid(kCarryBlock);
    ASSERT_NE(block, nullptr);
    const float restingY = crate->mPosition.y; // where the crate came to lie on the ground
    const float blockResting = block->mPosition.y;

    // A tap to the right turns the hero toward the crate.
    HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 3);
    RunGameFrames(20);
    ASSERT_LT(hero->mFacing, 0.0f) << "facing +x";

    // Grab held (Delete is the pad's X): the hero takes the crate and the
    // held button carries it at the hands.
    keys.SetKey(SDL_SCANCODE_DELETE, true);
    RunGameFrames(1);
    ASSERT_EQ(hero->mCarried, crate) << "the grab button takes the crate in front";
    EXPECT_EQ(hero->mCarryMode, 2) << "the crate is lifted";
    RunGameFrames(40);
    ASSERT_EQ(hero->mCarried, crate) << "still held while the button is";
    EXPECT_LT(std::fabs(crate->mPosition.x - hero->mHandsPoint.x), 2.0f) << "at the hands";
    EXPECT_GT(crate->mPosition.y, restingY + 0.5f) << "off the ground";
    EXPECT_GT(hero->mThrowSpeed, 0.0f) << "kept for the throw preview";

    // The stick to the right, then the button let go: a throw along the stick.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    RunGameFrames(1);
    keys.SetKey(SDL_SCANCODE_DELETE, false);
    RunGameFrames(1);
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(hero->mCarried, nullptr);
    EXPECT_EQ(hero->mCarrying, 0);
    const float thrownFrom = hero->mCentre.x;
    RunGameFrames(180);
    EXPECT_EQ(crate->mCarrier, nullptr) << "the crate's own update let go of its thrower";
    EXPECT_GT(crate->mPosition.x, thrownFrom + 1.5f) << "thrown away from the hero";
    EXPECT_LT(crate->mPosition.x, kCarryWallLeft) << "stopped by the wall";
    EXPECT_NEAR(crate->mPosition.y, restingY, 0.3f) << "lying on the ground";
    EXPECT_LT(std::hypot(crate->mVelocity.x, crate->mVelocity.y), 0.5f) << "at rest";

    // To the block on the left: the hero walks up to it and takes hold of
    // it at the side.
    keys.SetKey(SDL_SCANCODE_LEFT, true);
    for (int32_t frame = 0; frame < 60 && hero->mCentre.x > kCarryBlockX + kCarryBlockHalf + 1.6f; ++frame)
    {
        RunGameFrames(1);
    }
    keys.SetKey(SDL_SCANCODE_LEFT, false);
    RunGameFrames(30);
    ASSERT_GT(hero->mFacing, 0.0f) << "facing -x";
    keys.SetKey(SDL_SCANCODE_DELETE, true);
    RunGameFrames(1);
    ASSERT_EQ(hero->mCarried, block) << "the grab button takes the block in front";
    EXPECT_EQ(hero->mCarryMode, 1) << "the block is held at the side";

    // Held, the stick away from the hero pushes the block along the ground.
    const float blockStart = block->mPosition.x;
    keys.SetKey(SDL_SCANCODE_LEFT, true);
    RunGameFrames(1);
    EXPECT_EQ(hero->mPushing, 1);
    EXPECT_EQ(hero->GetCurrentAnim(), 16) << "the push plays";
    RunGameFrames(19);
    keys.SetKey(SDL_SCANCODE_LEFT, false);
    EXPECT_LT(block->mPosition.x, blockStart - 0.5f) << "pushed along the ground";
    EXPECT_LT(block->mPosition.y, blockResting + 1.0f) << "along the ground, not lifted";
    keys.SetKey(SDL_SCANCODE_DELETE, false);
    RunGameFrames(2);
    EXPECT_EQ(hero->mCarried, nullptr) << "nothing held once the button is up";

    SetInputSource(nullptr);
    GameShutdown();
}

// Dropping in the running game: the grab button let go with no direction
// key held puts the crate down. Held for a short or a long while, the
// dropped crate falls past the hero's body onto the ground, and the hero's
// health does not move in any frame after the drop.
TEST(CarryGame, ACrateDroppedWithTheStickCentredNeverHurtsTheHero)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    CarryLevel level;
    LaunchCarryLevel(&level);
    if (HasFatalFailure())
    {
        return;
    }
    GO_Character* hero = level.hero;
    GO_Mesh* crate = level.crate;
    const float restingY = crate->mPosition.y;

    // Each round walks up to the crate (just left of it, facing it), takes
    // it, holds it for the given frames and drops it.
    const int32_t holds[] = {5, 15, 30, 60};
    for (int32_t hold : holds)
    {
        SCOPED_TRACE(testing::Message() << "held for " << hold << " frames");
        for (int32_t frame = 0; frame < 120 && crate->mPosition.x - hero->mCentre.x < 1.4f; ++frame)
        {
            HoldKeys(keys, {SDL_SCANCODE_LEFT}, 1);
        }
        for (int32_t frame = 0; frame < 120 && crate->mPosition.x - hero->mCentre.x > 1.8f; ++frame)
        {
            HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 1);
        }
        RunGameFrames(30);
        HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 3);
        RunGameFrames(20);
        ASSERT_LT(hero->mFacing, 0.0f) << "facing the crate";

        keys.SetKey(SDL_SCANCODE_DELETE, true);
        RunGameFrames(1);
        ASSERT_EQ(hero->mCarried, crate) << "the grab button takes the crate";
        ASSERT_EQ(hero->mCarryMode, 2) << "the crate is lifted";
        RunGameFrames(hold);
        const float before = gPlayers[0]->mHeroHealth;
        keys.SetKey(SDL_SCANCODE_DELETE, false);
        RunGameFrames(1);
        EXPECT_EQ(hero->mCarried, nullptr) << "let go";
        float lowest = before;
        for (int32_t frame = 0; frame < 90; ++frame)
        {
            RunGameFrames(1);
            lowest = std::min(lowest, gPlayers[0]->mHeroHealth);
        }
        EXPECT_EQ(lowest, before) << "the drop cost the hero " << before - lowest << " health";
        EXPECT_LT(std::fabs(crate->mPosition.x - hero->mCentre.x), 2.5f) << "put down beside the hero, not thrown";
        EXPECT_NEAR(crate->mPosition.y, restingY, 0.3f) << "lying on the ground";
    }

    SetInputSource(nullptr);
    GameShutdown();
}

// Throwing at the wall: the crate is carried toward the tall wall right of
// the hero and thrown at it, level or up and to the right, from a few places.
// Whatever part of the crate strikes first, it never comes back off the wall
// faster than it flew into it (the crate's wood bounces 0.2 of the speed
// along the wall's normal at most).
TEST(CarryGame, ACrateThrownAtTheWallNeverComesBackFasterThanItHitIt)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    struct Throw
    {
        int32_t walkFrames; // carried toward the wall first
        bool up;            // thrown up and to the right, else level
    };
    const Throw throws[] = {{0, false}, {30, true}, {60, true}};
    for (const Throw& t : throws)
    {
        SCOPED_TRACE(testing::Message() << "walked " << t.walkFrames << " frames, thrown " << (t.up ? "up" : "level"));
        CarryLevel level;
        LaunchCarryLevel(&level);
        if (HasFatalFailure())
        {
            return;
        }
        GO_Character* hero = level.hero;
        GO_Mesh* crate = level.crate;
        HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 3);
        RunGameFrames(20);
        keys.SetKey(SDL_SCANCODE_DELETE, true);
        RunGameFrames(41);
        ASSERT_EQ(hero->mCarried, crate);
        keys.SetKey(SDL_SCANCODE_RIGHT, true);
        RunGameFrames(t.walkFrames + 1);
        if (t.up)
        {
            keys.SetKey(SDL_SCANCODE_UP, true);
        }
        keys.SetKey(SDL_SCANCODE_DELETE, false);
        RunGameFrames(1);
        keys.SetKey(SDL_SCANCODE_RIGHT, false);
        keys.SetKey(SDL_SCANCODE_UP, false);
        ASSERT_EQ(hero->mCarried, nullptr) << "thrown";

        // The speed in the last frame of flight toward the wall, and the
        // fastest of the five frames after the crate turned back.
        const auto speed = [&] {
            const dReal* v = dBodyGetLinearVel(crate->mBody);
            return std::hypot(static_cast<float>(v[0]), static_cast<float>(v[1]));
        };
        float in = 0.0f;
        float out = 0.0f;
        int32_t flown = 0;
        int32_t sinceHit = -1;
        float hitX = 0.0f;
        for (int32_t frame = 0; frame < 60 && sinceHit < 5; ++frame)
        {
            const float before = speed();
            RunGameFrames(1);
            const float vx = static_cast<float>(dBodyGetLinearVel(crate->mBody)[0]);
            if (sinceHit < 0 && vx > 0.0f)
            {
                ++flown;
            }
            else if (sinceHit < 0)
            {
                in = before;
                hitX = static_cast<float>(dBodyGetPosition(crate->mBody)[0]);
                sinceHit = 0;
            }
            if (sinceHit >= 0)
            {
                out = std::max(out, speed());
                ++sinceHit;
            }
        }
        ASSERT_GE(sinceHit, 0) << "the crate reached the wall";
        ASSERT_GE(flown, 1) << "and flew there";
        EXPECT_GT(hitX, kCarryWallLeft - 2.0f) << "it turned back at the wall";
        EXPECT_LE(out, in) << "in at " << in << ", out at " << out;
    }

    SetInputSource(nullptr);
    GameShutdown();
}
