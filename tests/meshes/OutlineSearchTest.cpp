// Nearest-point searches over the level's point grid and their fallback over
// the level's objects.

#include "meshes/Outline.h"

#include "editor/Editor.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
class OutlineSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeAllLinePoints();
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        ground.mMeshType = kMeshStatic;
        other.mMeshType = kMeshStatic;
        helper.mMeshType = kMeshNoPhysics;
        moving.mMeshType = kMeshDynamic;
    }
    void TearDown() override
    {
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        FreeAllLinePoints();
        gLevel = savedLevel;
        gEditor = savedEditor;
    }

    // Enters a point of the owner at the world position into its cell.
    LinePoint* Enter(GameObject* owner, float x, float y)
    {
        LinePoint* p = AllocLinePoint(owner);
        p->mWorldPos = VectorSet(x, y, 0.0f, 0.0f);
        const int column = static_cast<int>(x);
        const int row = static_cast<int>(y);
        gLinePointGrid[row][column][gLinePointGridCount[row][column]++] = p;
        return p;
    }

    GO_Mesh ground;
    GO_Mesh other;
    GO_Mesh helper;
    GO_Mesh moving;
    Level* savedLevel = gLevel;
    Editor* savedEditor = gEditor;
};
} // namespace

TEST_F(OutlineSearchTest, NearestPointWithinReach)
{
    const Vector4 q = VectorSet(50.5f, 60.5f, 0.0f, 0.0f);
    LinePoint* far = Enter(&ground, 52.9f, 60.5f);   // 2.4 away, two columns over
    LinePoint* near = Enter(&other, 50.5f, 61.3f);   // 0.8 away, the next row
    LinePoint* tieA = Enter(&ground, 49.9f, 60.5f);  // 0.6 away
    LinePoint* tieB = Enter(&ground, 51.1f, 60.5f);  // exactly as far, scanned later
    Enter(&moving, 50.6f, 60.5f);                    // dynamic shapes never count
    LinePoint* kind5 = Enter(&helper, 50.5f, 60.4f); // mesh type 5 only on request
    Enter(&other, 52.99f, 60.01f);

    struct Case
    {
        const char* name;
        Vector4 point;
        GameObject* skip;
        GameObject* only;
        int32_t reach;
        int32_t includeMeshType5;
        LinePoint* expected;
    };
    const Case cases[] = {
        {"the first of a tie wins", q, nullptr, nullptr, 1, 0, tieA},
        {"mesh type 5 on request", q, nullptr, nullptr, 1, 1, kind5},
        {"skipped owner", q, &ground, nullptr, 1, 0, near},
        {"only one owner", q, nullptr, &other, 1, 0, near},
        {"reach 1 stops one column short", VectorSet(50.5f, 60.5f, 0, 0), &other, &ground, 1, 0, tieA},
        {"reach 0: the one cell", VectorSet(51.5f, 60.5f, 0, 0), nullptr, nullptr, 0, 0, tieB},
        {"reach 0: an empty cell", VectorSet(51.5f, 62.5f, 0, 0), nullptr, nullptr, 0, 0, nullptr},
        {"reach 0: closer than 1", VectorSet(52.95f, 60.95f, 0, 0), nullptr, nullptr, 0, 0, far},
        {"reach 0: not 1 or more", VectorSet(52.01f, 60.99f, 0, 0), &ground, nullptr, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, FindNearestGridPoint(c.point, c.skip, c.only, c.reach, c.includeMeshType5)) << c.name;
    }
}

TEST_F(OutlineSearchTest, ReachLimitAndSkippedOwners)
{
    const Vector4 q = VectorSet(100.5f, 20.5f, 0.0f, 0.0f);
    LinePoint* twoAway = Enter(&ground, 102.6f, 20.5f); // 2.1 away, in the second column over
    EXPECT_EQ(nullptr, FindNearestGridPoint(q, nullptr, nullptr, 1, 0));
    EXPECT_EQ(twoAway, FindNearestGridPoint(q, nullptr, nullptr, 2, 0));
    EXPECT_EQ(nullptr, FindNearestGridPoint(q, &ground, nullptr, 2, 0));
    EXPECT_EQ(nullptr, FindNearestGridPoint(q, nullptr, &other, 2, 0));
    // Points without an owner are never answers.
    LinePoint* ownerless = Enter(&ground, 100.6f, 20.5f);
    ownerless->mOwner = nullptr;
    EXPECT_EQ(twoAway, FindNearestGridPoint(q, nullptr, nullptr, 2, 0));
    // A huge reach stays inside the grid.
    EXPECT_EQ(twoAway, FindNearestGridPoint(q, nullptr, nullptr, 1000000, 0));
}

TEST_F(OutlineSearchTest, CellCountsAreNeverTrustedBeyondTheCell)
{
    LinePoint* p = Enter(&ground, 30.5f, 30.5f);
    gLinePointGridCount[30][30] = 5000;
    for (int slot = 1; slot < kLinePointGridCellPoints; ++slot)
    {
        gLinePointGrid[30][30][slot] = nullptr;
    }
    EXPECT_EQ(p, FindNearestGridPoint(VectorSet(30.5f, 30.6f, 0, 0), nullptr, nullptr, 0, 0));
    gLinePointGridCount[30][30] = -7;
    EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(30.5f, 30.6f, 0, 0), nullptr, nullptr, 0, 0));
}

TEST_F(OutlineSearchTest, OutsideTheGridSearchesTheLevelsMeshes)
{
    Level level;
    gLevel = &level;
    // A static mesh at the level's left edge, with its outline in world space.
    auto mesh = std::make_unique<GO_Mesh>();
    mesh->mMeshType = kMeshStatic;
    mesh->mPosition = VectorSet(1.0f, 5.0f, 0.0f, 0.0f);
    mesh->mRadius = 2.0f;
    for (const float y : {4.0f, 5.0f, 6.0f})
    {
        LinePoint* p = AllocLinePoint(mesh.get());
        p->mWorldPos = VectorSet(0.2f, y, 0.0f, 0.0f);
        mesh->mlinepoints.push_back(p);
    }
    level.mObjects.push_back(mesh.get());

    // Column 0 is the border: the slow path answers, and the grid is not read.
    Enter(&ground, 0.5f, 5.0f);
    LinePoint* found = FindNearestGridPoint(VectorSet(0.5f, 5.1f, 0, 0), nullptr, nullptr, 1, 0);
    EXPECT_EQ(mesh->mlinepoints[1], found);
    // Outside the mesh's sphere plus the reach nothing is found.
    EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(-10.0f, 5.0f, 0, 0), nullptr, nullptr, 1, 0));
    EXPECT_EQ(mesh->mlinepoints[0], FindNearestGridPoint(VectorSet(-10.0f, 4.0f, 0, 0), nullptr, nullptr, 10, 0));
    EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(-10.0f, 4.0f, 0, 0), mesh.get(), nullptr, 10, 0));
    EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(-10.0f, 4.0f, 0, 0), nullptr, &other, 10, 0));

    // Coordinates a level file could hold, however wild, never index the grid.
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f,
                          1e30f, 255.0f, 127.0f, -0.5f};
    for (const float v : wild)
    {
        EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(v, 300.0f, 0, 0), nullptr, nullptr, 1, 0)) << v;
        EXPECT_EQ(nullptr, FindNearestGridPoint(VectorSet(300.0f, v, 0, 0), nullptr, nullptr, 1, 0)) << v;
    }
    level.mObjects.clear();
}

TEST_F(OutlineSearchTest, NearestPointAroundAnotherPoint)
{
    GO_Mesh self;
    self.mMeshType = kMeshStatic;
    LinePoint* from = Enter(&self, 0.2f, 0.2f);
    LinePoint* mine = Enter(&self, 0.3f, 0.2f);
    LinePoint* ground1 = Enter(&ground, 1.1f, 0.2f);
    LinePoint* other1 = Enter(&other, 0.2f, 1.5f);
    (void)mine;

    // At the grid's corner the cells outside are skipped.
    EXPECT_EQ(ground1, FindNearestGridPointAround(from, &self, nullptr, 1));
    EXPECT_EQ(other1, FindNearestGridPointAround(from, nullptr, &other, 1));

    // Mode -1 leaves weld-marked owners out; removed owners never count.
    ground.mWeldLink = 1;
    EXPECT_EQ(other1, FindNearestGridPointAround(from, &self, nullptr, -1));
    ground.mWeldLink = 0;
    ground.mRemoveCode = 1;
    EXPECT_EQ(other1, FindNearestGridPointAround(from, &self, nullptr, 1));
    ground.mRemoveCode = 0;

    // Mode 0 leaves out owners linked to the point's own owner.
    Editor editor;
    gEditor = &editor;
    self.LinkMutual(&ground);
    EXPECT_EQ(other1, FindNearestGridPointAround(from, &self, nullptr, 0));
    EXPECT_EQ(ground1, FindNearestGridPointAround(from, &self, nullptr, 1));

    // Far outside the grid there is nothing around.
    LinePoint lost;
    lost.mWorldPos = VectorSet(std::numeric_limits<float>::quiet_NaN(), 3.0f, 0, 0);
    EXPECT_EQ(nullptr, FindNearestGridPointAround(&lost, nullptr, nullptr, 1));
    lost.mWorldPos = VectorSet(400.0f, 3.0f, 0, 0);
    EXPECT_EQ(nullptr, FindNearestGridPointAround(&lost, nullptr, nullptr, 1));
}
