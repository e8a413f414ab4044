/*
 * Checks GameObject on its own, from its defaults to its teardown: pose, forces, mass, joints,
 * links, copying and deletion. Tests that need physics run inside a real ODE world, where NewBody
 * ties a body and its object together, and they compare what ODE reports with what the object
 * recorded. The others use plain objects and read the link lists through Uids. Several tests write
 * globals that the tested code reads, such as the settle counter, the character table and the
 * current level, so the order of setting, calling and clearing them matters.
 */
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include "LinkUids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float kPi = 3.14159265f;

// An ODE world for the tests that need bodies or joints.
struct OdeWorld : ::testing::Test
{
    // ODE must be initialised before a world is created, and the destructor undoes the two in
    // reverse. The world outlives each test body, so bodies can still be destroyed at the end of a
    // test.
    OdeWorld()
    {
        dInitODE();
        world = dWorldCreate();
    }
    ~OdeWorld() override
    {
        dWorldDestroy(world);
        dCloseODE();
    }

    // Links both ways: the body's user data points to the owner and the owner holds the body, with
    // the same x and y on each side. The owner must stay where it is while the body lives. Each
    // calling test clears mBody and destroys the body before the owner goes out of scope.
    dBodyID NewBody(GameObject& owner, float x, float y)
    {
        dBodyID body = dBodyCreate(world);
        dBodySetPosition(body, dReal(x), dReal(y), dReal(0));
        dBodySetData(body, &owner);
        owner.mBody = body;
        owner.mPosition = VectorSet(x, y, 0.0f, 0.0f);
        return body;
    }

    dWorldID world = nullptr;
};
} // namespace

// A fresh object has no identity yet (UID -1) and no kind (-1); the mesh and character
// constructors replace the kind with their own.
TEST(GameObject, ConstructorDefaults)
{
    GameObject object;
    EXPECT_EQ(object.mUID, -1);
    EXPECT_FLOAT_EQ(object.mSurfaceFriction, 20.1f);
    EXPECT_FLOAT_EQ(object.mHealth, 100.0f);
    EXPECT_EQ(object.mMaterialType, 11);
    EXPECT_FLOAT_EQ(object.mDepth, 1.2f);
    EXPECT_FLOAT_EQ(object.mJointLoStop2, -3.5f);
    EXPECT_FLOAT_EQ(object.mJointStopERP, 0.2f);
    EXPECT_EQ(object.mWasOutOfLiquid, 1);
    EXPECT_EQ(object.mContactsOn, 1);
    EXPECT_EQ(object.mRotation, Matrix4x4());
    EXPECT_FLOAT_EQ(object.mPicRect[2], 1.0f);
    EXPECT_EQ(object.mObjectKind, -1);
    EXPECT_EQ(GO_Mesh().mObjectKind, kObjectKindMesh);
    EXPECT_EQ(GO_Character(0, 0, false).mObjectKind, kObjectKindCharacter);
}

// The colour a level file gives is a float of any size; only 0..9 name a
// lever channel, truncated toward zero.
TEST(GameObject, TheElectricColourNamesAChannelOnlyWithinTheTen)
{
    struct Case
    {
        float colour;
        int32_t channel;
    };
    // The edges matter: -0.5 truncates to 0 and is a channel, while -1.0 and 10.0 are just
    // outside. 3.0e9 does not fit an int32_t, and converting such a float, an infinity or NAN is
    // undefined in C++, so the range has to be tested on the float before the cast. NAN also fails
    // every ordered comparison, so a test that only rejects "below" or "above" would let it
    // through.
    for (const Case& c : {Case{0.0f, 0}, Case{3.0f, 3}, Case{9.9f, 9}, Case{-0.5f, 0}, Case{10.0f, -1},
                          Case{-1.0f, -1}, Case{3.0e9f, -1}, Case{-3.0e9f, -1}, Case{INFINITY, -1},
                          Case{NAN, -1}})
    {
        GameObject object;
        object.mElectricColor = c.colour;
        EXPECT_EQ(object.ElectricChannel(), c.channel) << c.colour;
    }
}

// ODE's matrix turns column vectors, while Vector3Transform takes row vectors, so the rotation has
// to be transposed on the way in; without that, the sine below would come out with the opposite
// sign. The angle read back into mAngles.z is brought up to a positive one: -pi/2 becomes 3pi/2,
// while 0.3 and 0 stay as they are.
TEST(GameObject, SetRotationMatrixTakesTheTransposeAndKeepsPitchPositive)
{
    struct Case
    {
        float angle;
        float pitch;
    };
    for (const Case& c : {Case{-kPi / 2.0f, 3.0f * kPi / 2.0f}, Case{0.3f, 0.3f}, Case{0.0f, 0.0f}})
    {
        dMatrix3 r;
        dRFromAxisAndAngle(r, dReal(0), dReal(0), dReal(1), dReal(c.angle));
        GameObject object;
        object.SetRotationMatrix(r);
        EXPECT_NEAR(object.mAngles.z, c.pitch, 1e-5f) << c.angle;
        // Row vectors: (1, 0, 0) turned by the angle about z.
        Vector4 turned = Vector3Transform(VectorSet(1.0f, 0.0f, 0.0f, 0.0f), object.mRotation);
        EXPECT_NEAR(turned.x, std::cos(c.angle), 1e-5f);
        EXPECT_NEAR(turned.y, std::sin(c.angle), 1e-5f);
    }
}

TEST(GameObject, RotateLeavesTheWorldMatrixUntilTheRotationIsRebuilt)
{
    GameObject object;
    object.mPosition = VectorSet(2.0f, 3.0f, 0.0f, 0.0f);
    Matrix4x4 before = object.GetWorldMatrix();
    // Rotate adds to mAngles only. The world matrix is built from mRotation, which follows once
    // SetRotationEuler is called, so a caller that needs the turn to show must do both.
    object.Rotate(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(object.mAngles.z, 1.0f);
    EXPECT_EQ(object.GetWorldMatrix(), before);
    object.SetRotationEuler(0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(object.GetWorldMatrix() == before);
    // The translation sits in the fourth row, as row vectors require, and rebuilding the rotation
    // leaves it alone.
    EXPECT_FLOAT_EQ(object.GetWorldMatrix().m[3][0], 2.0f);
}

TEST_F(OdeWorld, ForcesScaleByModeAndRecordTheLastForce)
{
    GameObject object;
    dBodyID body = NewBody(object, 0.0f, 0.0f);
    Globals::gElapsedTime = 1.0f / 30.0f; // FrameScale 2, InverseFrameScale 0.5

    struct Case
    {
        int32_t mode;
        float scale;
    };
    // For the x force of 4, mode 1 gives 4 * 0.5 = 2 and mode 2 gives 4 * 2 = 8. Mode 0 and the
    // unknown mode 7 pass it on unscaled.
    for (const Case& c : {Case{0, 1.0f}, Case{1, 0.5f}, Case{2, 2.0f}, Case{7, 1.0f}})
    {
        // ODE adds forces up until the world is stepped, and no step runs here, so each case has
        // to start from zero.
        dBodySetForce(body, dReal(0), dReal(0), dReal(0));
        object.AddForce(4.0f, -2.0f, c.mode);
        const dReal* force = dBodyGetForce(body);
        EXPECT_NEAR(force[0], 4.0 * c.scale, 1e-5) << c.mode;
        EXPECT_NEAR(force[1], -2.0 * c.scale, 1e-5) << c.mode;
        // The record keeps the force as it was passed, before scaling: 4 in each mode.
        EXPECT_FLOAT_EQ(object.mLastForce.x, 4.0f);
    }

    object.AddForce(6.0f, 0.0f, 0);
    // A force of (3, 4), length 5, does not displace the recorded (6, 0), length 6; the following
    // (6, 8), length 10, does.
    object.AddForceAtPos(3.0f, 4.0f, 1.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(object.mLastForce.x, 6.0f);
    EXPECT_FLOAT_EQ(object.mLastForce.y, 0.0f);
    object.AddForceAtPos(6.0f, 8.0f, 1.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(object.mLastForce.x, 6.0f);
    EXPECT_FLOAT_EQ(object.mLastForce.y, 8.0f);

    // Without a body nothing is recorded.
    GameObject loose;
    loose.AddForce(1.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(loose.mLastForce.x, 0.0f);
    object.mBody = nullptr;
    dBodyDestroy(body);
}

TEST_F(OdeWorld, SphereMassRaisesTheRadiusAndNeverHandsOdeAMassOfZero)
{
    GameObject object;
    dBodyID body = NewBody(object, 0.0f, 0.0f);
    dMass before;
    dBodyGetMass(body, &before);

    // With the settle counter at zero the call leaves the body's mass as it was; the same call
    // with the counter at 3 applies it.
    gPhysicsSettleFrames = 0;
    object.SetSphereMass(5.0f, 0.5f);
    dMass unchanged;
    dBodyGetMass(body, &unchanged);
    EXPECT_DOUBLE_EQ(unchanged.mass, before.mass) << "masses are applied only while settling";

    gPhysicsSettleFrames = 3;
    object.SetSphereMass(5.0f, 0.5f);
    dMass m;
    dBodyGetMass(body, &m);
    EXPECT_NEAR(m.mass, 5.0, 1e-9);
    // A solid sphere: I = 2/5 m r^2 with the radius raised to 2.
    EXPECT_NEAR(m.I[0], 0.4 * 5.0 * 4.0, 1e-6);

    // ODE needs a mass above zero. The check also catches NAN, because NAN > 0 is false.
    for (float bad : {0.0f, -3.0f, NAN})
    {
        object.SetSphereMass(bad, 1.0f);
        dBodyGetMass(body, &m);
        EXPECT_GT(m.mass, 0.0) << bad;
    }
    gPhysicsSettleFrames = 0;
    // The handle is cleared first, so the object is never left holding a destroyed body.
    object.mBody = nullptr;
    dBodyDestroy(body);
}

TEST_F(OdeWorld, PositionAndVelocityMoveTheBodyOrTheGeometry)
{
    GameObject object;
    dBodyID body = NewBody(object, 0.0f, 0.0f);
    // The body takes x, y and z; the fourth component has no place in ODE and is kept on the
    // object alone.
    object.SetPosition(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_NEAR(dBodyGetPosition(body)[1], 2.0, 1e-9);
    EXPECT_FLOAT_EQ(object.GetReferencePosition()->w, 4.0f);
    object.SetVelocity2D(5.0f, 6.0f);
    EXPECT_NEAR(dBodyGetLinearVel(body)[0], 5.0, 1e-9);
    EXPECT_NEAR(dBodyGetLinearVel(body)[2], 0.0, 1e-9);
    object.mStartPosition = VectorSet(-1.0f, -2.0f, 0.0f, 0.0f);
    object.ResetToStart();
    EXPECT_NEAR(dBodyGetPosition(body)[0], -1.0, 1e-9);
    object.mBody = nullptr;
    dBodyDestroy(body);

    // Without a body, the geometry itself is moved: from the origin by 3 to x = 3.
    GameObject fixed;
    fixed.mGeom = dCreateBox(nullptr, dReal(1), dReal(1), dReal(1));
    fixed.Translate(3.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(dGeomGetPosition(fixed.mGeom)[0], 3.0, 1e-9);
}

TEST_F(OdeWorld, JointLinksAreMutualAndUnlinkingOneSideFreesThePart)
{
    GameObject a;
    GameObject b;
    GameObject part;
    a.mUID = 1;
    b.mUID = 2;
    part.mUID = 3;
    part.mMeshType = kMeshPart;
    NewBody(a, 0.0f, 0.0f);
    NewBody(b, 2.0f, 0.0f);
    part.mPosition = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    part.mJoint = dJointCreateHinge(world, nullptr);

    // Both bodies and the part must be in place before this call, because the offsets are taken
    // from their positions: the part at x = 1 lies 1 - 0 = 1 from a and 1 - 2 = -1 from b.
    part.AttachJoint(&a, &b);
    EXPECT_EQ(Uids(part.mObjects), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Uids(a.mObjects), (std::vector<int32_t>{3}));
    EXPECT_EQ(dJointGetBody(part.mJoint, 0), a.mBody);
    EXPECT_EQ(dJointGetBody(part.mJoint, 1), b.mBody);
    EXPECT_NEAR(part.mJointOffset0.x, 1.0f, 1e-6f);
    EXPECT_NEAR(part.mJointOffset1.x, -1.0f, 1e-6f);

    // The same pair again changes nothing.
    part.AttachJoint(&b, &a);
    EXPECT_EQ(part.mObjects.size(), 2u);
    // The pair was passed in swapped order, yet a is still the joint's first body: an existing
    // pair is recognised either way round and not attached anew.
    EXPECT_EQ(dJointGetBody(part.mJoint, 0), a.mBody);

    // Unlinking an object that is not linked leaves everything as it was.
    GameObject stranger;
    part.Unlink(&stranger, true);
    EXPECT_EQ(part.mObjects.size(), 2u);

    // Cutting one side drops the other as well. An ODE joint left with a single body would tie
    // that body to the fixed surroundings, so b must not stay attached alone.
    part.Unlink(&a, true);
    EXPECT_TRUE(part.mObjects.empty());
    EXPECT_TRUE(a.mObjects.empty());
    EXPECT_TRUE(b.mObjects.empty());
    EXPECT_EQ(dJointGetBody(part.mJoint, 0), nullptr);
    EXPECT_EQ(dJointGetBody(part.mJoint, 1), nullptr);

    for (GameObject* o : {&a, &b})
    {
        dBodyDestroy(o->mBody);
        o->mBody = nullptr;
    }
}

TEST(GameObject, LinkHelpersAvoidDuplicatesAndTheJointKindFollowsTheLinks)
{
    GameObject a;
    GameObject hinge;
    GameObject weld;
    a.mUID = 5;
    hinge.mUID = 6;
    weld.mUID = 7;
    weld.mJointType = 4;
    a.AddLink(&hinge);
    a.AddLink(&hinge);
    EXPECT_EQ(Uids(a.mObjects), (std::vector<int32_t>{6}));
    // The hinge keeps its default joint type and gives kind 2. Once the weld with type 4 is linked
    // the answer is 1, although the hinge still comes first in the list.
    EXPECT_EQ(a.GetLinkedJointKind(), 2);
    a.AddLink(&weld);
    EXPECT_EQ(a.GetLinkedJointKind(), 1);

    GameObject other;
    // The direction is reversed here: a puts a record of itself, pointer and UID, into a list that
    // belongs to another object.
    a.AddToLinkList(other.mPortalBrother);
    ASSERT_EQ(other.mPortalBrother.size(), 1u);
    EXPECT_EQ(other.mPortalBrother[0]->mObject, &a);
    EXPECT_EQ(other.mPortalBrother[0]->mUID, 5);
}

TEST(GameObject, ReleaseReferencesCutsEveryCharacterTieAndMarksTheObject)
{
    GO_Mesh mesh;
    GO_Mesh elsewhere;
    auto character = std::make_unique<GO_Character>();
    // A hold refers to outline points rather than to an object, so the mesh it belongs to is known
    // through the point's owner.
    LinePoint ours(&mesh);
    LinePoint theirs(&elsewhere);
    // The segment under the feet ends on the mesh; the hands hold another
    // object's outline.
    character->mGroundSegment[0] = &theirs;
    character->mGroundSegment[1] = &ours;
    character->mGroundSegmentHeld = 1;
    character->mSurfacePoints[0] = &theirs;
    character->mSurfacePoints[1] = &theirs;
    character->mSurfacePointsFound = 1;
    character->mHolder = &mesh;
    character->mHoldMode = 1;
    character->mGroundObject = &mesh;
    character->mTouchObject = &mesh;
    character->mCarried = &mesh;
    character->mCarryMode = 2;
    character->mPushing = 1;
    character->mPulling = 1;
    mesh.mCarrier = character.get();
    // The character is entered in the table for the call and taken out straight after, so that no
    // pointer to it remains when the test ends.
    gCharacters[7] = character.get();

    gPhysicsSettleFrames = 0;
    mesh.ReleaseReferences(3);
    gCharacters[7] = nullptr;

    EXPECT_EQ(mesh.mRemoveCode, 3);
    // The release also restarts settling, raising the counter from 0 to 2.
    EXPECT_EQ(gPhysicsSettleFrames, 2);
    EXPECT_EQ(character->mGroundSegment[0], nullptr) << "a hold is let go whole";
    EXPECT_EQ(character->mGroundSegment[1], nullptr);
    EXPECT_EQ(character->mGroundSegmentHeld, 0);
    EXPECT_EQ(character->mSurfacePoints[0], &theirs) << "a hold on another object stays";
    EXPECT_EQ(character->mSurfacePointsFound, 1);
    EXPECT_EQ(character->mHolder, nullptr) << "no longer climbing over the mesh";
    EXPECT_EQ(character->mHoldMode, 0);
    EXPECT_EQ(character->mGroundObject, nullptr);
    EXPECT_EQ(character->mTouchObject, nullptr);
    EXPECT_EQ(character->mCarried, nullptr);
    EXPECT_EQ(character->mCarryMode, 0);
    EXPECT_EQ(character->mPushing, 0);
    EXPECT_EQ(character->mPulling, 0);
    EXPECT_EQ(mesh.mCarrier, nullptr);
    // The counter is shared by all tests in the program, so it goes back to zero.
    gPhysicsSettleFrames = 0;
}

TEST(GameObject, CopyFromTakesSettingsAndLinksButNotIdentityPoseOrHealth)
{
    GameObject source;
    source.mUID = 40;
    source.mPosition = VectorSet(9.0f, 9.0f, 0.0f, 0.0f);
    source.mHealth = 12.0f;
    source.mAngles = VectorSet(0.0f, 0.0f, 1.5f, 0.0f);
    source.mMaterialType = 17;
    source.mDepth = 0.8f;
    source.mPistonOut = 4.0f;
    source.mParticleOffset[4] = VectorSet(1.0f, 2.0f, 3.0f, 4.0f);
    // This link has a UID but no object. It must be copied as it stands, without following the
    // pointer.
    source.mObjects.push_back(new ObjectLink{nullptr, 77});
    source.mJointsLinked.push_back(new ObjectLink{&source, 40});

    GameObject copy;
    copy.mUID = 41;
    copy.mPosition = VectorSet(1.0f, 2.0f, 0.0f, 0.0f);
    copy.mHealth = 55.0f;
    copy.CopyFrom(&source);

    EXPECT_EQ(copy.mUID, 41);
    EXPECT_FLOAT_EQ(copy.mPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(copy.mHealth, 55.0f);
    // The start position comes from the copy's own position (1, 2), not from the source's (9, 9),
    // so a later reset does not send the copy to where the source stood.
    EXPECT_FLOAT_EQ(copy.mStartPosition.y, 2.0f);
    EXPECT_FLOAT_EQ(copy.mAngles.z, 1.5f);
    EXPECT_EQ(copy.mMaterialType, 17);
    EXPECT_FLOAT_EQ(copy.mDepth, 0.8f);
    EXPECT_FLOAT_EQ(copy.mPistonOut, 4.0f);
    EXPECT_FLOAT_EQ(copy.mParticleOffset[4].y, 2.0f);
    // Only x and y of a particle offset are carried over; the source's z of 3 arrives as 0.
    EXPECT_FLOAT_EQ(copy.mParticleOffset[4].z, 0.0f);
    EXPECT_EQ(Uids(copy.mObjects), (std::vector<int32_t>{77}));
    ASSERT_EQ(copy.mJointsLinked.size(), 1u);
    EXPECT_NE(copy.mJointsLinked[0], source.mJointsLinked[0]) << "the copy owns its own link records";
    EXPECT_EQ(copy.mJointsLinked[0]->mObject, &source);
}

TEST(GameObject, DeletingABracketPartTakesItOffTheBracketsList)
{
    auto bracket = std::make_unique<GameObject>();
    auto* part = new GameObject();
    GameObject other;
    part->mMeshType = kMeshPart;
    part->mPartOfBracket = 1;
    // The destructor finds the bracket through this link, then removes the entry for the part from
    // the bracket's list. The part's own UID is still -1 while that entry says 3, so the match is
    // made by object pointer, not by UID.
    part->mJointsLinked.push_back(new ObjectLink{bracket.get(), 1});
    bracket->mJointsLinked.push_back(new ObjectLink{&other, 2});
    bracket->mJointsLinked.push_back(new ObjectLink{part, 3});

    Level level;
    // The level is current only while the part is deleted, and is cleared before it goes out of
    // scope itself.
    gLevel = &level;
    delete part;
    gLevel = nullptr;
    EXPECT_EQ(Uids(bracket->mJointsLinked), (std::vector<int32_t>{2}));
}
