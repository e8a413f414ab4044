#include "editor/EditorPage_Static.h"

#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "editor/MeshTextureTables.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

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
} // namespace

EditorPage_Static::EditorPage_Static()
{
    LoadMeshTextureTables();
}

int32_t EditorPage_Static::GetRopeMaterial(int32_t ropeType)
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

// So far the pieces are placed and linked without their drawn outline and
// joint; the drawing tools add those.
GameObject* EditorPage_Static::AddObject(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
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

GameObject* EditorPage_Static::AddLink(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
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
