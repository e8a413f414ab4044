// The marked cluster's box and the editor grid, which the editor's drag
// uses to settle a cluster's corner on the grid.

#include "meshes/ShapeWorkbench.h"

#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/EditorState.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

// Measures the box round the marked objects and uses it to look for empty room for a cluster of
// that size. The box is kept as mSelectionSize and mSelectionCentre: IsAreaFree reads the size and
// FindFreeSpotBeside reads both, so the measuring has to come first and again after the marks or
// positions change. Grid snapping and the two path helpers work from their arguments and leave
// that box alone.
void ShapeWorkbench::ComputeMarkedBounds()
{
    GameObject* dragged = gEditorState != nullptr ? gEditorState->mDragged : nullptr;
    if (dragged != nullptr && dragged->mObjectKind != kObjectKindMesh)
    {
        // A character or the portal has no outline to measure.
        mSelectionSize = VectorSet(4.0f, 4.0f, 0.0f, 0.0f);
        mSelectionCentre = VectorSet(dragged->mPosition.x, dragged->mPosition.y, 0.0f, 0.0f);
        return;
    }
    // The limits start inside out, so the first point measured sets both ends of each axis.
    float minX = 9999.9f;
    float minY = 9999.9f;
    float maxX = -9999.9f;
    float maxY = -9999.9f;
    if (gLevel != nullptr)
    {
        for (GameObject* object : gLevel->mObjects)
        {
            // The dragged object counts even when it carries no cluster mark, while parts are left
            // out whether marked or not.
            if ((object->mClusterMark == 0 && object != dragged) || object->mMeshType == kMeshPart)
            {
                continue;
            }
            GO_Mesh* mesh = AsMesh(object);
            if (mesh == nullptr)
            {
                continue;
            }
            for (const LinePoint* point : mesh->mlinepoints)
            {
                const Vector4 p = object->PointAtOffset(point->mPos);
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    }
    mSelectionSize = VectorSet(maxX - minX, maxY - minY, 0.0f, 0.0f);
    mSelectionCentre = VectorSet((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f, 0.0f);
}

// Returns the snapped point in x and y, and in z and w the shift that leads there, so a caller can
// move a whole cluster by the same amount.
Vector4 ShapeWorkbench::SnapToGrid(float x, float y) const
{
    const float g = gEditorState != nullptr ? gEditorState->mGridSize : 0.0f;
    if (g <= 0.0f)
    {
        // No grid: every point is already where it snaps.
        return VectorSet(x, y, 0.0f, 0.0f);
    }
    // Cuts down to a grid line, then steps one line up if that lies more than half a cell away.
    // With a grid of 2, 5.3 first gives 4, is 1.3 off and becomes 6; 5 is exactly half a cell off
    // and stays at 4.
    const auto snap = [g](float v) {
        float s = std::trunc(v / g) * std::trunc(g);
        if (std::fabs(s - v) > g * 0.5f)
        {
            s += g;
        }
        return s;
    };
    const float sx = snap(x);
    const float sy = snap(y);
    return VectorSet(sx, sy, sx - x, sy - y);
}

bool ShapeWorkbench::IsAreaFree(float x, float y) const
{
    // Written as a negated range test so that a NaN coordinate is refused too.
    if (!(x >= 0.0f && x <= 255.0f && y >= 0.0f && y <= 127.0f))
    {
        return false;
    }
    const float halfW = mSelectionSize.x * 0.5f;
    const float halfH = mSelectionSize.y * 0.5f;
    const auto cell = [](float v, int32_t last) {
        // Clamped before the cast: a huge box must not overflow the int.
        return static_cast<int32_t>(std::trunc(std::clamp(v, 0.0f, static_cast<float>(last))));
    };
    // The end column and row are exclusive: a box 4 wide centred on x = 10 tests columns 8 to 11.
    const int32_t firstColumn = cell(x - halfW, kLinePointGridColumns - 1);
    const int32_t endColumn = cell(x + halfW, kLinePointGridColumns - 1);
    const int32_t firstRow = cell(y - halfH, kLinePointGridRows - 1);
    const int32_t endRow = cell(y + halfH, kLinePointGridRows - 1);
    for (int32_t row = firstRow; row < endRow; ++row)
    {
        for (int32_t column = firstColumn; column < endColumn; ++column)
        {
            if (gLinePointGridCount[row][column] > 0)
            {
                return false;
            }
        }
    }
    return true;
}

// Each candidate is moved by the box's full width or height plus 2, which leaves a gap of 2
// between the old box and the new one. The first free candidate wins.
Vector4 ShapeWorkbench::FindFreeSpotBeside() const
{
    const float w = mSelectionSize.x;
    const float h = mSelectionSize.y;
    const Vector4& c = mSelectionCentre;
    const Vector4 right = VectorSet(c.x + w + 2.0f, c.y, c.z, c.w);
    const Vector4 left = VectorSet(c.x - (w + 2.0f), c.y, c.z, c.w);
    const Vector4 above = VectorSet(c.x, c.y + h + 2.0f, c.z, c.w);
    const Vector4 below = VectorSet(c.x, c.y - (h + 2.0f), c.z, c.w);
    // A tall cluster is tried beside itself first, where its copy takes
    // the least room.
    std::vector<Vector4> candidates;
    if (h > w)
    {
        candidates = {right, left};
    }
    // For a tall cluster right and left appear again at the end, which changes nothing, since they
    // have already failed by then.
    candidates.insert(candidates.end(), {above, below, right, left});
    for (const Vector4& spot : candidates)
    {
        if (IsAreaFree(spot.x, spot.y))
        {
            return spot;
        }
    }
    // The zero vector tells the caller that no candidate was free.
    return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
}

Vector4 ShapeWorkbench::PathEndsMidpoint(const std::vector<LinePoint*>& path) const
{
    if (path.empty())
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const auto pushedOut = [](const LinePoint* p) { return p->mWorldPos - p->mPos + p->mNormal * 0.3f; };
    // A path of one point serves as both its ends, so the mean is that point's own value.
    return (pushedOut(path.front()) + pushedOut(path.back())) * 0.5f;
}

// Works on mPos as stored, without any object's placement. An empty list leaves the limits inside
// out and gives negative extents.
Vector4 ShapeWorkbench::PathExtent(const std::vector<LinePoint*>& points)
{
    float minX = 9999.9f;
    float minY = 9999.9f;
    float maxX = -9999.9f;
    float maxY = -9999.9f;
    for (const LinePoint* p : points)
    {
        minX = std::min(minX, p->mPos.x);
        maxX = std::max(maxX, p->mPos.x);
        minY = std::min(minY, p->mPos.y);
        maxY = std::max(maxY, p->mPos.y);
    }
    return VectorSet(maxX - minX, maxY - minY, 0.0f, 0.0f);
}
