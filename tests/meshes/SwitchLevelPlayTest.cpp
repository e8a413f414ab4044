// The generated switch level played whole: the hero walks to each of its
// two levers and flips it with the use key; the lamp on their channel lights
// only while both are on (and its light shows on the ground), the mushroom
// throws the hero passing into it, the hero walking on up to the land mine
// sets it off, the water generator keeps asking the liquid grid for water,
// and the magnet pulls the metal crate above it down and holds it.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "effects/ImpactBurst.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>


using namespace StoryLevelLayout;

namespace
{
const GO_Mesh* Handle(int32_t lever)
{
    return MeshByUid(SwitchLeverUid(lever, 1));
}

// The hero walks to the lever the way the key points and stands there.
void WalkTo(TestInputSource& keys, int32_t lever, int scancode)
{
    ASSERT_NE(Handle(lever), nullptr);
    ASSERT_LE(WalkToLever(keys, kSwitchLeverX[lever], scancode, 900), 900) << "the hero reached lever " << lever;
    ASSERT_EQ(gPlayers[0]->mCharacter->mNearestLever, Handle(lever)) << "in reach as it stands";
    ASSERT_LT(gPlayers[0]->mCharacter->mNearestLeverDistance, 6.0f);
}

bool LampLit()
{
    const GO_Mesh* lamp = MeshByUid(kSwitchLamp.uid);
    return lamp != nullptr && lamp->mLight != nullptr;
}
} // namespace

TEST(SwitchLevelPlay, TheLeversSwitchTheLampTheMushroomThrowsTheHeroAndTheMineGoesOff)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kSwitchLevelWorld, kSwitchLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(MeshByUid(kSwitchLamp.uid), nullptr);
    EXPECT_FALSE(LampLit()) << "both levers start off";

    // The first lever, left of the hero, on.
    WalkTo(keys, 0, SDL_SCANCODE_LEFT);
    PressUse(keys);
    RunGameFrames(60);
    EXPECT_EQ(Handle(0)->mElectricState, 1.0f);
    EXPECT_EQ(Handle(1)->mElectricState, -1.0f);
    EXPECT_FALSE(LampLit()) << "the other lever of the channel is still off";

    // The hero walks right to the mushroom, which keeps track of the hero
    // passing it.
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    const auto beside = [] {
        const GO_Character* hero = gPlayers[0]->mCharacter;
        return hero != nullptr && hero->mCentre.x > kSwitchMushroom.x - 1.0f;
    };
    EXPECT_LE(RunUntil(400, beside), 400) << "the hero reached the mushroom";
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    const GO_Mesh* mushroom = MeshByUid(kSwitchMushroom.uid);
    ASSERT_NE(mushroom, nullptr);
    const GO_Character* hero = gPlayers[0]->mCharacter;
    EXPECT_EQ(hero->mNearestMushroom, mushroom);

    // The hero passes into the mushroom, which throws it high over it; its
    // time off the ground counts on from the launch.
    const float top = kSwitchMushroom.y + kSwitchMushroom.halfHeight;
    bool bounced = false;
    const int32_t flight = RunUntil(90, [&] {
        bounced = bounced || (mushroom->mPicObjectFrame >= 1 && mushroom->mPicObjectFrame <= 15);
        return hero->mCentre.y > top + 6.0f;
    });
    EXPECT_LE(flight, 90) << "the mushroom threw the hero";
    EXPECT_TRUE(bounced) << "its bounce played";
    EXPECT_GT(hero->mAirTime, 0.25f);
    const float airborne = hero->mAirTime;
    RunGameFrames(10);
    EXPECT_NEAR(hero->mAirTime, airborne + 10.0f / 60.0f, 0.05f) << "seconds since the launch";

    // The hero walks on from its landing to the mine, which goes off 0.72 s
    // after it is reached.
    const int32_t blasts = gExplosionRequests;
    const int32_t water = gWaterGrib->mFluidRequests[0];
    keys.SetKey(SDL_SCANCODE_RIGHT, true);
    const int32_t frames = RunUntil(400, [] { return MeshByUid(kSwitchMine.uid) == nullptr; });
    keys.SetKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_LE(frames, 400) << "the mine went off and left the level";
    EXPECT_EQ(gExplosionRequests, blasts + 1);
    EXPECT_GE(gWaterGrib->mFluidRequests[0], water + frames) << "one call of the generator a frame";

    // On past the lamp to the second lever. The ground's face before the
    // lamp, in the dark and then in its light: a patch of it, under the film
    // of water the generator spreads along the ground and its drops.
    WalkTo(keys, 1, SDL_SCANCODE_RIGHT);
    const Camera& camera = *gPlayers[0]->mCamera;
    const auto brightness = [&camera] {
        const std::vector<uint32_t> window = RunFrameAndReadWindow();
        uint32_t sum = 0;
        for (float dx = 1.0f; dx <= 3.0f; dx += 1.0f)
        {
            for (float dy = 1.0f; dy <= 2.0f; dy += 0.5f)
            {
                const WindowPixel p = PixelAt(window, camera, kSwitchLamp.x - dx, kGroundTop - dy);
                EXPECT_TRUE(p.inside);
                sum += (p.value & 0xFF) + ((p.value >> 8) & 0xFF) + ((p.value >> 16) & 0xFF);
            }
        }
        return sum / 9;
    };
    EXPECT_FALSE(LampLit());
    const uint32_t dark = brightness();
    PressUse(keys);
    EXPECT_LE(RunUntil(60, LampLit), 60) << "both levers on light the lamp";
    EXPECT_EQ(Handle(1)->mElectricState, 1.0f);
    EXPECT_GT(brightness(), dark + 20) << "its light shows on the ground";

    // The same key again throws the second lever back off.
    PressUse(keys);
    EXPECT_LE(RunUntil(60, [] { return !LampLit(); }), 60) << "one lever off puts it out";
    EXPECT_EQ(Handle(1)->mElectricState, -1.0f);
    SetInputSource(nullptr);
}

// A jump from beside the mushroom that carries the hero into it within a
// quarter second of leaving the ground is thrown with the boost; a jump too
// far off is a plain jump.
TEST(SwitchLevelPlay, AJumpIntoTheMushroomIsThrownHigherThanAPlainJump)
{
    struct Case
    {
        const char* name;
        float standX; // where the hero stops before the jump
        float minRise; // of the body centre over the ground top
        float maxRise;
    };
    const float gap = kSwitchMushroom.x - kSwitchMushroom.halfWidth; // its left side
    const Case cases[] = {
        {"too far off: a plain jump", gap - 3.5f, 3.0f, 9.0f},
        {"beside it: thrown with the boost", gap - 1.5f, 20.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedUserRoot user;
        TestInputSource keys;
        SetInputSource(&keys);
        BootToFrontEnd();
        LaunchStoryLevel(kSwitchLevelWorld, kSwitchLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        const GO_Character* hero = gPlayers[0]->mCharacter;
        ASSERT_NE(hero, nullptr);
        keys.SetKey(SDL_SCANCODE_RIGHT, true);
        EXPECT_LE(RunUntil(300, [&] { return hero->mCentre.x > c.standX; }), 300) << "walked up to where it stops";
        keys.SetKey(SDL_SCANCODE_RIGHT, false);
        RunGameFrames(20);
        EXPECT_EQ(hero->mOnGround, 1) << "standing on the ground";
        keys.SetKey(SDL_SCANCODE_SPACE, true);
        keys.SetKey(SDL_SCANCODE_RIGHT, true);
        float apex = hero->mCentre.y;
        for (int32_t i = 0; i < 100; ++i)
        {
            RunGameFrames(1);
            keys.SetKey(SDL_SCANCODE_SPACE, i < 2);
            apex = std::max(apex, hero->mCentre.y);
        }
        EXPECT_GT(apex, kGroundTop + c.minRise);
        EXPECT_LT(apex, kGroundTop + c.maxRise);
        SetInputSource(nullptr);
    }
}

// The powered magnet pulls the metal crate above it down onto itself and
// holds it there: the crate gets there sooner than its fall alone would
// bring it (some 29 frames for six units under gravity 53) and stays on the
// magnet's top, neither flung out of the level nor sunk into the magnet.
TEST(SwitchLevelPlay, TheMagnetPullsTheMetalCrateDownAndHoldsItOnItsTop)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = kSwitchLevelWorld;
    gUI->mLevel = kSwitchLevelIndex;
    gUI->mGameType = 0;
    ASSERT_TRUE(StartSelectedLevel(0));
    RunGameFrames(1);
    const auto crate = [] { return MeshByUid(kSwitchCrate.uid); };
    ASSERT_NE(crate(), nullptr);
    const float magnetTop = kSwitchMagnet.y + kSwitchMagnet.halfHeight;
    const auto held = [&] {
        const GO_Mesh* c = crate();
        if (c == nullptr)
        {
            return false;
        }
        const float bottom = c->mPosition.y - kSwitchCrate.halfHeight;
        const float speed = std::hypot(c->mVelocity.x, c->mVelocity.y);
        return std::fabs(c->mPosition.x - kSwitchMagnet.x) < kSwitchMagnet.halfWidth && bottom > magnetTop - 0.2f &&
               bottom < magnetTop + 0.5f && speed < 0.5f;
    };
    // The world stands still through the level's intro; the crate moves with
    // its first step.
    EXPECT_LE(RunUntil(120, [&] { return crate() == nullptr || crate()->mPosition.y < kSwitchCrate.y - 0.01f; }), 120);
    ASSERT_NE(crate(), nullptr) << "the crate is still in the level after the first step";
    EXPECT_LE(RunUntil(20, held), 20) << "pulled onto the magnet sooner than it falls";
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        RunGameFrames(1);
        ASSERT_TRUE(held()) << "frame " << frame << ": the crate left the magnet's top";
    }
}
