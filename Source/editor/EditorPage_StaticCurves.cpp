// The drawing page's cog tool and the curve step of its spline and line
// tools.

#include "editor/EditorPage_Static.h"

#include "core/geometry/Geometry2D.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"

#include <algorithm>

namespace
{
// The InputAction that holds the moving end of a curve still.
constexpr InputAction kHoldCurveEnd = 19;

// The shape of a cog's teeth along its corner polygon.
struct ToothShape
{
    float edge;        // corner to corner
    float inset;       // edge left between a tooth's two feet
    float height;      // how far a tooth stands outside the edge
    float grooveScale; // a groove's inset against a tooth's
};
constexpr ToothShape kRoundCogTeeth = {2.0f, 1.4f, 1.6f, 0.5f};
constexpr ToothShape kRackTeeth = {2.4f, 1.0f, 1.8f, 0.1f};

LinePoint* AppendPoint(std::vector<LinePoint*>& path, const Vector4& position)
{
    LinePoint* point = AllocLinePoint(nullptr);
    if (point != nullptr)
    {
        point->mPos = position;
        path.push_back(point);
    }
    return point;
}

// Moves every corner by the offset.
void ShiftCorners(std::vector<LinePoint*>& corners, float dx, float dy)
{
    for (LinePoint* corner : corners)
    {
        corner->mPos.x += dx;
        corner->mPos.y += dy;
    }
}

// Width and height of the corners' box.
void CornerBoxSize(const std::vector<LinePoint*>& corners, float* width, float* height)
{
    if (corners.empty())
    {
        *width = 0.0f;
        *height = 0.0f;
        return;
    }
    float minX = corners[0]->mPos.x;
    float maxX = minX;
    float minY = corners[0]->mPos.y;
    float maxY = minY;
    for (const LinePoint* corner : corners)
    {
        minX = std::min(minX, corner->mPos.x);
        maxX = std::max(maxX, corner->mPos.x);
        minY = std::min(minY, corner->mPos.y);
        maxY = std::max(maxY, corner->mPos.y);
    }
    *width = maxX - minX;
    *height = maxY - minY;
}

// A regular polygon of edges 2 counter-clockwise from the start, lying on
// it; at least 6 corners, always an even number (teeth and grooves pair up).
void BuildRoundCogCorners(std::vector<LinePoint*>& corners, Vector4 start, float size)
{
    int32_t n = static_cast<int32_t>(2.0f * size * size);
    if (n % 2 != 0)
    {
        ++n;
    }
    n = std::max(n, 6);
    Vector4 p = start;
    float heading = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        p = p + RotateVectorByAngles(VectorSet(1.0f, 0.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, heading, 0.0f)) * 2.0f;
        if (AppendPoint(corners, p) == nullptr)
        {
            return;
        }
        heading += 6.2831855f / static_cast<float>(n);
    }
}

// A rectangle of edges 2.4 counter-clockwise from the start, its last corner
// on the start.
void BuildRackCorners(std::vector<LinePoint*>& corners, Vector4 start, float a, float b)
{
    const int32_t nx = std::max(1, static_cast<int32_t>(2.0f * a));
    const int32_t ny = std::max(1, static_cast<int32_t>(2.0f * b));
    const struct
    {
        int32_t count;
        float dx;
        float dy;
    } sides[4] = {{nx, 2.4f, 0.0f}, {ny, 0.0f, 2.4f}, {nx, -2.4f, 0.0f}, {ny, 0.0f, -2.4f}};
    Vector4 p = start;
    for (const auto& side : sides)
    {
        for (int32_t i = 0; i < side.count; ++i)
        {
            p.x += side.dx;
            p.y += side.dy;
            if (AppendPoint(corners, p) == nullptr)
            {
                return;
            }
        }
    }
}

// Along each edge of the corner polygon two points: alternately a tooth
// standing outside the edge and a shallow groove inside it.
void AppendTeeth(std::vector<LinePoint*>& ring, const std::vector<LinePoint*>& corners, const ToothShape& shape)
{
    const float inset = (shape.edge - shape.inset) / 2.0f;
    float side = 1.0f;
    const size_t count = corners.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector4 a = corners[i > 0 ? i - 1 : count - 1]->mPos;
        const Vector4 b = corners[i]->mPos;
        const Vector4 d = Vector3Normalize(b - a);
        const float k = side >= 0.0f ? inset : inset * shape.grooveScale;
        const Vector4 out = VectorSet(d.y, -d.x, 0.0f, 0.0f) * (side * shape.height);
        if (AppendPoint(ring, a + d * k + out) == nullptr || AppendPoint(ring, b - d * k + out) == nullptr)
        {
            return;
        }
        side = side > 0.0f ? -0.1f : 1.0f;
    }
}
} // namespace

void EditorPage_Static::MakeCogPath(float a, float b)
{
    FreeLinePoints(mOutlinePath);
    FreeLinePoints(mPath);
    float width = 0.0f;
    float height = 0.0f;
    const bool round = b == 1.0f;
    if (round)
    {
        // The polygon grows up from the start point; it is lowered to sit
        // half on either side of it.
        BuildRoundCogCorners(mOutlinePath, mStrokeStart, a);
        CornerBoxSize(mOutlinePath, &width, &height);
        ShiftCorners(mOutlinePath, 0.0f, -height / 2.0f);
    }
    else
    {
        BuildRackCorners(mOutlinePath, mStrokeStart, a, b);
        CornerBoxSize(mOutlinePath, &width, &height);
        ShiftCorners(mOutlinePath, -width / 2.0f, -height / 2.0f);
    }
    AppendTeeth(mPath, mOutlinePath, round ? kRoundCogTeeth : kRackTeeth);
}

void EditorPage_Static::BendLastSegment()
{
    if ((!(mBrushTimer > 0.2f) && mLineState < 1) || mPath.size() <= 2)
    {
        return;
    }
    // A, the end point, and B, the point that follows the cursor.
    LinePoint* endPoint = mPath[mPath.size() - 2];
    LinePoint* moving = mPath.back();
    float t = std::min(mBrushTimer, 0.5f);
    if (mLineState >= 1 && mBrushTimer < 0.2f)
    {
        t = 0.0f;
        moving->mPos = endPoint->mPos;
    }
    mPathOpenEnd = 1;
    if (gInputManager != nullptr && !gInputManager->IsActionDown(kHoldCurveEnd, 0))
    {
        if (const PadState* pad = gInputManager->GetPadState(0); pad != nullptr)
        {
            moving->mPos.x += t * pad->mLeftX;
            moving->mPos.y += t * pad->mLeftY;
        }
    }
    const Vector4 a = endPoint->mPos;
    const Vector4 b = moving->mPos;
    const float widthA = endPoint->mLineWidth;
    const float widthB = moving->mLineWidth;

    // C, the last anchor before the end point.
    size_t anchor = mPath.size() - 2;
    do
    {
        --anchor;
    } while (anchor > 0 && mPath[anchor]->mAnchor != 1);
    if (mPath[anchor]->mAnchor != 1)
    {
        return;
    }
    LinePoint* c = mPath[anchor];
    for (size_t i = anchor + 1; i < mPath.size(); ++i)
    {
        FreeLinePoint(mPath[i]);
    }
    mPath.resize(anchor + 1);

    // The curve from C through B's pull to A, a sample every 0.5 along the
    // two legs.
    const float legs = Vector3LengthScalar(c->mPos - b) + Vector3LengthScalar(b - a);
    int32_t samples = 0;
    for (float s = 0.5f; s < legs; s += 0.5f)
    {
        if (AppendPoint(mPath, QuadraticBezier(c->mPos, b, a, s / legs)) == nullptr)
        {
            break;
        }
        ++samples;
    }
    LinePoint* newEnd = AppendPoint(mPath, a);
    LinePoint* newMoving = newEnd != nullptr ? AppendPoint(mPath, b) : nullptr;
    if (newEnd != nullptr)
    {
        newEnd->mLineWidth = widthA;
        newEnd->mAnchor = 1;
    }
    if (newMoving != nullptr)
    {
        newMoving->mLineWidth = widthB;
        newMoving->mAnchor = 1;
    }

    // A drawn line narrows or widens evenly from C's width to A's.
    if (samples >= 1 && mCategory == kCategoryDraw && mDrawTool == kDrawLine)
    {
        const float widthC = c->mLineWidth;
        for (int32_t i = 0; i <= samples; ++i)
        {
            mPath[anchor + static_cast<size_t>(i)]->mLineWidth =
                widthC - static_cast<float>(i) * (widthC - widthA) / static_cast<float>(samples);
        }
        if (newMoving != nullptr)
        {
            newMoving->mLineWidth = widthA;
        }
    }
}
