#pragma once

#include "core/math/MathException.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <cstdint>

// The checked arithmetic classes behind the value functions. The value
// functions in core/MathUtil.h work on Vector4 and Matrix4x4 directly for
// speed and give the same results; these classes keep the checked element
// access and the permute for code that needs them.

// Sixteen floats stored column by column: element (r, c) is float c * 4 + r.
class Matrix
{
public:
    // All zero.
    Matrix() = default;

    // Filled from sixteen values in row order, so it holds the same
    // mathematical matrix as a Matrix4x4 with those values.
    explicit Matrix(const Matrix4x4& source)
    {
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                mData[c * 4 + r] = source.m[r][c];
            }
        }
    }

    // A row or column outside 0..3 throws MatrixOutofBoundsException: a bad
    // row is reported with "Matrix Row is out of bounds", else a bad column
    // with "Matrix Column is out of bounds".
    float& At(int32_t row, int32_t column)
    {
        if (static_cast<uint32_t>(row) > 3u || static_cast<uint32_t>(column) > 3u) [[unlikely]]
        {
            ThrowMatrixOutofBounds(row, column);
        }
        return mData[column * 4 + row];
    }
    float At(int32_t row, int32_t column) const { return const_cast<Matrix*>(this)->At(row, column); }

    Matrix4x4 ToMatrix4x4() const
    {
        Matrix4x4 out;
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                out.m[r][c] = mData[c * 4 + r];
            }
        }
        return out;
    }

private:
    float mData[16] = {};
};

// Four floats x, y, z, w; all zero when built.
class Vector
{
public:
    Vector() = default;
    Vector(float x, float y, float z, float w) : mX(x), mY(y), mZ(z), mW(w) {}
    explicit Vector(const Vector4& v) : mX(v.x), mY(v.y), mZ(v.z), mW(v.w) {}

    float X() const { return mX; }
    float Y() const { return mY; }
    float Z() const { return mZ; }
    float W() const { return mW; }
    Vector4 ToVector4() const { return Vector4{mX, mY, mZ, mW}; }

    // Component i of the result is taken from the component that control's
    // component i (truncated) names: 0..3 from first, 4..7 from second.
    // A control component outside 0..7 (or NaN) throws VectorOutofBounds.
    static Vector Permute(const Vector& first, const Vector& second, const Vector& control)
    {
        const float source[8] = {first.mX,  first.mY,  first.mZ,  first.mW,
                                 second.mX, second.mY, second.mZ, second.mW};
        const float choice[4] = {control.mX, control.mY, control.mZ, control.mW};
        float out[4];
        for (int32_t i = 0; i < 4; ++i)
        {
            if (!(choice[i] >= 0.0f && choice[i] <= 7.0f)) [[unlikely]]
            {
                ThrowVectorOutofBounds(i);
            }
            out[i] = source[static_cast<int32_t>(choice[i])];
        }
        return Vector(out[0], out[1], out[2], out[3]);
    }

private:
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mW = 0.0f;
};
