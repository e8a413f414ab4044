/*
 * Answers distance, crossing, turning and overlap questions about shapes in the x-y plane. The
 * functions keep no state between calls, so their order does not matter. SignedAngleBetween builds
 * on DirectionFromAngle and SideOfDirection2D, and PointNearQuad on SegmentPointDistance2D, so a
 * change to a lower function carries into the upper one. Vectors arrive by value, which lets some
 * functions clear z in their own copies.
 */
#include "core/geometry/Geometry2D.h"

#include "core/math/MathUtil.h"

#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;

Vector4 Flat(Vector4 v)
{
    v.z = 0.0f;
    v.w = 0.0f;
    return v;
}

Vector4 Midpoint(const Vector4& a, const Vector4& b)
{
    return (a + b) * 0.5f;
}
} // namespace

Vector4 DirectionFromAngle(float angle)
{
    Vector4 d = Vector4Transform(VectorSet(0.0f, 1.0f, 0.0f, 0.0f),
                                 MatrixRotationRollPitchYawFromVector(VectorSet(0.0f, 0.0f, angle, 0.0f)));
    d.z = 0.0f;
    d.w = 0.0f;
    return d;
}

float AngleFromUp2D(Vector4 direction)
{
    // The angle between two vectors has no sign, so x decides the side: a direction leaning to +x
    // is a clockwise turn, negated here and then wrapped. (1, 0) gives pi/2, then -pi/2, then 3
    // pi/2.
    float angle = Vector2AngleBetweenNormals(direction, VectorSet(0.0f, 1.0f, 0.0f, 0.0f)).x;
    if (direction.x > 0.0f)
    {
        angle = -angle;
    }
    if (angle < 0.0f)
    {
        angle += kTwoPi;
    }
    return angle;
}

float SideOfDirection2D(Vector4 a, Vector4 b)
{
    const Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    // A third point lifted off the play plane makes the plane stand upright along a, so the
    // distance of b from it carries the side as its sign. For a = (0, 1) and b = (1, 0) the result
    // is 1.
    const Vector4 raised = VectorSet(a.x * 0.5f, a.y * 0.5f, 0.5f, a.w * 0.5f);
    return PlaneDotCoord(PlaneFromPoints(origin, a, raised), b).x;
}

float SignedAngleBetween(float a, float b)
{
    const Vector4 da = DirectionFromAngle(a);
    const Vector4 db = DirectionFromAngle(b);
    float angle = Vector2AngleBetweenNormals(da, db).x;
    // A clockwise turn gets the minus sign. From 0 to 3 pi/2 the directions are (0, 1) and (1, 0),
    // the side is positive, and the result is -pi/2, the short way round.
    if (SideOfDirection2D(da, db) > 0.0f)
    {
        angle = -angle;
    }
    return angle;
}

Vector4 QuadraticBezier(Vector4 p0, Vector4 p1, Vector4 p2, float t)
{
    const float u = 1.0f - t;
    // The three weights add up to 1 for any t; at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float k0 = u * u;
    const float k1 = 2.0f * u * t;
    const float k2 = t * t;
    return VectorSet(k0 * p0.x + k1 * p1.x + k2 * p2.x, k0 * p0.y + k1 * p1.y + k2 * p2.y,
                     k0 * p0.z + k1 * p1.z + k2 * p2.z, 0.0f);
}

Vector4 ClosestPointOnSegment2D(Vector4 p, Vector4 a, Vector4 b)
{
    const float length = Vector3LengthScalar(b - a);
    // t is the share of the way from a to b at which p projects. The dot product uses x and y
    // while the length also counts z, so a and b need the same depth for t to be a true share.
    const float t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length);
    // A segment of no length has no inside: its one point is the answer (the
    // division above gives NaN or infinity there).
    if (!(t >= 0.0f && t <= 1.0f))
    {
        const float distA = Vector3LengthScalar(p - a);
        const float distB = Vector3LengthScalar(p - b);
        if (distB > distA)
        {
            return VectorSet(a.x, a.y, distA, 0.0f);
        }
        return VectorSet(b.x, b.y, distB, 0.0f);
    }
    const float cx = a.x + t * (b.x - a.x);
    const float cy = a.y + t * (b.y - a.y);
    return VectorSet(cx, cy, Vector3LengthScalar(VectorSet(p.x - cx, p.y - cy, p.z, p.w)), 0.0f);
}

float Distance2D(Vector4 a, Vector4 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float SegmentPointDistance2D(Vector4 a, Vector4 b, Vector4 p)
{
    a = Flat(a);
    b = Flat(b);
    p = Flat(p);
    const Vector4 along = Vector3Normalize(b - a);
    // A positive dot product means p lies behind a. With a = (0, 0), b = (10, 0) and p = (-3, 4),
    // a - p is (3, -4) and the answer is 5, not the distance 4 to the endless line.
    if (Vector3DotScalar(along, Vector3Normalize(a - p)) > 0.0f)
    {
        return Vector3LengthScalar(a - p);
    }
    if (Vector3DotScalar(along, Vector3Normalize(b - p)) < 0.0f)
    {
        return Vector3LengthScalar(b - p);
    }
    // Only a p whose foot falls between the ends gets here, so the distance to the endless line is
    // also the distance to the segment.
    return Vector2LinePointDistance(a, b, p).x;
}

namespace
{
// The crossing of the two segments when they cross (w 1), else zeros; the
// collinear case is reported through the flag.
Vector4 CrossSegments(const Vector4& p1, const Vector4& p2, const Vector4& q1, const Vector4& q2, bool* collinear)
{
    const float rx = p2.x - p1.x;
    const float ry = p2.y - p1.y;
    const float sx = q2.x - q1.x;
    const float sy = q2.y - q1.y;
    // Zero when the segments are parallel. For (0,0)-(2,2) and (0,2)-(2,0) it is -8 and both
    // numerators are -4, so both shares are 0.5 and the crossing is (1, 1).
    const float denominator = sy * rx - sx * ry;
    const float na = (p1.y - q1.y) * sx - (p1.x - q1.x) * sy;
    const float nb = (p1.y - q1.y) * rx - (p1.x - q1.x) * ry;
    *collinear = false;
    if (denominator != 0.0f)
    {
        const float ua = na / denominator;
        const float ub = nb / denominator;
        // The bounds are inclusive, so segments that merely share an end point cross.
        if (ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f)
        {
            return VectorSet(p1.x + rx * ua, p1.y + ry * ua, 0.0f, 1.0f);
        }
    }
    else if (na == 0.0f && nb == 0.0f)
    {
        *collinear = true;
    }
    return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

Vector4 SegmentIntersect2D(Vector4 p1, Vector4 p2, Vector4 q1, Vector4 q2)
{
    bool collinear = false;
    const Vector4 result = CrossSegments(p1, p2, q1, q2, &collinear);
    if (collinear)
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return result;
}

Vector4 SegmentIntersect2DNear(Vector4 p1, Vector4 p2, Vector4 q1, Vector4 q2, float scale)
{
    const float dx = p1.x - q1.x;
    const float dy = p1.y - q1.y;
    // Only the start points are compared, so segments that cross farther along are refused too: at
    // scale 1, starts 3 apart give 9 > 5.
    if ((dx * dx + dy * dy) * scale > 5.0f)
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    bool collinear = false;
    return CrossSegments(p1, p2, q1, q2, &collinear);
}

Vector4 BounceDirection2D(Vector4 direction, Vector4 normal, float k)
{
    // Both inputs are made unit length first, so k is measured against a travel of length 1. For d
    // = (0.6, -0.8), n = (0, 1) and k = 1 the sum is (1.2, 0), which leaves (1, 0), a slide along
    // the surface.
    const Vector4 d = Vector3Normalize(Flat(direction));
    const Vector4 n = Vector3Normalize(Flat(normal));
    return Vector3Normalize(Vector3Reflect(d, n) + d * k);
}

Vector4 RotatePointAroundZ(Vector4 p, Vector4 centre, float angle)
{
    const Matrix4x4 m = MatrixRotationRollPitchYawFromVector(VectorSet(0.0f, 0.0f, angle, 0.0f));
    return Vector4Transform(p - centre, m) + centre;
}

Vector4 RotatePointAroundX(Vector4 p, Vector4 centre, float angle)
{
    const Matrix4x4 m = MatrixRotationRollPitchYawFromVector(VectorSet(angle, 0.0f, 0.0f, 0.0f));
    return Vector4Transform(p - centre, m) + centre;
}

Vector4 RotateVectorByAngles(Vector4 v, Vector4 angles)
{
    return Vector4Transform(v, MatrixRotationRollPitchYawFromVector(angles));
}

Vector4 PointNearQuad(Vector4 p, float radius, Vector4 a, Vector4 b, Vector4 c, Vector4 d)
{
    p.z = 0.0f;
    a.z = 0.0f;
    b.z = 0.0f;
    c.z = 0.0f;
    d.z = 0.0f;
    const float lengthAB = Vector3LengthScalar(a - b);
    const float lengthAD = Vector3LengthScalar(a - d);
    // d1 is measured from the mid-line that runs parallel to AD, so it is checked against half of
    // AB; d2 is the other way round. For A(0,0), B(2,0), C(2,6), D(0,6) and p = (1.5, 3), d1 is
    // 0.5 and d2 is 0; AD is longer, so x is 0.5 and y is 1.
    const float d1 = SegmentPointDistance2D(Midpoint(c, d), Midpoint(a, b), p);
    const float d2 = SegmentPointDistance2D(Midpoint(d, a), Midpoint(b, c), p);
    const float along = lengthAD > lengthAB ? d1 : d2;
    const float within = (lengthAB * 0.5f + radius > d1 && lengthAD * 0.5f + radius > d2) ? 1.0f : 0.0f;
    return VectorSet(along, within, 0.0f, 0.0f);
}

bool CirclesOverlap2D(Vector4 c1, float r1, Vector4 c2, float r2)
{
    const float dx = c1.x - c2.x;
    const float dy = c1.y - c2.y;
    return r1 + r2 > std::sqrt(dx * dx + dy * dy);
}

bool CircleOverlapsRect(Vector4 centre, float radius, Vector4 rect)
{
    // What is compared is the square around the circle, so near a corner of the rectangle the test
    // passes slightly before the round edge reaches it.
    return centre.x + radius - rect.x > 0.0f && centre.y + radius - rect.y > 0.0f &&
           rect.z - (centre.x - radius) > 0.0f && rect.w - (centre.y - radius) > 0.0f;
}

void SnapToGrid(float* x, float* y, const Vector4* reference)
{
    // Kept exactly as the levels were built with: the mix of double and
    // single precision decides which side of a grid line a value lands on.
    auto gridFraction = [](float anchor, float value) -> float {
        // Whole units are dropped first, then times 20 counts steps of 0.05 and the part of a step
        // left over is returned, with the sign of anchor - value. Anchor 1 and value 0.87 give
        // 0.13, 2.6 steps and so about 0.6.
        const double d = static_cast<double>(anchor) - static_cast<double>(value);
        const float f1 = static_cast<float>(d - std::trunc(d));
        const float scaled = f1 * 20.0f;
        const double s = static_cast<double>(scaled);
        return static_cast<float>(s - std::trunc(s));
    };
    if (x != nullptr)
    {
        // With reference 1, an x of 0.87 moves down by 0.05 - 0.03 to about 0.85, while a y of
        // 0.87 moves up by 0.03 to about 0.90. The reference must not be null when either pointer
        // is given.
        const float f2 = gridFraction(reference->x, *x);
        *x = static_cast<float>(static_cast<double>(*x) - (0.05 - static_cast<double>(f2) * 0.05));
    }
    if (y != nullptr)
    {
        const float f2 = gridFraction(reference->y, *y);
        *y = static_cast<float>(static_cast<double>(*y) + static_cast<double>(f2) * 0.05);
    }
}
