/*
 * Puts one object at a time into a known state, runs Update or PlayLiquidSplash on it, and checks
 * what comes out in its fields, in its ODE body or in the recorded sounds. Many tests write
 * straight to the ODE body, because Update is the step that carries body state back into the
 * object's position, angles and velocity. Several rules also hang on globals such as
 * gRopeFreezeFrames, gPhysicsSettleFrames and gLevel, which outlive a single object, so a test
 * must set them before the Update that depends on them.
 */
#include "WorldFixture.h"

#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct ObjectUpdateFixture : WorldFixture
{
    // With no gravity, the speeds the tests set by hand stay as they were set; the sliding test,
    // for one, expects a vertical speed of 1.0 after ten physics steps.
    ObjectUpdateFixture() { gGravity = 0.0f; }
    // The gravity test leaves this global at 1, which would switch off rope bodies in whichever
    // test runs next. Clearing it in the destructor works even when a check has failed.
    ~ObjectUpdateFixture() override { gRopeFreezeFrames = 0; }

    GO_Mesh* Object(float x, float y, bool withBody) { return SphereMesh(x, y, 1.0f, withBody); }

    // Asks ODE and not mMass, since the two may differ: the mass tests change mMass and then look
    // whether the new value has reached the body.
    static double BodyMass(const GameObject* object)
    {
        dMass m;
        dBodyGetMass(object->mBody, &m);
        return m.mass;
    }
};
} // namespace

TEST_F(ObjectUpdateFixture, ABodilessObjectMovesByItsVelocity)
{
    GO_Mesh* object = Object(1.0f, 2.0f, false);
    object->mVelocity = VectorSet(1.0f, 0.0f, 0.0f, 2.0f);
    object->mAngularVelocity = VectorSet(0.0f, 0.0f, 3.0f, 0.0f);
    // The expected w is taken relative to the start, because the test doesn't set it: w moves by
    // 2.0 * 0.5 = 1.0, just as x goes from 1.0 to 1.5.
    const float w = object->mPosition.w;
    object->Update(0.5f);
    EXPECT_FLOAT_EQ(object->mPosition.x, 1.5f);
    EXPECT_FLOAT_EQ(object->mPosition.w, w + 1.0f);
    EXPECT_FLOAT_EQ(object->mAngles.z, 1.5f);
    // A zero frame moves nothing and divides by nothing.
    object->Update(0.0f);
    EXPECT_FLOAT_EQ(object->mPosition.x, 1.5f);
    // The start position is saved anew on each Update, even an empty one, so it now holds 1.5,
    // where the first call ended, and no longer 1.0.
    EXPECT_FLOAT_EQ(object->mStartPosition.x, 1.5f);
}

// The guard reads the whole speed in the plane: a body flung straight down
// through the ground leaves the level as surely as one flung sideways.
TEST_F(ObjectUpdateFixture, TheRunawayGuardStopsBodiesFlungBeyondAThousandInAnyDirection)
{
    struct Case
    {
        const char* name;
        double vx;
        double vy;
        bool caught;
    };
    // The slanting rows tell a check of the whole speed from a check of each part: 800 and -800
    // make about 1131, which is over, while 700 and -700 make about 990, which is under. The NAN
    // rows matter because every ordering comparison with NaN is false, so a plain "speed > limit"
    // would let them through.
    const Case cases[] = {
        {"sideways under the limit", 999.0, 1.0, false},
        {"sideways over it", 1001.0, 1.0, true},
        {"to the left over it", -1001.0, 1.0, true},
        {"straight down over it", 0.0, -1001.0, true},
        {"straight up over it", 0.0, 1001.0, true},
        {"slanting, each part under but the whole over", 800.0, -800.0, true},
        {"slanting, the whole under", 700.0, -700.0, false},
        {"x not a number", NAN, 1.0, true},
        {"y not a number", 1.0, NAN, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* object = Object(10.0f, 20.0f, true);
        // Gives the object (10, 20) as its last good position. The body is then moved to (15, 25),
        // so the checks can tell a body that was put back from one that was followed.
        object->Update(kFrame);
        dBodySetPosition(object->mBody, 15, 25, 0);
        dBodySetLinearVel(object->mBody, dReal(c.vx), dReal(c.vy), 0);
        object->Update(kFrame);
        if (c.caught)
        {
            // Both sides must be reset. If only the object's copy were cleared, the body would
            // still carry the runaway speed into the next physics step.
            EXPECT_EQ(object->mVelocity.x, 0.0f);
            EXPECT_EQ(object->mVelocity.y, 0.0f);
            EXPECT_EQ(dBodyGetLinearVel(object->mBody)[0], 0.0);
            EXPECT_EQ(dBodyGetLinearVel(object->mBody)[1], 0.0);
            EXPECT_EQ(dBodyGetPosition(object->mBody)[0], 10.0);
            EXPECT_EQ(dBodyGetPosition(object->mBody)[1], 20.0);
            EXPECT_FLOAT_EQ(object->mPosition.x, 10.0f);
            EXPECT_FLOAT_EQ(object->mPosition.y, 20.0f);
        }
        else
        {
            // Below the limit the body's position is taken as it stands. The velocity is copied
            // but not added on top, unlike for an object without a body.
            EXPECT_FLOAT_EQ(object->mVelocity.x, static_cast<float>(c.vx));
            EXPECT_FLOAT_EQ(object->mVelocity.y, static_cast<float>(c.vy));
            EXPECT_FLOAT_EQ(object->mPosition.x, 15.0f);
            EXPECT_FLOAT_EQ(object->mPosition.y, 25.0f);
            // The saved start is always the last position before this update.
            EXPECT_FLOAT_EQ(object->mStartPosition.x, 10.0f);
        }
    }
}

TEST_F(ObjectUpdateFixture, ATiltedBodyComesBackIntoThePlane)
{
    GO_Mesh* object = Object(0.0f, 0.0f, true);
    dQuaternion q;
    // A turn of 0.8 about (1, 1, 1) gives roughly w = 0.921 and x = y = z = 0.225. Dropping x and
    // y leaves a squared length of about 0.90, so the check for 1.0 below holds only if the rest
    // is normalised again.
    dQFromAxisAndAngle(q, 1, 1, 1, 0.8);
    dBodySetQuaternion(object->mBody, q);
    dBodySetAngularVel(object->mBody, 1, 2, 3);
    dBodySetPosition(object->mBody, 1, 2, 0.5);
    object->Update(kFrame);
    // ODE stores quaternions as w, x, y, z, so r[0] and r[3] are the two parts that a turn about z
    // uses.
    const dReal* r = dBodyGetQuaternion(object->mBody);
    EXPECT_NEAR(r[1], 0.0, 1e-9);
    EXPECT_NEAR(r[2], 0.0, 1e-9);
    EXPECT_NEAR(r[0] * r[0] + r[3] * r[3], 1.0, 1e-6);
    const dReal* w = dBodyGetAngularVel(object->mBody);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 3.0);
    EXPECT_FLOAT_EQ(object->mAngularSpeed, 3.0f);
    EXPECT_EQ(dBodyGetPosition(object->mBody)[2], 0.0);
    EXPECT_EQ(object->mPosition.z, 0.0f);
    // The pitch is the turn left in the plane.
    EXPECT_NEAR(object->mAngles.z, 2.0 * std::atan2(r[3], r[0]), 1e-5);
    // The up vector (0, 1) turned by an angle a becomes (-sin a, cos a).
    EXPECT_NEAR(object->mUpVector.x, -std::sin(object->mAngles.z), 1e-5);

    // A body with no turn left at all keeps a valid orientation.
    dQuaternion flipped = {0, 1, 0, 0};
    dBodySetQuaternion(object->mBody, flipped);
    object->Update(kFrame);
    const dReal* f = dBodyGetQuaternion(object->mBody);
    EXPECT_EQ(f[0], 1.0);
    EXPECT_FALSE(std::isnan(object->mAngles.z));
}

TEST_F(ObjectUpdateFixture, ABodySlidingOutOfThePlaneStaysInIt)
{
    GO_Mesh* object = Object(0.0f, 0.0f, true);
    dBodySetLinearVel(object->mBody, 2, 1, 0.5);
    // Update has to come before Step: it clears the z speed of 0.5 before the physics can turn it
    // into a z offset.
    for (int i = 0; i < 10; ++i)
    {
        object->Update(kFrame);
        const dReal* v = dBodyGetLinearVel(object->mBody);
        EXPECT_EQ(v[2], 0.0) << i;
        EXPECT_NEAR(v[0], 2.0, 1e-9) << "the speed in the plane is kept";
        EXPECT_NEAR(v[1], 1.0, 1e-9);
        physics->Step(kFrame);
        EXPECT_EQ(dBodyGetPosition(object->mBody)[2], 0.0) << "the step keeps it in the plane";
    }
    // Ten steps at speed 2 cover 20 frame lengths, so flattening the motion has not slowed the
    // body in the plane.
    EXPECT_NEAR(dBodyGetPosition(object->mBody)[0], 20.0 * kFrame, 1e-5);
}

TEST_F(ObjectUpdateFixture, MassesAreReappliedOnlyWhileThePhysicsSettles)
{
    GO_Mesh* object = Object(0.0f, 0.0f, true);
    object->mMass = 3.0f;
    // Outside the settling time the new mMass of 3 is ignored and the body keeps the mass of 1 it
    // was built with.
    gPhysicsSettleFrames = 0;
    object->Update(kFrame);
    EXPECT_NEAR(BodyMass(object), 1.0, 1e-9);
    gPhysicsSettleFrames = 2;
    object->Update(kFrame);
    EXPECT_NEAR(BodyMass(object), 3.0, 1e-9);
    // A level file's mass of 0 never reaches ODE.
    object->mMass = 0.0f;
    object->Update(kFrame);
    EXPECT_GT(BodyMass(object), 0.0);

    // A rope link takes its mass once.
    GO_Mesh* rope = Object(0.0f, 0.0f, true);
    rope->mIsRope = true;
    rope->mMass = 2.0f;
    rope->Update(kFrame);
    EXPECT_NEAR(BodyMass(rope), 2.0, 1e-9);
    rope->mMass = 5.0f;
    rope->Update(kFrame);
    EXPECT_NEAR(BodyMass(rope), 2.0, 1e-9);

    // While the editor turns its selection, everything but the grabbed
    // object goes light.
    editor.mActive = true;
    editor.mRotated = 1;
    editor.mDragged = rope;
    // A mass of 4 keeps the result clear: 0.02 can come only from the editor rule, not from the
    // object's own mass.
    object->mMass = 4.0f;
    object->Update(kFrame);
    EXPECT_NEAR(BodyMass(object), 0.02, 1e-9);
}

TEST_F(ObjectUpdateFixture, GravityIsOffForAnchoredPicturedAndPathObjects)
{
    GO_Mesh* object = Object(0.0f, 0.0f, true);
    object->Update(kFrame);
    EXPECT_EQ(dBodyGetGravityMode(object->mBody), 1);
    object->mAnchorState = 1;
    object->Update(kFrame);
    EXPECT_EQ(dBodyGetGravityMode(object->mBody), 0);
    // Lifts the anchor again, so that the next "off" can come only from the rope in liquid.
    object->mAnchorState = 0;
    object->mIsRope = true;
    object->mLiquidLevel = 1.5f;
    object->Update(kFrame);
    EXPECT_EQ(dBodyGetGravityMode(object->mBody), 0);
    object->mRopeType = 3; // a chain sinks
    object->Update(kFrame);
    EXPECT_EQ(dBodyGetGravityMode(object->mBody), 1);

    gRopeFreezeFrames = 1;
    object->Update(kFrame);
    EXPECT_EQ(dBodyIsEnabled(object->mBody), 0);
}

TEST_F(ObjectUpdateFixture, ABracketCarriesTheObjectsItHolds)
{
    GO_Mesh* bracket = Object(0.0f, 0.0f, true);
    GO_Mesh* held = Object(5.0f, 5.0f, false);
    bracket->mPartOfBracket = 1;
    // The link is stored on the bracket's side, and only the bracket is updated below, so it is
    // the bracket's Update that moves the held object.
    held->AddToLinkList(bracket->mJointsLinked);
    held->mBracketOffset = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    dBodySetPosition(bracket->mBody, 2, 3, 0);
    bracket->Update(kFrame);
    // The bracket's body is at (2, 3) and unturned, so the offset (1, 0) is added as it is and
    // gives (3, 3). The held object's old place at (5, 5) plays no part.
    EXPECT_NEAR(held->mPosition.x, 3.0f, 1e-5f);
    EXPECT_NEAR(held->mPosition.y, 3.0f, 1e-5f);
}

TEST_F(ObjectUpdateFixture, APartReportsItsAnchorAndSitsOnItsWeld)
{
    GO_Mesh* a = Object(0.0f, 0.0f, false);
    GO_Mesh* b = Object(4.0f, 0.0f, false);
    auto owned = std::make_unique<GO_Mesh>();
    GO_Mesh* part = owned.get();
    // The fixture's list takes ownership; the raw pointer stays valid because moving a unique_ptr
    // does not move the object it owns.
    objects.push_back(std::move(owned));
    part->mMeshType = kMeshPart;
    part->mJointType = 5;
    part->mPosition = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    part->LinkMutual(a);
    // Fixes the part at (1, 0) from a. When a later moves to (0, 2), the part must follow to (1,
    // 2).
    part->ComputeJointOffsets(a, nullptr);
    part->Update(kFrame);
    EXPECT_EQ(part->mAnchor, 1);
    a->mPosition = VectorSet(0.0f, 2.0f, 0.0f, 1.0f);
    part->Update(kFrame);
    EXPECT_NEAR(part->mPosition.x, 1.0f, 1e-5f);
    EXPECT_NEAR(part->mPosition.y, 2.0f, 1e-5f);
    part->LinkMutual(b);
    part->Update(kFrame);
    // With one linked object the part reports an anchor; the second link takes that away.
    EXPECT_EQ(part->mAnchor, 0);
}

TEST_F(ObjectUpdateFixture, AStretchedRopeLinkBreaksOnlyOnceTheLevelHasSettled)
{
    Level level;
    gLevel = &level;
    struct Case
    {
        float distance;
        float clock;
        float dt;
        bool editorOpen;
        int32_t removeCode;
    };
    // The first row breaks the link, and each other row changes one condition: a shorter distance,
    // an earlier clock, a longer frame or an open editor. Any one of them is enough to keep the
    // link whole.
    const Case cases[] = {
        {1.01f, 3.1f, kFrame, false, 1}, {0.99f, 3.1f, kFrame, false, 0}, {1.01f, 2.9f, kFrame, false, 0},
        {1.01f, 3.1f, 0.05f, false, 0},  {1.01f, 3.1f, kFrame, true, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh pair for each row, since a remove code or link left from an earlier row would
        // spoil the next result.
        GO_Mesh* piece = Object(0.0f, 0.0f, false);
        auto owned = std::make_unique<GO_Mesh>();
        GO_Mesh* link = owned.get();
        objects.push_back(std::move(owned));
        link->mMeshType = kMeshPart;
        link->mJointType = 7; // keeps its own position
        link->mIsRope = true;
        link->mPosition = VectorSet(c.distance, 0.0f, 0.0f, 1.0f);
        link->LinkMutual(piece);
        level.mClock = c.clock;
        editor.mActive = c.editorOpen;
        link->Update(c.dt);
        EXPECT_EQ(link->mRemoveCode, c.removeCode) << c.distance << " " << c.clock << " " << c.dt << " " << c.editorOpen;
    }
    // level is a local, so the global must not keep pointing at it. The checks above are EXPECTs,
    // which carry on after a failure, so this line is still reached.
    gLevel = nullptr;
}

TEST_F(ObjectUpdateFixture, LiquidSplashesSoundOnEnteringAndLeaving)
{
    struct Case
    {
        std::vector<int32_t> counts;
        int32_t kind;
        int32_t enterSound;
        int32_t leaveSound;
        int32_t enters;
        int32_t leaves;
    };
    // Each count is one call. In 0, 6, 3, 0 the object enters once and leaves once; in 0, 3, 0, 4
    // it enters twice but is never deep enough to leave with a sound. Only totals are checked, not
    // the call on which the leaving sound falls.
    const Case cases[] = {
        {{0, 3}, 0, 104, 105, 1, 0},
        {{0, 6, 3, 0}, 1, 2, 989, 1, 1},
        {{0, 3, 0}, 2, 58, 59, 1, 0}, // never deep: no leaving splash
        {{0, 3, 0, 4}, 0, 104, 105, 2, 0},
        {{0, 6, 0}, 5, -1, -1, 0, 0}, // a kind without sounds
    };
    for (const Case& c : cases)
    {
        GO_Mesh* object = Object(0.0f, 0.0f, false);
        object->mLiquidKind = c.kind;
        int32_t enters = 0;
        int32_t leaves = 0;
        for (int32_t count : c.counts)
        {
            object->mLiquidCellCount = count;
            // Without this comparison, a silent call would count the newest record of an earlier
            // call again.
            const int32_t before = sound.CountRecords(-1);
            object->PlayLiquidSplash(kFrame);
            if (sound.CountRecords(-1) != before)
            {
                enters += sound.NewestRecord()->mSoundId == c.enterSound ? 1 : 0;
                leaves += sound.NewestRecord()->mSoundId == c.leaveSound ? 1 : 0;
            }
        }
        EXPECT_EQ(enters, c.enters) << c.kind;
        EXPECT_EQ(leaves, c.leaves) << c.kind;
    }

    // A part object never splashes.
    GO_Mesh* part = Object(0.0f, 0.0f, false);
    part->mMeshType = kMeshPart;
    part->mLiquidCellCount = 6;
    const int32_t before = sound.CountRecords(-1);
    part->PlayLiquidSplash(kFrame);
    EXPECT_EQ(sound.CountRecords(-1), before);
}
