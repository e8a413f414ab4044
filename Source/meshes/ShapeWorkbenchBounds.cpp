// The marked cluster's box and the editor grid, which the editor's drag
// uses to settle a cluster's corner on the grid.

#include "meshes/ShapeWorkbench.h"

#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/EditorState.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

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
    float minX = 9999.9f;
    float minY = 9999.9f;
    float maxX = -9999.9f;
    float maxY = -9999.9f;
    if (gLevel != nullptr)
    {
        for (GameObject* object : gLevel->mObjects)
        {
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

Vector4 ShapeWorkbench::SnapToGrid(float x, float y) const
{
    const float g = gEditorState != nullptr ? gEditorState->mGridSize : 0.0f;
    if (g <= 0.0f)
    {
        // No grid: every point is already where it snaps.
        return VectorSet(x, y, 0.0f, 0.0f);
    }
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
