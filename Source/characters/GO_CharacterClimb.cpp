// Climbing, first half: who may climb this frame, the climb over a ledge at
// the top of a wall, the four wall probes, the choice of the wall they found
// and the cling to it.

#include "characters/GO_CharacterClimbShared.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;
using namespace CharacterClimb;

namespace
{
constexpr int32_t kMushroomDevice = 1;

// A probe's hit counts unless it is missing, a rope, a bouncy mushroom or
// an object just thrown.
bool ClimbableHit(const RayHit& hit)
{
    const GameObject* o = hit.mOwner;
    return hit.mHit && o != nullptr && !o->mIsRope && o->mDeviceType != kMushroomDevice &&
           !(o->mCarrierIgnoreTime > 0.0f);
}

bool IsSlick(const GameObject* o)
{
    return o->mMaterialType == kMaterialIce || o->mMaterialType == kMaterialRubber;
}

float AngleFromUp(Vector4 v)
{
    return Vector2AngleBetweenNormals(Make2(0.0f, 1.0f), Normalize2(v)).x;
}

Vector4 NormalOf(const LinePoint* p)
{
    return p != nullptr ? Make2(p->mWorldNormal.x, p->mWorldNormal.y) : Vector4{};
}
} // namespace

void GO_Character::UpdateClimb(int32_t)
{
    ClimbStep step;
    if (!PassClimbGate(&step))
    {
        return;
    }
    if (StartClimbOverLedge() || !CastClimbProbes(&step))
    {
        return;
    }
    ChooseClimbWall(&step);
    if (!AttachToClimbWall(&step))
    {
        return;
    }
    MoveAlongSurface(&step);
    ChooseClimbAnimation();
    GrabEdgeFromGround();
    LetGoOfSurface();
}

void GO_Character::FaceForClimb(float angle)
{
    if (mFacingLockTimer <= 0.0f && mFallVoiceChannel < 0 && mTransitTimer <= 0.0f)
    {
        mFacing = angle;
        mTurnPending = 0.0f;
    }
}

Vector4 GO_Character::UpTurnedBy(float tilt) const
{
    const float sign = mCurrentFacing >= 0.0f ? -1.0f : 1.0f;
    return RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, tilt * sign, 0.0f));
}

// Step 1: nothing while scrambling, lifting, just after a player's jump or
// on a rope; an enemy climbs only while it clings or is let to attach.
bool GO_Character::PassClimbGate(ClimbStep* step)
{
    if (mScrambling > 0 || mCarryMode == 2 || (mIsAI == 0 && mAirPushLock > 0.0f))
    {
        return false;
    }
    if ((mIsAI != 0 && mClingState == 0 && mReattachDelay <= 0.0f) || mHoldingRope != 0)
    {
        return false;
    }
    mSurfaceFound = 0;
    mClingMayGrabRope = 0;
    const float maxSpeed = mDef != nullptr ? mDef->mMaxSpeed : 0.0f;
    step->mStep = FrameScale() * maxSpeed * 0.015f * (mSpeedTimer > 0.0f ? 2.0f : 1.0f);
    return true;
}

// Step 2: pushing up and along the wall at the top of it starts the climb
// over the ledge. True when the climb started (the step ends there).
bool GO_Character::StartClimbOverLedge()
{
    LinePoint* p1 = mSurfacePoints[0];
    LinePoint* p2 = mSurfacePoints[1];
    const Vector4 in = mMoveInput;
    const bool facesPlusX = mFacing < 0.0f;
    const bool facesMinusX = mFacing > 0.0f;
    if (mClingState == 0 || p1 == nullptr || p2 == nullptr || std::hypot(in.x, in.y) <= 0.3f || in.y <= -0.1f ||
        (facesPlusX && in.x <= -0.1f) || (facesMinusX && in.x >= 0.1f))
    {
        return false;
    }
    // The ledge is the sharper of the two corners.
    const float b1 = 1.0f - Dot2(NormalOf(p1), p1->mPrev != nullptr ? NormalOf(p1->mPrev) : NormalOf(p1));
    const float b2 = 1.0f - Dot2(NormalOf(p2), NormalOf(p1));
    const float b3 = 1.0f - Dot2(p2->mNext != nullptr ? NormalOf(p2->mNext) : NormalOf(p2), NormalOf(p2));
    const LinePoint* ledge = b2 + b1 <= b3 + b2 ? p2 : p1;
    if (std::fabs(in.x) < 0.8f && in.y < 0.0f)
    {
        return false; // pressing down never climbs
    }
    bool top = false;
    for (const LinePoint* p : {p1, p2})
    {
        const Vector4 e = p->mWorldEdgeNormal;
        top = top || (e.y > 0.7f && (facesMinusX ? e.x > -0.3f : e.x < 0.3f));
    }
    const bool climbing = mCurrentAnim == kAnimLedgeClimb;
    const Vector4 at = Make2(ledge->mWorldPos.x, ledge->mWorldPos.y);
    if (!(mBodyUp.y > 0.8f) || !(top || climbing) || !(p1->mWorldPos.y > mCentre.y - 1.4f) ||
        !(p2->mWorldPos.y > mCentre.y - 1.4f) || !(climbing || Length2(mHandsPoint - at) < 2.0f) ||
        mHoldingRope != 0 || !IsLedgeReachable(p1) || !IsLedgeReachable(p2) || mCeilingFound != 0)
    {
        return false;
    }
    mLedgePoint = at;
    mAttachPoint = at;
    mAttachDistance = 0.0f;
    mLedgeStart.mPoint = at;
    mLedgeStart.mFlag = 1.0f;
    mLedgeStart.mMotion = p1->mVel;
    mLedgeStart.mMaterial = p1->mOwner != nullptr ? p1->mOwner->mMaterialType : 0;
    ReleaseSurface(0);
    StartScramble();
    PlayAnimation(kAnimLedgeClimb, 0.07f, -1, 1.8f, 4, 0.0f, 0.25f);
    mJumping = 0;
    // The body climbs round the ledge's corner, which it must not catch on.
    mHolder = p1->mOwner;
    return true;
}

// Step 3: two probes ahead (low and high) and two behind. A slick wall met
// high ahead by a free character slides it off; false ends the step then.
bool GO_Character::CastClimbProbes(ClimbStep* step)
{
    const bool ai = mIsAI != 0;
    const float r = 0.2f * mHeight + (ai ? 1.5f : 1.0f) + (mMoveInput.y < -0.5f ? 0.5f : 0.0f);
    const float rb = (mOnGround != 0 && mClingState != 0) ? 1.5f : 1.2f;
    for (ClimbProbe& probe : mClimbProbes)
    {
        probe = ClimbProbe{};
    }
    mSlipperyContact = 0.0f;
    if (gLevel == nullptr)
    {
        return true;
    }
    const Vector4 low = mPosition + mBodyUp * (mHeight * 0.25f);
    const Vector4 high = mPosition + mBodyUp * (mHeight * 0.87f);
    const Vector4 side = Make2(mSide.x, mSide.y);
    Vector4 ahead = side;
    if (mSwimState > 1)
    {
        ahead = Make2(mFacing < 0.0f ? 1.0f : -1.0f, 0.0f);
    }
    auto store = [](ClimbProbe& probe, const RayHit& hit) {
        probe.mPoint = hit.mPoint;
        probe.mNormal = hit.mNormal;
        probe.mObject = hit.mOwner;
        probe.mHit = 1;
    };
    for (int32_t i = 0; i < 2; ++i)
    {
        ClimbProbe& probe = mClimbProbes[i];
        probe.mOrigin = i == 0 ? low : high;
        const Vector4 dir = i == 0 ? ahead : Normalize2(ahead - Make2(0.2f * mBodyUp.x, 0.2f * mBodyUp.y));
        const float fi = static_cast<float>(i);
        probe.mPoint = probe.mOrigin + dir * (r + 0.5f * fi);
        RayHit hit;
        gLevel->RayCast(probe.mOrigin - side * 0.2f, dir, r + 0.1f * fi, &hit, kRayFrontNoPictures, nullptr);
        if (!ClimbableHit(hit))
        {
            continue;
        }
        if (i == 1 && mClingState == 0 && IsSlick(hit.mOwner))
        {
            mSlipperyContact = 1.0f;
            if (mCurrentAnim != kAnimSlideClimb)
            {
                const float maxSpeed = mDef != nullptr ? mDef->mMaxSpeed : 0.0f;
                PlayAnimation(kAnimSlideClimb, 0.2f, kAnimJumpUp, maxSpeed * 0.25f, 3, 0.0f, 0.25f);
            }
            ReleaseSurface(0);
            return false;
        }
        store(probe, hit);
    }
    for (int32_t j = 0; j < 2; ++j)
    {
        ClimbProbe& probe = mClimbProbes[2 + j];
        probe.mOrigin = j == 0 ? low : high;
        const float reach = rb + 0.5f * static_cast<float>(j);
        probe.mPoint = probe.mOrigin - side * reach;
        RayHit hit;
        gLevel->RayCast(probe.mOrigin - side, side * -1.0f, reach, &hit, kRayBothNoPictures, nullptr);
        if (ClimbableHit(hit))
        {
            store(probe, hit);
        }
    }
    if (ai && mClimbProbes[0].mHit == 0)
    {
        // An enemy without a wall ahead looks for footing under its body.
        RayHit hit;
        const Vector4 from = mPosition + mBodyUp * (0.6f * mHeight);
        if (gLevel->RayCast(from, mBodyUp * -1.0f, 0.8f * mHeight, &hit, kRayFrontNoPictures, nullptr) &&
            hit.mOwner != nullptr && !hit.mOwner->mIsRope)
        {
            mClimbProbes[0].mPoint = hit.mPoint;
            mClimbProbes[0].mNormal = hit.mNormal;
            mClimbProbes[0].mHit = 1;
            step->mAIFoothold = true;
        }
        else
        {
            mClimbProbes[0].mOrigin = mPosition + mBodyUp * (0.15f * mHeight);
        }
    }
    return true;
}

// Step 4: the low and high front probes make a wall when the run between
// them leans the way the character faces; a high hit alone is the edge of
// an overhang to take. The tilt returns toward upright with nothing to hold.
void GO_Character::ChooseClimbWall(ClimbStep* step)
{
    ClimbProbe& low = mClimbProbes[0];
    ClimbProbe& high = mClimbProbes[1];
    const bool settled = FacingSettled();
    const bool facesPlusX = mFacing < 0.0f;
    const bool facesMinusX = mFacing > 0.0f;
    const bool bothHit = low.mHit != 0 && high.mHit != 0;
    if (bothHit)
    {
        const Vector4 w = Normalize2(high.mPoint - low.mPoint);
        if ((facesPlusX && w.x > -0.2f) || (facesMinusX && w.x < 0.2f))
        {
            step->mWallChosen = true;
        }
        else if (settled)
        {
            high.mHit = 0;
            SetTargetTilt(0.0f, false);
            mGroundNormal = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        }
    }
    if (high.mHit != 0)
    {
        if (mClingState == 0 && settled && std::fabs(mTargetTilt - mTilt) <= 0.1f)
        {
            mAttachPoint = high.mPoint;
            step->mNewAttach = true;
        }
        if (low.mHit == 0 && ((settled && mTilt == mTargetTilt) || mSwimState > 1))
        {
            const Vector4 n = Make2(high.mNormal.x, high.mNormal.y);
            const float t1 = Dot2(n, Normalize2(mVelocity));
            const float t2 = Dot2(n, Normalize2(mMoveInput));
            if ((mClingState == 0 && t1 < -0.01f && mOnGround == 0) || t2 < -0.01f)
            {
                if (mClingState == 0 && mClimbTime > 0.5f)
                {
                    mClimbTime = 0.0f;
                }
                AttachToSurface(kClingWall);
            }
        }
    }
    const bool highAlone = high.mHit != 0 && low.mHit == 0;
    const bool neither = high.mHit == 0 && low.mHit == 0 && mReattachDelay <= 0.0f;
    if ((highAlone || neither || step->mAIFoothold) && settled && mSwimState == 0)
    {
        if (step->mAIFoothold)
        {
            SetTargetTilt(mTargetTilt - 0.1f * FrameScale(), false);
        }
        else if (mLiquidFactor > 0.5f)
        {
            SetTiltRate(5.0f);
            SetTargetTilt(mTargetTilt + std::min(0.1f * FrameScale(), std::fabs(mTargetTilt)), false);
        }
    }
    mGroundNormal = UpTurnedBy(mTargetTilt);
    if (high.mHit != 0 && mClingState != 0)
    {
        if (mGroundTangent.x > 0.75f && facesPlusX)
        {
            mClimbSide = 1;
            FaceForClimb(mCurrentFacing);
        }
        else if (mGroundTangent.x < -0.75f && facesMinusX)
        {
            mClimbSide = -1;
            FaceForClimb(mCurrentFacing);
        }
    }
}

// Step 5: a player lets go of a wall that lies too flat or that it turns
// from; otherwise the character clings to the chosen wall and tilts along
// it, turning round on an overhang it pushes away from. With no wall, a
// wall cling with a ceiling above becomes a hang under the ceiling. False
// ends the step.
bool GO_Character::AttachToClimbWall(ClimbStep* step)
{
    const ClimbProbe& low = mClimbProbes[0];
    const ClimbProbe& high = mClimbProbes[1];
    const float tiltBefore = mTargetTilt;
    bool toCeiling = false;
    if (step->mWallChosen)
    {
        const Vector4 w2 = Normalize2(high.mPoint - low.mPoint);
        const Vector4 in = mMoveInput;
        const bool facesPlusX = mFacing < 0.0f;
        const bool facesMinusX = mFacing > 0.0f;
        const bool free = mClingState == 0;
        auto along = [&](float x) { return (facesPlusX && x > 0.0f) || (facesMinusX && x < 0.0f); };
        const bool inputAway = (facesPlusX && in.x < 0.0f) || (facesMinusX && in.x > 0.0f);
        if (mIsAI == 0)
        {
            if (w2.y < 0.85f && in.y >= -0.6f && (free || inputAway) && ReleaseSurface(1))
            {
                return false;
            }
            const bool against = (facesPlusX && in.x < -0.5f) || (facesMinusX && in.x > 0.5f);
            if ((free && !along(in.x) && !along(mVelocity.x) && std::fabs(in.y) < 0.1f) ||
                (free && mFacing * mCurrentFacing < 0.0f) || (!free && in.y > -0.6f && std::fabs(w2.x) > 0.8f) ||
                (against && in.y > -0.6f && mSplashTime > 0.0f) ||
                (free && mOnGround != 0 && mTargetTilt == 0.0f && in.y < 0.5f))
            {
                ReleaseSurface(0);
                return false;
            }
        }
        AttachToSurface(kClingWall);
        mGroundNormal = w2;
        mGroundTangent = mFacing >= 0.0f ? Make2(-w2.y, w2.x) : Make2(w2.y, -w2.x);
        const float a = AngleFromUp(w2);
        float tilt = 0.0f;
        if (mGroundNormal.y > 0.4f || mGroundTangent.y > 0.0f)
        {
            tilt = std::copysign(a, mGroundTangent.y);
        }
        else
        {
            // An overhang: pushing away from it turns the character round to
            // hang from its other side.
            tilt = -a;
            if (FacingSettled() && mBodyUp.y < 0.3f)
            {
                if (in.x < -0.2f && facesPlusX)
                {
                    FaceForClimb(kHalfPi);
                    mClimbSide = -1;
                    step->mTurned = true;
                    tilt = -AngleFromUp(low.mPoint - high.mPoint);
                }
                else if (in.x > 0.2f && facesMinusX)
                {
                    FaceForClimb(-kHalfPi);
                    mClimbSide = 1;
                    step->mTurned = true;
                    tilt = -AngleFromUp(low.mPoint - high.mPoint);
                }
            }
        }
        if (FacingSettled())
        {
            SetTargetTilt(tilt, false);
        }
    }
    else if (mClingState == kClingWall && mCeilingFound != 0)
    {
        AttachToSurface(kClingCeiling);
        SetTargetTilt(0.0f, false);
        toCeiling = true;
    }
    mGroundNormal = UpTurnedBy(toCeiling ? 0.0f : tiltBefore);
    return true;
}
