// Jumping and stomping: the refusals, the ordinary jump and its strengths,
// the wall test and the kick-off it arms, the kick-off's hold and launch,
// letting go of and kicking off a clung wall, swim strokes, the kiwi's
// transit jump, stomps and their damage, and ledge climbs.

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"
#include "world/Physics.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include "CharacterWorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFacesRight = -kHalfPi; // facing angles: -pi/2 faces +x
constexpr float kFacesLeft = kHalfPi;
constexpr int32_t kCoconut = 0;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;
constexpr int32_t kMeatball = 8;

// A running level past its first seconds, with the definitions of the
// types the tests build and all their clips loaded as the start-up loads
// them (the animation gate refuses a type without them), and the frame time
// of 60 frames a second.
struct CharacterJump : RunningLevelTest
{
    CharacterJump()
    {
        for (int32_t type : {kCoconut, kKiwi, kCherry, kCarrot, kMeatball})
        {
            LoadCharacterDefinitions(type, 1);
            CharacterDef& def = gCharacterDefs[type];
            if (def.mJump == 0.0f)
            {
                // Loaded earlier in this process without the gravity the
                // jump strengths are scaled by: read the file again.
                const std::string file = std::string("Characters/character_") + CharacterTypeName(type) + ".xml";
                ParseCharacterDefinition(FileSystem::Instance()->ReadWholeFile(file, true), def);
            }
        }
    }

    // A character with its feet at (x, y), turned as its update turns it
    // and long past any rope it held.
    std::unique_ptr<GO_Character> Make(int32_t type, float x, float y, float facing)
    {
        auto c = std::make_unique<GO_Character>(type, 4, true);
        c->PlaceAt(VectorSet(x, y, 0.0f, 1.0f), 0.0f);
        Face(*c, facing);
        c->mRopeReleaseTime = 5.0f;
        return c;
    }

    static void Face(GO_Character& c, float facing)
    {
        c.SetFacing(facing, true);
        const Matrix4x4 orientation = MatrixRotationRollPitchYawFromVector(VectorSet(0.0f, facing, 0.0f, 0.0f));
        c.SetOrientationMatrix(&orientation.m[0][0]);
    }

    // A character standing on the floor of the test level.
    std::unique_ptr<GO_Character> Standing(int32_t type, float facing = kFacesRight)
    {
        auto c = Make(type, 20.0f, 8.0f, facing);
        c->mOnGround = 1;
        return c;
    }

    // A fresh level with a cherry in the air beside a wall to its right whose
    // top is 1.6 above its feet, climbing onto it with the stick up and in.
    std::unique_ptr<GO_Character> Climbing(GO_Mesh** wall)
    {
        NewLevel();
        auto c = Make(kCherry, 20.0f, 20.0f, kFacesRight);
        *wall = Block(20.8f, 10.0f, 26.0f, 21.6f);
        c->mAirTime = 1.0f;
        c->mMoveInput.x = 1.0f;
        c->mMoveInput.y = 0.5f;
        gRandomState = 1u;
        EXPECT_TRUE(c->TryClimbLedge(c->GetFacingVector(), 1.0f, nullptr));
        return c;
    }

    static float JumpOf(const GO_Character& c)
    {
        EXPECT_GT(c.mDef->mJump, 1.0f) << "a definition with a jump strength";
        return c.mDef->mJump;
    }
};
} // namespace

TEST_F(CharacterJump, RefusedRequestsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(GO_Character&)> setup;
        bool jumps;
    };
    const Case cases[] = {
        {"a plain request jumps", [](GO_Character&) {}, true},
        {"0.3 s after letting go of a rope", [](GO_Character& c) { c.mRopeReleaseTime = 0.3f; }, false},
        {"in the level's first 0.9 s", [](GO_Character&) { gLevel->mClock = 0.85f; }, false},
        {"dead", [](GO_Character& c) { c.mHealth = 0.0f; }, false},
        {"carrying", [](GO_Character& c) { c.mCarrying = 1; }, false},
    };
    ASSERT_NE(Block(10.0f, 2.0f, 30.0f, 8.0f), nullptr);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        gLevel->mClock = 5.0f;
        auto c = Standing(kCherry);
        k.setup(*c);
        const int32_t anim = c->mCurrentAnim;
        c->Jump(1.0f, 1, 0);
        EXPECT_EQ(c->mJumping, k.jumps ? 1 : 0);
        EXPECT_EQ(c->mJumpFrames, k.jumps ? 5 : 1);
        EXPECT_EQ(c->mOnGround, k.jumps ? 0 : 1);
        EXPECT_EQ(c->mCurrentAnim, k.jumps ? 8 : anim);
        EXPECT_FLOAT_EQ(Force(*c).y, k.jumps ? 5.0f * JumpOf(*c) : 0.0f);
    }
}

TEST_F(CharacterJump, TheOrdinaryJumpPushesUpByItsStrength)
{
    GO_Mesh* floor = Block(10.0f, 2.0f, 30.0f, 8.0f);
    ASSERT_NE(floor, nullptr);
    struct Case
    {
        const char* name;
        std::function<void(GO_Character&)> setup;
        float up; // the upward push as a multiple of 5 x jump
        int32_t explosions;
    };
    const Case cases[] = {
        {"strength 1.0", [](GO_Character&) {}, 1.0f, 0},
        {"on rubber under a body still rising",
         [](GO_Character& c) {
             c.mOnRubber = 1.0f;
             c.ProbeGround(1.0f / 60.0f);
             EXPECT_NE(c.mGroundPoint, nullptr) << "the ground probe keeps the point under the feet";
             c.mProbeHits[0].mPoint = c.mPosition;
             c.SetVelocity(0.0f, 3.0f, 0.0f, 0.0f);
         },
         0.5f, 1},
        {"wading", [](GO_Character& c) { c.mWadeState = 1; }, 0.8f, 0},
        {"on a rope", [](GO_Character& c) { c.mHoldingRope = 1; }, 0.8f, 0},
        {"on a rope with the stick held down",
         [](GO_Character& c) {
             c.mHoldingRope = 1;
             c.mMoveInput.y = -0.9f;
         },
         0.0f, 0},
        {"with the speed power-up", [](GO_Character& c) { c.mSpeedTimer = 5.0f; }, 1.3f, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = Standing(kCherry);
        k.setup(*c);
        const int32_t explosions = gExplosionRequests;
        const int32_t bursts = gImpactBurstRequests;
        const bool rope = c->mHoldingRope != 0;
        // Letting go of a rope held a moment kicks off along the stick first.
        const float kick = rope ? (c->mMoveInput.y + 0.3f) * 200.0f * c->mMass : 0.0f;
        c->Jump(1.0f, 1, 0);
        EXPECT_NEAR(Force(*c).y, 5.0f * JumpOf(*c) * k.up + kick, 1e-3f);
        EXPECT_EQ(gExplosionRequests - explosions, k.explosions);
        EXPECT_EQ(gImpactBurstRequests - bursts, rope ? 0 : 1) << "a burst at the feet, none off a rope";
        EXPECT_EQ(c->mJumping, 1);
        EXPECT_EQ(c->mHoldingRope, 0) << "a rope jump lets go of the rope";
        EXPECT_FLOAT_EQ(c->mAirborneTime, 0.08f);
    }
}

TEST_F(CharacterJump, ASecondRequestRightAfterStartsNoSecondJump)
{
    ASSERT_NE(Block(10.0f, 2.0f, 30.0f, 8.0f), nullptr);
    auto c = Standing(kCherry);
    c->Jump(1.0f, 1, 0);
    const float once = Force(*c).y;
    ASSERT_NEAR(once, 5.0f * JumpOf(*c), 1e-3f);
    c->Jump(1.0f, 1, 0);
    EXPECT_FLOAT_EQ(Force(*c).y, once);
    EXPECT_EQ(c->mJumpFrames, 5);
}

TEST_F(CharacterJump, BesideAWallAFloorJustBelowTurnsTheWallJumpIntoAnOrdinaryOne)
{
    struct Case
    {
        const char* name;
        float feetAboveFloor;
        bool ordinary;
    };
    const Case cases[] = {
        {"floor 0.5 below the feet", 0.5f, true},
        {"floor 6 below the feet", 6.0f, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        ASSERT_NE(Block(10.0f, 2.0f, 40.0f, 8.0f), nullptr);
        auto c = Make(kCherry, 20.0f, 8.0f + k.feetAboveFloor, kFacesLeft);
        ASSERT_NE(Block(20.0f + c->mSize + 0.5f, 2.0f, 30.0f, 30.0f), nullptr);
        c->mAirTime = 1.0f;
        c->Jump(1.0f, 1, 0);
        if (k.ordinary)
        {
            EXPECT_NEAR(Force(*c).y, 5.0f * JumpOf(*c), 1e-3f);
            EXPECT_EQ(c->mCurrentAnim, 8);
            EXPECT_EQ(c->mJumpFrames, 5);
        }
        else
        {
            EXPECT_FLOAT_EQ(Force(*c).y, 0.0f) << "the kick-off is armed, not pushed yet";
            EXPECT_EQ(c->mCurrentAnim, 14);
            EXPECT_EQ(c->mJumpFrames, 3);
            EXPECT_LT(c->mKickForce.x, 0.0f) << "away from the wall";
        }
    }
}

// A carrot clings to the wall on its right the way the climbing step takes
// a wall it pushes into; a jump then lets go with the stick centred, kicks
// off away from the wall with the stick pushed away, and along the wall the
// probes found, straight up, with the stick pushed into it.
TEST_F(CharacterJump, AClungWallIsLetGoOfOrKickedOffByTheStick)
{
    struct Case
    {
        const char* name;
        float stickX, stickY;
        int32_t anim;
        float forceX, forceY; // as multiples of jump
        float facing;         // after the jump
    };
    const float wx = 1.2f / std::hypot(1.2f, 0.6f);
    const float wy = 0.6f / std::hypot(1.2f, 0.6f);
    const Case cases[] = {
        {"the stick centred lets go", 0.0f, 0.0f, 10, 0.0f, 0.0f, kFacesRight},
        {"the stick pushed away kicks off", -1.0f, 0.0f, 9, -4.0f * wx, 5.0f * wy, kFacesLeft},
        {"the stick pushed into the wall kicks straight up along it", 1.0f, 0.0f, 9, 0.0f, 5.0f, kFacesRight},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kCarrot, 20.0f, 20.0f, kFacesRight);
        ASSERT_NE(Block(20.0f + c->mSize + 0.05f, 10.0f, 30.0f, 40.0f), nullptr);
        c->UpdateCharacter(kFrame, 0);
        AnimationSetOf(c.get())->Update(kFrame, c.get());
        c->mMoveInput = VectorSet(0.6f, 0.8f, 0.0f, 0.0f);
        c->UpdateClimb(0);
        ASSERT_EQ(c->mClingState, 2) << "clung to the wall";
        ASSERT_EQ(c->mClimbProbes[1].mHit, 1) << "the high probe found the wall";
        c->mMoveInput = VectorSet(k.stickX, k.stickY, 0.0f, 0.0f);
        c->Jump(1.0f, 1, 0);
        EXPECT_EQ(c->mClingState, 0);
        EXPECT_EQ(c->mCurrentAnim, k.anim);
        EXPECT_EQ(c->mJumping, 1);
        EXPECT_EQ(c->mJumpFrames, k.anim == 10 ? 3 : 5);
        const float j = JumpOf(*c);
        EXPECT_NEAR(Force(*c).x, k.forceX * j, 1e-2f);
        EXPECT_NEAR(Force(*c).y, k.forceY * j, 1e-2f);
        EXPECT_NEAR(c->mFacing, k.facing, 1e-5f);
        if (k.anim == 10)
        {
            EXPECT_FLOAT_EQ(c->mAnimSpeed, 2.0f);
        }
    }
}

TEST_F(CharacterJump, AWallMetInTheAirArmsAKickOffAwayFromIt)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t material;
        float lean; // how far the wall's face leans out over 30 units of height
        float facing;
        float vx, vy;
        bool armed;
        float kx, ky; // the armed force as multiples of 3 x jump
        float turnLock;
    };
    const Case cases[] = {
        {"plain wall, still", kCherry, -1, 0.0f, kFacesRight, 0.0f, 0.0f, true, -1.0f, 1.0f, 0.42f},
        {"plain wall, facing away already", kCherry, -1, 0.0f, kFacesLeft, 0.0f, 0.0f, true, -1.0f, 1.0f, 0.06f},
        {"plain wall, rising fast", kCherry, -1, 0.0f, kFacesRight, 0.0f, 80.0f, true, -0.5f, 1.0f, 0.42f},
        {"rubber wall", kCherry, kMaterialRubber, 0.0f, kFacesRight, 0.0f, 0.0f, true, -1.7f, 1.3f, 0.3f},
        {"sloped rubber wall, moving away", kCherry, kMaterialRubber, 6.0f, kFacesRight, -3.0f, 0.0f, true, NAN, NAN,
         0.3f},
        {"sloped rubber wall, moving into it", kCherry, kMaterialRubber, 6.0f, kFacesRight, 3.0f, 0.0f, false, 0.0f,
         0.0f, 0.0f},
        {"a carrot facing the wall", kCarrot, -1, 0.0f, kFacesRight, 0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(k.type, 20.0f, 20.0f, k.facing);
        const float castY = 20.0f + 0.5f * c->mHeight;
        // The wall's face crosses the cast 0.4 inside its reach.
        const float faceAtCast = 20.0f + c->mSize + 0.4f;
        const float bottomX = faceAtCast - k.lean * (castY - 10.0f) / 30.0f;
        // Dense points along the face, so its cells hold outline points.
        std::vector<Vector4> outline;
        const Vector4 corners[4] = {VectorSet(bottomX, 10.0f, 0, 0), VectorSet(bottomX + 12.0f, 10.0f, 0, 0),
                                    VectorSet(bottomX + 12.0f, 40.0f, 0, 0), VectorSet(bottomX + k.lean, 40.0f, 0, 0)};
        for (int32_t e = 0; e < 4; ++e)
        {
            const Vector4 a = corners[e];
            const Vector4 b = corners[(e + 1) % 4];
            const int32_t n = static_cast<int32_t>(std::ceil(Vector3LengthScalar(b - a) / 0.5f));
            for (int32_t i = 0; i < n; ++i)
            {
                outline.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
            }
        }
        world.DrawPath(outline);
        ASSERT_NE(world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, k.material, -1), nullptr);
        c->mAirTime = 1.0f;
        c->SetVelocity(k.vx, k.vy, 0.0f, 0.0f);
        c->Jump(1.0f, 1, 0);
        const float j3 = 3.0f * JumpOf(*c);
        if (!k.armed)
        {
            EXPECT_FLOAT_EQ(c->mAirTurnLock, 0.0f);
            EXPECT_FLOAT_EQ(c->mKickForce.x, 0.0f);
            EXPECT_NE(c->mCurrentAnim, 14);
            continue;
        }
        EXPECT_EQ(c->mKickLaunched, 0);
        EXPECT_EQ(c->mCurrentAnim, 14);
        EXPECT_NEAR(c->mAirTurnLock, k.turnLock, 1e-5f);
        EXPECT_NEAR(c->mFacing, kFacesLeft, 1e-5f) << "turned away from the wall";
        EXPECT_LT(c->mKickPoint.y, castY) << "0.5 below the wall point";
        if (!std::isnan(k.kx))
        {
            EXPECT_NEAR(c->mKickForce.x, k.kx * j3, 1e-2f);
            EXPECT_NEAR(c->mKickForce.y, k.ky * j3, 1e-2f);
        }
        else
        {
            EXPECT_LT(c->mKickForce.x, 0.0f);
            EXPECT_GT(c->mKickForce.y, 1.3f * j3) << "an upward-facing wall kicks higher";
        }
    }
}

TEST_F(CharacterJump, TheKickOffHoldsThenLaunchesOnceAndTheStickSteersIt)
{
    struct Case
    {
        const char* name;
        float facing;       // toward the wall holds 0.42, away 0.06
        int32_t heldFrames; // frames the character hangs at the wall
    };
    const Case cases[] = {{"turning away from the wall", kFacesRight, 7}, {"already facing away", kFacesLeft, 0}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kCherry, 20.0f, 20.0f, k.facing);
        ASSERT_NE(Block(20.0f + c->mSize + 0.4f, 10.0f, 32.0f, 40.0f), nullptr);
        c->mAirTime = 1.0f;
        c->Jump(1.0f, 1, 0);
        ASSERT_EQ(c->mKickLaunched, 0);
        const Vector4 kick = c->mKickForce;
        const Vector4 at = c->mPosition;
        int32_t held = 0;
        int32_t launches = 0;
        for (int32_t frame = 0; frame < 30; ++frame)
        {
            const int32_t before = c->mKickLaunched;
            c->UpdateCharacter(kFrame, 0);
            if (c->mKickLaunched == 0)
            {
                ++held;
                EXPECT_NEAR(c->mPosition.y, at.y, 1e-4f) << "held at the wall";
                EXPECT_FLOAT_EQ(c->mVelocity.y, 0.0f);
            }
            else if (before == 0)
            {
                ++launches;
                EXPECT_NEAR(Force(*c).x, 0.8f * kick.x, 1e-2f);
                EXPECT_NEAR(Force(*c).y, 0.8f * kick.y, 1e-2f);
                EXPECT_FLOAT_EQ(c->mKickTime, 0.0f);
            }
        }
        EXPECT_EQ(held, k.heldFrames);
        EXPECT_EQ(launches, 1);
        EXPECT_NEAR(Force(*c).x, 0.8f * kick.x, 1e-2f) << "no second launch";
    }
}

TEST_F(CharacterJump, AfterTheLaunchTheStickAlongTheKickSteersAndSounds)
{
    struct Case
    {
        const char* name;
        float stickX, stickY;
        float speed;
        bool pushed;
    };
    // With the half unit up the steering adds, (-1, 0.5) lies along the
    // kick (-3 jump, 3 jump).
    const Case cases[] = {{"along the kick", -1.0f, 0.5f, 1.7f, true}, {"against it", 1.0f, 0.0f, 1.4f, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kCherry, 20.0f, 20.0f, kFacesLeft);
        ASSERT_NE(Block(20.0f + c->mSize + 0.4f, 10.0f, 32.0f, 40.0f), nullptr);
        c->mAirTime = 1.0f;
        c->Jump(1.0f, 1, 0);
        c->UpdateCharacter(kFrame, 0);
        ASSERT_EQ(c->mKickLaunched, 1);
        const Vector4 launched = Force(*c);
        c->mMoveInput.x = k.stickX;
        c->mMoveInput.y = k.stickY;
        c->UpdateKickOff(kFrame);
        EXPECT_EQ(c->mCurrentAnim, 14);
        EXPECT_NEAR(c->mAnimSpeed, k.speed, 1e-4f);
        EXPECT_EQ(Force(*c).x != launched.x, k.pushed);
        // The sound's gate closes only when the kick sounded.
        EXPECT_FLOAT_EQ(c->mKickoffSoundDelay, k.pushed ? 0.25f : 0.0f);
    }
}

TEST_F(CharacterJump, SwimStrokesDiveWithJumpAbilityTwoAndGrowUnderwater)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t anim;
        float trail[3];
    };
    const Case cases[] = {
        {"the kiwi dives, each stroke adding 4 up to 11", kKiwi, 47, {4.0f, 8.0f, 11.0f}},
        {"the cherry strokes at the top, the velocity its own", kCherry, 46, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = Make(k.type, 20.0f, 20.0f, kFacesRight);
        c->mSwimState = 1;
        c->mMoveInput.y = 1.0f;
        ASSERT_EQ(c->mJumpAbility, k.type == kKiwi ? 2 : 1);
        for (const float expected : k.trail)
        {
            c->Jump(1.0f, 1, 0);
            EXPECT_EQ(c->mCurrentAnim, k.anim);
            EXPECT_FLOAT_EQ(c->mTrailIntensity, expected);
        }
        if (k.type == kKiwi)
        {
            EXPECT_GT(c->mVelocity.y, 10.0f) << "stroked upward";
            EXPECT_LE(c->mVelocity.y, 25.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(c->mVelocity.y, 0.0f);
        }
    }
}

TEST_F(CharacterJump, TheKiwiInTransitPushesItsCarrierOffTheSurface)
{
    ASSERT_NE(Block(10.0f, 2.0f, 30.0f, 8.0f), nullptr);
    auto c = Make(kKiwi, 20.0f, 8.0f, kFacesRight);
    ParticleEmitter carrier;
    carrier.mVelocity = VectorSet(0.0f, -0.2f, 0.0f, 0.0f);
    c->mTransitCarrier = &carrier;
    c->mTransitTimer = 2.0f;
    c->mJumpPressTime = 0.25f;
    c->mMoveInput.y = 1.0f;
    c->Jump(1.0f, 1, 0);
    // Straight up off flat ground at 0.8 (nothing of the falling carrier
    // speed goes along), times 0.98.
    EXPECT_NEAR(carrier.mVelocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(carrier.mVelocity.y, 0.8f * 0.98f, 1e-4f);
    EXPECT_EQ(c->mJumpFrames, 3);
    EXPECT_EQ(c->mJumping, 1);

    // Far from any surface nothing happens.
    c->mTransitTimer = 2.0f;
    c->PlaceAt(VectorSet(20.0f, 40.0f, 0.0f, 1.0f), 0.0f);
    carrier.mVelocity = VectorSet(0.0f, -0.2f, 0.0f, 0.0f);
    c->Jump(1.0f, 1, 0);
    EXPECT_FLOAT_EQ(carrier.mVelocity.y, -0.2f);
}

TEST_F(CharacterJump, AStompKeepsForwardSpeedOnlyMovingForwardAndIsRefusedBelowTheLevel)
{
    struct Case
    {
        const char* name;
        float y;
        float vx;
        int32_t scream;
        bool starts;
        float keptVx;
    };
    const Case cases[] = {
        {"moving forward", 20.0f, 10.0f, -1, true, 9.0f},
        {"moving backward", 20.0f, -10.0f, -1, true, -10.0f},
        {"below y 0", -0.5f, 10.0f, -1, false, 10.0f},
        {"during the falling scream", 20.0f, 10.0f, 3, false, 10.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto c = Make(kCherry, 20.0f, k.y, kFacesRight);
        c->mFallVoiceChannel = k.scream;
        c->SetVelocity(k.vx, -2.0f, 0.0f, 0.0f);
        EXPECT_EQ(c->StartStomp(0), k.starts);
        EXPECT_FLOAT_EQ(c->mVelocity.x, k.keptVx);
        EXPECT_EQ(c->mCurrentAnim, k.starts ? 12 : 0);
        EXPECT_NEAR(Force(*c).y, k.starts ? -c->mDef->mRopeForce * c->mMass : 0.0f, 1e-4f);
    }
}

TEST_F(CharacterJump, TwoStompContactsWithAnEnemyHalfASecondApartHurtOnce)
{
    auto hero = Make(kCherry, 20.0f, 20.0f, kFacesRight);
    auto enemy = Make(kMeatball, 20.0f, 16.0f, kFacesRight);
    enemy->mIsAI = 1;
    // The stomping hero is player 0's: a stomp's hit (kind 0) knocks the enemy away from it.
    Player player;
    player.mCharacter = hero.get();
    ScopedGlobal<Player*> slot(gPlayers[0], &player);
    ASSERT_TRUE(hero->StartStomp(0));
    hero->mTouchObject = enemy.get(); // the contact rules record the touch
    hero->UpdateStompDamage(0.3f);
    const float once = 100.0f - 12.0f * hero->mHeight;
    EXPECT_FLOAT_EQ(enemy->mHealth, once);
    EXPECT_EQ(enemy->mKnocked, 1) << "hurt by a stomp";
    EXPECT_GT(enemy->mKnockDirection.y, 0.9f) << "toward the hero above";
    hero->UpdateStompDamage(0.3f);
    EXPECT_FLOAT_EQ(enemy->mHealth, once) << "0.3 s later";
    hero->UpdateStompDamage(0.3f);
    EXPECT_FLOAT_EQ(enemy->mHealth, once - 12.0f * hero->mHeight) << "0.6 s after the first";

    // Another hero under the stomp is not hurt.
    auto friendHero = Make(kCoconut, 20.0f, 16.0f, kFacesRight);
    hero->mTouchObject = friendHero.get();
    hero->UpdateStompDamage(1.0f);
    EXPECT_FLOAT_EQ(friendHero->mHealth, 100.0f);
}

// The stomp hurts while it lasts: through its fall and through the landing
// clip a fast fall starts just before touching down, not once it stands.
TEST_F(CharacterJump, AStompHurtsAnEnemyUntilItTouchesDown)
{
    struct Case
    {
        const char* name;
        int32_t anim;
        int32_t priority;
        int32_t onGround;
        bool hurts;
    };
    const Case cases[] = {
        {"falling in the stomp", 12, 2, 0, true},
        {"landing early, still in the air", 13, 3, 0, true},
        {"landed", 13, 3, 1, false},
        {"an ordinary fall", 9, 0, 0, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto hero = Make(kCherry, 20.0f, 20.0f, kFacesRight);
        auto enemy = Make(kMeatball, 20.0f, 16.0f, kFacesRight);
        enemy->mIsAI = 1;
        Player player;
        player.mCharacter = hero.get();
        ScopedGlobal<Player*> slot(gPlayers[0], &player);
        ASSERT_TRUE(hero->PlayAnimation(k.anim, 0.08f, -1, 1.0f, k.priority, 0.0f, 0.25f));
        hero->mOnGround = k.onGround;
        hero->mTouchObject = enemy.get(); // the contact rules record the touch
        hero->UpdateStompDamage(kFrame);
        EXPECT_FLOAT_EQ(enemy->mHealth, k.hurts ? 100.0f - 12.0f * hero->mHeight : 100.0f);
    }
}

TEST_F(CharacterJump, AWallWithATopWithinReachStartsALedgeClimb)
{
    struct Case
    {
        const char* name;
        uint32_t seed;
        float stickX, stickY;
        float top; // above the feet
        bool climbs;
    };
    // Still, the four probes stand 0.6 x height x 0.9..1.1 apart from the
    // feet up: the highest reaches 2.74 above the feet of a cherry.
    const Case cases[] = {
        {"stick toward the wall", 1u, 1.0f, 0.5f, 1.6f, true},
        {"another draw of the probe heights", 977u, 1.0f, 0.5f, 1.6f, true},
        {"stick away from the wall", 1u, -1.0f, 0.5f, 1.6f, false},
        {"stick pulled down", 1u, 1.0f, -0.5f, 1.6f, false},
        {"stick centred", 1u, 0.0f, 0.0f, 1.6f, false},
        {"a top above the four probes", 1u, 1.0f, 0.5f, 3.2f, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kCherry, 20.0f, 20.0f, kFacesRight);
        const float top = 20.0f + k.top;
        GO_Mesh* wall = Block(20.0f + 0.8f, 10.0f, 26.0f, top);
        ASSERT_NE(wall, nullptr);
        c->mAirTime = 1.0f;
        c->mMoveInput.x = k.stickX;
        c->mMoveInput.y = k.stickY;
        gRandomState = k.seed;
        EXPECT_EQ(c->TryClimbLedge(c->GetFacingVector(), 1.0f, nullptr), k.climbs);
        EXPECT_EQ(c->mScrambling, k.climbs ? 1 : 0);
        EXPECT_EQ(c->mCurrentAnim, k.climbs ? 26 : 0);
        if (k.climbs)
        {
            EXPECT_NEAR(c->mLedgeStart.mPoint.y, top, 0.05f);
            EXPECT_GT(c->mLedgeStart.mPoint.x, 20.8f - 0.01f);
            EXPECT_EQ(c->mJumping, 0);
        }
    }
}

TEST_F(CharacterJump, PullingAwayDuringTheClimbDropsTheCharacterUnlessARopeWasJustLetGo)
{
    struct Case
    {
        const char* name;
        float ropeRelease;
        bool drops;
    };
    const Case cases[] = {{"long off any rope", 5.0f, true}, {"0.5 s after a rope", 0.5f, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        GO_Mesh* wall = nullptr;
        auto c = Climbing(&wall);
        ASSERT_NE(wall, nullptr);
        ASSERT_EQ(c->mCurrentAnim, 26);
        c->SetVelocity(2.0f, 5.0f, 0.0f, 0.0f);
        c->mRopeReleaseTime = k.ropeRelease;
        c->mMoveInput.x = -1.0f;
        c->mMoveInput.y = 0.0f;
        c->UpdateLedgeScramble(c->GetFacingVector(), 1.0f);
        if (k.drops)
        {
            EXPECT_EQ(c->mCurrentAnim, 10);
            EXPECT_FLOAT_EQ(c->mVelocity.x, 0.8f);
            EXPECT_FLOAT_EQ(c->mVelocity.y, 2.0f);
        }
        else
        {
            EXPECT_NE(c->mCurrentAnim, 10);
        }
    }
}

TEST_F(CharacterJump, ALedgeOnAMovingPlatformRaisesTheCapsAndCarriesTheCharacter)
{
    struct Case
    {
        const char* name;
        float motionX; // the ledge's outline points move this far a frame
    };
    const Case cases[] = {{"a still ledge", 0.0f}, {"a ledge moving along the facing", 0.1f}};
    float caps[2] = {};
    float pushes[2] = {};
    for (int32_t i = 0; i < 2; ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        GO_Mesh* wall = nullptr;
        auto c = Climbing(&wall);
        ASSERT_NE(wall, nullptr);
        ASSERT_EQ(c->mCurrentAnim, 26);
        for (LinePoint* p : wall->mlinepoints)
        {
            p->mVel = VectorSet(k.motionX, 0.0f, 0.0f, 0.0f);
        }
        c->SetForce(0.0f, 0.0f, 0);
        c->SetVelocity(80.0f, 0.0f, 0.0f, 0.0f);
        c->UpdateLedgeScramble(c->GetFacingVector(), 1.0f);
        EXPECT_NEAR(c->mLedgeStart.mMotion.x, k.motionX, 1e-6f);
        caps[i] = c->mVelocity.x;
        pushes[i] = Force(*c).x;
    }
    // The cap grows by 60 x the motion along the facing.
    EXPECT_NEAR(caps[1] - caps[0], 60.0f * 0.1f, 1e-3f);
    EXPECT_GT(pushes[1], pushes[0]) << "the moving ledge pulls the character along";
}

// A coconut in the air pressed against a wall, jumping: the kick-off holds
// it there while it turns away, and a low block on that side gives the
// player's ledge test a ledge within reach during the hold. The launch
// must push it off as it pushes a coconut with nothing behind it, and the
// physics step must not carry it across the level.
TEST_F(CharacterJump, ALedgeClimbBegunWhileAKickOffHoldsLeavesTheLaunchItsOwnStrength)
{
    struct Case
    {
        const char* name;
        bool ledgeBehind; // a low block on the side the kick-off turns to
    };
    const Case cases[] = {{"nothing behind", false}, {"a ledge behind", true}};
    float launchSpeeds[2] = {};
    for (int32_t i = 0; i < 2; ++i)
    {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        NewLevel();
        auto c = Make(kCoconut, 20.0f, 20.0f, kFacesRight);
        // Close enough for the outline push-out to record the touch.
        ASSERT_NE(Block(20.0f + 0.7f * c->mSize, 10.0f, 32.0f, 40.0f), nullptr);
        if (k.ledgeBehind)
        {
            // Its top lies between the lowest two ledge probes and below
            // the wall test's casts, so only the ledge test sees it.
            ASSERT_NE(Block(8.0f, 10.0f, 20.0f - c->mSize - 0.1f, 20.0f + 0.42f * c->mHeight), nullptr);
        }
        c->mAirTime = 1.0f;
        c->mMoveInput = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        c->Jump(1.0f, 1, 0);
        ASSERT_EQ(c->mKickLaunched, 0);
        ASSERT_NEAR(c->mAirTurnLock, 0.42f, 1e-5f) << "turned away from the wall, so held";
        int32_t scrambleFrames = 0;
        float longestStep = 0.0f;
        // Each frame as the game runs it: the player's ledge test, the
        // character's update, then the physics step.
        for (int32_t frame = 0; frame < 12; ++frame)
        {
            const int32_t before = c->mKickLaunched;
            const Vector4 from = c->mPosition;
            c->TryClimbLedge(c->GetFacingVector(), 1.0f, nullptr);
            scrambleFrames += c->mScrambling;
            c->UpdateCharacter(kFrame, 0);
            gStateGame->mPhysics->Step(kFrame);
            longestStep = std::max(longestStep, Vector3LengthScalar(c->mPosition - from));
            if (before == 0 && c->mKickLaunched == 1)
            {
                const dReal* v = dBodyGetLinearVel(c->mBody);
                launchSpeeds[i] = std::hypot(static_cast<float>(v[0]), static_cast<float>(v[1]));
            }
        }
        EXPECT_EQ(scrambleFrames > 0, k.ledgeBehind) << "the climb starts during the hold";
        EXPECT_EQ(c->mKickLaunched, 1);
        EXPECT_LT(longestStep, 1.0f) << "no frame carries the coconut far";
    }
    EXPECT_GT(launchSpeeds[0], 5.0f);
    EXPECT_NEAR(launchSpeeds[1], launchSpeeds[0], 0.25f * launchSpeeds[0]);
}
