// What an enemy does between attacks: bumps and probes with a target, the
// idle clips, patrolling and standing to look around.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/Level.h"

#include <cmath>

using namespace EnemyAI;

namespace
{
// A patrol turns this near either side of the level.
constexpr float kEdgeTurnDistance = 3.0f;

// Zero counts as negative here, so a caller comparing two sides has to rule out zero separately.
bool Sign(float v)
{
    return v > 0.0f;
}

// Relies on the look and idle clips having consecutive ids: 57 to 62 takes in both looks and the
// idles.
bool IdleOrLookClip(int32_t anim)
{
    return anim >= kAnimLook1 && anim <= kAnimIdle4;
}

// Leaves out the look clips 57 and 58, so a look does not raise mStandFlag.
bool StandingClip(int32_t anim)
{
    return (anim >= kAnimIdle1 && anim <= kAnimIdle4) || anim == kAnimVictory;
}

// Something an enemy walking into it turns away from.
bool TurnsAway(const GameObject* object)
{
    return object != nullptr && (object->mMaterialType == kMaterialMolten || object->mMaterialType == kMaterialSharp ||
                                 object->mTopTexEdgeIndex == 9 || object->mTopTexEdgeIndex == 7);
}
} // namespace

// Raising mAlert here makes AIPatrol return early, so the patrol does not steer an enemy that is
// busy with a target.
void GO_Character::AIWithTarget(GO_Character*, float dt)
{
    mFlightState = kOnFoot;
    mAlert = 1.0f;
    const float standTime = RandomRange(1.5f, 3.0f);
    mBumpClock += dt;
    // A wall met on the side it faces turns it round to stand a while.
    const bool bumpAhead = mBumpFlag != 0 && mFacing != 0.0f && Sign(mCurrentFacing) == Sign(mFacing) &&
                           Sign(mFacing) == Sign(mBumpSide) && mBumpSide != 0.0f && mCurrentFacing != 0.0f;
    // Signs are compared because positive facings look toward -x and mBumpSide is matched on the
    // same convention. The zero tests are needed since Sign would treat 0 as a negative side.
    if (bumpAhead && mAttackFlag == 0)
    {
        TurnAround();
        mWaitTimer = standTime;
        mWalking = 0.0f;
    }
    // A hot dog in the air looks where it flies, not ahead of its feet.
    if (!(mType == kHotdogType && mOnGround == 0))
    {
        AIObstacleProbes();
    }
}

// Casts one ray at head height and one at the feet, so an obstacle that only one of them meets
// still counts. The reach grows with the body: a size of 1 probes 4 units ahead. Returns true only
// when it turned the character.
bool GO_Character::AIObstacleProbes()
{
    const Vector4 ahead = GetFacingVector();
    const float length = mSize + 3.0f;
    RayHit head;
    RayHit feet;
    const bool headHit = AIRay(mTopPoint, ahead, length, &head);
    const bool feetHit = AIRay(mCentre - mBodyUp * mSize, ahead, length, &feet);
    // In the middle of a turn the hits are ignored, otherwise one obstacle could trigger a second
    // turn.
    if (!FacingSettled())
    {
        return false;
    }
    if ((headHit && TurnsAway(head.mOwner)) || (feetHit && TurnsAway(feet.mOwner)))
    {
        TurnAround();
        return true;
    }
    return false;
}

void GO_Character::AIIdle()
{
    const int32_t anim = mCurrentAnim;
    const bool mayIdle = mWalking <= 0.0f && mAiming <= 0.0f && FacingSettled() && mWaitTimer <= 0.0f &&
                         !OnSlipperySurface(*this) && !Immersed(*this) && !IdleOrLookClip(anim);
    // Rolled on each call, not per second, so how often idles start depends on the step rate.
    // About one call in 200 passes, and without a recent hit only about a quarter of those play a
    // clip.
    if (mayIdle && Random01() > 0.995f)
    {
        if (mHitStun > 0.0f)
        {
            // A recent hit shows in the types' own idle clips.
            if (mType == kHamType)
            {
                PlayAnimation(kAnimIdle3, 0.2f, 0, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceIdle3, 1.2f);
            }
            else if (mType == kWedgeType)
            {
                PlayAnimation(kAnimIdle1, 0.2f, 0, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceIdle1, 1.2f);
            }
            else if (mType == kCheddarType)
            {
                PlayAnimation(kAnimIdle4, 0.2f, 0, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceIdle4, 1.2f);
            }
        }
        else if (RandomMod1000() < 250)
        {
            PlayAnimation(kAnimIdle1, 0.2f, 0, 1.0f, 0, 0.0f, 0.25f);
            PlayVoice(kVoiceIdle1, 0.9f);
        }
    }
    // Reads mCurrentAnim again instead of the saved anim, because a clip may have just been
    // started above. AIStandAndLook uses the flag to keep the enemy standing.
    mStandFlag = StandingClip(mCurrentAnim) ? 1 : 0;
    if (mStandFlag != 0)
    {
        mWalking = 0.0f;
        mMoveInput = Vector4{};
    }
}

void GO_Character::AIPatrol(float dt)
{
    if (!(mWalking > 0.0f) || mAlert > 0.0f || !FacingSettled())
    {
        return;
    }
    const Vector4 ahead = GetFacingVector();
    if (mType == kHotdogType)
    {
        RayHit low;
        RayHit high;
        // The two rays start a quarter of the size below the centre and 0.9 of it above, and reach
        // 2.5 sizes ahead.
        const bool lowHit = AIRay(mCentre - mBodyUp * (0.25f * mSize), ahead, 2.5f * mSize, &low);
        const bool highHit = AIRay(mCentre + mBodyUp * (0.9f * mSize), ahead, 2.5f * mSize, &high);
        const bool touchingAhead = mHasContact != 0 && (mContactPoint.x - mCentre.x) * ahead.x > 0.0f;
        if (lowHit || highHit || touchingAhead)
        {
            TurnAround();
        }
    }
    const float width = gLevel != nullptr ? gLevel->mLevX : 0.0f;
    // Testing the heading as well as the position lets an enemy near the edge walk back inward
    // without turning again. With a width of 100 it turns beyond 97 going right and below 3 going
    // left.
    if ((ahead.x > 0.0f && mCentre.x > width - kEdgeTurnDistance) || (ahead.x < 0.0f && mCentre.x < kEdgeTurnDistance))
    {
        TurnAround();
    }
    if (mFacing == 0.0f && mAttackFlag == 0 && !Immersed(*this) && !FacingLocked())
    {
        mFacing = kHalfPiAI;
    }
    // Runs down toward zero from either sign and is clamped there: 0.05 with a step of 0.1 ends at
    // 0, not -0.05.
    mTurnImpulse = mTurnImpulse > 0.0f ? std::max(0.0f, mTurnImpulse - dt) : std::min(0.0f, mTurnImpulse + dt);
    // Both facings must agree in sign before a step is taken, so the enemy does not walk while
    // still swinging round.
    const bool facingLeft = mFacing > 0.0f && mCurrentFacing > 0.0f;
    const bool facingRight = mFacing < 0.0f && mCurrentFacing < 0.0f;
    if (!facingLeft && !facingRight)
    {
        return;
    }
    mMoveInput = VectorSet(facingLeft ? -1.0f : 1.0f, 0.0f, 0.0f, 0.0f);
    MoveOnGround(mMoveInput, dt, 1.0f);
    if (mOnIce != 0 && mCurrentAnim != kAnimSlideForward)
    {
        PlayAnimation(kAnimSlideForward, 0.3f, -1, 1.5f, 0, 0.0f, 0.25f);
    }
    if (mType == kHotdogType && mFlightState != kOnFoot && mWaitTimer <= 0.0f && mCurrentAnim != kAnimFlyRun)
    {
        PlayAnimation(kAnimFlyRun, 0.3f, -1, 1.5f, 0, 0.0f, 0.25f);
    }
}

void GO_Character::AIStandAndLook(float dt)
{
    if (mAiming > 0.0f || mPowerLiftTime != 0.0f)
    {
        return;
    }
    // Holds the clock that AIWithTarget advances at zero until the last half second of the wait. A
    // wait of 2 seconds keeps it there for about 1.5.
    if (mWaitTimer > 0.5f)
    {
        mBumpClock = 0.0f;
    }
    const bool firmGround = mOnGround != 0 && !OnSlipperySurface(*this);
    if (mWaitTimer > 0.0f)
    {
        // Losing firm ground cancels the rest of the wait. mWalking is left alone until a later
        // call decides it.
        if (!firmGround)
        {
            mWaitTimer = 0.0f;
            return;
        }
        TakeGroundVelocity(*this);
        mWaitTimer -= dt;
        const int32_t anim = mCurrentAnim;
        // Hit reactions count as looking so that a look clip does not cut them off.
        const bool looking = anim == kAnimLook1 || anim == kAnimLook2 || anim == kAnimHitForwardId ||
                             anim == kAnimHitBackwardId || anim == kAnimHitAlt;
        if (!looking)
        {
            if (mReachResult > 0)
            {
                PlayAnimation(kAnimIdle4, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceIdle4, 1.2f);
            }
            else if (Random01() < 0.6f)
            {
                PlayAnimation(kAnimLook1, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceLook1, 0.8f);
            }
            else
            {
                PlayAnimation(kAnimLook2, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
                PlayVoice(kVoiceLook2, 0.8f);
            }
        }
        mWalking = 0.0f;
        return;
    }
    // The wait is over, but a standing clip found by AIIdle still holds the enemy in place.
    // Otherwise mWalking goes back to 1, which AIPatrol needs before it moves.
    if (mStandFlag != 0)
    {
        mWalking = 0.0f;
        if (firmGround)
        {
            TakeGroundVelocity(*this);
        }
        return;
    }
    mWalking = 1.0f;
}
