// Line objects: outlines stored by owner id, the lowest free id, removal.

#include "world/LineObjects.h"

#include "core/tables/Globals.h"
#include "meshes/Outline.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{
// Float comparisons allow this much. The snapping tests tell apart values such as 10.12, 10.1 and
// 10.07, whose gaps are at least two hundred times larger.
constexpr float kEps = 1e-4f;

class LineObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The outlines and the point pool are globals shared between tests. The lists go first, so
        // none is left naming pool points once the pool is freed.
        ClearLineObjects();
        FreeAllLinePoints();
    }
    void TearDown() override
    {
        ClearLineObjects();
        FreeAllLinePoints();
    }

    // Fills the two parallel stores by hand: entry i of the ids belongs to entry i of the
    // outlines, so both must grow together. The given order is kept, sorted or not.
    static void SetIds(std::initializer_list<int32_t> ids)
    {
        ClearLineObjects();
        for (const int32_t id : ids)
        {
            gLineObjectOwnerIds.push_back(new int32_t(id));
            gLineObjects.push_back(new std::vector<LinePoint*>());
        }
    }

    // Corners run counter-clockwise from the lower left: Square(10, 20, 2) gives (10,20), (12,20),
    // (12,22), (10,22). The points come from the pool without an owner.
    static LinePointList Square(float x, float y, float size)
    {
        LinePointList points;
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {size, 0.0f}, {size, size}, {0.0f, size}})
        {
            LinePoint* p = AllocLinePoint(nullptr);
            p->mPos = VectorSet(x + dx, y + dy, 0.0f, 0.0f);
            points.push_back(p);
        }
        return points;
    }
};
} // namespace

TEST_F(LineObjectsTest, LowestFreeOwnerId)
{
    struct Case
    {
        std::initializer_list<int32_t> ids;
        int32_t expected;
    };
    // The order of ids must not matter, as {2, 1, 0} still gives 3, and ids far outside the useful
    // range, such as -3 and 70000, must be skipped without hiding the gap at 1.
    const Case cases[] = {{{}, 0}, {{0, 2}, 1}, {{0, 1, 2}, 3}, {{2, 1, 0}, 3}, {{-3, 70000, 0}, 1}, {{1}, 0}};
    for (const Case& c : cases)
    {
        SetIds(c.ids);
        EXPECT_EQ(c.expected, LowestFreeOwnerId());
    }
    // Every call starts from clean marks.
    for (const int32_t mark : gOwnerIdMarks)
    {
        ASSERT_EQ(0, mark);
    }

    SetIds({0, 2, 5});
    // The result is 1 for a known and an unknown id alike, so only the sizes of both stores show
    // whether something was removed.
    EXPECT_EQ(1, RemoveLineObject(5));
    EXPECT_EQ(2u, gLineObjectOwnerIds.size());
    EXPECT_EQ(2u, gLineObjects.size());
    EXPECT_EQ(1, LowestFreeOwnerId());
    EXPECT_EQ(1, RemoveLineObject(42)); // unknown: nothing changes
    EXPECT_EQ(2u, gLineObjectOwnerIds.size());
}

TEST_F(LineObjectsTest, AddStoresACopyRelativeToTheOrigin)
{
    SetIds({0});
    GO_Mesh owner;
    LinePointList points = Square(10.0f, 20.0f, 2.0f);
    Vector4 origin;
    // The square spans x 10 to 12 and y 20 to 22, so the origin is its centre (11, 21) and the
    // corner is the left x with the upper y. Only three of the four points are asked for.
    const int32_t id = AddLineObject(3, points, &origin, 0.0f, VectorSet(0, 0, 0, 0), &owner, 0);
    EXPECT_EQ(1, id);
    ASSERT_EQ(2u, gLineObjects.size());
    EXPECT_EQ(1, *gLineObjectOwnerIds[1]);

    EXPECT_NEAR(11.0f, origin.x, kEps);
    EXPECT_NEAR(21.0f, origin.y, kEps);
    EXPECT_NEAR(10.0f, owner.mGridTopLeft.x, kEps);
    EXPECT_NEAR(22.0f, owner.mGridTopLeft.y, kEps);

    // The caller's points become relative to the origin; the first count go
    // into the store as pool points of their own.
    EXPECT_NEAR(-1.0f, points[0]->mPos.x, kEps);
    EXPECT_NEAR(1.0f, points[2]->mPos.y, kEps);
    const std::vector<LinePoint*>& stored = *gLineObjects[1];
    ASSERT_EQ(3u, stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
        EXPECT_NE(points[i], stored[i]);
        EXPECT_EQ(&owner, stored[i]->mOwner);
        EXPECT_EQ(0, stored[i]->mFree);
        EXPECT_EQ(stored[i] - gLinePointPool, stored[i]->mPoolIndex);
        EXPECT_EQ(points[i]->mPos.x, stored[i]->mPos.x);
        EXPECT_EQ(points[i]->mPos.y, stored[i]->mPos.y);
    }

    // A copy of the list is needed, because stored refers to the vector that the removal takes out
    // of gLineObjects.
    const std::vector<LinePoint*> kept = stored;
    EXPECT_EQ(1, RemoveLineObject(id));
    for (const LinePoint* p : kept)
    {
        EXPECT_EQ(1, p->mFree);
    }
    EXPECT_EQ(0, points[0]->mFree); // the caller's points are its own
}

TEST_F(LineObjectsTest, PlacedOutlinesSnapTheirCornerToTheGrid)
{
    GO_Mesh owner;
    LinePointList points = Square(10.12f, 20.0f, 2.0f);
    Vector4 origin;
    // The centre of 10.12 and 12.12 is 11.12; the corner then lands 1.05 left of it, at 10.07 and
    // not at the drawn 10.12.
    EXPECT_EQ(0, AddLineObject(4, points, &origin, 0.0f, VectorSet(0, 0, 0, 0), &owner, 1));
    // The leftmost x moves onto the origin's grid before the corner is taken.
    EXPECT_NEAR(11.12f, origin.x, kEps);
    EXPECT_NEAR(10.07f, owner.mGridTopLeft.x, kEps);
    EXPECT_NEAR(22.0f, owner.mGridTopLeft.y, kEps);

    // Placed at a position: the corner keeps its offset from the position
    // when the owner was made with it, and is put on the position's grid otherwise.
    GO_Mesh kept;
    // The offset is corner minus position, 10.12 - 11 = -0.88, so adding it back to 11 gives the
    // unsnapped 10.12. Without it the corner becomes 10.1.
    kept.mCreationOffset.x = 10.12f - 11.0f;
    LinePointList again = Square(10.12f, 20.0f, 2.0f);
    AddLineObject(4, again, &origin, 0.0f, VectorSet(11.0f, 21.0f, 0, 0), &kept, 1);
    EXPECT_NEAR(10.12f, kept.mGridTopLeft.x, kEps);
    GO_Mesh moved;
    LinePointList third = Square(10.12f, 20.0f, 2.0f);
    AddLineObject(4, third, &origin, 0.0f, VectorSet(11.0f, 21.0f, 0, 0), &moved, 1);
    EXPECT_NEAR(10.1f, moved.mGridTopLeft.x, kEps);
    EXPECT_NEAR(22.0f, moved.mGridTopLeft.y, kEps);

    // Turned about the given position: a quarter turn moves the square left of it.
    LinePointList turned = Square(2.0f, 0.0f, 1.0f);
    // The centre (2.5, 0.5) lies (0.5, 0.5) from the pivot; a quarter turn makes that (-0.5, 0.5),
    // hence (1.5, 0.5). Ids 0 to 2 went to the three outlines above.
    EXPECT_EQ(3, AddLineObject(4, turned, &origin, 1.5707964f, VectorSet(2.0f, 0.0f, 0, 0), &owner, 0));
    EXPECT_NEAR(1.5f, origin.x, 1e-3f);
    EXPECT_NEAR(0.5f, origin.y, 1e-3f);
}

TEST_F(LineObjectsTest, OwnerIdsStayBelow5000)
{
    ClearLineObjects();
    for (int32_t id = 0; id < kMaxLineObjectOwnerId; ++id)
    {
        gLineObjectOwnerIds.push_back(new int32_t(id));
        gLineObjects.push_back(new std::vector<LinePoint*>());
    }
    // With 0 up to the limit minus one taken, the lowest free id is the limit itself, which may
    // not be used: the add returns -1 and leaves both stores as they were.
    EXPECT_EQ(kMaxLineObjectOwnerId, LowestFreeOwnerId());
    LinePointList points = Square(1.0f, 1.0f, 1.0f);
    Vector4 origin;
    EXPECT_EQ(-1, AddLineObject(4, points, &origin, 0.0f, VectorSet(0, 0, 0, 0), nullptr, 0));
    EXPECT_EQ(static_cast<size_t>(kMaxLineObjectOwnerId), gLineObjects.size());
    EXPECT_EQ(static_cast<size_t>(kMaxLineObjectOwnerId), gLineObjectOwnerIds.size());
}

TEST_F(LineObjectsTest, AStoredOutlineForgetsTheMeshThatTookItsPoints)
{
    SetIds({7});
    for (int i = 0; i < 3; ++i)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        ASSERT_NE(point, nullptr);
        gLineObjects[0]->push_back(point);
    }
    auto* mesh = new GO_Mesh();
    mesh->mUID = 7;
    // The mesh finds its outline by matching mUID with the owner id 7. It shares the stored points
    // instead of copying them, so deleting it must clear their mOwner.
    mesh->TakeLineObjectPoints();
    ASSERT_EQ(mesh->mlinepoints.size(), 3u);
    EXPECT_EQ(gLineObjects[0]->front()->mOwner, mesh);

    delete mesh;
    for (const LinePoint* point : *gLineObjects[0])
    {
        EXPECT_EQ(point->mOwner, nullptr) << "no stored point may name a deleted mesh";
    }
}
