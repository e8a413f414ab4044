// Path riding: a hinge part sitting on a path (a bodiless drawn shape whose
// outline is the track) is driven along the outline while the path's switch
// channel is on, towing the object it is joined to; the path shows itself
// and its on or off state with a line of sparks.

#include "meshes/GO_Mesh.h"

#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kCatchReach = 3.0f;   // how near a path a free rider must sit to catch it
constexpr float kRideReach = 5.0f;    // farther from its path a rider lets go
constexpr float kCatchClock = 3.0f;   // riders catch paths in the level's first seconds only
constexpr int32_t kSparkAlong = 67;
constexpr int32_t kSparkBeside = 68;
constexpr float kPi = 3.14159265f;

bool IsPath(const GameObject* object)
{
    return object != nullptr && object->mPathObject > 0;
}

float Distance3(const Vector4& a, const Vector4& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A path point within a cell of the position that lies within reach, or null.
LinePoint* NearPathPoint(GameObject* self, float reach)
{
    LinePoint* q = FindNearestGridPoint(self->mPosition, self, nullptr, 1, 0);
    if (q == nullptr || !IsPath(q->mOwner) || !(Distance3(q->mWorldPos, self->mPosition) < reach))
    {
        return nullptr;
    }
    return q;
}

void AttachHinge(dJointID joint, dBodyID a, dBodyID b, const Vector4& anchor)
{
    dJointAttach(joint, a, b);
    dJointSetHingeAxis(joint, dReal(0), dReal(0), dReal(1));
    dJointSetHingeAnchor(joint, dReal(anchor.x), dReal(anchor.y), dReal(0));
}
} // namespace

bool GO_Mesh::CanRidePath() const
{
    return mMeshType == kMeshPart && (mJointType == 0 || mJointType == 4) && mJointStrength == 0.0f;
}

void GO_Mesh::TakeRiderState()
{
    if (mMeshType != kMeshStatic || mIsRope)
    {
        return;
    }
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GO_Mesh* rider = AsMesh(LinkedObject(i));
        if (rider != nullptr && rider->mOnPath != 0 && rider->mMeshType == kMeshPart)
        {
            mOnPath = 1;
            mPath = rider->mPath;
            mPathPoint = rider->mPathPoint;
        }
    }
}

void GO_Mesh::UpdatePathRider(float dt)
{
    mNearPath = 0;
    if (EditorOpen())
    {
        UpdatePathRiderInEditor(dt);
        return;
    }
    if (!CanRidePath())
    {
        SetPathState(0, nullptr, nullptr);
        TakeRiderState();
        return;
    }
    if (mOnPath <= 0)
    {
        // Riders catch a path as the level starts, or while a lever moves.
        const bool catching = gLevel != nullptr && (gLevel->mClock < kCatchClock || gLevel->mLeverCooldown >= 1);
        LinePoint* q = catching ? NearPathPoint(this, kCatchReach) : nullptr;
        if (q != nullptr)
        {
            SetPathState(2, q->mOwner, q);
        }
        return;
    }
    RidePath();
}

void GO_Mesh::RidePath()
{
    GameObject* towed = LinkedObject(0);
    if (towed != nullptr && AsMesh(towed) != nullptr && AsMesh(towed)->mRefreshFrames >= 1)
    {
        mOnPath = 2;
    }
    // Only a channel that is fully on drives the rider.
    const GO_Mesh* target = AsMesh(mPath);
    if (mPath != nullptr && (target == nullptr || target->mChannelState != 1.0f))
    {
        SetPathState(0, nullptr, nullptr);
        return;
    }
    LinePoint* q = FindNearestGridPoint(mPosition, this, mPath, 5, 0);
    if (q == nullptr || !IsPath(q->mOwner) || !(Distance3(q->mWorldPos, mPosition) < kRideReach) ||
        mObjects.empty() || towed == nullptr)
    {
        SetPathState(0, nullptr, nullptr);
        return;
    }
    GameObject* path = q->mOwner;
    const float speed = std::fabs(path->mPathSpeed);
    dBodyID towedBody = towed->mBody;
    if (mObjects.size() == 1 && mOnPath == 2 && mJoint != nullptr && towedBody != nullptr && mBody != nullptr)
    {
        AttachHinge(mJoint, towedBody, mBody, mPosition);
    }
    SetPathState(1, path, q);

    // Along the ring one way or the other, by the signs of speed and winding.
    const bool backward = (path->mPathSpeed < 0.0f && path->mWinding < 0.0f) ||
                          (path->mPathSpeed > 0.0f && path->mWinding > 0.0f);
    const LinePoint* ahead = backward ? (q->mPrev != nullptr ? q->mPrev->mPrev : nullptr)
                                      : (q->mNext != nullptr ? q->mNext->mNext : nullptr);
    const Vector4 dir = ahead != nullptr ? Vector3Normalize(ahead->mWorldPos - mPosition) : Vector4{};
    const float step = 0.0166f * InverseFrameScale();
    const Vector4 vel = dir * (speed * step);
    // The rider also pulls toward where the joint sits on the towed object,
    // so the two never drift apart.
    const Vector4 anchor = towed->PointAtOffset(VectorSet(mJointOffset0.x, mJointOffset0.y, 0.0f, 0.0f));
    const Vector4 gap = anchor - mPosition;
    const float gapLength = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    const Vector4 pull = Vector3Normalize(gap) * (gapLength * step) + vel;
    if (mBody == nullptr)
    {
        return;
    }
    const float tow = (towed->mMass + mMass) * speed;
    EnableBody(mBody);
    dBodySetAngularVel(mBody, dReal(0), dReal(0), dReal(0));
    dBodySetLinearVel(mBody, dReal(0), dReal(0), dReal(0));
    dBodySetForce(mBody, dReal(500.0f * tow * pull.x), dReal(500.0f * tow * pull.y), dReal(0));
    // A level file can join a rider to a shape without a body; the rider
    // still rides, there is only nothing to turn or stop.
    if (towedBody != nullptr)
    {
        dBodySetAngularVel(towedBody, dReal(0), dReal(0), dReal(TowedSpin(*towed)));
        dBodySetLinearVel(towedBody, dReal(0), dReal(0), dReal(0));
        dBodySetForce(towedBody, dReal(0), dReal(0), dReal(0));
    }
}

float GO_Mesh::TowedSpin(const GameObject& towed) const
{
    if (mJointMotorMaxVel != 0.0f)
    {
        return -(0.5f * mEngineSpeed * mJointMotorMaxVel);
    }
    if (mJointType != 4)
    {
        return 0.0f;
    }
    // A hard joint turns the towed object back to the angle it started at.
    float a = towed.mAngles.z - towed.mStartRotation;
    if (a > 0.5f * kPi)
    {
        a -= 2.0f * kPi;
    }
    if (a < -0.5f * kPi)
    {
        a += 2.0f * kPi;
    }
    return Clamp(-30.0f * a, -10.0f, 10.0f);
}

void GO_Mesh::UpdatePathRiderInEditor(float)
{
    const EditorState* editor = gEditorState;
    // A dragged path carries its riders and their towed objects along.
    if (IsPath(editor->mSelected) && editor->mDragMode != 0)
    {
        GameObject* towed = LinkedObject(0);
        if (mMeshType == kMeshPart && mOnPath > 0 && mPathPoint != nullptr && towed != nullptr)
        {
            const Vector4 shift = mPathPoint->mWorldPos - mPosition;
            SetPosition(mPathPoint->mWorldPos.x, mPathPoint->mWorldPos.y, mPathPoint->mWorldPos.z,
                        mPathPoint->mWorldPos.w);
            const Vector4 moved = towed->mPosition + shift;
            towed->SetPosition(moved.x, moved.y, moved.z, moved.w);
        }
        return;
    }
    if (mOnPath > 0)
    {
        KeepRideInEditor();
    }
    else if (mMeshType == kMeshPart && editor->mSelectedJoint != this)
    {
        if (LinePoint* q = NearPathPoint(this, kRideReach))
        {
            SetPathState(2, q->mOwner, q);
        }
    }
    else if (mMeshType == kMeshStatic && !mIsRope && !mObjects.empty() && editor->mSelected != this)
    {
        for (size_t i = 0; i < mObjects.size(); ++i)
        {
            GO_Mesh* rider = AsMesh(LinkedObject(i));
            if (rider != nullptr && rider->mMeshType == kMeshPart && rider->mOnPath > 0)
            {
                SetPathState(1, rider->mPath, rider->mPathPoint);
            }
        }
    }
    if (mMeshType == kMeshPart && editor->mSelectedJoint == this && NearPathPoint(this, kRideReach) != nullptr)
    {
        mNearPath = 1;
    }
}

void GO_Mesh::KeepRideInEditor()
{
    const EditorState* editor = gEditorState;
    auto lost = [](const GO_Mesh* rider) {
        return rider->mPathPoint == nullptr || !(Distance3(rider->mPathPoint->mWorldPos, rider->mPosition) < kRideReach);
    };
    bool detach = false;
    if (mMeshType == kMeshStatic)
    {
        for (size_t i = 0; i < mObjects.size(); ++i)
        {
            const GO_Mesh* rider = AsMesh(LinkedObject(i));
            detach = detach || (rider != nullptr && rider->mMeshType == kMeshPart && rider->mOnPath > 0 && lost(rider));
        }
    }
    else
    {
        detach = lost(this);
    }
    if (detach)
    {
        SetPathState(0, nullptr, nullptr);
    }
    // The joint is set again each frame while the editor may move things.
    if (mOnPath == 1)
    {
        mOnPath = 2;
    }
    if (mOnPath > 0 && (editor->mSelectedJoint == this || editor->mSelected == this || mBeingDragged != 0))
    {
        SetPathState(0, nullptr, nullptr);
    }
}

void GO_Mesh::EmitPathSparks(float)
{
    const int32_t channel = static_cast<int32_t>(Clamp(mElectricColor, 0.0f, 8.0f));
    mChannelState = gLevel != nullptr && gLevel->mElectricChannels[channel] == 1 ? 1.0f : 0.0f;
    if (gParticleManager == nullptr || mlinepoints.empty())
    {
        return;
    }
    // Dimmer and smaller while off; larger and brighter under the editor's cursor.
    const float on = Clamp(mChannelState, 0.0f, 1.0f);
    Vector4 colour = VectorSet(0.25f, 0.25f, 0.25f, 0.25f) * on + gElectricColors[channel] * 0.75f;
    const float strength = (0.5f * mChannelState + 0.5f) * 0.5f + 0.5f;
    float size = 1.0f;
    if (gEditorState != nullptr && gEditorState->mNearest == this)
    {
        size = 1.3f;
        colour = colour * 1.3f;
    }
    for (size_t i = mlinepoints.size(); i-- > 0;)
    {
        const LinePoint* p = mlinepoints[i];
        if (p->mNext == nullptr)
        {
            continue;
        }
        const Vector4 d = p->mNext->mWorldPos - p->mWorldPos;
        const float r = Random01();
        gParticleManager->AddParticle(kSparkAlong, p->mWorldPos + d * r, d * (0.1f * strength), size, size, 0.0f,
                                      colour, 1.0f, 0);
        const float r1 = Random01();
        const float r2 = Random01();
        const Vector4 e = VectorSet(-(2.0f * r1 - 1.0f) * d.y, (2.0f * r2 - 1.0f) * d.x, 0.0f, d.w);
        const float r3 = Random01();
        gParticleManager->AddParticle(kSparkBeside, p->mWorldPos + e * r3, e * (0.03f * strength), size, size, 0.0f,
                                      colour, 1.0f, 0);
    }
}
