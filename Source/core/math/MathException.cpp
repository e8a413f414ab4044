#include "core/math/MathException.h"

void ThrowMatrixOutofBounds(int32_t row, int32_t column)
{
    // The row is reported first when both are bad.
    if (row < 0 || row > 3)
    {
        throw MatrixOutofBoundsException("Matrix Row is out of bounds", row);
    }
    throw MatrixOutofBoundsException("Matrix Column is out of bounds", column);
}

void ThrowVectorOutofBounds(int32_t index)
{
    throw VectorOutofBounds("Control vector accessed out of bounds", index);
}
