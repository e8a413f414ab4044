#include "meshes/ShapeWorkbench.h"

#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "world/EditorState.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <algorithm>

namespace
{
// The texture grid of a new shape: its top-left corner measured from the
// outline's origin, y up for the creation offset's twin.
void SetCreationOffsets(GO_Mesh* mesh, const Vector4& origin)
{
    const float gx = mesh->mGridTopLeft.x - origin.x;
    const float gy = origin.y - mesh->mGridTopLeft.y;
    mesh->mTopLeftOffset = VectorSet(-gx, -gy, 0.0f, 0.0f);
    mesh->mCreationOffset = mesh->mTopLeftOffset;
    mesh->mCreationOffset2 = VectorSet(-gx, gy, 0.0f, 0.0f);
}

// Drawn shapes and joint parts are fixed; every other type gets its body
// later, from the level or the editor.
void GivePhysicsByType(GO_Mesh* mesh, int32_t meshType)
{
    if (meshType == kMeshStatic || meshType == kMeshPart)
    {
        // The mass decides the collision: a new shape is fixed until the
        // player gives it a weight.
        mesh->SetMass(0.0f);
        mesh->CreatePhysics(GO_Mesh::kPhysicsStatic);
        if (meshType == kMeshPart && mesh->mBody != nullptr)
        {
            dBodyDisable(mesh->mBody);
        }
        return;
    }
    mesh->SetMass(0.0f);
}

// The editor finishes its shapes itself instead of leaving them to the
// level's finishing: painted, face quad laid out, strips built.
void FinishForDrawing(GO_Mesh* mesh, int32_t meshType)
{
    if (meshType == kMeshNoPhysics)
    {
        return;
    }
    mesh->PaintFrontTexture(1);
    mesh->UpdatePictureQuad(0, 0.039f);
    mesh->mRebuildState = 3;
    mesh->mDrawnShape = true;
    if (meshType != kMeshPart)
    {
        mesh->BuildEdgeStrips(kMeshMainVertices);
        mesh->BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 1);
    }
    mesh->mTextureDirty = true;
}
} // namespace

int32_t ShapeWorkbench::GetRopeMaterial(int32_t ropeType)
{
    switch (ropeType)
    {
    case 3:
        return 7;
    case 5:
        return 13;
    default:
        return 11;
    }
}

GO_Mesh* ShapeWorkbench::CreateLineObject(std::vector<LinePoint*> path, const Vector4* position,
                                             int32_t meshType, float depth, int32_t material, int32_t picture)
{
    const size_t limit = EditorOpen() ? kShapeLimitEditorOpen : kShapeLimitEditorClosed;
    if (path.size() < 3 || gLevel == nullptr || gLevel->mObjects.size() > limit)
    {
        return nullptr;
    }
    auto* mesh = new GO_Mesh();
    mesh->mMaterialType = material < 0 ? mMaterial : material;
    mesh->mPicObject = picture;
    mesh->mDeviceType = picture;

    const int32_t count = static_cast<int32_t>(path.size());
    Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const int32_t uid = AddLineObject(count, path, &origin, 0.0f, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), mesh, 1);
    if (uid < 0)
    {
        // Every owner id is taken; the line objects said so.
        delete mesh;
        return nullptr;
    }
    mesh->mUID = uid;
    mesh->mPosition = origin;
    if (position != nullptr)
    {
        mesh->SetPosition(position->x, position->y, position->z, position->w);
    }

    mesh->mMeshType = meshType;
    mesh->mDepth = depth;
    if (!mesh->BuildFromLinePoints(meshType, count, path, true, true, nullptr, false))
    {
        GO_Mesh::DiscardUnplaced(mesh);
        return nullptr;
    }
    mesh->mStartPosition = mesh->GetPosition();
    SetCreationOffsets(mesh, origin);
    GivePhysicsByType(mesh, meshType);
    gLevel->AddGameObject(mesh);

    // The outline keeps the path's alteration marks (second edge offsets).
    const size_t marked = std::min(mesh->mlinepoints.size(), path.size());
    for (size_t i = 0; i < marked; ++i)
    {
        mesh->mlinepoints[i]->mDirection.w = path[i]->mDirection.w;
    }
    FinishForDrawing(mesh, meshType);
    return mesh;
}
