// Taking hold of a movable object in front of the character, carrying a
// lifted one at the hands, and letting go: a throw along the move input or a
// drop without one. Pushing and pulling a heavy object live beside this in
// GO_CharacterCarryPush.cpp.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

using namespace character_lines;

namespace
{
constexpr float kHalfPi = 1.5707964f;

enum CarryAnim : int32_t
{
    kAnimStand = 0,
    kAnimPickUp = 17,
    kAnimDrop = 18,
    kAnimHold = 19,
    kAnimThrow = 20,
};

constexpr int32_t kSoundToss = 263;
constexpr int32_t kVoiceThrow = 12;
constexpr int32_t kFanRays = 10;
constexpr float kNoneFound = 9999.9f;
// A throw's power per unit of mass never exceeds this.
constexpr float kMaxThrowSpeed = 5000.0f;
// Seconds a lifted object that was let go passes through its carrier.
constexpr float kLetGoGrace = 0.3f;

// While a rope piece is held only pieces of that same rope may be taken:
// the candidate must be a rope one of whose links joins the held piece.
bool RopeRuleHolds(const GO_Character& character, GameObject* candidate)
{
    GameObject* held = character.mCarried;
    if (held == nullptr || !held->mIsRope)
    {
        return true;
    }
    if (!candidate->mIsRope)
    {
        return false;
    }
    for (size_t i = 0; i < candidate->mObjects.size(); ++i)
    {
        GameObject* link = candidate->LinkedObject(i);
        if (link != nullptr && (link->LinkedObject(0) == held || link->LinkedObject(1) == held))
        {
            return true;
        }
    }
    return false;
}

// Every link of the candidate must hold it: a link of strength 0 is loose.
bool LinksAllowTaking(const GO_Character& character, GameObject* candidate)
{
    for (size_t i = 0; i < candidate->mObjects.size(); ++i)
    {
        GameObject* link = candidate->LinkedObject(i);
        if (link == nullptr)
        {
            continue;
        }
        if (link->mJointStrength == 0.0f || !RopeRuleHolds(character, candidate))
        {
            return false;
        }
    }
    return true;
}

// Whether a hit object may be taken at all, the distance aside. Only an
// object with a body can be carried or pushed: fixed terrain (no body) is
// never taken, which also keeps the ground ahead of the feet, crossed by the
// fan's low rays, from being "held".
bool MayTake(GO_Character& character, GameObject* object)
{
    if (object->mBody == nullptr)
    {
        return false;
    }
    if (gEditorState != nullptr && gEditorState->AreRigidlyLinked(character.mGroundObject, object, 1))
    {
        return false;
    }
    if (!object->mObjects.empty() && !LinksAllowTaking(character, object))
    {
        return false;
    }
    return object->mFixedHeld == 0;
}
} // namespace

int32_t GO_Character::PickUp(int32_t mode, int32_t playAnimation)
{
    if (mCurrentAnim == kAnimDrop || mOnGround == 0 || gLevel == nullptr)
    {
        return 0;
    }
    // A fan of ten rays sweeps from a level ray at chest height down and
    // shorter toward the feet.
    const float h = mHeight;
    const float f = GetDirection().x;
    float best = kNoneFound;
    GameObject* taken = nullptr;
    RayHit takenHit;
    for (int32_t i = 0; i < kFanRays; ++i)
    {
        const float k = static_cast<float>(i);
        const Vector4 start =
            VectorSet(mPosition.x, mPosition.y + 0.7f * h - 0.07f * h * k, mPosition.z, mPosition.w);
        const Vector4 end = VectorSet(mPosition.x + (h - 0.08f * h * k) * f, mPosition.y + 0.7f * h - 0.12f * h * k,
                                      mPosition.z, mPosition.w);
        const float length = Length2(end - start);
        RayHit hit;
        if (!(length > 0.0f) ||
            !gLevel->RayCast(start, Normalize2(end - start), length, &hit, kRayFrontWithPictures, nullptr))
        {
            continue;
        }
        GameObject* object = hit.mOwner;
        if (object == nullptr)
        {
            continue;
        }
        // A small object stood on may still be taken.
        if (object == mGroundObject && object->mRadius >= 0.5f * h)
        {
            continue;
        }
        const float d = Vector3LengthScalar(hit.mPoint - mCentre);
        if (!(d < best) || !MayTake(*this, object))
        {
            continue;
        }
        if (mode == 1)
        {
            if (0.3f * h + 1.0f > object->mRadius)
            {
                return 1;
            }
            continue;
        }
        best = d;
        taken = object;
        takenHit = hit;
    }
    if (taken == nullptr)
    {
        return 0;
    }
    mCarrying = 1;
    mCarried = taken;
    mGrabPoint = takenHit.mPoint;
    mGrabSegment[0] = takenHit.mPointA;
    mGrabSegment[1] = takenHit.mPointB;
    mPushFlag = 1;
    ReleaseSurface(0);
    StopScramble();
    // Taking hold lets go of a rope without the rope's kick-off.
    mHoldingRope = 0;
    mRopeObject = nullptr;
    taken->mCarrier = this;

    if (0.6f * h > taken->mRadius && taken->mDeviceType <= 0)
    {
        mCarryMode = 2;
    }
    else
    {
        mCarryMode = 1;
        SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        // Held at the side: the facing snaps square to the object.
        if (mCurrentFacing > 0.0f)
        {
            SetFacing(kHalfPi, false);
        }
        else if (mCurrentFacing < 0.0f)
        {
            SetFacing(-kHalfPi, false);
        }
    }
    if (playAnimation != 0)
    {
        if (mCarryMode == 2)
        {
            PlayAnimation(kAnimPickUp, 0.2f, kAnimHold, 1.0f, 0, 0.0f, 0.25f);
        }
        else
        {
            PlayAnimation(kAnimHold, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
    }
    return 1;
}

void GO_Character::UpdateGrabPoint(int32_t refine)
{
    if (mCarried == nullptr || mGrabSegment[0] == nullptr || mGrabSegment[1] == nullptr)
    {
        return;
    }
    if (mCarried->mIsRope)
    {
        if (refine == 0)
        {
            return;
        }
        PickUp(0, 0);
    }
    // Facing +x the hands take the leftmost point, facing -x the rightmost;
    // the weight keeps them near a lifted object's middle height, or near
    // the hands' own height.
    GO_Mesh* mesh = AsMesh(mCarried);
    const bool lifted = mCarryMode == 2 && mesh != nullptr && mesh->mHeatState == 0;
    const bool facingPlusX = mFacing < 0.0f;
    LinePoint* chosen = nullptr;
    float extreme = 0.0f;
    if (mesh != nullptr && (lifted || refine == 1))
    {
        for (LinePoint* p : mesh->mlinepoints)
        {
            if (p == nullptr)
            {
                continue;
            }
            const Vector4 at = p->mWorldPos;
            const float w = lifted ? std::fabs(at.y + 0.2f - mCarried->mPosition.y) * 0.5f
                                   : std::fabs(mHandsPoint.y - at.y) + 0.25f;
            const float score = facingPlusX ? at.x + w : at.x - w;
            if (chosen == nullptr || (facingPlusX ? score < extreme : score > extreme))
            {
                chosen = p;
                extreme = score;
            }
        }
    }
    if (chosen != nullptr && chosen->mNext != nullptr)
    {
        mGrabSegment[0] = chosen;
        mGrabSegment[1] = chosen->mNext;
    }
    LinePoint* held = chosen != nullptr ? chosen : mGrabSegment[0];
    const GameObject* owner = held->mOwner != nullptr ? held->mOwner : mCarried;
    mGrabPoint = LocalToWorld(&held->mPos, owner);
    mGrabPoint.y -= 0.99f;
    mGrabPoint.x -= 0.4f * GetDirection().x;
}

void GO_Character::HoldObject(float dt)
{
    if (mCarrying == 0 || mCarried == nullptr)
    {
        return;
    }
    UpdateGrabPoint(1);
    mPushing = 0;
    mPulling = 0;
    if (mCurrentAnim == kAnimPickUp && mAnimTime > 0.2f)
    {
        PlayAnimation(kAnimHold, 0.15f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
    GameObject* object = mCarried;
    if (mCarryMode == 2)
    {
        // The numbers of the next throw, kept for the throw and its preview.
        const float strength = mDef != nullptr ? mDef->mStrength : 0.0f;
        const float mass = object->mMass;
        float power = gGravity / 45.0f * ((strength - 0.5f) * 0.4f + 0.5f) * 100.0f;
        float speed = mass > 0.0f ? power / mass : kMaxThrowSpeed;
        if (!(speed <= kMaxThrowSpeed))
        {
            speed = kMaxThrowSpeed;
            power = kMaxThrowSpeed * mass;
        }
        mThrowPower = power;
        mThrowSpeed = Clamp((0.05f - mass) * 100.0f, 0.0f, 10.0f) + speed * Vector3LengthScalar(mMoveInput) * 0.0097f;
        mThrowScale = 1.0f;
        object->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        object->SetForce(0.0f, 0.0f, 0);
    }
    if (mCurrentAnim == kAnimPickUp)
    {
        // The object stays where it lay for the first moment of the lift.
        if (mAnimTime > 0.1f)
        {
            MoveCarriedToHands(dt);
        }
        return;
    }
    MoveCarriedToHands(dt);
    // A carried object does not tumble: its body goes back to the stored
    // orientation.
    const Vector4 a = object->mAngles;
    object->SetRotationEuler(a.x, a.y, a.z, a.w);
}

void GO_Character::MoveCarriedToHands(float dt)
{
    GameObject* object = mCarried;
    if (object == nullptr)
    {
        return;
    }
    const Vector4 reach = mHandsPoint - mGrabPoint;
    Vector4 delta = VectorSet((mPosition.x - mPreviousPosition.x) * 1.5f + reach.x,
                              (mPosition.y - mPreviousPosition.y) * 1.5f + reach.y, reach.z, reach.w);
    if (Vector3LengthScalar(delta) > 1.0f)
    {
        const Vector4 unit = Vector3Normalize(delta);
        delta.x = unit.x;
        delta.y = unit.y;
    }
    EnableBody(object->mBody);
    // A lifted object is put at the hands outright while the character
    // turns or until it has touched something; after that a spring pulls it.
    if (mCarryMode == 2 && !object->mIsRope && (mFacing != mCurrentFacing || object->mHasContact == 0))
    {
        const Vector4 p = object->mPosition + reach;
        object->SetPosition(p.x, p.y, p.z, p.w);
        return;
    }
    const float strength = mDef != nullptr ? mDef->mStrength : 0.0f;
    const float k = SpringStepFactor(0.0167f, dt) * 100.0f;
    float fx = strength * delta.x * k;
    float fy = strength * delta.y * k;
    if (object->mIsRope)
    {
        fx *= 0.1f;
        fy *= 0.1f;
    }
    else if (mCarryMode == 2)
    {
        fx *= 0.15f;
        fy *= 0.15f;
    }
    fy *= 0.5f;
    object->SetForce(fx, fy, 0);
}

bool GO_Character::IsInOrLeavingHands(const GameObject* object) const
{
    // A let-go object keeps its carrier while it passes through it or still
    // reaches into it (GO_Mesh::ReleaseCarrier).
    return object != nullptr && (object == mCarried || object->mCarrier == this);
}

void GO_Character::Throw(float dt)
{
    ThrowObject(dt);
}

void GO_Character::ThrowObject(float)
{
    GameObject* object = mCarried;
    if (object != nullptr)
    {
        object->mContactsOn = 1;
        object->SetForce(0.0f, 0.0f, 0);
        EnableBody(object->mBody);
        SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        object->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        const float aim = Vector3LengthScalar(mMoveInput);
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundToss, 0.5f * aim + 0.2f, nullptr, nullptr);
        }
        if (std::fabs(mMoveInput.x) > 0.2f || std::fabs(mMoveInput.y) > 0.0f)
        {
            if (mCarryMode == 2)
            {
                object->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
                object->SetForce(0.0f, 0.0f, 0);
                const float push = mThrowPower * mThrowScale;
                object->AddForce(mMoveInput.x * push, mMoveInput.y * push, 1);
                // The thrown object passes through its thrower for a moment.
                object->mCarrierIgnoreTime = kLetGoGrace;
                PlayAnimation(kAnimThrow, 0.03f, kAnimStand, 3.0f, 3, 0.3f, 0.25f);
                PlayVoice(kVoiceThrow, 1.0f);
            }
            else
            {
                object->mCarrierIgnoreTime = 0.0f;
            }
        }
        else
        {
            object->SetForce(0.0f, 0.0f, 0);
            object->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
            PlayAnimation(kAnimStand, 0.25f, -1, 1.0f, 0, 0.0f, 0.25f);
            if (mCarryMode == 2)
            {
                // A lifted object falls from the hands past its carrier's
                // body: it passes through it for the same moment as a
                // thrown one, so it neither knocks it nor crushes it.
                object->mCarrierIgnoreTime = kLetGoGrace;
            }
        }
    }
    // The object keeps its carrier: its own update lets go of it.
    mCarryMode = 0;
    mCarrying = 0;
    mCarried = nullptr;
    mPushing = 0;
    mPulling = 0;
}
