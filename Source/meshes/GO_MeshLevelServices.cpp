// The services of drawn meshes that the level's per-frame update calls.

#include "meshes/GO_Mesh.h"

#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "meshes/Outline.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// The outline point nearest the position (four-component distance of the
// world positions), or null for an empty outline.
LinePoint* NearestOutlinePoint(const std::vector<LinePoint*>& outline, const Vector4& position)
{
    float best = 9999.9f;
    LinePoint* nearest = nullptr;
    for (LinePoint* point : outline)
    {
        if (point == nullptr)
        {
            continue;
        }
        const Vector4 d = position - point->mWorldPos;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
        if (distance < best)
        {
            best = distance;
            nearest = point;
        }
    }
    return nearest;
}

Vector4 Normalised3(const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? VectorSet(v.x / length, v.y / length, v.z / length, 0.0f) : VectorSet(0, 0, 0, 0);
}

// Every rope search walks with its own mark, so objects met before are
// passed over without clearing anything first.
uint32_t gRopeSearchMark = 0;

GO_Mesh* SearchLinkedRope(GO_Mesh* object, GameObject* cameFrom, int32_t limit)
{
    object->mRopeSearchMark = gRopeSearchMark;
    if (object->mIsRope && object->mMeshType == kMeshStatic && object->mRopeStage < limit)
    {
        gLevel->mFoundRope = object;
        return object;
    }
    for (size_t i = 0; i < object->mObjects.size() && gLevel->mFoundRope == nullptr; ++i)
    {
        GO_Mesh* linked = AsMesh(object->LinkedObject(i));
        if (linked == nullptr || linked == cameFrom || linked->mRopeSearchMark == gRopeSearchMark ||
            !(linked->mMeshType == kMeshPart || linked->mIsRope))
        {
            continue;
        }
        SearchLinkedRope(linked, object, limit);
    }
    return AsMesh(gLevel->mFoundRope);
}
} // namespace

bool GO_Mesh::IsEmbeddedIn(GameObject* other)
{
    const GO_Mesh* shape = AsMesh(other);
    if (shape == nullptr || (shape->mRebuildState >= 1 && shape->mRebuildState != 3))
    {
        return false;
    }
    const LinePoint* nearest = NearestOutlinePoint(shape->mlinepoints, mPosition);
    if (nearest == nullptr)
    {
        return false;
    }
    // Behind the surface: against the normals of the point and of its two
    // neighbours, which smooths the test over sharp corners.
    const Vector4 d = Normalised3(mPosition - nearest->mWorldPos);
    Vector4 normals = nearest->mWorldNormal;
    if (nearest->mNext != nullptr)
    {
        normals = normals + nearest->mNext->mWorldNormal;
    }
    if (nearest->mPrev != nullptr)
    {
        normals = normals + nearest->mPrev->mWorldNormal;
    }
    const Vector4 n = Normalised3(normals);
    if (!(d.x * n.x + d.y * n.y + d.z * n.z < 0.0f))
    {
        return false;
    }
    // Piston halves of different groups never hold each other.
    return !(mPistonNumber > 0.0f && other->mPistonNumber > 0.0f && mPistonNumber != other->mPistonNumber);
}

void GO_Mesh::AttachCharacterToEdge(GO_Character* carrier)
{
    if (carrier == nullptr)
    {
        return;
    }
    LinePoint* nearest = NearestOutlinePoint(mlinepoints, carrier->mHandsPoint);
    if (nearest == nullptr)
    {
        return;
    }
    carrier->mGrabSegment[0] = nearest;
    carrier->mGrabSegment[1] = nearest->mNext;
    carrier->mGrabPoint = nearest->mWorldPos;
    // The hold runs again from the new edge in this frame.
    if (carrier->mCarryMode == 1)
    {
        carrier->mPushFlag = 0;
        carrier->PushPull(Globals::gElapsedTime);
    }
    else if (carrier->mCarryMode == 2)
    {
        carrier->HoldObject(Globals::gElapsedTime);
    }
}

GO_Mesh* FindLinkedRope(GameObject* object, GameObject* cameFrom, int32_t limit)
{
    GO_Mesh* start = AsMesh(object);
    if (gLevel == nullptr)
    {
        return nullptr;
    }
    if (cameFrom == nullptr)
    {
        gLevel->mFoundRope = nullptr;
        ++gRopeSearchMark;
        // Mark 0 is what every object starts with.
        if (gRopeSearchMark == 0)
        {
            ++gRopeSearchMark;
        }
    }
    if (start == nullptr)
    {
        return AsMesh(gLevel->mFoundRope);
    }
    return SearchLinkedRope(start, cameFrom, limit);
}
