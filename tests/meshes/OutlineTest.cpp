// Outline rings: linking, normals and winding, offsetting, resampling,
// simplification, corner clipping, grid snapping, extents and signed distances.

#include "meshes/Outline.h"

#include "core/tables/Globals.h"
#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
constexpr float kEps = 1e-4f;
constexpr float kTwoPi = 6.2831855f;

int32_t PointsInUse()
{
    int32_t used = 0;
    for (const LinePoint& p : gLinePointPool)
    {
        used += p.mFree == 0 ? 1 : 0;
    }
    return used;
}

class OutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeAllLinePoints();
        gTriangleVertexCount = 0;
    }
    void TearDown() override
    {
        FreeAllLinePoints();
        gTriangleVertexCount = 0;
    }

    // A ring of pool points at the given x, y positions.
    static LinePointList Ring(std::initializer_list<std::pair<float, float>> xy)
    {
        LinePointList points;
        for (const auto& [x, y] : xy)
        {
            LinePoint* p = AllocLinePoint(nullptr);
            p->mPos = VectorSet(x, y, 0.0f, 0.0f);
            points.push_back(p);
        }
        LinkLinePointRing(points);
        return points;
    }

    static LinePointList UnitSquareCcw() { return Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }
    static LinePointList UnitSquareCw() { return Ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}}); }
    // An L: the unit square's notch at the top right of a 2 x 2 square.
    static LinePointList ConcaveRing() { return Ring({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}); }
};

void ExpectXY(float x, float y, const Vector4& v, float eps = kEps)
{
    EXPECT_NEAR(x, v.x, eps);
    EXPECT_NEAR(y, v.y, eps);
}
} // namespace

TEST_F(OutlineTest, LinkingRings)
{
    LinePointList empty;
    EXPECT_EQ(0, LinkLinePointRing(empty));

    LinePointList one = {AllocLinePoint(nullptr)};
    EXPECT_EQ(1, LinkLinePointRing(one));
    EXPECT_EQ(one[0], one[0]->mNext);
    EXPECT_EQ(one[0], one[0]->mPrev);

    LinePointList four = UnitSquareCcw();
    EXPECT_EQ(4, LinkLinePointRing(four));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(four[(i + 1) % 4], four[i]->mNext);
        EXPECT_EQ(four[(i + 3) % 4], four[i]->mPrev);
    }
}

TEST_F(OutlineTest, NormalsPointOutwardForEitherWinding)
{
    LinePointList ccw = UnitSquareCcw();
    EXPECT_NEAR(kTwoPi, ComputeOutlineNormals(ccw), 1e-3f);
    ExpectXY(0.70710677f, -0.70710677f, ccw[1]->mNormal);
    ExpectXY(1.0f, 0.0f, ccw[1]->mEdgeNormal);

    LinePointList cw = UnitSquareCw();
    EXPECT_NEAR(-kTwoPi, ComputeOutlineNormals(cw), 1e-3f);

    LinePointList concave = ConcaveRing();
    EXPECT_NEAR(kTwoPi, ComputeOutlineNormals(concave), 1e-3f);

    // Outward: a step along an edge normal from the edge's middle leaves the
    // ring, a step back enters it.
    for (LinePointList* ring : {&ccw, &cw, &concave})
    {
        for (const LinePoint* p : *ring)
        {
            const Vector4 middle = (p->mPos + p->mNext->mPos) * 0.5f;
            EXPECT_GT(SignedDistanceToPath(*ring, middle + p->mEdgeNormal * 0.1f), 0.0f)
                << (ring == &ccw ? "ccw " : ring == &cw ? "cw " : "concave ") << p->mPos.x << "," << p->mPos.y;
            EXPECT_LT(SignedDistanceToPath(*ring, middle - p->mEdgeNormal * 0.1f), 0.0f);
        }
    }
    // The notch corner of the L turns inward: its normal points into the notch.
    ExpectXY(0.70710677f, 0.70710677f, concave[3]->mNormal);
}

TEST_F(OutlineTest, OffsettingMovesAlongPointNormals)
{
    LinePointList square = UnitSquareCcw();
    OffsetOutline(square, 0.1f);
    const float d = 0.1f * 0.70710677f;
    ExpectXY(-d, -d, square[0]->mPos);
    ExpectXY(1.0f + d, -d, square[1]->mPos);
    ExpectXY(1.0f + d, 1.0f + d, square[2]->mPos);

    LinePointList free = UnitSquareCw();
    free[2]->mDirection.w = -1.0f;
    free[3]->mDirection.w = -0.5f;
    OffsetOutlineFreePoints(free, 0.1f);
    ExpectXY(0.0f, 0.0f, free[0]->mPos);
    ExpectXY(1.0f + d, 1.0f + d, free[2]->mPos);
    ExpectXY(1.0f, 0.0f, free[3]->mPos);
}

TEST_F(OutlineTest, ResamplingSpacesPointsEvenlyAlongTheOpenPath)
{
    LinePointList ten = Ring({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}});
    const LinePointList before = ten;
    ResampleOutline(ten, 0.5f);
    EXPECT_EQ(before, ten);

    LinePointList ring =
        Ring({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}});
    const LinePointList old = ring;
    ResampleOutline(ring, 0.0f); // refused: it would never advance
    EXPECT_EQ(old, ring);

    ResampleOutline(ring, 0.5f);
    // Eleven units from point 0 to the last old point: 0, 0.5, ... 10.5; the
    // closing edge back to point 0 adds nothing.
    ASSERT_EQ(22u, ring.size());
    ExpectXY(0.0f, 0.0f, ring.front()->mPos);
    ExpectXY(0.0f, 1.5f, ring.back()->mPos);
    ExpectXY(3.0f, 0.5f, ring[7]->mPos);
    for (size_t i = 1; i < ring.size(); ++i)
    {
        const Vector4 step = ring[i]->mPos - ring[i - 1]->mPos;
        EXPECT_NEAR(0.5f, std::hypot(step.x, step.y), kEps) << i;
    }
    EXPECT_EQ(22, PointsInUse() - static_cast<int32_t>(before.size()));
}

TEST_F(OutlineTest, SimplifyDropsKindFiveCrowdedPointsAndSpikes)
{
    // Mode 10 drops only kind-5 points and keeps their triangles.
    LinePointList ring = Ring({{0, 0}, {0.3f, 0}, {0.305f, 0}, {0.6f, 0}, {0.6f, 0.6f}, {0, 0.6f}});
    ring[1]->mPointKind = 5;
    LinePoint* crowded = ring[2];
    SimplifyOutline(ring, 10, 0.05f, 0.9f);
    ASSERT_EQ(5u, ring.size());
    EXPECT_EQ(crowded, ring[1]);
    EXPECT_EQ(3, gTriangleVertexCount);
    ExpectXY(0.3f, 0.0f, gTriangleVertices[1]);

    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t kind;       // kind of the point under test
        float neighbourGap; // its distance to the next point
        bool kept;
    };
    // The point under test sits on a straight edge, closer than the spacing
    // (0.2) to its next neighbour.
    const Case crowding[] = {
        {"plain point, mode 0", 0, 2, 0.1f, false},
        {"plain point, mode 2", 2, 2, 0.1f, true},
        {"negative kind, mode 1", 1, -1, 0.1f, true},
        {"negative kind, nearly on its neighbour", 1, -1, 0.005f, false},
    };
    for (const Case& c : crowding)
    {
        SCOPED_TRACE(c.name);
        FreeAllLinePoints();
        LinePointList r = Ring({{0, 0}, {0.5f - c.neighbourGap, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}});
        LinePoint* tested = r[1];
        tested->mPointKind = c.kind;
        SimplifyOutline(r, c.mode, 0.2f, 0.9f);
        EXPECT_EQ(c.kept, std::find(r.begin(), r.end(), tested) != r.end());
        EXPECT_EQ(c.kept ? 0 : 1, tested->mFree);
    }

    // A spike whose turn cosine is below -0.995 goes in modes 0 and 2 even
    // with a smaller limit, and stays in mode 1.
    const std::pair<int32_t, bool> spikes[] = {{0, false}, {2, false}, {1, true}};
    for (const auto& [mode, kept] : spikes)
    {
        SCOPED_TRACE(mode);
        FreeAllLinePoints();
        LinePointList r = Ring({{0, 0}, {0.7f, 0}, {0.7f, 0.5f}, {0.35f, 0.5f}, {0.35f, 0.2f}, {0.36f, 0.5f},
                                {0, 0.5f}});
        LinePoint* tip = r[4];
        SimplifyOutline(r, mode, 0.05f, 0.9999f);
        EXPECT_EQ(kept, std::find(r.begin(), r.end(), tip) != r.end());
    }
}

TEST_F(OutlineTest, SimplifyUsesItsDefaultsOutsideTheEditor)
{
    // 0.3 stands for 0.4 outside the editor: a straight-edge point 0.35 from
    // both neighbours goes, while a real spacing of 0.3 keeps it.
    for (const auto& [spacing, kept] : {std::pair{0.3f, false}, std::pair{0.29f, true}})
    {
        FreeAllLinePoints();
        LinePointList r = Ring({{0, 0}, {0.35f, 0}, {0.7f, 0}, {0.7f, 0.7f}, {0, 0.7f}});
        LinePoint* middle = r[1];
        SimplifyOutline(r, 0, spacing, -0.4f);
        EXPECT_EQ(kept, std::find(r.begin(), r.end(), middle) != r.end()) << spacing;
    }
}

TEST_F(OutlineTest, SimplifySubdividesLongEdges)
{
    struct Case
    {
        float length;
        std::vector<float> inserted;
    };
    const Case cases[] = {{0.8f, {0.5f}}, {1.3f, {0.5f, 1.0f}}, {0.7f, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        FreeAllLinePoints();
        LinePointList r = Ring({{0, 0}, {c.length, 0}, {c.length, 0.5f}, {c.length / 2, 0.7f}, {0, 0.5f}});
        r[0]->mDirection = VectorSet(1.0f, 0.0f, 0.0f, -1.0f);
        r[1]->mDirection = VectorSet(0.0f, 1.0f, 0.0f, 0.5f);
        r[0]->mTopU = 0.2f;
        r[1]->mTopU = 0.6f;
        r[0]->mHeat = 7.0f;
        LinePoint* first = r[0];
        SimplifyOutline(r, 2, 0.01f, 0.9f);
        ASSERT_EQ(5u + c.inserted.size(), r.size());
        ASSERT_EQ(first, r[0]);
        for (size_t k = 0; k < c.inserted.size(); ++k)
        {
            const LinePoint* added = r[1 + k];
            ExpectXY(c.inserted[k], 0.0f, added->mPos);
            ExpectXY(0.5f, 0.5f, added->mDirection);
            EXPECT_EQ(-1.0f, added->mDirection.w);
            EXPECT_NEAR(0.4f, added->mTopU, kEps);
            EXPECT_EQ(7.0f, added->mHeat);
            EXPECT_EQ(r[k], added->mPrev);
            EXPECT_EQ(r[2 + k], added->mNext);
        }
    }
}

TEST_F(OutlineTest, ClipSharpCorners)
{
    LinePointList square = UnitSquareCcw();
    const LinePointList before = square;
    EXPECT_EQ(1, ClipSharpCorners(square));
    EXPECT_EQ(before, square);

    // The far tip of a long thin triangle turns by about 3 radians; once it
    // is gone only two points are left and the clipping stops.
    LinePointList sliver = Ring({{0, 0}, {10, 0}, {0, 1}});
    LinePoint* tip = sliver[1];
    ClipSharpCorners(sliver);
    ASSERT_EQ(2u, sliver.size());
    EXPECT_EQ(1, tip->mFree);
    EXPECT_EQ(3, gTriangleVertexCount);
    ExpectXY(10.0f, 0.0f, gTriangleVertices[1]);
}

TEST_F(OutlineTest, SpareTriangleListNeverOverflows)
{
    gTriangleVertexCount = kTriangleVertexCount - 2;
    LinePointList sliver = Ring({{0, 0}, {10, 0}, {0, 1}});
    ClipSharpCorners(sliver);
    EXPECT_EQ(2u, sliver.size());
    EXPECT_EQ(kTriangleVertexCount - 2, gTriangleVertexCount);
}

TEST_F(OutlineTest, BoundingBoxAndGridCorner)
{
    LinePointList ring = Ring({{1.12f, 2.0f}, {3.0f, 2.12f}, {3.0f, 5.12f}, {2.0f, 5.12f}});
    Vector4 centre;
    BoundingBoxCentre(ring, &centre, nullptr);
    ExpectXY(2.06f, 3.56f, centre);

    Vector4 corner;
    GetGridTopLeft(&corner, ring, nullptr);
    ExpectXY(1.12f, 5.12f, corner);

    // With a reference the leftmost x and the first topmost y move in place.
    const Vector4 origin = VectorSet(0, 0, 0, 0);
    GetGridTopLeft(&corner, ring, &origin);
    ExpectXY(1.05f, 5.1f, corner);
    EXPECT_NEAR(1.05f, ring[0]->mPos.x, kEps);
    EXPECT_NEAR(5.1f, ring[2]->mPos.y, kEps);
    EXPECT_NEAR(5.12f, ring[3]->mPos.y, kEps);

    LinePointList empty;
    GetGridTopLeft(&corner, empty, &origin);
    ExpectXY(0.0f, 0.0f, corner);
    BoundingBoxCentre(empty, &centre, nullptr);
    ExpectXY(0.0f, 0.0f, centre);
}

TEST_F(OutlineTest, AveragesExtentsAndRotation)
{
    LinePointList empty;
    for (const Vector4& v : {AveragePoints(empty), AveragePoints2D(empty)})
    {
        EXPECT_EQ(0.0f, v.x);
        EXPECT_EQ(0.0f, v.y);
        EXPECT_EQ(0.0f, v.z);
        EXPECT_EQ(0.0f, v.w);
    }
    EXPECT_NEAR(-19999.8f, PointsMaxExtent(empty), 1e-2f);
    EXPECT_EQ(0.0f, MaxRadiusFromCentre(empty));
    EXPECT_EQ(1.0f, SignedDistanceToPath(empty, VectorSet(0, 0, 0, 0)));
    EXPECT_EQ(1.0f, SignedDistanceToOutline(empty, VectorSet(0, 0, 0, 0)));

    LinePointList ring = Ring({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    ring[0]->mPos.z = 4.0f;
    EXPECT_NEAR(1.0f, AveragePoints(ring).z, kEps);
    EXPECT_EQ(0.0f, AveragePoints2D(ring).z);
    EXPECT_NEAR(4.0f, PointsMaxExtent(ring), kEps);
    Vector4 centre;
    EXPECT_NEAR(std::sqrt(5.0f), MaxRadiusFromCentre(ring, &centre), kEps);
    ExpectXY(2.0f, 1.0f, centre);

    // A centre at the origin stands for the box middle; only the first
    // count points turn, and their w becomes the centre's w + 1.
    EXPECT_EQ(1, RotatePointList(2, ring, VectorSet(0, 0, 0, 0.5f), 3.14159265f));
    ExpectXY(4.0f, 2.0f, ring[0]->mPos);
    ExpectXY(0.0f, 2.0f, ring[1]->mPos);
    EXPECT_NEAR(1.5f, ring[0]->mPos.w, kEps);
    ExpectXY(4.0f, 2.0f, ring[2]->mPos);
    EXPECT_EQ(0.0f, ring[2]->mPos.w);
    EXPECT_EQ(1, RotatePointList(99, ring, VectorSet(0, 0, 0, 0), 0.0f)); // count beyond the list
}

TEST_F(OutlineTest, CopiesAreOwnPoolPoints)
{
    LinePointList ring = UnitSquareCcw();
    ring[2]->mHeat = 3.0f;
    LinePointList copy;
    EXPECT_EQ(4, CopyLinePoints(ring, copy));
    ASSERT_EQ(4u, copy.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NE(ring[i], copy[i]);
        EXPECT_EQ(0, copy[i]->mFree);
        EXPECT_EQ(copy[i] - gLinePointPool, copy[i]->mPoolIndex);
        EXPECT_EQ(ring[i]->mNext, copy[i]->mNext); // links still name the source ring
    }
    EXPECT_EQ(3.0f, copy[2]->mHeat);
}

TEST_F(OutlineTest, SignedDistancesToSquareAndConcaveRing)
{
    struct Case
    {
        Vector4 point;
        float expected;
    };
    LinePointList square = UnitSquareCw();
    const Case squareCases[] = {
        {VectorSet(0.5f, 0.5f, 0, 0), -0.5f},
        {VectorSet(0.5f, 0.2f, 0, 0), -0.2f},
        {VectorSet(2.0f, 0.5f, 0, 0), 1.0f},
        {VectorSet(1.5f, 1.5f, 0, 0), std::sqrt(0.5f)},  // off a corner: two edges tie
        {VectorSet(-0.3f, -0.4f, 0, 0), 0.5f},
    };
    for (const Case& c : squareCases)
    {
        EXPECT_NEAR(c.expected, SignedDistanceToPath(square, c.point), kEps) << c.point.x << ", " << c.point.y;
    }

    LinePointList concave = ConcaveRing();
    const Case concaveCases[] = {
        {VectorSet(1.6f, 1.5f, 0, 0), 0.5f},  // in the notch
        {VectorSet(0.5f, 1.5f, 0, 0), -0.5f}, // in the upright of the L
        {VectorSet(1.5f, 0.6f, 0, 0), -0.4f},
    };
    for (const Case& c : concaveCases)
    {
        EXPECT_NEAR(c.expected, SignedDistanceToPath(concave, c.point), kEps) << c.point.x << ", " << c.point.y;
    }

    // The outline variant reads the world positions and world normals.
    ComputeOutlineNormals(square);
    for (LinePoint* p : square)
    {
        p->mWorldPos = p->mPos + VectorSet(10.0f, 0.0f, 0.0f, 0.0f);
        p->mWorldNormal = p->mNormal;
        p->mWorldEdgeNormal = p->mEdgeNormal;
    }
    EXPECT_NEAR(-0.5f, SignedDistanceToOutline(square, VectorSet(10.5f, 0.5f, 0, 0)), kEps);
    EXPECT_NEAR(10.0f, SignedDistanceToOutline(square, VectorSet(0.0f, 0.5f, 0, 0)), kEps);
}
