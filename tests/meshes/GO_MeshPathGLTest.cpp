// Path riding: hinge riders catching a path, being driven along its outline
// one way or the other, letting go when the path's channel goes off (the
// towed object then hangs from a pin), the editor's handling of riders and
// the path's sparkle line. Shapes are made as a level file makes them and
// their joints by the level's own joint pass.

#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"
#include "world/Physics.h"
#include "game/StateGame.h"
#include "game/StateManager.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include "support/ShapeParticleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kFrame = ShapeParticleWorld::kFrame;

class MeshPath : public QuadTest, protected ShapeParticleWorld
{
protected:
    // A fresh level past its first frame (which counts the joint refresh
    // down) and its first seconds.
    void NewLevel()
    {
        world.NewLevel();
        gLevel->mClock = 5.0f;
        gLevel->mLeverCooldown = 0;
    }

    // A shape as a level file gives it: outline, mass (0 fixed, -1 no
    // collision at all) and UID, entered in the level and its point grid.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, float mass, int32_t meshType, int32_t material)
    {
        auto* mesh = new GO_Mesh();
        mesh->mUID = ++mUid;
        mesh->mMaterialType = material;
        mesh->mMass = mass;
        Vector4 centre{};
        for (const Vector4& c : corners)
        {
            centre = centre + c * (1.0f / static_cast<float>(corners.size()));
        }
        mesh->mPosition = VectorSet(centre.x, centre.y, 0.0f, 0.0f);
        mesh->mStartPosition = mesh->mPosition;
        for (const Vector4& c : ShapeDrawingWorld::DensePolygon(corners))
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = VectorSet(c.x - centre.x, c.y - centre.y, 0.0f, 0.0f);
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(meshType, static_cast<int32_t>(mesh->mlinepoints.size()), mesh->mlinepoints, false,
                                  false, nullptr, false);
        mesh->mMeshType = meshType;
        mesh->CreatePhysics(-1);
        gLevel->AddGameObject(mesh);
        return mesh;
    }
    static std::vector<Vector4> Box(float x, float y, float half)
    {
        return ShapeDrawingWorld::Rectangle(x - half, y - half, x + half, y + half);
    }

    // A closed path round the rectangle, counter-clockwise unless asked.
    GO_Mesh* Path(float left, float bottom, float right, float top, float speed, bool clockwise = false)
    {
        std::vector<Vector4> corners = ShapeDrawingWorld::Rectangle(left, bottom, right, top);
        if (clockwise)
        {
            std::reverse(corners.begin(), corners.end());
        }
        GO_Mesh* path = Shape(corners, -1.0f, kMeshStatic, kMaterialMetal);
        path->mPathObject = 1;
        path->mPathSpeed = speed;
        return path;
    }

    // A platform and the hinge rider at the point that tows it; the level's
    // joint pass gives the rider its joint.
    struct Rig
    {
        GO_Mesh* rider = nullptr;
        GO_Mesh* platform = nullptr;
    };
    Rig Rider(float x, float y, int32_t jointType, float platformMass = 1.0f, float platformX = 0.0f,
              float platformY = -3.0f)
    {
        Rig rig;
        rig.platform = Shape(Box(x + platformX, y + platformY, 1.0f), platformMass, kMeshStatic, kMaterialWood);
        rig.rider = Shape(Box(x, y, 0.25f), 0.2f, kMeshPart, 27);
        rig.rider->mJointType = jointType;
        rig.rider->LinkMutual(rig.platform);
        // Where the joint sits on the platform, as the editor stores it.
        rig.rider->ComputeJointOffsets(rig.platform, nullptr);
        gLevel->CreateJoints(true);
        return rig;
    }

    // Frames of the meshes' updates and the physics step, as the level runs them.
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            for (GameObject* object : gLevel->mObjects)
            {
                object->Update(kFrame);
            }
            gStateGame->mPhysics->Step(kFrame);
        }
    }

    static dBodyID JointBody(const GO_Mesh* rider, int32_t index)
    {
        return dJointGetBody(rider->mJoint, index);
    }

    int32_t mUid = 100;
};
} // namespace

TEST_F(MeshPath, ARiderCatchesANearPathOnlyAsTheLevelStartsOrWhileALeverMoves)
{
    struct Case
    {
        const char* what;
        float distance;
        float clock;
        int32_t leverCooldown;
        bool catches;
    };
    // The search looks one point-grid cell around the rider, so straight
    // below a path it reaches less than two units: the path's edge lies
    // near the top of its cell.
    const Case cases[] = {
        {"1.9 units away in the first seconds", 1.9f, 1.0f, 0, true},
        {"3.1 units away in the first seconds", 3.1f, 1.0f, 0, false},
        {"1.9 units away after 3.1 s", 1.9f, 3.1f, 0, false},
        {"1.9 units away after 3.1 s while a lever moves", 1.9f, 3.1f, 2, true},
        {"3.1 units away while a lever moves", 3.1f, 3.1f, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewLevel();
        GO_Mesh* path = Path(10.0f, 10.95f, 30.0f, 20.0f, 3.0f);
        const Rig rig = Rider(20.0f, 10.95f - c.distance, 0, 1.0f, 8.0f, -3.0f);
        gLevel->mClock = c.clock;
        gLevel->mLeverCooldown = c.leverCooldown;
        rig.rider->UpdatePathRider(kFrame);
        EXPECT_EQ(rig.rider->mOnPath, c.catches ? 2 : 0);
        EXPECT_EQ(rig.rider->mPath, c.catches ? path : nullptr);
        if (c.catches)
        {
            EXPECT_EQ(JointBody(rig.rider, 0), rig.platform->mBody) << "the joint holds rider and platform";
            EXPECT_EQ(JointBody(rig.rider, 1), rig.rider->mBody);
        }
    }
}

TEST_F(MeshPath, TheSignsOfSpeedAndWindingPickTheWayRoundAndTheRideGoesOverTheRingsWrap)
{
    // The winding turns the ring order round, so a positive speed rides
    // clockwise however the path was drawn; a negative one the other way.
    struct Case
    {
        const char* what;
        float speed;
        bool clockwise;
        float riderX;
        float expectedDx; // sign of the travel along the bottom edge
    };
    const Case cases[] = {
        {"positive speed, counter-clockwise path", 3.0f, false, 20.0f, -1.0f},
        {"negative speed, counter-clockwise path", -3.0f, false, 20.0f, 1.0f},
        {"positive speed, clockwise path", 3.0f, true, 20.0f, -1.0f},
        {"negative speed, clockwise path", -3.0f, true, 20.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewLevel();
        GO_Mesh* path = Path(10.0f, 10.0f, 30.0f, 20.0f, c.speed, c.clockwise);
        EXPECT_EQ(path->mWinding > 0.0f, !c.clockwise);
        const Rig rig = Rider(c.riderX, 10.0f, 0);
        gLevel->mClock = 1.0f;
        Frames(30);
        ASSERT_EQ(rig.rider->mOnPath, 1);
        EXPECT_GT((rig.rider->mPosition.x - c.riderX) * c.expectedDx, 0.3f);
        EXPECT_NEAR(rig.rider->mPosition.y, 10.0f, 0.5f) << "along the bottom edge";
        EXPECT_EQ(rig.platform->mOnPath, 1) << "the towed shape takes its rider's state";
        EXPECT_LT(std::fabs(rig.platform->mPosition.x - rig.rider->mPosition.x), 1.0f) << "and follows it";
    }
    // The first point of the ring is the bottom left corner: a rider going
    // left passes it and climbs the left edge.
    NewLevel();
    Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
    const Rig rig = Rider(11.0f, 10.0f, 0, 1.0f, 0.0f, 2.0f);
    gLevel->mClock = 1.0f;
    Frames(240);
    EXPECT_EQ(rig.rider->mOnPath, 1);
    EXPECT_NEAR(rig.rider->mPosition.x, 10.0f, 0.5f);
    EXPECT_GT(rig.rider->mPosition.y, 11.0f);
}

TEST_F(MeshPath, SwitchingThePathsChannelOffLetsEveryRiderGoAndPinsWhatTheyTowed)
{
    NewLevel();
    GO_Mesh* path = Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
    path->mElectricColor = 3.0f;
    gLevel->mElectricChannels[3] = 1;
    const Rig a = Rider(15.0f, 10.0f, 0);
    const Rig b = Rider(25.0f, 10.0f, 0);
    gLevel->mClock = 1.0f;
    Frames(10);
    ASSERT_EQ(a.rider->mOnPath, 1);
    ASSERT_EQ(b.rider->mOnPath, 1);
    gLevel->mClock = 5.0f;
    gLevel->mElectricChannels[3] = 0;
    Frames(2);
    for (const Rig* rig : {&a, &b})
    {
        EXPECT_EQ(rig->rider->mOnPath, 0);
        EXPECT_EQ(rig->rider->mPath, nullptr);
        EXPECT_EQ(JointBody(rig->rider, 0), rig->platform->mBody);
        EXPECT_EQ(JointBody(rig->rider, 1), nullptr) << "the platform hangs from a fixed pin";
    }
    const Vector4 stopped = a.rider->mPosition;
    Frames(20);
    EXPECT_NEAR(a.rider->mPosition.x, stopped.x, 0.05f) << "a rider that let go stays";

    // A path on channel 0 is always on, whatever the other channels do.
    NewLevel();
    Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
    const Rig c = Rider(20.0f, 10.0f, 0);
    gLevel->mClock = 1.0f;
    std::fill(std::begin(gLevel->mElectricChannels) + 1, std::end(gLevel->mElectricChannels), 0);
    Frames(10);
    gLevel->mClock = 5.0f;
    Frames(20);
    EXPECT_EQ(c.rider->mOnPath, 1);
}

TEST_F(MeshPath, AHardJointTurnsTheTowedObjectBackToItsStartAngleAndAMotorSpinsIt)
{
    struct Case
    {
        const char* what;
        int32_t jointType;
        float motorMaxVel;
        float turned;
        float spin;
    };
    const Case cases[] = {
        {"hard joint, turned 0.1", 4, 0.0f, 0.1f, -3.0f},
        {"hard joint, turned -0.2", 4, 0.0f, -0.2f, 6.0f},
        {"hard joint, turned far: clamped", 4, 0.0f, 0.5f, -10.0f},
        {"pin: no turning back", 0, 0.0f, 0.5f, 0.0f},
        {"a motor on the rider", 0, 2.0f, 0.5f, -0.5f * 3.0f * 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewLevel();
        GO_Mesh* path = Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
        const Rig rig = Rider(20.0f, 10.0f, c.jointType);
        rig.rider->mJointMotorMaxVel = c.motorMaxVel;
        gLevel->mClock = 1.0f;
        path->EmitPathSparks(kFrame);
        rig.rider->UpdatePathRider(kFrame);
        ASSERT_EQ(rig.rider->mOnPath, 2);
        rig.platform->mAngles.z = rig.platform->mStartRotation + c.turned;
        rig.rider->UpdatePathRider(kFrame);
        EXPECT_EQ(rig.rider->mOnPath, 1);
        EXPECT_NEAR(dBodyGetAngularVel(rig.platform->mBody)[2], c.spin, 1e-4);
        EXPECT_EQ(dBodyGetLinearVel(rig.platform->mBody)[0], 0.0);
    }
}

TEST_F(MeshPath, ARiderTowingAShapeWithoutABodyStillRides)
{
    // A level file may join a rider to a fixed shape (mass 0): the rider
    // rides on, with nothing to turn or stop at the other end (and, with
    // no mass to tow, no drive).
    NewLevel();
    Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
    const Rig rig = Rider(20.0f, 10.0f, 4, 0.0f);
    ASSERT_EQ(rig.platform->mBody, nullptr);
    ASSERT_NE(rig.rider->mBody, nullptr);
    gLevel->mClock = 1.0f;
    Frames(30);
    EXPECT_EQ(rig.rider->mOnPath, 1);
    EXPECT_EQ(rig.rider->mPath, gLevel->mObjects[0]);
    EXPECT_EQ(rig.platform->mOnPath, 1);
}

TEST_F(MeshPath, TheEditorLetsASelectedRiderGoAndShowsWhenTheSelectedJointIsNearAPath)
{
    NewLevel();
    Path(10.0f, 10.0f, 30.0f, 20.0f, 3.0f);
    const Rig rig = Rider(20.0f, 10.0f, 0);
    gLevel->mClock = 1.0f;
    Frames(3);
    ASSERT_EQ(rig.rider->mOnPath, 1);
    world.mEditor.mActive = true;
    rig.rider->UpdatePathRider(kFrame);
    EXPECT_EQ(rig.rider->mOnPath, 2) << "riding on, joined again every frame";
    world.mEditor.mSelectedJoint = rig.rider;
    rig.rider->UpdatePathRider(kFrame);
    EXPECT_EQ(rig.rider->mOnPath, 0) << "the selected rider lets go";
    EXPECT_EQ(rig.rider->mNearPath, 1) << "and shows that a path is near";
    // Dragged away from the path it no longer is.
    rig.rider->SetPosition(20.0f, 4.0f, 0.0f, 0.0f);
    rig.rider->UpdatePathRider(kFrame);
    EXPECT_EQ(rig.rider->mNearPath, 0);
    // Let go of, it takes the near path again.
    world.mEditor.mSelectedJoint = nullptr;
    rig.rider->SetPosition(20.0f, 10.5f, 0.0f, 0.0f);
    rig.rider->UpdatePathRider(kFrame);
    EXPECT_EQ(rig.rider->mOnPath, 2);
    EXPECT_EQ(rig.rider->mNearPath, 0) << "only the selected joint shows it";
    world.mEditor.mActive = false;
}

TEST_F(MeshPath, ThePathReadsItsChannelAndSparklesAlongEverySegment)
{
    struct Case
    {
        const char* what;
        float channel;
        int32_t on;
        float state;
    };
    const Case cases[] = {
        {"channel 3 on", 3.0f, 1, 1.0f},
        {"channel 3 off", 3.0f, 0, 0.0f},
        {"channel 9 reads channel 8", 9.0f, 1, 1.0f},
        {"a negative channel reads channel 0", -2.0f, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewLevel();
        GO_Mesh* path = Path(10.0f, 10.0f, 14.0f, 12.0f, 3.0f);
        path->mElectricColor = c.channel;
        std::fill(std::begin(gLevel->mElectricChannels), std::end(gLevel->mElectricChannels), 0);
        const int32_t read = static_cast<int32_t>(std::clamp(c.channel, 0.0f, 8.0f));
        gLevel->mElectricChannels[read] = c.on;
        // Channel 9 stays off: reading it instead of 8 would show.
        gLevel->mElectricChannels[9] = 0;
        const int32_t along = particles.mParticleRequests[67];
        const int32_t beside = particles.mParticleRequests[68];
        path->EmitPathSparks(kFrame);
        EXPECT_EQ(path->mChannelState, c.state);
        const int32_t segments = static_cast<int32_t>(path->mlinepoints.size());
        EXPECT_EQ(particles.mParticleRequests[67] - along, segments) << "a spark along each segment";
        EXPECT_EQ(particles.mParticleRequests[68] - beside, segments) << "and one beside it";
    }
}
