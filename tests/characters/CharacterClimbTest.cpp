// Climbing: clinging to a wall and holding still, climbing along it, who may
// not climb, the climb over a ledge and the ledges that cannot be climbed,
// slick walls, the search along the held segment when a move finds too
// little, hanging under a ceiling, and a cling to a sharp surface. Every
// cling comes from the climbing step meeting a wall of a small level.

#include "audio/SoundManager.h"
#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/Physics.h"

#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include "CharacterWorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFacesRight = -kHalfPi; // facing angles: -pi/2 faces +x
constexpr float kFacesLeft = kHalfPi;
constexpr int32_t kCarrot = 3;
constexpr int32_t kMeatball = 8;
constexpr int32_t kAnimUnderhangHang = 23;
constexpr int32_t kAnimWallClimb = 24;
constexpr int32_t kAnimLedgeHang = 25;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimSlideClimb = 30;
constexpr int32_t kKindDeadly = 8;

constexpr float kFloorTop = 8.0f;
constexpr float kWallX = 24.0f; // the left face of the wall right of the climber

const Vector4 kUpAndIn = VectorSet(0.6f, 0.8f, 0.0f, 0.0f);
const Vector4 kUp = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
const Vector4 kNoStick = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);

// A small running level with a floor, the physics world stepping under the
// start-up's gravity, and the climbing types' definitions with their clips.
struct CharacterClimb : RunningLevelTest
{
    CharacterClimb()
    {
        for (int32_t type : {kCarrot, kMeatball})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gSoundManager = &sounds;
        Floor();
    }
    ~CharacterClimb() override
    {
        gSoundManager = previousSounds;
    }

    void Floor()
    {
        ASSERT_NE(Block(0.0f, 2.0f, 60.0f, kFloorTop), nullptr);
    }

    // A fresh level with its floor.
    void FreshLevel()
    {
        NewLevel();
        Floor();
    }

    // A wall standing on the floor right of the climber, its face at kWallX.
    GO_Mesh* Wall(float top, int32_t material = -1)
    {
        return Block(kWallX, 2.0f, kWallX + 8.0f, top, material);
    }

    // A character with its feet at y, just clear of the wall's face, turned
    // toward the wall and posed (the pose puts its hands where its skeleton
    // has them).
    std::unique_ptr<GO_Character> Climber(float feetY, int32_t type = kCarrot)
    {
        auto c = std::make_unique<GO_Character>(type, 4, true);
        c->mIsAI = type > 4 ? 1 : 0; // as the level loader marks the enemies
        c->PlaceAt(VectorSet(kWallX - c->mSize - 0.05f, feetY, 0.0f, 1.0f), 0.0f);
        c->SetFacing(kFacesRight, true);
        c->UpdateCharacter(kFrame, 0);
        Pose(*c);
        return c;
    }

    static void Pose(GO_Character& c)
    {
        AnimationSetOf(&c)->Update(kFrame, &c);
    }

    // One frame of a player's character as the game runs it: the input's
    // climbing step with the stick, the character's update, the hold riding
    // its segment, the physics step and the pose.
    static void Frame(GO_Character& c, Vector4 stick)
    {
        c.mMoveInput = stick;
        c.UpdateClimb(0);
        c.UpdateCharacter(kFrame, 0);
        c.FollowRopePoint();
        gStateGame->mPhysics->Collide();
        gStateGame->mPhysics->Step(kFrame);
        Pose(c);
    }

    // The climber in the air beside the wall pushes up and into it: the
    // climbing step clings it to the wall.
    std::unique_ptr<GO_Character> Clung(float feetY)
    {
        auto c = Climber(feetY);
        Frame(*c, kUpAndIn);
        EXPECT_EQ(c->mClingState, 2) << "clung to the wall";
        return c;
    }

    // The hands hold a point of a top edge (its edge normal points up).
    static bool TopInHand(const GO_Character& c)
    {
        for (const LinePoint* p : c.mSurfacePoints)
        {
            if (p != nullptr && p->mWorldEdgeNormal.y > 0.7f)
            {
                return true;
            }
        }
        return false;
    }

    // How far the hands move along a surface in one frame at 60 a second.
    static float ClimbStep(const GO_Character& c)
    {
        return c.mDef->mMaxSpeed * 0.015f;
    }

    ScopedGlobal<float> gravityScale{gGravityScale, 1.0f};
    SoundManager& sounds = LoadedSounds();
    SoundManager* previousSounds = gSoundManager;
};
} // namespace

// A free climber pushing into a wall clings to it; with the stick let go the
// cling spring holds its hands at the wall and it hangs still, and the stick
// moves it up and down the wall with the climbing clip.
TEST_F(CharacterClimb, AClungClimberHangsStillAndClimbsWithTheStick)
{
    ASSERT_NE(Wall(40.0f), nullptr);
    auto c = Clung(14.0f);
    ASSERT_NE(c->mSurfacePoints[0], nullptr) << "the hands hold the wall's outline";
    EXPECT_NEAR(c->mAttachPoint.x, kWallX, 0.05f);

    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(*c, kNoStick);
    }
    const Vector4 held = c->mCentre;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        Frame(*c, kNoStick);
    }
    EXPECT_EQ(c->mClingState, 2);
    EXPECT_EQ(c->GetCurrentAnim(), kAnimLedgeHang);
    EXPECT_EQ(c->mClimbMoving, 0);
    EXPECT_NEAR(c->mCentre.y, held.y, 0.05f) << "hangs still";
    EXPECT_LT(std::fabs(c->mHandsPoint.x - (c->mAttachPoint.x - 0.5f)), 0.5f) << "the hands at the wall point";
    EXPECT_LT(std::fabs(c->mHandsPoint.y - c->mAttachPoint.y), 0.6f);

    struct Move
    {
        const char* name;
        Vector4 stick;
        float sign;
    };
    const Move moves[] = {{"up", kUp, 1.0f}, {"down", VectorSet(0.0f, -1.0f, 0.0f, 0.0f), -1.0f}};
    for (const Move& m : moves)
    {
        SCOPED_TRACE(m.name);
        const float from = c->mAttachPoint.y;
        const float centre = c->mCentre.y;
        for (int32_t frame = 0; frame < 20; ++frame)
        {
            Frame(*c, m.stick);
        }
        EXPECT_EQ(c->mClingState, 2);
        EXPECT_EQ(c->GetCurrentAnim(), kAnimWallClimb);
        EXPECT_EQ(c->mClimbMoving, 1);
        EXPECT_NEAR((c->mAttachPoint.y - from) * m.sign, 20.0f * ClimbStep(*c), 0.5f) << "a step a frame";
        EXPECT_GT((c->mCentre.y - centre) * m.sign, 2.0f) << "the body follows its hands";
    }
}

// Lifting a light object, the moment after a player's jump, a scramble and
// a rope hold each keep the climbing step from running at all; an enemy
// climbs only once let to attach.
TEST_F(CharacterClimb, NothingClimbsWhileLiftingJustAfterAJumpScramblingOrOnARope)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool onFloor;
        std::function<void(CharacterClimb&, GO_Character&)> setup;
        bool clings;
    };
    const Case cases[] = {
        {"a free carrot in the air", kCarrot, false, [](CharacterClimb&, GO_Character&) {}, true},
        {"a free carrot on the floor", kCarrot, true, [](CharacterClimb&, GO_Character&) {}, true},
        {"a carrot lifting a crate", kCarrot, true,
         [](CharacterClimb& t, GO_Character& c) {
             // A small crate behind it, taken with the hero turned to it.
             t.world.DrawPath(ShapeDrawingWorld::DenseRectangle(c.mPosition.x - 2.0f, kFloorTop, c.mPosition.x - 1.2f,
                                                                kFloorTop + 0.8f));
             GO_Mesh* crate =
                 t.world.mPage->CreateLineObject(t.world.mPath, nullptr, kMeshStatic, 4.0f, kMaterialWood, -1);
             ASSERT_NE(crate, nullptr);
             crate->SetMass(0.3f);
             crate->CreatePhysics(0);
             t.world.mWater.AddObject(crate);
             // The body turns with the frame after the facing.
             c.SetFacing(kFacesLeft, true);
             Frame(c, kNoStick);
             ASSERT_EQ(c.PickUp(0, 1), 1);
             ASSERT_EQ(c.mCarryMode, 2) << "lifted";
             c.SetFacing(kFacesRight, true);
             Frame(c, kNoStick);
         },
         false},
        {"a carrot that has just jumped", kCarrot, true,
         [](CharacterClimb&, GO_Character& c) {
             c.Jump(1.0f, 1, 0);
             ASSERT_EQ(c.mJumping, 1);
         },
         false},
        {"a scrambling carrot", kCarrot, false, [](CharacterClimb&, GO_Character& c) { c.StartScramble(); }, false},
        {"a carrot on a rope", kCarrot, false,
         [](CharacterClimb& t, GO_Character& c) {
             // One rope piece hanging from a fixed link right over where
             // the hands search.
             const Vector4 at = (c.mHandsPoint + c.mCentre) * 0.5f;
             GO_Mesh* piece = t.Block(at.x - 0.3f, at.y - 0.5f, at.x + 0.3f, at.y + 0.5f);
             piece->mIsRope = true;
             piece->mRopeNumber = 7;
             auto* link = new GO_Mesh();
             link->mMeshType = kMeshPart;
             link->mJointStrength = 1.0f;
             link->mPosition = at + VectorSet(0.0f, 0.5f, 0.0f, 0.0f);
             gLevel->mObjects.push_back(link);
             link->LinkMutual(piece);
             t.world.mWater.Update();
             c.GrabRope(0);
             ASSERT_EQ(c.mHoldingRope, 1);
         },
         false},
        {"a meatball not let to attach", kMeatball, false, [](CharacterClimb&, GO_Character&) {}, false},
        {"a meatball let to attach", kMeatball, false,
         [](CharacterClimb&, GO_Character& c) { c.SetReattachDelay(0.1f); }, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FreshLevel();
        ASSERT_NE(Wall(40.0f), nullptr);
        auto c = Climber(k.onFloor ? kFloorTop + 0.18f : 14.0f, k.type);
        if (k.onFloor)
        {
            // Stood long enough to be on the floor and past the level's
            // first moments of any rope let go.
            for (int32_t frame = 0; frame < 40; ++frame)
            {
                Frame(*c, kNoStick);
            }
            ASSERT_NE(c->mOnGround, 0);
        }
        k.setup(*this, *c);
        if (HasFatalFailure())
        {
            return;
        }
        c->mMoveInput = kUpAndIn;
        c->UpdateClimb(0);
        EXPECT_EQ(c->mClingState, k.clings ? 2 : 0);
    }
}

// Pushing up at the top of the wall climbs over its ledge, unless the ledge
// lies within half a unit of the level's top, its top is covered by ice or
// rubber, or the stick presses down there.
TEST_F(CharacterClimb, AtTheTopOfAWallTheClimbGoesOverAnOpenLedge)
{
    constexpr float kTop = 16.0f;
    struct Case
    {
        const char* name;
        float levelTop;   // 0: the level's own
        int32_t capMaterial; // a slab over the wall's top, -2 none
        Vector4 stickAtTop;
        bool climbs;
    };
    const Case cases[] = {
        {"an open ledge, pushing up", 0.0f, -2, kUp, true},
        {"an open ledge, pushing up and in", 0.0f, -2, VectorSet(0.5f, 0.5f, 0.0f, 0.0f), true},
        {"an open ledge, pressing down", 0.0f, -2, VectorSet(0.5f, -0.05f, 0.0f, 0.0f), false},
        {"a ledge 0.4 below the level's top", kTop + 0.4f, -2, kUp, false},
        {"a ledge capped with ice", 0.0f, kMaterialIce, kUp, false},
        {"a ledge capped with rubber", 0.0f, kMaterialRubber, kUp, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FreshLevel();
        if (k.levelTop > 0.0f)
        {
            gLevel->mLevY = k.levelTop;
        }
        ASSERT_NE(Wall(kTop), nullptr);
        if (k.capMaterial != -2)
        {
            ASSERT_NE(Block(kWallX, kTop, kWallX + 8.0f, kTop + 1.0f, k.capMaterial), nullptr);
        }
        auto c = Clung(kTop - 4.5f);
        bool reachedTop = false;
        for (int32_t frame = 0; frame < 120 && c->GetCurrentAnim() != kAnimLedgeClimb; ++frame)
        {
            reachedTop = TopInHand(*c);
            Frame(*c, reachedTop ? k.stickAtTop : kUp);
            if (reachedTop)
            {
                break;
            }
        }
        const bool climbing = c->GetCurrentAnim() == kAnimLedgeClimb;
        EXPECT_EQ(climbing, k.climbs);
        if (k.climbs)
        {
            EXPECT_TRUE(reachedTop);
            EXPECT_EQ(c->mScrambling, 1);
            EXPECT_EQ(c->mClingState, 0) << "the hold gives way to the scramble";
            EXPECT_NEAR(c->mLedgePoint.y, kTop, 0.01f);
            EXPECT_NEAR(c->mLedgePoint.x, kWallX, 0.6f);
            EXPECT_NEAR(c->mLedgeStart.mPoint.y, kTop, 0.01f) << "the scramble goes for the ledge";
        }
        else
        {
            EXPECT_EQ(c->mScrambling, 0);
            EXPECT_EQ(c->mClingState, 2) << "still on the wall";
        }
    }
}

// The high probe meeting ice or rubber slides a free climber down with
// _slideclimb; it never clings to such a wall.
TEST_F(CharacterClimb, ASlickWallIsSlidDownNeverClungTo)
{
    struct Case
    {
        const char* name;
        int32_t material;
        bool slick;
    };
    const Case cases[] = {{"earth", kMaterialEarth, false}, {"ice", kMaterialIce, true},
                          {"rubber", kMaterialRubber, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FreshLevel();
        ASSERT_NE(Wall(40.0f, k.material), nullptr);
        auto c = Climber(14.0f);
        bool clung = false;
        bool slid = false;
        for (int32_t frame = 0; frame < 20; ++frame)
        {
            Frame(*c, kUpAndIn);
            clung = clung || c->mClingState != 0;
            slid = slid || c->GetCurrentAnim() == kAnimSlideClimb;
        }
        EXPECT_EQ(clung, !k.slick);
        EXPECT_EQ(slid, k.slick);
        if (k.slick)
        {
            EXPECT_LT(c->mCentre.y, 14.0f) << "down the wall";
        }
    }
}

// A move whose first search finds less than half a step, the stick held
// mostly into the wall, searches again along the held segment the way the
// stick leans, and climbs a whole step a frame.
TEST_F(CharacterClimb, AMoveIntoTheWallSearchesAlongTheHeldSegment)
{
    struct Case
    {
        const char* name;
        Vector4 stick;
        float sign; // the way along the wall the hands go
    };
    const Case cases[] = {
        {"straight up", kUp, 1.0f},
        {"into the wall, leaning up", VectorSet(1.0f, 0.3f, 0.0f, 0.0f), 1.0f},
        {"into the wall, leaning down", VectorSet(1.0f, -0.3f, 0.0f, 0.0f), -1.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FreshLevel();
        ASSERT_NE(Wall(40.0f), nullptr);
        auto c = Clung(16.0f);
        for (int32_t frame = 0; frame < 30; ++frame)
        {
            Frame(*c, kNoStick);
        }
        const float from = c->mAttachPoint.y;
        for (int32_t frame = 0; frame < 10; ++frame)
        {
            Frame(*c, k.stick);
        }
        EXPECT_EQ(c->mClingState, 2);
        EXPECT_NEAR(c->mAttachPoint.x, kWallX, 0.05f) << "on the wall's face";
        EXPECT_GT((c->mAttachPoint.y - from) * k.sign, 10.0f * 0.9f * ClimbStep(*c));
    }
}

// A climber jumping up under a ceiling takes hold of it and hangs there
// with _underhanghang; the stick moves it along the ceiling.
TEST_F(CharacterClimb, UnderACeilingTheClimberTakesHoldAndHangs)
{
    constexpr float kCeiling = kFloorTop + 6.5f;
    GO_Mesh* ceiling = Block(10.0f, kCeiling, 40.0f, kCeiling + 1.0f);
    ASSERT_NE(ceiling, nullptr);
    auto c = std::make_unique<GO_Character>(kCarrot, 4, true);
    c->PlaceAt(VectorSet(20.0f, kFloorTop + 0.18f, 0.0f, 1.0f), 0.0f);
    c->SetFacing(kFacesRight, true);
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Frame(*c, kNoStick);
    }
    ASSERT_NE(c->mOnGround, 0) << "stands under the ceiling";
    const Vector4 stick = VectorSet(0.0f, 0.8f, 0.0f, 0.0f);
    c->mMoveInput = stick;
    c->Jump(1.0f, 1, 0);
    ASSERT_EQ(c->mJumping, 1);
    int32_t frames = 0;
    for (; frames < 60 && c->mClingState != 1; ++frames)
    {
        Frame(*c, stick);
    }
    ASSERT_EQ(c->mClingState, 1) << "hangs under the ceiling";
    ASSERT_NE(c->mSurfacePoints[0], nullptr);
    EXPECT_EQ(c->mSurfacePoints[0]->mOwner, ceiling);
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(*c, kNoStick);
    }
    EXPECT_EQ(c->mClingState, 1);
    EXPECT_EQ(c->GetCurrentAnim(), kAnimUnderhangHang);
    EXPECT_EQ(c->mOnGround, 0);
    EXPECT_GT(c->mTopPoint.y, kCeiling - 1.5f) << "hanging at the ceiling";
    const float x = c->mAttachPoint.x;
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        Frame(*c, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(c->mClingState, 1);
    EXPECT_GT(c->mAttachPoint.x - x, 2.0f) << "along the ceiling";
    EXPECT_NEAR(c->mAttachPoint.y, kCeiling, 0.05f);
}

// An enemy let to attach (its path follower lets it) standing a unit from
// the floor's end grabs the edge ahead of it: it takes hold of the floor's
// end face below the edge, hears the grab 0.1 s later, is kept from
// attaching anew for 0.4 s and swings down over the edge to hang there.
TEST_F(CharacterClimb, AnEnemyLetToAttachGrabsTheEdgeOfTheGroundAhead)
{
    constexpr float kEdge = 60.0f;
    auto c = std::make_unique<GO_Character>(kMeatball, 4, true);
    c->mIsAI = 1;
    c->PlaceAt(VectorSet(kEdge - 1.0f, kFloorTop + 0.18f, 0.0f, 1.0f), 0.0f);
    c->SetFacing(kFacesRight, true);
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Frame(*c, kNoStick);
    }
    ASSERT_NE(c->mOnGround, 0);
    ASSERT_EQ(c->mClingState, 0) << "not let to attach, it only stands";
    auto grabsQueued = [] {
        int32_t n = 0;
        for (int32_t i = 0; i < SoundBank::kSlotCount; ++i)
        {
            n += gSoundBank.mSoundIds[i] == 14 && gSoundBank.mDelays[i] == 0.1f ? 1 : 0;
        }
        return n;
    };
    const int32_t queued = grabsQueued();
    c->SetReattachDelay(0.1f);
    c->mMoveInput = kNoStick;
    c->UpdateClimb(0);
    EXPECT_EQ(c->mClingState, 2);
    EXPECT_FLOAT_EQ(c->mReattachDelay, 0.4f);
    EXPECT_EQ(c->GetCurrentAnim(), kAnimLedgeHang);
    EXPECT_EQ(grabsQueued(), queued + 1) << "the grab is heard 0.1 s later";
    ASSERT_NE(c->mSurfacePoints[0], nullptr);
    EXPECT_NEAR(c->mAttachPoint.x, kEdge, 0.05f) << "on the floor's end face";
    EXPECT_LT(c->mAttachPoint.y, kFloorTop);
    EXPECT_GT(c->mAttachPoint.y, 2.0f);
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(*c, kNoStick);
    }
    EXPECT_EQ(c->mClingState, 2) << "still hangs";
    EXPECT_GT(c->mCentre.x, kEdge) << "down over the edge";
    EXPECT_LT(c->mCentre.y, kFloorTop);
}

// A player's carrot standing a unit from the floor's end, the stick held
// down: the ground probe keeps the point under its feet, so the climbing step
// takes hold of the floor's end face below the edge; still held down, the
// carrot goes over the edge and climbs down the face.
TEST_F(CharacterClimb, APlayerPressingDownGrabsTheEdgeOfTheGroundItStandsOn)
{
    constexpr float kEdge = 60.0f;
    auto c = std::make_unique<GO_Character>(kCarrot, 4, true);
    c->PlaceAt(VectorSet(kEdge - 1.0f, kFloorTop + 0.18f, 0.0f, 1.0f), 0.0f);
    c->SetFacing(kFacesRight, true);
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        Frame(*c, kNoStick);
    }
    ASSERT_NE(c->mOnGround, 0);
    ASSERT_NE(c->mGroundPoint, nullptr) << "the point under the feet";
    ASSERT_EQ(c->mClingState, 0);
    Frame(*c, VectorSet(0.0f, -1.0f, 0.0f, 0.0f));
    EXPECT_NE(c->mClingState, 0) << "took hold";
    ASSERT_NE(c->mSurfacePoints[0], nullptr);
    EXPECT_NEAR(c->mAttachPoint.x, kEdge, 0.05f) << "on the floor's end face";
    EXPECT_LT(c->mAttachPoint.y, kFloorTop);
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(*c, VectorSet(0.0f, -1.0f, 0.0f, 0.0f));
    }
    EXPECT_NE(c->mClingState, 0) << "still holds on";
    EXPECT_GT(c->mCentre.x, kEdge) << "over the edge";
    EXPECT_LT(c->mCentre.y, kFloorTop - 2.0f) << "down the face";
}

// Clinging to a sharp wall kills: the cling's hold is the touch.
TEST_F(CharacterClimb, ClingingToASharpWallKills)
{
    struct Case
    {
        const char* name;
        int32_t material;
        bool dies;
    };
    const Case cases[] = {{"earth", kMaterialEarth, false}, {"sharp", kMaterialSharp, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FreshLevel();
        ASSERT_NE(Wall(40.0f, k.material), nullptr);
        auto c = Climber(14.0f);
        const float health = c->mHealth;
        Frame(*c, kUpAndIn);
        EXPECT_EQ(c->mHealth <= 0.0f, k.dies);
        if (k.dies)
        {
            EXPECT_EQ(c->mLastDamageKind, kKindDeadly);
        }
        else
        {
            EXPECT_FLOAT_EQ(c->mHealth, health);
            EXPECT_EQ(c->mClingState, 2);
        }
    }
}
