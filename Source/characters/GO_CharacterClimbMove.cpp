// Climbing, second half: the hands moving along the surface, the climbing
// animation, grabbing the edge of the ground from above, letting go, and the
// hold of a climb over a ledge.

#include "characters/GO_CharacterClimbShared.h"

#include "audio/SoundManager.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

using namespace character_lines;
using namespace CharacterClimb;

namespace
{
constexpr int32_t kSoundGrab = 14;
constexpr int32_t kRotatedTries = 19;
constexpr float kRotatedTryStep = 0.05f;

Vector4 NormalOf(const LinePoint* p)
{
    return Make2(p->mWorldNormal.x, p->mWorldNormal.y);
}

// v turned by the angle about z.
Vector4 Turned(Vector4 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Make2(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

// Step 6: a clinging character (or one under a ceiling it may take) moves
// its hands along the outline by this frame's step, searching again along
// the held segment and then in turned directions when the first search
// finds too little.
void GO_Character::MoveAlongSurface(ClimbStep* step)
{
    const Vector4 in = mMoveInput;
    const bool underCeiling = mCeilingFound != 0 && (mGroundCarry.y == 0.0f || in.y > 0.5f ||
                                                     (mOnGround == 0 && mFeetClearance > -0.3f && mAirTime <= 0.5f));
    if (mClingState == 0 && !underCeiling)
    {
        return;
    }
    mJumpFrames = 0;
    if (mClingState == 0)
    {
        step->mNewAttach = true;
    }
    const bool settled = FacingSettled();
    if (mClingState == kClingCeiling && !step->mTurned && settled)
    {
        if (in.x > 0.2f)
        {
            FaceForClimb(-kHalfPi);
        }
        else if (in.x < -0.2f)
        {
            FaceForClimb(kHalfPi);
        }
    }
    const LinePoint* first = mSurfacePoints[0];
    if (mClingState != 0 && first != nullptr && mCurrentAnim != kAnimLedgeClimb)
    {
        // Facing away from the wall held: turn round to face it.
        const bool facesPlusX = mFacing < 0.0f;
        const float nx = first->mWorldNormal.x;
        if ((nx > 0.75f && facesPlusX) || (nx < -0.75f && mFacing > 0.0f))
        {
            SetTiltRate(8.0f);
            if (mCeilingFound == 0 && settled && std::fabs(mTilt) > 0.75f)
            {
                SetTargetTilt(-0.75f, false);
            }
            FaceForClimb(facesPlusX ? kHalfPi : -kHalfPi);
        }
    }
    if (mClingState == 0 && mClimbTime > 0.5f)
    {
        mClimbTime = 0.0f;
        AttachToSurface(kClingWall);
    }

    Vector4 d = Normalize2(in);
    const bool forced = mCurrentAnim == kAnimLedgeClimb && mAnimTime > 0.7f;
    if (forced)
    {
        d = Normalize2(Make2(1.0f, 1.0f));
    }
    if (std::fabs(in.x) > 0.1f || std::fabs(in.y) > 0.1f || step->mNewAttach || forced)
    {
        const Vector4 from = mAttachPoint;
        const float s = step->mStep;
        if (step->mNewAttach)
        {
            d = Make2(mClimbSide == 1 ? 1.0f : -1.0f, 0.0f);
            mAttachPoint = FindLineAttachPoint(from, d, s, 1, 0, 1, 1);
        }
        else
        {
            Vector4 found = FindLineAttachPoint(from, d, s, 0, 0, 1, 1);
            const LinePoint* a = mSurfacePoints[0];
            const LinePoint* b = mSurfacePoints[1];
            if (Length2(found - from) < 0.5f * s && a != nullptr && b != nullptr && a != b)
            {
                // Short: along the held segment, the way the move goes.
                Vector4 run = Normalize2(a->mWorldPos - b->mWorldPos);
                if (Dot2(run, d) < 0.0f)
                {
                    run = run * -1.0f;
                }
                d = run;
                found = FindLineAttachPoint(from, d, s, 0, 0, 1, 1);
            }
            const Vector4 aim = Normalize2(in);
            for (int32_t k = 1; k <= kRotatedTries && Length2(found - from) < 0.5f * s && Length2(aim) > 0.0f; ++k)
            {
                const float angle = kRotatedTryStep * static_cast<float>(k) * (k % 2 == 1 ? 1.0f : -1.0f);
                found = FindLineAttachPoint(from, Turned(aim, angle), s, 0, 0, 0, 1);
            }
            mAttachPoint = found;
            mClingMayGrabRope = 1;
        }
    }
    mClimbMoving = (mSurfaceFound != 0 || std::fabs(mTargetTilt - mTilt) > 0.1f) ? 1 : 0;
}

// Step 7: hanging still, or climbing, unless a ledge climb plays.
void GO_Character::ChooseClimbAnimation()
{
    if (mClingState == 0 || mCurrentAnim == kAnimLedgeClimb)
    {
        return;
    }
    if (mClimbMoving == 0)
    {
        PlayAnimation(mClingState == kClingCeiling ? kAnimUnderhangHang : kAnimLedgeHang, 0.2f, -1, 1.0f, 0, 0.0f,
                      0.25f);
    }
    else if (mCurrentAnim != kAnimWallClimb)
    {
        PlayAnimation(kAnimWallClimb, 0.2f, -1, 2.2f, 0, 0.0f, 0.25f);
    }
}

// Step 8: a player pressing down on the ground (or an enemy let to attach)
// takes hold of the outline ahead and below its feet and hangs from it.
void GO_Character::GrabEdgeFromGround()
{
    const Vector4 in = mMoveInput;
    const bool asked = mIsAI == 0
                           ? in.y < -0.6f && mGroundPoint != nullptr && mReattachDelay <= 0.0f && mSpecialState <= 0
                           : mReattachDelay > 0.0f;
    const bool clinging = mClingState != 0;
    if (!asked || !((mOnGround != 0 && !clinging) || (clinging && mSurfacePoints[0] == nullptr)) || mPushing != 0 ||
        mPulling != 0 || !FacingSettled() || mOnIce != 0 || mOnRubber != 0.0f)
    {
        return;
    }
    const Vector4 forward = GetDirection();
    Vector4 d = Normalize2(Make2(0.3f * forward.x, in.y));
    float reach = mHeight;
    float groundReach = mHeight;
    if (Length2(d) == 0.0f)
    {
        d = Make2(forward.x, forward.y);
        reach = 0.2f * mHeight;
        groundReach = 0.18f * mHeight;
    }
    if (in.x <= 0.5f)
    {
        PlayAnimation(kAnimLedgeHang, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
    else
    {
        PlayAnimation(kAnimWallClimb, 0.2f, -1, 2.8f, 0, 0.0f, 0.25f);
    }
    // The first search starts from the hands (it is given no start of its
    // own); finding nothing, it starts again from the ground under the body.
    const Vector4 ground = mProbeHits[0].mPoint;
    const Vector4 hands = Make2(mHandsPoint.x, mHandsPoint.y);
    Vector4 at = hands;
    if (mReattachDelay != 0.5f)
    {
        at = FindLineAttachPoint(hands, d, reach, 1, 0, 0, 0);
    }
    if (mReattachDelay == 0.5f || (at.x == hands.x && at.y == hands.y))
    {
        at = FindLineAttachPoint(ground, d, groundReach, 1, 0, 0, 0);
    }
    mAttachPoint = at;
    mGroundNormal = Normalize2(mAttachPoint - ground);
    SetTargetTilt(-Vector2AngleBetweenNormals(Make2(0.0f, 1.0f), mGroundNormal).x, false);
    if (mGroundNormal.x * GetFacingVector().x < 0.0f)
    {
        mGroundNormal.x = -mGroundNormal.x;
    }
    if (!clinging)
    {
        gSoundBank.QueueSound(kSoundGrab, 0.1f, 1.0f);
    }
    AttachToSurface(kClingWall);
    mReattachDelay = 0.4f;
    if (mTilt == 0.0f || mTiltRate < 8.5f)
    {
        SetTiltRate(8.5f);
    }
}

// Step 9: the feet reaching the ground, or a player pushing away from the
// wall, end the cling.
void GO_Character::LetGoOfSurface()
{
    if (mClingState != 0 && gLevel != nullptr && mReattachDelay <= 0.0f && FacingSettled() && mCeilingFound == 0)
    {
        RayHit hit;
        const float length = mFootRatio * mHeight - 0.75f;
        if (length > 0.0f && gLevel->RayCast(mCentre, mBodyUp * -1.0f, length, &hit, kRayFrontWithPictures, nullptr))
        {
            ReleaseSurface(0);
        }
    }
    if (WantsToLetGo() != 0)
    {
        ReleaseSurface(0);
    }
}

int32_t GO_Character::WantsToLetGo()
{
    const LinePoint* p1 = mSurfacePoints[0];
    const LinePoint* p2 = mSurfacePoints[1];
    if (mIsAI != 0 || p1 == nullptr || p2 == nullptr)
    {
        return 0;
    }
    // The way the held stretch of outline faces, smoothed over its neighbours.
    Vector4 sum = {};
    for (const LinePoint* p : {p1, p2})
    {
        sum = sum + NormalOf(p);
        if (p->mPrev != nullptr)
        {
            sum = sum + NormalOf(p->mPrev);
        }
        if (p->mNext != nullptr)
        {
            sum = sum + NormalOf(p->mNext);
        }
    }
    const Vector4 n = Normalize2(sum);
    const Vector4 in = Make2(mMoveInput.x, mMoveInput.y);
    const bool pushesAway = Length2(in) > 0.9f && Dot2(n, in) > 0.95f && std::fabs(in.x) > 0.6f;
    return pushesAway && mClimbProbes[0].mHit != 0 && mFeetClearance < 4.0f && mCeilingFound == 0 ? 1 : 0;
}

void GO_Character::SetLedgeClimbTarget(Vector4 target)
{
    mLedgeTarget = target;
    EnableBody(mBody);
    if (mCurrentAnim != kAnimLedgeClimb)
    {
        return;
    }
    if (mAnimTime >= 0.9f)
    {
        ReleaseSurface(0);
        if (mTransitTimer <= 0.0f)
        {
            mTiltRate = 0.0f;
            mTargetTilt = 0.0f;
        }
    }
    else
    {
        SetTargetTilt(0.0f, false);
    }
}
