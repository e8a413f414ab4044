// Which corner of a dragged cluster settles on the editor grid, and how far
// it still has to go.

#include "world/EditorState.h"

#include "meshes/ShapeWorkbench.h"

#include <cmath>

namespace
{
// 0 aligns the first side (left or top), 1 the second, from the move along
// the axis and the residuals of the two sides' snapped corners.
float ChooseSide(float move, float first, float second)
{
    const bool secondFarther = std::fabs(second) > std::fabs(first);
    if (move > 0.0f)
    {
        if (first > 0.0f)
        {
            return secondFarther ? 0.0f : (second > 0.0f ? 1.0f : 0.0f);
        }
        if (second > 0.0f)
        {
            return 1.0f;
        }
        return secondFarther ? 0.0f : 1.0f;
    }
    if (first < 0.0f)
    {
        return secondFarther ? 0.0f : (second < 0.0f ? 1.0f : 0.0f);
    }
    if (second < 0.0f)
    {
        return 1.0f;
    }
    return secondFarther ? 0.0f : 1.0f;
}

// The box's corner named by the side flags (x 0 left, 1 right; y 0 top,
// 1 bottom), y growing upward.
Vector4 BoxCorner(const ShapeWorkbench& page, float xSide, float ySide)
{
    const float halfW = page.mSelectionSize.x * 0.5f;
    const float halfH = page.mSelectionSize.y * 0.5f;
    const float x = page.mSelectionCentre.x + (xSide == 0.0f ? -halfW : halfW);
    const float y = page.mSelectionCentre.y + (ySide == 0.0f ? halfH : -halfH);
    return VectorSet(x, y, 0.0f, 0.0f);
}
} // namespace

Vector4 EditorState::GetResizeCornerOffset(float dx, float dy, float dz, float dw)
{
    if (mStaticPage == nullptr)
    {
        return {};
    }
    ShapeWorkbench& page = *mStaticPage;
    page.ComputeMarkedBounds();
    const Vector4 move = VectorSet(dx, dy, dz, dw);
    const Vector4 topLeft = BoxCorner(page, 0.0f, 0.0f) + move;
    const Vector4 topRight = BoxCorner(page, 1.0f, 0.0f) + move;
    const Vector4 bottomLeft = BoxCorner(page, 0.0f, 1.0f) + move;
    const Vector4 snapTL = page.SnapToGrid(topLeft.x, topLeft.y);
    const Vector4 snapTR = page.SnapToGrid(topRight.x, topRight.y);
    const Vector4 snapBL = page.SnapToGrid(bottomLeft.x, bottomLeft.y);
    const float xSide = ChooseSide(dx, snapTL.z, snapTR.z);
    const float ySide = ChooseSide(dy, snapTL.w, snapBL.w);
    const float x = xSide == 0.0f ? snapTL.x : snapTR.x;
    const float y = ySide == 0.0f ? snapTL.y : snapBL.y;
    return VectorSet(x, y, xSide, ySide);
}

Vector4 EditorState::GetCornerDelta()
{
    if (mStaticPage == nullptr)
    {
        return {};
    }
    const float xSide = mSnapCorner.z;
    const float ySide = mSnapCorner.w;
    mStaticPage->ComputeMarkedBounds();
    if ((xSide != 0.0f && xSide != 1.0f) || (ySide != 0.0f && ySide != 1.0f))
    {
        return {};
    }
    const Vector4 corner = BoxCorner(*mStaticPage, xSide, ySide);
    return VectorSet(mSnapCorner.x - corner.x, mSnapCorner.y - corner.y, 0.0f, 0.0f);
}
