// Plane geometry: angles, segments, crossings, bounces, quads and circles.

#include "core/geometry/Geometry2D.h"

#include "render/Camera.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kEps = 1e-4f;

Vector4 P(float x, float y, float z = 0.0f, float w = 0.0f)
{
    return VectorSet(x, y, z, w);
}

void ExpectNear(const Vector4& expected, const Vector4& actual, float eps = kEps)
{
    EXPECT_NEAR(expected.x, actual.x, eps);
    EXPECT_NEAR(expected.y, actual.y, eps);
    EXPECT_NEAR(expected.z, actual.z, eps);
    EXPECT_NEAR(expected.w, actual.w, eps);
}
} // namespace

TEST(Geometry2DTest, AnglesAndDirectionsAgreeOnOneConvention)
{
    ExpectNear(P(0.0f, 1.0f), DirectionFromAngle(0.0f));
    ExpectNear(P(-1.0f, 0.0f), DirectionFromAngle(kPi / 2.0f));

    EXPECT_NEAR(3.0f * kPi / 2.0f, AngleFromUp2D(P(1.0f, 0.0f)), kEps);
    EXPECT_NEAR(kPi / 2.0f, AngleFromUp2D(P(-1.0f, 0.0f)), kEps);
    EXPECT_NEAR(kPi, AngleFromUp2D(P(0.0f, -1.0f)), kEps);
    // Round trip over the whole circle, never negative.
    for (float a = 0.05f; a < 2.0f * kPi; a += 0.5f)
    {
        const float back = AngleFromUp2D(DirectionFromAngle(a));
        EXPECT_GE(back, 0.0f);
        EXPECT_NEAR(a, back, 1e-3f) << "angle " << a;
    }

    struct Case
    {
        float a, b, expected;
    };
    const Case cases[] = {{0.1f, 0.3f, 0.2f}, {0.3f, 0.1f, -0.2f}, {0.0f, 2.0f * kPi - 0.1f, -0.1f}, {2.0f, 2.0f, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.expected, SignedAngleBetween(c.a, c.b), 1e-3f) << c.a << " -> " << c.b;
    }

    // b clockwise of a is positive; the length of a does not matter.
    EXPECT_NEAR(2.0f, SideOfDirection2D(P(0.0f, 3.0f), P(2.0f, 5.0f)), kEps);
    EXPECT_NEAR(-2.0f, SideOfDirection2D(P(0.0f, 3.0f), P(-2.0f, 5.0f)), kEps);
}

TEST(Geometry2DTest, NearestPointAndDistanceToSegment)
{
    const Vector4 a = P(0.0f, 0.0f);
    const Vector4 b = P(4.0f, 0.0f);
    struct Case
    {
        Vector4 p;
        Vector4 expected; // x, y of the nearest point and the distance
    };
    const Case cases[] = {
        {P(6.0f, 0.0f), P(4.0f, 0.0f, 2.0f)},   // beyond b
        {P(-3.0f, 4.0f), P(0.0f, 0.0f, 5.0f)},  // before a
        {P(1.0f, 3.0f), P(1.0f, 0.0f, 3.0f)},   // beside: the foot of the perpendicular
        {P(2.0f, -1.0f), P(2.0f, 0.0f, 1.0f)},  // other side
    };
    for (const Case& c : cases)
    {
        ExpectNear(c.expected, ClosestPointOnSegment2D(c.p, a, b));
        EXPECT_NEAR(c.expected.z, SegmentPointDistance2D(a, b, c.p), kEps);
    }
    // Beside the segment the query's depth counts; the 2-D distance ignores it.
    EXPECT_NEAR(5.0f, ClosestPointOnSegment2D(P(1.0f, 3.0f, 4.0f), a, b).z, kEps);
    EXPECT_NEAR(3.0f, SegmentPointDistance2D(a, b, P(1.0f, 3.0f, 4.0f)), kEps);
    // A segment of no length answers with its one point, not NaN.
    ExpectNear(P(1.0f, 1.0f, 5.0f), ClosestPointOnSegment2D(P(4.0f, 5.0f), P(1.0f, 1.0f), P(1.0f, 1.0f)));
    EXPECT_NEAR(5.0f, SegmentPointDistance2D(P(1.0f, 1.0f), P(1.0f, 1.0f), P(4.0f, 5.0f)), kEps);
}

TEST(Geometry2DTest, SegmentCrossings)
{
    struct Case
    {
        const char* name;
        Vector4 p1, p2, q1, q2;
        Vector4 expected;
        bool collinear;
    };
    const Case cases[] = {
        {"crossing", P(0, 0), P(4, 4), P(0, 4), P(4, 0), P(2, 2, 0, 1), false},
        {"touching at an end", P(0, 0), P(2, 0), P(2, -1), P(2, 1), P(2, 0, 0, 1), false},
        {"apart", P(0, 0), P(1, 1), P(3, 0), P(4, -1), P(0, 0, 0, 0), false},
        {"lines cross beyond the ends", P(0, 0), P(1, 0), P(3, -1), P(3, 1), P(0, 0, 0, 0), false},
        {"parallel", P(0, 0), P(4, 0), P(0, 1), P(4, 1), P(0, 0, 0, 0), false},
        {"collinear overlapping", P(0, 0), P(4, 0), P(2, 0), P(6, 0), P(0, 0, 0, 1), true},
        {"collinear apart", P(0, 0), P(1, 0), P(5, 0), P(6, 0), P(0, 0, 0, 1), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, SegmentIntersect2D(c.p1, c.p2, c.q1, c.q2));
        // The near variant with scale 0 never rejects by distance and never
        // reports the collinear case.
        const Vector4 near = c.collinear ? P(0, 0, 0, 0) : c.expected;
        ExpectNear(near, SegmentIntersect2DNear(c.p1, c.p2, c.q1, c.q2, 0.0f));
    }

    // The reach test: squared start distance 8 times the scale against 5.
    const Vector4 p1 = P(0, 0), p2 = P(4, 4), q1 = P(2, -2), q2 = P(2, 6);
    ExpectNear(P(2, 2, 0, 1), SegmentIntersect2DNear(p1, p2, q1, q2, 0.625f)); // exactly 5
    ExpectNear(P(0, 0, 0, 0), SegmentIntersect2DNear(p1, p2, q1, q2, 0.63f));
}

TEST(Geometry2DTest, BounceOffAWall)
{
    const float h = std::sqrt(0.5f);
    // Off a wall facing +x, a direction toward the lower left comes back
    // mirrored in the wall; z and w play no part.
    ExpectNear(P(h, -h), BounceDirection2D(P(-1.0f, -1.0f, 7.0f), P(5.0f, 0.0f, 3.0f), 0.0f));
    // A drop falling on a floor at 45 degrees leaves upward and keeps going
    // the way it travelled: k adds the travel, it never turns it back.
    const Vector4 kept = BounceDirection2D(P(h, -h), P(0.0f, 1.0f), 0.5f);
    const float len = std::sqrt(1.5f * 1.5f + 0.5f * 0.5f);
    ExpectNear(P(1.5f / len, 0.5f / len), kept);
    EXPECT_GT(kept.x, 0.0f);
    EXPECT_GT(kept.y, 0.0f);
    // A negative k holds it back: a bomb's bounce of -0.5 leaves steeper.
    const Vector4 held = BounceDirection2D(P(h, -h), P(0.0f, 1.0f), -0.5f);
    ExpectNear(P(0.5f / len * 1.0f, 1.5f / len), held);
    // Straight into a floor it comes straight back up, whatever k adds.
    ExpectNear(P(0.0f, 1.0f), BounceDirection2D(P(0.0f, -2.0f), P(0.0f, 1.0f), 0.5f));
}

TEST(Geometry2DTest, RotationsAndBezier)
{
    const Vector4 turned = RotatePointAroundZ(P(2.0f, 1.0f, 0.0f, 7.0f), P(1.0f, 1.0f), kPi / 2.0f);
    ExpectNear(P(1.0f, 2.0f, 0.0f, 7.0f), turned);
    ExpectNear(P(0.0f, 0.0f, 1.0f), RotatePointAroundX(P(0.0f, 1.0f, 0.0f), P(0, 0), kPi / 2.0f));
    ExpectNear(P(0.0f, 1.0f, 0.0f, 0.0f), RotateVectorByAngles(P(1.0f, 0.0f), P(0.0f, 0.0f, kPi / 2.0f)));

    // An object-local point in the world: turned with the object, then moved.
    GameObject object;
    object.SetRotationEuler(0.0f, 0.0f, kPi / 2.0f, 0.0f);
    object.mPosition = P(10.0f, 5.0f, 0.0f, 0.0f);
    const Vector4 local = P(1.0f, 0.0f, 0.0f, 0.0f);
    ExpectNear(P(10.0f, 6.0f, 0.0f, 1.0f), LocalToWorld(&local, &object));

    const Vector4 p0 = P(1, 2, 3, 9), p1 = P(5, 6, 7, 9), p2 = P(-1, 4, 2, 9);
    ExpectNear(P(1, 2, 3, 0), QuadraticBezier(p0, p1, p2, 0.0f));
    ExpectNear(P(-1, 4, 2, 0), QuadraticBezier(p0, p1, p2, 1.0f));
    ExpectNear(P(2.5f, 4.5f, 4.75f, 0.0f), QuadraticBezier(p0, p1, p2, 0.5f));
}

TEST(Geometry2DTest, PointNearQuad)
{
    // A 2 wide, 6 tall rectangle round the origin; its long mid-line is the y axis.
    const Vector4 a = P(-1, -3), b = P(1, -3), c = P(1, 3), d = P(-1, 3);
    ExpectNear(P(0, 1, 0, 0), PointNearQuad(P(0, 0, 5), 0.0f, a, b, c, d));
    ExpectNear(P(0.5f, 1, 0, 0), PointNearQuad(P(0.5f, 2), 0.0f, a, b, c, d));
    // Outside across the short side, inside again once the radius reaches it.
    ExpectNear(P(0.5f, 0, 0, 0), PointNearQuad(P(0, 3.5f), 0.0f, a, b, c, d));
    EXPECT_EQ(0.0f, PointNearQuad(P(0, 3.5f), 0.4f, a, b, c, d).y);
    EXPECT_EQ(1.0f, PointNearQuad(P(0, 3.5f), 0.6f, a, b, c, d).y);
    EXPECT_EQ(0.0f, PointNearQuad(P(1.5f, 0), 0.4f, a, b, c, d).y);
}

TEST(Geometry2DTest, CirclesAgainstCirclesAndRectangles)
{
    EXPECT_TRUE(CirclesOverlap2D(P(0, 0), 1.0f, P(1.5f, 0, 9), 1.0f));
    EXPECT_FALSE(CirclesOverlap2D(P(0, 0), 1.0f, P(2.0f, 0), 1.0f)); // touching

    const Vector4 rect = P(0, 0, 10, 10);
    struct Case
    {
        Vector4 centre;
        float radius;
        bool overlaps;
    };
    const Case cases[] = {{P(5, 5), 1, true},   {P(-1, 5), 1, false}, {P(-0.9f, 5), 1, true},
                          {P(5, 11), 1, false}, {P(11, 5), 1, false}, {P(5, -1), 1, false},
                          {P(20, 20), 1, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.overlaps, CircleOverlapsRect(c.centre, c.radius, rect)) << c.centre.x << ", " << c.centre.y;
    }

    EXPECT_EQ(-1.0f, DistanceToViewEdge(P(20, 20), 1.0f, &rect));
    EXPECT_NEAR(5.0f, DistanceToViewEdge(P(5, 5), 1.0f, &rect), kEps);
    EXPECT_NEAR(2.0f, DistanceToViewEdge(P(8, 4), 1.0f, &rect), kEps);
    // Partly outside: the distance to the edge it crosses.
    EXPECT_NEAR(0.5f, DistanceToViewEdge(P(10.5f, 5), 1.0f, &rect), kEps);
}

TEST(Geometry2DTest, CirclesAgainstTheScreenAndTheActiveCamerasView)
{
    Render::Instance()->SetResolution(1280, 720);
    EXPECT_TRUE(CircleOverlapsScreen(P(-5.0f, 100.0f), 10.0f));
    EXPECT_FALSE(CircleOverlapsScreen(P(-10.0f, 100.0f), 10.0f));
    EXPECT_FALSE(CircleOverlapsScreen(P(640.0f, 725.0f), 5.0f));

    ShaderPipe* savedPipe = gShaderPipe;
    ShaderPipe pipe;
    gShaderPipe = &pipe;
    // Without an active camera nothing is in view.
    EXPECT_FALSE(CircleInView(P(10.0f, 10.0f), 1.0f));
    EXPECT_EQ(-1.0f, DistanceToViewEdge(P(10.0f, 10.0f), 1.0f, nullptr));

    Camera camera;
    camera.mViewRect = P(20.0f, 10.0f, 60.0f, 40.0f);
    pipe.SetCamera(&camera);
    EXPECT_TRUE(CircleInView(P(19.5f, 25.0f), 1.0f));
    EXPECT_FALSE(CircleInView(P(19.0f, 25.0f), 1.0f));
    EXPECT_FALSE(CircleInView(P(40.0f, 41.0f), 1.0f));
    EXPECT_NEAR(3.0f, DistanceToViewEdge(P(40.0f, 37.0f), 1.0f, nullptr), kEps);
    EXPECT_EQ(-1.0f, DistanceToViewEdge(P(100.0f, 37.0f), 1.0f, nullptr));
    gShaderPipe = savedPipe;
}

TEST(Geometry2DTest, SnapToGridRulesForXAndY)
{
    const Vector4 origin = VectorSet(0, 0, 0, 0);
    struct Case
    {
        float value, x, y;
    };
    const Case cases[] = {{0.12f, 0.05f, 0.1f}, {-0.12f, -0.15f, -0.1f}, {0.1f, 0.05f, 0.1f}};
    for (const Case& c : cases)
    {
        float x = c.value;
        float y = c.value;
        SnapToGrid(&x, &y, &origin);
        EXPECT_NEAR(c.x, x, 1e-6f) << c.value;
        EXPECT_NEAR(c.y, y, 1e-6f) << c.value;
    }
    // Anchored elsewhere, and one coordinate at a time.
    const Vector4 anchor = VectorSet(10.01f, 3.02f, 0, 0);
    float x = 10.2f;
    SnapToGrid(&x, nullptr, &anchor);
    EXPECT_NEAR(10.11f, x, 1e-5f);
    float y = 3.3f;
    SnapToGrid(nullptr, &y, &anchor);
    EXPECT_NEAR(3.27f, y, 1e-5f);
}
