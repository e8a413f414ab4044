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
// Turns a placed object so that its local up axis runs along the direction.
void TurnToDirection(GameObject* object, const Vector4* direction)
{
    if (direction == nullptr)
    {
        return;
    }
    const Vector4 unit = Vector3Normalize(VectorSet(direction->x, direction->y, 0.0f, 0.0f));
    float pitch = Vector2AngleBetweenNormals(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), unit).x;
    if (!(unit.x < 0.0f))
    {
        pitch = -pitch;
    }
    object->SetRotationEuler(0.0f, 0.0f, pitch, 0.0f);
}

// Links the object both ways with each given body that has a physics body.
void LinkToBodies(GameObject* object, GameObject* a, GameObject* b)
{
    if (a != nullptr && a->mBody != nullptr)
    {
        object->LinkMutual(a);
    }
    if (b != nullptr && b->mBody != nullptr)
    {
        object->LinkMutual(b);
    }
}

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
    mesh->BuildFromLinePoints(meshType, count, path, true, true, nullptr, false);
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

// So far the pieces are placed and linked without their drawn outline and
// joint; the drawing tools add those.
GameObject* ShapeWorkbench::AddObject(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
                                         GameObject* b, int32_t ropeType)
{
    if (gLevel == nullptr)
    {
        Log(1, "AddObject: no level to place the object in");
        return nullptr;
    }
    auto* object = new GO_Mesh();
    object->mMaterialType = mMaterial;
    object->mMeshType = kind;
    object->mDepth = 4.0f;
    object->mPosition = position;
    object->mStartPosition = position;
    if (kind == 1)
    {
        object->mRopeType = ropeType;
        object->mIsRope = true;
    }
    else if (kind == 3)
    {
        object->mMaterialType = 29;
        object->mJointStrength = 2.0f;
        LinkToBodies(object, a, b);
    }
    TurnToDirection(object, direction);
    gLevel->AddGameObject(object);
    return object;
}

GameObject* ShapeWorkbench::AddLink(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
                                       GameObject* b, int32_t ropeType, int32_t parity, int32_t replace)
{
    if (gLevel == nullptr)
    {
        Log(1, "AddLink: no level to place the link in");
        return nullptr;
    }
    auto* link = new GO_Mesh();
    link->mMaterialType = 29;
    link->mJointStrength = 2.0f;
    link->mMeshType = kMeshPart;
    link->mDepth = 4.0f;
    link->mPosition = position;
    link->mStartPosition = position;
    link->mRopeType = ropeType;
    if (kind == 1)
    {
        link->mJointType = parity == 1 ? 1 : 0;
    }
    else if (kind == 0)
    {
        link->mJointType = 5;
    }
    else if (kind == 2)
    {
        link->mJointType = 1;
    }
    if (replace == 0)
    {
        LinkToBodies(link, a, b);
    }
    else
    {
        LinkToBodies(link, a, nullptr);
        if (b != nullptr && b->mBody != nullptr)
        {
            // b keeps only the link and its first linked object, in that order.
            link->AddLink(b);
            GameObject* first = b->LinkedObject(0);
            for (ObjectLink* entry : b->mObjects)
            {
                delete entry;
            }
            b->mObjects.clear();
            b->AddLink(link);
            if (first != nullptr)
            {
                b->AddLink(first);
            }
        }
    }
    TurnToDirection(link, direction);
    gLevel->AddGameObject(link);
    return link;
}
