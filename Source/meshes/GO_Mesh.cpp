#include "meshes/GO_Mesh.h"

#include "core/files/Log.h"
#include "core/geometry/Outline.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "world/Level.h"
#include "world/LevelFileRead.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

GO_Mesh* gParticleMesh = nullptr;

GO_Mesh::GO_Mesh()
{
    mObjectKind = kObjectKindMesh;
    if (gLevel != nullptr)
    {
        mFrontTextureSlot = gLevel->TakeFrontTextureSlot();
    }
}

GO_Mesh::~GO_Mesh()
{
    // The geometry goes before the triangle data it points at.
    if (mGeom != nullptr)
    {
        dGeomDestroy(mGeom);
        mGeom = nullptr;
    }
    if (mTriMeshData != nullptr)
    {
        dGeomTriMeshDataDestroy(mTriMeshData);
        mTriMeshData = nullptr;
    }
    delete mMesh;
    mMesh = nullptr;
    FreeLinePoints(0);

    // The stored outline this mesh took its points from keeps pointing at its
    // owner; a later save reads that owner, so it must not outlive the mesh.
    const size_t lines = std::min(gLineObjects.size(), gLineObjectOwnerIds.size());
    for (size_t i = 0; i < lines; ++i)
    {
        if (gLineObjects[i] == nullptr || gLineObjectOwnerIds[i] == nullptr || *gLineObjectOwnerIds[i] != mUID)
        {
            continue;
        }
        for (LinePoint* point : *gLineObjects[i])
        {
            if (point != nullptr && point->mOwner == this)
            {
                point->mOwner = nullptr;
            }
        }
    }
}

void GO_Mesh::FreeLinePoints(int32_t)
{
    ::FreeLinePoints(mlinepoints);
}

void GO_Mesh::WriteXmlAttributes(tinyxml2::XMLElement*)
{
    // A drawn mesh has no attributes beyond the common ones.
}

void GO_Mesh::SaveXml(tinyxml2::XMLElement* parent)
{
    if (parent == nullptr)
    {
        return;
    }
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("GO_Mesh");
    WriteXmlAttributes(element);
    GameObject::WriteXmlAttributes(element);
    parent->InsertEndChild(element);
}

void GO_Mesh::LoadXml(tinyxml2::XMLElement* element)
{
    ReadXmlAttributes(element);
    if (mMeshType == kMeshStatic || mMeshType == kMeshPart)
    {
        TakeLineObjectPoints();
        BuildFromLinePoints(mMeshType, static_cast<int32_t>(mlinepoints.size()), mlinepoints, false, true, nullptr,
                            false);
    }
}

bool GO_Mesh::TakeLineObjectPoints()
{
    const size_t count = std::min(gLineObjects.size(), gLineObjectOwnerIds.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (gLineObjectOwnerIds[i] == nullptr || *gLineObjectOwnerIds[i] != mUID || gLineObjects[i] == nullptr)
        {
            continue;
        }
        for (LinePoint* stored : *gLineObjects[i])
        {
            if (stored == nullptr)
            {
                continue;
            }
            stored->mFree = 0;
            stored->mOwner = this;
            LinePoint* copy = AllocLinePoint(this);
            if (copy == nullptr)
            {
                return true;
            }
            const int32_t slot = copy->mPoolIndex;
            *copy = *stored;
            copy->mPoolIndex = slot;
            copy->mFree = 0;
            copy->mNext = nullptr;
            copy->mPrev = nullptr;
            mlinepoints.push_back(copy);
        }
    }
    return true;
}

void GO_Mesh::CreatePhysics(int32_t)
{
    if (mMass == -1.0f || mJointStrength > 0.0f || mMesh == nullptr || mlinepoints.size() < 3 ||
        gStateGame == nullptr || gStateGame->mPhysics == nullptr || gStateGame->mPhysics->mSpace == nullptr)
    {
        return;
    }
    // A level file may carry any number; the physics library aborts on what
    // is not finite, so such an object gets no collision.
    const float kLimit = 100000.0f;
    if (!(std::fabs(mPosition.x) < kLimit && std::fabs(mPosition.y) < kLimit && std::fabs(mPosition.z) < kLimit &&
          mRadius < kLimit && std::fabs(mMass) < kLimit && std::isfinite(mAngles.x) && std::isfinite(mAngles.y) &&
          std::isfinite(mAngles.z)))
    {
        LogLevelFileRepair(1, "GO_Mesh " + std::to_string(mUID) + ": position, size or mass out of range; no collision");
        return;
    }
    Physics* physics = gStateGame->mPhysics;
    const size_t n = mlinepoints.size();
    const float offset = CollisionWallOffset();
    // The walls face outward: for a clockwise outline the triangles turn round.
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector4& a = mlinepoints[i]->mPos;
        const Vector4& b = mlinepoints[(i + 1) % n]->mPos;
        area += a.x * b.y - b.x * a.y;
    }
    const bool clockwise = area < 0.0f;
    mTriVertices.assign(n * 6, 0.0f);
    mindices.assign(n * 6, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const LinePoint* p = mlinepoints[i];
        const float x = p->mPos.x + offset * p->mNormal.x;
        const float y = p->mPos.y + offset * p->mNormal.y;
        float* v = &mTriVertices[i * 6];
        v[0] = x;
        v[1] = y;
        v[2] = -1.0f;
        v[3] = x;
        v[4] = y;
        v[5] = 1.0f;
        // Two triangles of the side wall from point i to the next.
        const int32_t a = static_cast<int32_t>(2 * i);
        const int32_t b = static_cast<int32_t>(2 * ((i + 1) % n));
        const int32_t from = clockwise ? b : a;
        const int32_t to = clockwise ? a : b;
        int32_t* t = &mindices[i * 6];
        t[0] = from;
        t[1] = to;
        t[2] = from + 1;
        t[3] = to;
        t[4] = to + 1;
        t[5] = from + 1;
    }
    mTriMeshData = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(mTriMeshData, mTriVertices.data(), 3 * sizeof(float),
                                static_cast<int>(2 * n), mindices.data(), static_cast<int>(mindices.size()),
                                3 * sizeof(int32_t));
    mGeom = dCreateTriMesh(physics->mSpace, mTriMeshData, nullptr, nullptr, nullptr);
    dGeomSetData(mGeom, this);
    if (mMass > 0.0f)
    {
        mBody = dBodyCreate(physics->mWorld);
        dBodySetPosition(mBody, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
        dGeomSetBody(mGeom, mBody);
        if (mMass < 0.01f || mRadius < 0.01f)
        {
            SetSphereMass(0.01f, 0.5f);
        }
        else
        {
            SetSphereMass(mMass, mRadius);
        }
        dBodySetData(mBody, this);
        dBodySetAutoDisableDefaults(mBody);
    }
    else
    {
        dGeomSetPosition(mGeom, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
    }
    SetRotationEuler(mAngles.x, mAngles.y, mAngles.z, mAngles.w);
}

float GO_Mesh::CollisionWallOffset() const
{
    // Small shapes collide a little inside their drawing, plain shapes a
    // little outside it, pictures exactly on it.
    if (mRadius < 0.7f)
    {
        return -0.1f;
    }
    return mPicObject < 0 ? 0.3f : 0.0f;
}

bool GO_Mesh::HoldsPoint(const Vector4& point) const
{
    if (mlinepoints.size() < 3)
    {
        return false;
    }
    // A point exactly on the drawn edge counts even where the walls stand
    // inside it; the world points are those the shape took on entering the level.
    constexpr float kOnEdge = 0.01f;
    return SignedDistanceToOutline(mlinepoints, point) <= std::max(CollisionWallOffset(), kOnEdge);
}

void GO_Mesh::ClearPortalReferences()
{
    // Portals keep no references to other meshes yet.
}

int32_t GO_Mesh::TakeDamage(float amount)
{
    if (mHealth <= 0.0f)
    {
        return 0;
    }
    mHealth -= amount;
    mDamageFlash = 1.0f;
    if (mHealth <= 0.0f)
    {
        ReleaseReferences(1);
        return 0;
    }
    return 1;
}
