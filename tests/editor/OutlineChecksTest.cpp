// The drawing page's outline checks: the seam check, the simple-path and
// size checks, and a level's sharp-object cut running its outline through
// the loop removal.

#include "support/ShapeDrawingWorld.h"

#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Runs the drawing page's checks over hand-written point lists and compares both the verdict and
// the points each check marks. ShapeDrawingWorld draws a list into its own path, the page checks
// it, and Faulty then reads the marks back from the points themselves, so the check has to run
// first. The last test enters through the level instead and reads what the page handed to the
// alteration. The destructor body returns the page's path to the pool while the world member still
// exists.
struct OutlineChecks : ::testing::Test
{
    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;

    ~OutlineChecks() override { FreeLinePoints(page.mPath); }

    std::vector<int32_t> Faulty() const
    {
        std::vector<int32_t> faulty;
        for (size_t i = 0; i < world.mPath.size(); ++i)
        {
            if (world.mPath[i]->mPointKind == kFaultyPointKind)
            {
                faulty.push_back(static_cast<int32_t>(i));
            }
        }
        return faulty;
    }
};

Vector4 P(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}

// A ring of 12 points whose segments 4 and 6 cross, away from the seam.
const std::vector<Vector4> kMiddleCrossing = {P(0, 0), P(1, 0),    P(2, 0), P(3, 0), P(4, 0), P(6, 2),
                                              P(6, 0.5f), P(4.5f, 1.5f), P(4, 3), P(2, 3), P(0, 3), P(0, 1.5f)};
// Segments 0 and 2 cross at (1, 1), and between them they own the four points.
const std::vector<Vector4> kBowTie = {P(0, 0), P(2, 2), P(2, 0), P(0, 2)};
// A plain square but for a point on top of its neighbour.
const std::vector<Vector4> kCrowded = {P(0, 0), P(2, 0), P(2.005f, 0.005f), P(2, 2), P(0, 2)};
} // namespace

TEST_F(OutlineChecks, TheSeamCheckLooksForCrossingsOnlyNearTheSeam)
{
    struct Case
    {
        const char* name;
        std::vector<Vector4> ring;
        int32_t seam;
        bool passes;
        std::vector<int32_t> faulty;
    };
    // A crossing marks both ends of both segments: segments 4 and 6 meet at (5.1, 1.1), which
    // gives 4, 5, 6 and 7. A crowded pair marks only its first point: points 1 and 2 are about
    // 0.007 apart and only 1 is listed.
    const Case cases[] = {
        {"a crossing in the middle, seam 0", kMiddleCrossing, 0, true, {}},
        {"a crossing in the middle, seam 4 reaches it", kMiddleCrossing, 4, false, {4, 5, 6, 7}},
        {"a bow tie, all seam", kBowTie, 0, false, {0, 1, 2, 3}},
        {"crowded, seam 0", kCrowded, 0, false, {1}},
        {"seam -1: crowded points only", kCrowded, -1, false, {1}},
        {"seam -1: crossings pass", kBowTie, -1, true, {}},
        {"seam below -1: crowded points pass unmarked", kCrowded, -2, true, {}},
        {"seam below -1: crossings pass unmarked", kBowTie, -5, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.DrawPath(c.ring);
        EXPECT_EQ(page.CheckOutlineSeam(world.mPath, c.seam), c.passes);
        // The whole list is compared, so an empty one also demands that no point is left marked.
        EXPECT_EQ(Faulty(), c.faulty);
        EXPECT_EQ(world.mPath[0]->mPrev, world.mPath.back()) << "linked into a ring";
    }
}

// The repair loop of the stroke and of rebuilt shapes: the marked points
// leave, and the ring passes afterwards.
TEST_F(OutlineChecks, DroppingTheMarkedPointsRepairsACrossing)
{
    world.DrawPath(kMiddleCrossing);
    for (LinePoint* point : world.mPath)
    {
        point->mCutMark = 1;
    }
    // The removal works from the marks this call leaves, so without a failed check there is
    // nothing to repair and the test stops.
    ASSERT_FALSE(page.CheckOutline(world.mPath));
    EXPECT_EQ(Faulty(), (std::vector<int32_t>{4, 5, 6, 7}));
    SimplifyOutline(world.mPath, 10, 0.3f, -0.4f);
    // Points 0 to 3 and 8 to 11 remain, eight in all.
    EXPECT_EQ(world.mPath.size(), kMiddleCrossing.size() - 4);
    EXPECT_TRUE(page.CheckOutline(world.mPath));
}

TEST_F(OutlineChecks, ADrawnPathIsSimpleWhenNoTwoOfItsSegmentsCross)
{
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
        bool simple;
    };
    // Two points are refused although nothing can cross. In the last case a line from (4, -1) back
    // to (0, 0) would cross the second segment at (2, -0.5), so the result is true only if that
    // gap is left out.
    const Case cases[] = {
        {"two points", {P(0, 0), P(1, 0)}, false},
        {"an L", {P(0, 0), P(1, 0), P(1, 1)}, true},
        {"a Z folded over itself", {P(0, 0), P(2, 2), P(2, 0), P(0, 2)}, false},
        {"back to its start: the ends meet exactly", {P(0, 0), P(2, 0), P(2, 2), P(0, 0)}, true},
        {"the gap back to the first point is not a segment", {P(0, 0), P(2, -2), P(2, 2), P(4, 2), P(4, -1)}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.DrawPath(c.path);
        page.mPath = world.mPath;
        EXPECT_EQ(page.IsDrawPathSimple(), c.simple);
        // These pointers still belong to world.mPath; left here, they would also be freed by the
        // fixture's destructor.
        page.mPath.clear();
    }
}

TEST_F(OutlineChecks, APathIsRefusedFrom99_5UnitsAndNeedsAWidthAndAHeightForArea)
{
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
        bool allowed;
        bool area;
    };
    // The extent counts, not the coordinates: -50 to 49.45 is 99.45 and passes. 99.5 is exact as a
    // float, so those cases test the limit itself.
    const Case cases[] = {
        {"99.5 wide", {P(0, 0), P(99.5f, 0), P(99.5f, 1)}, false, true},
        {"99.45 wide", {P(0, 0), P(99.45f, 0), P(99.45f, 1)}, true, true},
        {"99.5 tall", {P(3, 0), P(3, 99.5f), P(4, 99.5f)}, false, true},
        {"99.45 tall, away from the origin", {P(-50, -50), P(-50, 49.45f), P(-49, 49.45f)}, true, true},
        {"empty", {}, true, false},
        {"a flat line", {P(0, 2), P(5, 2), P(9, 2)}, true, false},
        {"one point", {P(1, 1)}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.DrawPath(c.path);
        EXPECT_EQ(page.IsPathSizeAllowed(world.mPath), c.allowed);
        EXPECT_EQ(page.PathHasArea(world.mPath), c.area);
    }
}

// A level's sharp-object cut: its seven-point line becomes a twelve-point
// outline without loops for the alteration, and every point it took goes
// back; the level's own outlines stay as they were.
TEST_F(OutlineChecks, ASharpObjectCutHandsItsLoopFreeOutlineToTheAlteration)
{
    GO_Mesh* block = world.StaticBlock(0.0f, 0.0f, 40.0f, 10.0f);
    ASSERT_NE(block, nullptr);
    const size_t blockPoints = block->mlinepoints.size();
    struct Case
    {
        const char* name;
        Vector4 end;
        int32_t outlinePoints;
    };
    // The seven points give 2 * (7 - 1) = 12 outline points. The last end equals the start, so
    // that cut has no direction of its own.
    const Case cases[] = {
        {"a cut along x", VectorSet(24.0f, 10.0f, 0.0f, 1.0f), 12},
        {"a slanted cut", VectorSet(22.0f, 12.0f, 0.0f, 1.0f), 12},
        {"a cut of no length: every outline point on its centre", VectorSet(20.0f, 10.0f, 0.0f, 1.0f), 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t alterCount = page.mAlterCount;
        // Counted after the block is built, so its points do not enter the comparison.
        const int32_t freeBefore = LinePointFreeCount();
        ASSERT_EQ(gLevel->AddTerrainCut(VectorSet(20.0f, 10.0f, 0.0f, 0.0f), c.end, 3.0f, -1, 1, 4.0f), 0);
        gLevel->UpdateTerrainCuts();
        EXPECT_EQ(page.mAlterCount, alterCount + 1);
        EXPECT_EQ(page.mAlterPathSize, c.outlinePoints);
        EXPECT_EQ(page.mAlterPathDamage, 4.0f);
        EXPECT_TRUE(page.mPath.empty());
        EXPECT_TRUE(page.mOutlinePath.empty());
        EXPECT_EQ(LinePointFreeCount(), freeBefore) << "the cut's points went back to the pool";
        ASSERT_EQ(block->mlinepoints.size(), blockPoints);
        // A NaN from the cut without length, or a block point returned to the pool by mistake,
        // would show here.
        for (const LinePoint* point : block->mlinepoints)
        {
            EXPECT_TRUE(std::isfinite(point->mPos.x) && std::isfinite(point->mPos.y));
            EXPECT_EQ(point->mFree, 0);
        }
    }
}
