/*
 * Casts rays at small outline shapes and checks what comes back: the hit record, the filters,
 * tie-breaking, widening and hostile coordinates. The last two tests turn to point-in-outline
 * queries and to joints that weld neighbouring shapes. A shape starts as a list of corners,
 * becomes a chain of line points with normals, and is then added to a level, after which rays find
 * it through the global point grid. That grid, the current level and the water process are
 * globals, so the fixture sets them up before a test body runs and resets them afterwards.
 */
#include "core/math/MathUtil.h"
#include "meshes/Outline.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A level whose point grid holds the outlines of a few static shapes.
struct RayCastFixture : ::testing::Test
{
    // The grid arrays outlive a single test while gtest builds a fresh fixture for each one, so
    // both are wiped here before a shape can be entered.
    RayCastFixture()
    {
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
        gWaterProcess = &water;
        level = new Level();
        gLevel = level;
    }
    ~RayCastFixture() override
    {
        // Outlines are freed while the level still exists, because its object list is the way to
        // reach them. The cast picks out the meshes, the type whose outline list this fixture
        // fills.
        for (GameObject* object : level->mObjects)
        {
            if (auto* mesh = dynamic_cast<GO_Mesh*>(object))
            {
                FreeLinePoints(mesh->mlinepoints);
            }
        }
        delete level;
        gLevel = nullptr;
        gWaterProcess = nullptr;
        // Zeroed counts make the cells empty, so points freed above are no longer counted as
        // entries. The entries themselves are wiped by the next constructor.
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    }

    // A static shape at the origin whose outline runs through the corners
    // (counter-clockwise), with a point every unit along each side.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, bool cornersOnly = false)
    {
        auto* mesh = new GO_Mesh();
        mesh->mMeshType = kMeshStatic;
        for (size_t c = 0; c < corners.size(); ++c)
        {
            const Vector4 a = corners[c];
            // The modulo joins the last corner back to the first, which closes the outline.
            const Vector4 b = corners[(c + 1) % corners.size()];
            // Adding 0.5 before the cast rounds to the nearest whole number of steps: a side of 4
            // gives 4 steps, one of 2.5 gives 3 steps of about 0.83. The minimum of 1 keeps the
            // division below valid when two corners coincide.
            const int steps = cornersOnly ? 1 : std::max(1, static_cast<int>(Vector3LengthScalar(b - a) + 0.5f));
            // Stops short of the far corner, since the next side emits it as its own first point.
            // A 4 by 4 square therefore gets 16 points with no duplicates.
            for (int s = 0; s < steps; ++s)
            {
                LinePoint* point = AllocLinePoint(mesh);
                point->mPos = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
                mesh->mlinepoints.push_back(point);
            }
        }
        // Runs after the loop because it works on the whole outline, and before the mesh joins the
        // level, so rays meet finished normals.
        ComputeOutlineNormals(mesh->mlinepoints);
        // The mesh stays at the origin while its corners lie elsewhere, so the radius must be
        // large enough to cover them from there. The point-in-outline test shrinks it to show the
        // effect.
        mesh->mRadius = 1000.0f;
        level->AddGameObject(mesh);
        return mesh;
    }

    // Expects x0 < x1 and y0 < y1. Swapping one pair would reverse the winding, and with it the
    // side the normals face.
    GO_Mesh* Square(float x0, float y0, float x1, float y1)
    {
        return Shape({VectorSet(x0, y0, 0, 0), VectorSet(x1, y0, 0, 0), VectorSet(x1, y1, 0, 0), VectorSet(x0, y1, 0, 0)});
    }

    // The four trailing zeros leave character meshes, ropes, pictures and material one excluded. A
    // test that needs one of them calls RayCast directly.
    bool Cast(Vector4 start, Vector4 direction, float length, RayHit& hit, int32_t frontFaces = 0,
              GameObject* excluded = nullptr, GameObject* only = nullptr)
    {
        return level->RayCast(start, direction, length, &hit, frontFaces, excluded, only, 0, 0, 0, 0);
    }

    // Held by value: members are destroyed after the destructor body, so gWaterProcess stays valid
    // while the level is being deleted.
    WaterProcess water;
    Level* level = nullptr;
};

// Unit length, so ray lengths and hit distances are in world units. With w at 0, moving along it
// keeps the start's w of 1.
const Vector4 kRight = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
} // namespace

TEST_F(RayCastFixture, RayFromOutsideHitsTheNearestEdge)
{
    GO_Mesh* square = Square(10, 10, 14, 14);
    RayHit hit;
    // A height of 12.5 falls between the left side's points at 12 and 13, so the hit must come
    // from the segment joining them, not from a point itself.
    ASSERT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, hit));
    EXPECT_TRUE(hit.mHit);
    EXPECT_EQ(hit.mOwner, square);
    EXPECT_NEAR(hit.mPoint.x, 10.0f, 1e-5f);
    EXPECT_NEAR(hit.mPoint.y, 12.5f, 1e-5f);
    EXPECT_EQ(hit.mPoint.w, 1.0f);
    EXPECT_NEAR(hit.mDistance, 5.0f, 1e-5f);
    EXPECT_NEAR(hit.mNormal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.mEdgeNormal.x, -1.0f, 1e-5f);
    // The record keeps the length that was asked for, 20, apart from the distance of 5 to the hit.
    EXPECT_EQ(hit.mLength, 20.0f);
    EXPECT_EQ(hit.mDirection.x, 1.0f);
    ASSERT_NE(hit.mPointA, nullptr);
    ASSERT_NE(hit.mPointB, nullptr);
    EXPECT_NEAR(hit.mPointA->mWorldPos.x, 10.0f, 1e-5f);
    EXPECT_NEAR(hit.mPointB->mWorldPos.x, 10.0f, 1e-5f);
}

TEST_F(RayCastFixture, MissLeavesTheMissRecord)
{
    Square(10, 10, 14, 14);
    RayHit hit;
    // Dirties the record first, so the checks below prove that a miss overwrites what an earlier
    // cast left behind.
    hit.mOwner = level->mObjects[0];
    hit.mHit = true;
    EXPECT_FALSE(Cast(VectorSet(5, 20, 0, 1), kRight, 20.0f, hit));
    EXPECT_FALSE(hit.mHit);
    EXPECT_EQ(hit.mOwner, nullptr);
    EXPECT_NEAR(hit.mPoint.x, 25.0f, 1e-5f); // the end of the ray
    EXPECT_EQ(hit.mStart.x, 5.0f);

    // Wholly left of the grid, and wholly right of it.
    EXPECT_FALSE(Cast(VectorSet(-50, 12, 0, 1), kRight, 40.0f, hit));
    EXPECT_FALSE(Cast(VectorSet(300, 12, 0, 1), kRight, 40.0f, hit));
}

TEST_F(RayCastFixture, FrontFacesOnlyCountFromOutside)
{
    Square(10, 10, 14, 14);
    RayHit hit;
    // From outside, against the outer side: a hit either way.
    EXPECT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, hit, 1));
    // From inside the normals face along the ray: only without the filter.
    EXPECT_FALSE(Cast(VectorSet(12, 12.5f, 0, 1), kRight, 10.0f, hit, 1));
    // The ray runs from 12 to 22 and crosses the side at 14, well within reach. The miss just
    // before is therefore due to the filter and not to the length.
    ASSERT_TRUE(Cast(VectorSet(12, 12.5f, 0, 1), kRight, 10.0f, hit, 0));
    EXPECT_NEAR(hit.mPoint.x, 14.0f, 1e-5f);
}

TEST_F(RayCastFixture, OwnerFiltersDecideWhichOutlinesCount)
{
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so a row can carry its
        // own change to the square.
        void (*prepare)(GO_Mesh*);
        int32_t includeCharacterMeshes;
        int32_t includeRopes;
        int32_t includePictures;
        int32_t includeMaterialOne;
        bool hit;
    };
    // The four numbers follow the order of the include fields above. The path object row sets them
    // all and still expects a miss, so no flag lets it through. The two character rows use marks 1
    // and 2, showing that both values count as marked.
    const Case cases[] = {
        {"plain shape", [](GO_Mesh*) {}, 0, 0, 0, 0, true},
        {"thin shape", [](GO_Mesh* m) { m->mDepth = 1.0f; }, 0, 0, 0, 0, false},
        {"path object", [](GO_Mesh* m) { m->mPathObject = 1; }, 1, 1, 1, 1, false},
        {"rope", [](GO_Mesh* m) { m->mIsRope = true; }, 0, 0, 0, 0, false},
        {"rope allowed", [](GO_Mesh* m) { m->mIsRope = true; }, 0, 1, 0, 0, true},
        {"picture", [](GO_Mesh* m) { m->mPicIndex = 1; }, 0, 0, 0, 0, false},
        {"picture allowed", [](GO_Mesh* m) { m->mPicIndex = 1; }, 0, 0, 1, 0, true},
        {"material one", [](GO_Mesh* m) { m->mIsIce = 1; }, 0, 0, 0, 0, false},
        {"material one allowed", [](GO_Mesh* m) { m->mIsIce = 1; }, 0, 0, 0, 1, true},
        {"character disc", [](GO_Mesh* m) { m->mCharacterMeshMark = 1; }, 0, 0, 0, 0, false},
        {"character disc allowed", [](GO_Mesh* m) { m->mCharacterMeshMark = 2; }, 1, 0, 0, 0, true},
        {"dynamic shape", [](GO_Mesh* m) { m->mMeshType = kMeshDynamic; }, 0, 0, 0, 0, false},
        {"liquid generator", [](GO_Mesh* m) { m->mGenerateLiquidType = 1; }, 0, 0, 0, 0, false},
        {"loose pieces", [](GO_Mesh* m) { gParticleMesh = m; }, 0, 0, 0, 0, false},
    };
    GO_Mesh* square = Square(10, 10, 14, 14);
    for (const Case& c : cases)
    {
        // A default mesh supplies the normal depth, so the baseline follows the class. All fields
        // a row may change are restored here; a new row that touches another field needs its reset
        // added too.
        GO_Mesh reset;
        square->mDepth = reset.mDepth;
        square->mPathObject = 0;
        square->mIsRope = false;
        square->mPicIndex = 0;
        square->mIsIce = 0;
        square->mCharacterMeshMark = 0;
        square->mMeshType = kMeshStatic;
        square->mGenerateLiquidType = 0;
        gParticleMesh = nullptr;
        c.prepare(square);
        RayHit hit;
        const bool got = level->RayCast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, &hit, 0, nullptr, nullptr,
                                        c.includeCharacterMeshes, c.includeRopes, c.includePictures,
                                        c.includeMaterialOne);
        EXPECT_EQ(got, c.hit) << c.what;
    }
    // The last row leaves this global pointing at the square, which would otherwise carry over
    // into later tests.
    gParticleMesh = nullptr;
}

TEST_F(RayCastFixture, ExcludedAndOnlyOwnersChooseAmongShapes)
{
    GO_Mesh* nearShape = Square(10, 10, 12, 14);
    GO_Mesh* farShape = Square(20, 10, 22, 14);
    RayHit hit;
    // The ray covers x from 5 to 35 and so crosses both shapes. The near one wins unless it is
    // excluded or the search is limited to the far one.
    ASSERT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 30.0f, hit, 0, nearShape));
    EXPECT_EQ(hit.mOwner, farShape);
    ASSERT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 30.0f, hit, 0, nullptr, farShape));
    EXPECT_EQ(hit.mOwner, farShape);
    ASSERT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 30.0f, hit));
    EXPECT_EQ(hit.mOwner, nearShape);
}

TEST_F(RayCastFixture, TheFirstFoundOfTwoEqualHitsWins)
{
    // Two shapes share the edge x = 10; the one entered first in the grid wins.
    GO_Mesh* first = Square(8, 10, 10, 14);
    GO_Mesh* second = Square(10, 10, 12, 14);
    RayHit hit;
    // From the left the first shape's own side at 8 comes before the shared one, and from the
    // right the second shape's side at 12 does. Neither cast depends on the tie.
    ASSERT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, hit, 0, nullptr, nullptr));
    EXPECT_NEAR(hit.mPoint.x, 8.0f, 1e-5f);

    ASSERT_TRUE(Cast(VectorSet(15, 12.5f, 0, 1), VectorSet(-1, 0, 0, 0), 20.0f, hit));
    EXPECT_NEAR(hit.mPoint.x, 12.0f, 1e-5f);

    // Only the shared edge in reach: from the middle of the edge both owners
    // cross at the same place and the earlier grid entry is kept.
    ASSERT_TRUE(Cast(VectorSet(9.5f, 12.5f, 0, 1), kRight, 1.0f, hit));
    EXPECT_NEAR(hit.mPoint.x, 10.0f, 1e-5f);
    EXPECT_EQ(hit.mOwner, first);

    // Re-enters the shapes in reverse grid order but restores the object list as first, second.
    // The changed winner then shows that grid order settles the tie, not list order. Both must
    // return to the list so the destructor can free their outlines.
    level->mObjects.clear();
    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    water.AddObject(second);
    water.AddObject(first);
    level->mObjects = {first, second};
    ASSERT_TRUE(Cast(VectorSet(9.5f, 12.5f, 0, 1), kRight, 1.0f, hit));
    EXPECT_EQ(hit.mOwner, second);
}

TEST_F(RayCastFixture, WideningSearchesOneCellMoreOnEverySide)
{
    // A long edge whose two points lie outside the ray's own cells.
    Shape({VectorSet(10, 10.5f, 0, 0), VectorSet(12, 10.5f, 0, 0), VectorSet(12, 13.5f, 0, 0),
           VectorSet(10, 13.5f, 0, 0)},
          true);
    RayHit hit;
    // The ray spans x from 9.5 to 10.5 at height 12 and crosses the side at x = 10. That side's
    // end points are at heights 10.5 and 13.5, each 1.5 away, so the crossing is missed unless the
    // search looks beyond the ray's own cells.
    const Vector4 start = VectorSet(9.5f, 12.0f, 0, 1);
    EXPECT_FALSE(Cast(start, kRight, 1.0f, hit));

    level->mRayWiden = 1; // the next cast only
    EXPECT_TRUE(Cast(start, kRight, 1.0f, hit));
    EXPECT_EQ(level->mRayWiden, 0);
    EXPECT_FALSE(Cast(start, kRight, 1.0f, hit));

    level->mRayWiden = 2; // every cast, and the value stays
    EXPECT_TRUE(Cast(start, kRight, 1.0f, hit));
    EXPECT_TRUE(Cast(start, kRight, 1.0f, hit));
    EXPECT_EQ(level->mRayWiden, 2);
}

// Ray ends come from object positions, which a level file can set to
// anything: ends beyond the range of an int, infinite or not a number are
// brought to the grid's edge as floats (never turned into an int out of
// range) and find nothing, while a ray of ordinary size still hits.
TEST_F(RayCastFixture, EndsBeyondAnyIntegerOrNotANumberFindNothing)
{
    GO_Mesh* square = Square(10, 10, 14, 14);
    const Vector4 kLeft = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* what;
        Vector4 start;
        Vector4 direction;
        float length;
    };
    // An int ends near 2.1e9, so 3.0e9 is out of range yet still an ordinary float. The rows spoil
    // one input at a time: in "far above" x stays within reach, and with a NaN length the start is
    // good but the end is not.
    const Case cases[] = {
        {"wholly beyond the right", VectorSet(3.0e9f, 12.5f, 0, 1), kRight, 1.0e9f},
        {"wholly beyond the left", VectorSet(-3.0e9f, 12.5f, 0, 1), kLeft, 1.0e9f},
        {"far above", VectorSet(12.0f, 3.0e9f, 0, 1), kRight, 20.0f},
        {"an infinite start", VectorSet(-INFINITY, 12.5f, 0, 1), kRight, 20.0f},
        {"a start that is no number", VectorSet(NAN, 12.5f, 0, 1), kRight, 20.0f},
        {"a length that is no number", VectorSet(5, 12.5f, 0, 1), kRight, NAN},
        {"a height that is no number", VectorSet(5, NAN, 0, 1), kRight, 20.0f},
    };
    for (const Case& c : cases)
    {
        RayHit hit;
        EXPECT_FALSE(Cast(c.start, c.direction, c.length, hit)) << c.what;
        EXPECT_FALSE(hit.mHit) << c.what;
        EXPECT_EQ(hit.mOwner, nullptr) << c.what;
    }
    RayHit hit;
    // The same square is hit by a normal ray, so the misses above come from the bad values and not
    // from an unreachable shape.
    EXPECT_TRUE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, hit));
    EXPECT_EQ(hit.mOwner, square);
}

TEST_F(RayCastFixture, RemovedShapesLeaveTheGrid)
{
    GO_Mesh* square = Square(10, 10, 14, 14);
    // The square stays in the level's object list and leaves the grid alone. The miss shows that
    // rays find shapes through the grid, while the destructor can still free the outline.
    water.RemoveObject(square);
    RayHit hit;
    EXPECT_FALSE(Cast(VectorSet(5, 12.5f, 0, 1), kRight, 20.0f, hit));
}

TEST_F(RayCastFixture, PointsInsideAnOutlineAreFound)
{
    GO_Mesh* square = Square(10, 10, 14, 14);
    EXPECT_TRUE(level->IsInsideAnyObject(VectorSet(12, 12, 0, 0)));
    EXPECT_FALSE(level->IsInsideAnyObject(VectorSet(16, 12, 0, 0)));
    // The tested point is about 17 units from the origin, far outside a radius of 1.
    square->mRadius = 1.0f; // too far from its position (the origin) to count
    EXPECT_FALSE(level->IsInsideAnyObject(VectorSet(12, 12, 0, 0)));
    // Restoring the radius leaves the mesh type as the sole reason for the next result.
    square->mRadius = 1000.0f;
    square->mMeshType = kMeshPart;
    EXPECT_FALSE(level->IsInsideAnyObject(VectorSet(12, 12, 0, 0)));
}

TEST_F(RayCastFixture, LooseJointsWeldTheTwoNearestShapesOrAreMarked)
{
    GO_Mesh* left = Square(10, 10, 12, 14);
    GO_Mesh* right = Square(12.5f, 10, 14.5f, 14);
    auto* weld = new GO_Mesh();
    weld->mMeshType = kMeshPart;
    weld->mJointType = 5;
    // Sits in the gap between the shapes, 0.2 from the left one's side at 12 and 0.3 from the
    // right one's at 12.5.
    weld->SetPosition(12.2f, 12.0f, 0.0f, 0.0f);
    level->AddGameObject(weld);
    auto* stray = new GO_Mesh();
    stray->mMeshType = kMeshPart;
    stray->mJointType = 5;
    stray->SetPosition(40.0f, 40.0f, 0.0f, 0.0f);
    level->AddGameObject(stray);
    // Positions a level file may hold: none of them names a cell.
    std::vector<GO_Mesh*> lost;
    for (const Vector4& at : {VectorSet(3.0e9f, 12.0f, 0, 0), VectorSet(-3.0e9f, 12.0f, 0, 0),
                              VectorSet(12.2f, NAN, 0, 0), VectorSet(INFINITY, 12.0f, 0, 0)})
    {
        auto* far = new GO_Mesh();
        far->mMeshType = kMeshPart;
        far->mJointType = 5;
        far->SetPosition(at.x, at.y, at.z, at.w);
        level->AddGameObject(far);
        lost.push_back(far);
    }

    // One call handles the good joint, the stray and the unusable positions together, so a bad
    // joint must not disturb the weld.
    level->AttachFreeJoints();

    EXPECT_EQ(weld->mRemoveCode, 0);
    // The joint counts both shapes it holds, while each shape counts the one joint.
    EXPECT_EQ(weld->mWelded, 2);
    EXPECT_EQ(left->mWelded, 1);
    EXPECT_EQ(right->mWelded, 1);
    EXPECT_EQ(stray->mRemoveCode, 1); // nothing to hold on to
    for (const GO_Mesh* far : lost)
    {
        EXPECT_EQ(far->mRemoveCode, 1);
        // A joint marked for removal must not have attached itself to anything first.
        EXPECT_TRUE(far->mObjects.empty());
    }
}
