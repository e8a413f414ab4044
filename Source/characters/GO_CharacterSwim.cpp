// Out of the normal footing: the scream of a fall off the level, and moving,
// tilting and animating in liquid and in the coconut's flight (flying is
// swimming with the fullest swim ability).
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "world/Level.h"

#include "characters/GO_CharacterCollisionShared.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
// Moves a character that liquid or flight carries instead of the ground. MoveInLiquid picks the
// stick or the idle path and hands the result to the body; SwimWithInput does the stick's share
// through mLastVelocity, the swim velocity kept between frames. SteerSwimming sets only targets
// for facing and tilt, which UpdateTurning and UpdateTilt then follow. mHoverTime ties movement to
// animation: it grows while a flyer idles and is cleared by the stick. The fall scream stands
// apart and runs from UpdateTimers.
constexpr float kPi = 3.14159265f;
constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeKiwi = 1;
constexpr int32_t kLava = 2;
constexpr int32_t kFallEvent = 8;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimFloating = 45;
constexpr int32_t kAnimSwimTop = 46;
constexpr int32_t kAnimSwimDive = 47;
constexpr int32_t kAnimSwimTread = 48;
constexpr int32_t kAnimFlyHover = 51;
constexpr int32_t kAnimFlyForward = 52;
} // namespace

void GO_Character::UpdateFreeFall()
{
    // A held channel means a scream is running, so no second one can start before this one has
    // ended.
    if (mFallVoiceChannel >= 0)
    {
        // Landing, rising or flying ends the scream at once.
        if (mOnGround != 0 || mVelocity.y > 0.0f || mFlightTimer > 0.0f)
        {
            if (gSoundManager != nullptr)
            {
                gSoundManager->Stop(mFallVoiceChannel);
            }
            mFallVoiceChannel = -1;
        }
        return;
    }
    // Only a descent below height 20 counts, and not in the level's first two seconds.
    if (!(mVelocity.y < 0.0f) || !(mPosition.y < 20.0f) || mOnGround != 0 || gLevel == nullptr ||
        !(gLevel->mClock > 2.0f))
    {
        return;
    }
    FreeFallScream();
}

// Nothing below within reach along the fall or under the body: the hero
// screams (an enemy has no scream and shows the float pose instead).
void GO_Character::FreeFallScream()
{
    // Faster falls look further ahead: at 20 units a second the reach is 13. The character must
    // also be lower than that above the level's bottom at y = 0, so a deep drop high up stays
    // silent.
    const float reach = 0.4f * std::fabs(mVelocity.y) + 5.0f;
    if (!(mPosition.y < reach))
    {
        return;
    }
    // The fall direction, straight down and about 45 degrees to each side; a hit on any of them
    // means there is something to land on.
    const Vector4 directions[4] = {Normalize2(mVelocity), Make2(0.0f, -1.0f), Normalize2(Make2(-0.99f, -1.0f)),
                                   Normalize2(Make2(0.99f, -1.0f))};
    for (const Vector4& d : directions)
    {
        RayHit hit;
        if (gLevel->RayCast(mTopPoint, d, reach, &hit, kRayFrontWithPictures, mCarried))
        {
            return;
        }
    }
    PlayVoice(kFallEvent, 0.8f);
    PlayAnimation(kAnimFloating, 0.05f, -1, 6.0f, 0, 0.0f, 0.25f);
    if (mFacingLockTimer <= 0.0f && mFallVoiceChannel < 0 && mTransitTimer <= 0.0f)
    {
        mFacing = 0.0f;
    }
}

void GO_Character::MoveInLiquid(float dt)
{
    // Kept from before the swim changes, for the blend at the end.
    const Vector4 vs = mVelocity;
    const bool flying = mFlightTimer > 0.0f;
    // A running special state makes the stick count as idle.
    const float length = mSpecialState > 0 ? 0.0f : Length2(mMoveInput);
    const int32_t mode = flying ? 2 : mJumpAbility;
    const bool surface = mSwimState == 2 || mSwimState == 3;
    mOnGround = 0;
    Vector4 input = mMoveInput;
    if (mSwimState == 1 && mode == 1)
    {
        // Such a swimmer rises whatever the stick says.
        mVelocity.y = std::min(mVelocity.y + 2.5f * FrameScale(), 6.0f);
        input.y = 0.5f;
    }
    if (length > 0.0f)
    {
        // At the surface mode 1 can only move sideways, while mode 2 may also dive but not climb
        // out.
        if (surface && mode == 1)
        {
            input.y = 0.0f;
        }
        else if (surface && mode == 2)
        {
            input.y = std::min(input.y, 0.0f);
        }
        SwimWithInput(input, flying, mode);
    }
    else
    {
        if (flying)
        {
            mHoverTime += dt;
        }
        mVelocity = mVelocity * (1.0f - 0.25f * FrameScale());
        if (FacingSettled())
        {
            mLastVelocity = Vector4{};
        }
        if (mSwimState == 1)
        {
            if (mode == 1)
            {
                // Left alone under water, mode 1 rises at up to 9, mode 2 drifts up at up to 1,
                // and the rest sink at up to 30.
                mVelocity.y = std::min(mVelocity.y + 2.5f * FrameScale(), 9.0f);
            }
            else if (mode == 2)
            {
                mVelocity.y = std::min(mVelocity.y + 0.5f * FrameScale(), 1.0f);
            }
            else
            {
                mVelocity.y = std::max(mVelocity.y - 3.1f * FrameScale(), -30.0f);
            }
        }
        else if (surface)
        {
            // The lower limit also cuts a fast fall to -0.5 at once, so an idle character settles
            // at the surface.
            mVelocity.y = std::max(mVelocity.y - 0.1f * FrameScale(), -0.5f);
        }
    }
    // Leaves before SetVelocity, so the body does not receive the velocity worked out above.
    if (EditorIsOpen() || mCurrentAnim == kAnimLedgeClimb || mBody == nullptr)
    {
        return;
    }
    EnableBody(mBody);
    const bool pulling = (mType == kTypeCoconut || mType == kTypeKiwi) && mSpecialState > 0;
    if (mLiquidKind != kLava && mAirTime > 0.3f && !pulling)
    {
        mVelocity = mVelocity + mLiquidFlow * 20.0f;
    }
    if (surface && mAirTime < 0.2f)
    {
        // A jump out of the surface keeps its start.
        return;
    }
    // Only 30 percent of the change takes effect per call, which smooths it: from rest, a wanted
    // speed of 10 gives 3.
    const Vector4 v = mVelocity * 0.3f + vs * 0.7f;
    SetVelocity(v.x, v.y, v.z, v.w);
    if (mSwimState == 3)
    {
        // Comes after SetVelocity, so the velocity just passed on does not include this pull.
        mVelocity.y -= 8.0f * dt;
    }
}

// Step 3 of the swim: the stick drives the carried swim velocity within
// the swim speed cap.
void GO_Character::SwimWithInput(Vector4 input, bool flying, int32_t mode)
{
    const float dt = Globals::gElapsedTime;
    const bool surface = mSwimState == 2 || mSwimState == 3;
    if (flying)
    {
        mHoverTime = 0.0f;
    }
    float b = 1.0f; // speed
    float c = 1.0f; // cap
    float e = 1.0f; // upward
    float a = 1.0f; // downward
    if (flying)
    {
        // Flight inside liquid is much slower than in the air, in both acceleration and cap.
        b = mSwimState > 0 ? 1.2f : 3.0f;
        c = mSwimState > 0 ? 0.8f : 2.0f;
    }
    else if (mSwimState == 1)
    {
        e = 1.25f;
        b = c = 0.85f;
    }
    else if (surface)
    {
        b = c = mode == 2 ? 0.99f : 0.85f;
    }
    if (mSpeedTimer > 0.0f)
    {
        b *= 2.0f;
        c *= 1.2f;
        a = 1.1f;
    }
    if (mHasContact != 0)
    {
        // A negative dot product means the swimmer heads into the surface, and that part is
        // mirrored. Velocity (3, -4) on a floor with normal (0, 1) becomes (3, 4).
        const float d = Dot2(mContactNormal, mLastVelocity);
        if (d < 0.0f)
        {
            mLastVelocity.x -= 2.0f * d * mContactNormal.x;
            mLastVelocity.y -= 2.0f * d * mContactNormal.y;
        }
    }
    const float speed = mDef != nullptr ? mDef->mSpeed : 0.0f;
    const float maxSpeed = mDef != nullptr ? mDef->mMaxSpeed : 0.0f;
    mLastVelocity = mLastVelocity + input * (2.0f * speed * b * dt);
    // The trail adds to the cap and fades in step 38, so extra speed runs out gradually.
    const float cap = maxSpeed * c + mTrailIntensity;
    const float upright = mLastVelocity.y > 0.0f ? e : a;
    // Dividing the vertical part makes the cap an ellipse. With cap 8 and e 1.25, rising at 12
    // measures 9.6 and is cut to 10, while sideways the limit stays 8.
    const float measured = std::sqrt(mLastVelocity.x * mLastVelocity.x +
                                     (mLastVelocity.y / upright) * (mLastVelocity.y / upright));
    if (measured > cap)
    {
        const Vector4 u = Vector3Normalize(mLastVelocity);
        mVelocity = VectorSet(u.x * cap, u.y * cap * upright, 0.0f, 0.0f);
        mLastVelocity = mVelocity;
    }
    else
    {
        mVelocity = mLastVelocity;
    }
    if (mSwimState > 0 && mSpeedTimer <= 0.0f)
    {
        // Water drag on the carried velocity.
        mLastVelocity = mLastVelocity * 0.9f;
    }
    // MoveInLiquid has already removed upward input for modes 1 and 2, so this concerns the other
    // swimmers.
    if (surface && input.y > 0.001f)
    {
        mVelocity.y = std::max(mVelocity.y - 0.1f * FrameScale(), -0.5f);
    }
}

void GO_Character::SteerSwimming(float)
{
    const bool flying = mFlightTimer > 0.0f;
    const bool transit = mTransitTimer > 0.0f;
    if (mSpecialState <= 0 && Length2(mMoveInput) > 0.0f && mHasJetpack <= 0.0f)
    {
        // With no sideways input the old facing stays.
        if (mMoveInput.x > 0.0f)
        {
            mFacing = -0.5f * kPi;
        }
        else if (mMoveInput.x < 0.0f)
        {
            mFacing = 0.5f * kPi;
        }
        const float rate = (mSpeedTimer > 0.0f ? 1.4f : 1.0f) * (flying ? 6.0f : 5.0f);
        if (!transit)
        {
            // Straight up gives 0, level about -1.57 and straight down about -3.14. The clamp
            // keeps acos defined if the stick goes past 1. The value is never positive, because
            // UpdateSurfaceFrame takes the left or right sign from mCurrentFacing.
            mTiltRate = rate;
            // The stick straight up keeps the body upright, down turns it head first.
            mTargetTilt = mSwimState == 2 || mSwimState == 3 ? -1.5f * std::fabs(mMoveInput.x)
                                                              : -std::acos(Clamp(mMoveInput.y, -1.0f, 1.0f));
        }
    }
    else if (!transit)
    {
        mTargetTilt = 0.0f;
        mTiltRate = flying ? 2.5f : 1.5f;
    }
}

void GO_Character::UpdateSwimAnimation(float)
{
    if (mSpecialState > 0)
    {
        return;
    }
    const float length = Length2(mMoveInput);
    if (mFlightTimer > 0.0f)
    {
        // The forward pose stays for the first half second without input, so letting go briefly
        // does not flicker to the hover.
        if (length > 0.1f || mHoverTime < 0.5f)
        {
            PlayAnimation(kAnimFlyForward, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        else
        {
            PlayAnimation(kAnimFlyHover, 0.5f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        return;
    }
    if (mCurrentAnim == kAnimLedgeClimb)
    {
        return;
    }
    // The time limits keep a short dip from starting the dive pose.
    if (mSwimState == 1 && mDiveTime > 0.8f && mAirTime > 0.6f)
    {
        if (mJumpAbility != 2)
        {
            PlayAnimation(kAnimSwimDive, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        else if (length > 0.1f)
        {
            PlayAnimation(kAnimSwimDive, 0.3f, -1, length + 0.4f, 0, 0.0f, 0.25f);
        }
        else if (mSwimIdleTime > 0.25f)
        {
            PlayAnimation(kAnimSwimTread, 0.3f, -1, 0.8f, 0, 0.0f, 0.25f);
        }
    }
    else if ((mSwimState == 2 || mSwimState == 3) && mAirTime > 0.2f)
    {
        if (length > 0.1f)
        {
            PlayAnimation(kAnimSwimTop, 0.3f, -1, length + 0.5f, 0, 0.0f, 0.25f);
        }
        else if (mSwimIdleTime > 0.25f)
        {
            PlayAnimation(kAnimSwimTread, 0.3f, -1, 0.5f * std::fabs(mMoveInput.y) + 0.8f, 0, 0.0f, 0.25f);
        }
    }
}
