// The line search that finds the next point for the hands along a rope or a
// terrain outline (grabbing, climbing along a rope, stepping off it, and
// climbing walls and ledges), and the test whether a point can be reached.

#include "characters/GO_Character.h"

#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
constexpr int32_t kDeviceLever = 6;
constexpr float kFarAway = 9999.9f;
// Cell indexes come from floats the level file can make huge; they are
// bounded before they become integers.
constexpr float kCellBound = 1.0e6f;

int64_t CellIndex(float coordinate)
{
    return static_cast<int64_t>(Clamp(coordinate, -kCellBound, kCellBound));
}
} // namespace

// What one search keeps: the start, the direction, the lead point q, the
// effective reach, the switches and the grid window.
struct GO_Character::LineSearch
{
    Vector4 mFrom = {};
    Vector4 mDirection = {};
    Vector4 mQ = {};
    float mReach = 0.0f;
    int32_t mRopesOnly = 0;
    int32_t mAlongDirection = 0;
    int32_t mAimGate = 0;
    int64_t mX0 = 0;
    int64_t mX1 = -1;
    int64_t mY0 = 0;
    int64_t mY1 = -1;
};

namespace
{
bool Qualifies(const LinePoint* point, int32_t ropesOnly)
{
    const GameObject* o = point->mOwner;
    return point->mPointKind == 2 && o != nullptr && o->mDepth > 1.0f && o->mMeshType != kMeshPart &&
           !IsAttachedShape(o) && o->mPathObject < 1 && o->mIsRope == (ropesOnly == 1);
}

// Every point of the window's cells, column by column, rows ascending.
template <typename F>
void ForSearchWindowImpl(int64_t x0, int64_t x1, int64_t y0, int64_t y1, F&& f)
{
    for (int64_t x = x0; x <= x1; ++x)
    {
        for (int64_t y = y0; y <= y1; ++y)
        {
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t i = 0; i < count; ++i)
            {
                if (LinePoint* point = gLinePointGrid[y][x][i])
                {
                    f(point);
                }
            }
        }
    }
}
} // namespace

LinePoint* GO_Character::FindFirstLinePoint(const LineSearch& s)
{
    LinePoint* best = nullptr;
    float bestDistance = s.mReach;
    const bool sideRule = mHoldingRope == 0;
    ForSearchWindowImpl(s.mX0, s.mX1, s.mY0, s.mY1, [&](LinePoint* point) {
        if (!Qualifies(point, s.mRopesOnly))
        {
            return;
        }
        // Unless a rope is held, only points on the searched side count.
        if (sideRule && ((s.mDirection.x > 0.0f && point->mWorldPos.x < s.mFrom.x) ||
                         (s.mDirection.x < 0.0f && point->mWorldPos.x > s.mFrom.x)))
        {
            return;
        }
        const float d = Vector3LengthScalar(s.mQ - point->mWorldPos);
        if (d < bestDistance && IsLedgeReachable(point))
        {
            bestDistance = d;
            best = point;
        }
    });
    return best;
}

LinePoint* GO_Character::FindSecondLinePoint(const LineSearch& s, LinePoint* first)
{
    LinePoint* best = nullptr;
    float bestDistance = kFarAway;
    const Vector4 towardA = Normalize2(first->mWorldPos - s.mQ);
    const Vector4 reach = Vector3Normalize(s.mQ - s.mFrom);
    ForSearchWindowImpl(s.mX0, s.mX1, s.mY0, s.mY1, [&](LinePoint* point) {
        if (point == first || !Qualifies(point, s.mRopesOnly))
        {
            return;
        }
        const float d = Vector3LengthScalar(s.mQ - point->mWorldPos);
        // Beyond q as seen from the first point, and within 60 degrees of
        // the search direction either way.
        if (!(d < bestDistance) || !(Dot2(point->mWorldPos - s.mQ, towardA) < 0.0f) ||
            !(std::fabs(Vector3DotScalar(reach, Vector3Normalize(point->mWorldPos - s.mFrom))) > 0.5f) ||
            !IsLedgeReachable(point))
        {
            return;
        }
        bestDistance = d;
        best = point;
    });
    return best;
}

Vector4 GO_Character::CommitLinePoint(const LineSearch& s, LinePoint* a, LinePoint* b, Vector4 result, float t,
                                      float threshold)
{
    if (s.mAimGate != 0 && mMoveInput.y < -0.7f &&
        std::fabs(Dot2(Normalize2(result - mAttachPoint), Normalize2(mMoveInput))) < 0.3f)
    {
        return s.mFrom;
    }
    if (s.mAlongDirection != 0 && Dot2(Normalize2(result - s.mFrom), s.mDirection) < threshold)
    {
        return s.mFrom;
    }
    mSurfaceFound = 1;
    mSurfacePoints[0] = a;
    mSurfacePoints[1] = b;
    mAttachDistance = t;
    return result;
}

Vector4 GO_Character::FindLineAttachPoint(Vector4 from, Vector4 direction, float reach, int32_t neighbourMode,
                                          int32_t ropesOnly, int32_t alongDirection, int32_t aimGate)
{
    LineSearch s;
    s.mFrom = from;
    s.mDirection = direction;
    s.mRopesOnly = ropesOnly;
    s.mAlongDirection = alongDirection;
    s.mAimGate = aimGate;

    // A moving line is met where it will be.
    Vector4 lead = {};
    if (mClingState != 0 && mSurfacePoints[0] != nullptr)
    {
        const Vector4 v = mSurfacePoints[0]->mVel;
        const float speed = Vector3LengthScalar(v);
        if (speed > 0.0f)
        {
            const Vector4 n = v * (1.0f / speed);
            lead = n * (((Vector3DotScalar(n, direction) + 1.0f) * 0.25f + 0.5f) * speed);
        }
    }
    s.mQ = from + lead + direction * reach;

    const Vector4 to = from + direction * reach;
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
    {
        return from;
    }
    s.mX0 = CellIndex(std::min(from.x, to.x)) - 2;
    s.mX1 = CellIndex(std::max(from.x, to.x)) + 2;
    s.mY0 = CellIndex(std::min(from.y, to.y)) - 2;
    s.mY1 = CellIndex(std::max(from.y, to.y)) + 2;
    if (s.mY0 < 0 && direction.y < 0.0f)
    {
        return from;
    }
    // The level's size comes from its file and may exceed the grid: the
    // window stays inside both.
    const float width = gLevel != nullptr ? gLevel->mLevX : static_cast<float>(kLinePointGridColumns);
    const float height = gLevel != nullptr ? gLevel->mLevY : static_cast<float>(kLinePointGridRows);
    const int64_t lastColumn = std::min<int64_t>(CellIndex(width) - 1, kLinePointGridColumns - 1);
    const int64_t lastRow = std::min<int64_t>(CellIndex(height) - 1, kLinePointGridRows - 1);
    s.mX0 = std::max<int64_t>(s.mX0, 0);
    s.mY0 = std::max<int64_t>(s.mY0, 0);
    s.mX1 = std::min(s.mX1, lastColumn);
    s.mY1 = std::min(s.mY1, lastRow);

    s.mReach = std::max(reach, 0.9f);
    if (alongDirection != 0)
    {
        s.mReach *= 2.0f;
    }
    if (mHoldingRope != 0)
    {
        s.mReach *= 1.5f;
    }
    else if (mSurfacePoints[0] != nullptr && mSurfacePoints[0]->mOwner != nullptr && mSurfacePoints[0]->mOwner->mIsRope)
    {
        s.mReach = 3.0f;
    }

    LinePoint* a = FindFirstLinePoint(s);
    if (a == nullptr)
    {
        return from;
    }
    LinePoint* b = neighbourMode == 0 ? FindSecondLinePoint(s, a) : nullptr;
    if (b == nullptr)
    {
        // The second point is one of the first point's ring neighbours.
        if (a->mNext == nullptr || a->mPrev == nullptr)
        {
            return from;
        }
        if (neighbourMode == 1 && mHoldingRope == 0)
        {
            const bool nextFurther = direction.x > 0.0f ? a->mNext->mWorldPos.x > a->mPrev->mWorldPos.x
                                                        : a->mNext->mWorldPos.x < a->mPrev->mWorldPos.x;
            b = nextFurther ? a->mNext : a->mPrev;
        }
        else
        {
            const float dNext = Vector3LengthScalar(s.mQ - a->mNext->mWorldPos);
            const float dPrev = Vector3LengthScalar(s.mQ - a->mPrev->mWorldPos);
            b = dNext < dPrev ? a->mNext : a->mPrev;
        }
        if (neighbourMode == 1)
        {
            const float t = Vector3LengthScalar(s.mQ - a->mWorldPos);
            const Vector4 result = a->mWorldPos + Vector3Normalize(b->mWorldPos - a->mWorldPos) * t;
            return CommitLinePoint(s, a, b, result, t, 0.0f);
        }
    }

    // Where the line through q across the segment meets it.
    const Vector4 u = Vector3Normalize(b->mWorldPos - a->mWorldPos);
    const Vector4 across = VectorSet(u.y, -u.x, 0.0f, 0.0f) * 10.0f;
    Vector4 x = SegmentIntersect2DNear(a->mWorldPos, b->mWorldPos, s.mQ + across, s.mQ - across, 0.0f);
    if ((x.x == 0.0f && x.y == 0.0f) || Distance2D(x, s.mQ) > 3.0f)
    {
        x = s.mQ;
    }
    const float t = Vector3LengthScalar(x - a->mWorldPos);
    return CommitLinePoint(s, a, b, a->mWorldPos + u * t, t, -0.01f);
}

bool GO_Character::IsLedgeReachable(LinePoint* point)
{
    const GameObject* o = point != nullptr ? point->mOwner : nullptr;
    if (o == nullptr)
    {
        return false;
    }
    if ((o->mDeviceType == kDeviceLever && o->mPicIndex == 1) || o->mMaterialType == kMaterialIce ||
        o->mMaterialType == kMaterialRubber)
    {
        return false;
    }
    if (gLevel == nullptr)
    {
        return true;
    }
    const Vector4 p = point->mWorldPos;
    RayHit hit;
    // A cast from x toward p that stops just short of it, started back off.
    auto blocked = [&](Vector4 x, float backOff) {
        const Vector4 dir = Vector3Normalize(p - x);
        const float length = Vector3LengthScalar(p - x) - 0.01f;
        return gLevel->RayCast(x - dir * backOff, dir, length + backOff, &hit, kRayFrontNoPictures, nullptr);
    };
    const Vector4 hands = mHandsPoint;
    const Vector4 above = hands + mBodyUp * 1.2f;
    const Vector4 middle = mPosition + mBodyUp * (0.5f * mHeight);
    const bool headroom = !gLevel->RayCast(hands, mBodyUp, 1.2f, &hit, kRayFrontNoPictures, nullptr);
    bool clear = !blocked(hands, 0.9f);
    if (!clear && headroom)
    {
        clear = !blocked(above, 0.9f);
    }
    if (!clear && blocked(middle, 0.0f) && mHoldingRope == 0)
    {
        return false;
    }

    // A point whose own and neighbours' normals all run into something is
    // covered.
    int32_t covered = 0;
    for (const LinePoint* q : {point, point->mPrev, point->mNext})
    {
        if (q != nullptr && gLevel->RayCast(q->mWorldPos, q->mNormal, 1.0f, &hit, kRayFrontNoPictures, point->mOwner))
        {
            ++covered;
        }
    }
    if (covered == 3)
    {
        return false;
    }
    return p.y <= gLevel->mLevY - 0.5f;
}
