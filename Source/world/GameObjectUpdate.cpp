// The per-frame step of every level object: its state follows its ODE body,
// bodies stay in the play plane, parts sit on their joint point and drive
// their hinges and pistons, and rope links break when stretched.

#include "world/GameObject.h"

#include "audio/SoundManager.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "world/HingeDrive.h"
#include "world/Level.h"
#include "world/PistonDrive.h"

#include <algorithm>
#include <cmath>

int32_t gRopeFreezeFrames = 0;

namespace
{
constexpr int32_t kPathLoopSound = 314;
// A body faster than this has been flung by a solver blow-up.
constexpr float kRunawaySpeed = 1000.0f;

void MoveHeld(GameObject* bracket, GameObject* held)
{
    const Vector4 at = bracket->mPosition + RotateVectorByAngles(held->mBracketOffset, bracket->mAngles);
    held->SetPosition(at.x, at.y, at.z, at.w);
}

int32_t SplashSound(int32_t kind, bool entering)
{
    switch (kind)
    {
    case 0:
        return entering ? 104 : 105;
    case 1:
        return entering ? 2 : 989;
    case 2:
        return entering ? 58 : 59;
    default:
        return -1;
    }
}
} // namespace

void GameObject::Update(float dt)
{
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;

    RunDownTransferTimer(dt);
    if (!editorOpen)
    {
        UpdateLoopSounds();
    }
    mPistonLastDirection = mPistonDirection;
    mLinkedJointKind = GetLinkedJointKind();
    PlayLiquidSplash(dt);
    UpdateBodyGravity();
    AdvanceCountersAndPose();

    if (mMeshType == kMeshPart)
    {
        PlaceOnJointPoint(editorOpen);
        BreakStretchedRope(dt, editorOpen);
    }
    else if (mBody == nullptr)
    {
        IntegrateWithoutBody(dt);
    }
    else
    {
        FollowBody(editorOpen);
    }
    mReferencePosition = mPosition;
}

void GameObject::RunDownTransferTimer(float dt)
{
    if (mTransferTimer > 0.0f)
    {
        mTransferTimer = std::clamp(mTransferTimer - dt, 0.0f, mTransferTimer);
    }
}

// The hinge motor's loop, the path mover's loop and the piston sounds; none
// of them sound while the editor is open.
void GameObject::UpdateLoopSounds()
{
    if (mMeshType == kMeshPart && mJointType == 0)
    {
        UpdateHingeMotorSound(this);
    }
    if (mOnPath != 0 && gSoundManager != nullptr)
    {
        if (mPath != nullptr && mPath->mElectricState == 1.0f)
        {
            if (mPathSoundOn == 0)
            {
                mPathSound = gSoundManager->Play(kPathLoopSound, 0.8f, &mPosition, this);
                mPathSoundOn = 1;
            }
        }
        else if (mPathSoundOn != 0)
        {
            gSoundManager->Stop(mPathSound);
            mPathSoundOn = 0;
        }
    }
    UpdatePistonSounds(this);
}

// Rope links frozen after a mesh split, the speed average, and the body's
// gravity, which path movers, held and anchored objects and floating rope
// links go without.
void GameObject::UpdateBodyGravity()
{
    if (gRopeFreezeFrames > 0 && mIsRope && mBody != nullptr)
    {
        dBodyDisable(mBody);
    }
    if (mBody == nullptr)
    {
        return;
    }
    // Both factors are 0.96: the average settles a little below the speed.
    mSpeedAverage = 0.96f * mSpeedAverage + 0.96f * Vector3LengthScalar(mVelocity);
    if (mIsRope)
    {
        mAnchorState = 0;
        mPinned = 0;
    }
    const GO_Mesh* mesh = mIsRope ? dynamic_cast<const GO_Mesh*>(this) : nullptr;
    const bool floating = mesh != nullptr && mesh->mLiquidLevel > 1.0f && mRopeType != 3;
    const bool weightless = mAnchorState != 0 || mPicIndex != 0 || mOnPath != 0 || floating;
    dBodySetGravityMode(mBody, weightless ? 0 : 1);
}

void GameObject::AdvanceCountersAndPose()
{
    if (mTransferCooldown > 0)
    {
        --mTransferCooldown;
    }
    // The saved start position is always the last position.
    mStartPosition = mPosition;
    mPreviousPosition = mPosition;
    mPreviousAngles = mAngles;
    if (mCountdown > 0)
    {
        --mCountdown;
    }
    mPushed = false;
}

void GameObject::IntegrateWithoutBody(float dt)
{
    mPosition = mPosition + mVelocity * dt;
    mAngles = mAngles + mAngularVelocity * dt;
    mRotation = MatrixRotationRollPitchYaw(mAngles.x, mAngles.y, mAngles.z);
}

// The object takes its motion from its ODE body and keeps the body in the
// play plane.
void GameObject::FollowBody(bool editorOpen)
{
    RefreshMass(editorOpen);
    ReadBodyMotion();
    LockToPlane();
    SetRotationMatrix(dBodyGetRotation(mBody));
    if (mPartOfBracket == 1)
    {
        MoveBracketHeld();
    }
    if (!mIsRope)
    {
        mUpVector = Vector3Transform(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), MatrixRotationZ(mAngles.z));
    }
}

// Masses take effect only while the physics settles; while the editor turns
// its selection the grabbed cluster gets its own mass and everything else a
// light one.
void GameObject::RefreshMass(bool editorOpen)
{
    if (mIsRope && mRopeMassApplied)
    {
        return;
    }
    if (gEditorState != nullptr && gEditorState->mRotated != 0)
    {
        if (editorOpen && gEditorState->mDragged != this)
        {
            SetSphereMass(0.02f, 2.0f);
        }
        else if (editorOpen)
        {
            const float m = gEditorState->ComputeClusterMass(this, nullptr, 1);
            SetSphereMass(m, 10.0f * m + 4.0f);
        }
        else
        {
            SetSphereMass(mMass, mRadius);
        }
    }
    else
    {
        mRopeMassApplied = true;
        SetSphereMass(mMass, mRadius);
    }
}

void GameObject::ReadBodyMotion()
{
    mPreviousVelocity = mVelocity;
    const dReal* v = dBodyGetLinearVel(mBody);
    mVelocity = VectorSet(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), 1.0f);

    // Runaway guard on the whole speed in the plane: a body flung straight
    // down or up leaves the level as surely as one flung sideways. A velocity
    // that is not a number at all is caught too (the comparison fails), or
    // the object's position would turn into one.
    const float speed = std::sqrt(mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y);
    if (!(speed <= kRunawaySpeed))
    {
        mVelocity = Vector4{};
        SetVelocity2D(0.0f, 0.0f);
        dBodySetPosition(mBody, dReal(mPosition.x), dReal(mPosition.y), dReal(mPosition.z));
    }
    else
    {
        const dReal* p = dBodyGetPosition(mBody);
        SetPosition(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f, 1.0f);
    }
}

// Only the turn about z survives.
void GameObject::LockToPlane()
{
    mPosition.z = 0.0f;
    const dReal* w = dBodyGetAngularVel(mBody);
    const dReal wz = w[2];
    mAngularSpeed = static_cast<float>(wz);
    const dReal* q = dBodyGetQuaternion(mBody);
    const dReal n = std::sqrt(q[0] * q[0] + q[3] * q[3]);
    dQuaternion flat = {dReal(1), dReal(0), dReal(0), dReal(0)};
    if (n > dReal(0))
    {
        flat[0] = q[0] / n;
        flat[3] = q[3] / n;
    }
    dBodySetQuaternion(mBody, flat);
    dBodySetAngularVel(mBody, dReal(0), dReal(0), wz);
    // A body left with a speed out of the plane would leave it a little
    // every step before being put back.
    const dReal* linear = dBodyGetLinearVel(mBody);
    dBodySetLinearVel(mBody, linear[0], linear[1], dReal(0));
}

// A bracket carries the one or two objects it holds, each at its offset;
// while one of the two is missing neither moves.
void GameObject::MoveBracketHeld()
{
    const size_t held = mJointsLinked.size();
    if (held != 1 && held != 2)
    {
        return;
    }
    for (const ObjectLink* link : mJointsLinked)
    {
        if (link->mObject == nullptr)
        {
            return;
        }
    }
    for (const ObjectLink* link : mJointsLinked)
    {
        MoveHeld(this, link->mObject);
    }
}

// A part object sits on the joint point of what it joins.
void GameObject::PlaceOnJointPoint(bool editorOpen)
{
    mAnchor = mObjects.size() == 1 ? 1 : 0;
    const Vector4 p = JointPoint(editorOpen);
    mPosition.x = p.x;
    mPosition.y = p.y;
    mPosition.z = 0.0f;
}

// Welds follow their first object (or the second, beside a bracket); the
// hinge and slider drives find their own point. Parts of other kinds keep
// their position.
Vector4 GameObject::JointPoint(bool editorOpen)
{
    const size_t links = mObjects.size();
    GameObject* first = LinkedObject(0);
    GameObject* second = LinkedObject(1);
    Vector4 p = mPosition;
    if (mJointType == 5)
    {
        if (first != nullptr)
        {
            p = first->PointAtOffset(mJointOffset0);
        }
    }
    else if (mJointType == 4)
    {
        if (links > 0 && first != nullptr && !(editorOpen && mClusterMark == 0))
        {
            p = first->PointAtOffset(mJointOffset0);
            if (links == 2 && first->mPartOfBracket == 0 && second != nullptr)
            {
                p = second->PointAtOffset(mJointOffset1);
            }
        }
    }
    else if (mJointType == 0)
    {
        p = DriveHinge(this);
    }
    else if (mJointType == 1)
    {
        p = DrivePiston(this);
    }
    return p;
}

// A stretched rope link breaks; not in the first seconds of a level, where
// the rope still settles, nor in a frame slowed to the time cap.
void GameObject::BreakStretchedRope(float dt, bool editorOpen)
{
    if (!mIsRope || editorOpen || !(dt < 0.05f) || gLevel == nullptr || !(gLevel->mClock > 3.0f))
    {
        return;
    }
    for (ObjectLink* link : mObjects)
    {
        if (link->mObject != nullptr && Vector3LengthScalar(mPosition - link->mObject->mPosition) > 1.0f)
        {
            ReleaseReferences(1);
            break;
        }
    }
}

void GameObject::PlayLiquidSplash(float)
{
    if (!(mMeshType == kMeshStatic || (mMeshType == kMeshNoPhysics && mCharacterMeshMark == 1)))
    {
        return;
    }
    const float dx = std::fabs(mPosition.x - mPreviousPosition.x);
    const float dy = std::fabs(mPosition.y - mPreviousPosition.y);
    mInLiquid = 0;
    if (mLiquidCellCount > 0)
    {
        mInLiquid = 1;
        if (mLiquidCellCount > 5)
        {
            mWasDeepInLiquid = 1;
        }
    }
    else
    {
        mWasOutOfLiquid = 1;
    }
    const float speedScale = gWaterProcess != nullptr ? gWaterProcess->mSpeedScale : 1.0f;
    const float volume = std::min(1.0f, dx * 0.25f * speedScale + dy * 0.5f);
    if (mInLiquid == 0 && mWasDeepInLiquid == 1)
    {
        mWasDeepInLiquid = 0;
        const int32_t sound = SplashSound(mLiquidKind, false);
        if (sound >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->Play(sound, volume, &mPosition, nullptr);
        }
    }
    if (mInLiquid == 1 && mWasOutOfLiquid == 1)
    {
        mWasOutOfLiquid = 0;
        const int32_t sound = SplashSound(mLiquidKind, true);
        if (sound >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->Play(sound, volume, &mPosition, nullptr);
        }
    }
}
