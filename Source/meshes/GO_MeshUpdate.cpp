// The per-frame upkeep of a drawn mesh, run from the level's object loop
// before the physics step. The order of the steps matters: the contact of
// the last step is read before anything moves, the common object update
// syncs the body before the damping reads its velocity, and the touching
// character is forgotten only once everything had its look at it.

#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

#include "characters/GO_Character.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterGrib.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// A part object of weld kind 4 held by one link only: the shape it holds
// may sleep, so the update leaves it asleep.
bool HoldsSleepingWeld(const GameObject& mesh)
{
    for (const ObjectLink* link : mesh.mObjects)
    {
        const GameObject* other = link != nullptr ? link->mObject : nullptr;
        if (other != nullptr && other->mMeshType == kMeshPart && other->mJointType == 4 && other->mObjects.size() == 1)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void GO_Mesh::Update(float dt)
{
    SelectTopTextures();
    if (!mIsRope)
    {
        UpdateCollisionEffects(dt);
    }
    if (mMeshType == kMeshStatic && !mIsRope)
    {
        UpdateWeldState();
    }
    // The contact rules read the grip of the material every step, so a
    // material changed in the editor takes hold at once.
    if (mMaterialType >= 0 && mMaterialType < kMaterialTypeCount)
    {
        mContactFriction = gMaterialTypes[mMaterialType].friction;
        if (mMaterialType == kMaterialIce)
        {
            mIsIce = 1;
        }
    }

    ReleaseCarrier(dt);

    // Joint parts hold their joints; their bodies never simulate.
    if (mMeshType == kMeshPart && mBody != nullptr)
    {
        dBodyDisable(mBody);
    }
    UpdatePathRider(dt);
    if (mPathObject == 1)
    {
        // A path moves only while the editor drags it.
        if (mBody != nullptr)
        {
            if (gEditorState != nullptr && gEditorState->mSelected == this)
            {
                dBodyEnable(mBody);
            }
            else
            {
                dBodyDisable(mBody);
            }
        }
        EmitPathSparks(dt);
    }

    // A new or rebuilt mesh keeps its vertices rewritten for a few frames
    // only; afterwards the strips change only while something acts on them.
    if (mFreshFrames >= 1)
    {
        --mFreshFrames;
    }
    if (mRefreshFrames >= 1)
    {
        --mRefreshFrames;
    }

    UpdatePower();
    if (mLight != nullptr)
    {
        mLight->mPosition.x = mPosition.x;
        mLight->mPosition.y = mPosition.y;
    }
    if (gRopeFreezeFrames > 0 && mIsRope && mBody != nullptr)
    {
        dBodyDisable(mBody);
    }

    // The liquid grid's cells are half a unit.
    const float liquidWidth = gWaterGrib != nullptr ? gWaterGrib->mActiveUnits.x : 0.0f;
    const float liquidHeight = gWaterGrib != nullptr ? gWaterGrib->mActiveUnits.y : 0.0f;
    mInLiquidArea =
        CircleOverlapsRect(mPosition, mRadius + 1.0f, VectorSet(0.0f, 0.0f, liquidWidth, liquidHeight)) ? 1 : 0;
    UpdateVisibility();

    // Only a body switched off is switched on (and never a resting one):
    // switching on restarts the count of still steps before it may rest.
    if (mMeshType == kMeshStatic && mBody != nullptr && mPathObject != 1 && !mResting && dBodyIsEnabled(mBody) == 0 &&
        !HoldsSleepingWeld(*this))
    {
        dBodyEnable(mBody);
    }
    if (mRebuildState == 3)
    {
        mRebuildState = -1;
    }

    GameObject::Update(dt);

    DampLinkedMotion();

    ApplyRopeWind();

    // Whatever falls out of the level goes, except a character's own discs,
    // which follow their character.
    if ((mPosition.x < -50.0f || mPosition.y < -50.0f) && mOwnerCharacter == nullptr && mRemoveCode == 0)
    {
        ReleaseReferences(1);
    }

    if (mMeshType == kMeshStatic)
    {
        UpdateHeat(dt);
    }
    else
    {
        mHeatState = 0;
    }
    mTouchingCharacter = nullptr;
    if (!mIsRope)
    {
        UpdateCorners();
    }
}

void GO_Mesh::ReleaseCarrier(float dt)
{
    // A thrown or dropped object passes through its carrier for the grace
    // time; a carried one keeps its carrier until the carrier lets go. Once
    // let go, the object still counts as leaving the carrier's hands while
    // it reaches into the empty-handed carrier's body: the contacts that
    // push the two apart must not make the carrier crushed by what it has
    // just put down.
    if (mCarrierIgnoreTime > 0.0f)
    {
        mCarrierIgnoreTime -= dt;
        if (mCarrierIgnoreTime < 0.0f)
        {
            mCarrierIgnoreTime = 0.0f;
            // Taken up again within the grace, the object keeps its carrier.
            const bool heldAgain = mCarrier != nullptr && mCarrier->mCarried == this;
            if (!heldAgain && !StillLeavingCarrier())
            {
                mCarrier = nullptr;
            }
        }
    }
    else if (mCarrier != nullptr && mCarrier->mCarryMode == 0 && !StillLeavingCarrier())
    {
        mCarrier = nullptr;
    }
}

bool GO_Mesh::StillLeavingCarrier() const
{
    if (mCarrier == nullptr || mCarrier->mCarryMode != 0)
    {
        return false;
    }
    const Vector4 centre = mCarrier->mCentre;
    const float reach = mCarrier->mSize;
    for (const LinePoint* point : mlinepoints)
    {
        // From the shape's own frame: the grid's world copies trail a
        // moving shape.
        const Vector4 at = LocalToWorld(&point->mPos, this);
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        if (dx * dx + dy * dy < reach * reach)
        {
            return true;
        }
    }
    return false;
}

void GO_Mesh::UpdatePower()
{
    // Channels 1 to 9 follow their levers; 0 and anything else stay on.
    mPowered = 1.0f;
    if (mElectricColor > 0.0f && mElectricColor < 10.0f)
    {
        const int32_t channel = static_cast<int32_t>(mElectricColor);
        mPowered = gLevel != nullptr && gLevel->mElectricChannels[channel] == 1 ? 1.0f : 0.0f;
    }
}

void GO_Mesh::DampLinkedMotion()
{
    // Linked shapes lose half a percent of their motion a frame, which
    // calms chains and machines; free shapes keep theirs.
    if (mBody != nullptr && !mObjects.empty())
    {
        const dReal* v = dBodyGetLinearVel(mBody);
        SetVelocity2D(static_cast<float>(v[0]) * 0.995f, static_cast<float>(v[1]) * 0.995f);
        const dReal* w = dBodyGetAngularVel(mBody);
        dBodySetAngularVel(mBody, w[0] * 0.995, w[1] * 0.995, w[2] * 0.995);
    }
}

void GO_Mesh::ApplyRopeWind()
{
    // Wind emitters blow on rope links in their cells.
    if (mIsRope && mPosition.x >= 0.0f && mPosition.x < static_cast<float>(kLinePointGridColumns) &&
        mPosition.y >= 0.0f && mPosition.y < static_cast<float>(kLinePointGridRows))
    {
        const int32_t cx = static_cast<int32_t>(mPosition.x);
        const int32_t cy = static_cast<int32_t>(mPosition.y);
        if (gGridEmitterCount[cy][cx] > 0)
        {
            AddForce(50.0f * gGridEmitterSumX[cy][cx], 50.0f * gGridEmitterSumY[cy][cx], 0);
        }
    }
}

void GO_Mesh::UpdateVisibility()
{
    const float radius = mRadius + 1.0f;
    if (!CircleInView(mPosition, radius) && gLevel != nullptr && gLevel->mClock >= 1.0f)
    {
        mVisible = 0;
        return;
    }
    mVisible = 1;
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (mRadius > 6.0f && camera != nullptr)
    {
        // Left, bottom, right, top of the view.
        const Vector4 view = camera->mViewRect;
        bool left = true;
        bool below = true;
        bool right = true;
        bool above = true;
        for (const Vector4& corner : mCorners)
        {
            left = left && corner.x < view.x - 1.5f;
            below = below && corner.y + 3.0f < view.y;
            right = right && corner.x > view.z + 1.5f;
            above = above && corner.y > view.w + 1.5f;
        }
        if (left || below || right || above)
        {
            mVisible = 0;
            return;
        }
    }
    if (gLevel != nullptr && (mMaterialType == kMaterialMolten || mTopTexIndex == 3))
    {
        gLevel->mHotSurfaceVisible = 1;
    }
}

void GO_Mesh::UpdateWeldState()
{
    const int32_t old = mWelded;
    mWelded = 0;
    for (const ObjectLink* link : mObjects)
    {
        if (link != nullptr && link->mObject != nullptr && link->mObject->mWelded > 0)
        {
            mWelded = 1;
            return;
        }
    }
    // Once welded, a shape stays marked after its welded neighbours are gone.
    if (old > 0)
    {
        mWelded = 10;
    }
}
