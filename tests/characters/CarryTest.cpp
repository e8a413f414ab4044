// Carrying, pushing and throwing: what a character takes hold of and how,
// the numbers of a throw, a throw against a drop, pushing and pulling a
// block along the ground, the slope under the feet, and a frame of no time
// while something is carried.

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/files/FileSystem.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/Physics.h"

#include "support/LoadedSounds.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFloorTop = 8.0f;
constexpr float kFacingPlusX = -1.5707964f;
constexpr float kFacingMinusX = 1.5707964f;
constexpr int32_t kCherry = 2;
constexpr int32_t kSoundToss = 263;
constexpr int32_t kAnimPickUp = 17;
constexpr int32_t kAnimHold = 19;
constexpr int32_t kAnimPush = 16;

// The definitions read the assets; the physics world takes the gravity the
// start-up sets when it is made, so both come before the world.
struct AssetsAndGravity
{
    AssetsAndGravity()
    {
        FileSystem::Instance()->InitAssetsPath();
        previousGravity = gGravity;
        previousScale = gGravityScale;
        gGravity = 53.0f;
        gGravityScale = 1.0f;
    }
    ~AssetsAndGravity()
    {
        gGravity = previousGravity;
        gGravityScale = previousScale;
    }
    float previousGravity = 0.0f;
    float previousScale = 0.0f;
};

// A running level with a fixed floor, the cherry's definition with every
// clip, the gravity the start-up sets and a sound manager of its own.
struct Carry : ::testing::Test
{
    Carry()
    {
        previousElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = kFrame;
        // Read afresh: other tests of the program may have tuned the cherry.
        gCharacterDefs[kCherry].mDefinitionLoaded = 0;
        gCharacterDefs[kCherry].mAllAnimationsLoaded = 0;
        LoadCharacterDefinitions(kCherry, 1);
        savedSound = gSoundManager;
        gSoundManager = &sound;
        NewLevel();
    }
    ~Carry() override
    {
        heroes.clear();
        gSoundManager = savedSound;
        Globals::gElapsedTime = previousElapsed;
    }

    // A fresh level, by default with a fixed floor whose top is kFloorTop.
    void NewLevel(bool floor = true)
    {
        heroes.clear();
        world.NewLevel();
        gLevel->mClock = 5.0f;
        LoadedSounds(); // from silence, with no record left
        if (floor)
        {
            Shape({{0.0f, 2.0f}, {80.0f, 2.0f}, {80.0f, kFloorTop}, {0.0f, kFloorTop}}, 0.0f);
        }
    }

    // A drawn shape of the corners (counter-clockwise), a point every half
    // unit along its edges; a mass above 0 gives it a body, as a level's
    // crate is loaded.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, float mass)
    {
        world.DrawPath(ShapeDrawingWorld::DensePolygon(corners));
        const bool loose = mass > 0.0f;
        GO_Mesh* shape = world.mPage->CreateLineObject(world.mPath, nullptr, loose ? kMeshDynamic : kMeshStatic, 4.0f,
                                                       kMaterialWood, -1);
        if (shape != nullptr && loose)
        {
            // As a saved level brings a crate back: a static shape with a
            // mass, which the loader gives a body, its outline in the grid.
            shape->mMeshType = kMeshStatic;
            shape->SetMass(mass);
            shape->CreatePhysics(0);
            world.mWater.AddObject(shape);
        }
        return shape;
    }

    // A square crate of the radius (the distance of its corners from its
    // middle) standing on y = bottom, its middle at x.
    GO_Mesh* Crate(float x, float bottom, float radius, float mass)
    {
        const float half = radius / std::sqrt(2.0f);
        return Shape({{x - half, bottom}, {x + half, bottom}, {x + half, bottom + 2.0f * half},
                      {x - half, bottom + 2.0f * half}},
                     mass);
    }

    // A cherry that fell onto what lies below it and stands, facing as asked.
    // A crate of the radius whose near side stands 1.1 ahead of x, clear of
    // a hero there, on the side the facing looks at.
    GO_Mesh* CrateAhead(float x, float facing, float radius, float mass, float bottom = kFloorTop)
    {
        const float reach = 1.1f + radius / std::sqrt(2.0f);
        return Crate(facing < 0.0f ? x + reach : x - reach, bottom, radius, mass);
    }

    // A cherry that came down onto the surface at the height and stands on
    // it, facing as asked.
    GO_Character* Hero(float x, float surface, float facing)
    {
        heroes.push_back(std::make_unique<GO_Character>(kCherry, 0, true));
        GO_Character* hero = heroes.back().get();
        hero->PlaceAt(VectorSet(x, surface - 0.4f, 0.0f, 1.0f), 0.0f);
        hero->SetFacing(facing, true);
        for (int32_t i = 0; i < 30; ++i)
        {
            Frame(kFrame);
        }
        return hero;
    }

    // One frame of the characters as the game runs them: their updates and
    // their poses (the drawing poses them, which places the hands). The
    // physics world is not stepped, so every shape stays where it was put.
    void Frame(float dt)
    {
        Globals::gElapsedTime = dt;
        for (auto& hero : heroes)
        {
            hero->UpdateCharacter(dt, 0);
            hero->mDef->mAnimationSet.Update(dt, hero.get());
        }
    }

    AssetsAndGravity assets;
    ShapeDrawingWorld world;
    SoundManager& sound = LoadedSounds();
    SoundManager* savedSound = nullptr;
    float previousElapsed = 0.0f;
    std::vector<std::unique_ptr<GO_Character>> heroes;
};

bool Finite(const dReal* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}
} // namespace

TEST_F(Carry, AHeroTakesTheNearestMovableObjectInFrontAndFixedTerrainNever)
{
    GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
    ASSERT_NE(hero->mOnGround, 0) << "the hero stands on the floor";
    const float h = hero->mHeight;
    ASSERT_GT(h, 0.0f);
    // Nothing but the floor ahead: the floor has no body and is not taken.
    EXPECT_EQ(hero->PickUp(0, 1), 0);
    EXPECT_EQ(hero->mCarried, nullptr);

    GO_Mesh* crate = Crate(20.0f + 0.7f * h, kFloorTop, 0.4f * h, 0.3f);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->mBody, nullptr);
    EXPECT_EQ(hero->PickUp(0, 1), 1);
    EXPECT_EQ(hero->mCarried, crate);
    EXPECT_EQ(hero->mCarrying, 1);
    EXPECT_EQ(crate->mCarrier, hero);
    EXPECT_EQ(hero->mCarryMode, 2) << "a small crate is lifted";
    EXPECT_EQ(hero->GetCurrentAnim(), kAnimPickUp);
    ASSERT_NE(hero->mGrabSegment[0], nullptr);
    EXPECT_EQ(hero->mGrabSegment[0]->mOwner, crate);
}

TEST_F(Carry, WhatStandsInTheWayOfAPickUp)
{
    constexpr float h = 2.0f; // the cherry's height
    struct Case
    {
        const char* name;
        int32_t mode;
        // Builds the scene around a hero at x 20 facing +x; returns the
        // object a take should end with (null: none).
        GO_Mesh* (*scene)(Carry& t, GO_Character** hero);
        int32_t result;
        bool takes;
    };
    const Case cases[] = {
        {"a crate in front", 0,
         [](Carry& t, GO_Character** hero) {
             GO_Mesh* crate = t.CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
             *hero = t.Hero(20.0f, kFloorTop, kFacingPlusX);
             return crate;
         },
         1, true},
        {"a small crate stood on", 0,
         [](Carry& t, GO_Character** hero) {
             GO_Mesh* crate = t.Crate(20.0f, kFloorTop, 0.45f * h, 0.3f);
             *hero = t.Hero(20.0f, kFloorTop + 0.9f * std::sqrt(2.0f), kFacingPlusX);
             return crate;
         },
         1, true},
        {"a crate of half the height stood on", 0,
         [](Carry& t, GO_Character** hero) {
             t.Crate(20.0f, kFloorTop, 0.55f * h, 0.3f);
             *hero = t.Hero(20.0f, kFloorTop + 1.1f * std::sqrt(2.0f), kFacingPlusX);
             return static_cast<GO_Mesh*>(nullptr);
         },
         0, false},
        {"the test reports a crate below 0.3 h + 1", 1,
         [](Carry& t, GO_Character** hero) {
             t.CrateAhead(20.0f, kFacingPlusX, 0.3f * h + 0.95f, 0.3f);
             *hero = t.Hero(20.0f, kFloorTop, kFacingPlusX);
             return static_cast<GO_Mesh*>(nullptr);
         },
         1, false},
        {"the test passes over a crate above 0.3 h + 1", 1,
         [](Carry& t, GO_Character** hero) {
             t.CrateAhead(20.0f, kFacingPlusX, 0.3f * h + 1.05f, 0.3f);
             *hero = t.Hero(20.0f, kFloorTop, kFacingPlusX);
             return static_cast<GO_Mesh*>(nullptr);
         },
         0, false},
        {"a crate held by a link of strength 2", 0,
         [](Carry& t, GO_Character** hero) {
             GO_Mesh* crate = t.CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
             GO_Mesh* other = t.Crate(24.5f, kFloorTop, 0.8f, 0.3f);
             t.world.mPage->AddLink(0, VectorSet(23.2f, kFloorTop + 0.5f, 0, 0), nullptr, crate, other, 0, 0, 0);
             *hero = t.Hero(20.0f, kFloorTop, kFacingPlusX);
             return crate;
         },
         1, true},
        {"a crate held by a loose link", 0,
         [](Carry& t, GO_Character** hero) {
             GO_Mesh* crate = t.CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
             GO_Mesh* other = t.Crate(24.5f, kFloorTop, 0.8f, 0.3f);
             GameObject* link =
                 t.world.mPage->AddLink(0, VectorSet(23.2f, kFloorTop + 0.5f, 0, 0), nullptr, crate, other, 0, 0, 0);
             // As a level file or the property panel leaves a joint of strength 0.
             link->mJointStrength = 0.0f;
             *hero = t.Hero(20.0f, kFloorTop, kFacingPlusX);
             return static_cast<GO_Mesh*>(nullptr);
         },
         0, false},
        {"a crate welded to the platform stood on", 0,
         [](Carry& t, GO_Character** hero) {
             GO_Mesh* platform = t.Shape({{14.0f, kFloorTop}, {26.0f, kFloorTop}, {26.0f, kFloorTop + 0.6f},
                                          {14.0f, kFloorTop + 0.6f}},
                                         3.0f);
             GO_Mesh* crate = t.CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f, kFloorTop + 0.6f);
             t.world.mPage->AddLink(0, VectorSet(21.7f, kFloorTop + 0.6f, 0, 0), nullptr, crate, platform, 0, 0, 0);
             *hero = t.Hero(20.0f, kFloorTop + 0.6f, kFacingPlusX);
             EXPECT_EQ((*hero)->mGroundObject, platform);
             return static_cast<GO_Mesh*>(nullptr);
         },
         0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        GO_Character* hero = nullptr;
        GO_Mesh* expect = c.scene(*this, &hero);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->mOnGround, 0);
        EXPECT_EQ(hero->PickUp(c.mode, 1), c.result);
        EXPECT_EQ(hero->mCarried, c.takes ? expect : nullptr);
        EXPECT_EQ(hero->mCarrying != 0, c.takes);
        if (expect != nullptr)
        {
            EXPECT_EQ(expect->mCarrier, c.takes ? hero : nullptr);
        }
    }
}

TEST_F(Carry, NothingIsTakenDuringTheDropOrInTheAir)
{
    GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
    GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
    ASSERT_NE(hero->mOnGround, 0);
    ASSERT_TRUE(hero->PlayAnimation(18, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f));
    EXPECT_EQ(hero->PickUp(0, 1), 0) << "during the drop";
    EXPECT_EQ(hero->mCarried, nullptr);

    hero->PlayAnimation(0, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
    hero->Jump(1.0f, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
    {
        Frame(kFrame);
    }
    ASSERT_EQ(hero->mOnGround, 0) << "in the air";
    EXPECT_EQ(hero->PickUp(0, 1), 0);
    EXPECT_EQ(hero->PickUp(1, 1), 0);
    EXPECT_EQ(hero->mCarried, nullptr);
    EXPECT_EQ(crate->mCarrier, nullptr);
}

TEST_F(Carry, ASmallObjectIsLiftedAndALargeOneOrADeviceHeldAtTheSide)
{
    constexpr float h = 2.0f;
    struct Case
    {
        float radius; // as a share of the height
        int32_t device;
        int32_t mode;
    };
    const Case cases[] = {
        {0.59f, -1, 2}, {0.59f, 0, 2}, {0.59f, 1, 1}, {0.59f, 6, 1}, {0.605f, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " h, device " << c.device);
        NewLevel();
        GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, c.radius * h, 0.3f);
        crate->mDeviceType = c.device;
        ASSERT_EQ(crate->mRadius < 0.6f * h, c.radius < 0.6f) << crate->mRadius;
        GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
        ASSERT_EQ(hero->PickUp(0, 1), 1);
        EXPECT_EQ(hero->mCarryMode, c.mode);
        EXPECT_EQ(hero->GetCurrentAnim(), c.mode == 2 ? kAnimPickUp : kAnimHold);
        EXPECT_LT(hero->mFacing, 0.0f) << "still facing the object";
    }
}

TEST_F(Carry, TheThrowNumbersFollowTheMassAndTheAim)
{
    // power = 53 / 45 x ((1 - 0.5) x 0.4 + 0.5) x 100 for the cherry's
    // strength 1; power / mass is held to 5000.
    const float power = 53.0f / 45.0f * 0.7f * 100.0f;
    struct Case
    {
        float mass;
        float aim;
        float expectPower;
        float expectSpeed;
    };
    const Case cases[] = {
        {0.002f, 0.0f, 5000.0f * 0.002f, 4.8f},
        {0.002f, 1.0f, 5000.0f * 0.002f, 4.8f + 5000.0f * 0.0097f},
        {0.05f, 0.0f, power, 0.0f},
        {0.05f, 1.0f, power, power / 0.05f * 0.0097f},
        {0.5f, 0.5f, power, power / 0.5f * 0.5f * 0.0097f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " aim " << c.aim);
        NewLevel();
        GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, c.mass);
        ASSERT_FLOAT_EQ(crate->mMass, c.mass);
        GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
        ASSERT_EQ(hero->PickUp(0, 1), 1);
        ASSERT_EQ(hero->mCarryMode, 2);
        hero->mMoveInput = VectorSet(c.aim, 0.0f, 0.0f, 0.0f);
        hero->HoldObject(kFrame);
        EXPECT_NEAR(hero->mThrowPower, c.expectPower, 1e-3f * c.expectPower + 1e-4f);
        EXPECT_NEAR(hero->mThrowSpeed, c.expectSpeed, 1e-3f * c.expectSpeed + 1e-4f);
        EXPECT_FLOAT_EQ(hero->mThrowScale, 1.0f);
    }
}

TEST_F(Carry, LettingGoThrowsAlongTheStickOrDropsAndTheTossSoundsEitherWay)
{
    struct Case
    {
        const char* name;
        float x, y;
        bool thrown;
    };
    const Case cases[] = {
        {"a nudge of 0.1 drops", 0.1f, 0.0f, false},
        {"the stick centred drops", 0.0f, 0.0f, false},
        {"0.01 up throws straight up", 0.0f, 0.01f, true},
        {"full right throws right", 1.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
        GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
        ASSERT_EQ(hero->PickUp(0, 1), 1);
        for (int32_t i = 0; i < 30; ++i)
        {
            hero->HoldObject(kFrame);
            Frame(kFrame);
        }
        ASSERT_EQ(hero->mCarried, crate);
        hero->mMoveInput = VectorSet(c.x, c.y, 0.0f, 0.0f);
        hero->HoldObject(kFrame);
        const float power = hero->mThrowPower;
        const int32_t tosses = sound.CountRecords(kSoundToss);
        hero->Throw(kFrame);
        EXPECT_EQ(sound.CountRecords(kSoundToss), tosses + 1) << "the toss sounds";
        EXPECT_EQ(hero->mCarried, nullptr);
        EXPECT_EQ(hero->mCarrying, 0);
        EXPECT_EQ(hero->mCarryMode, 0);
        EXPECT_EQ(crate->mCarrier, hero) << "kept until the crate's own update lets go";
        EXPECT_EQ(crate->mContactsOn, 1);
        const dReal* force = dBodyGetForce(crate->mBody);
        if (c.thrown)
        {
            EXPECT_EQ(hero->GetCurrentAnim(), 20);
            EXPECT_FLOAT_EQ(crate->mCarrierIgnoreTime, 0.3f);
            // Scaled by the inverse frame scale (1 at 60 frames a second).
            EXPECT_NEAR(force[0], c.x * power, 1e-3 * power);
            EXPECT_NEAR(force[1], c.y * power, 1e-3 * power);
        }
        else
        {
            EXPECT_EQ(hero->GetCurrentAnim(), 0);
            // A dropped crate falls past its carrier: it passes through it
            // for the same grace as a thrown one.
            EXPECT_FLOAT_EQ(crate->mCarrierIgnoreTime, 0.3f);
            EXPECT_EQ(force[0], 0.0);
            EXPECT_EQ(force[1], 0.0);
            const dReal* v = dBodyGetLinearVel(crate->mBody);
            EXPECT_EQ(v[0], 0.0);
            EXPECT_EQ(v[1], 0.0);
        }
    }
}

TEST_F(Carry, AThrownCratePassesThroughItsThrowerForThreeTenthsOfASecondAndLeavesItsHandsOnceClearOfIt)
{
    GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
    GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
    ASSERT_EQ(hero->PickUp(0, 1), 1);
    hero->mMoveInput = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    hero->HoldObject(kFrame);
    hero->Throw(kFrame);
    ASSERT_FLOAT_EQ(crate->mCarrierIgnoreTime, 0.3f);
    // The crate overlapping its thrower, as a throw leaves it at the hands.
    const auto place = [&](float dx) { crate->SetPosition(hero->mCentre.x + dx, hero->mCentre.y, 0.0f, 0.0f); };
    place(0.9f);
    const auto touches = [&] {
        crate->mHasContact = 0;
        Physics::NearCallback(nullptr, crate->mGeom, hero->mGeom);
        return crate->mHasContact != 0;
    };
    float t = 0.0f;
    while (t + kFrame < 0.3f)
    {
        EXPECT_FALSE(touches()) << "at " << t << " s";
        crate->Update(kFrame);
        t += kFrame;
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        crate->Update(kFrame);
    }
    EXPECT_TRUE(touches()) << "after 0.3 s the two collide again";
    // Still reaching into its empty-handed thrower, the crate is still
    // leaving its hands: what pushes the two apart cannot crush the thrower.
    EXPECT_EQ(crate->mCarrier, hero);
    EXPECT_TRUE(hero->IsInOrLeavingHands(crate));
    // Clear of it, the crate lets its thrower go.
    place(3.0f);
    crate->Update(kFrame);
    EXPECT_EQ(crate->mCarrier, nullptr);
    EXPECT_FALSE(hero->IsInOrLeavingHands(crate));
}

TEST_F(Carry, ACrateDroppedAndTakenUpAgainWithinTheGraceKeepsItsCarrier)
{
    GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f);
    GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
    ASSERT_EQ(hero->PickUp(0, 1), 1);
    hero->mMoveInput = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    hero->HoldObject(kFrame);
    hero->Throw(kFrame);
    ASSERT_EQ(hero->mCarried, nullptr) << "dropped";
    ASSERT_FLOAT_EQ(crate->mCarrierIgnoreTime, 0.3f);
    crate->Update(kFrame);
    ASSERT_EQ(hero->PickUp(0, 0), 1);
    ASSERT_EQ(hero->mCarried, crate) << "taken up again";
    for (int32_t i = 0; i < 30; ++i)
    {
        crate->Update(kFrame);
    }
    EXPECT_EQ(crate->mCarrierIgnoreTime, 0.0f) << "the grace has run out";
    EXPECT_EQ(crate->mCarrier, hero) << "the new hold keeps its carrier";
    crate->SetPosition(hero->mCentre.x + 0.9f, hero->mCentre.y, 0.0f, 0.0f);
    crate->mHasContact = 0;
    Physics::NearCallback(nullptr, crate->mGeom, hero->mGeom);
    EXPECT_EQ(crate->mHasContact, 0) << "a lifted crate never collides with its carrier";
}

TEST_F(Carry, PushingAndPullingFollowTheStickWithADeadZoneThatDependsOnTheFacing)
{
    struct Case
    {
        const char* name;
        float facing;
        float input;
        int32_t pushing;
        int32_t pulling;
        float mass;
    };
    // vx = input x (1 - mass / strength) x the cherry's top speed 14.
    const Case cases[] = {
        {"facing +x, 0.1 pushes", kFacingPlusX, 0.1f, 1, 0, 0.5f},
        {"facing +x, -0.1 pulls", kFacingPlusX, -0.1f, 0, 1, 0.5f},
        {"facing +x, 0.04 is in the dead zone", kFacingPlusX, 0.04f, 0, 0, 0.5f},
        {"facing -x, -0.1 is in the dead zone", kFacingMinusX, -0.1f, 0, 0, 0.5f},
        {"facing -x, -0.3 pushes", kFacingMinusX, -0.3f, 1, 0, 0.5f},
        {"facing -x, 0.3 pulls", kFacingMinusX, 0.3f, 0, 1, 0.5f},
        {"too heavy to move, the push still plays", kFacingPlusX, 1.0f, 1, 0, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        GO_Mesh* block = CrateAhead(20.0f, c.facing, 1.4f, c.mass);
        GO_Character* hero = Hero(20.0f, kFloorTop, c.facing);
        ASSERT_EQ(hero->PickUp(0, 1), 1);
        ASSERT_EQ(hero->mCarryMode, 1) << "held at the side";
        dBodySetLinearVel(block->mBody, 0, 0, 0);
        hero->mMoveInput = VectorSet(c.input, 0.0f, 0.0f, 0.0f);
        const float x0 = hero->mPosition.x;
        hero->PushPull(kFrame);
        EXPECT_EQ(hero->mPushing, c.pushing);
        EXPECT_EQ(hero->mPulling, c.pulling);
        if (c.pushing != 0)
        {
            EXPECT_EQ(hero->GetCurrentAnim(), kAnimPush);
        }
        // Strong enough, the block slides at the stick's share of the top
        // speed whatever the animation; too heavy, it stays.
        const float vx = c.mass < 1.0f ? c.input * (1.0f - c.mass) * 14.0f : 0.0f;
        EXPECT_NEAR(dBodyGetLinearVel(block->mBody)[0], vx, 1e-4);
        EXPECT_FLOAT_EQ(hero->mThrowScale, 0.5f);
        EXPECT_GT(hero->mPushPullTime, 0.0f);
        EXPECT_NE(hero->mPosition.x, x0) << "the hero is placed against the grab point";
    }
}

TEST_F(Carry, HandsDriftingOffTheGrabEdgeAreKeptAtFirstAndRegrabbedAfterHalfASecond)
{
    struct Case
    {
        const char* name;
        int32_t heldFrames; // frames of 0.05 s held against the block before the drift
        float knock;        // how far the hero is then knocked back
        bool regrabbed;
    };
    // Holding on places the hero against the block, so it is knocked further.
    const Case cases[] = {{"within the first half second", 0, 0.6f, false}, {"after it", 12, 0.9f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        GO_Mesh* block = CrateAhead(20.0f, kFacingPlusX, 1.4f, 0.5f);
        GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
        ASSERT_EQ(hero->PickUp(0, 1), 1);
        ASSERT_EQ(hero->mCarryMode, 1);
        for (int32_t i = 0; i < c.heldFrames; ++i)
        {
            hero->PushPull(0.05f);
        }
        // Knocked back: the hands are now more than 1.5 from the held edge,
        // the block still within reach.
        hero->PlaceAt(hero->mPosition - VectorSet(c.knock, 0.0f, 0.0f, 0.0f), 0.0f);
        hero->mDef->mAnimationSet.Update(0.0f, hero);
        const int32_t tosses = sound.CountRecords(kSoundToss);
        dBodySetForce(block->mBody, 0, 0, 0);
        hero->PushPull(kFrame);
        EXPECT_EQ(hero->mCarried, block) << "held either way";
        EXPECT_EQ(sound.CountRecords(kSoundToss), tosses + (c.regrabbed ? 1 : 0)) << "let go only to grab again";
        if (c.regrabbed)
        {
            EXPECT_FLOAT_EQ(hero->mPushPullTime, 0.0f) << "the hold starts again";
        }
        else
        {
            EXPECT_LT(dBodyGetForce(block->mBody)[0], 0.0) << "the block is pulled back toward the hands";
        }
    }
}

TEST_F(Carry, AFrameOfNoTimeGivesTheCarriedObjectAFiniteForce)
{
    // Sunk a little into the floor, so the collision pass finds the touch.
    GO_Mesh* crate = CrateAhead(20.0f, kFacingPlusX, 0.8f, 0.3f, kFloorTop - 0.02f);
    GO_Character* hero = Hero(20.0f, kFloorTop, kFacingPlusX);
    ASSERT_EQ(hero->PickUp(0, 1), 1);
    // Through the first moment of the lift the crate lies on the floor; from
    // 0.1 s into the lift it follows the hands, by force once it has touched.
    while (hero->mAnimTime <= 0.1f)
    {
        hero->HoldObject(kFrame);
        Frame(kFrame);
    }
    crate->mHasContact = 0;
    gStateGame->mPhysics->Collide();
    ASSERT_NE(crate->mHasContact, 0);
    ASSERT_EQ(hero->mFacing, hero->mCurrentFacing);
    struct Case
    {
        float dt;
        float k; // the spring factor: 0.0167 / dt x 100, at most 250
    };
    const Case cases[] = {{kFrame, 0.0167f / kFrame * 100.0f}, {0.001f, 250.0f}, {0.0f, 250.0f}};
    float reference = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        Globals::gElapsedTime = c.dt;
        hero->MoveCarriedToHands(c.dt);
        const dReal* force = dBodyGetForce(crate->mBody);
        ASSERT_TRUE(Finite(force));
        if (reference == 0.0f)
        {
            reference = static_cast<float>(force[0]) / c.k;
            ASSERT_NE(reference, 0.0f);
        }
        EXPECT_NEAR(force[0], reference * c.k, 1e-3 * std::fabs(reference * c.k));
    }
}

TEST_F(Carry, TheSlopeFollowsTheFlatterHigherGroundAheadAndThePointsTheWayTheBodyFaces)
{
    const float rise = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f); // a 30-degree slope over 10
    const float steep = 2.0f * std::tan(60.0f * 3.14159265f / 180.0f);
    const float c30 = std::cos(30.0f * 3.14159265f / 180.0f);
    struct Case
    {
        const char* name;
        std::vector<Vector4> ground;
        float x;
        float surface; // the ground's height at x
        float facing;
        float tangentX, tangentY;
    };
    // Up from (20, 8) to (30, 8 + rise), then flat.
    const std::vector<Vector4> upToFlat = {{10, 2}, {40, 2}, {40, 8 + rise}, {30, 8 + rise}, {20, 8}, {10, 8}};
    // Down from (20, 8 + rise) to (30, 8), then flat.
    const std::vector<Vector4> downToFlat = {{20, 8 + rise}, {10, 8 + rise}, {10, 2}, {40, 2}, {40, 8}, {30, 8}};
    // Up at 30 degrees, then at 60 degrees from (30, 8 + rise).
    const std::vector<Vector4> upToSteeper = {
        {10, 2}, {40, 2}, {40, 8 + rise + steep}, {32, 8 + rise + steep}, {30, 8 + rise}, {20, 8}, {10, 8}};
    const Case cases[] = {
        {"facing +x, flat ground higher ahead", upToFlat, 29.75f, 8.0f + 0.975f * rise, kFacingPlusX, 1.0f, 0.0f},
        {"facing +x, flat ground lower ahead", downToFlat, 29.75f, 8.0f + 0.025f * rise, kFacingPlusX, c30, -0.5f},
        {"facing +x, steeper ground higher ahead", upToSteeper, 29.75f, 8.0f + 0.975f * rise, kFacingPlusX, c30, 0.5f},
        {"facing -x, up the slope", downToFlat, 21.5f, 8.0f + 0.85f * rise, kFacingMinusX, -c30, 0.5f},
        {"facing -x, down the slope", upToFlat, 29.75f, 8.0f + 0.975f * rise, kFacingMinusX, -c30, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel(false);
        ASSERT_NE(Shape(c.ground, 0.0f), nullptr);
        heroes.push_back(std::make_unique<GO_Character>(kCherry, 0, true));
        GO_Character* hero = heroes.back().get();
        hero->PlaceAt(VectorSet(c.x, c.surface - 0.4f, 0.0f, 1.0f), 0.0f);
        hero->SetFacing(c.facing, true);
        hero->UpdateCharacter(kFrame, 0);
        ASSERT_TRUE(hero->mProbeHits[0].mHit);
        ASSERT_TRUE(hero->mProbeHits[1].mHit);
        hero->UpdateGroundSlope();
        EXPECT_NEAR(hero->mSlopeTangent.x, c.tangentX, 1e-3f);
        EXPECT_NEAR(hero->mSlopeTangent.y, c.tangentY, 1e-3f);
        EXPECT_TRUE(c.facing < 0.0f ? hero->mSlopeTangent.x >= 0.0f : hero->mSlopeTangent.x <= 0.0f);
        EXPECT_GT(hero->mSlopeNormal.y, 0.0f);
    }
}

