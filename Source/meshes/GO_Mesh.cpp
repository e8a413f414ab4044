#include "meshes/GO_Mesh.h"

#include "ai/Navigation.h"

#include "core/draw/DebugOutput.h"
#include "core/files/Log.h"
#include "meshes/Outline.h"
#include "audio/SoundManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "world/GameStates.h"
#include "world/Level.h"
#include "world/LevelFileRead.h"
#include "world/LineObjects.h"
#include "world/Physics.h"
#include "world/XmlAttributes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

GO_Mesh* gParticleMesh = nullptr;
int32_t gMeshBlastCounter = 0;

namespace
{
// The collision build's steps go to the debug trace.
void AnnounceStep(const char* step)
{
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, step);
    }
}

void ReleaseCollisionData(GO_Mesh& mesh)
{
    // The trimesh geometry reads the triangle data and the data reads the
    // vertex and index arrays: the geometry goes first (after its collision
    // caches), then the data, then the arrays. The common destructor finds
    // no geometry left to destroy.
    if (mesh.mGeom != nullptr)
    {
        if (Physics* physics = GameStatePhysics())
        {
            physics->WakeRestingAround(mesh.mGeom);
        }
        if (dGeomGetClass(mesh.mGeom) == dTriMeshClass)
        {
            dGeomTriMeshClearTCCache(mesh.mGeom);
        }
        dGeomDestroy(mesh.mGeom);
        mesh.mGeom = nullptr;
    }
    if (mesh.mTriMeshData != nullptr)
    {
        dGeomTriMeshDataDestroy(mesh.mTriMeshData);
        mesh.mTriMeshData = nullptr;
    }
    std::vector<int32_t>().swap(mesh.mindices);
    std::vector<float>().swap(mesh.mTriVertices);
    std::vector<float>().swap(mesh.mCollisionHull);
    std::vector<float>().swap(mesh.mCollisionHullPlaced);
    mesh.mCollisionHullPass = 0;
}
} // namespace

GO_Mesh::GO_Mesh()
{
    mObjectKind = kObjectKindMesh;
    mWinding = 0.0f;
    mRefreshFrames = 1;
    const Matrix4x4 identity;
    SetOrientationMatrix(&identity.m[0][0]);
    // Until a level file or the editor gives the shape its own.
    SetMass(1.0f);
    if (gLevel != nullptr)
    {
        mFrontTextureSlot = gLevel->TakeFrontTextureSlot();
    }
}

GO_Mesh::~GO_Mesh()
{
    NavReleaseMesh(this);
    ::FreeLinePoints(mlinepoints);
    delete mMesh;
    mMesh = nullptr;
    ReleaseCollisionData(*this);
    for (int32_t& channel : mSlideChannels)
    {
        if (channel >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->Stop(channel);
        }
        channel = -1;
    }
    for (int32_t& channel : mSoundChannels)
    {
        if (channel >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->Stop(channel);
        }
        channel = -1;
    }
    // A beam outlives its device in the particle records; it must not point
    // back at a deleted mesh.
    for (ParticleEmitter*& arc : mArcs)
    {
        if (arc != nullptr && arc->mSource == this)
        {
            arc->mSource = nullptr;
        }
        arc = nullptr;
    }
    // Every segment of an arc it fired names it as its source; the tree ends
    // with it.
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        ParticleEmitter* first = gParticleManager->mEmitters;
        if (mArc >= first && mArc < first + ParticleManager::kMaxEmitters)
        {
            mArc->UnlinkArc();
        }
        mArc = nullptr;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            if (emitter.mSource == this)
            {
                emitter.mSource = nullptr;
            }
            if (emitter.mArcTarget == this)
            {
                emitter.mArcTarget = nullptr;
            }
        }
    }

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
    // In a level file the mass decides between a fixed and a moving shape,
    // so a static shape is written fixed, and one without collision without
    // it, whatever painting made it weigh.
    if (mPhysicsKind == kPhysicsStatic && mMass > 0.0f)
    {
        WriteXmlFloat(element, "mass", 0.0f);
    }
    else if (mPhysicsKind == kPhysicsNone)
    {
        WriteXmlFloat(element, "mass", -1.0f);
    }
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

int32_t GO_Mesh::sLongEdgePointsAdded = 0;
int32_t GO_Mesh::sLongEdgeShapes = 0;

bool GO_Mesh::TakeLineObjectPoints()
{
    const size_t count = std::min(gLineObjects.size(), gLineObjectOwnerIds.size());
    // What the characters stand on and run into; decorations (mass -1),
    // joint parts and rope pieces (which characters climb along their
    // points, never collide with) keep their outline as drawn.
    const bool collides = mMeshType == kMeshStatic && mMass != -1.0f && !mIsRope;
    for (size_t i = 0; i < count; ++i)
    {
        if (gLineObjectOwnerIds[i] == nullptr || *gLineObjectOwnerIds[i] != mUID || gLineObjects[i] == nullptr)
        {
            continue;
        }
        if (collides)
        {
            const int32_t added = SubdivideLongEdges(*gLineObjects[i]);
            if (added > 0)
            {
                sLongEdgePointsAdded += added;
                ++sLongEdgeShapes;
            }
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

namespace
{
// A point in the middle of a straight run adds nothing to the outline's
// shape.
bool LiesOnStraightRun(const LinePoint* prev, const LinePoint* point, const LinePoint* next)
{
    const float ax = point->mPos.x - prev->mPos.x;
    const float ay = point->mPos.y - prev->mPos.y;
    const float bx = next->mPos.x - point->mPos.x;
    const float by = next->mPos.y - point->mPos.y;
    const float lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    return lengths > 0.0f && std::fabs(ax * by - ay * bx) <= 1.0e-4f * lengths && ax * bx + ay * by > 0.0f;
}
} // namespace

void GO_Mesh::BuildCollisionBand(const uint16_t* band)
{
    // The walls stand on the outline's corners only. Each wall vertex moves
    // out along its point normal, which at a corner halves the corner, so a
    // point along a straight edge (moved out the whole offset) would stand
    // proud of the corner beside it: a bump that boxes and bodies catch on,
    // and an outline spaced along its edges would collide otherwise than
    // the same outline drawn through its corners.
    const size_t n = mlinepoints.size();
    std::vector<size_t> corners;
    corners.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        if (!LiesOnStraightRun(mlinepoints[(i + n - 1) % n], mlinepoints[i], mlinepoints[(i + 1) % n]))
        {
            corners.push_back(i);
        }
    }
    if (corners.size() < 3)
    {
        corners.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            corners[i] = i;
        }
    }
    const size_t m = corners.size();
    const float offset = CollisionWallOffset();
    mTriVertices.assign(m * 6, 0.0f);
    mindices.assign(m * 6, 0);
    for (size_t k = 0; k < m; ++k)
    {
        // Two units deep whatever the drawn depth.
        const LinePoint* p = mlinepoints[corners[k]];
        const float x = p->mPos.x + offset * p->mNormal.x;
        const float y = p->mPos.y + offset * p->mNormal.y;
        float* v = &mTriVertices[k * 6];
        v[0] = x;
        v[1] = y;
        v[2] = -1.0f;
        v[3] = x;
        v[4] = y;
        v[5] = 1.0f;
    }
    // The walls wind as the drawn band does, so they face outward too: a
    // corner's wall takes the drawn quad of the edge that leaves it, its far
    // end moved to the next corner.
    for (size_t k = 0; k < m; ++k)
    {
        const size_t c = corners[k];
        const size_t after = (c + 1) % n;
        for (size_t j = 0; j < 6; ++j)
        {
            const size_t vertex = band[6 * c + j];
            const size_t slot = vertex / 2 == after ? (k + 1) % m : k;
            mindices[6 * k + j] = static_cast<int32_t>(2 * slot + vertex % 2);
        }
    }
}

void GO_Mesh::CreatePhysics(int32_t)
{
    // The mass decides, whatever the caller asks: -1 no collision, 0 or less
    // fixed geometry, above 0 a body. What the shape weighed when its
    // collision was made is kept, since painting later gives every shape a
    // positive mass and a save must still write a fixed shape as fixed.
    mPhysicsKind = mMass > 0.0f ? 0 : (mMass == -1.0f ? kPhysicsNone : kPhysicsStatic);
    // A shape made again (a fixed shape given a weight) gives its old
    // collision back first: a geometry left in the space would outlive the
    // shape and name it after it is gone.
    ReleaseCollisionData(*this);
    if (mBody != nullptr)
    {
        dBodyDestroy(mBody);
        mBody = nullptr;
    }
    Physics* const physics = GameStatePhysics();
    // Mass -1 marks a shape that nothing collides with, a joint part with a
    // strength holds its joint and no collision of its own, and a
    // character's discs follow their character without physics.
    if (mMass == -1.0f || mJointStrength > 0.0f || mMeshType == kMeshNoPhysics || mMesh == nullptr ||
        mlinepoints.size() < 3 || physics == nullptr || physics->mSpace == nullptr)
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
    // The render mesh's side band: 2n vertices and 6n indices, the picture
    // quad after them left out.
    const size_t n = mlinepoints.size();
    const uint16_t* band = static_cast<const uint16_t*>(mMesh->mShadows[kMeshIndices]);
    if (band == nullptr || mMesh->m_pMeshData == nullptr ||
        mMesh->m_pMeshData->mIndexCount < static_cast<int32_t>(6 * n))
    {
        return;
    }
    AnnounceStep("clo physics... mvert & inds");
    BuildCollisionBand(band);
    BuildCollisionHull();
    AnnounceStep("clo physics... mesh data");
    mTriMeshData = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(mTriMeshData, mTriVertices.data(), 3 * sizeof(float),
                                static_cast<int>(mTriVertices.size() / 3),
                                mindices.data(), static_cast<int>(mindices.size()), 3 * sizeof(int32_t));
    mGeom = dCreateTriMesh(physics->mSpace, mTriMeshData, nullptr, nullptr, nullptr);
    dMatrix3 rotation;
    dRFromEulerAngles(rotation, dReal(mAngles.x), dReal(mAngles.y), dReal(mAngles.z));
    if (mPhysicsKind != kPhysicsStatic)
    {
        AnnounceStep("clo physics... body create");
        mBody = dBodyCreate(physics->mWorld);
        AnnounceStep("clo physics... other");
        dBodySetPosition(mBody, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
        dBodySetRotation(mBody, rotation);
        dGeomSetBody(mGeom, mBody);
        if (mMass < 0.01f || mRadius < 0.01f)
        {
            SetSphereMass(0.01f, 0.5f);
        }
        else
        {
            SetSphereMass(mMass, mRadius);
        }
        dGeomSetData(mGeom, this);
        dBodySetData(mBody, this);
        dBodySetAutoDisableDefaults(mBody);
        // Only plain shapes keep this (the step checks before it runs).
        Physics::LetBodyRest(mBody);
    }
    else
    {
        dGeomSetPosition(mGeom, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
        dGeomSetData(mGeom, this);
    }
    SetRotationEuler(mAngles.x, mAngles.y, mAngles.z, mAngles.w);
    AnnounceStep("Created collision object!\n");
    // The outline is a ring again in list order, whatever edits left behind.
    for (size_t i = 0; i < n; ++i)
    {
        mlinepoints[i]->mNext = mlinepoints[(i + 1) % n];
        mlinepoints[i]->mPrev = mlinepoints[(i + n - 1) % n];
    }
    AnnounceStep("clo physics... end");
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

bool GO_Mesh::PathEntersWalls(const Vector4& from, const Vector4& to, float* fraction, Vector4* normal) const
{
    const size_t m = mTriVertices.size() / 6;
    if (mGeom == nullptr || m < 3)
    {
        return false;
    }
    // The path goes into the walls' own frame (a turn about z and a shift),
    // where the walls are the ring of the band's vertex pairs.
    const dReal* at = dGeomGetPosition(mGeom);
    const dReal* r = dGeomGetRotation(mGeom);
    const auto local = [&](const Vector4& p, float* x, float* y) {
        const float dx = p.x - static_cast<float>(at[0]);
        const float dy = p.y - static_cast<float>(at[1]);
        *x = static_cast<float>(r[0]) * dx + static_cast<float>(r[4]) * dy;
        *y = static_cast<float>(r[1]) * dx + static_cast<float>(r[5]) * dy;
    };
    float px = 0.0f;
    float py = 0.0f;
    float qx = 0.0f;
    float qy = 0.0f;
    local(from, &px, &py);
    local(to, &qx, &qy);
    const float dx = qx - px;
    const float dy = qy - py;
    // The ring's winding tells which side of each wall is outside.
    float area = 0.0f;
    for (size_t k = 0; k < m; ++k)
    {
        const float* a = &mTriVertices[k * 6];
        const float* b = &mTriVertices[((k + 1) % m) * 6];
        area += a[0] * b[1] - b[0] * a[1];
    }
    const float side = area >= 0.0f ? 1.0f : -1.0f;
    float best = 2.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    for (size_t k = 0; k < m; ++k)
    {
        const float* a = &mTriVertices[k * 6];
        const float* b = &mTriVertices[((k + 1) % m) * 6];
        const float ex = b[0] - a[0];
        const float ey = b[1] - a[1];
        // Outward normal (unnormalised): right of the wall for a ring wound
        // counter-clockwise.
        const float ox = side * ey;
        const float oy = -side * ex;
        if (!(dx * ox + dy * oy < 0.0f))
        {
            continue; // running along the wall or leaving through it
        }
        const float denom = dx * ey - dy * ex;
        if (denom == 0.0f)
        {
            continue;
        }
        const float wx = a[0] - px;
        const float wy = a[1] - py;
        const float t = (wx * ey - wy * ex) / denom;
        const float s = (wx * dy - wy * dx) / denom;
        if (t >= 0.0f && t <= 1.0f && s >= 0.0f && s <= 1.0f && t < best)
        {
            best = t;
            nx = ox;
            ny = oy;
        }
    }
    if (best > 1.0f)
    {
        return false;
    }
    const float length = std::sqrt(nx * nx + ny * ny);
    *fraction = best;
    *normal = VectorSet((static_cast<float>(r[0]) * nx + static_cast<float>(r[1]) * ny) / length,
                        (static_cast<float>(r[4]) * nx + static_cast<float>(r[5]) * ny) / length, 0.0f, 0.0f);
    return true;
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

