// Nearest-point searches over the level's point grid.

#include "meshes/Outline.h"

#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The used slots of a cell; a count outside 0..49 is never trusted.
int32_t CellCount(int32_t row, int32_t column)
{
    // A negative count becomes 0 and an oversized one the cell's capacity, so loops over the
    // result stay inside the cell. The slots themselves may still hold null or ownerless points,
    // which the callers test for.
    return std::clamp(gLinePointGridCount[row][column], 0, kLinePointGridCellPoints);
}
} // namespace

// Scans the square of cells from reach below to reach above the point's own cell, so reach 1 looks
// at 3 x 3 cells. The filters run before the distance is taken, and of equally near points the
// first one met stays.
LinePoint* FindNearestGridPoint(Vector4 point, GameObject* skip, GameObject* only, int32_t reach,
                                int32_t includeMeshType5)
{
    // Cells near the border and outside the grid are searched object by object.
    if (!(point.x >= 1.0f && point.x < 255.0f && point.y >= 1.0f && point.y < 127.0f))
    {
        // The fallback does not receive includeMeshType5, so mesh type 5 owners are never found
        // from here. The negated range test also sends NaN coordinates this way, before they could
        // be cast to a cell index.
        return FindNearestPointSlow(point, skip, only, reach);
    }
    // Both coordinates are at least 1 here, so the cast rounds down: x = 12.7 gives column 12.
    const int64_t column = static_cast<int64_t>(point.x);
    const int64_t row = static_cast<int64_t>(point.y);
    const int64_t n = reach;
    // Reach 0 gives a limit of 1, which can reject a point of the same cell: from (0.1, 0.1) to
    // (0.9, 0.9) within a cell is about 1.13.
    const float limit = 2.0f * static_cast<float>(reach) + 1.0f;

    float best = 9999.9f;
    LinePoint* result = nullptr;
    // Clamping keeps the indices inside the grid when the reach crosses its border: row 3 with
    // reach 5 scans from row 0 to row 8.
    const int64_t rowFirst = std::max<int64_t>(row - n, 0);
    const int64_t rowLast = std::min<int64_t>(row + n, kLinePointGridRows - 1);
    const int64_t columnFirst = std::max<int64_t>(column - n, 0);
    const int64_t columnLast = std::min<int64_t>(column + n, kLinePointGridColumns - 1);
    for (int64_t y = rowFirst; y <= rowLast; ++y)
    {
        for (int64_t x = columnFirst; x <= columnLast; ++x)
        {
            const int32_t used = CellCount(static_cast<int32_t>(y), static_cast<int32_t>(x));
            for (int32_t slot = 0; slot < used; ++slot)
            {
                LinePoint* candidate = gLinePointGrid[y][x][slot];
                if (candidate == nullptr || candidate->mOwner == nullptr)
                {
                    continue;
                }
                const GameObject* owner = candidate->mOwner;
                if (only != nullptr && owner != only)
                {
                    continue;
                }
                if (!(owner->mMeshType == kMeshStatic || (includeMeshType5 != 0 && owner->mMeshType == kMeshNoPhysics)))
                {
                    continue;
                }
                if (owner == skip)
                {
                    continue;
                }
                const float dx = point.x - candidate->mWorldPos.x;
                const float dy = point.y - candidate->mWorldPos.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d < best && d < limit)
                {
                    best = d;
                    result = candidate;
                }
            }
        }
    }
    return result;
}

// Works without the grid: whole meshes are sorted out by their sphere first, then each remaining
// outline is walked point by point.
LinePoint* FindNearestPointSlow(Vector4 point, GameObject* skip, GameObject* only, int32_t reach)
{
    if (gLevel == nullptr)
    {
        return nullptr;
    }
    float best = 9999.9f;
    LinePoint* result = nullptr;
    for (GameObject* object : gLevel->mObjects)
    {
        if (object == nullptr || object->mMeshType != kMeshStatic || object == skip ||
            (only != nullptr && object != only))
        {
            continue;
        }
        // The radius and the outline are read through GO_Mesh, so an object that is not one is
        // passed over even when its mesh type matches.
        auto* mesh = dynamic_cast<GO_Mesh*>(object);
        if (mesh == nullptr)
        {
            continue;
        }
        // With radius 4 and reach 2, a centre 5 away passes. Reach widens only this test; the
        // point finally returned may lie farther away than reach.
        if (!(Vector3LengthScalar(point - mesh->mPosition) < mesh->mRadius + static_cast<float>(reach)))
        {
            continue;
        }
        for (LinePoint* candidate : mesh->mlinepoints)
        {
            if (candidate == nullptr)
            {
                continue;
            }
            const float d = Vector3LengthScalar(point - candidate->mWorldPos);
            if (d < best)
            {
                best = d;
                result = candidate;
            }
        }
    }
    return result;
}

// Unlike FindNearestGridPoint, this has no object-by-object fallback and sets no distance limit
// beyond the starting 9999.9; the 3 x 3 cells alone bound the search.
LinePoint* FindNearestGridPointAround(const LinePoint* point, GameObject* skip, GameObject* only, int32_t mode)
{
    int64_t column = 0;
    int64_t row = 0;
    if (point == nullptr || !LinePointGridCell(point->mWorldPos.x, &column) || !LinePointGridCell(point->mWorldPos.y, &row))
    {
        return nullptr;
    }
    float best = 9999.9f;
    LinePoint* result = nullptr;
    for (int64_t y = row - 1; y <= row + 1; ++y)
    {
        for (int64_t x = column - 1; x <= column + 1; ++x)
        {
            // A point in a border cell has neighbours outside the grid, such as column -1 beside
            // column 0; they must be skipped before the arrays are indexed.
            if (y < 0 || y >= kLinePointGridRows || x < 0 || x >= kLinePointGridColumns)
            {
                continue;
            }
            const int32_t used = CellCount(static_cast<int32_t>(y), static_cast<int32_t>(x));
            for (int32_t slot = 0; slot < used; ++slot)
            {
                LinePoint* candidate = gLinePointGrid[y][x][slot];
                if (candidate == nullptr || candidate->mOwner == nullptr)
                {
                    continue;
                }
                GameObject* owner = candidate->mOwner;
                bool ok = true;
                if (mode == -1 && owner->mWeldLink != 0)
                {
                    ok = false;
                }
                // The two filters are alternatives: only is consulted just when skip is null.
                if (skip != nullptr)
                {
                    if (owner == skip)
                    {
                        ok = false;
                    }
                }
                else if (only != nullptr)
                {
                    ok = owner == only;
                }
                // The link lookup comes last, so it runs only for owners still accepted. Without
                // an editor state no owner is dropped for being linked.
                if (mode == 0 && ok && gEditorState != nullptr && gEditorState->AreLinked(owner, point->mOwner, 0))
                {
                    ok = false;
                }
                if (!ok || owner->mMeshType != kMeshStatic || owner->mRemoveCode != 0)
                {
                    continue;
                }
                const float d = Vector3LengthScalar(point->mWorldPos - candidate->mWorldPos);
                if (d < best)
                {
                    best = d;
                    result = candidate;
                }
            }
        }
    }
    return result;
}
