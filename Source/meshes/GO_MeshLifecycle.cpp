/*
 * Cuts a mesh loose from what points at it or its outline: liquid grid, emitters, portals, arcs
 * and riders on a path. Each release walks the level's object list or the mesh's own lists and
 * nulls the pointers it finds, so nothing follows them once the target is gone. The path state set
 * here is the one the path riding code drives each frame. The rest works out texture offsets from
 * the grid corner and copies one mesh's look to another.
 */
#include "meshes/GO_Mesh.h"

#include "effects/ParticleEmitter.h"
#include "effects/WaterProcess.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "world/Level.h"

namespace
{
// The portal loses its disruptor when that is this mesh, with the beams the
// mesh holds on it; it stops being disrupted in any case.
void ReleasePortal(GO_Mesh& mesh, Portal* portal)
{
    if (portal == nullptr)
    {
        return;
    }
    if (portal->mDisruptor == &mesh)
    {
        mesh.UnlinkArcsTo(0.0f, portal);
        portal->mDisruptor = nullptr;
    }
    portal->mDisrupted = 0;
}
} // namespace

void GO_Mesh::FreeLinePoints(bool rerunWater)
{
    if (rerunWater && gWaterProcess != nullptr)
    {
        // The grid holds the points by their cells; they leave it while they
        // still say where they are.
        gWaterProcess->RemoveObject(this);
    }
    for (size_t i = mlinepoints.size(); i-- > 0;)
    {
        LinePoint* point = mlinepoints[i];
        if (point == nullptr)
        {
            continue;
        }
        // The joint update reads the point, so it has to come before FreeLinePoint below.
        if (point->mTag == 4.0f && point->mOwner != nullptr && gWaterProcess != nullptr)
        {
            gWaterProcess->UpdatePieceJoint(point, 1);
        }
        if (point->mEmitter != nullptr)
        {
            // The emitter ends with its point.
            point->mEmitter->mPoint = nullptr;
            point->mEmitter->mActive = 0;
            point->mEmitter->mLife = -1.0f;
        }
        FreeLinePoint(point);
    }
    // Until this clear the list still holds pointers to freed points, so the grid may run again
    // only after it.
    mlinepoints.clear();
    if (rerunWater && gWaterProcess != nullptr)
    {
        gWaterProcess->Update();
        gWaterProcess->RunGridJob();
    }
}

void GO_Mesh::ClearPortalReferences()
{
    if (gLevel == nullptr)
    {
        return;
    }
    // The exit portal may turn up again in the object list; a second release finds no disruptor
    // and only zeroes the flag again.
    ReleasePortal(*this, gLevel->mExitPortal);
    for (GameObject* object : gLevel->mObjects)
    {
        // Every portal, exit or paired, has the portal kind.
        if (object != nullptr && object->mObjectKind == kObjectKindExitPortal)
        {
            ReleasePortal(*this, dynamic_cast<Portal*>(object));
        }
    }
}

void GO_Mesh::UnlinkArcsTo(float, GameObject* target)
{
    for (ParticleEmitter*& arc : mArcs)
    {
        if (arc == nullptr || arc->mArcTarget != target)
        {
            continue;
        }
        // The slot is taken by reference, so it can be emptied in place; mArcs keeps its length
        // and may hold nulls, which the test above skips.
        arc->UnlinkArc();
        arc->mSource = nullptr;
        arc = nullptr;
    }
}

void GO_Mesh::ReleasePathFollowers()
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* rider = AsMesh(object);
        // A rider also keeps a point of this path's outline, and state 0 drops both pointers.
        if (rider != nullptr && rider->mPath == this)
        {
            rider->SetPathState(0, nullptr, nullptr);
        }
    }
}

void GO_Mesh::SetPathState(int32_t state, GameObject* path, LinePoint* point)
{
    // The old state is read before it is overwritten, because only a rider that was on a path gets
    // its joint pinned below.
    const int32_t old = mOnPath;
    mOnPath = state;
    const bool rider = mMeshType == kMeshPart && !mObjects.empty() && mJointStrength == 0.0f;
    GameObject* towed = rider ? LinkedObject(0) : nullptr;
    const bool hinge = mJoint != nullptr && dJointGetType(mJoint) == dJointTypeHinge;
    dBodyID towedBody = towed != nullptr ? towed->mBody : nullptr;
    if (state > 0)
    {
        mPath = path;
        mPathPoint = point;
        // State 2 joins the towed object to the rider's own body; state 1 records path and point
        // and leaves the joint alone.
        if (rider && hinge && towedBody != nullptr && mObjects.size() == 1 && state == 2)
        {
            // ODE stores axis and anchor relative to the attached bodies, so the attach comes
            // first.
            dJointAttach(mJoint, towedBody, mBody);
            dJointSetHingeAxis(mJoint, dReal(0), dReal(0), dReal(1));
            dJointSetHingeAnchor(mJoint, dReal(mPosition.x), dReal(mPosition.y), dReal(0));
        }
        return;
    }
    mPath = nullptr;
    mPathPoint = nullptr;
    if (rider && hinge && towedBody != nullptr && old > 0)
    {
        // The towed object hangs from a fixed pin where the rider stopped.
        dJointAttach(mJoint, towedBody, nullptr);
        dJointSetHingeAxis(mJoint, dReal(0), dReal(0), dReal(1));
        dJointSetHingeAnchor(mJoint, dReal(mPosition.x), dReal(mPosition.y), dReal(0));
    }
}

void GO_Mesh::UpdateOffsets(Vector4 topLeft, Vector4 textureShift, int32_t)
{
    // The old values are copied first because the texture offsets below need them after the
    // members have changed. With origin.x 10, topLeft.x 8, position.x 11, old creation.x 0.5 and
    // shift 0.25, the x results are 2, -1, 1.5 and 1.75 in order.
    const Vector4 origin = mGridTopLeft;
    const Vector4 creation = mCreationOffset;
    const Vector4 creation2 = mCreationOffset2;
    const Vector4 position = GetPosition();
    mStartPosition = position;

    mTopLeftOffset.x = origin.x - topLeft.x;
    mCreationOffset.x = origin.x - position.x;
    mTextureOffset2.x = (origin.x - topLeft.x) - creation.x;
    mTextureOffset.x = (origin.x - topLeft.x) - creation.x + textureShift.x;

    mTopLeftOffset2.y = origin.y - topLeft.y;
    mCreationOffset2.y = origin.y - position.y;
    mTextureOffset2.y = creation2.y - (origin.y - topLeft.y);

    mCreationOffset.y = position.y - origin.y;
    // This comes to twice position.y less origin.y and topLeft.y: 5, 7 and 8 give -5. The next
    // line builds on it.
    mTopLeftOffset.y = mStartPosition.y - (origin.y - position.y) - topLeft.y;
    mTextureOffset.y = mTopLeftOffset.y - creation.y + textureShift.y;
}

void GO_Mesh::CopyAppearance(const GO_Mesh* source)
{
    if (source == nullptr)
    {
        return;
    }
    mMaterialType = source->mMaterialType;
    mDeviceType = source->mDeviceType;
    mWelded = source->mWelded;
    // The depth is fixed, whatever the source has.
    mDepth = 4.0f;
    mTopTexIndex = source->mTopTexIndex;
    mTopTexMixIndex = source->mTopTexMixIndex;
    mTopTexEdgeIndex = source->mTopTexEdgeIndex;
    mTexColorOffset = source->mTexColorOffset;
    mTopTexture = source->mTopTexture;
    mTopNormalTexture = source->mTopNormalTexture;
    mMixTexture = source->mMixTexture;
    SelectTopTextures();
}

LinePoint* GO_Mesh::EmitPoint(Vector4, Vector4, float, float, float)
{
    return nullptr;
}
