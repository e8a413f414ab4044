#include "core/tables/MaterialTypes.h"
#include "meshes/Outline.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct MeshUpdateTest : ::testing::Test
{
    MeshUpdateTest() { InitMaterialTypes(); }
};
} // namespace

TEST_F(MeshUpdateTest, EveryFrameTheMeshTakesTheGripOfItsMaterial)
{
    GO_Mesh mesh;
    mesh.mMeshType = kMeshStatic;
    EXPECT_EQ(mesh.mContactFriction, 0.0f) << "no grip before the first update";

    struct Step
    {
        int32_t material;
        float friction;
        int32_t ice;
    };
    // A material changed between frames takes hold at the next update; once
    // ice, the mesh stays marked as ice; an id outside the table changes nothing.
    const Step steps[] = {
        {kMaterialWood, 0.275f, 0}, {kMaterialEarth, 7.5f, 0}, {kMaterialIce, 0.005f, 1},
        {kMaterialTire, 50.0f, 1},  {-1, 50.0f, 1},            {kMaterialTypeCount, 50.0f, 1},
    };
    for (const Step& step : steps)
    {
        mesh.mMaterialType = step.material;
        mesh.Update(kFrame);
        EXPECT_FLOAT_EQ(mesh.mContactFriction, step.friction) << step.material;
        EXPECT_EQ(mesh.mIsIce, step.ice) << step.material;
    }
}

TEST_F(MeshUpdateTest, TheMeshUpdateEndsWithTheCommonObjectUpdate)
{
    // A fixed mesh without a body drifts by its own velocity in the common update.
    GO_Mesh mesh;
    mesh.mMeshType = kMeshStatic;
    mesh.mPosition = VectorSet(1.0f, 2.0f, 0.0f, 0.0f);
    mesh.mVelocity = VectorSet(6.0f, 0.0f, 0.0f, 0.0f);
    mesh.Update(0.5f);
    EXPECT_FLOAT_EQ(mesh.mPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(mesh.mPreviousPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.mReferencePosition.x, 4.0f);
}

TEST_F(MeshUpdateTest, FreshAndRefreshFramesRunOutAndOnlyShapesKeepTheirHeat)
{
    struct Case
    {
        int32_t meshType;
        int32_t heatAfter;
    };
    const Case cases[] = {{kMeshStatic, 2}, {kMeshPart, 0}, {kMeshNoPhysics, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mesh type " << c.meshType);
        GO_Mesh mesh;
        mesh.mMeshType = c.meshType;
        mesh.mRefreshFrames = 5;
        mesh.mFreshFrames = 2;
        mesh.mHeatState = 2;
        // A hot wooden point: the heat model keeps a drawn shape's heat
        // going while it burns.
        for (int32_t i = 0; i < 3; ++i)
        {
            LinePoint* point = AllocLinePoint(&mesh);
            point->mPos = VectorSet(static_cast<float>(i % 2), static_cast<float>(i / 2), 0.0f, 0.0f);
            mesh.mlinepoints.push_back(point);
        }
        LinkLinePointRing(mesh.mlinepoints);
        mesh.mlinepoints[0]->mHeat = 5.0f;
        const int32_t refresh[] = {4, 3, 2, 1, 0, 0};
        const int32_t fresh[] = {1, 0, 0, 0, 0, 0};
        for (int32_t frame = 0; frame < 6; ++frame)
        {
            mesh.Update(kFrame);
            EXPECT_EQ(mesh.mRefreshFrames, refresh[frame]) << "frame " << frame;
            EXPECT_EQ(mesh.mFreshFrames, fresh[frame]) << "frame " << frame;
            EXPECT_EQ(mesh.mHeatState, c.heatAfter) << "frame " << frame;
        }
    }
}
