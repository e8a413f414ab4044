/*
 * Checks the geometry GO_Mesh produces from an outline of line points: indices, bevel, rim, side
 * wall and top strip, along with texture selection, pool bookkeeping and loading from XML. Most
 * tests build a shape through the fixture, run the later build steps by hand and compare the
 * buffers' CPU copies with values worked out from each point's position and normal. The steps
 * depend on each other: the render mesh must exist before the main band is written, and the
 * collision vertices before the bevel. Line points, buffer sets and the random state are global,
 * so tests that count or change them put them back before they end.
 */
#include "game/StateGame.h"
#include "core/geometry/Geometry2D.h"
#include "game/StateManager.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshGLTest.h"
#include "render/GLTestEnv.h"
#include "support/LogCapture.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "world/Level.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The stride is in bytes, so dividing by 4 gives the number of floats from one vertex to the next.
constexpr int32_t kFloats = kMeshVertexStride / 4;

// A drawn shape made as a level makes one: its outline from the pool, the
// render mesh with real buffers from the resource cache, the collision of
// a static shape; then the geometry is written into the buffers' CPU copies.
class MeshGeometryTest : public MeshGLTest
{
protected:
    // Builds a massless static mesh from the corners, in the order given, which decides the
    // winding. The points come straight from the pool with the mesh as owner, and the mesh's own
    // list is passed to the build, so no copy is made and mlinepoints[i] still matches corners[i].
    // The returned pointer stays valid when mMeshes grows, because only the unique_ptr moves.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, float depth, int32_t material)
    {
        mMeshes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* mesh = mMeshes.back().get();
        mesh->mDepth = depth;
        mesh->mMaterialType = material;
        mesh->mMass = 0.0f;
        for (const Vector4& corner : corners)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        const int32_t n = static_cast<int32_t>(corners.size());
        mesh->BuildFromLinePoints(kMeshStatic, n, mesh->mlinepoints, false, false, nullptr, false);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed build is
        // only recorded here and the caller goes on with the mesh.
        EXPECT_NE(mesh->mMesh, nullptr);
        return mesh;
    }

    // Returns the first float of one vertex in a buffer's CPU copy, so no data has to be read back
    // from GL. As the tests use it, floats 0 to 2 are the position, 3 to 5 the normal, 6 and 7 the
    // first texture coordinates, 8 and 9 the tiling, 10 and 11 the front coordinate. The index is
    // not checked against the buffer's size.
    static const float* Vertex(const GO_Mesh* mesh, int32_t buffer, int32_t index)
    {
        return static_cast<const float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(index) * kFloats;
    }
    // Indices are 16 bits wide. This must only be given an index buffer, since the cast would read
    // vertex floats as integers without any complaint.
    static const uint16_t* Indices(const GO_Mesh* mesh, int32_t buffer)
    {
        return static_cast<const uint16_t*>(mesh->mMesh->mShadows[buffer]);
    }
};

// Both orders start at (-1, -1). The clockwise one then visits the left side first, so points 1
// and 3 swap places while points 0 and 2 stay, and expectations by index must allow for that.
std::vector<Vector4> Square(bool clockwise)
{
    std::vector<Vector4> ccw = {VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 1, 0, 0),
                                VectorSet(-1, 1, 0, 0)};
    if (clockwise)
    {
        return {ccw[0], ccw[3], ccw[2], ccw[1]};
    }
    return ccw;
}
} // namespace

// Runs one square through both windings, several depths and two materials. The main band is
// checked first, straight after CreateMeshFromList, because BuildEdgeStrips later overwrites the
// same vertices with the bevel ring.
TEST_F(MeshGeometryTest, WindingChoosesIndicesBevelAndStripDirection)
{
    struct Case
    {
        bool clockwise;
        float depth;
        int32_t material;
        float inside;   // how far the bevel ring reaches into the outline
        float rimStep;  // |u step| of the front rim, 0: by spacing
    };
    // The bevel's inward reach jumps from 0.25 to 0.5 at a depth of exactly 1.5: 1.4999 still
    // gives 0.25. The sharp material keeps the 0.25 reach but has a fixed rim step of 0.03125,
    // whatever the distance between points.
    const Case cases[] = {
        {false, 1.2f, kMaterialWood, 0.25f, 0.0f},
        {true, 1.2f, kMaterialWood, 0.25f, 0.0f},
        {false, 1.5f, kMaterialWood, 0.5f, 0.0f},
        {true, 1.5f, kMaterialWood, 0.5f, 0.0f},
        {true, 1.4999f, kMaterialWood, 0.25f, 0.0f},
        {false, 1.2f, kMaterialSharp, 0.25f, 0.03125f},
        {true, 1.2f, kMaterialSharp, 0.25f, 0.03125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " depth " << c.depth << " material "
                                        << c.material);
        GO_Mesh* mesh = Shape(Square(c.clockwise), c.depth, c.material);
        ASSERT_TRUE(mesh->mMesh->HasBuffers());
        ASSERT_TRUE(mesh->CreateMeshFromList(1, c.depth));
        // A negative winding value stands for clockwise, a positive one for counter-clockwise.
        EXPECT_EQ(mesh->mWinding < 0.0f, c.clockwise) << mesh->mWinding;

        const int32_t n = 4;
        const uint16_t* main = Indices(mesh, kMeshIndices);
        const uint16_t* strip = Indices(mesh, kMeshEdgeIndices);
        for (int32_t i = 0; i < n; ++i)
        {
            const LinePoint* point = mesh->mlinepoints[i];
            // Each outline point owns two neighbouring vertices in the main band: the even one at
            // -depth, the odd one at +depth.
            const int g = 2 * i;
            // The last point's quad closes the ring on vertices 0 and 1.
            const int h = i + 1 < n ? g + 2 : 0;
            // Two triangles join this point's pair to the next. For the last point of a
            // counter-clockwise square, g is 6 and h is 0, giving 6, 0, 7 and 7, 0, 1. Clockwise
            // outlines swap two indices in each triangle, so that the faces still point the same
            // way.
            const std::vector<int> expected = c.clockwise ? std::vector<int>{g, g + 1, h, g + 1, h + 1, h}
                                                          : std::vector<int>{g, h, g + 1, g + 1, h, h + 1};
            // The edge strips don't share vertices between segments: each has four of its own, so
            // the last segment needs no wrap to the start. Segment 3 uses vertices 12 to 15.
            const int b = 4 * i;
            const std::vector<int> expectedStrip = c.clockwise
                                                       ? std::vector<int>{b, b + 1, b + 2, b + 1, b + 3, b + 2}
                                                       : std::vector<int>{b, b + 2, b + 1, b + 1, b + 2, b + 3};
            for (int k = 0; k < 6; ++k)
            {
                EXPECT_EQ(main[6 * i + k], expected[k]) << "point " << i << " index " << k;
                EXPECT_EQ(strip[6 * i + k], expectedStrip[k]) << "point " << i << " strip index " << k;
            }
            const float* back = Vertex(mesh, kMeshMainVertices, g);
            const float* front = Vertex(mesh, kMeshMainVertices, g + 1);
            EXPECT_FLOAT_EQ(back[0], point->mPos.x);
            EXPECT_FLOAT_EQ(back[2], -c.depth);
            EXPECT_FLOAT_EQ(front[1], point->mPos.y);
            EXPECT_FLOAT_EQ(front[2], c.depth);
            EXPECT_FLOAT_EQ(back[3], point->mNormal.x);
            EXPECT_FLOAT_EQ(front[4], point->mNormal.y);
        }

        // The bevel needs the collision vertices: without them nothing changes.
        mesh->BuildEdgeStrips(kMeshMainVertices);
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 0)[2], -c.depth);
        // Fills mTriVertices, which the next BuildEdgeStrips call depends on. The same call just
        // before this one left the band at -depth.
        mesh->CreatePhysics(-1);
        ASSERT_FALSE(mesh->mTriVertices.empty());
        mesh->BuildEdgeStrips(kMeshMainVertices);
        for (int32_t i = 0; i < n; ++i)
        {
            const LinePoint* point = mesh->mlinepoints[i];
            // The pair that held the back and front of the band now holds the bevel: the even
            // vertex is pulled into the outline against the normal, the odd one pushed 0.41
            // outward along it. With the 0.25 reach the ring is 0.66 normal lengths wide.
            const float* inner = Vertex(mesh, kMeshMainVertices, 2 * i);
            const float* outer = Vertex(mesh, kMeshMainVertices, 2 * i + 1);
            EXPECT_NEAR(inner[0], point->mPos.x - c.inside * point->mNormal.x, 1e-5f) << i;
            EXPECT_NEAR(inner[1], point->mPos.y - c.inside * point->mNormal.y, 1e-5f) << i;
            EXPECT_FLOAT_EQ(inner[2], -0.01f);
            EXPECT_NEAR(outer[0], point->mPos.x + 0.41f * point->mNormal.x, 1e-5f) << i;
            EXPECT_NEAR(outer[1], point->mPos.y + 0.41f * point->mNormal.y, 1e-5f) << i;
            EXPECT_FLOAT_EQ(outer[2], 0.0f);
            EXPECT_FLOAT_EQ(inner[6], 0.0f);
            EXPECT_FLOAT_EQ(inner[7], 1.0f);
            EXPECT_LT(inner[5], 0.0f) << "the ring's inner normal leans toward the viewer";

            // Strip u steps: clockwise runs forward, counter-clockwise backward.
            for (int32_t buffer : {kMeshEdgeVertices0, kMeshEdgeVertices1})
            {
                // The coordinate that runs along the outline is float 6 in the rim buffer but
                // float 7 in the wall buffer. Vertices 4i and 4i + 2 are the two ends of one
                // segment, so their difference is the step over that segment.
                const int along = buffer == kMeshEdgeVertices0 ? 6 : 7;
                const float step = Vertex(mesh, buffer, 4 * i + 2)[along] - Vertex(mesh, buffer, 4 * i)[along];
                // Equality with the flag tests both directions at once, but a zero step would pass
                // as counter-clockwise. The check after it rules that out.
                EXPECT_EQ(step > 0.0f, c.clockwise) << "point " << i << " buffer " << buffer << " step " << step;
                EXPECT_NE(step, 0.0f);
                if (buffer == kMeshEdgeVertices0 && c.rimStep > 0.0f)
                {
                    EXPECT_FLOAT_EQ(std::fabs(step), c.rimStep);
                }
                if (buffer == kMeshEdgeVertices1 && i > 0)
                {
                    // Side wall steps follow the spacing: 0.033 per unit between points.
                    EXPECT_NEAR(std::fabs(step), 0.033f * 2.0f, 1e-5f);
                }
            }
        }
    }
}

// Looks closely at one segment, from point 1 at (1, -1) to point 2 at (1, 1), and checks how far
// the rim and the wall lie from the outline and how their texture coordinates follow from that.
TEST_F(MeshGeometryTest, EdgeStripsPlaceTheRimAndTheWallAroundEachSegment)
{
    GO_Mesh* mesh = Shape(Square(false), 1.2f, kMaterialWood);
    // Different offsets with opposite signs on the two axes make a swapped axis or a lost sign
    // show up in the tiling checks.
    mesh->mTextureOffset = VectorSet(0.5f, -0.25f, 0.0f, 0.0f);
    ASSERT_TRUE(mesh->CreateMeshFromList(0, 1.2f));
    mesh->CreatePhysics(-1);
    mesh->BuildEdgeStrips(kMeshMainVertices);
    const LinePoint* p = mesh->mlinepoints[1];
    const LinePoint* q = p->mNext;
    ASSERT_EQ(q, mesh->mlinepoints[2]);
    // Segment 1 starts at vertex 4. Vertices 4 and 5 belong to its start point p, 6 and 7 to its
    // end point q; the even ones lie on the inner side of the rim and the odd ones on the outer
    // side.
    const float* rim = Vertex(mesh, kMeshEdgeVertices0, 4);
    EXPECT_NEAR(rim[0], p->mPos.x - 0.75f * p->mNormal.x, 1e-5f);
    EXPECT_NEAR(rim[2], -0.01f, 1e-6f);
    const float* rimEnd = Vertex(mesh, kMeshEdgeVertices0, 7);
    EXPECT_NEAR(rimEnd[1], q->mPos.y + 0.3f * q->mNormal.y, 1e-5f);
    EXPECT_FLOAT_EQ(rimEnd[5], 1.0f);
    // Tiling from the 2 x 2 box, shifted by the texture offset.
    EXPECT_NEAR(rim[8], (1.0f + rim[0]) * 0.039f + 0.5f, 1e-5f);
    // The leading 1 is half the box's 2-unit side: it moves the range -1 to 1 to 0 to 2, and 0.039
    // then scales units to texture repeats.
    EXPECT_NEAR(rim[9], (1.0f + rim[1]) * 0.039f - 0.25f, 1e-5f);
    // The front coordinate: the place in the box, v downward, clamped.
    EXPECT_NEAR(rim[10], std::clamp((rim[0] + 1.0f) / 2.0f, 0.0f, 1.0f), 1e-5f);
    // Taking the value from 1 turns v downward: y = -1 at the bottom of the box gives 1, and y = 1
    // at the top gives 0. The clamp holds vertices that lie outside the box on its border.
    EXPECT_NEAR(rim[11], std::clamp(1.0f - (rim[1] + 1.0f) / 2.0f, 0.0f, 1.0f), 1e-5f);

    // The wall's two vertices share x and y and differ in depth, from -0.2 to 3.3, so the wall
    // stands straight behind the outline.
    const float* wall = Vertex(mesh, kMeshEdgeVertices1, 4);
    const float* wallTop = Vertex(mesh, kMeshEdgeVertices1, 5);
    EXPECT_NEAR(wall[0], p->mPos.x + 0.28f * p->mNormal.x, 1e-5f);
    EXPECT_FLOAT_EQ(wall[2], -0.2f);
    EXPECT_FLOAT_EQ(wallTop[0], wall[0]);
    EXPECT_FLOAT_EQ(wallTop[2], 3.3f);
    EXPECT_FLOAT_EQ(wall[6], 0.1f);
    EXPECT_FLOAT_EQ(wallTop[6], 0.0f);
    // The far end is tiled as if it lay 0.88 along the normal, although its real place is 0.28.
    // With equal x and y at both ends, using the real position would give both the same tiling
    // coordinates and smear the texture over the depth.
    EXPECT_NEAR(wallTop[8], (1.0f + p->mPos.x + 0.88f * p->mNormal.x) * 0.039f + 0.5f, 1e-5f);
    // The front coordinate is taken from a place 0.7 inside the outline rather than from the wall
    // vertex itself, so the wall picks up the picture from within the shape.
    const float frontX = p->mPos.x - 0.7f * p->mNormal.x;
    EXPECT_NEAR(wall[10], std::clamp((frontX + 1.0f) / 2.0f, 0.0f, 1.0f), 1e-5f);
}

// Covers the three ways the write is refused: no render mesh, a render mesh without buffers, and
// an outline that has outgrown its buffers. BuildEdgeStrips must also return quietly when there is
// no render mesh.
TEST_F(MeshGeometryTest, AMeshWithoutBuffersOrOutlineWritesNothing)
{
    GO_Mesh bare;
    EXPECT_FALSE(bare.CreateMeshFromList(1, 1.2f)) << "no render mesh";
    bare.BuildEdgeStrips(kMeshMainVertices);

    GO_Mesh* mesh = Shape(Square(false), 1.2f, kMaterialWood);
    RenderMesh* record = new RenderMesh();
    ASSERT_TRUE(record->CreateEmptyMesh(4, nullptr, true));
    RenderMesh* drawable = mesh->mMesh;
    // The buffered record is kept aside and put back before the temporary one is deleted;
    // otherwise the mesh would be left pointing at freed memory.
    mesh->mMesh = record;
    EXPECT_FALSE(mesh->CreateMeshFromList(1, 1.2f)) << "a record without buffers";
    mesh->mMesh = drawable;
    delete record;

    // An outline grown past the room of its render mesh is refused, not written past.
    for (int i = 0; i < 40; ++i)
    {
        LinePoint* point = AllocLinePoint(mesh);
        point->mPos = VectorSet(-1.0f - 0.01f * static_cast<float>(i), 1.0f, 0.0f, 0.0f);
        mesh->mlinepoints.push_back(point);
    }
    // Two vertices per point plus four for the face quad: 12 for the original 4 points. The grown
    // outline has 44 points and would need 92. The points are added to the list without a rebuild,
    // so the buffers keep their old size.
    ASSERT_EQ(mesh->mMesh->m_pMeshData->mVertexCount, 2 * 4 + 4);
    EXPECT_FALSE(mesh->CreateMeshFromList(1, 1.2f));
}

namespace
{
// Builds a shape's whole drawn form as the level's finishing does.
void Finish(GO_Mesh* mesh)
{
    ASSERT_TRUE(mesh->CreateMeshFromList(0, mesh->mDepth));
    mesh->CreatePhysics(-1);
    mesh->BuildEdgeStrips(kMeshMainVertices);
    mesh->BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 1);
}
} // namespace

// Checks the class given to each point, the blade or spike length kept in mDirection, and where
// the strip's lower and upper vertices end up, for grass, spikes, rubber and an outline without an
// upward part.
TEST_F(MeshGeometryTest, TopStripClassesCoordinatesAndBlades)
{
    struct Case
    {
        const char* name;
        int32_t edgeIndex;
        int32_t material;
        std::vector<float> classes; // per point of the outline
        bool upright = false;       // a zero-width upright stroke instead of the counter-clockwise square
    };
    const Case cases[] = {
        // Upward run from point 1 to point 3: opened by 1, 2 and closed by 4, 3.
        {"grass", 1, kMaterialWood, {3.0f, 1.0f, 2.0f, 4.0f}},
        {"spikes", 9, kMaterialWood, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"rubber", 1, kMaterialRubber, {3.0f, 1.0f, 2.0f, 4.0f}},
        // Its normals face sideways (or are zero at the ends), never up: no
        // run opens, so the strip gets no coordinates and draws no random start.
        {"normals never up", 1, kMaterialWood, {0.0f, 0.0f, 0.0f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Vector4> stroke = {VectorSet(0, -1, 0, 0), VectorSet(0, 0, 0, 0), VectorSet(0, 1, 0, 0)};
        GO_Mesh* mesh = Shape(c.upright ? stroke : Square(false), 1.2f, c.material);
        mesh->mTopTexEdgeIndex = c.edgeIndex;
        for (LinePoint* point : mesh->mlinepoints)
        {
            // A marker value put on every point beforehand. If the strip assigns no coordinates,
            // it is still there afterwards, which the upright case relies on.
            point->mTopU = 0.625f;
        }
        const uint32_t randomBefore = gRandomState;
        Finish(mesh);
        const int32_t n = static_cast<int32_t>(mesh->mlinepoints.size());
        ASSERT_EQ(c.classes.size(), static_cast<size_t>(n));
        if (c.upright)
        {
            // An unchanged state shows that no random number was drawn, so shapes without an
            // upward run don't shift the sequence for later users of the generator.
            EXPECT_EQ(gRandomState, randomBefore);
            for (int32_t i = 0; i < n; ++i)
            {
                EXPECT_LE(mesh->mlinepoints[i]->mNormal.y, 0.0f) << i;
                EXPECT_EQ(mesh->mlinepoints[i]->mTopClass, 0.0f) << i;
                EXPECT_FLOAT_EQ(mesh->mlinepoints[i]->mTopU, 0.625f) << "kept: no coordinates for point " << i;
            }
            continue;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            const LinePoint* point = mesh->mlinepoints[i];
            EXPECT_EQ(point->mTopClass, c.classes[i]) << "point " << i;
            const float* lower = Vertex(mesh, kMeshSecondVertices, 2 * i);
            const float* upper = Vertex(mesh, kMeshSecondVertices, 2 * i + 1);
            // BuildTopStrip leaves the main band alone, so its odd vertex still holds the bevel's
            // outer position, from which unrewritten spikes are measured.
            const float* mainUpper = Vertex(mesh, kMeshMainVertices, 2 * i + 1);
            EXPECT_FLOAT_EQ(lower[7], 1.0f);
            EXPECT_FLOAT_EQ(upper[7], 0.0f);
            EXPECT_FLOAT_EQ(lower[2], 0.0f);
            if (c.edgeIndex == 9 || c.material == kMaterialRubber)
            {
                // Spikes on every point; the two end points lean back inward.
                const float length = c.edgeIndex == 9 && (i == 0 || i == n - 1) ? -0.9f : 1.2f;
                // Both z and w of mDirection hold the same signed length. For the spikes it is
                // -0.9, 1.2, 1.2, -0.9 over the four points; rubber has 1.2 everywhere.
                EXPECT_FLOAT_EQ(point->mDirection.z, length) << i;
                EXPECT_FLOAT_EQ(point->mDirection.w, length) << i;
                // The build's closing rewrite stands an upward spike on its
                // point and lays a negative one flat on it; downward spikes
                // and the rubber top keep where the build put them.
                float baseX = mainUpper[0];
                float baseY = mainUpper[1];
                float reach = length;
                // For the spikes, point 2 faces up and stands on its own position with the full
                // 1.2. Points 0 and 3 have -0.9, so the reach becomes 0 and the tip lies on the
                // point. Point 1 faces down with a positive length and keeps its place on the
                // band.
                if (c.material != kMaterialRubber && (point->mNormal.y > 0.0f || length < 0.0f))
                {
                    baseX = point->mPos.x;
                    baseY = point->mPos.y;
                    reach = std::max(length, 0.0f);
                }
                EXPECT_NEAR(upper[0], baseX + reach * point->mNormal.x, 1e-5f) << i;
                EXPECT_NEAR(upper[1], baseY + reach * point->mNormal.y, 1e-5f) << i;
            }
            else if (point->mNormal.y > 0.3f)
            {
                // Both upward corners sit two points from a downward one.
                const float f = 0.7f;
                // The blade isn't a plain multiple of the normal: it is built per axis, with the
                // upward part favoured. For a unit normal at 45 degrees, bx is about 0.47 and by
                // about 0.79, a length of about 0.92, just over the 0.9 from which a blade sways.
                const float bx = (point->mNormal.y + 0.25f) * point->mNormal.x * f;
                const float by = (std::fabs(point->mNormal.x) * 0.3f + 1.3f * point->mNormal.y) * f;
                const float length = std::sqrt(bx * bx + by * by);
                EXPECT_NEAR(point->mDirection.w, length, 1e-5f) << i;
                // The closing rewrite stands the blade on its point and,
                // grass being long enough, sways it with the level's clock.
                const float t = (gLevel != nullptr ? gLevel->mClock : 0.0f) * 3.0f;
                const float sway = length > 0.9f ? std::sin(0.2f * point->mPos.x + t) * 0.02f : 0.0f;
                EXPECT_NEAR(upper[1], point->mPos.y + by + sway, 1e-5f) << i;
                EXPECT_NE(upper[1], mainUpper[1] + by) << "placed from the point, not the band";
            }
            else
            {
                // Downward points carry no blade. Both vertices are set 0.2 out along the normal,
                // which leaves the strip with no height there.
                EXPECT_NEAR(lower[0], point->mPos.x + 0.2f * point->mNormal.x, 1e-5f) << i;
                EXPECT_NEAR(upper[1], point->mPos.y + 0.2f * point->mNormal.y, 1e-5f) << i;
            }
            if (c.material == kMaterialRubber)
            {
                // On rubber u just alternates between 0 and 0.5 from point to point and ignores
                // mTopU, while the second coordinate pair is tiled from the vertex's final
                // position.
                EXPECT_FLOAT_EQ(lower[6], 0.5f * static_cast<float>(i % 2)) << i;
                EXPECT_FLOAT_EQ(upper[6], 0.5f * static_cast<float>(i % 2)) << i;
                EXPECT_NEAR(upper[8], (1.0f + upper[0]) * 0.039f, 1e-5f) << i;
                EXPECT_NEAR(upper[9], (1.0f + upper[1]) * 0.039f, 1e-5f) << i;
            }
            else
            {
                EXPECT_FLOAT_EQ(lower[6], point->mTopU) << i;
                EXPECT_FLOAT_EQ(upper[6], point->mTopU) << i;
                EXPECT_FLOAT_EQ(lower[10], 0.0f);
            }
        }
    }
}

// Fixes the random seed so that the start of the strip's texture can be predicted, then checks
// that u grows along the outline for both windings and survives a rebuild.
TEST_F(MeshGeometryTest, TopStripCoordinatesStartAtARandomPlaceAndRunWithTheWinding)
{
    for (bool clockwise : {false, true})
    {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        GO_Mesh* mesh = Shape(Square(clockwise), 1.2f, kMaterialWood);
        mesh->mTopTexEdgeIndex = 1;
        const uint32_t saved = gRandomState;
        gRandomState = 77;
        uint32_t copy = gRandomState;
        // Repeats one step of the generator by hand. From 77 the state becomes 19010012; shifted
        // down 16 bits that is 290, so the strip is expected to start at 0.290. The unsigned
        // arithmetic wraps on overflow, which the generator needs.
        copy = copy * 214013u + 2531011u;
        const float start = static_cast<float>(((copy >> 16) & 0x7FFFu) % 1000) * 0.001f;
        Finish(mesh);
        // Put back at once, so the fixed seed doesn't influence any other test.
        gRandomState = saved;
        // The walk starts at the point that opens the upward run (class 1).
        int32_t first = -1;
        for (int32_t i = 0; i < 4 && first < 0; ++i)
        {
            const LinePoint* point = mesh->mlinepoints[i];
            // Accepts a point that opens the run, that follows one with class 1, or that has class
            // 2 itself. With the counter-clockwise classes 3, 1, 2, 4, point 0 fails all three
            // tests and point 1 is chosen.
            if (point->mPrev->mTopClass == 1.0f || point->mTopClass == 1.0f || point->mTopClass == 2.0f)
            {
                first = i;
            }
        }
        ASSERT_GE(first, 0);
        const float firstU = mesh->mlinepoints[first]->mTopU;
        // Counter-clockwise steps before a point is written, clockwise after.
        if (clockwise)
        {
            EXPECT_FLOAT_EQ(firstU, start);
        }
        else
        {
            // The step taken before the first write has already moved u past the start value, here
            // by more than 0.05.
            EXPECT_GT(firstU, start + 0.05f);
        }
        for (int32_t k = 1; k < 4; ++k)
        {
            // The modulo carries the walk past the end of the list: starting at 1 it visits 1, 2,
            // 3, 0. Only three steps are compared, because the fourth would go from the last point
            // back to the first, where u falls back to its start.
            EXPECT_GT(mesh->mlinepoints[(first + k) % 4]->mTopU, mesh->mlinepoints[(first + k - 1) % 4]->mTopU);
        }
        // A rebuild that keeps the coordinates draws no new start.
        std::vector<float> kept;
        for (const LinePoint* point : mesh->mlinepoints)
        {
            kept.push_back(point->mTopU);
        }
        mesh->BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 0);
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(mesh->mlinepoints[i]->mTopU, kept[i]);
            // The kept value must also reach the vertex buffer again, not merely stay on the
            // point.
            EXPECT_FLOAT_EQ(Vertex(mesh, kMeshSecondVertices, 2 * i)[6], kept[i]);
        }
    }
}

// Feeds SelectTopTextures small local tables, so each result can be recognised by its address. No
// buffers or drawn shape are needed, hence the plain TEST without the fixture.
TEST(MeshTopTextureTest, IndicesChooseTheDecorationAndThoseOutsideTheirTablesChooseNothing)
{
    Texture materials[3];
    Texture normals[3];
    Texture heights[2];
    Texture edges[3];
    Texture* materialTable[3] = {&materials[0], &materials[1], &materials[2]};
    Texture* normalTable[3] = {&normals[0], &normals[1], &normals[2]};
    Texture* heightTable[2] = {&heights[0], &heights[1]};
    // Entry 0 is empty because the edge index is used as it stands, with 0 for no edge. The top
    // index is shifted by one instead: 1 picks entry 0.
    Texture* edgeTable[3] = {nullptr, &edges[1], &edges[2]};
    GO_Mesh::TopTextureTables tables;
    tables.mMaterial = materialTable;
    tables.mNormal = normalTable;
    tables.mMaterialCount = 3;
    tables.mHeight = heightTable;
    tables.mHeightCount = 2;
    tables.mEdge = edgeTable;
    tables.mEdgeCount = 3;

    struct Case
    {
        int32_t top, mix, edge;
        Texture *topTexture, *normal, *mixTexture, *edgeTexture;
        size_t logLines;
    };
    // A negative edge index, such as -4, means no edge and is not logged, and with a top index of
    // 0 an out-of-range mix isn't either. Several bad indices on one mesh still give a single
    // line, as the last case shows with all three at 1000.
    const Case cases[] = {
        // Top index 0: no top, the first mix picture whatever the mix index says.
        {0, 1, 0, nullptr, nullptr, &heights[0], nullptr, 0},
        {0, 57, 2, nullptr, nullptr, &heights[0], &edges[2], 0},
        // Top index 1 is the first material.
        {1, 1, 1, &materials[0], &normals[0], &heights[1], &edges[1], 0},
        {3, 0, -4, &materials[2], &normals[2], &heights[0], nullptr, 0},
        // Outside the tables: nothing chosen, the mix falls back to entry 0, one line.
        {4, 1, 1, nullptr, nullptr, &heights[1], &edges[1], 1},
        {2, 2, 1, &materials[1], &normals[1], &heights[0], &edges[1], 1},
        {2, -1, 3, &materials[1], &normals[1], &heights[0], nullptr, 1},
        {1000, 1000, 1000, nullptr, nullptr, &heights[0], nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.mix << " " << c.edge);
        GO_Mesh mesh;
        mesh.mTopTexIndex = c.top;
        mesh.mTopTexMixIndex = c.mix;
        mesh.mTopTexEdgeIndex = c.edge;
        // Created inside the loop, so the lines counted belong to this case alone.
        LogCapture log;
        mesh.SelectTopTextures(tables);
        EXPECT_EQ(mesh.mTopTexture, c.topTexture);
        EXPECT_EQ(mesh.mTopNormalTexture, c.normal);
        EXPECT_EQ(mesh.mMixTexture, c.mixTexture);
        EXPECT_EQ(mesh.mEdgeTexture, c.edgeTexture);
        const auto lines = log.LinesWith("top texture indices");
        EXPECT_EQ(lines.size(), c.logLines);
        for (const std::string& line : lines)
        {
            // Searching backward from position 0 can only match at the very start of the line, so
            // this is a prefix test.
            EXPECT_EQ(line.rfind("1 ", 0), 0u) << line;
        }
    }

    // Empty tables (not filled yet) choose nothing and never read past them.
    GO_Mesh mesh;
    mesh.mTopTexIndex = 1;
    mesh.mTopTexEdgeIndex = 1;
    mesh.SelectTopTextures(GO_Mesh::TopTextureTables{});
    EXPECT_EQ(mesh.mTopTexture, nullptr);
    EXPECT_EQ(mesh.mMixTexture, nullptr);
    EXPECT_EQ(mesh.mEdgeTexture, nullptr);
}

namespace
{
// Counts by scanning the whole pool, independent of any counter the pool itself might keep, so a
// point that was lost shows up as a difference.
int32_t FreeLinePointCount()
{
    int32_t count = 0;
    for (const LinePoint& point : gLinePointPool)
    {
        count += point.mFree != 0 ? 1 : 0;
    }
    return count;
}

// Gives n points counter-clockwise, starting on the positive x axis. The closing point isn't
// repeated, as the outline is joined from last to first anyway.
std::vector<Vector4> Circle(int32_t n, float radius)
{
    std::vector<Vector4> points;
    for (int32_t i = 0; i < n; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back(VectorSet(radius * std::cos(a), radius * std::sin(a), 0.0f, 0.0f));
    }
    return points;
}

// A drawn path of pool points without an owner, as the editor hands it over.
std::vector<LinePoint*> Path(const std::vector<Vector4>& corners)
{
    std::vector<LinePoint*> path;
    for (const Vector4& corner : corners)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = corner;
        path.push_back(point);
    }
    return path;
}
} // namespace

TEST_F(MeshGeometryTest, BuildSizesTheFrontTextureAndWaitsForTheFinishing)
{
    struct Case
    {
        float width, height;
        int32_t texelsWide, texelsHigh;
    };
    // 6 border texels and 20 per unit, truncated.
    const Case cases[] = {{2.0f, 0.04f, 46, 6}, {0.04f, 2.0f, 6, 46}, {1.234f, 3.0f, 30, 66}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const float w = c.width * 0.5f;
        const float h = c.height * 0.5f;
        GO_Mesh* mesh = Shape({VectorSet(-w, -h, 0, 0), VectorSet(w, -h, 0, 0), VectorSet(w, h, 0, 0),
                               VectorSet(-w, h, 0, 0)},
                              1.2f, kMaterialWood);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.x, c.width);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.y, c.height);
        EXPECT_FLOAT_EQ(mesh->mFrontTexelsPerUnit, 20.0f);
        EXPECT_EQ(mesh->mFrontTextureWidth, c.texelsWide);
        EXPECT_EQ(mesh->mFrontTextureHeight, c.texelsHigh);
        EXPECT_EQ(mesh->mMeshType, kMeshStatic);
        EXPECT_EQ(mesh->mRebuildState, 2) << "waiting for the level's finishing";
        EXPECT_EQ(mesh->mRefreshFrames, 5);
        // The main band is filled at once; the face quad waits at the origin.
        const float* corner = Vertex(mesh, kMeshMainVertices, 5);
        EXPECT_FLOAT_EQ(corner[0], w);
        EXPECT_FLOAT_EQ(corner[2], 1.2f);
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 8)[0], 0.0f);
    }
}

// Compares a normal build with an external one on the same turned and moved shape. Both measure
// the box from the outline, but radius, centre and corners are derived only when there are buffers
// to read.
TEST_F(MeshGeometryTest, BuildMeasuresRadiusCentreBoxAndTheCornersOfATurnedShape)
{
    for (bool external : {false, true})
    {
        SCOPED_TRACE(external ? "external" : "built");
        mMeshes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* mesh = mMeshes.back().get();
        mesh->mPosition = VectorSet(10.0f, 5.0f, 0.5f, 0.0f);
        // The turn is set both as an angle and through SetRotationEuler, so the two descriptions
        // of it agree whichever one is read.
        mesh->mAngles.z = 0.5f;
        mesh->SetRotationEuler(0.0f, 0.0f, 0.5f, 0.0f);
        // Marker values: w of the box must survive either build, and the radius must stay 3.25
        // when nothing is measured.
        mesh->mBoxSize.w = 7.0f;
        mesh->mRadius = 3.25f;
        // A 4 x 2 box with a corner at the mesh's origin.
        for (const Vector4& corner :
             {VectorSet(0, 0, 0, 0), VectorSet(4, 0, 0, 0), VectorSet(4, 2, 0, 0), VectorSet(0, 2, 0, 0)})
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(kMeshStatic, 4, mesh->mlinepoints, false, false, nullptr, external);
        ASSERT_NE(mesh->mMesh, nullptr);
        EXPECT_GT(mesh->mWinding, 0.0f);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.x, 4.0f);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.y, 2.0f);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.z, 4.0f);
        EXPECT_FLOAT_EQ(mesh->mBoxSize.w, 7.0f);
        if (external)
        {
            // A record without buffers: nothing measured from vertices, no corners.
            EXPECT_FALSE(mesh->mMesh->HasBuffers());
            EXPECT_FLOAT_EQ(mesh->mRadius, 3.25f);
            EXPECT_FLOAT_EQ(mesh->mCorners[0].x, 0.0f);
            continue;
        }
        ASSERT_TRUE(mesh->mMesh->HasBuffers());
        // The farthest vertex is the (4, 2) corner; the face quad's four
        // vertices wait at the origin and count in the average.
        EXPECT_NEAR(mesh->mRadius, std::sqrt(20.0f), 1e-5f);
        // The centre is a plain average in the mesh's own space, without its position. Each corner
        // counts twice, giving x = 2 * (4 + 4) = 16 and y = 2 * (2 + 2) = 8 over 12 vertices. The
        // z values cancel, as front and back lie equally far from 0.
        EXPECT_NEAR(mesh->mReferencePosition.x, 16.0f / 12.0f, 1e-5f);
        EXPECT_NEAR(mesh->mReferencePosition.y, 8.0f / 12.0f, 1e-5f);
        EXPECT_NEAR(mesh->mReferencePosition.z, 0.0f, 1e-5f);
        // The corners of the box around the position sit where the shape's
        // own turn puts them: (-w, +h), (+w, +h), (+w, -h), (-w, -h).
        const Vector4 local[4] = {VectorSet(-2, 1, 0, 0), VectorSet(2, 1, 0, 0), VectorSet(2, -1, 0, 0),
                                  VectorSet(-2, -1, 0, 0)};
        for (int32_t i = 0; i < 4; ++i)
        {
            // The box is centred on the mesh's position, not on the outline, whose own middle is
            // at (2, 1). That is why the expected corners run from -2 to 2 and -1 to 1.
            const Vector4 expected = LocalToWorld(&local[i], mesh);
            EXPECT_NEAR(mesh->mCorners[i].x, expected.x, 1e-4f) << i;
            EXPECT_NEAR(mesh->mCorners[i].y, expected.y, 1e-4f) << i;
            EXPECT_FLOAT_EQ(mesh->mCorners[i].z, 0.5f) << i;
        }
        EXPECT_GT(mesh->mCorners[1].y, mesh->mCorners[0].y) << "turned counter-clockwise";
    }
}

// Takes its counts before and after a mesh's lifetime: a build that copies its points must take
// exactly as many as it needs, and the destructor must give all of them back, together with the
// buffer set.
TEST_F(MeshGeometryTest, BuildAndDestructionLeaveThePoolsAsTheyWere)
{
    std::vector<LinePoint*> path = Path(Square(false));
    // Counted after the path has taken its four points, so the difference below is the mesh's
    // copies alone.
    const int32_t freePoints = FreeLinePointCount();
    const int32_t freeSmall = gSmallMeshBufferPool.FreeCount();
    {
        GO_Mesh mesh;
        mesh.BuildFromLinePoints(kMeshStatic, 4, path, true, true, nullptr, false);
        ASSERT_EQ(mesh.mlinepoints.size(), 4u);
        EXPECT_EQ(FreeLinePointCount(), freePoints - 4);
        for (size_t i = 0; i < 4; ++i)
        {
            const LinePoint* copy = mesh.mlinepoints[i];
            EXPECT_NE(copy, path[i]);
            EXPECT_EQ(copy->mOwner, &mesh);
            EXPECT_EQ(copy->mFree, 0);
            EXPECT_EQ(copy->mPoolIndex, static_cast<int32_t>(copy - gLinePointPool));
            EXPECT_FLOAT_EQ(copy->mPos.x, path[i]->mPos.x);
            EXPECT_EQ(path[i]->mOwner, nullptr) << "the drawn path stays the caller's";
        }
        // Fewer than 45 points and no donor: a small set.
        ASSERT_NE(mesh.mMesh, nullptr);
        EXPECT_GE(mesh.mMesh->mSmallSlot, 0);
        EXPECT_EQ(gSmallMeshBufferPool.FreeCount(), freeSmall - 1);
    }
    EXPECT_EQ(FreeLinePointCount(), freePoints);
    EXPECT_EQ(gSmallMeshBufferPool.FreeCount(), freeSmall);

    // A pool that runs dry ends the copy with one line.
    std::vector<LinePoint*> filler;
    // Leaves two free points for a build that wants four. The copy must stop at two and report it
    // once, not once per missing point.
    while (FreeLinePointCount() > 2)
    {
        filler.push_back(AllocLinePoint(nullptr));
    }
    {
        LogCapture log;
        GO_Mesh mesh;
        mesh.BuildFromLinePoints(kMeshStatic, 4, path, true, false, nullptr, false);
        EXPECT_EQ(mesh.mlinepoints.size(), 2u);
        EXPECT_EQ(log.LinesWith("line points are in use").size(), 1u);
    }
    // The path is released last because the build above still copies from it. The mesh's own two
    // points went back when its scope closed.
    FreeLinePoints(filler);
    FreeLinePoints(path);
}

// Follows one pooled buffer set through three owners: the first build, a rebuild of the same mesh,
// and another mesh that takes it over. The free count must stay one below its start all the way,
// and return to it only when the last owner is gone.
TEST_F(MeshGeometryTest, ARebuildTakesOverTheDonorsBufferSet)
{
    const int32_t freeSets = gMeshBufferPool.FreeCount();
    auto donor = std::make_unique<GO_Mesh>();
    std::vector<LinePoint*> ring = Path(Circle(50, 3.0f));
    donor->BuildFromLinePoints(kMeshStatic, 50, ring, true, false, nullptr, false);
    ASSERT_NE(donor->mMesh, nullptr);
    const int32_t slot = donor->mMesh->mPoolSlot;
    ASSERT_GE(slot, 0) << "45 points or more take a pooled set";
    const uint32_t buffer = donor->mMesh->mBuffers[kMeshMainVertices];
    EXPECT_EQ(gMeshBufferPool.FreeCount(), freeSets - 1);

    // Rebuilt as its own donor (the editor's alter): the same set, the old record gone.
    donor->BuildFromLinePoints(kMeshStatic, 50, donor->mlinepoints, false, false, donor.get(), false);
    ASSERT_NE(donor->mMesh, nullptr);
    EXPECT_EQ(donor->mMesh->mPoolSlot, slot);
    EXPECT_EQ(donor->mMesh->mOwnsBuffers, 1);
    EXPECT_EQ(gMeshBufferPool.FreeCount(), freeSets - 1);

    // A new shape (a split piece) takes the donor's set; the donor keeps its
    // own record, which no longer owns the set.
    auto piece = std::make_unique<GO_Mesh>();
    RenderMesh* donorRecord = donor->mMesh;
    // Twenty points alone would be few enough for a small set; it is the donor that makes the
    // piece use the large one.
    piece->BuildFromLinePoints(kMeshStatic, 20, ring, true, false, donor.get(), false);
    ASSERT_NE(piece->mMesh, nullptr);
    EXPECT_EQ(piece->mMesh->mPoolSlot, slot);
    EXPECT_EQ(piece->mMesh->mBuffers[kMeshMainVertices], buffer);
    EXPECT_EQ(donor->mMesh, donorRecord);
    EXPECT_EQ(donorRecord->mOwnsBuffers, 0);
    // The donor's record still exists but has given up ownership, so destroying it must neither
    // return the slot nor delete the GL buffers that the piece now draws from.
    donor.reset();
    EXPECT_EQ(gMeshBufferPool.FreeCount(), freeSets - 1) << "the set is the piece's now";
    EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
    piece.reset();
    EXPECT_EQ(gMeshBufferPool.FreeCount(), freeSets);
    FreeLinePoints(ring);
}

// Tries each mesh type from 0 to 5 with a stored outline under a matching id. Types that take no
// outline must still load their attributes, but leave the stored points without an owner and build
// no render mesh.
TEST_F(MeshGeometryTest, OnlyShapesAndJointPartsTakeAnOutlineFromALevelFile)
{
    for (int32_t type : {0, 1, 2, 3, 4, 5})
    {
        SCOPED_TRACE(testing::Message() << "mesh_type " << type);
        auto* stored = new std::vector<LinePoint*>(Path(Square(false)));
        gLineObjects.push_back(stored);
        // The outline and its id are two parallel lists, so both must be pushed together. The 42
        // has to equal the UID attribute for the mesh to find its outline.
        gLineObjectOwnerIds.push_back(new int32_t(42));
        tinyxml2::XMLDocument document;
        // The document owns the element even though it is never inserted into the tree, so it must
        // outlive the LoadXml call.
        tinyxml2::XMLElement* element = document.NewElement("GO_Mesh");
        element->SetAttribute("UID", 42);
        element->SetAttribute("mesh_type", type);
        element->SetAttribute("mass", 3.5f);
        {
            GO_Mesh mesh;
            mesh.LoadXml(element);
            EXPECT_EQ(mesh.mMeshType, type);
            EXPECT_FLOAT_EQ(mesh.mMass, 3.5f) << "the attributes are read in any case";
            const bool outline = type == kMeshStatic || type == kMeshPart;
            // A shape that characters stand on gets a point every 0.5
            // along its 2-unit edges; a joint part keeps its corners.
            EXPECT_EQ(mesh.mlinepoints.size(), type == kMeshStatic ? 16u : (outline ? 4u : 0u));
            if (outline)
            {
                EXPECT_EQ(stored->size(), mesh.mlinepoints.size()) << "the stored outline is the one the mesh took";
            }
            EXPECT_EQ(mesh.mMesh != nullptr, outline);
            EXPECT_EQ(mesh.mRebuildState, outline ? 2 : 0);
            EXPECT_EQ((*stored)[0]->mOwner == &mesh, outline);
        }
        // Called after the mesh's scope has closed and on every pass, so the next type starts with
        // empty lists and finds only its own outline under id 42.
        ClearLineObjects();
    }
}
