// The ground coupling and the probes: velocity limits, leaving the level,
// riding moving ground and landing on fixed terrain.

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct GroundCoupling : ::testing::Test
{
    GroundCoupling()
    {
        FileSystem::Instance()->InitAssetsPath();
        LoadCharacterDefinitions(2, 0);
        previousElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = 1.0f / 60.0f;
    }
    ~GroundCoupling() override
    {
        Globals::gElapsedTime = previousElapsed;
    }

    GO_Mesh* Floor(float left, float bottom, float right, float top)
    {
        return world.StaticBlock(left, bottom, right, top);
    }

    // A crate (a shape with a body, as a saved level brings one back) whose
    // top is at the given height.
    GO_Mesh* Crate(float top)
    {
        world.NewLevel();
        gLevel->mClock = 5.0f;
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(10.0f, 2.0f, 30.0f, top));
        GO_Mesh* crate = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, kMaterialWood, -1);
        if (crate != nullptr)
        {
            crate->SetMass(0.5f);
            crate->CreatePhysics(0);
            world.mWater.Update();
        }
        return crate;
    }

    ShapeDrawingWorld world;
    float previousElapsed = 0.0f;
};

constexpr int32_t kSoundLandHeavy = 56;
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimJumpDown = 10;
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kAnimStompLand = 13;
constexpr int32_t kAnimSwimSplash = 49;
constexpr float kPi = 3.14159265f;
} // namespace

TEST_F(GroundCoupling, TheReadBackVelocityIsCappedAndARunAboveTheSoftLimitFades)
{
    struct Case
    {
        const char* name;
        float vx, vy;
        float slope; // the slope normal's x
        float facing;
        int32_t onGround;
        float expectVx; // as a factor of the soft limit, or NAN for "unchanged"
        float expectVy;
    };
    const float limit = gCharacterDefs[2].mMaxSpeed * 0.9f;
    ASSERT_GT(limit, 0.0f);
    const Case cases[] = {
        {"fall at 120", 0.0f, -120.0f, 0.0f, -1.5708f, 0, 0.0f, -80.0f},
        {"rise at 120", 0.0f, 120.0f, 0.0f, -1.5708f, 0, 0.0f, 80.0f},
        {"run at 1.5 the limit", 1.5f * limit, 0.0f, 0.0f, -1.5708f, 0, limit * (1.0f + 0.98f * 0.5f), 0.0f},
        {"run back at 1.5 the limit", -1.5f * limit, 0.0f, 0.0f, -1.5708f, 0, -limit * (1.0f + 0.98f * 0.5f), 0.0f},
        // Facing +x on a slope whose normal leans +x: (1 + 0.5) x the limit is allowed.
        {"down the slope", 1.4f * limit, 0.0f, 0.5f, -1.5708f, 1, 1.4f * limit, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Character character(2, 4, true);
        character.PlaceAt(VectorSet(20.0f, 50.0f, 0.0f, 1.0f), 0.0f);
        character.SetFacing(c.facing, true);
        character.mAirTime = 1.0f;
        character.mOnGround = static_cast<uint8_t>(c.onGround);
        character.mSlopeNormal = VectorSet(c.slope, 1.0f, 0.0f, 0.0f);
        character.SetVelocity(c.vx, c.vy, 0.0f, 0.0f);
        character.UpdateGroundCoupling(1.0f / 60.0f);
        EXPECT_NEAR(character.mVelocity.x, c.expectVx, 1e-3f);
        EXPECT_NEAR(character.mVelocity.y, c.expectVy, 1e-3f);
        EXPECT_FLOAT_EQ(character.mHealth, 100.0f);
    }
}

TEST_F(GroundCoupling, LeavingTheLevelCostsAPlayerAllAndAnEnemyOneHundredAndOne)
{
    struct Case
    {
        int32_t isAI;
        int32_t cling;
        float health;
    };
    const Case cases[] = {{0, 0, 100.0f - 999.0f}, {1, 0, 100.0f - 101.0f}, {0, 1, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "AI " << c.isAI << " cling " << c.cling);
        world.NewLevel();
        GO_Character character(2, 4, true);
        character.mIsAI = c.isAI;
        character.mClingState = c.cling;
        character.PlaceAt(VectorSet(20.0f, -2.5f, 0.0f, 1.0f), 0.0f);
        character.SetVelocity(3.0f, -5.0f, 0.0f, 0.0f);
        character.UpdateGroundCoupling(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(character.mHealth, c.health);
        if (c.isAI == 0 && c.cling == 0)
        {
            EXPECT_FLOAT_EQ(character.mVelocity.x, 0.0f) << "a player is stopped";
        }
    }
}

TEST_F(GroundCoupling, MovingGroundCarriesAStandingCharacter)
{
    struct Case
    {
        const char* name;
        int32_t anchoring;
        float airTime;
        float expectVx;
    };
    // The ground moves 0.05 a frame (3 per second); the feet are 0.7 behind the
    // tracked point, so an anchored mover pulls at 15 a second per unit (below the soft limit).
    const Case cases[] = {
        {"free object lends its velocity", 0, 1.0f, 3.0f},
        {"anchored platform pulls to the tracked point", 1, 1.0f, 15.0f * (20.0f + 4.0f * 0.05f)},
        {"not in the first 0.3 s after a jump", 1, 0.1f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* platform = Floor(10.0f, 2.0f, 30.0f, 8.0f);
        ASSERT_NE(platform, nullptr);
        if (c.anchoring != 0)
        {
            world.Weld(platform, 2.0f);
        }
        ShapeDrawingWorld::SettleClusters();
        ASSERT_EQ(platform->mAnchorState, c.anchoring);
        GO_Character character(2, 4, true);
        character.PlaceAt(VectorSet(19.5f, 8.18f, 0.0f, 1.0f), 0.0f);
        for (LinePoint* p : platform->mlinepoints)
        {
            p->mVel = VectorSet(0.05f, 0.0f, 0.0f, 0.0f);
        }
        character.ProbeGround(1.0f / 60.0f);
        ASSERT_NE(character.mGroundSegment[0], nullptr);
        // Track the point 1 to the right of the feet along the segment.
        LinePoint* first = character.mGroundSegment[0];
        LinePoint* second = character.mGroundSegment[1];
        const float along = second->mWorldPos.x > first->mWorldPos.x ? 1.0f : -1.0f;
        character.mGroundSegmentDistance = (20.0f - first->mWorldPos.x) * along;
        character.mOnGround = 1;
        character.mAirTime = c.airTime;
        character.mFeetClearance = 0.0f;
        const float feet = character.mPosition.x;
        character.UpdateGroundCoupling(1.0f / 60.0f);
        // The anchored case's expectation is 15 x the tracked point's x; the feet are taken off here.
        const float expect = c.anchoring > 0 && c.airTime > 0.3f ? c.expectVx - 15.0f * feet : c.expectVx;
        EXPECT_NEAR(character.mVelocity.x, expect, 1e-3f);
    }
}

TEST_F(GroundCoupling, OverFixedTerrainTheBackProbeLandsTheCharacter)
{
    ASSERT_NE(Floor(10.0f, 2.0f, 30.0f, 8.0f), nullptr);
    GO_Character character(2, 4, true);
    character.PlaceAt(VectorSet(20.0f, 8.1f, 0.0f, 1.0f), 0.0f);
    character.mAirTime = 1.0f;
    character.mGroundTimeThreshold = 0.18f;
    character.mFeetClearance = 999.0f;
    character.UpdateGroundProbes(1.0f / 60.0f);
    EXPECT_NEAR(character.mFeetClearance, 0.1f, 1e-3f) << "measured over terrain without a body too";
    EXPECT_EQ(character.mOnObject, 0);
    EXPECT_EQ(character.mBackGround, 1);
    EXPECT_EQ(character.mOnGround, 1);
    EXPECT_FLOAT_EQ(character.mAirborneTime, 0.0f);

    // Just after a jump the back probe does not land it.
    character.mOnGround = 0;
    character.mAirTime = 0.1f;
    character.UpdateGroundProbes(1.0f / 60.0f);
    EXPECT_EQ(character.mOnGround, 0);
    EXPECT_GT(character.mAirborneTime, 0.0f);
}

// A character whose feet sit just under the standing level over a crate (a
// shape with a body) runs one frame of its update: the centre probe takes
// the crate's clearance, stands it and puts its feet at the standing level.
// Over a bouncy mushroom the same probe neither stands nor snaps it, so the
// mushroom can throw it; over fixed terrain it only measures the clearance
// and the back probe lands the character instead.
TEST_F(GroundCoupling, TheCentreProbeStandsACharacterOnACrateButNotOnAMushroom)
{
    struct Case
    {
        const char* name;
        float mass;     // of the shape under the feet
        int32_t device; // 1 a bouncy mushroom
        bool onObject;
        bool snapped;
        bool onGround;
    };
    const Case cases[] = {
        {"crate", 0.5f, -1, true, true, true},
        {"mushroom", 0.5f, 1, true, false, false},
        {"fixed floor", 0.0f, -1, false, false, true},
    };
    constexpr float kTop = 8.0f;
    constexpr float kSunk = 0.05f; // below the standing level of 0.18 over the hit
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        gLevel->mClock = 5.0f;
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(10.0f, 2.0f, 30.0f, kTop));
        const bool loose = c.mass > 0.0f;
        GO_Mesh* shape = world.mPage->CreateLineObject(world.mPath, nullptr, loose ? kMeshDynamic : kMeshStatic, 4.0f,
                                                       kMaterialWood, -1);
        ASSERT_NE(shape, nullptr);
        shape->mDeviceType = c.device;
        if (loose)
        {
            // As a saved level brings a crate back: a static shape with a
            // mass, which the loader gives a body. (The drawing page's loose
            // kind has no collision of its own to replace.)
            shape->mMeshType = kMeshStatic;
            shape->SetMass(c.mass);
            shape->CreatePhysics(0);
        }
        // The frame's rebuild of the point grid enters the moving outline.
        world.mWater.Update();
        ASSERT_EQ(shape->mBody != nullptr, c.mass > 0.0f);
        GO_Character character(2, 4, true);
        const float feet = kTop + 0.18f - kSunk;
        character.PlaceAt(VectorSet(20.0f, feet, 0.0f, 1.0f), 0.0f);
        character.UpdateCharacter(1.0f / 60.0f, 0);
        EXPECT_EQ(character.mOnObject != 0, c.onObject);
        EXPECT_EQ(character.mGroundObject, c.onObject ? shape : nullptr);
        EXPECT_NEAR(character.mFeetClearance, feet - kTop, 0.02f) << "the clearance over what lies below";
        EXPECT_EQ(character.mTouchedMaterial == kMaterialWood, c.onObject) << "only a moving object is touched";
        EXPECT_EQ(character.mOnMushroom == 1.0f, c.device == 1);
        EXPECT_EQ(character.mOnGround != 0, c.onGround);
        if (c.snapped)
        {
            EXPECT_NEAR(character.mPosition.y, kTop + 0.18f - 0.01f, 0.02f) << "feet put at the standing level";
        }
        else
        {
            EXPECT_NEAR(character.mPosition.y, feet, 1e-3f) << "left where it was";
        }
    }
}

// A character running over fixed terrain lets go of the stick: the centre
// probe measures its feet at the standing level, so the standing step holds
// it to the ground's (zero) carry and it stops, where an unknown clearance
// would leave it running on at full speed.
TEST_F(GroundCoupling, OnFixedTerrainAReleasedStickStopsTheCharacter)
{
    struct Case
    {
        const char* name;
        int32_t material;
        bool stops;
    };
    const Case cases[] = {
        {"earth", kMaterialEarth, true},
        {"ice slides on", kMaterialIce, false},
    };
    constexpr float kTop = 8.0f;
    constexpr float kRun = 6.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        gLevel->mClock = 5.0f;
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(10.0f, 2.0f, 60.0f, kTop));
        GO_Mesh* floor = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, c.material, -1);
        ASSERT_NE(floor, nullptr);
        ASSERT_EQ(floor->mBody, nullptr) << "fixed terrain";
        GO_Character character(2, 4, true);
        character.PlaceAt(VectorSet(30.0f, kTop + 0.18f, 0.0f, 1.0f), 0.0f);
        character.SetFacing(-1.5708f, true);
        character.mAirTime = 1.0f;
        character.SetVelocity(kRun, 0.0f, 0.0f, 0.0f);
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            character.UpdateCharacter(1.0f / 60.0f, 0);
        }
        ASSERT_NE(character.mOnGround, 0) << "landed by the back probe";
        EXPECT_LT(character.mFeetClearance, 0.23f) << "at the standing level";
        if (c.stops)
        {
            EXPECT_NEAR(character.mVelocity.x, 0.0f, 1e-3f);
        }
        else
        {
            EXPECT_GT(character.mVelocity.x, 0.9f * kRun);
        }
    }
}

// Feet coming down on a crate: the landing is heard once the character was
// off moving ground for more than half a second, and not when a mushroom
// right beside it has just thrown it.
TEST_F(GroundCoupling, ALandingOnMovingGroundIsHeardAfterHalfASecondAway)
{
    struct Case
    {
        const char* name;
        float sinceLastLanding;
        float bounceDistance; // of the mushroom that threw the character; 0 none
        int32_t landings;
    };
    const Case cases[] = {
        {"after a second away", 1.0f, 0.0f, 1},
        {"a quarter second after the last", 0.25f, 0.0f, 0},
        {"thrown by a mushroom beside it", 1.0f, 2.0f, 0},
        {"a mushroom far away", 1.0f, 10.0f, 1},
    };
    constexpr float kTop = 8.0f;
    SoundManager& sound = LoadedSounds();
    ScopedGlobal<SoundManager*> playing{gSoundManager, &sound};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadedSounds();
        GO_Mesh* crate = Crate(kTop);
        ASSERT_NE(crate, nullptr);
        ASSERT_NE(crate->mBody, nullptr);
        GO_Character character(2, 4, true);
        character.PlaceAt(VectorSet(20.0f, kTop + 0.13f, 0.0f, 1.0f), 0.0f);
        character.SetVelocity(0.0f, -10.0f, 0.0f, 0.0f);
        character.mLandSoundTime = c.sinceLastLanding;
        GO_Mesh mushroom;
        if (c.bounceDistance > 0.0f)
        {
            character.UpdateGroundProbes(0.0f); // for the centre the probe finds
            mushroom.mPosition = character.mCentre + VectorSet(c.bounceDistance, 0.0f, 0.0f, 0.0f);
            character.mBounceObject = &mushroom;
            character.mLandSoundTime = c.sinceLastLanding;
        }
        // Play requests are counted over the whole program.
        const int32_t before = sound.CountPlayRequests(kSoundLandHeavy);
        character.UpdateGroundProbes(1.0f / 60.0f);
        ASSERT_EQ(character.mGroundObject, crate);
        EXPECT_EQ(sound.CountPlayRequests(kSoundLandHeavy) - before, c.landings);
        EXPECT_EQ(character.mLandSoundTime, 0.0f) << "standing on moving ground restarts the count";
        character.mBounceObject = nullptr;
        character.UpdateGroundProbes(1.0f / 60.0f);
        EXPECT_EQ(sound.CountPlayRequests(kSoundLandHeavy) - before, c.landings) << "standing on is no new landing";
    }
}

// The air animations: the rise and the fall of a jump, the splash ahead in
// liquid with its tilt, and a stomp that ends on the ground.
TEST_F(GroundCoupling, TheAirAnimationFollowsTheRiseTheFallTheSplashAndTheStompsLanding)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool computer;
        float vy;
        float splash;
        float height; // of the feet over the crate's top
        int32_t startAnim;
        int32_t anim;
        float targetTilt;
        int32_t landings;
    };
    const Case cases[] = {
        {"rising", 2, false, 10.0f, 0.0f, 6.0f, 0, kAnimJumpUp, 0.0f, 0},
        {"falling", 2, false, -10.0f, 0.0f, 6.0f, 0, kAnimJumpDown, 0.0f, 0},
        {"falling close to the ground", 2, false, -10.0f, 0.0f, 1.5f, 0, 0, 0.0f, 0},
        {"a computer's fall", 2, true, -10.0f, 0.0f, 6.0f, 0, 0, 0.0f, 0},
        {"a splash ahead", 2, false, -10.0f, 1.0f, 6.0f, 0, kAnimSwimSplash, 0.75f, 0},
        {"a kiwi dives along its fall", 1, false, -10.0f, 1.0f, 6.0f, 0, kAnimSwimSplash, -kPi, 0},
        {"a stomp reaching the ground", 2, false, -10.0f, 0.0f, 0.13f, kAnimStompDown, kAnimStompLand, 0.0f, 1},
    };
    constexpr float kTop = 8.0f;
    SoundManager& sound = LoadedSounds();
    ScopedGlobal<SoundManager*> playing{gSoundManager, &sound};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadedSounds();
        ASSERT_NE(Crate(kTop), nullptr);
        LoadCharacterDefinitions(c.type, 1);
        GO_Character character(c.type, 4, true);
        character.mIsAI = c.computer ? 1 : 0;
        character.PlaceAt(VectorSet(20.0f, kTop + c.height, 0.0f, 1.0f), 0.0f);
        character.SetVelocity(0.0f, c.vy, 0.0f, 0.0f);
        character.mLiquidFactor = 2.0f;
        character.mSplashTime = c.splash;
        character.mLandSoundTime = 0.0f; // only the stomp's own landing is heard
        if (c.startAnim != 0)
        {
            ASSERT_TRUE(character.PlayAnimation(c.startAnim, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f));
        }
        const int32_t before = sound.CountPlayRequests(kSoundLandHeavy);
        character.UpdateGroundProbes(1.0f / 60.0f);
        EXPECT_EQ(character.GetCurrentAnim(), c.anim);
        EXPECT_NEAR(character.mTargetTilt, c.targetTilt, 1e-4f);
        EXPECT_EQ(sound.CountPlayRequests(kSoundLandHeavy) - before, c.landings);
    }
}
