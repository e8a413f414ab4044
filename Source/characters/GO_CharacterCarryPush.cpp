// A heavy object (or a device) held at the side and pushed or pulled along
// the ground with the move input, and the slope of the ground under the
// feet that the ground movement follows.
#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
enum PushAnim : int32_t
{
    kAnimPull = 15,
    kAnimPush = 16,
    kAnimHold = 19,
};

constexpr int32_t kVoicePushPull = 9;
constexpr float kPushTorque = 100.0f;

// The hands' distance from the held outline at the grab point: the nearer
// of its two segments (only the point itself when it has no neighbours).
float HandsDistanceFromGrabEdge(const GO_Character& c, const LinePoint* g)
{
    float d = Length2(c.mHandsPoint - g->mWorldPos);
    bool segment = false;
    for (const LinePoint* other : {g->mPrev, g->mNext})
    {
        if (other == nullptr)
        {
            continue;
        }
        const float s = SegmentPointDistance2D(g->mWorldPos, other->mWorldPos, c.mHandsPoint);
        d = segment ? std::min(d, s) : s;
        segment = true;
    }
    return d;
}

// The tangent of a probe's hit segment, turned to point the way the body faces.
Vector4 FacingTangent(const RayHit& hit, float f)
{
    const Vector4 a = hit.mPointA->mWorldPos;
    const Vector4 b = hit.mPointB->mWorldPos;
    Vector4 t = Vector3Normalize(VectorSet(a.x - b.x, a.y - b.y, a.z - b.z, 0.0f));
    if ((f > 0.0f && t.x < 0.0f) || (f < 0.0f && t.x > 0.0f))
    {
        t = t * -1.0f;
    }
    return t;
}

// Of a hit segment's two point normals the one with the larger y; the
// first on a tie.
Vector4 UpperNormal(const RayHit& hit)
{
    const Vector4 a = hit.mPointA->mWorldNormal;
    const Vector4 b = hit.mPointB->mWorldNormal;
    return b.y > a.y ? b : a;
}

bool HasSegment(const RayHit& hit)
{
    return hit.mHit && hit.mPointA != nullptr && hit.mPointB != nullptr;
}
} // namespace

void GO_Character::PushPull(float dt)
{
    mThrowScale = 0.5f;
    UpdateGrabPoint(0);
    const float s = mDef != nullptr ? mDef->mStrength : 0.0f;
    const float k = mSpeedTimer > 0.0f ? 2.0f : 1.0f;
    const float f = GetDirection().x;

    // The hands drifted off the grab edge: after the first half second the
    // hold is let go and taken again; before that the object is pulled back.
    if (mCarried != nullptr && mGrabSegment[0] != nullptr &&
        (mCurrentAnim == kAnimHold || mCurrentAnim == kAnimPush || mCurrentAnim == kAnimPull))
    {
        const float d = HandsDistanceFromGrabEdge(*this, mGrabSegment[0]);
        const float mass = mCarried->mMass;
        if (d > 1.5f && mPushPullTime > 0.5f)
        {
            ThrowObject(0.0f);
            mPushPullTime = 0.0f;
            PickUp(0, 1);
            return;
        }
        if (d > 0.5f && k * s > mass)
        {
            Vector4 v = Make2(mHandsPoint.x - mGrabPoint.x, mHandsPoint.y - mGrabPoint.y);
            if (Length2(v) > 1.0f)
            {
                v = Normalize2(v);
            }
            const float pull = std::min(0.2f * mass + s, 2.0f * mass) * 10.0f;
            mCarried->AddForceAtPos(v.x * pull, v.y * pull, mGrabPoint.x, mGrabPoint.y, 0);
        }
    }
    if (mOnGround == 0 || mCarried == nullptr)
    {
        return;
    }
    mPushPullTime += dt;

    // Push away from the body or pull toward it; the dead zone is 0.05
    // facing +x and 0.2 facing -x.
    const float m = mMoveInput.x;
    if ((f > 0.0f && m > 0.05f) || (f < 0.0f && m < -0.2f))
    {
        if (mVoiceTimer > 1.6f || mPushing == 0)
        {
            PlayVoice(kVoicePushPull, 0.85f);
        }
        mPulling = 0;
        mPushing = 1;
        PlayAnimation(kAnimPush, 0.3f, -1, 1.2f, 0, 0.0f, 0.25f);
    }
    else if ((f > 0.0f && m < -0.05f) || (f < 0.0f && m > 0.2f))
    {
        if (mVoiceTimer > 1.6f || mPulling == 0)
        {
            PlayVoice(kVoicePushPull, 0.85f);
        }
        mPushing = 0;
        mPulling = 1;
        PlayAnimation(kAnimPull, 0.3f, -1, 1.2f, 0, 0.0f, 0.25f);
    }
    else
    {
        mPushing = 0;
        mPulling = 0;
    }

    // Blocked by a line contact behind the body or right at it: nothing
    // moves this frame.
    if (mHasContact > 0)
    {
        const Vector4 p = mContactPoint;
        const bool behind = (f > 0.0f && mCentre.x > p.x) || (f < 0.0f && p.x > mCentre.x);
        if (behind || Length2(p - mCentre) < 0.2f * mSize)
        {
            return;
        }
    }

    // Strong enough: the object slides along the ground at the move input's
    // share of the top speed, rolled forward or back by a torque.
    GameObject* object = mCarried;
    const float mass = object->mMass;
    const float might = k * s;
    if (might > mass && object->mBody != nullptr)
    {
        const float maxSpeed = mDef != nullptr ? mDef->mMaxSpeed : 0.0f;
        const float vx = m * (1.0f - mass / might) * maxSpeed;
        object->WakeIfResting();
        const dReal* v = dBodyGetLinearVel(object->mBody);
        dBodySetLinearVel(object->mBody, dReal(vx), v[1], dReal(0));
        dBodySetAngularVel(object->mBody, dReal(0), dReal(0), dReal(0));
        if (!object->mIsRope)
        {
            const bool forward = (f > 0.0f && mPushing != 0) || (f < 0.0f && mPulling != 0);
            const bool back = (f > 0.0f && mPulling != 0) || (f < 0.0f && mPushing != 0);
            if (forward || back)
            {
                const float torque = (forward ? kPushTorque : -kPushTorque) * mass;
                dBodyAddTorque(object->mBody, dReal(0), dReal(0), dReal(torque));
            }
        }
    }

    // The character goes with the object, against the grab point, also when
    // it is too weak to move it.
    const float offset = f > 0.0f ? 0.1f * f * mHeight : 0.07f * f * mHeight;
    const Vector4 next =
        VectorSet(mPosition.x + object->mVelocity.x * dt + 0.5f * (mGrabPoint.x - offset - mHandsPoint.x),
                  mPosition.y - 0.01f, mPosition.z, mPosition.w);
    PlaceAt(next, 0.0f);
}

void GO_Character::UpdateGroundSlope()
{
    const RayHit& centre = mProbeHits[0];
    if (!HasSegment(centre))
    {
        return;
    }
    const float f = GetDirection().x;
    mSlopeTangent = FacingTangent(centre, f);
    mSlopeNormal = UpperNormal(centre);
    // A front probe that finds higher ground: the flatter of the two
    // segments leads, and the front's normal when it points more upward.
    const RayHit& front = mProbeHits[1];
    if (HasSegment(front) && front.mPoint.y > centre.mPoint.y)
    {
        const Vector4 t = FacingTangent(front, f);
        if (std::fabs(t.y) < std::fabs(mSlopeTangent.y))
        {
            mSlopeTangent = t;
        }
        const Vector4 n = UpperNormal(front);
        if (n.y > mSlopeNormal.y)
        {
            mSlopeNormal = n;
        }
    }
}

float GO_Character::GetGroundSlideFactor() const
{
    return 0.0f;
}
