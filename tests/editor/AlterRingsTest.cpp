// The geometric core of one alter pass: the crossing searches, the tracing
// of the two rings and their tidying, on shapes and paths built from
// coordinates, without GL and without a level.

#include "core/tables/MaterialTypes.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "meshes/ShapeWorkbench.h"
#include "world/EditorState.h"
#include "world/Level.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

// Boost.Geometry still includes headers that Boost itself has deprecated;
// the notes they print are not ours to act on.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgMulti = bg::model::multi_polygon<BgPolygon>;

Vector4 P(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}

std::vector<Vector4> Reversed(std::vector<Vector4> points)
{
    return {points.rbegin(), points.rend()};
}


// The square fixtures at 0.7 of their unit size: no edge of the results is
// long enough for the tidying to subdivide it, so the rings keep their
// corners and nothing else.
const std::vector<Vector4> kSquare = {P(0, 0), P(0.7f, 0), P(0.7f, 0.7f), P(0, 0.7f)};
const std::vector<Vector4> kOverlap = {P(0.35f, 0.35f), P(1.05f, 0.35f), P(1.05f, 1.05f), P(0.35f, 1.05f)};

double Area(const std::vector<Vector4>& ring)
{
    double twice = 0.0;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const Vector4& a = ring[i];
        const Vector4& b = ring[(i + 1) % ring.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) * 0.5;
}

BgPolygon Polygon(const std::vector<Vector4>& ring)
{
    BgPolygon polygon;
    for (const Vector4& p : ring)
    {
        bg::append(polygon.outer(), BgPoint(p.x, p.y));
    }
    bg::correct(polygon);
    return polygon;
}

class AlterRingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitMaterialTypes();
        mSavedEditor = gEditorState;
        gEditorState = nullptr;
        gAlterRetry = 0;
        gAlterCheckCentre = 0;
        mFreeBefore = LinePointFreeCount();
    }

    void TearDown() override
    {
        ClearShapes();
        FreeLinePoints(mPage.mPath);
        mWater.ClearGrids();
        gEditorState = mSavedEditor;
        gAlterRetry = 0;
        gAlterCheckCentre = 0;
        EXPECT_EQ(LinePointFreeCount(), mFreeBefore) << "every pool point of the pass went back";
    }

    // A static shape over the corners (world coordinates), placed at the
    // middle of its box and built as an outside mesh is built; the water
    // process puts its points into the world.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, int32_t material = kMaterialWood)
    {
        mShapes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* shape = mShapes.back().get();
        shape->mMaterialType = material;
        float minX = corners[0].x;
        float maxX = minX;
        float minY = corners[0].y;
        float maxY = minY;
        for (const Vector4& c : corners)
        {
            minX = std::fmin(minX, c.x);
            maxX = std::fmax(maxX, c.x);
            minY = std::fmin(minY, c.y);
            maxY = std::fmax(maxY, c.y);
        }
        shape->mPosition = P((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
        float radius = 0.0f;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            LinePoint* point = AllocLinePoint(shape);
            point->mPos = corners[i] - shape->mPosition;
            point->mTopU = static_cast<float>(i) + 1.0f;
            radius = std::fmax(radius, std::hypot(point->mPos.x, point->mPos.y));
            shape->mlinepoints.push_back(point);
        }
        shape->BuildFromLinePoints(kMeshStatic, static_cast<int32_t>(corners.size()), shape->mlinepoints, false, false,
                                   nullptr, true);
        shape->mRadius = radius;
        shape->UpdateCorners();
        mWater.AddObject(shape);
        return shape;
    }

    // The rings of the last pass and the shapes go.
    void ClearShapes()
    {
        mPage.FreeAlterRings();
        for (const std::unique_ptr<GO_Mesh>& shape : mShapes)
        {
            mWater.RemoveObject(shape.get());
        }
        mShapes.clear();
    }

    void Path(const std::vector<Vector4>& corners)
    {
        FreeLinePoints(mPage.mPath);
        for (const Vector4& c : corners)
        {
            LinePoint* point = AllocLinePoint(nullptr);
            point->mPos = c;
            mPage.mPath.push_back(point);
        }
    }

    static std::vector<Vector4> Coordinates(const LinePointList& ring)
    {
        std::vector<Vector4> out;
        for (const LinePoint* p : ring)
        {
            out.push_back(p->mPos);
        }
        return out;
    }

    // The shape's outline in world coordinates.
    static std::vector<Vector4> World(const GO_Mesh* shape)
    {
        std::vector<Vector4> out;
        for (const LinePoint* p : shape->mlinepoints)
        {
            out.push_back(p->mWorldPos);
        }
        return out;
    }

    void OpenEditor(float grid)
    {
        mEditor.mActive = true;
        mEditor.mGridSize = grid;
        gEditorState = &mEditor;
    }

    int32_t UsedCount() const
    {
        int32_t used = 0;
        for (const LinePoint* p : mPage.mPath)
        {
            used += p->mUsed;
        }
        return used;
    }

    static void ExpectRing(const std::vector<Vector4>& actual, const std::vector<Vector4>& expected, float tolerance)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
        }
    }

    ShapeWorkbench mPage;
    WaterProcess mWater;
    EditorState mEditor;
    EditorState* mSavedEditor = nullptr;
    std::vector<std::unique_ptr<GO_Mesh>> mShapes;
    int32_t mFreeBefore = 0;
};
} // namespace

TEST_F(AlterRingsTest, OverlappingSquaresGiveTheTracedRings)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t newEdge;
        std::vector<Vector4> main;
        std::vector<Vector4> second;
    };
    const float h = 0.35f;
    const float s = 0.7f;
    const float f = 1.05f;
    const Case cases[] = {
        // Minus: the bite (entry, path corner, exit, shape corner) and the
        // rest; the rest has more points and becomes the main ring.
        {"minus", kAlterMinus, 3,
         {P(h, s), P(h, h), P(s, h), P(s, 0), P(0, 0), P(0, s)}, {P(h, s), P(h, h), P(s, h), P(s, s)}},
        // Add: the excursion and the union; Add always makes the union main.
        {"add", kAlterAdd, 5,
         {P(h, s), P(h, f), P(f, f), P(f, h), P(s, h), P(s, 0), P(0, 0), P(0, s)},
         {P(h, s), P(h, f), P(f, f), P(f, h), P(s, h), P(s, s)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* shape = Shape(kSquare);
        Path(kOverlap);
        ASSERT_EQ(mPage.AlterShapeRings(shape, c.mode, 0, nullptr, nullptr), kAlterRingsMade);
        const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
        EXPECT_EQ(r.mNewEdge, c.newEdge);
        EXPECT_FALSE(r.mMainFailed);
        EXPECT_FALSE(r.mSecondFailed);
        // The Minus pass moves its new edge 0.001 inward.
        ExpectRing(Coordinates(r.mMain), c.main, 0.0015f);
        ExpectRing(Coordinates(r.mSecond), c.second, 0.0015f);
        // The crossings carry the path segment that made them.
        EXPECT_EQ(r.mMain[0]->mPieceLinks[0], mPage.mPath[0]);
        EXPECT_EQ(r.mMain[0]->mPieceLinks[1], mPage.mPath[3]);
        EXPECT_EQ(r.mMain[0]->mDirection.w, kAlterEdgeRunning);
        // The shape's own outline is untouched.
        ExpectRing(World(shape), kSquare, 0.0f);
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, APathDrawnEitherWayGivesTheSameTwoAreas)
{
    for (const int32_t mode : {kAlterMinus, kAlterAdd})
    {
        double areas[2][2] = {};
        for (const bool clockwise : {false, true})
        {
            SCOPED_TRACE(std::string(mode == kAlterMinus ? "minus" : "add") + (clockwise ? " clockwise" : ""));
            GO_Mesh* shape = Shape(kSquare);
            Path(clockwise ? Reversed(kOverlap) : kOverlap);
            ASSERT_EQ(mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr), kAlterRingsMade);
            areas[clockwise][0] = Area(Coordinates(mPage.mAlterRings.mMain));
            areas[clockwise][1] = Area(Coordinates(mPage.mAlterRings.mSecond));
            ClearShapes();
        }
        EXPECT_NEAR(areas[0][0] + areas[0][1], areas[1][0] + areas[1][1], 1e-3);
        EXPECT_NEAR(std::fmin(areas[0][0], areas[0][1]), std::fmin(areas[1][0], areas[1][1]), 1e-3);
    }
}

TEST_F(AlterRingsTest, NestedPathsAndShapesHaveNoCrossingPair)
{
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
    };
    const Case cases[] = {
        {"a path wholly inside the shape", {P(0.2f, 0.2f), P(0.5f, 0.2f), P(0.5f, 0.5f), P(0.2f, 0.5f)}},
        {"a path wholly outside it", {P(1.2f, 0.2f), P(1.6f, 0.2f), P(1.6f, 0.6f), P(1.2f, 0.6f)}},
        {"the shape wholly inside the path", {P(-0.5f, -0.5f), P(1.2f, -0.5f), P(1.2f, 1.2f), P(-0.5f, 1.2f)}},
    };
    for (const Case& c : cases)
    {
        for (const int32_t mode : {kAlterMinus, kAlterAdd})
        {
            SCOPED_TRACE(std::string(c.name) + (mode == kAlterMinus ? ", minus" : ", add"));
            GO_Mesh* shape = Shape(kSquare);
            Path(c.path);
            EXPECT_EQ(mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr), kAlterNoCrossing);
            EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
            EXPECT_TRUE(mPage.mAlterRings.mSecond.empty());
            EXPECT_EQ(UsedCount(), 0);
            ClearShapes();
        }
    }
}

TEST_F(AlterRingsTest, APathAcrossTheShapeCutsItInTwo)
{
    // A 2 x 0.7 bar and a path crossing it from below to above.
    const std::vector<Vector4> bar = {P(0, 0), P(2, 0), P(2, 0.7f), P(0, 0.7f)};
    GO_Mesh* shape = Shape(bar);
    const std::vector<Vector4> path = {P(0.8f, -0.5f), P(1.2f, -0.5f), P(1.2f, 1.2f), P(0.8f, 1.2f)};
    Path(path);
    ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
    const std::vector<Vector4> main = Coordinates(mPage.mAlterRings.mMain);
    const std::vector<Vector4> second = Coordinates(mPage.mAlterRings.mSecond);
    // One ring reaches across the path's width, the other lies beside it:
    // together they cover the bar once, less the 0.001 by which each ring's
    // 0.7 long new edge moved inward (and a little more at its corners).
    EXPECT_NEAR(Area(main) + Area(second), 1.4, 4e-3);
    BgMulti rest;
    bg::difference(Polygon(bar), Polygon(path), rest);
    ASSERT_EQ(rest.size(), 2u);
    const double smaller = std::fmin(Area(main), Area(second));
    EXPECT_TRUE(std::fabs(smaller - bg::area(rest[0])) < 4e-3 || std::fabs(smaller - bg::area(rest[1])) < 4e-3)
        << "the smaller ring is one of the two pieces beside the path: " << smaller;
    EXPECT_FALSE(mPage.mAlterRings.mMainFailed);
    EXPECT_FALSE(mPage.mAlterRings.mSecondFailed);
}

TEST_F(AlterRingsTest, BothCrossingsOnOneEdgeTakeTheOutlineOnceRound)
{
    // A notch poking up through the square's bottom edge.
    GO_Mesh* shape = Shape(kSquare);
    Path({P(0.25f, -0.3f), P(0.45f, -0.3f), P(0.45f, 0.3f), P(0.25f, 0.3f)});
    ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
    const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
    // The bite is the new edge alone: the two crossings and the path's two
    // points inside; the rest runs once round the whole outline.
    ASSERT_EQ(r.mSecond.size(), 4u);
    for (const LinePoint* p : r.mSecond)
    {
        EXPECT_EQ(p->mDirection.w, kAlterEdgeRunning) << "made from the path";
    }
    EXPECT_NEAR(Area(Coordinates(r.mSecond)), 0.06, 1e-3);
    ASSERT_EQ(r.mMain.size(), 8u);
    EXPECT_NEAR(Area(Coordinates(r.mMain)), 0.49 - 0.06, 1e-3);
    for (const Vector4& corner : kSquare)
    {
        int32_t found = 0;
        for (const LinePoint* p : r.mMain)
        {
            found += p->mPos.x == corner.x && p->mPos.y == corner.y;
        }
        EXPECT_EQ(found, 1) << corner.x << ", " << corner.y;
    }
}

TEST_F(AlterRingsTest, AnAddPathThatLeavesTwiceFailsAndNamesTheShape)
{
    // A path with two legs reaching down into a bar: it leaves the bar and
    // enters it again twice.
    const std::vector<Vector4> bar = {P(0, 0), P(0.7f, 0), P(1.4f, 0), P(2, 0), P(2, 0.7f), P(1.4f, 0.7f),
                                      P(0.7f, 0.7f), P(0, 0.7f)};
    GO_Mesh* shape = Shape(bar);
    Path({P(0.3f, 0.3f), P(0.6f, 0.3f), P(0.6f, 1.2f), P(1.4f, 1.2f), P(1.4f, 0.3f), P(1.7f, 0.3f), P(1.7f, 1.5f),
          P(0.3f, 1.5f)});
    GameObject* old = nullptr;
    EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterAdd, 0, nullptr, &old), kAlterFailed);
    EXPECT_EQ(old, shape);
    EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
    EXPECT_TRUE(mPage.mAlterRings.mSecond.empty());
    EXPECT_GE(UsedCount(), 3) << "the crossing segments are marked used";
    ExpectRing(World(shape), bar, 0.0f);
}

TEST_F(AlterRingsTest, BadPathsAndOutlinesFailTheirPass)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
        std::vector<Vector4> outline;
    };
    const Case cases[] = {
        {"two path points", {P(0.35f, 0.35f), P(1.05f, 0.35f)}, kSquare},
        {"a path point repeated", {P(0.35f, 0.35f), P(1.05f, 0.35f), P(1.05f, 0.35f), P(1.05f, 1.05f), P(0.35f, 1.05f)},
         kSquare},
        {"the path closing on its first point", {P(0.35f, 0.35f), P(1.05f, 0.35f), P(1.05f, 1.05f), P(0.35f, 0.35f)},
         kSquare},
        {"a path coordinate not a number", {P(0.35f, 0.35f), P(1.05f, nan), P(1.05f, 1.05f), P(0.35f, 1.05f)}, kSquare},
        {"an infinite path coordinate",
         {P(0.35f, 0.35f), P(1.05f, 0.35f), P(INFINITY, 1.05f), P(0.35f, 1.05f)},
         kSquare},
        {"an outline point repeated", kOverlap, {P(0, 0), P(0.7f, 0), P(0.7f, 0), P(0.7f, 0.7f), P(0, 0.7f)}},
    };
    for (const Case& c : cases)
    {
        for (const int32_t mode : {kAlterMinus, kAlterAdd})
        {
            SCOPED_TRACE(std::string(c.name) + (mode == kAlterMinus ? ", minus" : ", add"));
            GO_Mesh* shape = Shape(c.outline);
            const std::vector<Vector4> before = World(shape);
            Path(c.path);
            EXPECT_EQ(mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr), kAlterFailed);
            EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
            ExpectRing(World(shape), before, 0.0f);
            ClearShapes();
        }
    }
}

TEST_F(AlterRingsTest, ARunDryPoolFailsThePassAndGetsEveryPointBack)
{
    GO_Mesh* shape = Shape(kSquare);
    Path(kOverlap);
    std::vector<LinePoint*> held;
    bool failedAtZero = false;
    bool succeededWithRoom = false;
    for (const int32_t room : {0, 1, 3, 5, 8, 12, 16, 20, 30, 40, 60, 200})
    {
        for (const int32_t mode : {kAlterMinus, kAlterAdd})
        {
            SCOPED_TRACE(std::to_string(room) + (mode == kAlterMinus ? " free, minus" : " free, add"));
            while (LinePointFreeCount() > room)
            {
                held.push_back(AllocLinePoint(nullptr));
            }
            for (LinePoint* p : mPage.mPath)
            {
                p->mUsed = 0;
            }
            const int32_t result = mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr);
            if (result == kAlterFailed)
            {
                EXPECT_EQ(LinePointFreeCount(), room);
                EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
                failedAtZero = failedAtZero || room == 0;
            }
            else
            {
                EXPECT_EQ(result, kAlterRingsMade);
                succeededWithRoom = true;
                mPage.FreeAlterRings();
                EXPECT_EQ(LinePointFreeCount(), room);
            }
            ExpectRing(World(shape), kSquare, 0.0f);
            FreeLinePoints(held);
        }
    }
    EXPECT_TRUE(failedAtZero);
    EXPECT_TRUE(succeededWithRoom);
}

namespace
{
// The areas the two rings of a pass must have, from the polygons of the
// shape and the path: Minus the bite and the rest (in either order, the
// main ring being the one with more points), Add the union and the
// excursion.
void ExpectAreasAsBoost(const std::vector<Vector4>& shape, const std::vector<Vector4>& path, int32_t mode,
                        const std::vector<Vector4>& main, const std::vector<Vector4>& second, double tolerance)
{
    const BgPolygon s = Polygon(shape);
    const BgPolygon p = Polygon(path);
    BgMulti a;
    BgMulti b;
    if (mode == kAlterMinus)
    {
        bg::intersection(s, p, a);
        bg::difference(s, p, b);
    }
    else
    {
        bg::union_(s, p, a);
        bg::difference(p, s, b);
    }
    const double first = bg::area(a);
    const double other = bg::area(b);
    const double m = Area(main);
    const double n = Area(second);
    if (mode == kAlterMinus)
    {
        EXPECT_TRUE((std::fabs(m - other) < tolerance && std::fabs(n - first) < tolerance) ||
                    (std::fabs(m - first) < tolerance && std::fabs(n - other) < tolerance))
            << "rings " << m << ", " << n << "; bite " << first << ", rest " << other;
    }
    else
    {
        EXPECT_NEAR(m, first, tolerance) << "the union";
        EXPECT_NEAR(n, other, tolerance) << "the excursion";
    }
}
} // namespace

TEST_F(AlterRingsTest, TouchingPathsFollowTheTouchRules)
{
    // The open editor's fine spacing keeps the corners the touches make.
    OpenEditor(0.0f);
    // A path that only touches the outline makes nothing; one that runs
    // along an edge from outside adds its area (Add) or bites nothing and
    // fails (Minus); one that runs along it from inside bites (Minus).
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
        int32_t minus;
        int32_t add;
    };
    const Case cases[] = {
        {"a segment along the top edge, from outside",
         {P(0.2f, 0.7f), P(0.5f, 0.7f), P(0.5f, 1.2f), P(0.2f, 1.2f)}, kAlterFailed, kAlterRingsMade},
        {"a segment touching a corner from outside", {P(0.5f, 0.9f), P(0.9f, 0.5f), P(1.3f, 1.3f)}, kAlterNoCrossing,
         kAlterNoCrossing},
        {"a point touching the top edge from outside", {P(0.35f, 0.7f), P(0.6f, 1.0f), P(0.1f, 1.0f)}, kAlterNoCrossing,
         kAlterNoCrossing},
        {"a segment entering through a corner", {P(0.4f, 0.4f), P(1.0f, 0.4f), P(1.0f, 1.0f)}, kAlterRingsMade,
         kAlterRingsMade},
        // One segment enters and leaves: the exit follows the entry along it.
        {"a segment cutting a corner off", {P(0.3f, 0.8f), P(0.8f, 0.3f), P(1.3f, 1.3f)}, kAlterRingsMade,
         kAlterRingsMade},
        {"a segment along the top edge, from inside",
         {P(0.2f, 0.7f), P(0.2f, 0.4f), P(0.5f, 0.4f), P(0.5f, 0.7f)}, kAlterRingsMade, kAlterNoCrossing},
    };
    for (const Case& c : cases)
    {
        for (const int32_t mode : {kAlterMinus, kAlterAdd})
        {
            SCOPED_TRACE(std::string(c.name) + (mode == kAlterMinus ? ", minus" : ", add"));
            GO_Mesh* shape = Shape(kSquare);
            Path(c.path);
            const int32_t result = mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr);
            EXPECT_EQ(result, mode == kAlterMinus ? c.minus : c.add);
            if (result == kAlterRingsMade)
            {
                const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
                EXPECT_FALSE(r.mMainFailed);
                EXPECT_FALSE(r.mSecondFailed);
                ExpectAreasAsBoost(kSquare, c.path, mode, Coordinates(r.mMain), Coordinates(r.mSecond), 2e-3);
            }
            ExpectRing(World(shape), kSquare, 0.0f);
            ClearShapes();
        }
    }
}

namespace
{
// n points round an ellipse, counter-clockwise from angle a0.
std::vector<Vector4> Ellipse(float cx, float cy, float rx, float ry, int32_t n, float a0)
{
    std::vector<Vector4> out;
    for (int32_t i = 0; i < n; ++i)
    {
        const float a = a0 + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(P(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return out;
}

// How often the two closed rings' edges cross, by Boost.
size_t BoundaryCrossings(const std::vector<Vector4>& a, const std::vector<Vector4>& b)
{
    using Line = bg::model::linestring<BgPoint>;
    Line la;
    Line lb;
    for (size_t i = 0; i <= a.size(); ++i)
    {
        bg::append(la, BgPoint(a[i % a.size()].x, a[i % a.size()].y));
    }
    for (size_t i = 0; i <= b.size(); ++i)
    {
        bg::append(lb, BgPoint(b[i % b.size()].x, b[i % b.size()].y));
    }
    std::vector<BgPoint> crossings;
    bg::intersection(la, lb, crossings);
    return crossings.size();
}

// The smallest of the pieces the two passes make: the bite, the rest and
// the excursion. A piece too small for the tidying to keep three points of
// fails its pass instead.
double SmallestPiece(const std::vector<Vector4>& shape, const std::vector<Vector4>& path)
{
    BgMulti bite;
    BgMulti rest;
    BgMulti excursion;
    bg::intersection(Polygon(shape), Polygon(path), bite);
    bg::difference(Polygon(shape), Polygon(path), rest);
    bg::difference(Polygon(path), Polygon(shape), excursion);
    return std::fmin(bg::area(bite), std::fmin(bg::area(rest), bg::area(excursion)));
}
} // namespace

TEST_F(AlterRingsTest, GeneratedCutsMatchTheAreasOfBoostGeometry)
{
    // The editor is open without a grid: the tidying keeps points down to
    // 0.01 apart, so the areas stay those of the traced rings.
    OpenEditor(0.0f);
    // A convex shape (a 16-sided disc) and a concave one (an L).
    const std::vector<Vector4> disc = Ellipse(5.0f, 5.0f, 2.0f, 1.5f, 16, 0.1f);
    const std::vector<Vector4> ell = {P(2, 2), P(2.6f, 2), P(3.2f, 2), P(3.8f, 2), P(3.8f, 2.6f), P(3.2f, 2.6f),
                                      P(2.6f, 2.6f), P(2.6f, 3.2f), P(2.6f, 3.8f), P(2, 3.8f), P(2, 3.2f),
                                      P(2, 2.6f)};
    struct Family
    {
        const char* name;
        std::vector<Vector4> shape;
        Vector4 centre;
        float reach;
    };
    const Family families[] = {{"convex", disc, P(5.0f, 5.0f), 2.0f}, {"concave", ell, P(2.9f, 2.9f), 1.0f}};
    int32_t checked = 0;
    for (const Family& family : families)
    {
        for (int32_t k = 0; k < 24; ++k)
        {
            // Paths of 9 to 14 points round centres about the shape's edge.
            const float angle = 0.61f * static_cast<float>(k);
            const float distance = family.reach * (0.8f + 0.05f * static_cast<float>(k % 5));
            const float radius = 0.35f + 0.1f * static_cast<float>(k % 4);
            const std::vector<Vector4> path =
                Ellipse(family.centre.x + distance * std::cos(angle), family.centre.y + distance * std::sin(angle),
                        radius, radius * 0.8f, 9 + k % 6, 0.3f * static_cast<float>(k));
            if (BoundaryCrossings(family.shape, path) != 2 || SmallestPiece(family.shape, path) < 0.02)
            {
                continue;
            }
            for (const int32_t mode : {kAlterMinus, kAlterAdd})
            {
                SCOPED_TRACE(std::string(family.name) + " cut " + std::to_string(k) +
                             (mode == kAlterMinus ? ", minus" : ", add"));
                GO_Mesh* shape = Shape(family.shape);
                Path(k % 2 == 0 ? path : Reversed(path));
                ASSERT_EQ(mPage.AlterShapeRings(shape, mode, 1, nullptr, nullptr), kAlterRingsMade);
                const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
                EXPECT_FALSE(r.mMainFailed);
                EXPECT_FALSE(r.mSecondFailed);
                ExpectAreasAsBoost(family.shape, path, mode, Coordinates(r.mMain), Coordinates(r.mSecond), 1e-2);
                EXPECT_EQ(UsedCount() >= 2, true);
                ClearShapes();
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 20) << "enough of the generated paths cross their shape twice";
}

TEST_F(AlterRingsTest, ABiteTooSmallToKeepFailsThePass)
{
    // The path takes a 0.005 square off the corner: simplification leaves
    // the bite no ring that turns once, so the pass fails and the shape
    // stays as it was, its crossing segments marked used.
    GO_Mesh* shape = Shape(kSquare);
    Path({P(0.695f, 0.695f), P(0.8f, 0.695f), P(0.8f, 0.8f), P(0.695f, 0.8f)});
    EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterFailed);
    EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
    EXPECT_TRUE(mPage.mAlterRings.mSecond.empty());
    EXPECT_EQ(UsedCount(), 3);
    ExpectRing(World(shape), kSquare, 0.0f);
}

TEST_F(AlterRingsTest, ATangledNewEdgeFailsThePassAndLeavesTheShape)
{
    // The path loops over itself inside the shape before it leaves it.
    const std::vector<Vector4> square = ShapeDrawingWorld::DensePolygon({P(0, 0), P(3, 0), P(3, 3), P(0, 3)});
    GO_Mesh* shape = Shape(square);
    Path({P(1, 3.5f), P(1, 2), P(1.8f, 2.6f), P(0.6f, 2.6f), P(1.8f, 3.5f)});
    EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterFailed);
    EXPECT_TRUE(mPage.mAlterRings.mMain.empty());
    EXPECT_TRUE(mPage.mAlterRings.mSecond.empty());
    // The segments at both crossings stay marked for the next pass.
    EXPECT_EQ(mPage.mPath[0]->mUsed, 1);
    EXPECT_EQ(mPage.mPath[1]->mUsed, 1);
    EXPECT_EQ(mPage.mPath[3]->mUsed, 1);
    EXPECT_EQ(mPage.mPath[4]->mUsed, 1);
    ExpectRing(World(shape), square, 0.0f);
}

TEST_F(AlterRingsTest, PointsAwayFromTheNewEdgeAreKeptFromSimplification)
{
    // A bar whose bottom has a point every 0.3, closer than the closed
    // editor's spacing of 0.4; the path bites its top right corner.
    std::vector<Vector4> bar;
    for (int32_t i = 0; i <= 10; ++i)
    {
        bar.push_back(P(0.3f * static_cast<float>(i), 0.0f));
    }
    bar.push_back(P(3.0f, 0.7f));
    bar.push_back(P(0.0f, 0.7f));
    GO_Mesh* shape = Shape(bar);
    Path({P(2.7f, 0.5f), P(3.3f, 0.5f), P(3.3f, 1.0f), P(2.7f, 1.0f)});
    ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
    const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
    EXPECT_EQ(r.mNewEdge, 3);
    // The rest had 3 + 12 points: those at index 5 to 10 are protected.
    int32_t protectedPoints = 0;
    for (const LinePoint* p : r.mMain)
    {
        if (p->mPointKind == -1)
        {
            ++protectedPoints;
            EXPECT_EQ(p->mPos.y, 0.0f) << "a bottom point, away from the cut";
        }
    }
    EXPECT_EQ(protectedPoints, 6);
    int32_t bottom = 0;
    for (const LinePoint* p : r.mMain)
    {
        bottom += p->mPos.y == 0.0f;
    }
    EXPECT_LT(bottom, 11) << "the crowded bottom points beside the seams went";
}

TEST_F(AlterRingsTest, TheCentreCheckKeepsAnAddWhosePathCentreLiesInAResult)
{
    // An L-shaped path with one arm in the square: the mean of its corners
    // lies outside both results.
    const std::vector<Vector4> ell = {P(0.35f, 0.35f), P(1.6f, 0.35f), P(1.6f, 2.5f), P(1.5f, 2.5f), P(1.5f, 0.45f),
                                      P(0.35f, 0.45f)};
    struct Case
    {
        const char* name;
        std::vector<Vector4> path;
        int32_t check;
        int32_t result;
    };
    const Case cases[] = {
        {"overlapping squares, checked", kOverlap, 1, kAlterRingsMade},
        {"an L, unchecked", ell, 0, kAlterRingsMade},
        {"an L, checked", ell, 1, kAlterFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* shape = Shape(kSquare);
        Path(c.path);
        gAlterCheckCentre = c.check;
        EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterAdd, 0, nullptr, nullptr), c.result);
        // The check is the Add pass's alone.
        for (LinePoint* p : mPage.mPath)
        {
            p->mUsed = 0;
        }
        mPage.FreeAlterRings();
        EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
        gAlterCheckCentre = 0;
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, TheOpenEditorClearsTheNewEdgeMarksAndLimitsTheSize)
{
    GO_Mesh skipShape;
    struct Case
    {
        const char* name;
        bool open;
        GameObject* skip;
        int32_t operation;
        bool marksKept;
    };
    const Case cases[] = {
        {"closed", false, nullptr, kAlterIntersect, true},
        {"open, no skip object", true, nullptr, kAlterIntersect, false},
        {"open, a skip object", true, &skipShape, kAlterIntersect, true},
        {"open, a skip object, Join", true, &skipShape, kAlterJoin, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gEditorState = nullptr;
        if (c.open)
        {
            OpenEditor(0.0f);
        }
        mPage.mAlterOperation = c.operation;
        GO_Mesh* shape = Shape(kSquare);
        Path(kOverlap);
        ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 1, c.skip, nullptr), kAlterRingsMade);
        int32_t marked = 0;
        for (const LinePoint* p : mPage.mAlterRings.mMain)
        {
            marked += p->mDirection.w == kAlterEdgeRunning;
        }
        EXPECT_EQ(marked, c.marksKept ? 3 : 0);
        ClearShapes();
    }
    mPage.mAlterOperation = kAlterIntersect;

    // An Add whose union reaches past the size the editor allows.
    const std::vector<Vector4> longBar = {P(0, 0), P(60, 0), P(60, 1), P(0, 1)};
    const std::vector<Vector4> longPath = {P(50, 0.5f), P(110, 0.5f), P(110, 2), P(50, 2)};
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open ? "too large, editor open" : "too large, editor closed");
        gEditorState = nullptr;
        if (open)
        {
            OpenEditor(0.0f);
        }
        GO_Mesh* shape = Shape(longBar);
        Path(longPath);
        EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterAdd, 1, nullptr, nullptr), open ? kAlterFailed : kAlterRingsMade);
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, EarthFillsTheTopStripOfTheNewEdge)
{
    for (const int32_t material : {kMaterialEarth, kMaterialWood})
    {
        SCOPED_TRACE(material);
        GO_Mesh* shape = Shape(kSquare, material);
        Path(kOverlap);
        ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
        // The path's corner inside the square, between the two crossings,
        // which take the top-strip coordinates of the edges they cut (4 and 3).
        const LinePoint* corner = mPage.mAlterRings.mMain[1];
        ASSERT_NEAR(corner->mPos.x, 0.35f, 0.002f);
        EXPECT_EQ(mPage.mAlterRings.mMain[0]->mTopU, 4.0f);
        EXPECT_EQ(mPage.mAlterRings.mMain[2]->mTopU, 3.0f);
        EXPECT_EQ(corner->mTopU, material == kMaterialEarth ? 3.5f : 0.0f);
        EXPECT_EQ(corner->mHeat, MaterialPointSeed(material)) << "new points from the path take the material's seed";
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, ALaterPassSkipsUsedSegmentsAndTheAlterationsOwnEdges)
{
    // The used flags of a pass keep the next pass of the same alteration off
    // the segments it cut with.
    GO_Mesh* shape = Shape(kSquare);
    Path(kOverlap);
    ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterRingsMade);
    mPage.FreeAlterRings();
    EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 0, nullptr, nullptr), kAlterNoCrossing);
    ClearShapes();

    // A shape whose top edge the running alteration made: Minus crosses it
    // only while retrying, Add never.
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t retry;
        int32_t result;
    };
    const Case cases[] = {
        {"minus", kAlterMinus, 0, kAlterNoCrossing},
        {"minus, retrying", kAlterMinus, 1, kAlterRingsMade},
        {"add", kAlterAdd, 0, kAlterNoCrossing},
        {"add, retrying", kAlterAdd, 1, kAlterNoCrossing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* marked = Shape(kSquare);
        marked->mlinepoints[2]->mDirection.w = kAlterEdgeRunning;
        marked->mlinepoints[3]->mDirection.w = kAlterEdgeRunning;
        Path(kOverlap);
        gAlterRetry = c.retry;
        EXPECT_EQ(mPage.AlterShapeRings(marked, c.mode, 0, nullptr, nullptr), c.result);
        gAlterRetry = 0;
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, ARingThatTidiesFlatFallsBackToItsTracedForm)
{
    // The editor's fine spacing keeps every bottom point of a bar 0.1 apart;
    // the path bites a sliver 0.003 high off the bottom. Tidying leaves the
    // bite only its protected bottom points, all on one line: no area, so
    // the bite goes back to the ring as traced and is marked failed.
    OpenEditor(0.0f);
    std::vector<Vector4> bar;
    for (int32_t i = 0; i <= 20; ++i)
    {
        bar.push_back(P(0.1f * static_cast<float>(i), 0.0f));
    }
    bar.push_back(P(2.0f, 1.0f));
    bar.push_back(P(0.0f, 1.0f));
    GO_Mesh* shape = Shape(bar);
    Path({P(0.55f, -0.5f), P(1.55f, -0.5f), P(1.55f, 0.003f), P(0.55f, 0.003f)});
    ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 1, nullptr, nullptr), kAlterRingsMade);
    const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
    EXPECT_FALSE(r.mMainFailed);
    EXPECT_TRUE(r.mSecondFailed);
    // The traced bite: the new edge of 4 points and the 10 bottom points
    // under it, every one kept.
    ASSERT_EQ(r.mSecond.size(), 14u);
    const std::vector<Vector4> bite = Coordinates(r.mSecond);
    // 1.0 long and 0.002 high once its new edge moved 0.001 in, a little
    // less at the corners.
    EXPECT_NEAR(Area(bite), 1.0 * 0.002, 5e-4);
    int32_t bottom = 0;
    for (const Vector4& p : bite)
    {
        bottom += p.y == 0.0f;
    }
    EXPECT_EQ(bottom, 10);
    ExpectRing(World(shape), bar, 1e-6f);
}

TEST_F(AlterRingsTest, AnEdgeMadeByAPathSegmentIsNotCutByItAgain)
{
    // The square's top edge carries as its source the path segment that
    // crosses it (path point 0 and its previous point 3), as the pieces of an
    // earlier pass of the same path do: that segment passes through it.
    // Without the top edge, Minus finds no entry and Add no entry after
    // its exit.
    struct Case
    {
        const char* name;
        size_t point;  // outline point carrying the source (2 begins the top edge, 3 ends it)
        size_t first;  // the source's two path points
        size_t second;
        int32_t result;
    };
    const Case cases[] = {
        {"on the edge's end", 3, 0, 3, kAlterNoCrossing},
        {"on the edge's start", 2, 0, 3, kAlterNoCrossing},
        {"in the other order", 3, 3, 0, kAlterNoCrossing},
        {"another segment", 3, 1, 0, kAlterRingsMade},
        {"on a point off the edge", 1, 0, 3, kAlterRingsMade},
    };
    for (const Case& c : cases)
    {
        for (const int32_t mode : {kAlterMinus, kAlterAdd})
        {
            SCOPED_TRACE(std::string(c.name) + (mode == kAlterMinus ? ", minus" : ", add"));
            GO_Mesh* shape = Shape(kSquare);
            Path(kOverlap);
            LinePoint* source = shape->mlinepoints[c.point];
            source->mPieceLinks[0] = mPage.mPath[c.first];
            source->mPieceLinks[1] = mPage.mPath[c.second];
            EXPECT_EQ(mPage.AlterShapeRings(shape, mode, 0, nullptr, nullptr), c.result);
            source->mPieceLinks[0] = nullptr;
            source->mPieceLinks[1] = nullptr;
            ClearShapes();
        }
    }
}

TEST_F(AlterRingsTest, TheEditorsGridTightensTheAddTolerance)
{
    // A path that leaves the square through the top edge, its corner just
    // above it, goes round outside and comes back in through the right edge.
    // Within 1e-5 the corner counts as on the edge and the path never leaves;
    // with the grid set, 1e-7 puts it outside.
    struct Case
    {
        float above; // the corner's height over the top edge
        float grid;
        int32_t add;
    };
    const Case cases[] = {
        {5e-6f, 0.0f, kAlterNoCrossing},
        {5e-6f, 0.05f, kAlterRingsMade},
        {5e-5f, 0.0f, kAlterRingsMade},
        {5e-5f, 0.05f, kAlterRingsMade},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.above) + " above, grid " + std::to_string(c.grid));
        OpenEditor(c.grid);
        GO_Mesh* shape = Shape(kSquare);
        const std::vector<Vector4> path = {P(0.5f, 0.4f), P(0.5f, 0.7f + c.above), P(1.2f, 0.9f), P(1.2f, 0.4f)};
        Path(path);
        const int32_t result = mPage.AlterShapeRings(shape, kAlterAdd, 1, nullptr, nullptr);
        EXPECT_EQ(result, c.add);
        if (result == kAlterRingsMade)
        {
            ExpectAreasAsBoost(kSquare, path, kAlterAdd, Coordinates(mPage.mAlterRings.mMain),
                               Coordinates(mPage.mAlterRings.mSecond), 2e-3);
        }
        ClearShapes();
    }
}

namespace
{
// A block with two arms standing up from it, x 0 to 1.2 and y 0 to 0.8,
// the gap between the arms 0.4 wide and deep; counter-clockwise from the
// given corner, so that the order of its edges can be chosen.
std::vector<Vector4> TwoArms(size_t first)
{
    const std::vector<Vector4> corners = {P(0, 0),       P(1.2f, 0),    P(1.2f, 0.8f), P(0.8f, 0.8f),
                                          P(0.8f, 0.4f), P(0.4f, 0.4f), P(0.4f, 0.8f), P(0, 0.8f)};
    std::vector<Vector4> out;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        out.push_back(corners[(first + i) % corners.size()]);
    }
    return out;
}

bool RingHasPoint(const std::vector<Vector4>& ring, Vector4 point, float tolerance)
{
    for (const Vector4& p : ring)
    {
        if (std::fabs(p.x - point.x) < tolerance && std::fabs(p.y - point.y) < tolerance)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST_F(AlterRingsTest, MinusTakesTheExitThatEndsItsBite)
{
    // Paths crossing both arms: a segment may leave the shape more than once,
    // and the edges are met in ring order, not along the segment. The pass
    // must cut at the first exit after the entry along the path.
    struct Case
    {
        const char* name;
        size_t first; // the shape's first corner, which orders its edges
        std::vector<Vector4> path;
        Vector4 entry;
        Vector4 exit;
        Vector4 notExit;
    };
    const std::vector<Vector4> across = {P(-0.2f, 0.6f), P(1.4f, 0.6f), P(1.4f, 1.2f), P(-0.2f, 1.2f)};
    const Case cases[] = {
        {"of two exits after the entry on its segment, the nearer one", 0, across, P(0, 0.6f), P(0.4f, 0.6f),
         P(1.2f, 0.6f)},
        {"the nearer exit after the entry, its edge met first", 6, across, P(0, 0.6f), P(0.4f, 0.6f),
         P(1.2f, 0.6f)},
        {"an exit after the entry on its segment over one before it", 4, across, P(0.8f, 0.6f), P(1.2f, 0.6f),
         P(0.4f, 0.6f)},
        {"of two exits on a later segment, the first along it", 0,
         {P(0.2f, -0.2f), P(0.2f, 0.6f), P(1.4f, 0.6f), P(1.4f, -0.2f)}, P(0.2f, 0), P(0.4f, 0.6f), P(1.2f, 0.6f)},
        {"the first exit along a later segment, its edge met first", 6,
         {P(0.2f, -0.2f), P(0.2f, 0.6f), P(1.4f, 0.6f), P(1.4f, -0.2f)}, P(0.2f, 0), P(0.4f, 0.6f), P(1.2f, 0.6f)},
        {"an exit on a later segment over one before the entry", 4,
         {P(-0.2f, 0.6f), P(1.0f, 0.6f), P(1.0f, 1.2f), P(-0.2f, 1.2f)}, P(0.8f, 0.6f), P(1.0f, 0.8f),
         P(0.4f, 0.6f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenEditor(0.0f);
        GO_Mesh* shape = Shape(TwoArms(c.first));
        Path(c.path);
        ASSERT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, 1, nullptr, nullptr), kAlterRingsMade);
        const ShapeWorkbench::AlterRings& r = mPage.mAlterRings;
        EXPECT_FALSE(r.mMainFailed);
        EXPECT_FALSE(r.mSecondFailed);
        for (const LinePointList* ring : {&r.mMain, &r.mSecond})
        {
            const std::vector<Vector4> points = Coordinates(*ring);
            EXPECT_TRUE(RingHasPoint(points, c.entry, 2e-3));
            EXPECT_TRUE(RingHasPoint(points, c.exit, 2e-3));
            EXPECT_FALSE(RingHasPoint(points, c.notExit, 2e-3));
        }
        // The two pieces share the block between them.
        EXPECT_NEAR(Area(Coordinates(r.mMain)) + Area(Coordinates(r.mSecond)), 0.8, 5e-3);
        ClearShapes();
    }
}

TEST_F(AlterRingsTest, TheGridEditorsMinusSkipsEdgesAlongThePath)
{
    // The square's top edge bends by 4e-6 between x 0.4 and 0.5, within the
    // tolerance of a straight line. A box drawn on the top edge from outside
    // runs its bottom side along it: editing with the grid, the bent piece
    // lies along that side and is no crossing, so the box only touches the
    // shape. Otherwise the side crosses the bent piece at a slant, its far
    // ends clear of the tolerance, and the pass finds a pair of no area
    // and fails.
    const std::vector<Vector4> bent = {P(0, 0), P(0.7f, 0), P(0.7f, 0.7f), P(0.5f, 0.700004f), P(0.4f, 0.699996f),
                                       P(0, 0.7f)};
    struct Case
    {
        int32_t editing;
        float grid;
        int32_t result;
    };
    const Case cases[] = {
        {1, 0.05f, kAlterNoCrossing},
        {1, 0.0f, kAlterFailed},
        {0, 0.05f, kAlterFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("editing " + std::to_string(c.editing) + ", grid " + std::to_string(c.grid));
        OpenEditor(c.grid);
        GO_Mesh* shape = Shape(bent);
        Path({P(0.2f, 0.7f), P(0.6f, 0.7f), P(0.6f, 1.0f), P(0.2f, 1.0f)});
        EXPECT_EQ(mPage.AlterShapeRings(shape, kAlterMinus, c.editing, nullptr, nullptr), c.result);
        EXPECT_EQ(UsedCount() == 0, c.result == kAlterNoCrossing) << "a failed pass marks its crossing segments";
        ExpectRing(World(shape), bent, 1e-6f);
        ClearShapes();
    }
}
