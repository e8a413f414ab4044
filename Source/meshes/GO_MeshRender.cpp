/*
 * Turns a shape's outline points into the vertex and index data that is drawn, and picks the
 * textures of its top strip. CreateMeshFromList lays a band of two vertices per point and sets
 * mWinding, whose sign then orders the triangles and steers the texture steps of the strips.
 * BuildEdgeStrips reshapes that band into an inner and an outer row and builds the two edge
 * strips. BuildTopStrip copies its positions from the band, so it belongs after BuildEdgeStrips,
 * as in the rebuild. Point i owns vertices 2i and 2i + 1 in the band and the top strip, but 4i to
 * 4i + 3 in an edge strip.
 */
#include "meshes/GO_Mesh.h"

#include "core/geometry/Geometry2D.h"
#include "core/files/Log.h"
#include "meshes/Outline.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshVertexLayout.h"
#include "render/RenderMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using MeshVertex::kA;
using MeshVertex::kB;
using MeshVertex::kN;
using MeshVertex::kP;
using MeshVertex::kT0;
using MeshVertex::kT1;
using MeshVertex::Put2;
using MeshVertex::Put3;

float* VertexAt(void* buffer, int32_t index)
{
    return MeshVertex::At(buffer, index);
}

const float* VertexAt(const void* buffer, int32_t index)
{
    return MeshVertex::At(buffer, index);
}

// Six indices of one quad from its first two vertices (a, a + 1) to the
// next two (b, b + 1), turned so the face shows for either winding.
void PutQuad(uint16_t* out, int32_t a, int32_t b, bool clockwise)
{
    // With a = 0 and b = 2 this gives 0, 2, 1 and 1, 2, 3, or 0, 1, 2 and 1, 3, 2 when clockwise:
    // the same two triangles with their turn reversed.
    const int32_t order[6] = {a, clockwise ? a + 1 : b, clockwise ? b : a + 1,
                              a + 1, clockwise ? b + 1 : b, clockwise ? b : b + 1};
    for (int32_t k = 0; k < 6; ++k)
    {
        // Indices are 16 bits wide, so vertex numbers must stay within 65535. An edge strip, with
        // four vertices per point, reaches that at 16384 points.
        out[k] = static_cast<uint16_t>(order[k]);
    }
}

// The CPU copy of a main, second or third buffer that holds count vertices,
// or null; the builders write it, so it is marked for the next draw.
void* MainShadow(RenderMesh* mesh, int32_t buffer, int32_t count)
{
    // The range test relies on the main, second and third buffer ids following one another; an
    // edge strip's id yields null.
    void* shadow = buffer >= kMeshMainVertices && buffer <= kMeshThirdVertices
                       ? MeshVertex::Buffer(mesh, buffer, count)
                       : nullptr;
    if (shadow != nullptr)
    {
        mesh->MarkWritten(buffer);
    }
    return shadow;
}
// The top strip's spikes and rubber rim stand on every point, not only on
// upward runs.
constexpr int32_t kSpikeEdgeIndex = 9;

// Classes of the top strip: 1 and 2 open an upward run, 4 and 3 close it,
// 5 faces down; inside a run a point stays 0.
void ClassifyTopPoints(GO_Mesh& mesh)
{
    // Cleared before the walk, because the walk also writes to the point before the current one
    // and leaves some points untouched.
    for (LinePoint* point : mesh.mlinepoints)
    {
        point->mTopClass = 0.0f;
    }
    LinePoint* point = mesh.mlinepoints[0];
    // The walk follows mNext, and the count ends it after one turn of a closed ring. If the first
    // point has no mPrev it stops at once and every class stays 0.
    for (size_t k = 0; k < mesh.mlinepoints.size() && point != nullptr && point->mPrev != nullptr; ++k)
    {
        const float ny = point->mNormal.y;
        const float py = point->mPrev->mNormal.y;
        if (mesh.mTopTexEdgeIndex == kSpikeEdgeIndex)
        {
            point->mTopClass = 1.0f;
        }
        else if (ny > 0.0f && py <= 0.0f)
        {
            // Replaces the class the previous point got one step earlier. Normals with y of -0.2,
            // 0.6 and 0.7 give classes 1, 2 and 0 if the run goes on.
            point->mPrev->mTopClass = 1.0f;
            point->mTopClass = 2.0f;
        }
        else if (ny <= 0.0f && py > 0.0f)
        {
            // The last upward point becomes 4 and the one after it 3. In a run of a single point
            // the 4 replaces its 2, so y of -0.2, 0.6 and -0.1 ends as 1, 4, 3.
            point->mPrev->mTopClass = 4.0f;
            point->mTopClass = 3.0f;
        }
        else if (ny < 0.0f)
        {
            point->mTopClass = 5.0f;
        }
        point = point->mNext;
    }
}

// First coordinates of the top vertices: along the strip, from a random
// start at the first point of an upward run.
void AssignTopCoords(GO_Mesh& mesh, void* top, int32_t assignU)
{
    const int32_t n = static_cast<int32_t>(mesh.mlinepoints.size());
    if (mesh.mMaterialType == kMaterialRubber)
    {
        // Rubber ignores distances: the coordinate alternates between 0 and 0.5 from point to
        // point. mTopU is not touched and no random number is drawn.
        for (int32_t i = 0; i < n; ++i)
        {
            const float u = 0.5f * static_cast<float>(i % 2);
            Put2(VertexAt(top, 2 * i), kT0, u, 1.0f);
            Put2(VertexAt(top, 2 * i + 1), kT0, u, 0.0f);
        }
        return;
    }
    // The strip's coordinates are counted from here, so the place where the count ends and starts
    // again falls at the beginning of an upward run instead of inside one.
    int32_t start = -1;
    for (int32_t i = 0; i < n && start < 0; ++i)
    {
        const LinePoint* point = mesh.mlinepoints[i];
        if ((point->mPrev != nullptr && point->mPrev->mTopClass == 1.0f) || point->mTopClass == 1.0f ||
            point->mTopClass == 2.0f)
        {
            start = i;
        }
    }
    // Without an upward run the coordinates already in the buffer stay as they are.
    if (start < 0)
    {
        return;
    }
    // Between 0 and 0.999 in steps of 0.001. The number is drawn whatever assignU is, so skipping
    // it would shift the sequence for later users of GameRand.
    float u = static_cast<float>(GameRand() % 1000) * 0.001f;
    for (int32_t k = 0; k < n; ++k)
    {
        // Wraps past the end of the list, so a run that crosses from the last point to the first
        // keeps a continuous coordinate.
        const int32_t i = (start + k) % n;
        LinePoint* point = mesh.mlinepoints[i];
        const LinePoint* prev = point->mPrev != nullptr ? point->mPrev : mesh.mlinepoints[(i + n - 1) % n];
        const float d1 = 0.044f * Distance2D(prev->mPos + prev->mNormal, point->mPos + point->mEdgeNormal);
        const float d2 = 0.044f * Distance2D(point->mPos, prev->mPos);
        // The longer of the outer and the base distance counts, so the texture is not stretched
        // where the strip fans out around a bend. With 3 units outside and 2 at the base the step
        // is 0.132.
        const float step = std::max(d1, d2);
        // A positive winding advances before the point is stored, a negative one after it. From
        // 0.5 with a step of 0.1 the point gets 0.6 in the first case and 0.5 in the second; a
        // winding of 0 does not advance at all.
        if (mesh.mWinding > 0.0f)
        {
            u += step;
        }
        // With any other assignU the points keep their stored mTopU, so the texture stays in place
        // when the strip is written again.
        if (assignU == 1)
        {
            point->mTopU = u;
        }
        Put2(VertexAt(top, 2 * i), kT0, point->mTopU, 1.0f);
        Put2(VertexAt(top, 2 * i + 1), kT0, point->mTopU, 0.0f);
        if (mesh.mWinding < 0.0f)
        {
            u += step;
        }
    }
}

// A grass blade of an upward point: shorter near the ends of the run, its
// stored length kept across rebuilds. Returns the blade's length.
float GrowBlade(LinePoint* point)
{
    const LinePoint* prev = point->mPrev;
    const LinePoint* next = point->mNext;
    const float nx = point->mNormal.x;
    const float ny = point->mNormal.y;
    float f = 1.0f;
    if (prev->mNormal.y < 0.3f || next->mNormal.y < 0.3f)
    {
        f = 0.3f;
    }
    if (prev->mPrev->mNormal.y < 0.3f || next->mNext->mNormal.y < 0.3f)
    {
        f = 0.7f;
    }
    // A blade leans with the normal but is drawn upwards. For a normal straight up and f = 1 this
    // is (0, 1.3); for (0.6, 0.8) it is about (0.63, 1.22).
    const float bx = (ny + 0.25f) * nx * f;
    const float by = (std::fabs(nx) * 0.3f + 1.3f * ny) * f;
    Vector4& blade = point->mDirection;
    // A w of 0 marks a blade that has not grown yet. The first pass stores the length in z and w,
    // and a nonzero w keeps later passes from choosing it again.
    if (blade.w == 0.0f)
    {
        float length = std::sqrt(bx * bx + by * by);
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        // A new blade beside one with a negative length gets a tenth of its own, 0.13 instead of
        // 1.3. The scale was taken beforehand, so the direction keeps unit length.
        if (next->mDirection.w < 0.0f || prev->mDirection.w < 0.0f)
        {
            length *= 0.1f;
        }
        blade = VectorSet(bx * scale, by * scale, length, length);
    }
    else
    {
        blade.x = bx;
        blade.y = by;
    }
    return blade.w;
}

// Positions of the top vertices from the main band, with the blades.
void PlaceTopVertices(GO_Mesh& mesh, const void* main, void* top)
{
    const int32_t n = static_cast<int32_t>(mesh.mlinepoints.size());
    const bool spikes = mesh.mTopTexEdgeIndex == kSpikeEdgeIndex;
    const bool rubber = mesh.mMaterialType == kMaterialRubber;
    for (int32_t i = 0; i < n; ++i)
    {
        LinePoint* point = mesh.mlinepoints[i];
        const float nx = point->mNormal.x;
        const float ny = point->mNormal.y;
        float* lower = VertexAt(top, 2 * i);
        float* upper = VertexAt(top, 2 * i + 1);
        const float* mainLower = VertexAt(main, 2 * i);
        const float* mainUpper = VertexAt(main, 2 * i + 1);
        // Starts from the band's current inner and outer positions, flattened to z = 0; the
        // branches below move them or replace them.
        Put3(lower, kP, mainLower[kP], mainLower[kP + 1], 0.0f);
        Put3(upper, kP, mainUpper[kP], mainUpper[kP + 1], 0.0f);
        Put3(lower, kN, nx, ny, mainLower[kN + 2]);
        Put3(upper, kN, nx, ny, mainUpper[kN + 2]);
        if (spikes || rubber)
        {
            // The end spikes of an open run lean back inward.
            const float s = spikes && (i == 0 || i == n - 1) ? -0.75f : 1.0f;
            // The foot sinks 0.5 into the shape and the tip goes 1.2 out along the normal. For an
            // end spike 1.2 * -0.75 = -0.9 takes the tip inward instead.
            lower[kP] -= 0.5f * nx;
            lower[kP + 1] -= 0.5f * ny;
            point->mDirection = VectorSet(nx, ny, 1.2f * s, 1.2f * s);
            upper[kP] += 1.2f * s * nx;
            upper[kP + 1] += 1.2f * s * ny;
        }
        else if (ny > 0.3f && point->mPrev != nullptr && point->mNext != nullptr)
        {
            lower[kP] -= 0.5f * nx;
            lower[kP + 1] -= 0.8f * ny;
            // Must come before the tip is moved, because it also fills mDirection, which the next
            // two lines read.
            const float length = GrowBlade(point);
            upper[kP] += length * point->mDirection.x;
            upper[kP + 1] += length * point->mDirection.y;
        }
        else
        {
            // Both vertices land on one spot just outside the outline, so the strip has no width
            // between two such points and tapers off next to a blade.
            for (float* v : {lower, upper})
            {
                Put2(v, kP, point->mPos.x + 0.2f * nx, point->mPos.y + 0.2f * ny);
            }
        }
    }
}
} // namespace

namespace
{
// The entry of a table, or null (and bad set) when the index lies outside it.
Texture* TableEntry(Texture* const* table, int32_t count, int32_t index, bool& bad)
{
    // The flag is set here but not cleared, so one variable can gather the result of several
    // lookups. A null entry inside the table is returned without counting as bad.
    if (table == nullptr || index < 0 || index >= count)
    {
        bad = true;
        return nullptr;
    }
    return table[index];
}
} // namespace

// Texture numbers below 1 mean no texture and are not reported. The top index counts from 1, so 1
// reads entry 0 of the material and normal tables, while the mix and edge indices are used
// unshifted. Indices outside their table are gathered into one log line per call.
void GO_Mesh::SelectTopTextures(const TopTextureTables& tables)
{
    bool bad = false;
    Texture* firstMix = tables.mHeight != nullptr && tables.mHeightCount > 0 ? tables.mHeight[0] : nullptr;
    mTopTexture = nullptr;
    mTopNormalTexture = nullptr;
    mMixTexture = firstMix;
    if (mTopTexIndex >= 1)
    {
        mTopTexture = TableEntry(tables.mMaterial, tables.mMaterialCount, mTopTexIndex - 1, bad);
        mTopNormalTexture = TableEntry(tables.mNormal, tables.mMaterialCount, mTopTexIndex - 1, bad);
        // Kept apart from the shared flag, so an earlier bad top index does not replace a valid
        // mix texture with the first one.
        bool badMix = false;
        mMixTexture = TableEntry(tables.mHeight, tables.mHeightCount, mTopTexMixIndex, badMix);
        if (badMix)
        {
            mMixTexture = firstMix;
            bad = true;
        }
    }
    mEdgeTexture = mTopTexEdgeIndex >= 1 ? TableEntry(tables.mEdge, tables.mEdgeCount, mTopTexEdgeIndex, bad) : nullptr;
    if (bad)
    {
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": top texture indices " + std::to_string(mTopTexIndex) +
                         ", " + std::to_string(mTopTexMixIndex) + ", " + std::to_string(mTopTexEdgeIndex) +
                         " reach outside their tables; those textures are left out");
    }
}

void GO_Mesh::SelectTopTextures()
{
    TopTextureTables tables;
    tables.mMaterial = gMaterialTextures;
    tables.mNormal = gMaterialNormalMaps;
    // One count bounds both the material and the normal table, so the two must be equally long.
    tables.mMaterialCount = kMaterialTypeCount;
    tables.mHeight = gHeightMapKinds;
    tables.mHeightCount = kHeightMapKindCount;
    tables.mEdge = gTopEdgeTextures;
    tables.mEdgeCount = kTopEdgeTextureCount;
    SelectTopTextures(tables);
}

// Measures from the box's lower left corner, without a clamp, so points beyond the box simply
// continue the tiling. In a box 10 wide, x = -5 gives 0 and x = 5 gives 0.39.
GO_Mesh::MeshCoord GO_Mesh::TileCoord(float x, float y) const
{
    // The material texture repeats every 1 / 0.039 units.
    return {(mBoxSize.x * 0.5f + x) * 0.039f, (mBoxSize.y * 0.5f + y) * 0.039f};
}

// Places a point in the box as a fraction from 0 to 1, with v running downwards; points outside
// are held at the border. In a box of 10 by 4 the point (2.5, 1) gives u = 0.75 and v = 1 - 3 / 4
// = 0.25.
GO_Mesh::MeshCoord GO_Mesh::FrontCoord(float x, float y) const
{
    const float w = mBoxSize.x;
    const float h = mBoxSize.y;
    // A box without width or height has no inside to place a point in.
    const float u = w > 0.0f ? std::clamp((x + w * 0.5f) / w, 0.0f, 1.0f) : 0.0f;
    const float v = h > 0.0f ? std::clamp(1.0f - (y + h * 0.5f) / h, 0.0f, 1.0f) : 0.0f;
    return {u, v};
}

bool GO_Mesh::CreateMeshFromList(int32_t mode, float depth)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    // Asks for four vertices, and below for six indices, more than the loop writes. Without that
    // room the method returns false and lays no band.
    void* vertices = MainShadow(mMesh, kMeshMainVertices, 2 * n + 4);
    if (vertices == nullptr || n < 1 || mMesh->mShadows[kMeshIndices] == nullptr ||
        mMesh->m_pMeshData->mIndexCount < 6 * n + 6)
    {
        return false;
    }
    // The buffer may hold more vertices than this outline fills; zeroing them all keeps positions
    // of an earlier, longer outline from staying behind the new ones.
    if (mode == 1)
    {
        for (int32_t i = 0; i < mMesh->m_pMeshData->mVertexCount; ++i)
        {
            Put3(VertexAt(vertices, i), kP, 0.0f, 0.0f, 0.0f);
        }
    }
    // Has to precede the loop, which needs the sign to order each quad's corners.
    mWinding = ComputeOutlineNormals(mlinepoints);
    const bool clockwise = mWinding < 0.0f;
    uint16_t* indices = static_cast<uint16_t*>(mMesh->WriteShadow(kMeshIndices));
    for (int32_t i = 0; i < n; ++i)
    {
        const LinePoint* point = mlinepoints[i];
        float* back = VertexAt(vertices, 2 * i);
        float* front = VertexAt(vertices, 2 * i + 1);
        Put3(back, kP, point->mPos.x, point->mPos.y, -depth);
        Put3(back, kN, point->mNormal.x, point->mNormal.y, 0.0f);
        Put3(front, kP, point->mPos.x, point->mPos.y, depth);
        Put3(front, kN, point->mNormal.x, point->mNormal.y, 0.0f);
        // The last quad closes the ring on the first point's two vertices.
        PutQuad(indices + 6 * i, 2 * i, i + 1 < n ? 2 * i + 2 : 0, clockwise);
    }
    CreateSideStripIndices(mode, depth);
    return true;
}

// Having no edge index buffer, or one that is too short, is not an error: the result is true
// either way. mWinding is refreshed before that test, so it is current even when no indices are
// written.
bool GO_Mesh::CreateSideStripIndices(int32_t, float)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    mWinding = ComputeOutlineNormals(mlinepoints);
    if (mMesh == nullptr || mMesh->mShadows[kMeshEdgeIndices] == nullptr || mMesh->mEdgeIndexCount < 6 * n)
    {
        return true;
    }
    uint16_t* indices = static_cast<uint16_t*>(mMesh->WriteShadow(kMeshEdgeIndices));
    const bool clockwise = mWinding < 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        // Each point owns its four strip vertices: the strips do not wrap.
        PutQuad(indices + 6 * i, 4 * i, 4 * i + 2, clockwise);
    }
    return true;
}

// Makes a bevel of the band and then builds both edge strips. The inner row is set from the
// points, but the outer row is moved from where it stands, so each run pushes it another 0.41 out
// unless CreateMeshFromList has laid the band anew. Without triangulated vertices nothing is
// built, the strips included.
void GO_Mesh::BuildEdgeStrips(int32_t mainBuffer)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    void* vertices = MainShadow(mMesh, mainBuffer, 2 * n);
    if (vertices == nullptr || mTriVertices.empty())
    {
        return;
    }
    // A depth of exactly 1.5 marks the shapes drawn with the wider inner bevel.
    const bool wide = mDepth == 1.5f;
    const float inside = wide ? 0.5f : 0.25f;
    for (int32_t i = 0; i < n; ++i)
    {
        const LinePoint* point = mlinepoints[i];
        // A point without an owner keeps the vertices the band gave it.
        if (point->mOwner == nullptr)
        {
            continue;
        }
        const float nx = point->mNormal.x;
        const float ny = point->mNormal.y;
        float* inner = VertexAt(vertices, 2 * i);
        float* outer = VertexAt(vertices, 2 * i + 1);
        Put2(inner, kT1, point->mEdge, 0.0f);
        Put2(outer, kT1, point->mEdge, 0.0f);
        Put2(inner, kT0, 0.0f, 1.0f);
        Put2(inner, kB + 2, 0.0f, 0.0f);
        const float bx = 0.5f * nx;
        const float by = 0.5f * ny;
        const float bz = -0.1f;
        // The fixed z part keeps the length above 0 even for a zero normal. A normal of (1, 0)
        // becomes about (0.98, 0, -0.2).
        const float length = std::sqrt(bx * bx + by * by + bz * bz);
        Put3(inner, kN, bx / length, by / length, bz / length);
        Put3(inner, kP, point->mPos.x - inside * nx, point->mPos.y - inside * ny, -0.01f);
        outer[kP] += 0.41f * nx;
        outer[kP + 1] += 0.41f * ny;
        outer[kP + 2] = 0.0f;
    }
    if (wide)
    {
        UpdateOutlineVertices(mainBuffer);
    }
    // The strips take their positions from the outline points, not from the band changed above.
    BuildEdgeStrip(kMeshEdgeVertices0, 0);
    BuildEdgeStrip(kMeshEdgeVertices1, 1);
}

// Writes four vertices for each segment from a point p to its successor q: s0 and s1 at p, s2 and
// s3 at q. Side 0 is a flat rim across the outline, side 1 a wall running in depth just outside
// it. Another buffer id, an empty outline or too small a buffer leaves everything unwritten.
void GO_Mesh::BuildEdgeStrip(int32_t stripBuffer, int32_t side)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    if (mMesh == nullptr || n < 1 || (stripBuffer != kMeshEdgeVertices0 && stripBuffer != kMeshEdgeVertices1) ||
        mMesh->mShadows[stripBuffer] == nullptr || mMesh->mEdgeVertexCount < 4 * n)
    {
        return;
    }
    void* vertices = mMesh->WriteShadow(stripBuffer);
    const float* rect = mPicRect;
    auto putTile = [this](float* v, float x, float y) {
        const MeshCoord tile = TileCoord(x, y);
        Put2(v, kT1, tile.u + mTextureOffset.x, tile.v + mTextureOffset.y);
    };
    auto putFront = [this, rect](float* v, float x, float y) {
        const MeshCoord front = FrontCoord(x, y);
        // Scales the fraction into the picture's own rectangle: with edges at 0.25 and 0.75 a
        // fraction of 0.5 gives 0.5, and 0 gives 0.25.
        Put2(v, kA, rect[0] + front.u * (rect[2] - rect[0]), rect[1] + front.v * (rect[3] - rect[1]));
    };
    // The sharp material's rim keeps one fixed step, whatever the spacing.
    const bool fixedStep = side == 0 && mMaterialType == kMaterialSharp;
    // The first step is measured from half a unit left of the first point, later ones from the
    // previous q. If the second point lies 2 units to the right, the first step is 0.033 * 2.5 =
    // 0.0825.
    Vector4 last = mlinepoints[0]->mPos;
    last.x -= 0.5f;
    float u = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const LinePoint* p = mlinepoints[i];
        // The last point joins up with the first, so the ring is closed in position, while u
        // simply runs on.
        const LinePoint* q = p->mNext != nullptr ? p->mNext : mlinepoints[(i + 1) % n];
        float step = fixedStep ? 0.03125f : 0.033f * Distance2D(q->mPos, last);
        last = q->mPos;
        // Opposite windings run the strip the opposite way, so both face the same way on screen.
        if (mWinding > 0.0f)
        {
            step = -step;
        }
        const float u2 = u + step;
        const Vector4& pn = p->mNormal;
        const Vector4& qn = q->mNormal;
        float* s0 = VertexAt(vertices, 4 * i);
        float* s1 = VertexAt(vertices, 4 * i + 1);
        float* s2 = VertexAt(vertices, 4 * i + 2);
        float* s3 = VertexAt(vertices, 4 * i + 3);
        if (side == 0)
        {
            // The rim reaches from 0.75 inside the outline to 0.3 outside, 1.05 units across, with
            // its inner edge slightly further back.
            Put3(s0, kP, p->mPos.x - 0.75f * pn.x, p->mPos.y - 0.75f * pn.y, -0.01f);
            Put3(s1, kP, p->mPos.x + 0.3f * pn.x, p->mPos.y + 0.3f * pn.y, 0.0f);
            Put3(s2, kP, q->mPos.x - 0.75f * qn.x, q->mPos.y - 0.75f * qn.y, -0.01f);
            Put3(s3, kP, q->mPos.x + 0.3f * qn.x, q->mPos.y + 0.3f * qn.y, 0.0f);
            Put3(s0, kN, pn.x, pn.y, 0.0f);
            Put3(s1, kN, pn.x, pn.y, 0.0f);
            Put3(s2, kN, qn.x, qn.y, 1.0f);
            Put3(s3, kN, qn.x, qn.y, 1.0f);
            Put2(s0, kT0, u, 1.0f);
            Put2(s1, kT0, u, 0.0f);
            Put2(s2, kT0, u2, 1.0f);
            Put2(s3, kT0, u2, 0.0f);
            for (float* v : {s0, s1, s2, s3})
            {
                putTile(v, v[kP], v[kP + 1]);
            }
            putFront(s0, s0[kP], s0[kP + 1]);
            // The outer vertices reuse the inner ones' place in the picture, so the rim takes its
            // picture colours from inside the shape and not from beyond its edge.
            putFront(s1, s0[kP], s0[kP + 1]);
            putFront(s2, s2[kP], s2[kP + 1]);
            putFront(s3, s2[kP], s2[kP + 1]);
        }
        else
        {
            Put3(s0, kP, p->mPos.x + 0.28f * pn.x, p->mPos.y + 0.28f * pn.y, -0.2f);
            // Same x and y as s0, only further along z, so the wall stands straight from -0.2 to
            // 3.3.
            Put3(s1, kP, s0[kP], s0[kP + 1], 3.3f);
            Put3(s2, kP, q->mPos.x + 0.28f * qn.x, q->mPos.y + 0.28f * qn.y, -0.2f);
            Put3(s3, kP, s2[kP], s2[kP + 1], 3.3f);
            Put3(s0, kN, pn.x, pn.y, -0.0f);
            Put3(s1, kN, pn.x, pn.y, 0.0f);
            Put3(s2, kN, qn.x, qn.y, -0.0f);
            Put3(s3, kN, qn.x, qn.y, 0.0f);
            // On the wall the running length is the second coordinate and the first spans the
            // depth, the reverse of the rim.
            Put2(s0, kT0, 0.1f, u);
            Put2(s1, kT0, 0.0f, u);
            Put2(s2, kT0, 0.1f, u2);
            Put2(s3, kT0, 0.0f, u2);
            putTile(s0, s0[kP], s0[kP + 1]);
            putTile(s2, s2[kP], s2[kP + 1]);
            // The wall's two edges share x and y, so their own positions would give equal tile
            // coordinates and smear the texture along the depth. Taking this edge from 0.88 out
            // instead of 0.28 spreads it over 0.6 units, about 0.023 of a tile.
            putTile(s1, p->mPos.x + 0.88f * pn.x, p->mPos.y + 0.88f * pn.y);
            putTile(s3, q->mPos.x + 0.88f * qn.x, q->mPos.y + 0.88f * qn.y);
            putFront(s0, p->mPos.x - 0.7f * pn.x, p->mPos.y - 0.7f * pn.y);
            putFront(s1, p->mPos.x - 0.7f * pn.x, p->mPos.y - 0.7f * pn.y);
            putFront(s2, q->mPos.x - 0.7f * qn.x, q->mPos.y - 0.7f * qn.y);
            putFront(s3, q->mPos.x - 0.7f * qn.x, q->mPos.y - 0.7f * qn.y);
        }
        // The next segment starts at the coordinate where this one ended, so the texture meets
        // without a jump although the vertices are not shared.
        u = u2;
    }
    UpdateEdgeStripVertices(stripBuffer, 1, side);
}

void GO_Mesh::BuildTopStrip(int32_t mainBuffer, int32_t topBuffer, int32_t assignU)
{
    const int32_t n = static_cast<int32_t>(mlinepoints.size());
    void* main = MainShadow(mMesh, mainBuffer, 2 * n);
    void* top = MainShadow(mMesh, topBuffer, 2 * n);
    // The two buffers must differ, because the band is read while the top vertices are written.
    // The check for an empty outline also covers ClassifyTopPoints, which reads the first point
    // directly.
    if (main == nullptr || top == nullptr || main == top || n < 1)
    {
        return;
    }
    // The order matters: the coordinates start from the classes set here, and the tile coordinates
    // below need the positions PlaceTopVertices leaves.
    ClassifyTopPoints(*this);
    AssignTopCoords(*this, top, assignU);
    PlaceTopVertices(*this, main, top);
    for (int32_t i = 0; i < 2 * n; ++i)
    {
        float* v = VertexAt(top, i);
        if (mMaterialType == kMaterialRubber)
        {
            // Taken from the final positions, so the tiling follows the rim after its foot and tip
            // have been moved.
            const MeshCoord tile = TileCoord(v[kP], v[kP + 1]);
            Put2(v, kT1, tile.u, tile.v);
        }
        else
        {
            v[kA] = 0.0f;
        }
    }
    UpdateTopStripVertices(topBuffer);
}
