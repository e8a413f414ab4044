// Ledges: the four probes that find a wall with a walkable top within
// reach, the climb start, and the scramble that pushes the character over
// the ledge (following a ledge that moves) until it stands on top.
#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterJumpShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace CharacterJump;

namespace
{
// The ledge probes see ropes (to pass over them), pictures and flagged
// objects; never a character's discs.
constexpr RayFilter kRayLedgeProbe = {0, 0, 1, 1, 1};
constexpr int32_t kMushroomDevice = 1;
constexpr int32_t kLedgeProbeCount = 4;

// Whether a probe's hit object can be climbed at all.
bool IsClimbableWall(const GameObject* o)
{
    return o != nullptr && !o->mIsRope && o->mPicIndex == 0 && !(o->mCarrierIgnoreTime > 0.0f) &&
           o->mMaterialType != kMaterialRubber && o->mDeviceType != kMushroomDevice;
}
} // namespace

bool GO_Character::TryClimbLedge(Vector4 direction, float heightFactor, const float* reach)
{
    if (mHoldingRope != 0 && CountRopeAnchors(mRopeObject, 0) == 1 && mRopePieceCount > 4)
    {
        return false;
    }
    if (mCurrentAnim == kAnimLedgeClimb)
    {
        UpdateLedgeScramble(direction, heightFactor);
        mLedgeHeld = TestLedge(direction, heightFactor, 1, nullptr) ? 1 : 0;
    }
    else if (mScrambling != 0)
    {
        StopScramble();
    }
    else if (mSinceScramble < 0.3f && mAirTime > 0.3f && mOnGround == 0 && mFeetClearance < 3.0f)
    {
        // Just off a ledge that stands still or moves away: no floating on.
        const float mx = mLedgeStart.mMotion.x;
        if (std::fabs(mx) < 0.02f || mx * GetFacingVector().x < -0.02f)
        {
            if (std::fabs(mMoveInput.x) <= 0.5f)
            {
                mVelocity.x *= 0.8f;
            }
            mVelocity.y -= 1.0f;
            SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
        }
    }
    if (mScrambling != 0)
    {
        return false;
    }
    return TestLedge(direction, heightFactor, 0, reach);
}

bool GO_Character::TestLedge(Vector4 direction, float heightFactor, int32_t climbing, const float* reach)
{
    if (gLevel == nullptr || (mHasContact == 0 && mPhysicsContact == 0 && mAirTime < 0.1f))
    {
        return false;
    }
    RayHit ledge;
    int32_t ledgeProbe = -1;
    if (!ProbeLedge(direction, heightFactor, reach, &ledge, &ledgeProbe) || !MayStartClimb(ledgeProbe))
    {
        return false;
    }
    if (climbing == 1)
    {
        mLedgeStart.mPoint = ledge.mPoint;
        return true;
    }
    StartLedgeClimb(ledge);
    return true;
}

// Step 1 and 2 of the ledge test: four probes, each a little higher and
// longer, toward the facing side. The ledge is where a probe meets a top,
// or, above the last wall, where a cast down from beyond the wall meets
// one. False without a ledge over a wall.
bool GO_Character::ProbeLedge(Vector4, float heightFactor, const float* reach, RayHit* ledge, int32_t* ledgeProbe)
{
    const bool onRope = mHoldingRope != 0;
    const bool inLiquid = mSwimState > 0;
    const Vector4 dir = Vector3Normalize(VectorSet(mFacing <= 0.0f ? 1.0f : -1.0f, 0.05f, 0.0f, 0.0f));
    float h = heightFactor > 1.0f ? heightFactor - 1.0f : Clamp(0.009f * mVelocity.y, 0.0f, 0.18f) * heightFactor;
    h = inLiquid ? 0.33f : h + 0.3f;
    const float liquidBase = mCentre.y - mHeight * std::max(0.2f * mBodyUp.y + 0.25f, 0.25f);
    bool wallBelow = false;
    for (int32_t i = 0; i < kLedgeProbeCount; ++i)
    {
        const float q = onRope ? RandomRange(0.7f, 1.3f) : RandomRange(0.9f, 1.1f);
        const float y = inLiquid ? liquidBase + 0.1f + mHeight * h * q * static_cast<float>(i)
                                 : mPosition.y + 0.1f + mHeight * h * q * static_cast<float>(i + 1);
        const Vector4 start = VectorSet(mCentre.x, y, 0.0f, 1.0f);
        const float length = reach != nullptr ? *reach
                                              : mSize + 0.2f + (onRope ? 0.7f : 0.0f) + 0.15f * static_cast<float>(i);
        RayHit hit;
        gLevel->RayCast(start, dir, length, &hit, kRayLedgeProbe, this);
        if (hit.mHit && IsClimbableWall(hit.mOwner))
        {
            if (wallBelow && hit.mNormal.y >= (onRope ? 0.3f + 1.0e-6f : 0.6f))
            {
                *ledge = hit;
                *ledgeProbe = i;
                return true;
            }
            wallBelow = true;
            continue;
        }
        if (!wallBelow)
        {
            continue;
        }
        // Over the wall: the top, when the way up to this height is free.
        RayHit up;
        const float rise = y - mPosition.y;
        if (rise > 0.0f &&
            gLevel->RayCast(mPosition, VectorSet(0.0f, 1.0f, 0.0f, 0.0f), rise, &up, kRayLedgeProbe, this))
        {
            return false;
        }
        RayHit top;
        const Vector4 beyond = start + dir * length;
        if (gLevel->RayCast(beyond, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), length, &top, kRayLedgeProbe, this) &&
            top.mOwner != nullptr && !top.mOwner->mIsRope && top.mOwner->mPicIndex == 0 && top.mNormal.y > 0.3f)
        {
            *ledge = top;
            *ledgeProbe = i;
            return true;
        }
        return false;
    }
    return false;
}

// Step 3: the stick and the moment must allow a climb.
bool GO_Character::MayStartClimb(int32_t ledgeProbe)
{
    if (mAirTime <= 0.18f && mRopeReleaseTime > 0.5f && mHasContact == 0)
    {
        return false;
    }
    const float x = mMoveInput.x;
    const float y = mMoveInput.y;
    if (y <= -0.2f || std::hypot(x, y) < 0.1f || (y < 0.0f && -y > std::fabs(x)))
    {
        return false;
    }
    const bool towardWall = mFacing <= 0.0f ? x >= 0.0f : x <= 0.0f;
    if (!towardWall && mHoldingRope == 0)
    {
        return false;
    }
    return ledgeProbe != 1 || y > 0.2f || mOnGround == 0;
}

// Steps 4 and 6: the climb starts and the scramble takes the character up.
void GO_Character::StartLedgeClimb(const RayHit& ledge)
{
    if (mHoldingRope != 0 && mRopeObject != nullptr && Vector3LengthScalar(mRopeObject->mPosition - mCentre) < 5.0f)
    {
        ReleaseRope(0);
    }
    if (mCurrentAnim != kAnimLedgeClimb)
    {
        float speed = mSpeedTimer > 0.0f ? 2.1f : 1.7f;
        float blend = 0.12f;
        int32_t next = -1;
        if (mSwimState == 1)
        {
            blend = 0.2f;
            next = kAnimSwimDive;
            speed = 1.4f;
        }
        else if (mSwimState == 2)
        {
            blend = 0.144f;
            speed *= 0.9f;
        }
        PlayAnimation(kAnimLedgeClimb, blend, next, speed, 4, 0.0f, 0.25f);
    }
    mLedgeStart.mMaterial = ledge.mOwner != nullptr ? ledge.mOwner->mMaterialType : 0;
    mLedgeStart.mFlag = ledge.mNormal.y;
    mJumping = 0;
    const Vector4 facing = GetFacingVector();
    const float objectX = ledge.mOwner != nullptr ? ledge.mOwner->mVelocity.x : 0.0f;
    if (mVelocity.x * facing.x < 0.0f || std::fabs(mVelocity.x) < std::fabs(objectX))
    {
        mVelocity.x = objectX;
    }
    if (mVelocity.y < 0.0f)
    {
        mVelocity.y *= 0.01f;
        SetForce(0.0f, 0.0f, 0);
    }
    SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    mLedgeStart.mPoint = ledge.mPoint;
    StartScramble();
    mSwimState = 0;
}

void GO_Character::UpdateLedgeScramble(Vector4, float)
{
    const float s = mCurrentFacing > 0.0f ? -1.0f : 1.0f;
    mLiquidFactor = 1.1f;
    // 2. Pulling away lets go.
    if (mRopeReleaseTime >= 0.7f && mMoveInput.x * s < 0.0f)
    {
        mVelocity = mVelocity * 0.4f;
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
        PlayAnimation(kAnimJumpDown, 0.3f, 0, 1.0f, 0, 0.0f, 0.25f);
        return;
    }
    // 3 and 4. The ledge's motion; a moving ledge is looked for again.
    mLedgeStart.mMotion = Vector4{};
    const LinePoint* g = FindNearestGridPoint(mLedgeStart.mPoint, nullptr, nullptr, 5, 0);
    if (g == nullptr)
    {
        StopScramble();
        return;
    }
    const Vector4 motion = VectorSet(g->mVel.x, g->mVel.y, 0.0f, 0.0f);
    mLedgeStart.mMotion = motion;
    const float speed = Vector3LengthScalar(motion);
    const Vector4 facing = GetFacingVector();
    if (speed > 0.01f && mLedgeHeld == 0)
    {
        const float along = Clamp(Vector3DotScalar(Vector3Normalize(motion), Vector3Normalize(mVelocity)), 0.0f, 1.0f);
        const float r = mSize + 0.2f + (mHoldingRope != 0 ? 0.7f : 0.0f) + Clamp(4.0f * speed * along, 0.0f, 1.0f);
        TestLedge(facing, 1.0f, 1, &r);
    }
    // 6. Where the push aims: from low on the body to the ledge.
    const float w = mSwimState == 1 ? 0.5f : 1.0f;
    const float yb = mCentre.y - 1.2f * mSize - (mType == kTypeCarrot ? 0.9f : 0.0f);
    Vector4 d = mLedgeStart.mPoint - VectorSet(mCentre.x, yb, mCentre.z, mCentre.w);
    if (Vector3LengthScalar(d) > 1.0f)
    {
        d = Vector3Normalize(d);
    }
    if (mSwimState == 1)
    {
        StopScramble();
    }
    PushOverLedge(motion, d, s, w);
    if (ScrambleEnds(motion, s))
    {
        StopScramble();
    }
    // 10. Dust from the ledge's edge.
    const Vector4 ledgePoint = mLedgeStart.mPoint;
    SpawnImpactBurst(VectorSet(ledgePoint.x, ledgePoint.y + 0.3f, ledgePoint.z, ledgePoint.w),
                     VectorSet(0.5f * d.x, 0.5f * d.y + 0.1f, 0.5f * d.z, 0.5f * d.w), mLedgeStart.mMaterial,
                     4.0f, 1.1f, 1.0f, 0, 0.65f, 0.9f, 0.0f);
}

// Steps 5, 7 and 8 of the scramble: the push toward the ledge with the
// ledge's own motion, and the speed caps that grow with it.
void GO_Character::PushOverLedge(Vector4 motion, Vector4 aim, float side, float w)
{
    const float k1 = Clamp(Vector3DotScalar(Vector3Normalize(motion), GetFacingVector()), 0.0f, 1.0f);
    const float k2 = Clamp(10.0f * motion.y, 0.0f, 1.0f);
    const float base = 0.5f * mDef->mMaxSpeed + 6.0f;
    const float f = Clamp(mLedgeStart.mFlag + Clamp(1.0f - mScrambleTime, 0.0f, 1.0f), 0.0f, 1.0f);
    const float boost = mSpeedTimer > 0.0f ? 1.3f : 1.0f;
    const float capX = f * (60.0f * std::fabs(motion.x) * k1 + base) * boost;
    const float capY = f * (40.0f * std::fabs(motion.y) * k2 + base) * boost;
    if (mSpeedTimer > 0.0f && mTransitTimer <= 0.0f)
    {
        mTiltRate *= 1.5f;
    }

    const float m = mClingMass;
    const Vector4 ledge = mLedgeStart.mPoint;
    float q = 0.2f;
    if (Vector3LengthScalar(motion) >= 0.02f)
    {
        q = 1.0f;
    }
    else if ((ledge.x - mCentre.x) * side > 0.0f)
    {
        q = std::min(1.0f, std::fabs(ledge.x - mCentre.x) + 0.4f);
    }
    float mx = 200.0f * m * motion.x;
    if (mx * side < 0.0f)
    {
        mx = 0.0f;
    }
    const float my = std::max(0.0f, 200.0f * m * motion.y);
    float fx = mx + 96.0f * m * side * w * q;
    const float fy = my + 192.0f * m * w * (aim.y + 0.1f);
    if (mHasContact != 0)
    {
        const LinePoint* p = FindNearestGridPoint(mContactPoint, nullptr, mTouchObject, 2, 0);
        if (p != nullptr && p->mWorldNormal.y < -0.5f && fx * side > 0.0f)
        {
            // Under a ceiling: away from it.
            fx = -fx;
        }
    }
    AddForce(fx, fy, 0);

    if (mBody == nullptr)
    {
        return;
    }
    const dReal* b = dBodyGetLinearVel(mBody);
    const float vx = static_cast<float>(b[0]);
    const float vy = static_cast<float>(b[1]);
    float cappedX = vx;
    if (std::fabs(vx) > capX)
    {
        cappedX = std::copysign(capX, vx);
        mVelocity.x = cappedX;
        mVelocity.y = vy;
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    }
    if (std::fabs(vy) > capY)
    {
        mVelocity.x = cappedX;
        mVelocity.y = std::copysign(capY, vy);
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    }
    if ((motion.x > 0.01f && mVelocity.x < 0.0f) || (motion.x < -0.01f && mVelocity.x > 0.0f))
    {
        mVelocity.x = 0.0f;
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    }
}

// Step 9: the character stands on the ledge, is past it, above it, pulls
// down, lets go of the stick or bumps into something above the ledge.
bool GO_Character::ScrambleEnds(Vector4 motion, float side)
{
    const Vector4 ledge = mLedgeStart.mPoint;
    const float clearance = mFeetClearance;
    const float hy = mPosition.y - ledge.y;
    const float dx = side > 0.0f ? mCentre.x - ledge.x - Clamp(2.0f * motion.x, 0.0f, 1.0f)
                                 : ledge.x - mCentre.x + Clamp(2.0f * motion.x, -1.0f, 0.0f);
    const RayHit& below = mProbeHits[0];
    if (clearance > -1.0f && clearance < 1.0f && below.mHit && below.mNormal.y > 0.6f && mScrambleTime > 0.2f)
    {
        return true;
    }
    if (dx > 0.1f && clearance > -1.0f && clearance < 4.0f)
    {
        return true;
    }
    if (hy > 1.0f || mMoveInput.y < -0.2f)
    {
        return true;
    }
    if (std::hypot(mMoveInput.x, mMoveInput.y) < 0.1f && mRopeReleaseTime > 0.7f)
    {
        return true;
    }
    return mHasContact != 0 && mContactPoint.y > ledge.y + mSize && (mContactPoint.x - mCentre.x) * side > 0.0f;
}
