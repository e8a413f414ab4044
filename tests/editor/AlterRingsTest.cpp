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

#include <gtest/gtest.h>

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
        mPage.FreeAlterRings();
        FreeLinePoints(mPage.mPath);
        for (const std::unique_ptr<GO_Mesh>& shape : mShapes)
        {
            mWater.RemoveObject(shape.get());
        }
        mShapes.clear();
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
        mPage.FreeAlterRings();
        mWater.RemoveObject(shape);
        mShapes.clear();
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
            mPage.FreeAlterRings();
            mWater.RemoveObject(shape);
            mShapes.clear();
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
            mWater.RemoveObject(shape);
            mShapes.clear();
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
            mWater.RemoveObject(shape);
            mShapes.clear();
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
