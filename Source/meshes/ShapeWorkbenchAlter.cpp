// The crossing searches of an alter pass: where the cutting path enters and
// leaves one shape. Path segment S_i runs from path point i's previous point
// to point i (path coordinates), outline edge E_j from outline point j's
// previous point to point j (world positions).

#include "meshes/ShapeWorkbench.h"

#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "world/EditorState.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kAlterEps = 1e-5f;
// The Add search's tolerance once the editor's grid is set: grid points lie
// exactly on each other's edges.
constexpr float kAlterGridEps = 1e-7f;
// The Minus search's cheap reach tests.
constexpr float kMinusReachCircle = 3.0f;
constexpr float kMinusQuadMargin = 2.0f;
constexpr float kMinusReachSquared = 5.0f;

// The value of x against the upright plane through a, b and their midpoint
// raised by 0.5: the left form (plane through b, a, m) is positive left of
// a -> b, the right form (a, b, m) right of it.
float SideLeft(Vector4 a, Vector4 b, Vector4 x)
{
    Vector4 m = (a + b) * 0.5f;
    m.z += 0.5f;
    return PlaneDotCoord(PlaneFromPoints(b, a, m), x).x;
}

struct Edge
{
    const LinePoint* mFrom; // outline point j - 1
    const LinePoint* mTo;   // outline point j
};

// The edge n steps after E_j (n negative: before it), by ring index.
Edge EdgeAt(const LinePointList& outline, int32_t j, int32_t n)
{
    const int32_t m = static_cast<int32_t>(outline.size());
    const int32_t k = ((j + n) % m + m) % m;
    const LinePoint* to = outline[static_cast<size_t>(k)];
    return {to->mPrev, to};
}

float DistanceToEdge(const Edge& edge, Vector4 p)
{
    return SegmentPointDistance2D(edge.mFrom->mWorldPos, edge.mTo->mWorldPos, p);
}

bool SameXY(Vector4 a, Vector4 b)
{
    return a.x == b.x && a.y == b.y;
}

// Both searches take no second crossing at the very point of the first: a
// path that only touches the outline there (a corner grazed from outside, a
// path corner resting on an edge) would otherwise trace rings of no area,
// whose tidied remains could replace the shape with a wrong one or none.

// p equals an end of the edge in x and y, or lies within eps of it.
bool TouchesEdge(const Edge& edge, Vector4 p, float eps, bool ends)
{
    return (ends && (SameXY(p, edge.mFrom->mWorldPos) || SameXY(p, edge.mTo->mWorldPos))) ||
           DistanceToEdge(edge, p) < eps;
}

// p lies farther than eps from the edges one and two before and after E_j.
bool ClearOfNeighbours(const LinePointList& outline, int32_t j, Vector4 p, float eps, bool twoAway)
{
    for (const int32_t n : {-1, 1, -2, 2})
    {
        if ((n == -2 || n == 2) && !twoAway)
        {
            continue;
        }
        if (!(DistanceToEdge(EdgeAt(outline, j, n), p) > eps))
        {
            return false;
        }
    }
    return true;
}

// What the searches know of one path segment against one edge.
struct SegmentCrossing
{
    const LinePoint* mCur;  // path point i
    const LinePoint* mPrev; // its previous point
    Edge mEdge;
    Vector4 mPoint;         // the crossing
    float mCurSide;         // sides against the edge, left form
    float mPrevSide;
    float mOutSide;         // of the edge's midpoint moved out by its normal
};

bool SegmentUsed(const LinePoint* cur, const LinePoint* prev)
{
    return !(cur->mUsed < 1 || prev->mUsed < 1);
}

bool EdgeOfRunningAlteration(const Edge& edge)
{
    return edge.mFrom->mDirection.w == kAlterEdgeRunning && edge.mTo->mDirection.w == kAlterEdgeRunning;
}

// The source segment recorded on either end of the edge is S_i.
bool EdgeMadeBySegment(const Edge& edge, const LinePoint* cur, const LinePoint* prev)
{
    for (const LinePoint* end : {edge.mFrom, edge.mTo})
    {
        const LinePoint* a = end->mPieceLinks[0];
        const LinePoint* b = end->mPieceLinks[1];
        if ((a == cur && b == prev) || (a == prev && b == cur))
        {
            return true;
        }
    }
    return false;
}

bool EdgeAlongSegment(const Edge& edge, const LinePoint* cur, const LinePoint* prev, float eps)
{
    return SegmentPointDistance2D(prev->mPos, cur->mPos, edge.mFrom->mWorldPos) < eps &&
           SegmentPointDistance2D(prev->mPos, cur->mPos, edge.mTo->mWorldPos) < eps;
}

void MeasureSides(SegmentCrossing& c)
{
    const Vector4 a = c.mEdge.mFrom->mWorldPos;
    const Vector4 b = c.mEdge.mTo->mWorldPos;
    c.mCurSide = SideLeft(a, b, c.mCur->mPos);
    c.mPrevSide = SideLeft(a, b, c.mPrev->mPos);
    c.mOutSide = SideLeft(a, b, (a + b) * 0.5f + c.mEdge.mFrom->mWorldEdgeNormal);
}

AlterCrossing Record(const SegmentCrossing& c, int32_t i, int32_t j, bool touch)
{
    AlterCrossing crossing;
    crossing.mPoint = c.mPoint;
    crossing.mPathIndex = i;
    crossing.mOutlineIndex = j;
    crossing.mTouch = touch;
    return crossing;
}

float GridSize()
{
    return gEditorState != nullptr ? gEditorState->mGridSize : 0.0f;
}

// The walk over the path's segments: every index once, and once more from
// index 0 while the search waits for its second crossing.
template <typename Examine, typename Waiting>
void WalkPath(int32_t count, Examine examine, Waiting waiting)
{
    for (int32_t round = 0; round < 2; ++round)
    {
        if (round == 1 && !waiting())
        {
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (!examine(i))
            {
                return;
            }
        }
    }
}

// Add: the first exit of the path from the shape and the first entry after it.
class AddSearch
{
public:
    AddSearch(const LinePointList& path, const LinePointList& outline) : mPath(path), mOutline(outline) {}

    AlterCrossings Run()
    {
        WalkPath(
            static_cast<int32_t>(mPath.size()),
            [this](int32_t i) {
                // The walk goes on after the pair, looking for a second exit.
                Segment(i);
                return true;
            },
            [this] { return mExitFound && !mResult.mFound; });
        return mResult;
    }

private:
    void Segment(int32_t i)
    {
        const LinePoint* cur = mPath[static_cast<size_t>(i)];
        const LinePoint* prev = cur->mPrev;
        if (SegmentUsed(cur, prev))
        {
            return;
        }
        const int32_t m = static_cast<int32_t>(mOutline.size());
        for (int32_t j = 0; j < m; ++j)
        {
            SegmentCrossing c{cur, prev, EdgeAt(mOutline, j, 0), {}, 0.0f, 0.0f, 0.0f};
            if (EdgeOfRunningAlteration(c.mEdge) || EdgeMadeBySegment(c.mEdge, cur, prev))
            {
                continue;
            }
            c.mPoint = SegmentIntersect2DNear(prev->mPos, cur->mPos, c.mEdge.mFrom->mWorldPos, c.mEdge.mTo->mWorldPos,
                                              0.0f);
            if (c.mPoint.w != 1.0f || EdgeAlongSegment(c.mEdge, cur, prev, mEps))
            {
                continue;
            }
            if (GridSize() != 0.0f)
            {
                mEps = kAlterGridEps;
            }
            MeasureSides(c);
            if (!mExitFound || mResult.mFound)
            {
                if (IsExit(c, j))
                {
                    if (!mExitFound)
                    {
                        mExitFound = true;
                        mResult.mExit = Record(c, i, j, false);
                        // The entry may lie on the same segment.
                        j = -1;
                        continue;
                    }
                    if (i != mResult.mExit.mPathIndex && j != mResult.mExit.mOutlineIndex)
                    {
                        mResult.mSeveralExcursions = true;
                    }
                    return;
                }
            }
            else if (IsEntry(c, j) && !SameXY(c.mPoint, mResult.mExit.mPoint))
            {
                mResult.mEntry = Record(c, i, j, TouchesEdge(c.mEdge, cur->mPos, mEps, true));
                mResult.mFound = true;
            }
        }
    }

    bool IsExit(const SegmentCrossing& c, int32_t j) const
    {
        const bool touch = TouchesEdge(c.mEdge, c.mPrev->mPos, mEps, true);
        const bool out = (c.mCurSide > mEps && (c.mPrevSide < -mEps || touch) && c.mOutSide > mEps) ||
                         (c.mCurSide < -mEps && (c.mPrevSide > mEps || touch) && c.mOutSide < -mEps);
        return out && (touch || ClearOfNeighbours(mOutline, j, c.mCur->mPos, mEps, true));
    }

    bool IsEntry(const SegmentCrossing& c, int32_t j) const
    {
        const bool touch = TouchesEdge(c.mEdge, c.mCur->mPos, mEps, true);
        const bool in = ((c.mCurSide < -mEps || touch) && c.mPrevSide > mEps && c.mOutSide > mEps) ||
                        ((c.mCurSide > mEps || touch) && c.mPrevSide < -mEps && c.mOutSide < -mEps);
        return in && (touch || ClearOfNeighbours(mOutline, j, c.mPrev->mPos, 0.0f, false));
    }

    const LinePointList& mPath;
    const LinePointList& mOutline;
    float mEps = kAlterEps;
    bool mExitFound = false;
    AlterCrossings mResult;
};

// Minus: the first entry of the path into the shape and the first exit after it.
class MinusSearch
{
public:
    MinusSearch(const LinePointList& path, const GO_Mesh& shape, int32_t editing)
        : mPath(path), mOutline(shape.mlinepoints), mShape(shape), mEditing(editing)
    {
    }

    AlterCrossings Run()
    {
        WalkPath(
            static_cast<int32_t>(mPath.size()),
            [this](int32_t i) {
                Segment(i);
                return !mComplete;
            },
            [this] { return mEntryFound && !mComplete; });
        // A stored exit, the pair complete or not, lets the pass go on.
        mResult.mFound = mEntryFound && mExitFound;
        return mResult;
    }

private:
    bool WithinReach(const LinePoint* cur) const
    {
        if (!CirclesOverlap2D(cur->mPos, kMinusReachCircle, mShape.mPosition, mShape.mRadius))
        {
            return false;
        }
        return mShape.mIsRope || PointNearQuad(cur->mPos, kMinusQuadMargin, mShape.mCorners[0], mShape.mCorners[1],
                                               mShape.mCorners[2], mShape.mCorners[3])
                                         .y != 0.0f;
    }

    bool Skipped(const SegmentCrossing& c) const
    {
        if ((gAlterRetry == 0 && EdgeOfRunningAlteration(c.mEdge)) || EdgeMadeBySegment(c.mEdge, c.mCur, c.mPrev))
        {
            return true;
        }
        const float dx = c.mEdge.mFrom->mWorldPos.x - c.mPrev->mPos.x;
        const float dy = c.mEdge.mFrom->mWorldPos.y - c.mPrev->mPos.y;
        return dx * dx + dy * dy > kMinusReachSquared;
    }

    void Segment(int32_t i)
    {
        const LinePoint* cur = mPath[static_cast<size_t>(i)];
        const LinePoint* prev = cur->mPrev;
        if (SegmentUsed(cur, prev) || !WithinReach(cur))
        {
            return;
        }
        const int32_t m = static_cast<int32_t>(mOutline.size());
        for (int32_t j = 0; j < m; ++j)
        {
            SegmentCrossing c{cur, prev, EdgeAt(mOutline, j, 0), {}, 0.0f, 0.0f, 0.0f};
            if (Skipped(c))
            {
                continue;
            }
            c.mPoint = SegmentIntersect2DNear(prev->mPos, cur->mPos, c.mEdge.mFrom->mWorldPos, c.mEdge.mTo->mWorldPos,
                                              1.0f);
            if (c.mPoint.w != 1.0f ||
                (mEditing != 0 && GridSize() > 0.0f && EdgeAlongSegment(c.mEdge, cur, prev, kAlterEps)))
            {
                continue;
            }
            MeasureSides(c);
            if (!mEntryFound)
            {
                if (IsEntry(c, j))
                {
                    mEntryFound = true;
                    mResult.mEntry = Record(c, i, j, false);
                    j = -1;
                }
            }
            else if (IsExitCandidate(c, j) && !SameXY(c.mPoint, mResult.mEntry.mPoint))
            {
                ChooseExit(c, i, j);
            }
        }
    }

    bool IsEntry(const SegmentCrossing& c, int32_t j) const
    {
        const float e = kAlterEps;
        const bool touchCur = TouchesEdge(c.mEdge, c.mCur->mPos, e, true);
        const bool touchPrev = TouchesEdge(c.mEdge, c.mPrev->mPos, e, false);
        const bool in = ((c.mCurSide < -e || touchCur) && (c.mPrevSide > e || touchPrev) && c.mOutSide > e) ||
                        ((c.mCurSide > e || touchCur) && (c.mPrevSide < -e || touchPrev) && c.mOutSide < -e);
        return in && (touchCur || touchPrev || ClearOfNeighbours(mOutline, j, c.mPrev->mPos, 0.0f, false));
    }

    bool IsExitCandidate(const SegmentCrossing& c, int32_t j) const
    {
        const float e = kAlterEps;
        const bool touchPrev = TouchesEdge(c.mEdge, c.mPrev->mPos, e, true);
        const bool touchCur = TouchesEdge(c.mEdge, c.mCur->mPos, e, false);
        const bool out = ((c.mCurSide > e || touchCur) && (c.mPrevSide < -e || touchPrev) && c.mOutSide > e) ||
                         ((c.mCurSide < -e || touchCur) && (c.mPrevSide > e || touchPrev) && c.mOutSide < -e);
        return out && (touchPrev || touchCur || ClearOfNeighbours(mOutline, j, c.mCur->mPos, e, true));
    }

    // Distances in 3-D to path point i, the end of the segment: the nearer a
    // crossing on the segment is to it, the later it lies along the path.
    void ChooseExit(const SegmentCrossing& c, int32_t i, int32_t j)
    {
        const Vector4 end = c.mCur->mPos;
        const float dE = Vector3LengthScalar(mResult.mEntry.mPoint - end);
        const float dC = Vector3LengthScalar(c.mPoint - end);
        const float dS = Vector3LengthScalar(mResult.mExit.mPoint - end);
        const bool onEntrySegment = i == mResult.mEntry.mPathIndex;
        const bool follows = onEntrySegment && dC < dE;
        bool take = false;
        bool complete = false;
        if (!mExitFound)
        {
            take = true;
            complete = !onEntrySegment || follows;
        }
        else if (onEntrySegment)
        {
            if (!(dS < dE))
            {
                take = follows || dC > dS;
                complete = follows;
            }
            else
            {
                take = follows && dC > dS;
                complete = take || mComplete;
            }
        }
        else if (!mExitOnLaterSegment || dC > dS)
        {
            take = true;
            complete = true;
        }
        if (take)
        {
            mExitFound = true;
            mExitOnLaterSegment = !onEntrySegment;
            mComplete = complete;
            mResult.mExit = Record(c, i, j, false);
        }
    }

    const LinePointList& mPath;
    const LinePointList& mOutline;
    const GO_Mesh& mShape;
    int32_t mEditing;
    bool mEntryFound = false;
    bool mExitFound = false;
    bool mExitOnLaterSegment = false;
    bool mComplete = false;
    AlterCrossings mResult;
};

bool FiniteXY(Vector4 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// At least 3 points, every coordinate finite and no point on top of the
// next (the ring's closing pair included).
bool SoundRing(const LinePointList& ring, Vector4 LinePoint::*position)
{
    const size_t n = ring.size();
    if (n < 3)
    {
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        if (ring[i] == nullptr || ring[(i + 1) % n] == nullptr)
        {
            return false;
        }
        const Vector4 p = ring[i]->*position;
        if (!FiniteXY(p) || SameXY(p, ring[(i + 1) % n]->*position))
        {
            return false;
        }
    }
    return true;
}
} // namespace

int32_t ShapeWorkbench::AlterShapeRings(GO_Mesh* shape, int32_t mode, int32_t editing, GameObject* skip,
                                        GameObject** outOld)
{
    FreeAlterRings();
    if (shape == nullptr || !SoundRing(mPath, &LinePoint::mPos) || !SoundRing(shape->mlinepoints, &LinePoint::mWorldPos))
    {
        return kAlterFailed;
    }
    LinkLinePointRing(mPath);
    LinkLinePointRing(shape->mlinepoints);
    const AlterCrossings crossings =
        mode == kAlterMinus ? MinusSearch(mPath, *shape, editing).Run() : AddSearch(mPath, shape->mlinepoints).Run();
    if (!crossings.mFound)
    {
        return kAlterNoCrossing;
    }
    if (!TraceAlterRings(shape, mode, crossings))
    {
        FreeAlterRings();
        return kAlterFailed;
    }
    if (mode != kAlterMinus && crossings.mSeveralExcursions)
    {
        FreeAlterRings();
        if (outOld != nullptr)
        {
            *outOld = shape;
        }
        return kAlterFailed;
    }
    if (!TidyAlterRings(shape, mode, skip))
    {
        FreeAlterRings();
        return kAlterFailed;
    }
    return kAlterRingsMade;
}

void ShapeWorkbench::FreeAlterRings()
{
    AlterRings& r = mAlterRings;
    FreeLinePoints(r.mMain);
    FreeLinePoints(r.mSecond);
    FreeLinePoints(r.mMainBackup);
    FreeLinePoints(r.mSecondBackup);
    FreeLinePoints(r.mSwap);
    r.mNewEdge = 0;
    r.mMainFailed = false;
    r.mSecondFailed = false;
}
