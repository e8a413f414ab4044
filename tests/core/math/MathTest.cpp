/*
 * Checks the matrix, vector and quaternion functions against results worked out by hand or by a
 * second route, such as a product summed in double. Points are row vectors multiplied from the
 * left, so translation sits in row 3 and the left factor of operator* acts first, while
 * MatrixMultiply takes its arguments the other way round. Several tests build a table of cases and
 * loop over it, passing a label to ExpectMatrixNear or ExpectVectorNear so that a failure names
 * its case. The tests share no mutable state and can run in any order.
 */
#include "core/math/MathInternal.h"
#include "core/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Compares element by element with non-fatal checks, so one run reports each element that is off.
// A failure is reported at this helper and not at the caller, which is why callers pass a label in
// what.
void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance, const char* what)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " element [" << r << "][" << c << "]";
        }
    }
}

// A tolerance of 0 demands equal values, which suits callers whose arithmetic is exact in float. A
// NaN component fails at any tolerance, because no comparison with NaN holds.
void ExpectVectorNear(const Vector4& a, const Vector4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what << " x";
    EXPECT_NEAR(a.y, b.y, tolerance) << what << " y";
    EXPECT_NEAR(a.z, b.z, tolerance) << what << " z";
    EXPECT_NEAR(a.w, b.w, tolerance) << what << " w";
}

// A product written out independently of Matrix4x4::operator*.
Matrix4x4 Product(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 out;
    out.Zero();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The cast makes each product a double, which holds the product of two floats exactly,
            // so the reference is rounded to float once per element and not after every term.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += static_cast<double>(a.m[r][k]) * b.m[k][c];
            }
            out.m[r][c] = static_cast<float>(sum);
        }
    }
    return out;
}

// A general matrix with every element distinct and an invertible determinant.
Matrix4x4 Sample()
{
    // Each source row is one matrix row, so m[1][2] is 2 and m[3][0] is 7. The determinant is 2 x
    // 4 + 3 - 3 x 3 = 2. The last column is not (0, 0, 0, 1), so code that assumes an affine
    // matrix fails on it.
    return MatrixSet(2, 1, 0, 3, //
                     -1, 4, 2, 0, //
                     0, 5, 3, 1, //
                     7, -2, 1, 6);
}
} // namespace

TEST(Matrix, NewMatrixIsIdentityAndZeroClearsAll)
{
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
        }
    }
    m.Zero();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m.Data()[i], 0.0f);
    }
    // Row order in memory: element (1, 2) is the sixth float.
    const Matrix4x4 s = Sample();
    // Index 1 x 4 + 2 = 6 must hold the 2 from row 1, column 2. Stored column by column, the same
    // index would hold element (2, 1), which is 5.
    EXPECT_EQ(s.Data()[1 * 4 + 2], 2.0f);
}

TEST(Matrix, MultiplyOrders)
{
    const Matrix4x4 a = MatrixRotationX(0.7f) * MatrixTranslation(1, 2, 3);
    const Matrix4x4 b = MatrixRotationZ(-1.1f) * MatrixScaling(2, 3, 4);
    const Matrix4x4 c = Sample();
    struct Case
    {
        const Matrix4x4* left;
        const Matrix4x4* right;
    };
    const Case cases[] = {{&a, &b}, {&b, &a}, {&a, &c}, {&c, &b}};
    for (const Case& k : cases)
    {
        ExpectMatrixNear(*k.left * *k.right, Product(*k.left, *k.right), 1e-4f, "operator* is a x b");
        ExpectMatrixNear(MatrixMultiply(*k.left, *k.right), Product(*k.right, *k.left), 1e-4f,
                         "MatrixMultiply is b x a");
    }
    // For turns that do not commute the two orders really differ.
    const Matrix4x4 rx = MatrixRotationX(0.9f);
    const Matrix4x4 ry = MatrixRotationY(0.4f);
    const Matrix4x4 ab = rx * ry;
    const Matrix4x4 mm = MatrixMultiply(rx, ry);
    float difference = 0.0f;
    // Adds up absolute differences so that opposite signs cannot cancel. For these angles the sum
    // is about 1.03; a sum near 0 would mean that the operand order does not matter.
    for (int i = 0; i < 16; ++i)
    {
        difference += std::fabs(ab.Data()[i] - mm.Data()[i]);
    }
    EXPECT_GT(difference, 0.1f);
}

TEST(Matrix, RowVectorsAndTranslationInRowThree)
{
    // (point, matrix, expected): v' = v x M.
    struct Case
    {
        const char* what;
        Vector4 point;
        Matrix4x4 matrix;
        Vector4 expected;
    };
    // The last two rows tell the orders apart with the same factors: scaling 1 by 2 and then
    // moving by 5 gives x = 7, while moving first gives x = (1 + 5) x 2 = 12. The quarter turns
    // fix the sign of rotation: x goes to y, y to z and z to x.
    const Case cases[] = {
        {"translation", VectorSet(1, 2, 3, 1), MatrixTranslation(10, 20, 30), VectorSet(11, 22, 33, 1)},
        {"scaling", VectorSet(1, 2, 3, 1), MatrixScaling(2, 3, 4), VectorSet(2, 6, 12, 1)},
        {"turn about z by 90", VectorSet(1, 0, 0, 1), MatrixRotationZ(kPi / 2), VectorSet(0, 1, 0, 1)},
        {"turn about x by 90", VectorSet(0, 1, 0, 1), MatrixRotationX(kPi / 2), VectorSet(0, 0, 1, 1)},
        {"turn about y by 90", VectorSet(0, 0, 1, 1), MatrixRotationY(kPi / 2), VectorSet(1, 0, 0, 1)},
        // Scale first, then translate: operator* applies its left side first.
        {"scale then move", VectorSet(1, 1, 1, 1), MatrixScaling(2, 2, 2) * MatrixTranslation(5, 0, 0),
         VectorSet(7, 2, 2, 1)},
        // MatrixMultiply applies its second argument first.
        {"MatrixMultiply order", VectorSet(1, 1, 1, 1),
         MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(5, 0, 0)), VectorSet(12, 2, 2, 1)},
    };
    for (const Case& c : cases)
    {
        ExpectVectorNear(Vector3Transform(c.point, c.matrix), c.expected, 1e-5f, c.what);
        ExpectVectorNear(Vector4Transform(c.point, c.matrix), c.expected, 1e-5f, c.what);
    }
    // Vector3Transform ignores the given w; Vector4Transform uses it.
    ExpectVectorNear(Vector3Transform(VectorSet(1, 2, 3, 0), MatrixTranslation(10, 0, 0)),
                     VectorSet(11, 2, 3, 1), 0.0f, "Vector3Transform takes w as 1");
    // w weights row 3, where the translation sits, so w = 0 drops the move by 10 and x stays 1.
    ExpectVectorNear(Vector4Transform(VectorSet(1, 2, 3, 0), MatrixTranslation(10, 0, 0)),
                     VectorSet(1, 2, 3, 0), 0.0f, "a direction is not moved");
}

TEST(Matrix, RollPitchYawTurnsZThenXThenY)
{
    const float angles[][3] = {{0.3f, -0.8f, 1.2f}, {1.5f, 0.2f, -2.0f}, {-0.4f, 2.5f, 0.9f}, {0, 0, 0}};
    for (const auto& a : angles)
    {
        const Matrix4x4 expected = MatrixRotationZ(a[2]) * MatrixRotationX(a[0]) * MatrixRotationY(a[1]);
        ExpectMatrixNear(MatrixRotationRollPitchYaw(a[0], a[1], a[2]), expected, 1e-5f, "roll pitch yaw");
        ExpectMatrixNear(MatrixRotationRollPitchYawFromVector(VectorSet(a[0], a[1], a[2], 99.0f)), expected,
                         1e-5f, "from vector");
        // The quaternion form is the transpose: the inverse turn.
        const Vector4 q = QuaternionRotationRollPitchYaw(a[0], a[1], a[2]);
        // For a pure rotation the transpose equals the inverse, so replacing the matrix form with
        // the quaternion form turns things the opposite way unless the result is transposed.
        ExpectMatrixNear(MatrixRotationQuaternion(q), MatrixTranspose(expected), 1e-5f, "quaternion");
    }
    // A turn in the play plane maps up to (-sin a, cos a).
    for (float az : {0.5f, -1.3f, 3.0f})
    {
        ExpectVectorNear(Vector4Transform(VectorSet(0, 1, 0, 0), MatrixRotationRollPitchYaw(0, 0, az)),
                         VectorSet(-std::sin(az), std::cos(az), 0, 0), 1e-6f, "play plane");
    }
    // The quaternion of a turn by a about X gives the turn by -a.
    const float a = 0.6f;
    ExpectMatrixNear(MatrixRotationQuaternion(VectorSet(std::sin(a / 2), 0, 0, std::cos(a / 2))),
                     MatrixRotationX(-a), 1e-6f, "quaternion about x");
}

TEST(Matrix, InverseAndSingularMatrices)
{
    const Matrix4x4 invertible[] = {
        Sample(),
        MatrixRotationRollPitchYaw(0.3f, 1.1f, -0.7f) * MatrixTranslation(4, -5, 6),
        MatrixScaling(2, 0.5f, 4) * MatrixRotationZ(0.3f),
    };
    for (const Matrix4x4& m : invertible)
    {
        // 7 is a marker that matches none of the true determinants here, which are 2, 1 and 4, so
        // a write to it would be noticed.
        Vector4 determinant = VectorSet(7, 7, 7, 7);
        const Matrix4x4 inverse = MatrixInverse(&determinant, m);
        ExpectMatrixNear(m * inverse, Matrix4x4(), 1e-5f, "m x inverse");
        ExpectMatrixNear(inverse * m, Matrix4x4(), 1e-5f, "inverse x m");
        EXPECT_EQ(determinant.x, 7.0f) << "determinant argument is never written";
    }

    // Determinants of 0, of 1e-6 and of exactly the threshold all count as singular.
    Matrix4x4 rankThree = Sample();
    for (int c = 0; c < 4; ++c)
    {
        rankThree.m[3][c] = rankThree.m[0][c] + rankThree.m[1][c];
    }
    // The cut-off applies to the determinant itself and not to how well the matrix could be
    // inverted: an even scale by 0.01 has the plain inverse 100, yet 0.01 cubed is 1e-6 and it
    // counts as singular. The last matrix sits on the cut-off of 1e-5, so the comparison must
    // include equality.
    const Matrix4x4 singular[] = {
        rankThree,
        MatrixScaling(0.01f, 0.01f, 0.01f),
        MatrixScaling(0.00001f, 1, 1),
    };
    for (const Matrix4x4& m : singular)
    {
        Vector4 determinant = VectorSet(3, 3, 3, 3);
        const Matrix4x4 inverse = MatrixInverse(&determinant, m);
        for (int i = 0; i < 16; ++i)
        {
            // A singular matrix yields zeros, and the determinant argument keeps its marker, so
            // the returned matrix is the caller's only sign of failure.
            EXPECT_EQ(inverse.Data()[i], 0.0f);
        }
        EXPECT_EQ(determinant.x, 3.0f);
    }
    // Just above the threshold still inverts.
    Vector4 unused;
    EXPECT_NEAR(MatrixInverse(&unused, MatrixScaling(0.00002f, 1, 1)).m[0][0], 50000.0f, 1.0f);
}

TEST(Matrix, LookAtAndPerspectiveAreLeftHanded)
{
    // Eye and target differ only in z, by 10, so the view direction is +z and the expected view
    // coordinates are simply the point minus the eye: (2, 2, 0) gives (1, 0, 10).
    const Vector4 eye = VectorSet(1, 2, -10, 1);
    const Vector4 at = VectorSet(1, 2, 0, 1);
    const Matrix4x4 view = MatrixLookAt(eye, at, VectorSet(0, 1, 0, 0));
    // The eye goes to the origin, the target lies ahead on +z, right stays +x.
    ExpectVectorNear(Vector3TransformCoord(eye, view), VectorSet(0, 0, 0, 1), 1e-5f, "eye");
    ExpectVectorNear(Vector3TransformCoord(at, view), VectorSet(0, 0, 10, 1), 1e-5f, "target");
    ExpectVectorNear(Vector3TransformCoord(VectorSet(2, 2, 0, 1), view), VectorSet(1, 0, 10, 1), 1e-5f,
                     "right");
    ExpectVectorNear(Vector3TransformCoord(VectorSet(1, 3, 0, 1), view), VectorSet(0, 1, 10, 1), 1e-5f, "up");

    const float fov = kPi / 3;
    const Matrix4x4 projection = MatrixPerspectiveFov(fov, 16.0f / 9.0f, 1.0f, 100.0f);
    // With m[3][3] = 0 and m[2][3] = 1 the transformed w equals the view-space z, and dividing by
    // that w in Vector3TransformCoord produces the perspective.
    EXPECT_EQ(projection.m[3][3], 0.0f);
    EXPECT_EQ(projection.m[2][3], 1.0f);
    // Near maps to depth 0, far to 1; the top edge of the view to y = 1.
    EXPECT_NEAR(Vector3TransformCoord(VectorSet(0, 0, 1, 1), projection).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Vector3TransformCoord(VectorSet(0, 0, 100, 1), projection).z, 1.0f, 1e-6f);
    // At depth 50 half the view height is 50 x tan(30 degrees), about 28.87. That point must land
    // on y = 1, which shows that the angle is the vertical one.
    EXPECT_NEAR(Vector3TransformCoord(VectorSet(0, 50 * std::tan(fov / 2), 50, 1), projection).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3TransformCoord(VectorSet(50 * std::tan(fov / 2) * 16 / 9, 0, 50, 1), projection).x,
                1.0f, 1e-5f);
}

TEST(Matrix, OutOfRangeAccessThrows)
{
    struct Case
    {
        int row;
        int column;
        const char* message;
        int index;
    };
    const Case cases[] = {
        {4, 0, "Matrix: Matrix Row is out of bounds", 4},
        {-1, 2, "Matrix: Matrix Row is out of bounds", -1},
        {0, 4, "Matrix: Matrix Column is out of bounds", 4},
        {3, -2, "Matrix: Matrix Column is out of bounds", -2},
        {9, 9, "Matrix: Matrix Row is out of bounds", 9}, // the row is tested first
    };
    Matrix internal(Sample());
    Matrix4x4 value = Sample();
    for (const Case& c : cases)
    {
        // Pass 0 tests the internal Matrix and pass 1 the Matrix4x4, which must throw the same
        // exception type, text and index.
        for (int which = 0; which < 2; ++which)
        {
            try
            {
                if (which == 0)
                {
                    internal.At(c.row, c.column);
                }
                else
                {
                    value.At(c.row, c.column);
                }
                ADD_FAILURE() << "no throw for " << c.row << ", " << c.column;
            }
            catch (const MatrixOutofBoundsException& e)
            {
                EXPECT_STREQ(e.what(), c.message);
                EXPECT_EQ(e.Index(), c.index);
                // The whole family is catchable through its bases.
                const MatrixException& base = e;
                const std::exception& standard = e;
                EXPECT_EQ(base.Message(), c.message);
                EXPECT_STREQ(standard.what(), c.message);
            }
        }
    }
    // In range, the internal class holds the same mathematical matrix.
    EXPECT_EQ(internal.At(1, 2), 2.0f);
    EXPECT_EQ(internal.At(3, 0), 7.0f);
    EXPECT_EQ(internal.ToMatrix4x4(), Sample());
}

TEST(Vector, PermuteAndItsBounds)
{
    const Vector first(1, 2, 3, 4);
    const Vector second(5, 6, 7, 8);
    // Controls 0 to 3 pick from first and 4 to 7 from second, and fractions are cut off: 7 picks
    // 8, 0 picks 1, 4.9 becomes 4 and picks 5, and 3 picks 4.
    const Vector picked = Vector::Permute(first, second, Vector(7, 0, 4.9f, 3));
    EXPECT_EQ(picked.ToVector4().x, 8.0f);
    EXPECT_EQ(picked.Y(), 1.0f);
    EXPECT_EQ(picked.Z(), 5.0f);
    EXPECT_EQ(picked.W(), 4.0f);

    // 7.5 would be cut to the valid index 7, yet it is refused, so the range check works on the
    // float before truncation. NaN fails every ordered comparison, so the check must accept only
    // what is in range rather than look for what is outside it.
    const float bad[] = {-1.0f, 8.0f, 7.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float b : bad)
    {
        try
        {
            Vector::Permute(first, second, Vector(0, 1, b, 2));
            ADD_FAILURE() << "no throw for control " << b;
        }
        catch (const VectorOutofBounds& e)
        {
            EXPECT_STREQ(e.what(), "Vector: Control vector accessed out of bounds");
            const VectorException& base = e;
            EXPECT_EQ(base.Message(), "Vector: Control vector accessed out of bounds");
        }
    }
}

TEST(Vector, FunctionTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The transformed w comes out as 2 with this matrix, so (2, 4, 6) becomes (1, 2, 3) after the
    // divide. With the next matrix it is 0, and the function must return zeros instead of
    // dividing.
    const Matrix4x4 kHomogeneous2 = MatrixSet(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    const Matrix4x4 kHomogeneous0 = MatrixSet(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
    struct Case
    {
        const char* what;
        Vector4 result;
        Vector4 expected;
    };
    // Functions with a scalar result repeat it in x, y, z and w. The over-long vectors have a dot
    // product of about 1.0002 in size, outside the domain of acos, so it must be clamped or the
    // angle would be NaN. The line distance is to the endless line and ignores z: (9, 3) lies past
    // the end at x = 4 but is still 3 away. For a line of zero length it is the distance to that
    // point, here 5 for an offset of (3, 4).
    const Case cases[] = {
        {"length", Vector3Length(VectorSet(3, 4, 12, 100)), VectorSet(13, 13, 13, 13)},
        {"dot ignores w", Vector3Dot(VectorSet(1, 2, 3, 9), VectorSet(4, -5, 6, 9)),
         VectorSet(12, 12, 12, 12)},
        {"normalise keeps w", Vector3Normalize(VectorSet(3, 0, 4, 7)), VectorSet(0.6f, 0, 0.8f, 7)},
        {"normalise zero", Vector3Normalize(VectorSet(0, 0, 0, 5)), VectorSet(0, 0, 0, 0)},
        {"normalise NaN", Vector3Normalize(VectorSet(nan, 1, 0, 5)), VectorSet(0, 0, 0, 0)},
        {"reflect keeps incident w", Vector3Reflect(VectorSet(1, -1, 0, 3), VectorSet(0, 1, 0, 50)),
         VectorSet(1, 1, 0, 3)},
        {"equal", Vector4Equal(VectorSet(1, 2, 3, 4), VectorSet(1, 2, 3, 4)), VectorSet(1, 1, 1, 1)},
        {"unequal w", Vector4Equal(VectorSet(1, 2, 3, 4), VectorSet(1, 2, 3, 5)), VectorSet(0, 0, 0, 0)},
        {"NaN is unequal", Vector4Equal(VectorSet(nan, 2, 3, 4), VectorSet(nan, 2, 3, 4)),
         VectorSet(0, 0, 0, 0)},
        // Row 3 of these matrices makes the transformed w 2 and 0.
        {"transform coord divides", Vector3TransformCoord(VectorSet(2, 4, 6, 0), kHomogeneous2),
         VectorSet(1, 2, 3, 1)},
        {"transform coord w 0", Vector3TransformCoord(VectorSet(1, 2, 3, 1), kHomogeneous0),
         VectorSet(0, 0, 0, 0)},
        {"angle of right angle", Vector2AngleBetweenNormals(VectorSet(1, 0, 0, 0), VectorSet(0, 1, 0, 0)),
         VectorSet(kPi / 2, kPi / 2, kPi / 2, kPi / 2)},
        {"angle of over-long parallels", Vector2AngleBetweenNormals(VectorSet(1.0001f, 0, 0, 0),
                                                                    VectorSet(1.0001f, 0, 0, 0)),
         VectorSet(0, 0, 0, 0)},
        {"angle of over-long opposites", Vector2AngleBetweenNormals(VectorSet(1.0001f, 0, 0, 0),
                                                                    VectorSet(-1.0001f, 0, 0, 0)),
         VectorSet(kPi, kPi, kPi, kPi)},
        {"line distance", Vector2LinePointDistance(VectorSet(0, 0, 0, 0), VectorSet(4, 0, 0, 0),
                                                   VectorSet(9, 3, 5, 0)),
         VectorSet(3, 3, 3, 3)},
        {"line distance of a point line", Vector2LinePointDistance(VectorSet(1, 1, 0, 0), VectorSet(1, 1, 0, 0),
                                                                   VectorSet(4, 5, 9, 0)),
         VectorSet(5, 5, 5, 5)},
        {"plane", PlaneFromPoints(VectorSet(0, 0, 2, 0), VectorSet(1, 0, 2, 0), VectorSet(0, 1, 2, 0)),
         VectorSet(0, 0, 1, -2)},
        {"plane distance", PlaneDotCoord(VectorSet(0, 0, 1, -2), VectorSet(5, 5, 7, 1)), VectorSet(5, 5, 5, 5)},
        {"cross", Vector3Cross(VectorSet(1, 0, 0, 4), VectorSet(0, 1, 0, 4)), VectorSet(0, 0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        ExpectVectorNear(c.result, c.expected, 1e-5f, c.what);
    }
    EXPECT_TRUE(Vector3Equal(VectorSet(1, 2, 3, 4), VectorSet(1, 2, 3, -4)));
    EXPECT_FALSE(Vector3Equal(VectorSet(1, 2, 3, 4), VectorSet(1, 2, 3.5f, 4)));
}

TEST(Quaternion, Slerp)
{
    const Vector4 q = QuaternionRotationRollPitchYaw(0.4f, -0.9f, 1.3f);
    const Vector4 minusQ = -q;
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        Vector4 out;
        // The dot product of q and -q is -1, so one end must be flipped before blending. Getting q
        // and not -q at t = 1 shows that the first end keeps its sign and the second is flipped.
        QuaternionSlerp(&out, &q, &minusQ, t);
        ExpectVectorNear(out, q, 1e-6f, "q and -q are the same turn");
    }

    // A quarter turn and a half turn about z: halfway is three eighths.
    const Vector4 a = QuaternionRotationRollPitchYaw(0, 0, kPi / 2);
    const Vector4 b = QuaternionRotationRollPitchYaw(0, 0, kPi);
    Vector4 out;
    QuaternionSlerp(&out, &a, &b, 0.5f);
    ExpectVectorNear(out, QuaternionRotationRollPitchYaw(0, 0, 0.75f * kPi), 1e-6f, "halfway");
    // The output may alias an input.
    Vector4 inPlace = a;
    // Output and first input are the same object, so a component may not be read again once it has
    // been overwritten.
    QuaternionSlerp(&inPlace, &inPlace, &b, 1.0f);
    ExpectVectorNear(inPlace, b, 1e-6f, "aliased");

    // Within the threshold the blend is linear (not renormalised).
    const Vector4 n1 = VectorSet(0, 0, 0, 1);
    const Vector4 n2 = VectorSet(0, 0, 0.01f, 0.99995f);
    // The blend is (0, 0, 0.005, 0.999975) with a length of about 0.9999875. Renormalising would
    // shift w by about 1.25e-5, which the tolerance of 1e-7 catches.
    QuaternionSlerp(&out, &n1, &n2, 0.5f);
    ExpectVectorNear(out, (n1 + n2) * 0.5f, 1e-7f, "linear blend");
}

TEST(Vector, OperatorsWorkOnAllFourComponents)
{
    const Vector4 a = VectorSet(1, 2, 3, 4);
    const Vector4 b = VectorSet(0.5f, -1, 2, 8);
    ExpectVectorNear(a + b, VectorSet(1.5f, 1, 5, 12), 0, "+");
    ExpectVectorNear(a - b, VectorSet(0.5f, 3, 1, -4), 0, "-");
    ExpectVectorNear(a * b, VectorSet(0.5f, -2, 6, 32), 0, "*");
    ExpectVectorNear(2.0f * a, a * 2.0f, 0, "scale");
    ExpectVectorNear(a / 2.0f, VectorSet(0.5f, 1, 1.5f, 2), 0, "/");
    Vector4 c = a;
    c += b;
    c -= a;
    c *= 2.0f;
    ExpectVectorNear(c, b * 2.0f, 0, "compound");
}
