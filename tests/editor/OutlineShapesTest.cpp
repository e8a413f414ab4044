// The drawing page's outline makers: rectangles, ovals, strokes, a line's
// outline, cogs and the curve step of the spline and line tools, each with
// the exact points it leaves, and what each does with the point pool.

#include "support/ShapeDrawingWorld.h"

#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs the page's shape generators and compares the points they leave with positions worked out by
// hand or by the same formula. Makers that start from a line get it through SetPath; the result is
// then read from mPath or, for line outlines and cog corners, from mOutlinePath. Points come from
// one shared pool, so several tests also balance the free count against the path sizes. That
// balance holds only if replaced points are given back, which is why SetPath and the destructor
// free what the page still holds.
struct OutlineShapes : ::testing::Test
{
    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;

    ~OutlineShapes() override
    {
        FreeLinePoints(page.mPath);
        FreeLinePoints(page.mOutlinePath);
    }

    // Fills mPath with fresh points at the positions, each with its width
    // and anchor flag (0 leaves a point's own).
    void SetPath(const std::vector<Vector4>& positions, const std::vector<float>& widths = {},
                 const std::vector<int32_t>& anchors = {})
    {
        // The loop below only appends, so the old points have to leave the vector as well as
        // return to the pool.
        FreeLinePoints(page.mPath);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            LinePoint* point = AllocLinePoint();
            // A failed ASSERT returns from this helper only; the calling test carries on with a
            // shorter path.
            ASSERT_NE(point, nullptr);
            point->mPos = positions[i];
            if (i < widths.size())
            {
                // A list shorter than the positions leaves the remaining points at their own
                // width. Unlike an anchor flag, a width of 0 is written.
                point->mLineWidth = widths[i];
            }
            if (i < anchors.size() && anchors[i] != 0)
            {
                point->mAnchor = anchors[i];
            }
            page.mPath.push_back(point);
        }
    }
};

// z and w are 0 on purpose: ExpectPoints compares them exactly.
Vector4 P(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}

// Copies the values, so the list stays usable after the points themselves are freed and taken
// again for another path.
std::vector<Vector4> Positions(const std::vector<LinePoint*>& path)
{
    std::vector<Vector4> out;
    for (const LinePoint* point : path)
    {
        out.push_back(point->mPos);
    }
    return out;
}

void ExpectPoints(const std::vector<LinePoint*>& path, const std::vector<Vector4>& expected)
{
    // A wrong count ends the helper before the loop could index past the shorter list.
    ASSERT_EQ(path.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // x and y may differ by a few float steps because they are computed; z and w must match
        // exactly.
        EXPECT_FLOAT_EQ(path[i]->mPos.x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(path[i]->mPos.y, expected[i].y) << "point " << i;
        EXPECT_EQ(path[i]->mPos.z, expected[i].z) << "point " << i;
        EXPECT_EQ(path[i]->mPos.w, expected[i].w) << "point " << i;
    }
}

// Twice the signed area: positive for a counter-clockwise ring.
float SignedArea2(const std::vector<LinePoint*>& path)
{
    // The modulo joins the last point to the first. For (0, 0), (0.5, 0), (0.5, 0.4), (0, 0.4) the
    // terms are 0, 0.2, 0.2 and 0, so the sum is 0.4 for an area of 0.2. An empty path gives 0.
    float sum = 0.0f;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const Vector4 a = path[i]->mPos;
        const Vector4 b = path[(i + 1) % path.size()]->mPos;
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Pairs of segments of the open path that cross without sharing a point.
int32_t OpenPathCrossings(const std::vector<LinePoint*>& path)
{
    int32_t crossings = 0;
    for (size_t i = 1; i < path.size(); ++i)
    {
        // Segment i ends at point i, and segment i + 1 starts there, so the first partner is i +
        // 2. With four points only segments 1 and 3 are compared; fewer points give 0. The gap
        // from the last point to the first is not tested.
        for (size_t j = i + 2; j < path.size(); ++j)
        {
            const Vector4 hit =
                SegmentIntersect2DNear(path[i - 1]->mPos, path[i]->mPos, path[j - 1]->mPos, path[j]->mPos, 0.0f);
            crossings += hit.w > 0.0f ? 1 : 0;
        }
    }
    return crossings;
}
} // namespace

// The edge cases whose answer is a list of points, one table: each case
// runs one operation of the page and names the path it reads back.
TEST_F(OutlineShapes, EdgeCasesLeaveTheirExactPoints)
{
    struct Case
    {
        const char* name;
        // The lambdas spell out their reference return type. Without it they would return a copy
        // of the vector, and the reference handed on by std::function would refer to a destroyed
        // temporary.
        std::function<const std::vector<LinePoint*>&(OutlineShapes&)> run;
        std::vector<Vector4> expected;
    };
    auto rectangle = [](Vector4 p1, Vector4 p2) {
        // The corners are captured by value, since the outer call has returned long before the
        // case runs.
        return [p1, p2](OutlineShapes& t) -> const std::vector<LinePoint*>& {
            t.page.MakeRectanglePath(p1, p2, t.page.mPath, 0);
            return t.page.mPath;
        };
    };
    // The line runs along y = 3 from x = 2. Its z and w are not 0, so the expected points also
    // show that both are carried into the outline. The results lie 1.5 to either side of x = 2
    // whatever the count, and the 0.4 width given to the line's points plays no part in them.
    auto lineOutline = [](size_t count) {
        return [count](OutlineShapes& t) -> const std::vector<LinePoint*>& {
            std::vector<Vector4> line;
            for (size_t i = 0; i < count; ++i)
            {
                line.push_back(VectorSet(2.0f + static_cast<float>(i), 3.0f, 0.5f, 0.25f));
            }
            t.SetPath(line, std::vector<float>(count, 0.4f));
            t.page.MakeLineOutline(1, 1.0f);
            return t.page.mOutlinePath;
        };
    };
    // Stations lie 0.65 apart from the first corner. A side of 2 has them at 0, 0.65, 1.3 and
    // 1.95, a side of 1 at 0 and 0.65, so the ring has 2 * (4 + 2) = 12 points. The way back uses
    // the same stations, so (1.95, 1) follows (2, 1) directly. A side of 1.3 has its third station
    // on the corner itself, which therefore appears twice.
    const Case cases[] = {
        {"rectangle (0,0)-(2,1): 4 along x, 2 along y",
         rectangle(P(0, 0), P(2, 1)),
         {P(0, 0), P(0.65f, 0), P(1.3f, 0), P(1.95f, 0), P(2, 0), P(2, 0.65f), P(2, 1), P(1.95f, 1), P(1.3f, 1),
          P(0.65f, 1), P(0, 1), P(0, 0.65f)}},
        {"small rectangle from its lower left, counter-clockwise", rectangle(P(0, 0), P(0.5f, 0.4f)),
         {P(0, 0), P(0.5f, 0), P(0.5f, 0.4f), P(0, 0.4f)}},
        {"small rectangle from its upper right, counter-clockwise", rectangle(P(0.5f, 0.4f), P(0, 0)),
         {P(0.5f, 0.4f), P(0, 0.4f), P(0, 0), P(0.5f, 0)}},
        {"small rectangle from its lower right, clockwise", rectangle(P(0.5f, 0), P(0, 0.4f)),
         {P(0.5f, 0), P(0, 0), P(0, 0.4f), P(0.5f, 0.4f)}},
        {"small rectangle from its upper left, clockwise", rectangle(P(0, 0.4f), P(0.5f, 0)),
         {P(0, 0.4f), P(0.5f, 0.4f), P(0.5f, 0), P(0, 0)}},
        {"a 1.3 side repeats its far corner", rectangle(P(0, 0), P(1.3f, 0.5f)),
         {P(0, 0), P(0.65f, 0), P(1.3f, 0), P(1.3f, 0), P(1.3f, 0.5f), P(1.3f, 0.5f), P(0.65f, 0.5f), P(0, 0.5f)}},
        {"a line of 1 point: two points at the page's width", lineOutline(1),
         {VectorSet(3.5f, 3, 0.5f, 0.25f), VectorSet(0.5f, 3, 0.5f, 0.25f)}},
        {"a line of 3 points", lineOutline(3), {VectorSet(3.5f, 3, 0.5f, 0.25f), VectorSet(0.5f, 3, 0.5f, 0.25f)}},
        {"a line of 4 points", lineOutline(4), {VectorSet(3.5f, 3, 0.5f, 0.25f), VectorSet(0.5f, 3, 0.5f, 0.25f)}},
        {"anchors closer than 0.5 in all: no curve samples",
         [](OutlineShapes& t) -> const std::vector<LinePoint*>& {
             // Long enough for the curve step to act; the curve test below shows that 0.2 is not.
             t.page.mBrushTimer = 0.3f;
             // The step starts at (1, 0), the last anchor before the final two points. The legs
             // measure 0.28 to the end point and 0.14 back, 0.42 together, so the first sample at
             // 0.5 is never reached.
             t.SetPath({P(0, 0), P(1, 0), P(1.1f, 0.1f), P(1.2f, 0.2f)}, {}, {1, 1, 1, 0});
             t.page.BendLastSegment();
             return t.page.mPath;
         },
         {P(0, 0), P(1, 0), P(1.1f, 0.1f), P(1.2f, 0.2f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<LinePoint*>& path = c.run(*this);
        ExpectPoints(path, c.expected);
        // Pool points are used again and again, so a link or mark from an earlier use must not
        // survive in a new outline.
        for (const LinePoint* point : path)
        {
            EXPECT_EQ(point->mNext, nullptr) << "no ring links";
            EXPECT_EQ(point->mPointKind, kPlainPointKind);
            EXPECT_EQ(point->mLoopMark, 0);
        }
        // The case's name selects this check and its expected direction: it has to begin with
        // "small rectangle", and "counter" in it means a positive area. Renaming a case can change
        // what is tested.
        if (c.expected.size() == 4 && std::string(c.name).find("small rectangle") == 0)
        {
            const bool counterClockwise = std::string(c.name).find("counter") != std::string::npos;
            EXPECT_EQ(SignedArea2(path) > 0.0f, counterClockwise);
        }
    }
    // These three checks read what the table's last case left in mPath, so the curve case has to
    // stay last. Its fourth point was given no anchor flag and must have gained one.
    EXPECT_EQ(page.mPathOpenEnd, 1) << "the curve step leaves the end following the cursor";
    EXPECT_EQ(page.mPath[2]->mAnchor, 1);
    EXPECT_EQ(page.mPath[3]->mAnchor, 1);
}

TEST_F(OutlineShapes, OvalsCountTheirPointsAndAFlatOneStaysFinite)
{
    struct Case
    {
        const char* name;
        Vector4 centre;
        Vector4 corner;
        size_t points; // 10 or fewer stay as made; more are resampled at 0.65
        bool hasArea;
    };
    // The half-axes are the distances from centre to corner in x and y, so (5, 5) and (6, 6) give
    // 1 and 1. A count of 0 means that the number of points is not checked.
    const Case cases[] = {
        {"half-axes 1: 8 raised to 10", P(5, 5), P(6, 6), 10, true},
        {"corner below the centre", P(0, 0), P(1, -1), 10, true},
        {"flat: the corner level with the centre", P(2, 3), P(5, 3), 0, false},
        {"tall and thin", P(0, 0), P(0.01f, 4), 0, true},
        {"a point", P(1, 1), P(1, 1), 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        page.mPath.push_back(AllocLinePoint()); // the oval frees what was there
        // Free points plus those in the path is a fixed sum while the oval is replaced. It
        // includes the extra point just pushed and, from the second case on, the previous oval.
        const int32_t freeBefore = LinePointFreeCount() + static_cast<int32_t>(page.mPath.size());
        page.MakeOvalPath(c.centre, c.corner);
        if (c.points != 0)
        {
            EXPECT_EQ(page.mPath.size(), c.points);
        }
        EXPECT_EQ(LinePointFreeCount(), freeBefore - static_cast<int32_t>(page.mPath.size()));
        const float dx = std::fabs(c.corner.x - c.centre.x);
        const float dy = std::fabs(c.corner.y - c.centre.y);
        EXPECT_FLOAT_EQ(page.mPath[0]->mPos.x, c.centre.x) << "the oval starts at its top";
        EXPECT_FLOAT_EQ(page.mPath[0]->mPos.y, c.centre.y + dy);
        for (const LinePoint* point : page.mPath)
        {
            ASSERT_TRUE(std::isfinite(point->mPos.x) && std::isfinite(point->mPos.y));
            // Holds for resampled ovals too: points placed along the edges between ellipse points
            // cannot leave its box.
            EXPECT_LE(std::fabs(point->mPos.x - c.centre.x), dx + 1e-4f);
            EXPECT_LE(std::fabs(point->mPos.y - c.centre.y), dy + 1e-4f);
            if (dy == 0.0f)
            {
                // A flat oval has to keep the centre's y exactly, without the tolerance used
                // above.
                EXPECT_EQ(point->mPos.y, c.centre.y);
            }
        }
        EXPECT_EQ(page.PathHasArea(page.mPath), c.hasArea);
        if (page.mPath.size() <= 10)
        {
            // Unresampled: the last point of the ellipse is the one kept.
            EXPECT_EQ(page.mLastPathPoint.x, page.mPath.back()->mPos.x);
            EXPECT_EQ(page.mLastPathPoint.y, page.mPath.back()->mPos.y);
            // The 1e-6 slack is for the oval that is a single point: there dx is 0 and x equals
            // the centre, which a strict comparison would otherwise refuse.
            EXPECT_GT(page.mPath[1]->mPos.x, c.centre.x - 1e-6f - dx) << "counter-clockwise: to the left first";
            EXPECT_LE(page.mPath[1]->mPos.x, c.centre.x);
        }
    }
}

// The ring's start and point order are left open: each case compares the bounding box, a few
// points that must be present, and for the circle the distance from its centre.
TEST_F(OutlineShapes, StrokesAreRoundedOrSquaredAtTheirEnds)
{
    struct Case
    {
        const char* name;
        Vector4 a;
        Vector4 b;
        float width;
        int32_t round;
        Vector4 box;                 // min x, min y, max x, max y of the ring
        std::vector<Vector4> holds;  // points the ring must hold
        float radiusAroundA;         // > 0: every point that far from a
    };
    // Half the width, 0.5, times 0.7071: the share of a diagonal offset that falls on each axis.
    const float h = 0.35355339f; // half the width of 1 along a diagonal
    // The 45 degree stroke goes 0.1 past its end, which is 0.0707 on each axis. With h added, its
    // box ends at 3 + 0.0707 + 0.3536 = 3.4243.
    const float reach = 0.1f * 0.70710677f;
    // Ten points from the top lie 36 degrees apart. One falls at the bottom, so the circle's box
    // is the full 1 up and down, but none falls at 90 degrees: the widest are at 72 and 108, which
    // gives 0.951 sideways.
    const float sin72 = 0.95105652f;
    const Case cases[] = {
        {"coinciding ends, round: a circle of radius w/2, 10 points", P(3, 3), P(3, 3), 2.0f, 1,
         {3 - sin72, 2, 3 + sin72, 4}, {P(3, 4), P(3, 2)}, 1.0f},
        {"coinciding ends, square: a w x w square", P(3, 3), P(3, 3), 2.0f, 0, {2, 2, 4, 4},
         {P(2, 2), P(4, 2), P(4, 4), P(2, 4)}, 0.0f},
        {"horizontal, square ends 0.5 w past each end", P(0, 0), P(4, 0), 1.0f, 0, {-0.5f, -0.5f, 4.5f, 0.5f},
         {P(-0.5f, 0.5f), P(4.5f, 0.5f), P(4.5f, -0.5f), P(-0.5f, -0.5f)}, 0.0f},
        {"45 degrees, square ends 0.1 w past each end, squared off along the axes", P(0, 0), P(3, 3), 1.0f, 0,
         {-reach - h, -reach - h, 3 + reach + h, 3 + reach + h},
         {P(3 + reach - h, 3 + reach + h), P(3 + reach + h, 3 + reach + h), P(3 + reach + h, 3 + reach - h),
          P(-reach + h, -reach - h), P(-reach - h, -reach - h), P(-reach - h, -reach + h)},
         0.0f},
        // Four points round each end, a quarter turn apart; the clean-up
        // drops those closer than 0.4 to a neighbour.
        {"horizontal, round ends", P(0, 0), P(4, 0), 1.0f, 1, {-h, -0.5f, 4 + h, 0.5f},
         {P(4 + h, h), P(4 + h, -h), P(-h, -h), P(-h, h), P(3.5f, 0.5f), P(0.5f, -0.5f)}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        page.MakeStrokePath(c.a, c.b, c.width, c.round);
        ASSERT_GE(page.mPath.size(), 4u);
        // Starts inside out, so the first point sets all four sides; x and y hold the minimum, z
        // and w the maximum.
        Vector4 box = VectorSet(1e9f, 1e9f, -1e9f, -1e9f);
        for (const LinePoint* point : page.mPath)
        {
            box = VectorSet(std::min(box.x, point->mPos.x), std::min(box.y, point->mPos.y),
                            std::max(box.z, point->mPos.x), std::max(box.w, point->mPos.y));
            EXPECT_EQ(point->mPointKind, kPlainPointKind) << "the repair sets the kinds back";
            if (c.radiusAroundA > 0.0f)
            {
                EXPECT_NEAR(Distance2D(point->mPos, c.a), c.radiusAroundA, 1e-4f);
            }
        }
        EXPECT_NEAR(box.x, c.box.x, 1e-4f);
        EXPECT_NEAR(box.y, c.box.y, 1e-4f);
        EXPECT_NEAR(box.z, c.box.z, 1e-4f);
        EXPECT_NEAR(box.w, c.box.w, 1e-4f);
        for (const Vector4& expected : c.holds)
        {
            bool found = false;
            for (const LinePoint* point : page.mPath)
            {
                // Any point of the ring may match, so neither the order nor additional points
                // matter here.
                found = found || Distance2D(point->mPos, expected) < 1e-4f;
            }
            EXPECT_TRUE(found) << "(" << expected.x << ", " << expected.y << ")";
        }
        // Comes last because the seam check marks faulty points, and the kinds were compared above
        // as the generator left them.
        EXPECT_TRUE(page.CheckOutlineSeam(page.mPath, 0)) << "the ring passes its seam check";
    }
}

// A line whose outline folds over itself at a sharp turn: the loop removal
// takes out the points of every crossing, the kept points stay in order.
TEST_F(OutlineShapes, ALineOutlineLosesItsLoopsWhenAsked)
{
    // The line runs 3 to the right, then turns back and climbs only 0.3 for each 0.8 to the left.
    // At a width of 1 the two legs' outlines overlap near the turn.
    const std::vector<Vector4> line = {P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(2.2f, 0.3f), P(1.4f, 0.6f), P(0.6f, 0.9f),
                                       P(0, 1.2f)};
    const std::vector<float> widths(line.size(), 1.0f);

    SetPath(line, widths);
    page.MakeLineOutline(0, 1.0f);
    // Keeps the positions only, since the next outline replaces these points.
    const std::vector<Vector4> whole = Positions(page.mOutlinePath);
    // Two outline points for each of the seven segments, 14 here.
    ASSERT_EQ(whole.size(), 2 * (line.size() - 1));
    // Without a crossing in the full outline, the comparison below would prove nothing.
    ASSERT_GT(OpenPathCrossings(page.mOutlinePath), 0) << "the fold crosses the outline";

    // The line in mPath uses the same number of points in both runs, so only the outline's size
    // can shift the free count.
    const int32_t freeBefore = LinePointFreeCount() + static_cast<int32_t>(page.mOutlinePath.size());
    SetPath(line, widths);
    page.MakeLineOutline(1, 1.0f);
    EXPECT_EQ(OpenPathCrossings(page.mOutlinePath), 0);
    EXPECT_LT(page.mOutlinePath.size(), whole.size());
    EXPECT_GE(page.mOutlinePath.size(), 3u);
    EXPECT_EQ(LinePointFreeCount(), freeBefore - static_cast<int32_t>(page.mOutlinePath.size()))
        << "the removed points went back to the pool";
    // What is left is the whole outline with points taken out, in order.
    size_t next = 0;
    for (const LinePoint* point : page.mOutlinePath)
    {
        // Exact comparison works because both runs do the same arithmetic on the same line. The
        // index only moves forward, so points in the wrong order run off the end and fail.
        while (next < whole.size() && !(whole[next].x == point->mPos.x && whole[next].y == point->mPos.y))
        {
            ++next;
        }
        ASSERT_LT(next, whole.size()) << "a kept point is not one of the outline's";
        EXPECT_EQ(point->mLoopMark, 0);
        // Steps past the match, so one point of the full outline cannot account for two kept ones.
        ++next;
    }
}

// The curve step of the line tool: samples every 0.5 along the two legs
// from the last anchor, then the end point and the moving point again; the
// Line Draw tool ramps the width from the anchor's to the end point's.
TEST_F(OutlineShapes, TheCurveStepBendsFromTheLastAnchorAndRampsTheLineWidth)
{
    struct Case
    {
        const char* name;
        int32_t category;
        int32_t tool;
        bool ramps;
    };
    // The width ramps only when category and tool both fit; the third case has the line tool's
    // value under another category.
    const Case cases[] = {
        {"Line Draw", kCategoryDraw, kDrawLine, true},
        {"Spline", kCategoryDraw, kDrawSpline, false},
        {"another category", kCategoryRopes, kDrawLine, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each case because the step changes the page: it leaves mPathOpenEnd at 1,
        // which would hide a later case that failed to set it.
        page.mCategory = c.category;
        page.mDrawTool = c.tool;
        page.mBrushTimer = 0.3f;
        page.mLineState = 0;
        page.mPathOpenEnd = 0;
        // An earlier anchor, the last anchor C, a loose point, A and B.
        SetPath({P(-1, 0), P(0, 0), P(0.5f, 0.5f), P(2, 0), P(1, 1)}, {9.0f, 3.0f, 5.0f, 1.0f, 7.0f}, {1, 1, 0, 1, 0});
        page.BendLastSegment();

        const Vector4 cPos = P(0, 0);
        const Vector4 a = P(2, 0);
        const Vector4 b = P(1, 1);
        // The legs run from C to B and on to A, 1.414 each, 2.83 together. This is not the curve's
        // own length, so samples 0.5 apart along the legs are not evenly spaced on the curve.
        const float legs = Vector3LengthScalar(cPos - b) + Vector3LengthScalar(b - a);
        std::vector<Vector4> expected = {P(-1, 0), cPos};
        // s takes 0.5, 1, 1.5, 2 and 2.5, which is five samples, the first at 0.5 / 2.83 = 0.177
        // of the curve. The loose point is absent from the expected list: the samples take its
        // place.
        for (float s = 0.5f; s < legs; s += 0.5f)
        {
            expected.push_back(QuadraticBezier(cPos, b, a, s / legs));
        }
        // Leaves out the two points before the samples, the earlier anchor and C.
        const size_t samples = expected.size() - 2;
        expected.push_back(a);
        expected.push_back(b);
        ASSERT_EQ(samples, 5u); // legs of 2.83
        ExpectPoints(page.mPath, expected);
        EXPECT_EQ(page.mPathOpenEnd, 1);
        EXPECT_EQ(page.mPath[samples + 2]->mAnchor, 1);
        EXPECT_EQ(page.mPath[samples + 3]->mAnchor, 1);
        EXPECT_EQ(page.mPath[2]->mAnchor, 2) << "samples are plain points";
        for (size_t i = 0; i <= samples; ++i)
        {
            // Index 0 is C itself with 3. With the ramp the samples follow at 2.6, 2.2, 1.8, 1.4
            // and 1, so the last one already has A's width. Without it they stay at 0.
            const float expectedWidth = c.ramps ? 3.0f - static_cast<float>(i) * (3.0f - 1.0f) / 5.0f
                                                : (i == 0 ? 3.0f : 0.0f);
            EXPECT_FLOAT_EQ(page.mPath[1 + i]->mLineWidth, expectedWidth) << i;
        }
        EXPECT_EQ(page.mPath[samples + 2]->mLineWidth, 1.0f);
        // B came in with 7 and takes A's width only when the tool ramps. The widths 9 and 5 of the
        // earlier anchor and the loose point must not show up in the ramp.
        EXPECT_EQ(page.mPath[samples + 3]->mLineWidth, c.ramps ? 1.0f : 7.0f);
    }

    // Not held long enough and no anchor placed yet: nothing happens.
    page.mBrushTimer = 0.2f;
    page.mLineState = 0;
    SetPath({P(0, 0), P(3, 0), P(3, 3)}, {}, {1, 1, 0});
    page.BendLastSegment();
    EXPECT_EQ(page.mPath.size(), 3u);
    // A line just anchored: B comes back to A.
    page.mBrushTimer = 0.1f;
    // The step acts although 0.1 is below the 0.2 that changed nothing above. What differs is the
    // line state of 1 and an anchor only 0.2 from the one before it.
    page.mLineState = 1;
    SetPath({P(0, 0), P(0.2f, 0), P(3, 3)}, {}, {1, 1, 0});
    page.BendLastSegment();
    ExpectPoints(page.mPath, {P(0, 0), P(0.2f, 0), P(0.2f, 0)});
}

// Rebuilds the cog from its corners: each edge between two corners gives two points, pushed
// outwards for a tooth and slightly inwards for a groove.
TEST_F(OutlineShapes, CogsAndRacksAlternateTeethAndGrooves)
{
    struct Case
    {
        const char* name;
        float a;
        float b;
        size_t corners;
        float edge;
        float tooth;  // how far a tooth stands out
        float inset;  // tooth inset from the corners
        float groove; // groove inset from the corners
        bool centredInX;
    };
    // Corner counts are even because teeth and grooves alternate edge by edge; an odd count would
    // put two teeth side by side where the ring closes. Both racks have longer edges and other
    // insets than the round cogs.
    const Case cases[] = {
        {"round cog a 2", 2.0f, 1.0f, 8, 2.0f, 1.6f, 0.3f, 0.15f, false},
        {"round cog a 1: at least 6 corners", 1.0f, 1.0f, 6, 2.0f, 1.6f, 0.3f, 0.15f, false},
        {"round cog a 1.6: 5 made even", 1.6f, 1.0f, 6, 2.0f, 1.6f, 0.3f, 0.15f, false},
        {"rack 2 by 1.5", 2.0f, 1.5f, 14, 2.4f, 1.8f, 0.7f, 0.07f, true},
        {"rack of the smallest sizes", 0.2f, 0.2f, 4, 2.4f, 1.8f, 0.7f, 0.07f, true},
    };
    const Vector4 start = P(10, 20);
    page.mStrokeStart = start;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        page.MakeCogPath(c.a, c.b);
        // After the call mOutlinePath holds the corners and mPath the cog itself, with two points
        // for each edge.
        const std::vector<LinePoint*>& corners = page.mOutlinePath;
        ASSERT_EQ(corners.size(), c.corners);
        ASSERT_EQ(page.mPath.size(), 2 * c.corners);
        EXPECT_GT(SignedArea2(corners), 0.0f) << "counter-clockwise";
        Vector4 box = VectorSet(1e9f, 1e9f, -1e9f, -1e9f);
        for (size_t i = 0; i < corners.size(); ++i)
        {
            const Vector4 p = corners[i]->mPos;
            box = VectorSet(std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y));
            // The modulo includes the closing edge, so a ring that does not quite meet its start
            // would fail here.
            EXPECT_NEAR(Distance2D(p, corners[(i + 1) % corners.size()]->mPos), c.edge, 1e-4f) << i;
        }
        EXPECT_NEAR((box.y + box.w) / 2.0f, start.y, 1e-4f) << "lowered by half its height";
        if (c.centredInX)
        {
            EXPECT_NEAR((box.x + box.z) / 2.0f, start.x, 1e-4f);
            EXPECT_NEAR(corners.back()->mPos.y, box.y, 1e-4f) << "the last corner is the moved start";
        }
        else
        {
            // The first corner stored is the end of the first edge, one edge length from the
            // start. That is why edge i below runs from corner i - 1 to corner i, and edge 0
            // begins at the last corner.
            EXPECT_NEAR(corners[0]->mPos.x, start.x + 2.0f, 1e-4f) << "the first edge runs along +x";
        }
        for (size_t i = 0; i < corners.size(); ++i)
        {
            const Vector4 a = corners[i > 0 ? i - 1 : corners.size() - 1]->mPos;
            const Vector4 b = corners[i]->mPos;
            const Vector4 d = Vector3Normalize(b - a);
            const bool tooth = i % 2 == 0;
            // Even edges carry teeth, odd ones grooves. A groove goes in by a tenth of the tooth:
            // 0.16 for the round cog's 1.6.
            const float out = tooth ? c.tooth : -0.1f * c.tooth;
            const float k = tooth ? c.inset : c.groove;
            // On a counter-clockwise ring the right-hand side of an edge is the outside. An edge
            // along +x has d = (1, 0) and right = (0, -1), so a round cog's first tooth points
            // down, from 0.3 after its corner to 0.3 before the next.
            const Vector4 right = VectorSet(d.y, -d.x, 0.0f, 0.0f);
            const Vector4 first = a + d * k + right * out;
            const Vector4 second = b - d * k + right * out;
            EXPECT_NEAR(Distance2D(page.mPath[2 * i]->mPos, first), 0.0f, 1e-4f) << "edge " << i;
            EXPECT_NEAR(Distance2D(page.mPath[2 * i + 1]->mPos, second), 0.0f, 1e-4f) << "edge " << i;
        }
    }
}

// Every generator returns the points it replaces, and with the pool nearly
// empty stops at the first point it cannot take, leaving a whole path.
TEST_F(OutlineShapes, GeneratorsKeepThePoolCountAndStopWhereThePoolRunsDry)
{
    struct Case
    {
        const char* name;
        std::function<void(OutlineShapes&)> run;
        // A pointer to member names the path the case fills. It is resolved on the page at each
        // use and also helps to choose the spare points further down.
        std::vector<LinePoint*> EditorPage_Static::*result;
    };
    const Case cases[] = {
        {"rectangle", [](OutlineShapes& t) { t.page.MakeRectanglePath(P(0, 0), P(5, 3), t.page.mPath, 0); },
         &EditorPage_Static::mPath},
        {"oval", [](OutlineShapes& t) { t.page.MakeOvalPath(P(0, 0), P(4, 3)); }, &EditorPage_Static::mPath},
        {"round stroke", [](OutlineShapes& t) { t.page.MakeStrokePath(P(0, 0), P(6, 2), 1.5f, 1); },
         &EditorPage_Static::mPath},
        {"square stroke", [](OutlineShapes& t) { t.page.MakeStrokePath(P(0, 0), P(6, 2), 1.5f, 0); },
         &EditorPage_Static::mPath},
        {"line outline",
         [](OutlineShapes& t) {
             t.SetPath({P(0, 0), P(1, 0), P(2, 0.5f), P(3, 1), P(4, 1), P(5, 1)}, std::vector<float>(6, 0.5f));
             t.page.MakeLineOutline(1, 1.0f);
         },
         &EditorPage_Static::mOutlinePath},
        {"cog", [](OutlineShapes& t) { t.page.MakeCogPath(3.0f, 1.0f); }, &EditorPage_Static::mPath},
        {"closing a path",
         [](OutlineShapes& t) {
             t.SetPath({P(0, 0), P(0, 5), P(5, 5)});
             t.page.ClosePath();
         },
         &EditorPage_Static::mPath},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run(*this);
        const int32_t freeAfterFirst = LinePointFreeCount();
        const size_t size = (page.*c.result).size();
        // A result of more than four points makes sure that three free ones cannot be enough for
        // the whole shape.
        ASSERT_GT(size, 4u);
        // The same run again has to give back as many points as it takes. A point lost or returned
        // twice would move the free count.
        c.run(*this);
        EXPECT_EQ((page.*c.result).size(), size);
        EXPECT_EQ(LinePointFreeCount(), freeAfterFirst) << "the old points went back";

        // Leave three points free once the inputs are in place.
        FreeLinePoints(page.mPath);
        FreeLinePoints(page.mOutlinePath);
        std::vector<LinePoint*> held;
        // These two cases call SetPath themselves, and it draws on the same pool. The line outline
        // uses six points for its line, so 9 free leave 3; closing a path uses three, which leaves
        // 6.
        const int32_t spare = c.result == &EditorPage_Static::mOutlinePath || std::string(c.name) == "closing a path"
                                  ? 6
                                  : 0;
        // Takes points out of the pool and keeps them in held, so the limit does not depend on the
        // pool's size.
        while (LinePointFreeCount() > 3 + spare)
        {
            held.push_back(AllocLinePoint());
        }
        // Both paths are empty at this point, so the generator has no old points to give back that
        // would raise the limit.
        c.run(*this);
        const std::vector<LinePoint*>& path = page.*c.result;
        EXPECT_LE(path.size(), size);
        for (size_t i = 0; i < path.size(); ++i)
        {
            ASSERT_NE(path[i], nullptr) << i;
            EXPECT_EQ(path[i]->mFree, 0) << i;
            EXPECT_TRUE(std::isfinite(path[i]->mPos.x) && std::isfinite(path[i]->mPos.y)) << i;
            for (size_t j = 0; j < i; ++j)
            {
                // A point listed twice would be returned to the pool twice when the path is freed.
                EXPECT_NE(path[i], path[j]) << "a point twice in the path";
            }
        }
        // The held points go back before the next case, which needs a full pool for its first two
        // runs.
        FreeLinePoints(held);
        FreeLinePoints(page.mPath);
        FreeLinePoints(page.mOutlinePath);
    }
}
