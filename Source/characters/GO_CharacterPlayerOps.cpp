#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"

#include <cmath>

// The character operations the players' input calls. Until the movement,
// jumping, climbing, rope, carrying and power work gives each its whole
// body, each does the least a player needs: run, jump, stomp, let go.

namespace
{
constexpr float kHalfPi = 1.5707963f;
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimRun = 1;
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimJumpStompDown = 12;
constexpr float kPriority = 0.25f;
} // namespace

void GO_Character::Jump(float scale, int32_t, int32_t)
{
    // One take-off: 5 x jump upward for one 1/60 s step, refused while a
    // jump is starting or the body already rises.
    if (mDead != 0 || mBody == nullptr || mDef == nullptr || mJumpFrames > 0 || mVelocity.y > 1.0f)
    {
        return;
    }
    AddForce(0.0f, 5.0f * mDef->mJump * scale, 1);
    mOnGround = 0;
    mJumping = 1;
    mJumpFrames = 3;
    mJumpPress = 1.0f;
    mAirTime = 0.0f;
    PlayAnimation(kAnimJumpUp, 0.1f, 1.0f, kPriority);
}

void GO_Character::StartStomp(float aimY)
{
    if (aimY >= 0.0f || mFallVoiceChannel >= 0)
    {
        return;
    }
    PlayAnimation(kAnimJumpStompDown, 0.1f, 1.0f, kPriority);
}

void GO_Character::MoveOnGround(Vector4 direction, float, float factor)
{
    if (mDef == nullptr || mBody == nullptr || mClingState > 0 || mThrowFlag == 1 ||
        (mIsAI == 0 && mReattachDelay > 0.0f))
    {
        return;
    }
    const float x = direction.x;
    if (x > 0.1f && mFacing >= 0.0f)
    {
        SetFacing(-kHalfPi, false);
    }
    else if (x < -0.1f && mFacing <= 0.0f)
    {
        SetFacing(kHalfPi, false);
    }
    SetVelocity2D(x * mDef->mMaxSpeed * factor, mVelocity.y);
    mMoveRequested = 1;
    PlayAnimation(kAnimRun, 0.2f, 1.0f, kPriority);
}

void GO_Character::UpdateStandAnimation(float)
{
    if (mCurrentAnim != kAnimStand)
    {
        PlayAnimation(kAnimStand, 0.3f, 1.0f, kPriority);
    }
}

void GO_Character::UpdateClimb(int32_t)
{
    mClimbFlag = 0;
}

void GO_Character::TryClimbLedge(Vector4, float, int32_t)
{
}

int32_t GO_Character::GrabRope(int32_t)
{
    return 0;
}

int32_t GO_Character::ReleaseSurface(int32_t)
{
    if (mClingState <= 0)
    {
        return 0;
    }
    mClingState = 0;
    mAttachedSurface = nullptr;
    return 1;
}

int32_t GO_Character::PickUp(int32_t, int32_t)
{
    return 0;
}

void GO_Character::PushPull(float)
{
}

void GO_Character::HoldObject(float)
{
}

void GO_Character::Throw(float)
{
    ClearCarry();
}

void GO_Character::UpdateTransit(float seconds, GO_Character*)
{
    // A negative time carries a running transit on; 1000 or more ends one.
    if (seconds < 0.0f)
    {
        mTransitTimer = -seconds;
    }
    else if (seconds >= 1000.0f)
    {
        mTransitTimer = 0.0f;
    }
}

void GO_Character::UpdateBurrowing(int32_t)
{
}
