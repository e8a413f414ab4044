// A shape the drawing page builds is drawn at once: its bevel ring, rim and
// top strip are written into its buffers by the page itself.

#include "support/ShapeDrawingWorld.h"

#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/GLTestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32_t kFloats = kMeshVertexStride / 4;

class CreateLineObjectStrips : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        InitRenderMeshPools();
        mWorld = std::make_unique<ShapeDrawingWorld>();
    }
    void TearDown() override
    {
        mWorld.reset();
        GLTest::TearDown();
    }

    GO_Mesh* Build(int32_t meshType, float left)
    {
        mWorld->DrawPath(ShapeDrawingWorld::Rectangle(left, 10.0f, left + 2.0f, 12.0f));
        return mWorld->mPage->CreateLineObject(mWorld->mPath, nullptr, meshType, 1.2f, kMaterialWood, -1);
    }

    static const float* Vertex(const GO_Mesh* mesh, int32_t buffer, int32_t index)
    {
        return static_cast<const float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(index) * kFloats;
    }

    std::unique_ptr<ShapeDrawingWorld> mWorld;
};
} // namespace

TEST_F(CreateLineObjectStrips, DrawnShapesGetTheirStripsJointPartsKeepTheirBand)
{
    struct Case
    {
        int32_t meshType;
        bool strips;
    };
    const Case cases[] = {{kMeshStatic, true}, {kMeshPart, false}};
    float left = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mesh type " << c.meshType);
        GO_Mesh* mesh = Build(c.meshType, left);
        left += 5.0f;
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->mRebuildState, 3);
        ASSERT_NE(mesh->mMesh, nullptr);
        ASSERT_TRUE(mesh->mMesh->HasBuffers());
        ASSERT_EQ(mesh->mlinepoints.size(), 4u);
        for (int32_t i = 0; i < 4; ++i)
        {
            const LinePoint* p = mesh->mlinepoints[i];
            const float* inner = Vertex(mesh, kMeshMainVertices, 2 * i);
            if (!c.strips)
            {
                EXPECT_FLOAT_EQ(inner[2], -1.2f) << "the band as the build made it, point " << i;
                continue;
            }
            // The bevel ring reaches 0.25 inside, just behind the front.
            EXPECT_NEAR(inner[0], p->mPos.x - 0.25f * p->mNormal.x, 1e-5f) << i;
            EXPECT_FLOAT_EQ(inner[2], -0.01f) << i;
            // The rim runs 0.75 inside to 0.3 outside the outline.
            const float* rim = Vertex(mesh, kMeshEdgeVertices0, 4 * i);
            EXPECT_NEAR(rim[0], p->mPos.x - 0.75f * p->mNormal.x, 1e-5f) << i;
            EXPECT_NEAR(Vertex(mesh, kMeshEdgeVertices0, 4 * i + 1)[1], p->mPos.y + 0.3f * p->mNormal.y, 1e-5f)
                << i;
            // The top strip carries the point's normal in both its vertices.
            EXPECT_FLOAT_EQ(Vertex(mesh, kMeshSecondVertices, 2 * i)[3], p->mNormal.x) << i;
            EXPECT_FLOAT_EQ(Vertex(mesh, kMeshSecondVertices, 2 * i + 1)[4], p->mNormal.y) << i;
        }
    }
}
