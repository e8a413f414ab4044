// The water process's rebuild of the point grid: the outline points of the
// level's shapes at their positions of this frame, with their motion.

#include "editor/Editor.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <vector>

namespace
{
// Places outlines of known shape in the level and compares the global point grid with cells worked
// out by hand. Ring builds a shape, lists it in the level and passes it to AddObject; Update then
// rebuilds the grid from the level's list, and Holds and Total read the result. The grid arrays
// and the level pointer are global, so the fixture clears them before and after each test. A test
// that sets gEditor to a local editor has to reset it before that editor goes out of scope.
struct GridRebuildTest : ::testing::Test
{
    GridRebuildTest()
    {
        gLevel = &level;
        gEditor = nullptr;
        Clear();
    }
    ~GridRebuildTest() override
    {
        gLevel = nullptr;
        Clear();
    }

    // All zero is an empty grid. Cells left from another test would hold pointers to outline
    // points that are no longer its own.
    static void Clear()
    {
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        std::memset(gGridEmitterCount, 0, sizeof(gGridEmitterCount));
        std::memset(gGridEmitterSumX, 0, sizeof(gGridEmitterSumX));
        std::memset(gGridEmitterSumY, 0, sizeof(gGridEmitterSumY));
    }

    // A shape of the level with a ring of count points of the radius around
    // its position, entered into the grid as the level adds it.
    GO_Mesh* Ring(float x, float y, float radius, int32_t count, int32_t meshType = kMeshStatic)
    {
        auto* mesh = new GO_Mesh();
        mesh->mMeshType = meshType;
        mesh->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        for (int32_t i = 0; i < count; ++i)
        {
            // Spreads the points evenly from angle 0, so with 8 points number 0 lies to the right
            // and number 2 on top.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            LinePoint* point = AllocLinePoint(mesh);
            // Positions are relative to the shape. The rebuild turns and moves them into the
            // world, so a test moves the whole ring by changing mPosition alone.
            point->mPos = VectorSet(radius * std::cos(a), radius * std::sin(a), 0.0f, 0.0f);
            point->mNormal = VectorSet(std::cos(a), std::sin(a), 0.0f, 0.0f);
            mesh->mlinepoints.push_back(point);
        }
        level.mObjects.push_back(mesh);
        // Comes last because AddObject enters the points the outline has at that moment. It takes
        // static and no-physics shapes; others are left for the rebuild or stay out.
        water.AddObject(mesh);
        return mesh;
    }

    // The arrays are indexed by row first, although the column is the first parameter. Only slots
    // below the cell's count are looked at.
    static bool Holds(int32_t column, int32_t row, const LinePoint* point)
    {
        for (int32_t i = 0; i < gLinePointGridCount[row][column]; ++i)
        {
            if (gLinePointGrid[row][column][i] == point)
            {
                return true;
            }
        }
        return false;
    }

    // Adds up the counts, not the pointers, so slots emptied by RemoveObject are still included
    // until the next rebuild.
    static int32_t Total()
    {
        int32_t total = 0;
        for (const auto& row : gLinePointGridCount)
        {
            for (const int32_t count : row)
            {
                total += count;
            }
        }
        return total;
    }

    Level level;
    WaterProcess water;
};
} // namespace

TEST_F(GridRebuildTest, AMovedShapesPointsSitInTheirNewCellsWithTheirMotion)
{
    GO_Mesh* mesh = Ring(10.5f, 10.5f, 1.0f, 8);
    // Turned a quarter in the play plane and moved.
    mesh->mPosition = VectorSet(30.25f, 40.5f, 0.0f, 0.0f);
    mesh->mAngles.z = 1.5707963f;
    // The positions from the time of adding are what the first rebuild measures motion from, and
    // Update overwrites them.
    std::vector<Vector4> before;
    for (const LinePoint* point : mesh->mlinepoints)
    {
        before.push_back(point->mWorldPos);
    }
    water.Update();
    // Eight in all, together with each point found in its new cell below, means that none stayed
    // behind in an old one.
    EXPECT_EQ(Total(), 8);
    for (size_t i = 0; i < mesh->mlinepoints.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "point " << i);
        const LinePoint* point = mesh->mlinepoints[i];
        // The quarter turn takes (x, y) to (-y, x).
        const float wx = 30.25f - point->mPos.y;
        const float wy = 40.5f + point->mPos.x;
        EXPECT_NEAR(point->mWorldPos.x, wx, 1e-4);
        EXPECT_NEAR(point->mWorldPos.y, wy, 1e-4);
        EXPECT_NEAR(point->mGridPos.x, wx, 1e-4);
        EXPECT_NEAR(point->mWorldNormal.x, -point->mNormal.y, 1e-5);
        EXPECT_NEAR(point->mWorldNormal.y, point->mNormal.x, 1e-5);
        EXPECT_NEAR(point->mVel.x, wx - before[i].x, 1e-4);
        EXPECT_NEAR(point->mVel.y, wy - before[i].y, 1e-4);
        EXPECT_TRUE(Holds(static_cast<int32_t>(wx), static_cast<int32_t>(wy), point));
        EXPECT_EQ(point->mGridX, static_cast<int32_t>(wx));
        EXPECT_EQ(point->mGridY, static_cast<int32_t>(wy));
    }
    EXPECT_EQ(gLinePointGridCount[10][10], 0) << "the old cells are empty";

    // A frame later without motion the points stand still.
    water.Update();
    EXPECT_EQ(Total(), 8);
    for (const LinePoint* point : mesh->mlinepoints)
    {
        EXPECT_NEAR(point->mVel.x, 0.0f, 1e-5);
        EXPECT_NEAR(point->mVel.y, 0.0f, 1e-5);
    }
}

TEST_F(GridRebuildTest, PinnedShapesStayJointPartsNeverEnterAndCellsHoldAtMost49)
{
    // Pinned with the editor closed: kept in its cells without being placed
    // again; the same shape moves while it rides a path.
    GO_Mesh* pinned = Ring(20.5f, 20.5f, 0.3f, 4);
    pinned->mPinned = 1;
    // The position changes after the shape was entered. If the rebuild placed a pinned shape anew,
    // its points would turn up in cell (60, 60).
    pinned->mPosition = VectorSet(60.5f, 60.5f, 0.0f, 0.0f);
    // Part objects keep out of the grid.
    GO_Mesh* part = Ring(80.5f, 80.5f, 0.3f, 4, kMeshPart);
    part->mPosition = VectorSet(81.5f, 80.5f, 0.0f, 0.0f);
    // Sixty points in one cell: 49 enter.
    Ring(100.5f, 100.5f, 0.3f, 60);
    water.Update();
    EXPECT_EQ(gLinePointGridCount[20][20], 4);
    EXPECT_EQ(gLinePointGridCount[60][60], 0);
    EXPECT_EQ(gLinePointGridCount[80][81], 0);
    EXPECT_EQ(gLinePointGridCount[80][80], 0);
    EXPECT_EQ(gLinePointGridCount[100][100], kLinePointGridCellPoints);
    // The four pinned points and the one full cell make up the whole grid, so the 11 points too
    // many did not spill into neighbouring cells.
    EXPECT_EQ(Total(), 4 + kLinePointGridCellPoints);

    // Riding a path overrides the pin, so the position set earlier now takes effect.
    pinned->mOnPath = 1;
    water.Update();
    EXPECT_EQ(gLinePointGridCount[20][20], 0);
    EXPECT_EQ(gLinePointGridCount[60][60], 4) << "riding a path it moves";
}

TEST_F(GridRebuildTest, PointsOutsideTheGridAreLeftOutAndTheWindGridIsCleared)
{
    GO_Mesh* mesh = Ring(128.5f, 64.5f, 1.0f, 8);
    gGridEmitterCount[5][6] = 3;
    gGridEmitterSumX[5][6] = 1.5f;
    // The last cell of the grid, to show that the clearing reaches the very end of the array.
    gGridEmitterSumY[127][255] = -2.0f;
    struct Place
    {
        float x;
        float y;
        // Of the 8 points at x 255.5, those at 256.5 and twice at 256.2 fall outside, which leaves
        // 5. At y -0.5 the points at -1.5 and twice at -1.2 are out, while two at -0.5 truncate to
        // row 0 and count.
        int32_t entered;
    };
    // At x 255.5 the ring reaches past column 255; at y -0.5 the cells still
    // hold the points between -1 and 0 (truncation toward zero).
    const Place places[] = {{300.0f, 64.5f, 0}, {128.5f, 140.0f, 0}, {-5.0f, 64.5f, 0},
                            {255.5f, 64.5f, 5}, {128.5f, -0.5f, 5}};
    for (const Place& p : places)
    {
        mesh->mPosition = VectorSet(p.x, p.y, 0.0f, 0.0f);
        water.Update();
        // The same shape is used for all places, so the total also shows that each rebuild starts
        // from an empty grid.
        EXPECT_EQ(Total(), p.entered) << p.x << ", " << p.y;
    }
    EXPECT_EQ(gGridEmitterCount[5][6], 0);
    EXPECT_EQ(gGridEmitterSumX[5][6], 0.0f);
    EXPECT_EQ(gGridEmitterSumY[127][255], 0.0f);
}

TEST_F(GridRebuildTest, OnlyStaticAndNoPhysicsShapesEnterWhenAddedAndEveryShapeButPartsOnRebuild)
{
    struct Case
    {
        int32_t meshType;
        bool entersWhenAdded;
        bool entersOnRebuild;
    };
    const Case cases[] = {{kMeshStatic, true, true},
                          {kMeshNoPhysics, true, true},
                          {kMeshPart, false, false},
                          {kMeshDynamic, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mesh type " << c.meshType);
        Clear();
        // Takes the shape of the case before out of the level, or the rebuild would enter it again
        // and blur the count.
        level.mObjects.clear();
        // Sixty points in one cell: at most 49 of them enter.
        Ring(40.5f, 40.5f, 0.3f, 60, c.meshType);
        // Read before the rebuild, so this shows what AddObject did by itself. A dynamic shape has
        // no points in the grid until Update runs.
        EXPECT_EQ(gLinePointGridCount[40][40], c.entersWhenAdded ? kLinePointGridCellPoints : 0);
        water.Update();
        EXPECT_EQ(gLinePointGridCount[40][40], c.entersOnRebuild ? kLinePointGridCellPoints : 0);
        EXPECT_EQ(Total(), c.entersOnRebuild ? kLinePointGridCellPoints : 0);
    }
}

TEST_F(GridRebuildTest, ARemovedShapeLeavesEmptySlotsThatEveryReaderSkips)
{
    Editor editor; // closed: the grid job runs all of its steps
    gEditor = &editor;
    // The two rings share a centre, and the inner one is removed. A reader that still saw its
    // points would find them first at the centre, 0.4 away instead of 0.8.
    GO_Mesh* gone = Ring(50.5f, 50.5f, 0.4f, 12);
    GO_Mesh* kept = Ring(50.5f, 50.5f, 0.8f, 12);
    // The kept shape's outline is a ring, as a built shape's is.
    for (size_t i = 0; i < kept->mlinepoints.size(); ++i)
    {
        LinePoint* point = kept->mlinepoints[i];
        // The remainder links the last point back to the first and closes the outline.
        point->mNext = kept->mlinepoints[(i + 1) % kept->mlinepoints.size()];
        point->mNext->mPrev = point;
    }
    const int32_t before = Total();
    // Has to come before the points are freed, because the cells would otherwise go on pointing at
    // points given back to the pool.
    water.RemoveObject(gone);
    EXPECT_EQ(Total(), before) << "the counts stay until the next rebuild";
    FreeLinePoints(gone->mlinepoints);

    RayHit hit;
    ASSERT_TRUE(level.RayCast(VectorSet(48.0f, 50.5f, 0, 0), VectorSet(1, 0, 0, 0), 5.0f, &hit, 0, nullptr, nullptr, 0,
                              0, 1, 1));
    EXPECT_EQ(hit.mOwner, kept);
    // The left edge of the outer ring: 50.5 - 0.8 = 49.7.
    EXPECT_NEAR(hit.mPoint.x, 49.7f, 0.05f);
    const LinePoint* nearest = FindNearestGridPoint(VectorSet(50.5f, 50.5f, 0, 0), nullptr, nullptr, 1, 0);
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->mOwner, kept);
    // Nothing is compared afterwards; the job only has to get through cells with empty slots.
    water.RunGridJob();

    // The rebuild compacts the cells to the shape that is left.
    level.mObjects.erase(std::find(level.mObjects.begin(), level.mObjects.end(), gone));
    delete gone;
    water.Update();
    EXPECT_EQ(Total(), 12);
    gEditor = nullptr;
}

TEST_F(GridRebuildTest, TheRebuildAndTheJobKeepInsideTheGridWhateverSizeTheLevelGives)
{
    Editor editor;
    gEditor = &editor;
    Ring(200.5f, 100.5f, 0.3f, 8);
    struct Case
    {
        float levX;
        float levY;
        int32_t entered;
    };
    const float nan = std::nanf("");
    // The ring sits in column 200, row 100. A size of 200.6 x 100.6 still takes in that cell,
    // though it covers only part of it, while a width of 150 ends before it. Sizes that are not a
    // number or negative give no cells, and huge ones are held to the grid. Converting such a
    // float to an integer unchecked is undefined in C++.
    const Case cases[] = {{256.0f, 128.0f, 8}, {1.0e9f, 1.0e9f, 8},  {200.6f, 100.6f, 8}, {150.0f, 128.0f, 0},
                          {nan, nan, 0},       {-5.0f, -5.0f, 0},     {256.0f, -1.0e9f, 0}, {1.0e30f, 1.0e30f, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.levX << " x " << c.levY);
        // Starts from an empty grid, so the count below comes from this size alone.
        Clear();
        level.mLevX = c.levX;
        level.mLevY = c.levY;
        water.Update();
        water.RunGridJob();
        // Put back before the checks, so a failed assertion does not leave the odd size in the
        // level.
        level.mLevX = 256.0f;
        level.mLevY = 128.0f;
        EXPECT_EQ(gLinePointGridCount[100][200], c.entered);
        for (const auto& row : gLinePointGridCount)
        {
            for (const int32_t count : row)
            {
                ASSERT_GE(count, 0);
                ASSERT_LE(count, kLinePointGridCellPoints);
            }
        }
    }
    EXPECT_EQ(LevelGridCells(false, 0.0f, kLinePointGridColumns), kLinePointGridColumns) << "no level: the whole grid";
    // With a level present a size of 0 means no cells, unlike the missing level above, where the
    // size is ignored.
    EXPECT_EQ(LevelGridCells(true, 0.0f, kLinePointGridColumns), 0);
    gEditor = nullptr;
}
