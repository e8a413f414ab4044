#pragma once

// Four floats: a point or direction (x, y, z, w), a colour (r, g, b, a), a
// plane (a, b, c, d) or a quaternion (x, y, z and the scalar part in w).
// Passed and returned by value; built with VectorSet.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The one way every Vector4 is filled.
constexpr Vector4 VectorSet(float x, float y, float z, float w)
{
    return Vector4{x, y, z, w};
}

// The colours and vector most code starts from.
inline constexpr Vector4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 kZero = {0.0f, 0.0f, 0.0f, 0.0f};

// Component-wise arithmetic on all four floats. A scalar product scales all
// four too; callers that want w left alone set it afterwards.
constexpr Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

constexpr Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

constexpr Vector4 operator-(const Vector4& a)
{
    return Vector4{-a.x, -a.y, -a.z, -a.w};
}

constexpr Vector4 operator*(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

constexpr Vector4 operator*(const Vector4& a, float s)
{
    return Vector4{a.x * s, a.y * s, a.z * s, a.w * s};
}

constexpr Vector4 operator*(float s, const Vector4& a)
{
    return Vector4{a.x * s, a.y * s, a.z * s, a.w * s};
}

constexpr Vector4 operator/(const Vector4& a, float s)
{
    return Vector4{a.x / s, a.y / s, a.z / s, a.w / s};
}

constexpr Vector4& operator+=(Vector4& a, const Vector4& b)
{
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    a.w += b.w;
    return a;
}

constexpr Vector4& operator-=(Vector4& a, const Vector4& b)
{
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    a.w -= b.w;
    return a;
}

constexpr Vector4& operator*=(Vector4& a, float s)
{
    a.x *= s;
    a.y *= s;
    a.z *= s;
    a.w *= s;
    return a;
}
