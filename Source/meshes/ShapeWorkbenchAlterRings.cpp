// The rings of an alter pass: traced from the pass's two crossings along the
// path part between them and the outline, then tidied and checked. Every
// ring point is a new pool point; the shape's own outline is only read.

#include "meshes/ShapeWorkbench.h"

#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "world/EditorState.h"
#include "world/Level.h"

#include <cmath>
#include <utility>

namespace
{
// How far the new edge of a Minus pass moves inward, so that the two pieces
// do not share it exactly.
constexpr float kMinusEdgeInset = -0.001f;
// A ring that turns once: its absolute turning sum lies about 2 pi.
constexpr float kTurnsOnceLow = 6.0f;
constexpr float kTurnsOnceHigh = 6.4f;
constexpr int32_t kSeamRepairs = 5;
// Lists of this many points keep their storage from pass to pass.
constexpr size_t kRingReserve = 1024;
constexpr int32_t kProtectedPointKind = -1;

// The value of x against the upright plane through a, b and their midpoint
// raised by 0.5, plane through a, b, m: positive right of a -> b.
float SideRight(Vector4 a, Vector4 b, Vector4 x)
{
    Vector4 m = (a + b) * 0.5f;
    m.z += 0.5f;
    return PlaneDotCoord(PlaneFromPoints(a, b, m), x).x;
}

bool SameStrictSign(float a, float b)
{
    return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f);
}

// What every ring point takes of the point it copies besides its place:
// edge flag, top-strip coordinate, material value, the two further values
// and the source segment.
void CopyPointValues(LinePoint* to, const LinePoint* from)
{
    to->mEdge = from->mEdge;
    to->mTopU = from->mTopU;
    to->mHeat = from->mHeat;
    to->mFire = from->mFire;
    to->mDent = from->mDent;
    to->mPieceLinks[0] = from->mPieceLinks[0];
    to->mPieceLinks[1] = from->mPieceLinks[1];
}

// A new pool point with what the rings keep of a ring point: coordinates,
// kind, second edge offset, edge flag, top-strip coordinate, material value,
// the two further values and the source segment; no links.
LinePoint* CopyRingPoint(const LinePoint* from)
{
    LinePoint* to = AllocLinePoint(nullptr);
    if (to == nullptr)
    {
        return nullptr;
    }
    to->mPos = from->mPos;
    to->mPointKind = from->mPointKind;
    to->mDirection.w = from->mDirection.w;
    CopyPointValues(to, from);
    return to;
}

// Appends copies of the ring's points; false when the pool ran dry.
bool CopyRing(const LinePointList& from, LinePointList& to)
{
    to.reserve(kRingReserve);
    for (const LinePoint* point : from)
    {
        LinePoint* copy = CopyRingPoint(point);
        if (copy == nullptr)
        {
            return false;
        }
        to.push_back(copy);
    }
    return true;
}

// A ring point at a crossing: the crossing's coordinates, the attributes of
// the outline point ending the crossed edge, and the crossing path segment
// as its source.
bool AppendCrossingPoint(LinePointList& ring, const AlterCrossing& crossing, LinePoint* pathPoint,
                         const LinePoint* outlinePoint)
{
    LinePoint* point = AllocLinePoint(nullptr);
    if (point == nullptr)
    {
        return false;
    }
    point->mPos = crossing.mPoint;
    point->mDirection.w = kAlterEdgeRunning;
    point->mPieceLinks[0] = pathPoint;
    point->mPieceLinks[1] = pathPoint->mPrev;
    point->mTopU = outlinePoint->mTopU;
    point->mHeat = outlinePoint->mHeat;
    point->mFire = outlinePoint->mFire;
    point->mDent = outlinePoint->mDent;
    ring.push_back(point);
    return true;
}

// Walks a ring from first, forwards or backwards, up to and not including
// stop; with onceAround the first point is taken before the stop test, so
// that a walk whose first point is its stop goes once round. No more points
// than the ring holds are visited.
template <typename Take>
bool WalkRing(LinePoint* first, LinePoint* stop, bool forwards, bool onceAround, size_t count, Take take)
{
    LinePoint* point = first;
    for (size_t visited = 0; visited < count && (point != stop || onceAround); ++visited)
    {
        onceAround = false;
        if (!take(point))
        {
            return false;
        }
        point = forwards ? point->mNext : point->mPrev;
    }
    return true;
}

// The outline copied into the ring, its coordinates the world positions.
bool AppendOutlinePart(LinePointList& ring, const LinePointList& outline, LinePoint* exitEnd, LinePoint* entryEnd,
                       bool forwards, bool onceAround)
{
    LinePoint* first = forwards ? exitEnd : exitEnd->mPrev;
    LinePoint* stop = forwards ? entryEnd : entryEnd->mPrev;
    return WalkRing(first, stop, forwards, onceAround, outline.size(), [&ring](const LinePoint* from) {
        LinePoint* to = AllocLinePoint(nullptr);
        if (to == nullptr)
        {
            return false;
        }
        to->mPos = from->mWorldPos;
        to->mDirection = from->mDirection;
        CopyPointValues(to, from);
        ring.push_back(to);
        return true;
    });
}

bool TurnsOnce(const LinePointList& ring)
{
    const float turning = std::fabs(ComputeOutlineNormals(ring));
    return turning >= kTurnsOnceLow && turning <= kTurnsOnceHigh;
}

// Only the new edge and the points beside its two seams may be simplified.
void ProtectAwayFromNewEdge(LinePointList& ring, int32_t newEdge)
{
    const int32_t count = static_cast<int32_t>(ring.size());
    for (int32_t m = 0; m < count; ++m)
    {
        ring[static_cast<size_t>(m)]->mPointKind =
            newEdge + 1 < m && m <= count - 5 ? kProtectedPointKind : kPlainPointKind;
    }
}

// Points without a top-strip coordinate take the mean of their neighbours'.
void FillTopStrip(LinePointList& ring)
{
    for (LinePoint* point : ring)
    {
        if (point->mTopU == 0.0f && point->mNext != nullptr && point->mPrev != nullptr)
        {
            point->mTopU = (point->mNext->mTopU + point->mPrev->mTopU) * 0.5f;
        }
    }
}
} // namespace

bool ShapeWorkbench::TraceAlterRings(GO_Mesh* shape, int32_t mode, const AlterCrossings& crossings)
{
    AlterRings& r = mAlterRings;
    const LinePointList& outline = shape->mlinepoints;
    const AlterCrossing& entry = crossings.mEntry;
    const AlterCrossing& exit = crossings.mExit;
    LinePoint* in = mPath[static_cast<size_t>(entry.mPathIndex)];
    LinePoint* out = mPath[static_cast<size_t>(exit.mPathIndex)];
    LinePoint* outlineIn = outline[static_cast<size_t>(entry.mOutlineIndex)];
    LinePoint* outlineOut = outline[static_cast<size_t>(exit.mOutlineIndex)];
    const bool add = mode != kAlterMinus;
    for (LinePoint* point : {in, in->mPrev, out, out->mPrev})
    {
        point->mUsed = 1;
    }

    // Which side of the entry edge the path goes on to, against the windings
    // of the shape and the path, picks the directions of the two walks.
    Vector4 probe = in->mPos;
    if (add && entry.mTouch)
    {
        probe = in->mPos + Vector3Normalize(in->mPos - in->mPrev->mPos);
    }
    const float side = SideRight(outlineIn->mPrev->mWorldPos, outlineIn->mWorldPos, probe);
    const float pathWinding = ComputeOutlineNormals(mPath);
    const float seed = MaterialPointSeed(shape->mMaterialType);

    r.mMain.reserve(kRingReserve);
    r.mSecond.reserve(kRingReserve);
    if (!AppendCrossingPoint(r.mMain, entry, in, outlineIn))
    {
        return false;
    }
    // The path part between the crossings.
    const bool forwards = SameStrictSign(side, shape->mWinding) == add;
    bool onceAround = false;
    if (entry.mPathIndex == exit.mPathIndex)
    {
        const float d = SignedDistanceToOutline(outline, in->mPrev->mPos);
        onceAround = add ? d >= 0.0f : d < 0.0f;
    }
    const bool pathTaken = WalkRing(forwards ? in : in->mPrev, forwards ? out : out->mPrev, forwards, onceAround,
                                    mPath.size(), [&r, seed](LinePoint* from) {
                                        from->mUsed = 1;
                                        LinePoint* to = AllocLinePoint(nullptr);
                                        if (to == nullptr)
                                        {
                                            return false;
                                        }
                                        to->mPos = from->mPos;
                                        to->mDirection.w = kAlterEdgeRunning;
                                        to->mTopU = from->mTopU;
                                        to->mFire = from->mFire;
                                        to->mDent = from->mDent;
                                        to->mEdge = 0.0f;
                                        to->mHeat = seed;
                                        r.mMain.push_back(to);
                                        return true;
                                    });
    if (!pathTaken || !AppendCrossingPoint(r.mMain, exit, out, outlineOut) || !CopyRing(r.mMain, r.mSecond))
    {
        return false;
    }
    r.mNewEdge = static_cast<int32_t>(r.mMain.size());

    // The outline part: ring A closes on the path's side, ring B round the rest.
    const bool mainBackwards = SameStrictSign(side, pathWinding) && shape->mWinding != 0.0f;
    const bool oneEdge = entry.mOutlineIndex == exit.mOutlineIndex;
    if ((!oneEdge && !AppendOutlinePart(r.mMain, outline, outlineOut, outlineIn, !mainBackwards, false)) ||
        !AppendOutlinePart(r.mSecond, outline, outlineOut, outlineIn, mainBackwards, oneEdge))
    {
        return false;
    }
    if (!add)
    {
        OffsetOutlineFreePoints(r.mMain, kMinusEdgeInset);
        OffsetOutlineFreePoints(r.mSecond, kMinusEdgeInset);
    }
    // Ring A becomes the main piece: the union in Add, the piece with more
    // points in Minus.
    if (add || r.mSecond.size() > r.mMain.size())
    {
        return SwapAlterRingsByCopy();
    }
    return true;
}

bool ShapeWorkbench::SwapAlterRingsByCopy()
{
    AlterRings& r = mAlterRings;
    FreeLinePoints(r.mSwap);
    if (!CopyRing(r.mSecond, r.mSwap))
    {
        return false;
    }
    FreeLinePoints(r.mSecond);
    if (!CopyRing(r.mMain, r.mSecond))
    {
        return false;
    }
    FreeLinePoints(r.mMain);
    std::swap(r.mMain, r.mSwap);
    return true;
}

bool ShapeWorkbench::TidyAlterRings(GO_Mesh* shape, int32_t mode, GameObject* skip)
{
    AlterRings& r = mAlterRings;
    if (!CopyRing(r.mMain, r.mMainBackup) || !CopyRing(r.mSecond, r.mSecondBackup))
    {
        return false;
    }
    const bool editorOpen = EditorOpen();
    for (LinePointList* ring : {&r.mMain, &r.mSecond})
    {
        if (!editorOpen)
        {
            LinkLinePointRing(*ring);
            ClipSharpCorners(*ring);
            LinkLinePointRing(*ring);
        }
        ProtectAwayFromNewEdge(*ring, r.mNewEdge);
    }
    gTriangleVertexCount = 0;
    SimplifyOutline(r.mMain, 0, 0.3f, -0.4f);
    if (!CheckMainAlterRing())
    {
        return false;
    }
    SimplifyOutline(r.mSecond, 0, 0.3f, -0.4f);
    if (!TurnsOnce(r.mSecond))
    {
        return false;
    }
    if (gAlterCheckCentre == 1 && mode != kAlterMinus)
    {
        const Vector4 centre = AveragePoints(mPath);
        if (!(SignedDistanceToPath(r.mMain, centre) < 0.0f || SignedDistanceToPath(r.mSecond, centre) < 0.0f))
        {
            return false;
        }
    }
    FallBackToAlterBackups();
    if (shape->mMaterialType == kMaterialEarth)
    {
        FillTopStrip(r.mMain);
        FillTopStrip(r.mSecond);
    }
    if (editorOpen && (skip == nullptr || mAlterOperation == kAlterJoin))
    {
        for (LinePointList* ring : {&r.mMain, &r.mSecond})
        {
            for (LinePoint* point : *ring)
            {
                point->mDirection.w = 0.0f;
            }
        }
    }
    return !(editorOpen && mode != kAlterMinus && !(IsPathSizeAllowed(r.mMain) && IsPathSizeAllowed(r.mSecond)));
}

bool ShapeWorkbench::CheckMainAlterRing()
{
    LinePointList& ring = mAlterRings.mMain;
    if (!TurnsOnce(ring))
    {
        return false;
    }
    // The new edge may still cross itself or crowd its points: the marked
    // points go, a few times at most.
    int32_t repairs = 0;
    while (!CheckOutlineSeam(ring, mAlterRings.mNewEdge))
    {
        SimplifyOutline(ring, 10, 0.3f, -0.4f);
        for (LinePoint* point : ring)
        {
            point->mPointKind = kPlainPointKind;
        }
        if (++repairs > kSeamRepairs)
        {
            return false;
        }
    }
    return repairs == 0 || TurnsOnce(ring);
}

void ShapeWorkbench::FallBackToAlterBackups()
{
    AlterRings& r = mAlterRings;
    if (r.mMain.size() < 3 || !PathHasArea(r.mMain))
    {
        FreeLinePoints(r.mMain);
        std::swap(r.mMain, r.mMainBackup);
        r.mMainFailed = true;
    }
    if (r.mSecond.size() < 3 || !PathHasArea(r.mSecond))
    {
        FreeLinePoints(r.mSecond);
        std::swap(r.mSecond, r.mSecondBackup);
        r.mSecondFailed = true;
    }
    FreeLinePoints(r.mMainBackup);
    FreeLinePoints(r.mSecondBackup);
}
