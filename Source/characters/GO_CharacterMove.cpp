// The animation gate, the idle choice and the ground movement: the move
// input turned into forces, velocities, facing and the run animations, the
// special surfaces (rubber bounces, ice slides) and the entry and exit of
// clinging and scrambling.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/UIState.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
constexpr float kHalfPi = 1.5707964f;

enum MoveAnim : int32_t
{
    kStand = 0,
    kRun = 1,
    kRunFast = 2,
    kSneak = 3,
    kVictory = 7,
    kJumpStart = 8,
    kJumpUp = 9,
    kStompLand = 13,
    kHold = 19,
    kThrow = 20,
    kRunHold = 21,
    kLedgeClimb = 26,
    kHitForward = 33,
    kHitBackward = 34,
    kChange = 35,
    kPortalIn = 36,
    kPortalOut = 37,
    kSpecialStraight = 38,
    kSpecialUp = 39,
    kSpecialDown = 40,
    kStarPower = 41,
    kStarPowerStand = 42,
    kSpecialFail = 43,
    kHotSurface = 44,
    kFloating = 45,
    kSwimWade = 50,
    kLook1 = 57,
    kDrowning = 63,
};

constexpr int32_t kSoundRubberWalk = 92;
constexpr int32_t kSoundReleaseSurface = 227;
constexpr int32_t kSoundScrambleMetal = 965;
constexpr int32_t kSoundScrambleEarth = 966;
constexpr int32_t kSoundScrambleWood = 967;
constexpr int32_t kSoundScrambleRock = 968;
// The scramble loop keeps the last of the character's looping channels.
constexpr int32_t kScrambleChannel = CharacterLife::kSoundChannelCount - 1;
constexpr int32_t kMaterialEarthToo = 48;
constexpr int32_t kCategoryMetal = 1;
constexpr int32_t kCategoryWood = 2;
constexpr int32_t kLeverDevice = 6;

float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

float FreezeTimer()
{
    return gUIState != nullptr ? gUIState->mFreezeTimer : 0.0f;
}

// Animations the stand choice leaves alone.
bool KeepsOwnIdle(int32_t anim)
{
    switch (anim)
    {
    case kFloating:
    case kThrow:
    case kSpecialStraight:
    case kSpecialUp:
    case kSpecialDown:
    case kVictory:
    case kHitBackward:
    case kHitForward:
    case kChange:
    case kPortalIn:
    case kPortalOut:
    case kSpecialFail:
    case kLook1:
        return true;
    default:
        return false;
    }
}
} // namespace

// The stick as MoveOnGround's steps read it: s its direction (scaled down
// when gentle), x the input's x after the air turn lock, a the acceleration
// factor and g the gentle scale.
struct GO_Character::MoveStick
{
    Vector4 s = {};
    float x = 0.0f;
    float a = 1.0f;
    float g = 1.0f;
    bool gentle = false;
};

bool GO_Character::PlayAnimation(int32_t animId, float blend, int32_t next, float speed, int32_t priority,
                                 float startTime, float nextBlend)
{
    // 1. Before the level's first second only a player's floating start may play.
    if (gLevel != nullptr && FreezeTimer() <= 0.0f && mIsAI == 0 && gLevel->mClock < 1.0f && animId != kFloating)
    {
        return false;
    }
    // 2. A hit plays at least 60 % of its clip.
    if ((mCurrentAnim == kHitForward || mCurrentAnim == kHitBackward) && mAnimPhase < 0.6f)
    {
        return false;
    }
    // 3. and 4. Animations loaded, and no falling scream.
    if (mDef == nullptr || mDef->mAllAnimationsLoaded == 0 || mFallVoiceChannel >= 0)
    {
        return false;
    }
    // 5. The star power has its own two.
    if (mBurrowTimer > 0.0f && animId != kStarPower && animId != kStarPowerStand)
    {
        return false;
    }
    // 6. The speed power-up plays everything faster and blends quicker.
    if (mSpeedTimer > 0.0f)
    {
        speed *= 1.5f;
        blend *= 0.7f;
    }
    // 7. The type's clip for the AnimId. The loader maps missing clips to
    // slot 0, but a table without the entry still refuses.
    AnimationSet& set = mDef->mAnimationSet;
    const int32_t slot = animId >= 0 && static_cast<size_t>(animId) < set.mClipSlots.size()
                             ? set.mClipSlots[static_cast<size_t>(animId)]
                             : -1;
    if (slot < 0)
    {
        // "This character doesn't have that animation available to them"
        return false;
    }
    // 8. Asking again for the playing AnimId only changes its speed.
    set.PlayClip(this, slot, animId, blend, next, speed, startTime, nextBlend);
    mAnimPriority = priority;
    return true;
}

bool GO_Character::IsBusy(int32_t priority) const
{
    return mAnimPriority > priority || mHoldingRope != 0;
}

void GO_Character::UpdateStandAnimation(float)
{
    if (mIdleLookTime > 0.0f || mOnGround == 0 || mAnimPriority > 0 || mHoldingRope != 0 ||
        KeepsOwnIdle(mCurrentAnim) || (mCurrentAnim == kHotSurface && mHotSurface > 0))
    {
        return;
    }
    const bool sliding = (mOnIce != 0 && Length2(mVelocity) >= 1.5f) || mOnRubber != 0.0f;
    if (!sliding)
    {
        if (mCarrotStarTimer > 0.0f || mInvincibleTimer > 0.0f || mTransitTimer > 0.0f)
        {
            PlayAnimation(kStarPowerStand, 0.2f, -1, 1.2f, 0, 0.0f, 0.25f);
        }
        else if (mBurrowTimer > 0.0f)
        {
            PlayAnimation(kStarPowerStand, 0.2f, -1, 1.8f, 0, 0.0f, 0.25f);
        }
        else if (mCurrentAnim != kStand)
        {
            PlayAnimation(kStand, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
    }
    // Now and then a standing character looks around, and returns to standing.
    if (mCurrentAnim == kStand && Random01() > 0.99f)
    {
        PlayAnimation(kLook1, 0.3f, kStand, 1.0f, 0, 0.0f, 0.25f);
    }
}

void GO_Character::TurnToward(float x, float threshold)
{
    float angle = 0.0f;
    if (x > threshold)
    {
        angle = -kHalfPi;
    }
    else if (x < -threshold)
    {
        angle = kHalfPi;
    }
    else
    {
        return;
    }
    if (mFacing != angle && mFacingLockTimer <= 0.0f && mFallVoiceChannel < 0 && mTransitTimer <= 0.0f)
    {
        mFacing = angle;
        mTurnPending = 0.0f;
    }
}

void GO_Character::MoveOnGround(Vector4, float dt, float factor)
{
    // 1. Just out of a portal, or leaving through the exit.
    if (mSinceTeleport < 0.3f || mExitState > 0)
    {
        return;
    }
    MoveStick stick;
    if (!ReadMoveStick(dt, factor, &stick))
    {
        return;
    }
    // 3. A kick-off in the air keeps the character from turning back.
    if (mOnGround == 0 && mAirTurnLock > 0.0f)
    {
        if (mFacing < 0.0f && stick.x < 0.0f)
        {
            stick.x = 0.001f;
        }
        else if (mFacing > 0.0f && stick.x > 0.0f)
        {
            stick.x = -0.001f;
        }
    }
    float m = 0.0f;
    if (!MoveCarryingLifted(&stick) || !MayMoveOnGround(&m))
    {
        return;
    }
    const Vector4 d = GroundDirection();
    if (mBurrowTimer > 0.0f && mTerrainCutTimer > 0.0f)
    {
        // 7. Burrowing through cut terrain with the cherry's star power.
        mGroundDriven = 1;
        const float f = mTerrainSpeedFactor * 0.8f * (mSpeedTimer > 0.0f ? 1.6f : 1.0f);
        AddForce(stick.x * f * mDef->mSpeed * m, mMoveInput.y * f * mDef->mSpeed * m, 0);
        if (mAirTime >= 0.5f)
        {
            SetVelocity(stick.x * mDef->mMaxSpeed * f, mMoveInput.y * mDef->mMaxSpeed * f, 0.0f, 0.0f);
        }
    }
    else if (mOnGround != 0 && mFeetClearance < mGroundTimeThreshold + 0.05f)
    {
        DriveOnGround(stick, d, m, dt);
    }
    else
    {
        PushInAir(stick, m);
    }
    // 10. Facing.
    if (mClingState == 0 && (mCarrying == 0 || mCarryMode == 2) && mTargetTilt == 0.0f &&
        (mTilt == 0.0f || mIsAI != 0))
    {
        TurnToward(stick.x, 0.0f);
    }
    // 11.
    if (mReattachDelay > 0.0f)
    {
        return;
    }
    if (mOnGround == 0)
    {
        mMoveRequested = 1;
        return;
    }
    ChooseRunAnimation(stick);
    // 13.
    mMoveRequested = 1;
}

// Step 2: a gentle stick sneaks; a centred stick (or one held mostly up or
// down) on walkable ground is no input at all and leaves the idle choice.
bool GO_Character::ReadMoveStick(float dt, float factor, MoveStick* stick)
{
    const float x = mMoveInput.x;
    const float y = mMoveInput.y;
    stick->x = x;
    stick->s = Normalize2(Make2(x, y));
    if (std::fabs(x) > 0.0f && std::fabs(x) < 0.65f && std::fabs(y) < 0.65f)
    {
        stick->gentle = true;
        stick->g = 0.26f;
        stick->s = stick->s * 0.26f;
        mSneakTime += dt;
        stick->a = 0.25f;
        return true;
    }
    stick->g = 1.0f;
    mSneakTime = 0.0f;
    if (mOnGround != 0 && mSlopeNormal.y > 0.5f && std::fabs(x) < 0.2f * mSlopeNormal.y)
    {
        if (mCarryMode == 2)
        {
            TurnToward(x, 0.01f);
            PlayAnimation(kHold, 0.15f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        else
        {
            UpdateStandAnimation(dt);
        }
        return false;
    }
    stick->a = factor;
    return true;
}

// Step 4: holding a lifted object, only a full deflection walks; anything
// less turns and holds. A carried object pushing on something slows the walk.
bool GO_Character::MoveCarryingLifted(MoveStick* stick)
{
    if (mCarryMode != 2)
    {
        return true;
    }
    if (std::fabs(mMoveInput.x) < 0.999f)
    {
        TurnToward(stick->x, 0.01f);
        PlayAnimation(kHold, 0.15f, -1, 1.0f, 0, 0.0f, 0.25f);
        return false;
    }
    const GameObject* carried = mCarried;
    if (carried != nullptr && carried->mHasContact != 0 && carried->mTouchObject != nullptr &&
        carried->mTouchObject->mMaterialType != kMaterialSharp)
    {
        const float sx = stick->s.x;
        const bool intoIt = sx == 0.0f || (mFacing == mCurrentFacing && Sign(sx) == Sign(GetDirection().x));
        if (intoIt)
        {
            stick->a *= 0.5f;
        }
    }
    return true;
}

// Step 5: the mass that moves, and the states in which the ground movement
// does nothing.
bool GO_Character::MayMoveOnGround(float* mass)
{
    *mass = mScrambling != 0 ? mClingMass : mMass;
    if (mCurrentAnim == kLedgeClimb && mLedgeStart.mPoint.y > mCentre.y)
    {
        return false;
    }
    if (mBody == nullptr || mDef == nullptr || mClingState > 0 || (mReattachDelay > 0.0f && mIsAI == 0) ||
        mPushCooldown > 0.0f || mLandRecovery > 0.4f || mPulling != 0 || mPushing != 0 || mThrowFlag == 1)
    {
        return false;
    }
    return true;
}

// Step 6: at rest the drive follows the ground; at full speed it lies
// halfway between the ground and the direction of travel.
Vector4 GO_Character::GroundDirection()
{
    const Vector4 t = mSlopeTangent;
    if (mOnIce != 0 && t.y > -0.8f)
    {
        return Normalize2(t);
    }
    const dReal* body = dBodyGetLinearVel(mBody);
    const Vector4 v = Make2(static_cast<float>(body[0]), static_cast<float>(body[1]));
    const Vector4 u = Normalize2(v);
    const float rest = Clamp(1.0f - Length2(v) / mDef->mMaxSpeed, 0.0f, 1.0f);
    const Vector4 h = Normalize2(t * 0.5f + u * 0.5f);
    Vector4 d = Normalize2(t * rest + h * (1.0f - rest));
    d.y = std::max(d.y, t.y);
    if (Dot2(u, t) < 0.1f)
    {
        d = Normalize2(t);
    }
    if (std::fabs(mMoveInput.x) > 0.1f && Sign(d.x) == -Sign(mMoveInput.x))
    {
        d = Normalize2(t * -1.0f);
    }
    return d;
}

// Step 8: on the ground the move velocity builds up along d under a cap
// that falls uphill, the body is pushed with the ground's lift, and the
// velocity is set outright except on ice and rubber.
void GO_Character::DriveOnGround(const MoveStick& stick, Vector4 d, float m, float dt)
{
    mGroundDriven = 1;
    float a = stick.a;
    float k = 1.0f;
    const float slopeY = mSlopeTangent.y;
    if (mWadeState == 1)
    {
        a *= 0.6f;
    }
    else if (mWadeState == 2)
    {
        a *= 0.4f;
    }
    else if (mCurrentAnim == kHotSurface)
    {
        a = 0.7f;
    }
    if (mSpeedTimer > 0.0f)
    {
        a *= 1.5f;
    }
    else if (mOnIce != 0)
    {
        a = std::max(1.0f, (1.0f - 0.3f * slopeY) * a);
        k = Clamp(0.45f - 0.45f * slopeY, 0.0f, 0.45f);
    }
    // Turning brake: while the body turns, motion against the drive stops.
    if (mFacing != mCurrentFacing && mOnIce == 0 && mOnRubber == 0.0f)
    {
        if (Sign(mVelocity.x) == -Sign(d.x) && mVelocity.x != 0.0f)
        {
            SetVelocity(0.0f, mVelocity.y, 0.0f, 0.0f);
            mMoveVelocity.x = 0.0f;
        }
        if (Sign(mVelocity.y) == -Sign(d.y) && mVelocity.y != 0.0f)
        {
            SetVelocity(mVelocity.x, 0.0f, 0.0f, 0.0f);
            mMoveVelocity.y = 0.0f;
        }
    }
    mMoveVelocity = mMoveVelocity + d * (mDef->mSpeed * a * dt);
    mMoveVelocity.z = 0.0f;
    mMoveVelocity.w = 0.0f;
    const float cap = mDef->mMaxSpeed * a * (1.0f - 0.4f * slopeY);
    const float length = Length2(mMoveVelocity);
    if (length > cap && length > 0.0f)
    {
        mMoveVelocity = mMoveVelocity * (cap / length);
    }
    // A loose object just touched and pushed into ramps up over half a second.
    // Terrain without a body is held fast like an anchored cluster: the
    // floor under the feet is touched all the time and must not slow a walk.
    GameObject* contact = mTouchObject;
    const float away = Clamp(Dot2(Normalize2(mCentre - mContactPoint), mMoveInput), 0.0f, 1.0f);
    const bool pushingInto = mLineContactAge < 0.5f && away == 0.0f && contact != nullptr &&
                             contact != mGroundObject && contact->mBody != nullptr && contact->mAnchorState == 0 &&
                             contact->mDeviceType != kLeverDevice;
    if (mOnRubber == 0.0f)
    {
        if (pushingInto)
        {
            a = 2.0f * mLineContactAge * a;
        }
        const float cx = mGroundCarry.x;
        const float cy = mGroundCarry.y < 0.0f ? 0.0f : 0.8f * mGroundCarry.y;
        const float lift = m * 60.0f * InverseFrameScale() * k;
        const float drive = mDef->mSpeed * a * k * stick.g * m;
        AddForce(cx * lift + drive * d.x, cy * lift + drive * d.y, 0);
    }
    if (mOnIce == 0 && mOnRubber == 0.0f)
    {
        const float c2 = pushingInto ? 0.05f : 1.0f;
        const float f = mVelocity.y > mGroundCarry.y ? 0.0f : 1.0f;
        if (mAirTime > 0.2f)
        {
            SetVelocity(c2 * mMoveVelocity.x + mGroundCarry.x, c2 * mMoveVelocity.y + f * mGroundCarry.y, 0.0f, 0.0f);
        }
    }
    else if (mOnIce != 0 && mOnRubber == 0.0f && mFeetClearance < 0.3f)
    {
        SlideOnIce(1.0f, mGroundCarry + stick.s);
    }
}

// Step 9: in the air the stick pushes sideways up to a cap, and a fresh
// jump along a wall runs up it.
void GO_Character::PushInAir(const MoveStick& stick, float m)
{
    mGroundDriven = 0;
    const dReal* body = dBodyGetLinearVel(mBody);
    const float bodyX = static_cast<float>(body[0]);
    float b = mSpeedTimer > 0.0f ? 1.2f : 1.0f;
    if ((bodyX > 0.0f && mFacing < 0.0f) || (bodyX < 0.0f && mFacing > 0.0f))
    {
        b *= 0.65f;
    }
    const float cap = mDef->mMaxSpeed * (mSpeedTimer > 0.0f ? 1.2f : 1.0f) * 0.9f;
    const float x = stick.x;
    if (mAirPushLock <= 0.0f && ((mVelocity.x < cap && x > 0.0f) || (mVelocity.x > -cap && x < 0.0f)))
    {
        AddForce(mDef->mSpeed * x * 0.65f * mDef->mJumpAir * b * m, 0.0f, 0);
    }
    mMoveVelocity = mVelocity;
    if (mGroundPoint != nullptr)
    {
        // The slope is lowered on a copy: the refresh finds nothing to put
        // it back from in a frame without a centre probe hit, and a stored
        // lowering would then grow frame after frame.
        UpdateGroundSlope();
        Vector4 t = mSlopeTangent;
        t.y -= 0.1f;
        mMoveVelocity = t * (0.9f * Vector3LengthScalar(mVelocity));
    }
    RunAlongWall();
}

void GO_Character::RunAlongWall()
{
    const Vector4 n = mContactNormal;
    if (!(mAirTime < 0.5f && std::fabs(n.y) < 0.5f && (mHasContact != 0 || mPrevLineContact != 0)))
    {
        return;
    }
    LinePoint* p = FindNearestGridPoint(mContactPoint, nullptr, nullptr, 5, 0);
    if (p == nullptr || Length2(p->mVel) >= 0.1f || mPushCooldown > 0.0f)
    {
        return;
    }
    const dReal* body = dBodyGetLinearVel(mBody);
    float sp = Vector3LengthScalar(VectorSet(static_cast<float>(body[0]), static_cast<float>(body[1]),
                                             static_cast<float>(body[2]), 0.0f));
    sp = std::max(sp, 0.92f * Vector3LengthScalar(mPreviousVelocity));
    const Vector4 w = n.x > 0.0f ? Normalize2(Make2(0.1f - n.y, std::fabs(n.x)))
                                 : Normalize2(Make2(n.y - 0.1f, std::fabs(n.x)));
    SetVelocity(w.x * sp, w.y * sp, 0.0f, 0.0f);
}

// Step 12: the run animation that fits the ground, the powers and the stick.
void GO_Character::ChooseRunAnimation(const MoveStick& stick)
{
    const float runSpeed = mDef->mRunAnimSpeed;
    const float r = mOnIce != 0 ? 1.3f : 1.0f;
    if (!IsBusy(3) && mClingState == 0 && mCurrentAnim != kThrow && mCarryMode == 0)
    {
        if (mCurrentAnim == kStompLand && mAnimTime < 0.3f)
        {
            return;
        }
        if (mHotSurface > 0 && mSpecialState == 0 && mInvincibleTimer <= 0.0f)
        {
            PlayAnimation(kHotSurface, 0.2f, -1, 1.3f, 0, 0.0f, 0.25f);
        }
        else if (mWadeState == 1)
        {
            if (!PlayAnimation(kSwimWade, 0.3f, -1, runSpeed * r, 0, 0.0f, 0.25f))
            {
                PlayAnimation(kRun, 0.15f, -1, runSpeed * r * 0.8f, 0, 0.0f, 0.25f);
            }
        }
        else if (mWadeState == 2)
        {
            if (!PlayAnimation(kDrowning, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f))
            {
                PlayAnimation(kRun, 0.15f, -1, runSpeed * r * 0.6f, 0, 0.0f, 0.25f);
            }
        }
        else if (mCarrotStarTimer > 0.0f || mTransitTimer > 0.0f)
        {
            PlayAnimation(kStarPower, 0.2f, -1, runSpeed * r, 0, 0.0f, 0.25f);
        }
        else if (mBurrowTimer > 0.0f)
        {
            PlayAnimation(kStarPower, 0.2f, -1, runSpeed * r * 1.8f, 0, 0.0f, 0.25f);
        }
        else if (stick.gentle && (mSneakTime > 0.1f || (mCurrentAnim != kRun && mCurrentAnim != kRunFast)))
        {
            PlayAnimation(kSneak, 0.2f, -1, runSpeed, 0, 0.0f, 0.25f);
        }
        else if (mSpeedTimer > 0.0f)
        {
            PlayAnimation(kRunFast, 0.1f, -1, runSpeed * r * 0.8f, 0, 0.0f, 0.25f);
        }
        else
        {
            PlayAnimation(kRun, 0.15f, -1, runSpeed * r, 0, 0.0f, 0.25f);
        }
    }
    else if (mOnGround != 0 && mCarryMode == 2)
    {
        float q = std::max(0.4f, std::fabs(mMoveVelocity.x) / mDef->mMaxSpeed * std::fabs(stick.s.x));
        if (mOnIce != 0)
        {
            q = 1.3f;
        }
        PlayAnimation(kRunHold, 0.1f, -1, runSpeed * q, 0, 0.0f, 0.25f);
    }
}

bool GO_Character::BounceOnRubber(int32_t)
{
    if (EditorIsOpen() || FreezeTimer() > 0.0f || gLevel == nullptr)
    {
        return false;
    }
    const Vector4 v = mVelocity;
    const float speed = Vector3LengthScalar(v);
    const Vector4 u = Vector3Normalize(v);
    RayHit hit;
    const bool rayRubber = gLevel->RayCast(mCentre, Make2(0.0f, -1.0f), mSize + 0.8f, &hit, kRayFrontNoPictures,
                                           nullptr) &&
                           hit.mOwner != nullptr && hit.mOwner->mMaterialType == kMaterialRubber;
    const bool contactRubber = mHasContact != 0 && mTouchObject != nullptr &&
                               mTouchObject->mMaterialType == kMaterialRubber;
    Vector4 at = {};
    if (contactRubber && !rayRubber)
    {
        at = mContactPoint;
    }
    else if (rayRubber)
    {
        at = hit.mPoint;
    }
    else
    {
        return false;
    }
    LinePoint* p = FindNearestGridPoint(at, nullptr, nullptr, 3, 0);
    if (p == nullptr || Length2(p->mWorldPos - at) > 7.0f)
    {
        return false;
    }
    const Vector4 n = Make2(p->mWorldNormal.x, p->mWorldNormal.y);
    const float un = Dot2(u, n);
    if (!(un < 0.1f))
    {
        return false;
    }
    const Vector4 r = u - n * (2.0f * un);
    const Vector4 e = Normalize2(r + n + Make2(0.0f, 1.0f));
    const Vector4 lift = n.y > -0.1f ? Make2(0.5f * n.x, 0.5f + 0.5f * n.y) : n;
    const float s = 0.6f * speed;
    const Vector4 bounce =
        VectorSet(s * e.x + 5.0f * lift.x, s * e.y + 4.5f * lift.y + 4.0f, s * e.z, s * e.w);
    SetVelocity(bounce.x, bounce.y, bounce.z, bounce.w);
    const float h = Clamp((std::fabs(bounce.y) - 20.0f) * 0.005f, 0.0f, 0.2f);
    PlayAnimation(kJumpStart, 0.1f, kJumpUp, 8.0f, 2, 0.0f, 0.3f - h);
    mAirTime = 0.0f;
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundRubberWalk, 0.4f * mHeight + 0.2f, &mPosition, this);
    }
    return true;
}

void GO_Character::SlideOnIce(float speedFactor, Vector4 push)
{
    if (mOnRubber > 0.0f || mDef == nullptr)
    {
        return;
    }
    const float boost = mSpeedTimer > 0.0f ? 2.0f : 1.0f;
    mMoveVelocity = mVelocity;
    Vector4 gc = mGroundVelocity * 0.5f;
    if (mGroundVelocity.y < 0.0f)
    {
        gc.y = mGroundVelocity.y;
    }
    Vector4 w = {};
    if (Length2(push) < 0.01f)
    {
        // Nothing pushes: slide down the slope.
        mVelocity.x += 0.99f * mSlopeNormal.x;
        w = mVelocity;
    }
    else
    {
        AddForce(8.0f * mSlopeNormal.x * mMass, 0.0f, 0);
        if (mBody != nullptr)
        {
            const dReal* body = dBodyGetLinearVel(mBody);
            w = Make2(static_cast<float>(body[0]), static_cast<float>(body[1]));
        }
        else
        {
            w = Make2(mVelocity.x, mVelocity.y);
        }
        w.y -= 0.9f * mGroundVelocity.y;
    }
    const Vector4 t = mSlopeTangent;
    const float speed = std::min(Length2(w) * speedFactor, mDef->mMaxSpeed * boost * Clamp(1.0f - t.y, 0.2f, 2.0f));
    const Vector4 u = Normalize2(w);
    float vx = u.x * speed;
    float vy = t.y * speed;
    const bool sameSide = u.x != 0.0f && t.x != 0.0f && Sign(u.x) == Sign(t.x);
    const bool otherSide = u.x != 0.0f && t.x != 0.0f && Sign(u.x) == -Sign(t.x);
    if (t.y > u.y && sameSide)
    {
        vy = t.y * speed;
    }
    else if (-t.y > u.y && otherSide)
    {
        vy = -t.y * speed;
    }
    else if (Dot2(u, t) <= 0.0f)
    {
        vy = -t.y * speed;
    }
    SetVelocity(gc.x + vx, gc.y + vy, gc.z, gc.w);
}

void GO_Character::GiveBodyMass(float mass)
{
    if (mass <= 0.0f || mBody == nullptr)
    {
        return;
    }
    mBaseMass = mass;
    dMassAdjust(&mBodyMass, dReal(mass));
    dBodySetMass(mBody, &mBodyMass);
}

void GO_Character::AttachToSurface(int32_t clingMode)
{
    if (mClingAbility == 0)
    {
        return;
    }
    const bool wasClinging = mClingState != 0;
    if (!wasClinging)
    {
        mClingTime = 0.0f;
        mClingState = clingMode;
        mSurfacePointsFound = 0;
        ProbeGround(Globals::gElapsedTime);
        GameObject* owner = mSurfacePoints[0] != nullptr ? mSurfacePoints[0]->mOwner : nullptr;
        if (owner != nullptr && mAttachTime > 0.8f && mDef != nullptr)
        {
            mDef->mAnimationSet.PlayClimbSound(this, owner, 1);
            mAttachTime = 0.0f;
        }
    }
    if (mFallVoiceChannel >= 0 && gSoundManager != nullptr)
    {
        gSoundManager->Stop(mFallVoiceChannel);
    }
    mFallVoiceChannel = -1;
    if (mClingAbility > 0 && mLastPusher == nullptr)
    {
        if (mFacing == 0.0f && mCurrentFacing == 0.0f && mFacingLockTimer <= 0.0f && mFallVoiceChannel < 0 &&
            mTransitTimer <= 0.0f)
        {
            mFacing = -kHalfPi;
        }
        if (!wasClinging)
        {
            SetForce(0.0f, 0.0f, 0);
        }
        mClingState = clingMode;
        if (mClingMass > 0.0f)
        {
            GiveBodyMass(mClingMass);
        }
        mSwimState = 0;
    }
}

bool GO_Character::ReleaseSurface(int32_t keepWhileTurning)
{
    mClingTime = 0.0f;
    if (mClingState != 0)
    {
        if (mOnGround == 0 && gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundReleaseSurface, 0.5f, &mPosition, this);
        }
        SetForce(0.0f, 0.0f, 0);
        if (keepWhileTurning == 1 && mFacing != mCurrentFacing)
        {
            return false;
        }
        mClingState = 0;
    }
    GiveBodyMass(mMass);
    return true;
}

int32_t MaterialSoundRow(int32_t material)
{
    if (material == kMaterialEarth || material == kMaterialEarthToo)
    {
        return 0;
    }
    const int32_t row = material < 0 ? 0 : std::min(material, kMaterialTypeCount - 1);
    const int32_t category = gMaterialTypes[row].category;
    if (category == kCategoryWood)
    {
        return 1;
    }
    if (category == kCategoryMetal)
    {
        return 2;
    }
    return 3;
}

int32_t ScrambleSoundFor(int32_t material)
{
    constexpr int32_t kScrambleSounds[] = {kSoundScrambleEarth, kSoundScrambleWood, kSoundScrambleMetal,
                                           kSoundScrambleRock};
    return kScrambleSounds[MaterialSoundRow(material)];
}

void GO_Character::StartScramble()
{
    mScrambling = 1;
    SetForce(0.0f, 0.0f, 0);
    GiveBodyMass(mClingMass);
    mScrambleFrames = 2;
    mScrambleTime = 0.0f;
    int32_t& channel = mSoundChannels[kScrambleChannel];
    if (channel < 0 && gSoundManager != nullptr)
    {
        channel = gSoundManager->Play(ScrambleSoundFor(mLedgeStart.mMaterial), 1.1f, &mPosition, this);
    }
}

void GO_Character::StopScramble()
{
    mScrambling = 0;
    GiveBodyMass(mMass);
    mSinceScramble = 0.0f;
    if (mCurrentAnim == kLedgeClimb)
    {
        PlayAnimation(mMoveInput.x != 0.0f ? kRun : kStand, 0.25f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
    int32_t& channel = mSoundChannels[kScrambleChannel];
    if (channel >= 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Stop(channel);
        }
        channel = -1;
    }
}

void GO_Character::SetAttachPoint(float x, float y, float z, float w)
{
    mAttachPoint = VectorSet(x, y, z, w);
}

void GO_Character::SetReattachDelay(float seconds)
{
    mReattachDelay = seconds;
}

void GO_Character::StartGlow(float amount, float)
{
    mGlowAmount = amount;
    mGlowMode = 9.9f;
    mGlowBase = amount + 0.05f;
    mGlowSpread = 0.333f * amount;
}
