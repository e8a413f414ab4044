#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <cmath>

// The value functions every subsystem computes with. Conventions: row vectors
// (v' = v x M), translation in row 3, left-handed view and projection, angles
// in radians. A scalar result comes back splatted into all four components;
// callers read x. These sit in the innermost loops, so they are all inline and
// never allocate.

constexpr Vector4 VectorSplat(float v)
{
    return Vector4{v, v, v, v};
}

inline float Vector3LengthScalar(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline Vector4 Vector3Length(const Vector4& v)
{
    return VectorSplat(Vector3LengthScalar(v));
}

constexpr float Vector3DotScalar(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector4 Vector3Dot(const Vector4& a, const Vector4& b)
{
    return VectorSplat(Vector3DotScalar(a, b));
}

// 3-D cross product; w is 0.
constexpr Vector4 Vector3Cross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Scales x, y, z to unit length and keeps w. A zero vector (or one holding a
// NaN) gives (0, 0, 0, 0) instead of NaNs.
inline Vector4 Vector3Normalize(const Vector4& v)
{
    const float scale = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vector4 out{v.x * scale, v.y * scale, v.z * scale, v.w};
    if (std::isnan(out.x))
    {
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return out;
}

// True when x, y and z are pairwise equal; w is ignored.
constexpr bool Vector3Equal(const Vector4& a, const Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// 1.0 splatted when all four components are equal, else 0.0 (NaN is unequal).
constexpr Vector4 Vector4Equal(const Vector4& a, const Vector4& b)
{
    return VectorSplat(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w ? 1.0f : 0.0f);
}

// i - 2 (i . n) n with the normal's w taken as 0, so the result keeps i.w.
constexpr Vector4 Vector3Reflect(const Vector4& incident, const Vector4& normal)
{
    const float d2 = 2.0f * Vector3DotScalar(incident, normal);
    return Vector4{incident.x - d2 * normal.x, incident.y - d2 * normal.y, incident.z - d2 * normal.z,
                   incident.w};
}

// v x m with all four components of v.
constexpr Vector4 Vector4Transform(const Vector4& v, const Matrix4x4& m)
{
    return Vector4{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
                   v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
                   v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
                   v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

// (x, y, z, 1) x m, all four result components, no division.
constexpr Vector4 Vector3Transform(const Vector4& v, const Matrix4x4& m)
{
    return Vector4{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                   v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
                   v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
                   v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
}

// (x, y, z, 1) x m divided by its w; (0, 0, 0, 0) when that w is 0.
constexpr Vector4 Vector3TransformCoord(const Vector4& v, const Matrix4x4& m)
{
    const Vector4 r = Vector3Transform(v, m);
    if (r.w == 0.0f)
    {
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Vector4{r.x / r.w, r.y / r.w, r.z / r.w, r.w / r.w};
}

// The angle between two 2-D unit vectors; the dot product is clamped first so
// that slightly over-long parallel normals give 0 rather than NaN.
inline Vector4 Vector2AngleBetweenNormals(const Vector4& a, const Vector4& b)
{
    float d = a.x * b.x + a.y * b.y;
    if (d < -1.0f)
    {
        d = -1.0f;
    }
    else if (d > 1.0f)
    {
        d = 1.0f;
    }
    return VectorSplat(std::acos(d));
}

// 2-D distance from p to the infinite line through l1 and l2; the distance to
// l1 when the two line points coincide.
inline Vector4 Vector2LinePointDistance(const Vector4& l1, const Vector4& l2, const Vector4& p)
{
    const float lx = l2.x - l1.x;
    const float ly = l2.y - l1.y;
    const float px = p.x - l1.x;
    const float py = p.y - l1.y;
    const float len2 = lx * lx + ly * ly;
    const float scale = len2 == 0.0f ? 0.0f : (lx * px + ly * py) / len2;
    const float dx = px - lx * scale;
    const float dy = py - ly * scale;
    return VectorSplat(std::sqrt(dx * dx + dy * dy));
}

// The plane (a, b, c, d) through three points, with a unit normal
// normalise((p1 - p2) x (p1 - p3)). Callers pass proper triangles.
inline Vector4 PlaneFromPoints(const Vector4& p1, const Vector4& p2, const Vector4& p3)
{
    Vector4 n = Vector3Normalize(Vector3Cross(p1 - p2, p1 - p3));
    n.w = -(n.x * p1.x + n.y * p1.y + n.z * p1.z);
    return n;
}

// Signed distance of p from the plane (for a unit normal), splatted.
constexpr Vector4 PlaneDotCoord(const Vector4& plane, const Vector4& p)
{
    return VectorSplat(plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w);
}

// Spherical interpolation along the shorter arc; nearly equal quaternions
// blend linearly. out may point at either input.
inline void QuaternionSlerp(Vector4* out, const Vector4* q1, const Vector4* q2, float t)
{
    const Vector4 a = *q1;
    Vector4 b = *q2;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    float s1;
    float s2;
    if (1.0 - static_cast<double>(d) > 0.0001)
    {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        s1 = std::sin((1.0f - t) * theta) / sinTheta;
        s2 = std::sin(t * theta) / sinTheta;
    }
    else
    {
        s1 = 1.0f - t;
        s2 = t;
    }
    *out = Vector4{a.x * s1 + b.x * s2, a.y * s1 + b.y * s2, a.z * s1 + b.z * s2, a.w * s1 + b.w * s2};
}

// ---- Matrices ----

constexpr Matrix4x4 MatrixIdentity()
{
    return Matrix4x4();
}

// Sixteen values in row order.
constexpr Matrix4x4 MatrixSet(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                              float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                              float m32, float m33)
{
    Matrix4x4 out;
    out.m[0][0] = m00;
    out.m[0][1] = m01;
    out.m[0][2] = m02;
    out.m[0][3] = m03;
    out.m[1][0] = m10;
    out.m[1][1] = m11;
    out.m[1][2] = m12;
    out.m[1][3] = m13;
    out.m[2][0] = m20;
    out.m[2][1] = m21;
    out.m[2][2] = m22;
    out.m[2][3] = m23;
    out.m[3][0] = m30;
    out.m[3][1] = m31;
    out.m[3][2] = m32;
    out.m[3][3] = m33;
    return out;
}

// Identity with (x, y, z, 1) in row 3.
constexpr Matrix4x4 MatrixTranslation(float x, float y, float z)
{
    Matrix4x4 out;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

constexpr Matrix4x4 MatrixScaling(float sx, float sy, float sz)
{
    Matrix4x4 out;
    out.m[0][0] = sx;
    out.m[1][1] = sy;
    out.m[2][2] = sz;
    return out;
}

inline Matrix4x4 MatrixRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4x4 out;
    out.m[1][1] = c;
    out.m[1][2] = s;
    out.m[2][1] = -s;
    out.m[2][2] = c;
    return out;
}

inline Matrix4x4 MatrixRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4x4 out;
    out.m[0][0] = c;
    out.m[0][2] = -s;
    out.m[2][0] = s;
    out.m[2][2] = c;
    return out;
}

inline Matrix4x4 MatrixRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4x4 out;
    out.m[0][0] = c;
    out.m[0][1] = s;
    out.m[1][0] = -s;
    out.m[1][1] = c;
    return out;
}

// The quaternion of a turn about Z by az, then about X by ax, then about Y by
// ay (half-angle products; w is the scalar part).
inline Vector4 QuaternionRotationRollPitchYaw(float ax, float ay, float az)
{
    const float hx = ax * 0.5f;
    const float hy = ay * 0.5f;
    const float hz = az * 0.5f;
    const float sx = std::sin(hx);
    const float cx = std::cos(hx);
    const float sy = std::sin(hy);
    const float cy = std::cos(hy);
    const float sz = std::sin(hz);
    const float cz = std::cos(hz);
    return Vector4{sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
                   cx * cy * cz + sx * sy * sz};
}

// The rotation of a unit quaternion in the row-vector convention (doubled
// quaternion multiplied component-wise).
inline Matrix4x4 MatrixFromRotationQuaternion(const Vector4& q)
{
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return MatrixSet(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f, //
                     xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f, //
                     xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f, //
                     0.0f, 0.0f, 0.0f, 1.0f);
}

// Turn about Z by az first, then about X by ax, then about Y by ay:
// MatrixRotationZ(az) x MatrixRotationX(ax) x MatrixRotationY(ay).
inline Matrix4x4 MatrixRotationRollPitchYaw(float ax, float ay, float az)
{
    return MatrixFromRotationQuaternion(QuaternionRotationRollPitchYaw(ax, ay, az));
}

// The same with the angles in x, y, z (w ignored).
inline Matrix4x4 MatrixRotationRollPitchYawFromVector(const Vector4& angles)
{
    return MatrixRotationRollPitchYaw(angles.x, angles.y, angles.z);
}

// The transpose of the matrix MatrixRotationRollPitchYaw builds from the same
// quaternion: the inverse turn. Doubling and the subtraction from 1 run in
// double precision.
inline Matrix4x4 MatrixRotationQuaternion(const Vector4& q)
{
    const double x = q.x;
    const double y = q.y;
    const double z = q.z;
    const double w = q.w;
    const float xx = static_cast<float>(x * x);
    const float yy = static_cast<float>(y * y);
    const float zz = static_cast<float>(z * z);
    const float xy = static_cast<float>(x * y);
    const float xz = static_cast<float>(x * z);
    const float yz = static_cast<float>(y * z);
    const float wx = static_cast<float>(w * x);
    const float wy = static_cast<float>(w * y);
    const float wz = static_cast<float>(w * z);
    auto one = [](float a, float b) { return static_cast<float>(1.0 - 2.0 * static_cast<double>(a + b)); };
    auto two = [](float a) { return static_cast<float>(2.0 * static_cast<double>(a)); };
    return MatrixSet(one(yy, zz), two(xy - wz), two(xz + wy), 0.0f, //
                     two(xy + wz), one(xx, zz), two(yz - wx), 0.0f, //
                     two(xz - wy), two(yz + wx), one(xx, yy), 0.0f, //
                     0.0f, 0.0f, 0.0f, 1.0f);
}

constexpr Matrix4x4 MatrixTranspose(const Matrix4x4& m)
{
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out.m[r][c] = m.m[c][r];
        }
    }
    return out;
}

// m2 x m1 (not m1 x m2): transforming by the result applies m2 first, then
// m1. Matrix4x4::operator* is the ordinary order.
constexpr Matrix4x4 MatrixMultiply(const Matrix4x4& m1, const Matrix4x4& m2)
{
    return m2 * m1;
}

// The inverse by cofactors, or the zero matrix when |determinant| is 0.00001
// or less. The determinant argument is accepted but never written.
inline Matrix4x4 MatrixInverse(Vector4* determinant, const Matrix4x4& m)
{
    (void)determinant;
    const float(&a)[4][4] = m.m;
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    Matrix4x4 out;
    out.Zero();
    if (!(std::fabs(det) > 0.00001f))
    {
        return out;
    }
    const float inv = 1.0f / det;
    out.m[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    out.m[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    out.m[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    out.m[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    out.m[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    out.m[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    out.m[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    out.m[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    out.m[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    out.m[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    out.m[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    out.m[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    out.m[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    out.m[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    out.m[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    out.m[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    return out;
}

// Left-handed view matrix looking from eye towards at.
inline Matrix4x4 MatrixLookAt(const Vector4& eye, const Vector4& at, const Vector4& up)
{
    const Vector4 zaxis = Vector3Normalize(at - eye);
    const Vector4 xaxis = Vector3Normalize(Vector3Cross(up, zaxis));
    const Vector4 yaxis = Vector3Cross(zaxis, xaxis);
    return MatrixSet(xaxis.x, yaxis.x, zaxis.x, 0.0f, //
                     xaxis.y, yaxis.y, zaxis.y, 0.0f, //
                     xaxis.z, yaxis.z, zaxis.z, 0.0f, //
                     -Vector3DotScalar(xaxis, eye), -Vector3DotScalar(yaxis, eye),
                     -Vector3DotScalar(zaxis, eye), 1.0f);
}

// Left-handed perspective projection: view-space z from near to far maps to
// 0..1; fov is the vertical field of view, aspect is width / height.
inline Matrix4x4 MatrixPerspectiveFov(float fov, float aspect, float zNear, float zFar)
{
    const float h = std::cos(fov * 0.5f) / std::sin(fov * 0.5f);
    const float q = zFar / (zFar - zNear);
    Matrix4x4 out;
    out.Zero();
    out.m[0][0] = h / aspect;
    out.m[1][1] = h;
    out.m[2][2] = q;
    out.m[2][3] = 1.0f;
    out.m[3][2] = -zNear * q;
    return out;
}
