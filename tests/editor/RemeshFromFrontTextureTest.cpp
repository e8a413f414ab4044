// The editor's re-mesh: a shape drawn and painted by the drawing page is
// traced back from its front texture and replaced by a new shape.

#include "support/ShapeDrawingWorld.h"

#include "core/draw/PixelRows.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"
#include "support/LogCapture.h"
#include "support/MeshTextureTablesReset.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
class RemeshFromFrontTexture : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        InitRenderMeshPools();
        InitPixelRows();
        mWorld = std::make_unique<ShapeDrawingWorld>();
        ClearMeshTextureTables();
        LoadMeshTextureTables();
    }
    void TearDown() override
    {
        mWorld.reset();
        ClearMeshTextureTables();
        GLTest::TearDown();
    }

    // A 3 x 2 rectangle drawn by the page, painted and placed as it paints
    // and places a new shape.
    GO_Mesh* Draw(int32_t material)
    {
        mWorld->DrawPath(ShapeDrawingWorld::Rectangle(10.0f, 20.0f, 13.0f, 22.0f));
        return mWorld->mPage->CreateLineObject(mWorld->mPath, nullptr, kMeshStatic, 4.0f, material, -1);
    }

    static int32_t TakenPoints()
    {
        return static_cast<int32_t>(std::count_if(std::begin(gLinePointPool), std::end(gLinePointPool),
                                                  [](const LinePoint& p) { return p.mFree == 0; }));
    }

    std::unique_ptr<ShapeDrawingWorld> mWorld;
};

struct Box
{
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Box OutlineBox(const GO_Mesh* mesh)
{
    Box box;
    for (const LinePoint* p : mesh->mlinepoints)
    {
        box.minX = std::min(box.minX, mesh->mPosition.x + p->mPos.x);
        box.maxX = std::max(box.maxX, mesh->mPosition.x + p->mPos.x);
        box.minY = std::min(box.minY, mesh->mPosition.y + p->mPos.y);
        box.maxY = std::max(box.maxY, mesh->mPosition.y + p->mPos.y);
    }
    return box;
}
} // namespace

// The whole re-mesh: the new shape has this one's material and depth 4,
// an outline over the painted one less the erosion, its own painted mask,
// this one's turn and texture grid; the old shape is released and the
// trace's points go back to the pool.
TEST_F(RemeshFromFrontTexture, APaintedShapeIsTracedIntoANewShapeThatTakesItsPlace)
{
    GO_Mesh* old = Draw(kMaterialWood);
    ASSERT_NE(old, nullptr);
    old->SetRotationEuler(0.0f, 0.0f, 0.25f, 0.0f);
    old->mTextureOffset = VectorSet(0.3f, 0.4f, 0.0f, 0.0f);
    const Vector4 oldPosition = old->GetPosition();
    const size_t objectsBefore = gLevel->mObjects.size();
    const int32_t takenBefore = TakenPoints();

    GO_Mesh* made = old->RemeshFromFrontTexture();

    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, old);
    EXPECT_EQ(old->mRemoveCode, 1) << "the old shape is released";
    EXPECT_EQ(made->mRemoveCode, 0);
    EXPECT_EQ(gLevel->mObjects.size(), objectsBefore + 1);
    EXPECT_EQ(std::count(gLevel->mObjects.begin(), gLevel->mObjects.end(), made), 1);
    EXPECT_EQ(made->mMaterialType, kMaterialWood);
    EXPECT_EQ(made->mMeshType, kMeshStatic);
    EXPECT_FLOAT_EQ(made->mDepth, 4.0f);
    EXPECT_FLOAT_EQ(made->mAngles.z, 0.25f);

    // The outline follows the painted one: four texels of erosion inside,
    // the trace's shift of (0.15, 0.25) plus the read-back border texel.
    const Box box = OutlineBox(made);
    EXPECT_NEAR(box.minX, 10.0f + 0.2f + 0.2f, 0.16f);
    EXPECT_NEAR(box.maxX, 13.0f - 0.2f + 0.2f, 0.16f);
    EXPECT_NEAR(box.minY, 20.0f + 0.2f + 0.3f, 0.16f);
    EXPECT_NEAR(box.maxY, 22.0f - 0.2f + 0.3f, 0.16f);

    // The offsets are measured from the old shape's position.
    EXPECT_FLOAT_EQ(made->mTopLeftOffset.x, made->mGridTopLeft.x - oldPosition.x);
    EXPECT_FLOAT_EQ(made->mTopLeftOffset2.y, made->mGridTopLeft.y - oldPosition.y);

    // The new shape's mask is painted: filled at its middle, empty at its corner.
    const int32_t w = made->mFrontTextureWidth;
    const int32_t h = made->mFrontTextureHeight;
    ASSERT_GT(w, 40);
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(w, h, made->FrontTexture(), 0, 0, 0);
    EXPECT_EQ(gPixelRows[h / 2][w / 2], kFrontFill);
    EXPECT_EQ(gPixelRows[0][0], 0u);

    // What stays taken is the new shape's: its outline and its line object's
    // copies; the traced list went back to the pool.
    const int32_t taken = TakenPoints() - takenBefore;
    EXPECT_LE(taken, 2 * static_cast<int32_t>(made->mlinepoints.size()));
}

// Failing re-meshes build nothing and keep the old shape: the point pool
// running out during the trace (logged, every traced point given back), and
// a material whose picture is missing, so it has no edge mask.
TEST_F(RemeshFromFrontTexture, AFullPoolOrAMissingEdgeMaskBuildsNothing)
{
    {
        SCOPED_TRACE("full pool");
        GO_Mesh* old = Draw(kMaterialWood);
        ASSERT_NE(old, nullptr);
        std::vector<LinePoint*> hoard;
        // Leave a few points: the trace starts and then runs out.
        while (TakenPoints() < kLinePointPoolSize - 5)
        {
            hoard.push_back(AllocLinePoint(nullptr));
        }
        const size_t objects = gLevel->mObjects.size();
        LogCapture log;
        EXPECT_EQ(old->RemeshFromFrontTexture(), nullptr);
        EXPECT_EQ(TakenPoints(), kLinePointPoolSize - 5) << "the traced points are given back";
        EXPECT_FALSE(log.LinesWith("re-meshing failed").empty());
        EXPECT_EQ(old->mRemoveCode, 0);
        EXPECT_EQ(gLevel->mObjects.size(), objects);
        FreeLinePoints(hoard);
    }
    {
        SCOPED_TRACE("no edge mask");
        AssetOverlay assets;
        ReloadMeshTextureTablesWithoutPicture(assets, 13);
        ASSERT_EQ(gMaterialEdgeMasks[13][0], nullptr);
        for (const int32_t material : {13, 12})
        {
            SCOPED_TRACE(material);
            GO_Mesh* old = Draw(material);
            ASSERT_NE(old, nullptr);
            GO_Mesh* made = old->RemeshFromFrontTexture();
            EXPECT_EQ(made == nullptr, material == 13);
            EXPECT_EQ(old->mRemoveCode, material == 13 ? 0 : 1);
        }
    }
}
