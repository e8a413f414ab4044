#pragma once

#include "core/math/MathException.h"

#include <cstdint>

// A 4 x 4 float matrix in row order: m[r][c] is row r, column c. Points are
// row vectors multiplied on the left (v' = v x M), so the translation sits in
// row 3. A new matrix is the identity.
struct Matrix4x4
{
    float m[4][4];

    constexpr Matrix4x4()
        : m{{1.0f, 0.0f, 0.0f, 0.0f},
            {0.0f, 1.0f, 0.0f, 0.0f},
            {0.0f, 0.0f, 1.0f, 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}}
    {
    }
    constexpr Matrix4x4(const Matrix4x4&) = default;
    constexpr Matrix4x4& operator=(const Matrix4x4&) = default;

    constexpr void Zero()
    {
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                m[r][c] = 0.0f;
            }
        }
    }

    // Checked element access: a row or column outside 0..3 throws
    // MatrixOutofBoundsException (the row is tested first).
    float& At(int32_t row, int32_t column)
    {
        if (static_cast<uint32_t>(row) > 3u || static_cast<uint32_t>(column) > 3u) [[unlikely]]
        {
            ThrowMatrixOutofBounds(row, column);
        }
        return m[row][column];
    }
    const float& At(int32_t row, int32_t column) const
    {
        if (static_cast<uint32_t>(row) > 3u || static_cast<uint32_t>(column) > 3u) [[unlikely]]
        {
            ThrowMatrixOutofBounds(row, column);
        }
        return m[row][column];
    }

    // The sixteen floats in row order, as the shader constants take them.
    float* Data() { return &m[0][0]; }
    const float* Data() const { return &m[0][0]; }

    // The ordinary product a x b: with row vectors, a applies first, then b.
    // (MatrixMultiply takes its arguments the other way round.)
    constexpr Matrix4x4 operator*(const Matrix4x4& b) const
    {
        Matrix4x4 out;
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                out.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c] +
                              m[r][3] * b.m[3][c];
            }
        }
        return out;
    }

    constexpr bool operator==(const Matrix4x4& other) const
    {
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                if (m[r][c] != other.m[r][c])
                {
                    return false;
                }
            }
        }
        return true;
    }
};
