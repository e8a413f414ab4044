// A character against the level's lines: the swept test and its slide, the
// push-out, crushing and squashing, the ground probe, the touch-down, hot
// surfaces, emitter points and the clearance ahead.

#include "audio/SoundManager.h"
#include "support/LoadedSounds.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/ShapeDrawingWorld.h"

#include "CharacterWorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Fixture shared by the tests below. It fixes the frame time at 1/60 second, the step the tests
// also pass by hand, loads the definitions the characters are built from, and offers helpers that
// put a character in the state a single collision call expects.
struct LineCollision : BlockWorldTest
{
    LineCollision()
    {
        FileSystem::Instance()->InitAssetsPath();
        // Types 2 and 3 are the ones nearly all the tests build. A test that needs another type
        // loads it itself before constructing the character, as the emitter hazard test does with
        // type 12.
        for (int32_t type : {2, 3})
        {
            LoadCharacterDefinitions(type, 0);
        }
        // Kept before the overwrite, because the elapsed time is a global that outlives the
        // fixture. The destructor puts it back so that later tests in the same process don't
        // inherit 1/60.
        previousElapsed = Globals::gElapsedTime;
        Globals::gElapsedTime = 1.0f / 60.0f;
    }
    ~LineCollision() override
    {
        Globals::gElapsedTime = previousElapsed;
    }

    // The character's centre now and a frame ago, as its update leaves them.
    static void Move(GO_Character& c, float fromX, float fromY, float toX, float toY)
    {
        // The previous centre is written second, so the start point a test asks for stands
        // whatever the placing does to it. Equal from and to points give a character without
        // motion of its own.
        c.PlaceCentreAt(VectorSet(toX, toY, 0.0f, 0.0f));
        c.mPrevCentre = VectorSet(fromX, fromY, 0.0f, 0.0f);
    }

    // A point of a molten block after one frame of the point grid's job,
    // which starts a level's molten shapes hot in its first second.
    LinePoint* HeatedPointNear(GO_Mesh* molten, float x, float y)
    {
        world.mWater.Update();
        world.mWater.RunGridJob();
        return PointNear(molten, x, y);
    }

    // The character's feet put on the point, and the ground probe run: it
    // keeps the point under the feet.
    static void StandOn(GO_Character& character, LinePoint* point)
    {
        character.PlaceAt(VectorSet(point->mWorldPos.x, point->mWorldPos.y, 0.0f, 0.0f), 0.0f);
        character.ProbeGround(1.0f / 60.0f);
        // A fatal assertion in a helper returns from the helper alone. Callers therefore have to
        // look at HasFatalFailure() and return, or they would go on with a character that isn't
        // standing on the point.
        ASSERT_EQ(character.mGroundPoint, point) << "the ground probe keeps the point under the feet";
    }

    float previousElapsed = 0.0f;
};

// An emitter point entered in the level grid for the time of a test, as the
// particle manager enters its emitters' points.
struct GridEmitterPoint
{
    // The point goes into the grid cell found by cutting off the fractions: (22.5, 10) lands in
    // column 22, row 10. The coordinates must lie inside the grid. The grid keeps the address of
    // this object's own member, so the object has to stay where it is until its destructor runs.
    GridEmitterPoint(int32_t id, float x, float y)
    {
        emitter.mId = id;
        emitter.mActive = 1;
        emitter.mPickup = 1;
        point.mPointKind = 0;
        point.mEmitter = &emitter;
        point.mWorldPos = VectorSet(x, y, 0.0f, 1.0f);
        cx = static_cast<int32_t>(x);
        cy = static_cast<int32_t>(y);
        // A reference to the cell's stored count: the increment in the next line both picks the
        // first free slot and makes the new point visible to whoever walks the cell.
        int32_t& count = gLinePointGridCount[cy][cx];
        gLinePointGrid[cy][cx][count++] = &point;
    }
    ~GridEmitterPoint()
    {
        // Takes the point out by shortening the cell's list by one. That removes the right entry
        // as long as the point is still the last in its cell, so objects sharing a cell must go in
        // the reverse order of their making.
        --gLinePointGridCount[cy][cx];
    }
    ParticleEmitter emitter;
    LinePoint point;
    int32_t cx = 0;
    int32_t cy = 0;
};

// The loaded sound table installed as the game's, from silence; its records
// say what was played.
struct RecordingSounds
{
    // Members are initialised in the order they are declared, so LoadedSounds() has run before the
    // current manager is read into the saved pointer.
    RecordingSounds() : before(gSoundManager)
    {
        gSoundManager = &sounds;
    }
    ~RecordingSounds()
    {
        gSoundManager = before;
    }
    // A reference, not an own table: the destructor only swaps the global pointer back and leaves
    // the table alive for the next user.
    SoundManager& sounds = LoadedSounds();
    SoundManager* before;
};
} // namespace

// The centre goes from x 18.8 to 20.5 past a wall face at x 20. With a size of 0.9 the character
// starts clear, its edge at 19.7, and ends with its centre 0.5 inside. What differs between rows
// is how the wall or the character is marked, and so whether the crossing is ignored, reported,
// slid along or deadly.
TEST_F(LineCollision, TheSweptTestStopsSlidesOrKillsByWhatItCrosses)
{
    // A material or device of -1 is the plain case. The return value, the contact, the slide and
    // the death are expected separately because they don't go together: rubber gives a result of 1
    // and a contact, yet the centre isn't moved.
    struct Case
    {
        const char* name;
        int32_t material;
        int32_t device;
        int32_t picIndex;
        bool rope;
        int32_t path;
        float depth;
        bool transit;
        bool firstFrame;
        int32_t result;
        bool contact;
        bool slid;
        bool dead;
    };
    const Case cases[] = {
        {"plain wall", -1, -1, 0, false, 0, 4.0f, false, false, 1, true, true, false},
        {"first frame", -1, -1, 0, false, 0, 4.0f, false, true, 0, false, false, false},
        {"sharp", kMaterialSharp, -1, 0, false, 0, 4.0f, false, false, 1, true, false, true},
        {"sharp in transit", kMaterialSharp, -1, 0, false, 0, 4.0f, true, false, 1, true, false, false},
        {"rubber", kMaterialRubber, -1, 0, false, 0, 4.0f, false, false, 1, true, false, false},
        {"mushroom", -1, 1, 0, false, 0, 4.0f, false, false, 1, true, false, false},
        {"lever picture", -1, 6, 1, false, 0, 4.0f, false, false, 0, false, false, false},
        {"disruptor picture", -1, 7, 1, false, 0, 4.0f, false, false, 0, false, false, false},
        {"rope link", -1, -1, 0, true, 0, 4.0f, false, false, 0, false, false, false},
        {"path marker", -1, -1, 0, false, 1, 4.0f, false, false, 0, false, false, false},
        {"shallow", -1, -1, 0, false, 0, 0.5f, false, false, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* wall = Block(20.0f, 4.0f, 22.0f, 16.0f, c.material);
        ASSERT_NE(wall, nullptr);
        // The marks are written onto a finished block, so all rows share the same outline and a
        // different outcome can come only from the mark.
        wall->mDeviceType = c.device;
        wall->mPicIndex = c.picIndex;
        wall->mIsRope = c.rope;
        wall->mPathObject = c.path;
        wall->mDepth = c.depth;
        GO_Character character(2, 4, true);
        Move(character, 18.8f, 10.0f, 20.5f, 10.0f);
        if (c.firstFrame)
        {
            // A previous centre at the origin stands for a character with no frame behind it. The
            // line from there to (20.5, 10) does cross the wall face, at a height of about 9.76,
            // so a result of 0 shows that the sweep was skipped and not that it missed.
            character.mPrevCentre = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        }
        character.mTransitTimer = c.transit ? 1.0f : 0.0f;
        EXPECT_EQ(character.SweepMove(1), c.result);
        EXPECT_EQ(character.mHasContact != 0, c.contact);
        if (c.contact)
        {
            EXPECT_EQ(character.mTouchObject, wall);
            // The face on the wall's left side points back at the character, hence -1 along x.
            EXPECT_NEAR(character.mContactNormal.x, -1.0f, 1e-3f);
        }
        if (c.slid)
        {
            // The slide should leave the centre about a size of 0.9 from the face. The check asks
            // for 0.8, which leaves some slack for how far out it is put.
            EXPECT_LT(character.mCentre.x, 20.0f - 0.8f) << "put back outside the wall";
        }
        else if (!c.transit)
        {
            // Without a slide the sweep only reports, and the centre stays where Move put it. The
            // row in transit makes no claim about the position.
            EXPECT_FLOAT_EQ(character.mCentre.x, 20.5f);
        }
        EXPECT_EQ(character.mHealth <= 0.0f, c.dead);
    }
}

TEST_F(LineCollision, ThePushOutMovesTheCentreOutAndTakesThePushersMotion)
{
    struct Case
    {
        const char* name;
        float centreX;
        int32_t material;
        int32_t anchoring;
        int32_t result;
        bool placed;
    };
    const Case cases[] = {
        {"just inside", 20.3f, -1, 0, 1, true},
        {"over three sizes in", 22.2f, -1, 0, 1, false},
        {"anchored rubber", 20.3f, kMaterialRubber, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* block = Block(20.0f, 4.0f, 30.0f, 16.0f, c.material);
        ASSERT_NE(block, nullptr);
        ASSERT_GE(block->mlinepoints.size(), 16u);
        if (c.anchoring != 0)
        {
            // The weld has to come before the clusters are settled, since the anchor state checked
            // below is read after that step. A strength of 2 anchors the block without pinning it.
            world.Weld(block, 2.0f);
        }
        ShapeDrawingWorld::SettleClusters();
        ASSERT_EQ(block->mAnchorState, c.anchoring);
        GO_Character character(2, 4, true);
        Move(character, c.centreX, 10.0f, c.centreX, 10.0f);
        EXPECT_EQ(character.ResolveLineOverlap(1), c.result);
        if (c.placed)
        {
            EXPECT_LT(character.mCentre.x, 20.0f);
            EXPECT_NEAR(character.mCentre.x, 20.0f - 0.01f - character.mSize, 0.05f);
        }
        else
        {
            EXPECT_FLOAT_EQ(character.mCentre.x, c.centreX);
        }
        // The cooldown and the pusher follow the result and not the move: the row that is too deep
        // sets both although its centre stays put.
        EXPECT_FLOAT_EQ(character.mPushCooldown, c.result == 1 ? 0.12f : 0.0f);
        EXPECT_EQ(character.mLastPusher, c.result == 1 ? block : nullptr);
    }
}

// A block with a low roof, mirror-symmetric about x 25: the two roof
// points either side of the ridge lean their normals equally away from it,
// so for a straight rise they are exactly equally aligned with the motion.
// The pusher nearest the character is the right one, and its own normal
// wins the tie over its left neighbour's.
TEST_F(LineCollision, AMovingPushersOwnNormalWinsATieWithItsNeighbour)
{
    // The points run counter-clockwise from the lower left corner, which is why the right ridge
    // point comes just before the left one.
    const std::vector<Vector4> roof = {
        VectorSet(20.0f, 4.0f, 0.0f, 0.0f),  VectorSet(30.0f, 4.0f, 0.0f, 0.0f),
        VectorSet(30.0f, 15.0f, 0.0f, 0.0f), VectorSet(27.0f, 15.5f, 0.0f, 0.0f),
        VectorSet(25.5f, 16.0f, 0.0f, 0.0f), VectorSet(24.5f, 16.0f, 0.0f, 0.0f),
        VectorSet(23.0f, 15.5f, 0.0f, 0.0f), VectorSet(20.0f, 15.0f, 0.0f, 0.0f),
    };
    std::vector<Vector4> dense;
    for (size_t i = 0; i < roof.size(); ++i)
    {
        // Half-unit steps along the walls and the floor, as the push-out
        // wants enough outline points; the roof keeps its own points.
        const Vector4 a = roof[i];
        const Vector4 b = roof[(i + 1) % roof.size()];
        // Both ends above 14.9 picks out the five roof sides, which get one step each. The floor
        // gives 20 steps and each wall 11 / 0.5 = 22, so the outline has 69 points in all.
        const bool onRoof = a.y > 14.9f && b.y > 14.9f;
        const int32_t steps = onRoof ? 1 : static_cast<int32_t>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.5f));
        // The loop stops short of the side's end point, because the next side starts with it. The
        // outline therefore has no doubled corners, and the wrap to the first point closes it.
        for (int32_t k = 0; k < steps; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            dense.push_back(VectorSet(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, 0.0f));
        }
    }
    world.DrawPath(dense);
    GO_Mesh* block = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1);
    ASSERT_NE(block, nullptr);
    LinePoint* right = PointNear(block, 25.5f, 16.0f);
    LinePoint* left = PointNear(block, 24.5f, 16.0f);
    ASSERT_EQ(right->mNext, left) << "the roof runs right to left";
    // Compared exactly and not within a tolerance: with the smallest difference one normal would
    // win by being better aligned, and the rule for a tie would go untested.
    ASSERT_EQ(right->mWorldNormal.y, left->mWorldNormal.y) << "a true tie";
    ASSERT_GT(right->mWorldNormal.x, 0.05f);
    ASSERT_LT(left->mWorldNormal.x, -0.05f);

    // The block rises by 0.05 in a frame: the frame's rebuild of the point
    // grid gives its points that motion.
    world.mWater.Update();
    // The update before this line has the points at their old height and the one after it finds
    // them 0.05 higher. The resulting velocity is thus a motion per frame, not per second.
    block->mPosition.y += 0.05f;
    world.mWater.Update();
    ASSERT_NEAR(right->mVel.y, 0.05f, 1e-5f);

    GO_Character character(2, 4, true);
    // The centre lies 0.15 under the ridge, 0.25 from the right point and about 0.81 from the left
    // one, so the right point is clearly the nearest. The character itself stands still; the
    // motion is all the block's.
    Move(character, 25.3f, 15.85f, 25.3f, 15.85f);
    EXPECT_EQ(character.ResolveLineOverlap(1), 1);
    // The left point's normal leans the other way and would have moved the centre left from 25.3,
    // so ending beyond 25.5 tells the two apart.
    EXPECT_GT(character.mCentre.x, right->mWorldPos.x) << "pushed along the right point's own normal";
    EXPECT_GT(character.mCentre.y, right->mWorldPos.y);
    EXPECT_GT(character.mVelocity.y, 0.0f) << "the pusher's motion is taken over";
    EXPECT_EQ(character.mLastPusher, block);
}

// The gap from x 14 to 16 is 2 wide and the character takes up 1.8 of it, with 0.1 free on either
// side. The faces close by 0.04 a frame in both rows, so the pinning alone decides between death
// and no harm.
TEST_F(LineCollision, TwoAnchoredShapesClosingInCrushUnlessBothArePinned)
{
    struct Case
    {
        const char* name;
        float speed;
        int32_t pinned;
        float health;
    };
    const Case cases[] = {
        {"closing fast", 0.02f, 0, -400.0f},
        {"both pinned", 0.02f, 1, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* left = Block(10.0f, 4.0f, 14.0f, 16.0f);
        GO_Mesh* right = Block(16.0f, 4.0f, 20.0f, 16.0f);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // A breakable weld anchors a block; a fixed one pins it too.
        for (GO_Mesh* m : {left, right})
        {
            world.Weld(m, c.pinned != 0 ? 0.0f : 2.0f);
        }
        ShapeDrawingWorld::SettleClusters();
        for (GO_Mesh* m : {left, right})
        {
            ASSERT_GT(m->mAnchorState, 0);
            ASSERT_EQ(m->mPinned, c.pinned);
        }
        GO_Character character(2, 4, true);
        Move(character, 15.0f, 10.0f, 15.0f, 10.0f);
        LinePoint* a = PointNear(left, 14.0f, 10.0f);
        LinePoint* b = PointNear(right, 16.0f, 10.0f);
        // The velocities are set by hand on the two points handed to the test, as the last thing
        // before the call. A grid update in between would work them out anew from blocks that
        // haven't moved.
        a->mVel = VectorSet(c.speed, 0.0f, 0.0f, 0.0f);
        b->mVel = VectorSet(-c.speed, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(character.TestCrush(a, b), c.health < 0.0f ? 1 : 0);
        EXPECT_FLOAT_EQ(character.mHealth, c.health);
    }
}

// The ceiling at 10.8 is 0.8 above the centre, less than the size of 0.9, so the character is
// squeezed in all four rows. Only the time since the transit and the ceiling's device decide
// whether that kills: 0.7 seconds does, 0.2 and 1.2 don't, and device 3 spares it even at 0.7.
TEST_F(LineCollision, TheSquashCastsFireOnlyHalfToOneSecondAfterATransit)
{
    struct Case
    {
        float sinceTransit;
        int32_t device;
        int32_t result;
    };
    const Case cases[] = {{0.2f, -1, 0}, {0.7f, -1, 1}, {1.2f, -1, 0}, {0.7f, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sinceTransit << " s, device " << c.device);
        world.NewLevel();
        ASSERT_NE(Block(10.0f, 2.0f, 30.0f, 8.8f), nullptr);
        GO_Mesh* ceiling = Block(10.0f, 10.8f, 30.0f, 14.0f);
        ASSERT_NE(ceiling, nullptr);
        ceiling->mDeviceType = c.device;
        GO_Character character(2, 4, true);
        Move(character, 20.0f, 10.0f, 20.0f, 10.0f);
        // The field holds the seconds passed since the transit. It is set one frame short, so that
        // together with the 1/60 given to the call it comes to the row's time.
        character.mTransitEndTime = c.sinceTransit - 1.0f / 60.0f;
        EXPECT_EQ(character.CheckSquash(1.0f / 60.0f), c.result);
        EXPECT_EQ(character.mHealth <= 0.0f, c.result == 1);
    }
}

TEST_F(LineCollision, TheGroundProbeTakesAndHoldsTheSegmentUnderTheFeet)
{
    GO_Mesh* floor = Block(10.0f, 2.0f, 30.0f, 8.0f);
    ASSERT_NE(floor, nullptr);
    GO_Character character(2, 4, true);
    character.PlaceAt(VectorSet(20.2f, 8.2f, 0.0f, 1.0f), 0.0f);
    for (LinePoint* p : floor->mlinepoints)
    {
        // All the floor's points get the motion, so the expected velocity doesn't depend on which
        // segment the probe takes. 0.01 a frame times 60 frames is 0.6 a second, and the carry
        // after this first probe is half of that.
        p->mVel = VectorSet(0.01f, 0.0f, 0.0f, 0.0f);
    }
    character.ProbeGround(1.0f / 60.0f);
    ASSERT_NE(character.mGroundSegment[0], nullptr);
    EXPECT_EQ(character.mGroundSegment[0]->mOwner, floor);
    EXPECT_EQ(character.mGroundSegmentHeld, 1);
    EXPECT_NEAR(character.mGroundVelocity.x, 0.6f, 1e-4f) << "the point's motion per frame, per second";
    EXPECT_NEAR(character.mGroundCarry.x, 0.3f, 1e-4f);

    // Held, the segment stays although the character walked on.
    LinePoint* held = character.mGroundSegment[0];
    character.PlaceAt(VectorSet(24.2f, 8.2f, 0.0f, 1.0f), 0.0f);
    character.ProbeGround(1.0f / 60.0f);
    EXPECT_EQ(character.mGroundSegment[0], held);

    // A miss clears the points but not the held flag.
    character.PlaceAt(VectorSet(50.0f, 30.0f, 0.0f, 1.0f), 0.0f);
    // No block lies near (50, 30). The held flag staying at 1 means that it can't be used to tell
    // whether there is a segment: the pointer has to be checked for null.
    character.ProbeGround(1.0f / 60.0f);
    EXPECT_EQ(character.mGroundSegment[0], nullptr);
    EXPECT_EQ(character.mGroundSegmentHeld, 1);
    EXPECT_FLOAT_EQ(character.mGroundVelocity.x, 0.0f);
}

// The three landings share one character and its health, so the two harmless ones must come first.
// SetOnGround(true) leaves the ground flag at 1, which is why the flags are put back by hand
// before each new landing.
TEST_F(LineCollision, TouchDownHurtsOnAHotGroundOnlyWhenLanding)
{
    GO_Mesh* floor = Block(10.0f, 2.0f, 30.0f, 8.0f, kMaterialMolten);
    ASSERT_NE(floor, nullptr);
    LinePoint* ground = HeatedPointNear(floor, 20.0f, 8.0f);
    ASSERT_GT(ground->mHeat, 5.0f) << "the molten ground is hot";
    GO_Character character(2, 4, true);
    character.mGroundObject = floor;
    StandOn(character, ground);
    if (HasFatalFailure())
    {
        return;
    }
    // The fall speed of the frame before is what makes the landing a fast one. It is set after
    // StandOn, so the placing and the probe can't disturb it.
    character.mPreviousVelocity = VectorSet(0.0f, -15.0f, 0.0f, 0.0f);

    character.mOnGround = 1;
    character.SetOnGround(true);
    EXPECT_FLOAT_EQ(character.mHealth, 100.0f) << "already standing: no effects";
    EXPECT_EQ(character.mOnGround, 1);

    character.mOnGround = 0;
    character.mWasOnGround = 1;
    character.SetOnGround(true);
    EXPECT_FLOAT_EQ(character.mHealth, 100.0f) << "stood last frame: no effects";

    character.mOnGround = 0;
    character.mWasOnGround = 0;
    character.SetOnGround(true);
    EXPECT_FLOAT_EQ(character.mHealth, 85.0f) << "a fast landing on a hot point burns";
    character.SetOnGround(false);
    EXPECT_EQ(character.mOnGround, 0);
}

// As an example, a heat of 65 gives a full burn of (65 - 5) / 60 x 0.5 x 10 = 5. The cherry would
// drop to 95, the carrot with its half share to 97.5, and the burrowing carrot would stay at 100.
// Sharp ground ignores heat and kills outright.
TEST_F(LineCollision, HotGroundBurnsByTypeAndSharpGroundKills)
{
    struct Case
    {
        const char* name;
        int32_t type;
        float burrow;
        int32_t material;
        float share; // of the full burn (heat over 5) x dt x 0.5 x 10
        float health; // for a killing ground
    };
    const Case cases[] = {
        {"cherry", 2, 0.0f, kMaterialMolten, 1.0f, 0.0f},
        {"carrot", 3, 0.0f, kMaterialMolten, 0.5f, 0.0f},
        {"burrowing carrot", 3, 1.0f, kMaterialMolten, 0.0f, 0.0f},
        {"sharp ground", 2, 0.0f, kMaterialSharp, 0.0f, -400.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* floor = Block(10.0f, 2.0f, 30.0f, 8.0f, c.material);
        ASSERT_NE(floor, nullptr);
        LinePoint* ground = HeatedPointNear(floor, 20.0f, 8.0f);
        GO_Character character(c.type, 4, true);
        character.mOnGround = 1;
        StandOn(character, ground);
        if (HasFatalFailure())
        {
            return;
        }
        // Written after StandOn, so the feet count as touching the ground whatever clearance the
        // probe measured.
        character.mFeetClearance = 0.0f;
        // Any carrot with this timer above zero counts as burrowing here. It takes no burn, but
        // the surface is still reported as hot, as the last check of the loop shows.
        character.mCarrotStarTimer = c.burrow;
        character.UpdateHotSurface(1.0f / 60.0f);
        if (c.material == kMaterialMolten)
        {
            ASSERT_GT(ground->mHeat, 5.0f) << "the molten ground is hot";
            const float burn = (ground->mHeat - 5.0f) / 60.0f * 0.5f * 10.0f;
            EXPECT_NEAR(character.mHealth, 100.0f - c.share * burn, 1e-3f);
        }
        else
        {
            EXPECT_NEAR(character.mHealth, c.health, 1e-3f);
        }
        EXPECT_EQ(character.mHotSurface, c.material == kMaterialSharp ? 0 : 1);
    }
}

TEST_F(LineCollision, ClingingToSharpKillsUnlessInTransit)
{
    GO_Mesh* wall = Block(20.0f, 4.0f, 22.0f, 16.0f, kMaterialSharp);
    ASSERT_NE(wall, nullptr);
    for (bool transit : {false, true})
    {
        // The carrot, which clings, in the air beside the wall and pushing
        // up and into it: the climbing step clings it to the wall.
        GO_Character character(3, 4, true);
        // Leaves a gap of 0.05 between the character's edge and the wall face, at a height well
        // within the wall's 4 to 16.
        character.PlaceAt(VectorSet(20.0f - character.mSize - 0.05f, 8.0f, 0.0f, 1.0f), 0.0f);
        character.SetFacing(-1.5707964f, true);
        character.mMoveInput = VectorSet(0.6f, 0.8f, 0.0f, 0.0f);
        character.UpdateClimb(0);
        ASSERT_EQ(character.mClingState, 2) << "clung to the wall";
        ASSERT_NE(character.mSurfacePoints[0], nullptr);
        EXPECT_EQ(character.mSurfacePoints[0]->mOwner, wall);
        // Set after the climbing step, so the cling comes about in the same way in both rounds and
        // the transit can make a difference only to the surface check.
        character.mTransitTimer = transit ? 1.0f : 0.0f;
        character.UpdateHotSurface(1.0f / 60.0f);
        EXPECT_EQ(character.mHealth <= 0.0f, !transit);
    }
}

TEST_F(LineCollision, PickupsAreOnlyForPlayersWithinReachAndPlayTheirSounds)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t isAI;
        int32_t id;
        float distance;
        bool claimed;
        int32_t sound; // the last one
        int32_t plays;
    };
    // A cherry's size is 0.9: reach 2.0 + 0.9, a carrot's 2.5 + its size.
    const Case cases[] = {
        {"player near", 2, 0, 132, 2.5f, true, 322, 1},
        {"player far", 2, 0, 132, 3.3f, false, -1, 0},
        {"carrot farther", 3, 0, 132, 3.3f, true, 322, 1},
        {"enemy near", 2, 1, 132, 1.0f, false, -1, 0},
        // The loop starts, then the magic chime follows it.
        {"magic loop", 2, 0, 133, 1.0f, true, 324, 2},
        {"countdown loop", 2, 0, 134, 1.0f, true, 324, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        // Installed anew for each row, so the counts below start at zero and don't include the
        // sounds of the row before.
        RecordingSounds sounds;
        GO_Character character(c.type, 4, true);
        character.mIsAI = c.isAI;
        Move(character, 20.0f, 10.0f, 20.0f, 10.0f);
        // Declared after the character and so destroyed before it: the emitter, which may hold the
        // character as its target, is out of the grid before its target goes.
        GridEmitterPoint pickup(c.id, 20.0f + c.distance, 10.0f);
        character.TouchHazards(1.0f / 60.0f);
        EXPECT_EQ(pickup.emitter.mTarget == &character, c.claimed);
        if (c.claimed)
        {
            EXPECT_FLOAT_EQ(pickup.emitter.mPull, 0.23f);
            EXPECT_FLOAT_EQ(pickup.emitter.mPullDistance, 0.06f);
        }
        // An id of -1 counts the records of all sounds, which is why the loop rows expect 2: the
        // loop and the chime.
        EXPECT_EQ(sounds.sounds.CountRecords(-1), c.plays);
        const PlayingSound* newest = sounds.sounds.NewestRecord();
        EXPECT_EQ(newest != nullptr ? newest->mSoundId : -1, c.sound);
        if (c.id == 133 && c.claimed)
        {
            EXPECT_NEAR(gLevel->mHazardLoopTimers[0], 0.11f, 1e-6f);
        }
    }
}

// The rows pair an id with a distance or a type. At 3.5 units id 158 still hurts while 117 no
// longer does, and ids 159 and 169 spare types 12 and 3 even at 1 unit.
TEST_F(LineCollision, EmitterHazardsHurtByTheirIds)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t id;
        float distance;
        float damage;
        bool hurt;
    };
    const Case cases[] = {
        {"158 far in the window", 2, 158, 3.5f, 1.0f, true},
        {"159 gorgonzola spared", 12, 159, 1.0f, 1.0f, false},
        {"117 near", 2, 117, 1.0f, 5.0f, true},
        {"117 out of its radius", 2, 117, 3.5f, 5.0f, false},
        {"169 carrot spared", 3, 169, 1.0f, 5.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        LoadCharacterDefinitions(12, 0);
        GO_Character character(c.type, 4, true);
        // GridEmitterPoint marks its emitter as a pickup whatever the id. An enemy claims no
        // pickups, so any effect here comes from the hazard side.
        character.mIsAI = 1;
        Move(character, 20.0f, 10.0f, 20.0f, 10.0f);
        GridEmitterPoint hazard(c.id, 20.0f + c.distance, 10.0f);
        hazard.emitter.mDamage = c.damage;
        hazard.emitter.mSize = 1.0f;
        character.TouchHazards(1.0f / 60.0f);
        EXPECT_EQ(character.mHealth < 100.0f, c.hurt);
        if (c.id == 158)
        {
            // The loss of the first call is the measure for the second. If one call took 0.5, two
            // must take 1.0, which rules out a pause between hits.
            const float once = 100.0f - character.mHealth;
            character.TouchHazards(1.0f / 60.0f);
            EXPECT_NEAR(100.0f - character.mHealth, 2.0f * once, 1e-4f) << "every frame";
        }
    }
}

// Three sizes are 2.7. From x 20 the wall face at 22 is 2 away and blocks the way; from x 10 it is
// 12 away and the front is clear.
TEST_F(LineCollision, TheClearanceAheadSeesAWallWithinThreeSizes)
{
    ASSERT_NE(Block(22.0f, 4.0f, 24.0f, 16.0f), nullptr);
    for (float x : {20.0f, 10.0f})
    {
        GO_Character character(2, 4, true);
        Move(character, x, 10.0f, x, 10.0f);
        // The axes are given by hand because the character is never updated here: the side axis
        // points at the wall and the up axis along it.
        character.mSide = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        character.mBodyUp = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(character.IsFrontClear(), x < 15.0f) << "at " << x;
    }
}
