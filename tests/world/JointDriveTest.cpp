#include "WorldFixture.h"

#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/HingeDrive.h"
#include "world/Level.h"
#include "world/PistonDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;

// A physics world without gravity, an editor (closed) for the cluster
// queries and a sound manager that counts what it is asked to play.
struct JointDriveFixture : WorldFixture
{
    JointDriveFixture()
    {
        gGravity = 0.0f;
        gGravityScale = 1.0f;
        gWorldCFMExponent = 8.0f;
        gWorldERP = 0.5f;
        gPistonDamping = 2.5f;
        gPistonCoupling = 8.0f;
    }

    // A drawn shape with a sphere body of the mass.
    GO_Mesh* Body(float x, float y, float mass) { return SphereMesh(x, y, mass, true); }

    GameObject* Part(int32_t jointType, float x, float y)
    {
        auto owned = std::make_unique<GO_Mesh>();
        GameObject* part = owned.get();
        objects.push_back(std::move(owned));
        part->mMeshType = kMeshPart;
        part->mJointType = jointType;
        part->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        return part;
    }

    // A hinge part at the point holding a body to the world.
    GameObject* Hinge(GameObject* body, float x, float y)
    {
        GameObject* part = Part(0, x, y);
        part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
        part->LinkMutual(body);
        dJointAttach(part->mJoint, body->mBody, nullptr);
        part->SetupHingeJoint(part->mJoint);
        part->ComputeJointOffsets(body, nullptr);
        return part;
    }

    // A piston part joining two bodies along y.
    GameObject* Piston(GameObject* a, GameObject* b)
    {
        GameObject* part = Part(1, 0.5f * (a->mPosition.x + b->mPosition.x), 0.5f * (a->mPosition.y + b->mPosition.y));
        part->mJoint = dJointCreateSlider(physics->mWorld, nullptr);
        part->LinkMutual(a);
        part->LinkMutual(b);
        dJointAttach(part->mJoint, a->mBody, b->mBody);
        dJointSetSliderAxis(part->mJoint, dReal(0), dReal(1), dReal(0));
        return part;
    }

    // Object updates (shapes, then parts) and one physics step.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            for (auto& object : objects)
            {
                if (object->mMeshType != kMeshPart)
                {
                    object->Update(kFrame);
                }
            }
            for (auto& object : objects)
            {
                if (object->mMeshType == kMeshPart)
                {
                    object->Update(kFrame);
                }
            }
            physics->Step(kFrame);
        }
    }

    static double HingeParam(const GameObject* part, int parameter)
    {
        return dJointGetHingeParam(part->mJoint, parameter);
    }
    static double SliderParam(const GameObject* part, int parameter)
    {
        return dJointGetSliderParam(part->mJoint, parameter);
    }
};
} // namespace

TEST_F(JointDriveFixture, APlainHingeHoldsItsAngleAndThePinRetractSetsTheStops)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    hinge->mEngineSpeed = 3.0f; // an engine speed without power drives nothing

    struct Case
    {
        float retract;
        double stopCfm;
        double stopErp;
    };
    for (const Case& c : {Case{10.0f, 0.0, 0.4}, Case{0.0f, 0.9, 0.0}, Case{5.0f, 0.0625, 0.4}})
    {
        hinge->mPinRetract = c.retract;
        DriveHinge(hinge);
        EXPECT_NEAR(HingeParam(hinge, dParamVel), 0.0, 1e-9) << c.retract;
        EXPECT_NEAR(HingeParam(hinge, dParamLoStop), -0.001, 1e-9);
        EXPECT_NEAR(HingeParam(hinge, dParamHiStop), 0.001, 1e-9);
        EXPECT_NEAR(HingeParam(hinge, dParamStopCFM), c.stopCfm, 1e-6) << c.retract;
        EXPECT_NEAR(HingeParam(hinge, dParamStopERP), c.stopErp, 1e-6) << c.retract;
    }

    // Stiff stops hold a twisted wheel; an engine's wide stops let it turn.
    hinge->mPinRetract = 10.0f;
    for (int i = 0; i < 60; ++i)
    {
        dBodyAddTorque(wheel->mBody, 0, 0, 5);
        Frames(1);
    }
    EXPECT_LT(std::fabs(dJointGetHingeAngle(hinge->mJoint)), 0.05);

    hinge->mJointMotorMax = 1.0f;
    for (int i = 0; i < 30; ++i)
    {
        dBodyAddTorque(wheel->mBody, 0, 0, 5);
        Frames(1);
    }
    // The engine's stops of 3.5 reach ODE just inside a half turn, which it survives.
    EXPECT_NEAR(HingeParam(hinge, dParamHiStop), kPi, 1e-5);
    EXPECT_GT(std::fabs(dJointGetHingeAngle(hinge->mJoint)), 0.5);
}

TEST_F(JointDriveFixture, ASwitchedOnEngineTurnsItsWheelAtTheMotorSpeed)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    hinge->mEngineSpeed = 3.0f;
    hinge->mElectricState = 1.0f;
    hinge->mJointMotorMax = 1.0f;

    struct Case
    {
        float direction;
        int32_t material;
        double velocity;
    };
    for (const Case& c : {Case{1.0f, 11, -180.0}, Case{-1.0f, 11, 180.0}, Case{1.0f, 3, -900.0}})
    {
        hinge->mEngineDirection = c.direction;
        hinge->mMaterialType = c.material;
        DriveHinge(hinge);
        EXPECT_NEAR(HingeParam(hinge, dParamVel), c.velocity, 1e-3) << c.direction << " " << c.material;
        EXPECT_NEAR(HingeParam(hinge, dParamFMax), 180.0, 1e-3);
    }

    // A light wheel reaches the motor's speed under its force.
    hinge->mMaterialType = 11;
    hinge->mEngineDirection = 1.0f;
    wheel->mMass = 0.02f;
    dMass m;
    dMassSetSphereTotal(&m, dReal(0.02), dReal(1));
    dBodySetMass(wheel->mBody, &m);
    Frames(30);
    const double expected = -200.0 * 0.3 * 0.04 * 3.0; // the cluster mass is at least 0.04
    EXPECT_NEAR(dJointGetHingeAngleRate(hinge->mJoint), expected, 0.05 * std::fabs(expected));
    // The motor sound runs while the wheel turns.
    EXPECT_EQ(hinge->mMotorSoundOn, 0); // no motor torque set: no loop
    hinge->mJointMotorTorque = 1.0f;
    Frames(1);
    EXPECT_GT(std::fabs(wheel->mAngularVelocity.z), 0.3f);
    EXPECT_EQ(hinge->mMotorSoundOn, 1);
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 308);
    hinge->mElectricState = 0.0f;
    dBodySetAngularVel(wheel->mBody, 0, 0, 0);
    Frames(2); // the sound hears the spin of the frame before
    EXPECT_EQ(hinge->mMotorSoundOn, 0);

    // With the editor open no motor runs.
    editor.mActive = true;
    hinge->mElectricState = 1.0f;
    DriveHinge(hinge);
    EXPECT_EQ(HingeParam(hinge, dParamVel), 0.0);
    EXPECT_EQ(HingeParam(hinge, dParamFMax), 0.0);
}

TEST_F(JointDriveFixture, AnEngineWithAStopAngleSwingsBetweenItsStops)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 0.05f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    hinge->mEngineSpeed = 3.0f;
    hinge->mElectricState = 1.0f;
    hinge->mJointMotorMax = 1.0f;
    hinge->mEngineStop = 45.0f;

    int reversals = 0;
    float lastDirection = hinge->mEngineDirection;
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < 240; ++i)
    {
        Frames(1);
        const double angle = dJointGetHingeAngle(hinge->mJoint);
        low = std::min(low, angle);
        high = std::max(high, angle);
        if (hinge->mEngineDirection != lastDirection)
        {
            ++reversals;
            lastDirection = hinge->mEngineDirection;
        }
    }
    EXPECT_GE(reversals, 2);
    EXPECT_LT(low, -0.5);
    // It turns back at each stop, overshooting by a few frames at most.
    EXPECT_GT(low, -kPi / 4.0 - 0.7);
    EXPECT_LT(high, 0.7);
}

TEST_F(JointDriveFixture, AOneShotEngineSlowsOverTheLastFifthOfARadian)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    hinge->mEngineSpeed = 3.0f;
    hinge->mEngineOnce = 1.0f;
    hinge->mEngineOffset = 1.0f;
    struct Case
    {
        float pitch;
        double factor;
    };
    for (const Case& c : {Case{0.5f, 1.0}, Case{0.9f, 0.5}, Case{0.98f, 0.1}, Case{1.0f, 0.0}, Case{1.1f, 0.5}})
    {
        wheel->mAngles.z = c.pitch;
        hinge->mEngineDirection = 1.0f;
        DriveHinge(hinge);
        EXPECT_NEAR(HingeParam(hinge, dParamVel), -180.0 * c.factor, 0.5) << c.pitch;
    }
}

TEST_F(JointDriveFixture, ASettledEditLeavesThePartWhereItIs)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    dBodySetPosition(wheel->mBody, 1, 0, 0); // the joint's anchor moves with the body
    editor.mActive = true;
    editor.mOpenTime = 0.1f;
    Vector4 p = DriveHinge(hinge);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    editor.mOpenTime = 0.3f;
    p = DriveHinge(hinge);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
}

TEST_F(JointDriveFixture, APathMoverSitsOnItsOffsetAndItsLoopFollowsThePath)
{
    GO_Mesh* rider = Body(2.0f, 1.0f, 1.0f);
    GameObject* hinge = Hinge(rider, 3.0f, 1.0f);
    GO_Mesh* path = Body(0.0f, 0.0f, 1.0f);
    hinge->mOnPath = 1;
    hinge->mPath = path;
    rider->mAngles.z = kPi / 2.0f;
    hinge->mElectricState = 1.0f;
    const Vector4 p = DriveHinge(hinge);
    EXPECT_NEAR(p.x, 2.0f, 1e-5f); // the offset (1, 0) turned a quarter
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_EQ(HingeParam(hinge, dParamFMax), 0.0);

    // The loop is the common object update's: the mesh's own rider step
    // would let go of this stand-in path, which is no path shape.
    path->mElectricState = 1.0f;
    hinge->GameObject::Update(kFrame);
    EXPECT_EQ(hinge->mPathSoundOn, 1);
    ASSERT_NE(sound.NewestRecord(), nullptr);
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 314);
    const int32_t plays = sound.CountRecords(-1);
    hinge->GameObject::Update(kFrame);
    EXPECT_EQ(sound.CountRecords(-1), plays);
    path->mElectricState = 0.0f;
    hinge->GameObject::Update(kFrame);
    EXPECT_EQ(hinge->mPathSoundOn, 0);
}

TEST_F(JointDriveFixture, ASpringPistonPushesBack)
{
    GO_Mesh* a = Body(0.0f, 2.0f, 1.0f);
    GO_Mesh* b = Body(0.0f, 0.0f, 1.0f);
    GameObject* piston = Piston(a, b);
    piston->mPistonIn = -5.0f;
    piston->mPistonOut = -20.0f;
    piston->mJointMotorTorque = 1.0f;
    Frames(1);
    EXPECT_NEAR(SliderParam(piston, dParamStopERP), 0.5, 1e-6);
    EXPECT_NEAR(SliderParam(piston, dParamStopCFM), 1.0, 1e-6);
    EXPECT_EQ(SliderParam(piston, dParamLoStop), 0.0);
    EXPECT_EQ(SliderParam(piston, dParamHiStop), 0.0);
    EXPECT_EQ(SliderParam(piston, dParamFMax), 0.0);

    // Pulled apart, the halves come back to their rest length.
    dBodySetPosition(a->mBody, 0, 3, 0);
    const double stretched = std::fabs(dJointGetSliderPosition(piston->mJoint));
    double nearest = stretched;
    for (int i = 0; i < 60; ++i)
    {
        Frames(1);
        nearest = std::min(nearest, std::fabs(dJointGetSliderPosition(piston->mJoint)));
    }
    EXPECT_GT(stretched, 0.9);
    EXPECT_LT(nearest, 0.2 * stretched);
    // The part sits between its halves.
    EXPECT_NEAR(piston->mPosition.y, 0.5f * (a->mPosition.y + b->mPosition.y), 1e-4f);
}

TEST_F(JointDriveFixture, GlueStiffensTheSliderUntilItsObjectIsStrong)
{
    GO_Mesh* a = Body(0.0f, 2.0f, 1.0f);
    GO_Mesh* b = Body(0.0f, 0.0f, 1.0f);
    GameObject* piston = Piston(a, b);
    GO_Mesh* glue = Body(5.0f, 5.0f, 1.0f);
    piston->mGlueHelper = 1;
    piston->mGlueObject = glue;
    struct Case
    {
        float defence;
        double erp;
        double cfm;
    };
    for (const Case& c : {Case{0.0f, 0.9, 0.0001}, Case{5.0f, 0.4, 0.5001}, Case{10.0f, 0.0, 1.0001},
                          Case{30.0f, 0.0, 1.0001}})
    {
        glue->mObjectDefence = c.defence;
        DrivePiston(piston);
        EXPECT_NEAR(SliderParam(piston, dParamStopERP), c.erp, 1e-5) << c.defence;
        EXPECT_NEAR(SliderParam(piston, dParamStopCFM), c.cfm, 1e-5) << c.defence;
    }
    piston->mGlueHelper = 0;
    DrivePiston(piston);
    EXPECT_NEAR(SliderParam(piston, dParamStopERP), piston->mJointStopERP, 1e-6);
}

TEST_F(JointDriveFixture, APoweredPistonPushesAndPullsItsHalvesByTheirMasses)
{
    GO_Mesh* a = Body(0.0f, 3.0f, 1.0f);
    GO_Mesh* b = Body(0.0f, 0.0f, 1.0f);
    GameObject* piston = Piston(a, b);
    piston->mJointMotorTorque = 1.0f;
    piston->mJointHiStop = 1.0f;
    piston->mJointLoStop = 1.0f;

    // Switched off: driven toward the near point, 0.9 from A along B's up
    // direction; B is 2.1 from it, so the full force acts.
    piston->mElectricState = 0.0f;
    DrivePiston(piston);
    EXPECT_EQ(piston->mPistonDirection, -1.0f);
    const double pull = 0.5 * 10.0 * (1.0 + 2.5); // target and damping at rest
    EXPECT_NEAR(dBodyGetForce(a->mBody)[1], -pull, 1e-4);
    EXPECT_NEAR(dBodyGetForce(b->mBody)[1], pull, 1e-4);

    // A half held by a one-ended joint of its own gets no force.
    dBodySetForce(b->mBody, 0, 0, 0);
    b->mAnchorState = 2;
    DrivePiston(piston);
    EXPECT_EQ(dBodyGetForce(b->mBody)[1], 0.0);
    b->mAnchorState = 0;

    // Near the near point the force fades with the distance left.
    dBodySetPosition(a->mBody, 0, 1.4, 0);
    a->mPosition.y = 1.4f;
    DrivePiston(piston);
    EXPECT_NEAR(dBodyGetForce(a->mBody)[1], -pull * 0.5, 1e-3);

    // Switched on, the piston turns back at its longest length with its sound.
    piston->mElectricState = 1.0f;
    a->mRadius = 2.0f;
    dBodySetPosition(a->mBody, 0, 3.6, 0);
    a->mPosition.y = 3.6f;
    piston->mPistonDirection = 1.0f;
    piston->Update(kFrame);
    EXPECT_EQ(piston->mPistonDirection, -1.0f);
    const int32_t plays = sound.CountRecords(-1);
    piston->Update(kFrame);
    EXPECT_EQ(sound.CountRecords(-1), plays + 1);
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 317);
    piston->Update(kFrame);
    EXPECT_EQ(sound.CountRecords(-1), plays + 1);

    // Below half a unit it pushes out again, and the in sound plays.
    dBodySetPosition(a->mBody, 0, 0.4, 0);
    a->mPosition.y = 0.4f;
    piston->Update(kFrame);
    EXPECT_EQ(piston->mPistonDirection, 1.0f);
    piston->Update(kFrame);
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 316);
}

TEST_F(JointDriveFixture, AOneShotPistonSoundsOnEveryChangeOfItsSwitch)
{
    GameObject* piston = Part(1, 0.0f, 0.0f);
    piston->mPistonOnce = 1.0f;
    const int32_t plays = sound.CountRecords(-1);
    for (float state : {1.0f, 0.0f, 1.0f})
    {
        piston->mPreviousElectricState = piston->mElectricState;
        piston->mElectricState = state;
        piston->Update(kFrame);
        EXPECT_EQ(sound.NewestRecord()->mSoundId, 317);
    }
    EXPECT_EQ(sound.CountRecords(-1), plays + 3);
    piston->mPreviousElectricState = piston->mElectricState;
    piston->Update(kFrame);
    EXPECT_EQ(sound.CountRecords(-1), plays + 3);
}

TEST_F(JointDriveFixture, AHingeWithStrengthHoldsWithinItsOwnStopsAndRunsNoMotor)
{
    GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
    GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
    hinge->mJointStrength = 1.0f;
    hinge->mJointLoStop = -0.5f;
    hinge->mJointHiStop = 0.5f;
    hinge->mJointStopERP = 0.8f;
    hinge->mElectricState = 1.0f;
    hinge->mJointMotorMax = 1.0f;
    for (int i = 0; i < 90; ++i)
    {
        dBodyAddTorque(wheel->mBody, 0, 0, 5);
        Frames(1);
    }
    EXPECT_EQ(HingeParam(hinge, dParamFMax), 0.0);
    EXPECT_NEAR(HingeParam(hinge, dParamStopERP), 0.8, 1e-6);
    EXPECT_GT(dJointGetHingeAngle(hinge->mJoint), 0.4);
    EXPECT_LT(dJointGetHingeAngle(hinge->mJoint), 0.6);
}

// A level file may hold the stops in either order; ODE's solver does not
// survive a low stop above the high one once a limit has been active.
TEST_F(JointDriveFixture, AHingeWhoseStopsAreGivenHighFirstHoldsBetweenThem)
{
    struct Case
    {
        float lo;
        float hi;
        float torque;
    };
    for (const Case& c : {Case{0.5f, -0.5f, 5.0f}, Case{0.5f, -0.5f, -5.0f}, Case{9.0f, -9.0f, 5.0f},
                          Case{-0.5f, 0.5f, 5.0f}})
    {
        GO_Mesh* wheel = Body(0.0f, 0.0f, 1.0f);
        GameObject* hinge = Hinge(wheel, 0.0f, 0.0f);
        hinge->mJointStrength = 1.0f;
        hinge->mJointLoStop = c.lo;
        hinge->mJointHiStop = c.hi;
        DriveHinge(hinge);
        const double lo = HingeParam(hinge, dParamLoStop);
        const double hi = HingeParam(hinge, dParamHiStop);
        ASSERT_LE(lo, hi) << c.lo << " " << c.hi;
        EXPECT_NEAR(lo, std::max(-kPi, std::min(c.lo, c.hi)), 1e-5);
        EXPECT_NEAR(hi, std::min(kPi, std::max(c.lo, c.hi)), 1e-5);
        for (int i = 0; i < 90; ++i)
        {
            dBodyAddTorque(wheel->mBody, 0, 0, dReal(c.torque));
            Frames(1);
        }
        // The pair turned round while a limit holds the wheel.
        hinge->mJointLoStop = c.hi;
        hinge->mJointHiStop = c.lo;
        for (int i = 0; i < 90; ++i)
        {
            dBodyAddTorque(wheel->mBody, 0, 0, dReal(-c.torque));
            Frames(1);
        }
        const double angle = dJointGetHingeAngle(hinge->mJoint);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_GT(angle, lo - 0.1) << c.lo << " " << c.hi;
        EXPECT_LT(angle, hi + 0.1) << c.lo << " " << c.hi;
        objects.clear();
    }
}

TEST_F(JointDriveFixture, ATyreGripsWithAStrongerMotorAndBrakesTheFreeSpin)
{
    GO_Mesh* tyre = Body(0.0f, 0.0f, 1.0f);
    GO_Mesh* frame = Body(0.0f, 0.0f, 1.0f);
    tyre->mMaterialType = 36;
    GameObject* hinge = Hinge(tyre, 0.0f, 0.0f);
    hinge->LinkMutual(frame);
    dJointAttach(hinge->mJoint, tyre->mBody, frame->mBody);
    hinge->mElectricState = 1.0f;
    dBodySetAngularVel(frame->mBody, 0, 0, 10);
    DriveHinge(hinge);
    // (0.5 x 3 + 5) x 0.3 x 1000 with the tyre's own mass of 1.
    EXPECT_NEAR(HingeParam(hinge, dParamFMax), 1950.0, 0.5);
    // Without ground contact the frame's spin is braked by the whole cluster's mass.
    EXPECT_NEAR(dBodyGetTorque(frame->mBody)[2], -1000.0 * 2.0 * 0.3, 1e-3);
}
