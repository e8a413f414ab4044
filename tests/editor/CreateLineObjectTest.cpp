// The drawing page turning a path into a shape of the running level.

#include "support/ShapeDrawingWorld.h"

#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct CreateLineObjectTest : ::testing::Test
{
    // Fills the level with plain objects up to the count.
    static void FillLevel(size_t count)
    {
        while (gLevel->mObjects.size() < count)
        {
            gLevel->AddGameObject(new GameObject());
        }
    }

    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;
    std::vector<LinePoint*>& path = world.mPath;
};
} // namespace

TEST_F(CreateLineObjectTest, ShortPathsAndFullLevelsBuildNothingAndThePathStaysTheCallers)
{
    struct Case
    {
        bool editorOpen;
        size_t objectsBefore;
        size_t points;
        bool built;
    };
    const Case cases[] = {
        {true, 0, 2, false},    {false, 0, 2, false},  {true, 0, 3, true},
        {true, 299, 4, true},   {true, 300, 4, false}, {false, 300, 4, true},
        {false, 499, 4, true},  {false, 500, 4, false},
    };
    const std::vector<Vector4> square = ShapeDrawingWorld::Rectangle(10.0f, 20.0f, 12.0f, 22.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "editor open " << c.editorOpen << ", " << c.objectsBefore
                                        << " objects, " << c.points << " points");
        world.NewLevel();
        FillLevel(c.objectsBefore);
        world.mEditor.mActive = c.editorOpen;
        world.DrawPath(std::vector<Vector4>(square.begin(), square.begin() + static_cast<std::ptrdiff_t>(c.points)));
        const std::vector<LinePoint*> drawn = path;

        GO_Mesh* mesh = page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, -1, -1);

        EXPECT_EQ(mesh != nullptr, c.built);
        EXPECT_EQ(gLevel->mObjects.size(), c.objectsBefore + (c.built ? 1u : 0u));
        EXPECT_EQ(gLineObjects.size(), c.built ? 1u : 0u);
        // The caller's list and its points are left to the caller to free.
        EXPECT_EQ(path, drawn);
        for (size_t i = 0; i < path.size(); ++i)
        {
            EXPECT_EQ(path[i]->mFree, 0) << i;
            if (!c.built)
            {
                EXPECT_FLOAT_EQ(path[i]->mPos.x, square[i].x) << i;
                EXPECT_FLOAT_EQ(path[i]->mPos.y, square[i].y) << i;
                EXPECT_EQ(path[i]->mOwner, nullptr) << i;
            }
        }
    }
}

TEST_F(CreateLineObjectTest, AShapeIsEnteredAsALineObjectAndPlacedOnItsSnappedOrigin)
{
    page.mMaterial = 5;
    world.DrawPath(ShapeDrawingWorld::Rectangle(10.0f, 20.0f, 12.0f, 21.5f));
    GO_Mesh* mesh = page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, -1, -1);
    ASSERT_NE(mesh, nullptr);

    // One line object under the shape's UID, holding copies of the points.
    ASSERT_EQ(gLineObjectOwnerIds.size(), 1u);
    EXPECT_EQ(*gLineObjectOwnerIds[0], mesh->mUID);
    EXPECT_EQ(mesh->mUID, 0);
    ASSERT_EQ(gLineObjects[0]->size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const LinePoint* stored = (*gLineObjects[0])[i];
        EXPECT_NE(stored, path[i]);
        EXPECT_EQ(stored->mOwner, mesh);
        EXPECT_FLOAT_EQ(stored->mPos.x, path[i]->mPos.x) << i;
    }
    EXPECT_EQ(std::count(gLevel->mObjects.begin(), gLevel->mObjects.end(), mesh), 1);

    // The origin is the middle of the outline; the points are now relative to it.
    EXPECT_FLOAT_EQ(mesh->mPosition.x, 11.0f);
    EXPECT_FLOAT_EQ(mesh->mPosition.y, 20.75f);
    EXPECT_FLOAT_EQ(path[2]->mPos.x, 1.0f);
    EXPECT_FLOAT_EQ(path[2]->mPos.y, 0.75f);
    EXPECT_EQ(path[0]->mOwner, mesh);
    EXPECT_FLOAT_EQ(mesh->mStartPosition.x, 11.0f);
    EXPECT_FLOAT_EQ(mesh->mStartPosition.y, 20.75f);

    // The texture grid: the top-left corner snapped on the origin's 0.05 grid
    // (an x on a grid line moves a step left), measured from the origin.
    EXPECT_NEAR(mesh->mGridTopLeft.x, 9.95f, 1e-5f);
    EXPECT_NEAR(mesh->mGridTopLeft.y, 21.5f, 1e-5f);
    EXPECT_NEAR(mesh->mTopLeftOffset.x, 1.05f, 1e-5f);
    EXPECT_NEAR(mesh->mTopLeftOffset.y, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(mesh->mCreationOffset.x, mesh->mTopLeftOffset.x);
    EXPECT_FLOAT_EQ(mesh->mCreationOffset.y, mesh->mTopLeftOffset.y);
    EXPECT_FLOAT_EQ(mesh->mCreationOffset2.x, mesh->mTopLeftOffset.x);
    EXPECT_FLOAT_EQ(mesh->mCreationOffset2.y, -mesh->mTopLeftOffset.y);

    // The current material, no picture and no device; the type and depth asked for.
    EXPECT_EQ(mesh->mMaterialType, 5);
    EXPECT_EQ(mesh->mPicObject, -1);
    EXPECT_EQ(mesh->mDeviceType, -1);
    EXPECT_EQ(mesh->mMeshType, kMeshStatic);
    EXPECT_FLOAT_EQ(mesh->mDepth, 4.0f);

    // Finished by the editor itself: no waiting for the level's finishing.
    EXPECT_EQ(mesh->mRebuildState, 3);
    EXPECT_TRUE(mesh->mDrawnShape);
    EXPECT_TRUE(mesh->mTextureDirty);

    // A second shape: a material and picture of its own, placed where asked.
    FreeLinePoints(path);
    world.DrawPath(ShapeDrawingWorld::Rectangle(30.0f, 5.0f, 31.0f, 6.0f));
    const Vector4 at = VectorSet(50.0f, 30.0f, 0.0f, 0.0f);
    GO_Mesh* placed = page.CreateLineObject(path, &at, kMeshStatic, 2.0f, 7, 2);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mUID, 1);
    EXPECT_FLOAT_EQ(placed->mPosition.x, 50.0f);
    EXPECT_FLOAT_EQ(placed->mPosition.y, 30.0f);
    EXPECT_FLOAT_EQ(placed->mStartPosition.x, 50.0f);
    EXPECT_FLOAT_EQ(placed->mStartPosition.y, 30.0f);
    // Its texture grid is still measured from the outline's own origin.
    EXPECT_NEAR(placed->mTopLeftOffset.x, 30.5f - placed->mGridTopLeft.x, 1e-5f);
    EXPECT_NEAR(placed->mTopLeftOffset.y, placed->mGridTopLeft.y - 5.5f, 1e-5f);
    EXPECT_EQ(placed->mMaterialType, 7);
    EXPECT_EQ(placed->mPicObject, 2);
    EXPECT_EQ(placed->mDeviceType, 2);
    EXPECT_FLOAT_EQ(placed->mDepth, 2.0f);
}

TEST_F(CreateLineObjectTest, PhysicsAndFinishingFollowTheMeshType)
{
    struct Case
    {
        int32_t meshType;
        bool fixedKind; // asked for static collision
        bool finished;  // finished by the editor (state 3, texture dirty)
    };
    const Case cases[] = {
        {kMeshDynamic, false, true}, {kMeshStatic, true, true},        {kMeshDynamic2, false, true},
        {kMeshPart, true, true},     {kMeshNoPhysics, false, false},
    };
    float x = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mesh type " << c.meshType);
        world.DrawPath(ShapeDrawingWorld::Rectangle(x, 10.0f, x + 2.0f, 12.0f));
        x += 5.0f;
        GO_Mesh* mesh = page.CreateLineObject(path, nullptr, c.meshType, 4.0f, 0, -1);
        ASSERT_NE(mesh, nullptr);
        // No shape of the editor's leaves it with a body.
        EXPECT_EQ(mesh->mBody, nullptr);
        if (c.fixedKind)
        {
            EXPECT_EQ(mesh->mPhysicsKind, GO_Mesh::kPhysicsStatic);
        }
        else
        {
            // Built without mass; the painting of a finished shape then
            // weighs it by its outline and material.
            if (c.finished)
            {
                EXPECT_GT(mesh->mMass, 0.0f);
            }
            else
            {
                EXPECT_FLOAT_EQ(mesh->mMass, 0.0f);
            }
            EXPECT_EQ(mesh->mGeom, nullptr) << "its body comes later, from the level or the editor";
        }
        EXPECT_EQ(mesh->mRebuildState == 3, c.finished);
        EXPECT_EQ(mesh->mTextureDirty, c.finished);
    }
}

TEST_F(CreateLineObjectTest, DrawnShapesAndPartsGetFixedCollisionDiscsNone)
{
    const int32_t types[] = {kMeshStatic, kMeshPart, kMeshNoPhysics};
    float x = 10.0f;
    for (int32_t type : types)
    {
        SCOPED_TRACE(testing::Message() << "mesh type " << type);
        world.DrawPath(ShapeDrawingWorld::Rectangle(x, 10.0f, x + 2.0f, 12.0f));
        path[1]->mDirection.w = -0.9f; // an edge an earlier alteration made
        x += 5.0f;
        GO_Mesh* mesh = page.CreateLineObject(path, nullptr, type, 4.0f, 0, -1);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->mlinepoints.size(), 4u);
        EXPECT_NE(mesh->mlinepoints[0], path[0]) << "the shape owns copies";
        EXPECT_FLOAT_EQ(mesh->mlinepoints[1]->mDirection.w, -0.9f);
        // A corner facing down grows no blade, so its copied length stays.
        EXPECT_FLOAT_EQ(mesh->mlinepoints[0]->mDirection.w, 0.0f);
        EXPECT_EQ(mesh->mBody, nullptr);
        EXPECT_EQ(mesh->mGeom != nullptr, type != kMeshNoPhysics);
    }
}
