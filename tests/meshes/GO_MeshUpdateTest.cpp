#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"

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
