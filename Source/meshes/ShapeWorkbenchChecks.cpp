// The drawing page's outline checks: whether a ring may become a shape
// (crowded points, crossing segments) and whether a drawn path is simple and
// of a size the level can hold.

#include "meshes/ShapeWorkbench.h"

#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Marks every point closer than 0.01 to its next one faulty; true when
// none was. The path must be linked.
bool MarkCrowdedPoints(const std::vector<LinePoint*>& path)
{
    bool clear = true;
    for (LinePoint* p : path)
    {
        if (Distance2D(p->mPos, p->mNext->mPos) < 0.01f)
        {
            p->mPointKind = kFaultyPointKind;
            clear = false;
        }
    }
    return clear;
}

// Tests the segment from p to its next point against every segment of the
// ring but itself and its two neighbours, and marks both segments of each
// crossing faulty; true when nothing crossed.
bool MarkCrossings(LinePoint* p, const std::vector<LinePoint*>& path)
{
    bool clear = true;
    for (LinePoint* q : path)
    {
        if (q == p || q == p->mNext || q->mNext == p)
        {
            continue;
        }
        const Vector4 hit = SegmentIntersect2DNear(p->mPos, p->mNext->mPos, q->mPos, q->mNext->mPos, 0.0f);
        if (hit.w > 0.0f)
        {
            p->mPointKind = kFaultyPointKind;
            p->mNext->mPointKind = kFaultyPointKind;
            q->mPointKind = kFaultyPointKind;
            q->mNext->mPointKind = kFaultyPointKind;
            clear = false;
        }
    }
    return clear;
}

// The path's box in cells of 0.05 (width, height), from the box a path
// without points has: minimum 9999.9, maximum -9999.9.
void BoxInCells(const std::vector<LinePoint*>& path, float* width, float* height)
{
    const Vector4 extent = ShapeWorkbench::PathExtent(path);
    *width = extent.x / 0.05f;
    *height = extent.y / 0.05f;
}
} // namespace

bool ShapeWorkbench::CheckOutline(std::vector<LinePoint*>& path)
{
    LinkLinePointRing(path);
    if (!MarkCrowdedPoints(path))
    {
        return false;
    }
    bool result = true;
    for (LinePoint* p : path)
    {
        // Only segments touching a point that the last change moved.
        if (p->mCutMark == 0 && p->mNext->mCutMark == 0)
        {
            continue;
        }
        result = MarkCrossings(p, path) && result;
    }
    return result;
}

bool ShapeWorkbench::CheckOutlineSeam(std::vector<LinePoint*>& path, int32_t seam)
{
    LinkLinePointRing(path);
    if (seam < -1)
    {
        return true;
    }
    // Seam -1 asks for the crowded points alone.
    const bool clear = MarkCrowdedPoints(path);
    if (!clear || seam == -1)
    {
        return clear;
    }
    bool result = true;
    const int64_t n = static_cast<int64_t>(path.size());
    for (int64_t i = 0; i < n; ++i)
    {
        if (i <= static_cast<int64_t>(seam) + 2 || i >= n - 3)
        {
            result = MarkCrossings(path[static_cast<size_t>(i)], path) && result;
        }
    }
    return result;
}

bool ShapeWorkbench::IsDrawPathSimple()
{
    const size_t n = mPath.size();
    if (n < 3)
    {
        return false;
    }
    for (size_t i = 1; i < n; ++i)
    {
        for (size_t j = 1; j < n; ++j)
        {
            if ((i > j ? i - j : j - i) < 2)
            {
                continue;
            }
            const Vector4 a1 = mPath[i]->mPos;
            const Vector4 a0 = mPath[i - 1]->mPos;
            const Vector4 b1 = mPath[j]->mPos;
            const Vector4 b0 = mPath[j - 1]->mPos;
            if (!(SegmentIntersect2DNear(a1, a0, b1, b0, 0.0f).w > 0.1f))
            {
                continue;
            }
            // Segments that only meet at a shared end point do not count.
            const bool touching = Vector3LengthScalar(a1 - b1) == 0.0f || Vector3LengthScalar(a1 - b0) == 0.0f ||
                                  Vector3LengthScalar(a0 - b1) == 0.0f || Vector3LengthScalar(a0 - b0) == 0.0f;
            if (!touching)
            {
                return false;
            }
        }
    }
    return true;
}

bool ShapeWorkbench::IsPathSizeAllowed(const std::vector<LinePoint*>& path)
{
    float width = 0.0f;
    float height = 0.0f;
    BoxInCells(path, &width, &height);
    return width < 1990.0f && height < 1990.0f;
}

bool ShapeWorkbench::PathHasArea(const std::vector<LinePoint*>& path)
{
    float width = 0.0f;
    float height = 0.0f;
    BoxInCells(path, &width, &height);
    return width > 0.0f && height > 0.0f;
}
