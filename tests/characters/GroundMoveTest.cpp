// The animation gate, the idle choice and the ground movement: who may
// start which animation, the stick's gentle and dead zones, the ground caps,
// rubber bounces, ice slides, clinging's mass swaps and the look-around.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// One frame of 1/60 s. The constructor stores it in Globals::gElapsedTime and the tests also pass
// it as the frame time, so code reading either one steps by the same amount.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFacingRight = -1.5707964f; // facing angles: -pi/2 faces +x
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;
constexpr int32_t kMeatball = 8;

// Unscoped and based on int32_t, so the values compare directly with mCurrentAnim and mNextAnim
// and pass straight to PlayAnimation. The numbers have to agree with the game's own AnimIds,
// because the checks compare them with what the game code sets.
enum Anim : int32_t
{
    kStand = 0,
    kRun = 1,
    kSneak = 3,
    kJumpStart = 8,
    kJumpUp = 9,
    kHold = 19,
    kRunHold = 21,
    kHitForward = 33,
    kStarPower = 41,
    kStarPowerStand = 42,
    kFloating = 45,
    kLook1 = 57,
};

// A level past its first second on a floor of the given material, with the
// types' definitions and every clip loaded as the start-up loads them, and a
// UI for the freeze timer; globals put back afterwards.
struct GroundMove : ::testing::Test
{
    // The members are already built when this body runs, so the world has set up gLevel before its
    // clock is written. The assets path comes first because the definitions are read through it,
    // and each global is saved before it is overwritten.
    GroundMove()
    {
        FileSystem::Instance()->InitAssetsPath();
        for (int32_t type : {kCherry, kCarrot, kMeatball})
        {
            LoadCharacterDefinitions(type, 1);
        }
        savedElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = kFrame;
        savedUI = gUI;
        gUI = &ui;
        savedRandom = gRandomState;
        // A fixed start makes each draw repeatable, which the look-around test needs to predict
        // its count.
        gRandomState = 1;
        gLevel->mClock = 5.0f;
    }

    // The table tests call this for each case so that no floor or character carries over. The
    // clock is written again because a case may have set it to 0.5, inside the first second in
    // which a player is held.
    void NewLevel()
    {
        world.NewLevel();
        gLevel->mClock = 5.0f;
    }
    // This body runs before the members are destroyed, so gUI stops pointing at ui while ui still
    // exists.
    ~GroundMove() override
    {
        Globals::gElapsedTime = savedElapsed;
        gUI = savedUI;
        gRandomState = savedRandom;
    }

    // Builds a static slab from x 10 to 70 and six units deep, with its material set by hand. Call
    // it before Stander, which otherwise lays a block of its own. Stander places its character for
    // a top of 8, so the default top suits it. Returns null if the mesh could not be made, so
    // callers assert on it.
    GO_Mesh* Floor(int32_t material, float top = 8.0f)
    {
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(10.0f, top - 6.0f, 70.0f, top));
        GO_Mesh* floor = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1);
        if (floor != nullptr)
        {
            floor->mMaterialType = material;
        }
        return floor;
    }

    // A character standing on flat ground in mid-level, facing +x, past any
    // portal and jump, on a floor of the page's own material where the level
    // has none: its standing and slope as the ground probes and the slope
    // update find them.
    std::unique_ptr<GO_Character> Stander(int32_t type = kCherry, bool ai = false)
    {
        constexpr float kX = 40.0f;
        constexpr float kTop = 8.0f;
        RayHit below;
        // The ray starts at y 10 and reaches down 4 units to y 6, crossing a floor top at 8. A hit
        // means that Floor or an earlier Stander in the same level has already laid the ground,
        // and a second block on top of it would hide the chosen material.
        if (!gLevel->RayCast(VectorSet(kX, kTop + 2.0f, 0.0f, 0.0f), VectorSet(0.0f, -1.0f, 0.0f, 0.0f), 4.0f, &below, 0,
                             nullptr, nullptr, 0, 0, 1, 1))
        {
            EXPECT_NE(world.StaticBlock(10.0f, kTop - 6.0f, 70.0f, kTop), nullptr);
        }
        auto c = std::make_unique<GO_Character>(type, ai ? 4 : 0, true);
        c->mIsAI = ai ? 1 : 0;
        c->PlaceAt(VectorSet(kX, kTop + 0.18f, 0.0f, 1.0f), 0.0f);
        c->SetFacing(kFacingRight, true);
        // MoveOnGround ignores the stick until 0.3 s after a teleport, so a full second puts the
        // character well past that hold.
        c->mSinceTeleport = 1.0f;
        c->mAirTime = 1.0f;
        // One real update lets the game's own probes set mOnGround and the slope, so the tests
        // start from values the game produced. The checks below stop a badly placed character from
        // passing for a movement fault.
        c->UpdateCharacter(kFrame, 0);
        EXPECT_NE(c->mOnGround, 0) << "the ground probes find it standing";
        EXPECT_NEAR(c->mSlopeTangent.x, 1.0f, 1e-3f) << "the slope update finds the ground flat";
        EXPECT_NEAR(c->mSlopeTangent.y, 0.0f, 1e-3f);
        // The update may have moved the character, given it speed or picked an animation.
        // Position, velocity, carry, wading and animation are therefore set back, so that each
        // test starts from rest in kStand with only the probe results kept.
        c->PlaceAt(VectorSet(kX, kTop + 0.18f, 0.0f, 1.0f), 0.0f);
        c->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        c->mGroundCarry = Vector4{};
        c->mWadeState = 0;
        c->mCurrentAnim = kStand;
        return c;
    }

    // The slope of a character running along a slope: MoveOnGround takes the
    // slope the last frame's update found. (A character standing still and
    // facing up a slope this steep is not standing by the probes: the ground
    // behind it lies lower than the back probe's tolerance.)
    static void RunsAlongSlope(GO_Character& c, Vector4 tangent)
    {
        c.mSlopeTangent = tangent;
        // The normal is the tangent turned a quarter turn counterclockwise, so a unit tangent
        // gives a unit normal, and a tangent pointing towards +x gives a normal pointing up.
        c.mSlopeNormal = VectorSet(-tangent.y, tangent.x, 0.0f, 0.0f);
    }

    // ODE adds up the forces on a body until the world is stepped and then clears them. Read this
    // after MoveOnGround and before any step, or the force is gone.
    static Vector4 BodyForce(const GO_Character& c)
    {
        const dReal* f = dBodyGetForce(c.mBody);
        return VectorSet(static_cast<float>(f[0]), static_cast<float>(f[1]), 0.0f, 0.0f);
    }

    // Asks the ODE body itself rather than the character's fields, so the cling test sees whether
    // the mass was really swapped in the simulation.
    static float BodyMass(const GO_Character& c)
    {
        dMass m;
        dBodyGetMass(c.mBody, &m);
        return static_cast<float>(m.mass);
    }

    ShapeDrawingWorld world;
    UI ui;
    UI* savedUI = nullptr;
    float savedElapsed = 0.0f;
    uint32_t savedRandom = 1;
};
} // namespace

TEST_F(GroundMove, TheGateRefusesByItsRulesInOrder)
{
    // The defaults describe a standing player past the first second, with its animations loaded,
    // no scream and no star power. Each row departs from them only where its rule needs it.
    struct Case
    {
        const char* name;
        int32_t ai = 0;
        float clock = 5.0f;
        int32_t current = kStand;
        float phase = 1.0f;
        int32_t unloaded = 0;
        // Minus one means no scream is playing. Channel 0 is a valid channel, so the row with 0
        // checks that it counts as a scream.
        int32_t scream = -1;
        // Goes into mBurrowTimer, the field that the gate reads as star power for this character.
        float star = 0.0f;
        int32_t request = kRun;
        int32_t priority = 0;
        bool expect = true;
    };
    // The two hit rows sit on either side of the limit: phase 0.59 still refuses and 0.6 already
    // lets go. The last row asks for kAnimIdCount, the first number past the valid AnimIds.
    const Case cases[] = {
        {"a player before the first second may not run", 0, 0.5f, kStand, 1.0f, 0, -1, 0.0f, kRun, 0, false},
        {"but may float", 0, 0.5f, kStand, 1.0f, 0, -1, 0.0f, kFloating, 0, true},
        {"an enemy is not held", 1, 0.5f, kStand, 1.0f, 0, -1, 0.0f, kRun, 0, true},
        {"a hit below 0.6 of its clip refuses any priority", 0, 5.0f, kHitForward, 0.59f, 0, -1, 0.0f, kRun, 4, false},
        {"a hit past 0.6 lets go", 0, 5.0f, kHitForward, 0.6f, 0, -1, 0.0f, kRun, 0, true},
        {"a type without its animations refuses all", 0, 5.0f, kStand, 1.0f, 1, -1, 0.0f, kFloating, 0, false},
        {"a scream on channel 0 refuses all", 0, 5.0f, kStand, 1.0f, 0, 0, 0.0f, kFloating, 0, false},
        {"star power refuses a run", 0, 5.0f, kStand, 1.0f, 0, -1, 3.0f, kRun, 0, false},
        {"star power plays its run", 0, 5.0f, kStand, 1.0f, 0, -1, 3.0f, kStarPower, 0, true},
        {"and its stand", 0, 5.0f, kStand, 1.0f, 0, -1, 3.0f, kStarPowerStand, 0, true},
        {"no such AnimId", 0, 5.0f, kStand, 1.0f, 0, -1, 0.0f, kAnimIdCount, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        gLevel->mClock = c.clock;
        auto ch = Stander(c.ai != 0 ? kMeatball : kCherry, c.ai != 0);
        ch->mCurrentAnim = c.current;
        ch->mAnimPhase = c.phase;
        ch->mFallVoiceChannel = c.scream;
        ch->mBurrowTimer = c.star;
        CharacterDef& def = *ch->mDef;
        const int32_t loaded = def.mAllAnimationsLoaded;
        // The definition is shared by all characters of the type, so the flag is changed only
        // around the one call. Left at 0, it would make the later cases of the type refuse too.
        def.mAllAnimationsLoaded = c.unloaded != 0 ? 0 : loaded;
        const bool started = ch->PlayAnimation(c.request, 0.2f, -1, 1.0f, c.priority, 0.0f, 0.25f);
        def.mAllAnimationsLoaded = loaded;
        EXPECT_EQ(started, c.expect);
        EXPECT_EQ(ch->mCurrentAnim, c.expect ? c.request : c.current) << "a refusal changes nothing";
        // A refused request must not leave its priority behind: the hit row asks with 4 and the
        // character has to stay at 0.
        EXPECT_EQ(ch->mAnimPriority, c.expect ? c.priority : 0);
    }
}

TEST_F(GroundMove, TheSpeedPowerUpQuickensAndTheSameAnimIdKeepsItsClipTime)
{
    auto ch = Stander();
    // With the power-up running, the requested speed of 1.0 becomes 1.5 and the blend of 0.2 s
    // shrinks to 0.14 s.
    ch->mSpeedTimer = 2.0f;
    ASSERT_TRUE(ch->PlayAnimation(kRun, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f));
    EXPECT_FLOAT_EQ(ch->mAnimSpeed, 1.5f);
    EXPECT_NEAR(ch->mBlendEnd - ch->mBlendStart, 0.7f * 0.2f, 1e-6f) << "0.7 of the blend";

    // The timer is cleared so that the second request gets exactly the speed it asks for, 2.0, and
    // not 3.0.
    ch->mSpeedTimer = 0.0f;
    // A time in the middle of the clip, so a restart from its beginning would show.
    ch->mAnimTime = 0.37f;
    ASSERT_TRUE(ch->PlayAnimation(kRun, 0.2f, -1, 2.0f, 0, 0.0f, 0.25f));
    EXPECT_FLOAT_EQ(ch->mAnimTime, 0.37f) << "asked again, the clip goes on";
    EXPECT_FLOAT_EQ(ch->mAnimSpeed, 2.0f) << "only its speed changes";
}

TEST_F(GroundMove, TheStickIsGentleRunsOrFallsInTheDeadZone)
{
    const float speed = gCharacterDefs[kCherry].mSpeed;
    struct Case
    {
        const char* name;
        float x, y;
        int32_t current;
        float normalY;  // the slope normal's y; its x makes it unit
        int32_t carry;  // mCarryMode
        float portal;   // mSinceTeleport
        int32_t ai;
        float clock;
        int32_t expectAnim;
        // A negative value is a marker for the slope row: the size of the whole force is checked
        // there instead of its x.
        float expectForceX; // as the ground force's x, in multiples of speed x mass
        int32_t expectMoved;
    };
    // A half stick gives 0.25 x 0.26 = 0.065 of the full ground force, while 0.7 already gives all
    // of it. The portal row uses 0.29 s, just under the 0.3 s hold. In the row before the first
    // second, only the animation is refused: the force still acts.
    const Case cases[] = {
        {"gentle sneaks at once when not running", 0.5f, 0.0f, kStand, 1.0f, 0, 1.0f, 0, 5.0f, kSneak, 0.25f * 0.26f, 1},
        {"gentle keeps a run for 0.1 s", 0.5f, 0.0f, kRun, 1.0f, 0, 1.0f, 0, 5.0f, kRun, 0.25f * 0.26f, 1},
        {"0.7 runs", 0.7f, 0.0f, kStand, 1.0f, 0, 1.0f, 0, 5.0f, kRun, 1.0f, 1},
        {"0.15 up 0.8 is the dead zone: stand", 0.15f, 0.8f, kRun, 1.0f, 0, 1.0f, 0, 5.0f, kStand, 0.0f, 0},
        {"no dead zone on a steep slope", 0.15f, 0.8f, kStand, 0.5f, 0, 1.0f, 0, 5.0f, kRun, -1.0f, 1},
        {"carrying, a full stick walks", 1.0f, 0.0f, kHold, 1.0f, 2, 1.0f, 0, 5.0f, kRunHold, 1.0f, 1},
        {"carrying, half a stick only turns", -0.5f, 0.0f, kStand, 1.0f, 2, 1.0f, 0, 5.0f, kHold, 0.0f, 0},
        {"just out of a portal nothing happens", 1.0f, 0.0f, kStand, 1.0f, 0, 0.29f, 0, 5.0f, kStand, 0.0f, 0},
        {"a player before the first second moves without its run", 1.0f, 0.0f, kStand, 1.0f, 0, 1.0f, 0, 0.5f,
         kStand, 1.0f, 1},
        {"an enemy is not held by the start gate", 1.0f, 0.0f, kStand, 1.0f, 0, 1.0f, 1, 0.5f, kRun, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        gLevel->mClock = c.clock;
        auto ch = Stander(c.ai != 0 ? kMeatball : kCherry, c.ai != 0);
        // The ground force scales with the type's speed and weight, so the expected values hold
        // for both the cherry and the meatball.
        const float unitSpeed = ch->mDef->mSpeed * ch->mDef->mWeight;
        ch->mCurrentAnim = c.current;
        ch->mCarryMode = c.carry;
        ch->mCarrying = c.carry != 0 ? 1 : 0;
        ch->mSinceTeleport = c.portal;
        if (c.normalY < 1.0f)
        {
            // For a normal y of 0.5 the tangent is (0.5, 0.866), which RunsAlongSlope turns into
            // the normal (-0.866, 0.5), a slope of 60 degrees.
            RunsAlongSlope(*ch, VectorSet(c.normalY, std::sqrt(1.0f - c.normalY * c.normalY), 0.0f, 0.0f));
        }
        ch->mMoveInput = VectorSet(c.x, c.y, 0.0f, 0.0f);
        const float facing = ch->mFacing;
        ch->MoveOnGround(ch->mMoveInput, kFrame, 1.0f);
        EXPECT_EQ(ch->mCurrentAnim, c.expectAnim);
        EXPECT_EQ(ch->mMoveRequested, c.expectMoved);
        const Vector4 force = BodyForce(*ch);
        if (c.expectForceX >= 0.0f)
        {
            EXPECT_NEAR(force.x, c.expectForceX * unitSpeed, 1e-3f * unitSpeed);
        }
        else
        {
            // On the slope the force is split between x and y, so its length is compared, not one
            // component.
            EXPECT_GT(std::hypot(force.x, force.y), 0.5f * unitSpeed) << "drives up the slope";
        }
        if (c.x < 0.0f && c.portal >= 0.3f)
        {
            EXPECT_FLOAT_EQ(ch->mFacing, -kFacingRight) << "turned to -x";
        }
        else if (c.portal < 0.3f)
        {
            EXPECT_FLOAT_EQ(ch->mFacing, facing);
        }
        if (c.expectAnim == kSneak)
        {
            // One frame of the half stick builds up a quarter of the type's speed times 1/60 s.
            EXPECT_NEAR(ch->mMoveVelocity.x, speed * 0.25f * kFrame, 1e-5f) << "a = 0.25 in the build-up";
        }
    }

    // A gentle stick held past 0.1 s sneaks even out of a run.
    NewLevel();
    auto ch = Stander();
    ch->mCurrentAnim = kRun;
    ch->mMoveInput = VectorSet(0.5f, 0.0f, 0.0f, 0.0f);
    int32_t frames = 0;
    // The limit of 20 frames ends the loop if the run is never given up, and the checks after it
    // then fail instead of the test hanging.
    while (ch->mCurrentAnim == kRun && frames < 20)
    {
        ch->MoveOnGround(ch->mMoveInput, kFrame, 1.0f);
        ++frames;
    }
    EXPECT_EQ(ch->mCurrentAnim, kSneak);
    // Six frames add up to 0.1 s, which is not yet past the limit. The seventh brings 0.117 s and
    // switches to the sneak.
    EXPECT_EQ(frames, 7) << "the first frame past 0.1 s";
}

TEST_F(GroundMove, TheGroundSpeedCapFallsUphillAndRisesDownhill)
{
    struct Case
    {
        float tangentY;
        float capFactor;
    };
    const Case cases[] = {{0.5f, 0.8f}, {-0.5f, 1.2f}, {0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tangent y " << c.tangentY);
        NewLevel();
        auto ch = Stander();
        // The x part is derived from y to keep the tangent at unit length: 0.5 gives 0.866. The
        // slope stays as set through the loop because only MoveOnGround runs, not the update that
        // would probe the flat floor again.
        RunsAlongSlope(*ch, VectorSet(std::sqrt(1.0f - c.tangentY * c.tangentY), c.tangentY, 0.0f, 0.0f));
        ch->mMoveInput = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        // Two seconds of full stick, long enough for the build-up to reach the cap, so the length
        // read afterwards is the cap itself.
        for (int32_t frame = 0; frame < 120; ++frame)
        {
            ch->MoveOnGround(ch->mMoveInput, kFrame, 1.0f);
        }
        const float length = std::hypot(ch->mMoveVelocity.x, ch->mMoveVelocity.y);
        EXPECT_NEAR(length, c.capFactor * ch->mDef->mMaxSpeed, 1e-3f);
        EXPECT_NEAR(ch->mVelocity.x, ch->mMoveVelocity.x, 1e-4f) << "the velocity is set to the build-up";
    }
}

TEST_F(GroundMove, MovingIntoRubberBouncesOffItUnlessTheEditorOrTheFreezeHoldsTheGame)
{
    struct Case
    {
        const char* name;
        int32_t material;
        float vx, vy;
        bool editor;
        float freeze;
        bool expect;
    };
    // The first row is the one that bounces. Each later row changes one thing, the direction, the
    // material, the editor or the freeze, so a refusal can be put down to that.
    const Case cases[] = {
        {"into rubber", kMaterialRubber, 6.0f, -8.0f, false, 0.0f, true},
        {"rising off it", kMaterialRubber, 0.0f, 10.0f, false, 0.0f, false},
        {"earth", kMaterialEarth, 6.0f, -8.0f, false, 0.0f, false},
        {"the editor is open", kMaterialRubber, 6.0f, -8.0f, true, 0.0f, false},
        {"the freeze timer runs", kMaterialRubber, 6.0f, -8.0f, false, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        // The floor has to exist before Stander looks for one, or the character would stand on a
        // block of the page's own material.
        ASSERT_NE(Floor(c.material), nullptr);
        auto ch = Stander();
        // Set again because the update inside Stander may have changed it. A bounce has to bring
        // it back to 0, which is checked at the end.
        ch->mAirTime = 1.0f;
        ch->SetVelocity(c.vx, c.vy, 0.0f, 0.0f);
        world.mEditor.mActive = c.editor;
        ui.mFreezeTimer = c.freeze;
        const bool bounced = ch->BounceOnRubber(0);
        // The editor and the UI belong to the fixture and outlast the case, so both are put back
        // before the checks, one branch of which skips the rest of the loop.
        world.mEditor.mActive = false;
        ui.mFreezeTimer = 0.0f;
        EXPECT_EQ(bounced, c.expect);
        if (!c.expect)
        {
            EXPECT_FLOAT_EQ(ch->mVelocity.x, c.vx);
            EXPECT_FLOAT_EQ(ch->mVelocity.y, c.vy);
            EXPECT_EQ(ch->mCurrentAnim, kStand);
            continue;
        }
        // Speed 10 along (0.6, -0.8) off a floor with normal (0, 1): the
        // reflection plus the normal and up, 0.6 of the speed along it, plus
        // the lift of 4.5 and 4.
        const float ex = 0.6f / std::hypot(0.6f, 2.8f);
        // The reflection (0.6, 0.8) plus the normal (0, 1) and up (0, 1) gives (0.6, 2.8), of
        // length 2.864. Scaled to unit length it is about (0.210, 0.978), so the velocity comes
        // out near (1.26, 5.87 + 8.5 = 14.37).
        const float ey = 2.8f / std::hypot(0.6f, 2.8f);
        EXPECT_NEAR(ch->mVelocity.x, 6.0f * ex, 1e-3f);
        EXPECT_NEAR(ch->mVelocity.y, 6.0f * ey + 8.5f, 1e-3f);
        const dReal* body = dBodyGetLinearVel(ch->mBody);
        EXPECT_NEAR(static_cast<float>(body[1]), ch->mVelocity.y, 1e-3f) << "the body leaves with it";
        EXPECT_EQ(ch->mCurrentAnim, kJumpStart);
        EXPECT_EQ(ch->mNextAnim, kJumpUp);
        EXPECT_FLOAT_EQ(ch->mAnimSpeed, 8.0f);
        EXPECT_EQ(ch->mAnimPriority, 2);
        // The upward speed here is about 14.4, under the limit of 20, so the blend into kJumpUp
        // keeps its full 0.3.
        EXPECT_FLOAT_EQ(ch->mChainBlend, 0.3f) << "a bounce below 20 up shortens no blend";
        EXPECT_FLOAT_EQ(ch->mAirTime, 0.0f);
    }
}

TEST_F(GroundMove, IceKeepsTheSlideAlongTheSlopeUpToTheCap)
{
    struct Case
    {
        const char* name;
        float vx;
        float k;
        float speedTimer;
        float expectVx;
    };
    const float cap = gCharacterDefs[kCherry].mMaxSpeed;
    // The capped rows use a factor of 1.0, so only the cap can lower the speed. The first slide
    // goes from 5 to 4.965, and the backwards row shows that the sign survives.
    const Case cases[] = {
        {"a slide slows by the factor", 5.0f, 0.993f, 0.0f, 5.0f * 0.993f},
        {"capped at the max speed", 20.0f, 1.0f, 0.0f, cap},
        {"twice that with the speed power-up", 40.0f, 1.0f, 2.0f, 2.0f * cap},
        {"backwards", -5.0f, 0.993f, 0.0f, -5.0f * 0.993f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        auto ch = Stander();
        // The floor is not ice, so the flag is set by hand.
        ch->mOnIce = 1;
        ch->mSpeedTimer = c.speedTimer;
        ch->SetVelocity(c.vx, 0.0f, 0.0f, 0.0f);
        ch->SlideOnIce(c.k, Vector4{});
        EXPECT_NEAR(ch->mVelocity.x, c.expectVx, 1e-3f);
        EXPECT_NEAR(ch->mVelocity.y, 0.0f, 1e-5f);
    }
    // Rubber underfoot stops any slide.
    auto ch = Stander();
    ch->mOnRubber = 1.0f;
    ch->SetVelocity(5.0f, 0.0f, 0.0f, 0.0f);
    ch->SlideOnIce(0.5f, Vector4{});
    EXPECT_FLOAT_EQ(ch->mVelocity.x, 5.0f);
}

TEST_F(GroundMove, ClingingAndScramblingSwapTheBodyMass)
{
    auto ch = Stander(kCarrot);
    ASSERT_GT(ch->mClingAbility, 0);
    // Taken before the first cling, as the value that each release and the end of the scramble
    // have to restore.
    const float mass = ch->mMass;
    ASSERT_GT(mass, 0.0f);
    ch->AttachToSurface(2);
    EXPECT_EQ(ch->mClingState, 2);
    EXPECT_NEAR(BodyMass(*ch), ch->mClingMass, 1e-6f);
    EXPECT_TRUE(ch->ReleaseSurface(0));
    EXPECT_EQ(ch->mClingState, 0);
    EXPECT_NEAR(BodyMass(*ch), mass, 1e-6f);

    // Still turning: the cling stays and the call says so.
    ch->AttachToSurface(1);
    // Only the wanted facing is changed. mCurrentFacing still points to +x, so the turn counts as
    // unfinished until the two are made equal below.
    ch->mFacing = -kFacingRight;
    EXPECT_FALSE(ch->ReleaseSurface(1));
    EXPECT_EQ(ch->mClingState, 1);
    EXPECT_NEAR(BodyMass(*ch), ch->mClingMass, 1e-6f);
    ch->mCurrentFacing = ch->mFacing;
    EXPECT_TRUE(ch->ReleaseSurface(1)) << "settled, it lets go";
    EXPECT_NEAR(BodyMass(*ch), mass, 1e-6f);

    // Scrambling borrows the same lighter or heavier mClingMass as clinging does, so it starts
    // here only after the release has put the normal mass back.
    ch->StartScramble();
    EXPECT_EQ(ch->mScrambling, 1);
    EXPECT_EQ(ch->mScrambleFrames, 2);
    EXPECT_NEAR(BodyMass(*ch), ch->mClingMass, 1e-6f);
    ch->StopScramble();
    EXPECT_EQ(ch->mScrambling, 0);
    EXPECT_NEAR(BodyMass(*ch), mass, 1e-6f);

    // A type that cannot cling is ignored.
    auto cherry = Stander(kCherry);
    cherry->AttachToSurface(2);
    EXPECT_EQ(cherry->mClingState, 0);
}

TEST_F(GroundMove, TheScrambleLoopSoundsTheLedgesMaterial)
{
    struct Case
    {
        int32_t material;
        int32_t sound;
    };
    // Earth and 48 by name, then by editor category: metal, wood, rock; a
    // negative material reads the first row (earth's category, not earth).
    const Case cases[] = {{kMaterialEarth, 966}, {48, 966}, {kMaterialMetal, 965}, {kMaterialWood, 967},
                          {18, 968},            {-1, 968}, {kMaterialIce, 968}};
    for (const Case& c : cases)
    {
        // Earth is matched by name before its category counts. That is why it gives 966 while -1,
        // which only borrows earth's category, gives 968.
        EXPECT_EQ(ScrambleSoundFor(c.material), c.sound) << "material " << c.material;
    }
}

TEST_F(GroundMove, BusyMeansAHigherPriorityOrARope)
{
    auto ch = Stander();
    ch->mAnimPriority = 0;
    // The comparison is strict: priority 4 is busy for a limit of 3 but not for a limit of 4. A
    // rope makes the character busy whatever its priority.
    EXPECT_FALSE(ch->IsBusy(3));
    ch->mHoldingRope = 1;
    EXPECT_TRUE(ch->IsBusy(3)) << "on a rope at priority 0";
    ch->mHoldingRope = 0;
    ch->mAnimPriority = 4;
    EXPECT_TRUE(ch->IsBusy(3));
    EXPECT_FALSE(ch->IsBusy(4));
}

TEST_F(GroundMove, AStandingCharacterLooksAroundOnePercentOfCallsAndReturnsToStanding)
{
    auto ch = Stander();
    AnimationSet& set = ch->mDef->mAnimationSet;
    ASSERT_NE(set.mMesh, nullptr);
    ch->mCurrentAnim = kStand;
    // The draws the generator will make from its start, one per call.
    uint32_t seed = 1;
    int32_t expected = 0;
    for (int32_t i = 0; i < 1000; ++i)
    {
        seed = seed * 214013u + 2531011u;
        // The generator yields 15 bits, 0 to 32767, scaled to 0 to 1. Values from 32440 up exceed
        // 0.99, which is 328 of 32768 or about one percent, so some ten looks are expected in 1000
        // calls.
        expected += static_cast<float>((seed >> 16) & 0x7FFFu) / 32767.0f > 0.99f ? 1 : 0;
    }
    // Set back to the start of the prediction, because building and updating the character may
    // have used draws.
    gRandomState = 1;
    int32_t looks = 0;
    for (int32_t call = 0; call < 1000; ++call)
    {
        ch->UpdateStandAnimation(kFrame);
        if (ch->mCurrentAnim != kLook1)
        {
            ASSERT_EQ(ch->mCurrentAnim, kStand);
            continue;
        }
        ++looks;
        EXPECT_EQ(ch->mNextAnim, kStand);
        // The clip plays out and chains back; its own step sounds do not
        // take draws from the calls.
        const uint32_t state = gRandomState;
        // Steps the clip by hand until it chains back to kStand. The limit of 600 frames, 10 s,
        // ends the loop if it never does, and the assert below reports it.
        for (int32_t frame = 0; frame < 600 && ch->mCurrentAnim == kLook1; ++frame)
        {
            set.Update(kFrame, ch.get());
        }
        // Putting the generator back keeps one draw per call of UpdateStandAnimation. Otherwise
        // the calls would drift away from the predicted sequence after the first look.
        gRandomState = state;
        ASSERT_EQ(ch->mCurrentAnim, kStand) << "back to standing";
    }
    EXPECT_EQ(looks, expected);
    // Fixed bounds besides the exact count, so the test cannot pass with no looks at all.
    EXPECT_GE(looks, 4);
    EXPECT_LE(looks, 20);

    // Nothing is chosen in the air, on a rope or with a move of priority.
    gRandomState = 1;
    // The plus turns the lambda into a plain function pointer. The three setups then share one
    // type, which the braced list in the loop below needs. The update at y 14, six units above the
    // floor, lets the probes clear mOnGround, and kRun is set last because that update may change
    // the animation.
    const auto inTheAir = +[](GO_Character& c) {
        c.PlaceAt(VectorSet(40.0f, 14.0f, 0.0f, 1.0f), 0.0f);
        c.UpdateCharacter(kFrame, 0);
        EXPECT_EQ(c.mOnGround, 0) << "the ground probes find it in the air";
        c.mCurrentAnim = kRun;
    };
    for (auto setup : {inTheAir, +[](GO_Character& c) { c.mHoldingRope = 1; },
                       +[](GO_Character& c) { c.mAnimPriority = 1; }})
    {
        auto other = Stander();
        other->mCurrentAnim = kRun;
        setup(*other);
        // Read after the setup, since the update in inTheAir may draw numbers of its own. An
        // unchanged state then proves that the call returned before drawing.
        const uint32_t before = gRandomState;
        other->UpdateStandAnimation(kFrame);
        EXPECT_EQ(other->mCurrentAnim, kRun);
        EXPECT_EQ(gRandomState, before) << "no draw";
    }
}

TEST_F(GroundMove, TheGlowAlwaysFades)
{
    auto ch = Stander();
    // The mode comes out as 9.9 and the base as 0.65, neither of which is an argument here. The
    // spread follows the amount: 0.333 x 0.6 is about 0.2.
    ch->StartGlow(0.6f, 1.0f);
    EXPECT_FLOAT_EQ(ch->mGlowAmount, 0.6f);
    EXPECT_FLOAT_EQ(ch->mGlowMode, 9.9f);
    EXPECT_FLOAT_EQ(ch->mGlowBase, 0.65f);
    EXPECT_FLOAT_EQ(ch->mGlowSpread, 0.333f * 0.6f);
}
