// The ranged enemies' attack inside the AI step: the aim at the target, the
// muzzle by type and animation, the gates of view and line of fire, the
// shot or the sputter of a wet weapon, and the fire and throw animations.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"

using namespace EnemyAI;

namespace
{
constexpr int32_t kGorgonzolaType = 12;

enum FireAnim : int32_t
{
    kAnimThrow = 20,
    kAnimFireStraight = 54,
    kAnimFireUp = 55,
    kAnimFireDown = 56,
    kAnimFlyFireStraight = 74,
    kAnimFlyFireUp = 75,
    kAnimFlyFireDown = 76,
};

constexpr int32_t kVoiceThrow = 12;
constexpr int32_t kVoiceFire = 13;
constexpr int32_t kSoundMissileAim = 209;
constexpr int32_t kSoundFlameStart = 214;
constexpr int32_t kSoundGorgonzolaThrow = 240;
constexpr int32_t kSoundWedgeSwing = 263;
constexpr int32_t kSoundThrowWhoosh = 264;
// The hot dog sprays only this near its target.
constexpr float kFlameReach = 20.0f;

bool FiringUp(int32_t anim)
{
    return anim == kAnimFlyFireUp || anim == kAnimFireUp;
}

bool FiringDown(int32_t anim)
{
    return anim == kAnimFlyFireDown || anim == kAnimFireDown;
}

// Down, up or straight by the aim's y.
int32_t FireClip(float ny, int32_t straight, int32_t up, int32_t down)
{
    return ny < -0.5f ? down : ny > 0.5f ? up : straight;
}
} // namespace

bool GO_Character::ChargeAttack(float dt)
{
    if (mType != kHotdogType && mType != kCheddarType && mType != kHamType)
    {
        return false;
    }
    mWeaponCharge = Clamp(mWeaponCharge + dt, 1.0f, 4.0f);
    mAttackFlag = 1;
    return true;
}

bool GO_Character::RangedAttack(GO_Character* target, float dt)
{
    if (target == nullptr)
    {
        return false;
    }
    // 1. The hot dog aims low at the target, the others at its chest.
    const Vector4 aim = AimPointOn(*this, *target);
    const Vector4 eye = mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const Vector4 n = Vector3Normalize(aim - eye);
    const float d = Vector3LengthScalar(aim - eye);
    // 2-3.
    if (mSeenTarget == 0 && FacingSettled())
    {
        TurnAround();
    }
    if (mType == kHotdogType && HotdogAttackFlight(target))
    {
        return false;
    }
    // 4.
    if (mAiming == 0.0f && mType == kCheddarType)
    {
        PlaySound(kSoundMissileAim, 3.5f, &mPosition);
    }
    if (mType != kHotdogType)
    {
        mAiming = 1.0f;
    }
    mWalking = 0.0f;
    mWaitTimer = 0.0f;
    // 5-6.
    bool fired = false;
    if (FacingSettled() && mFacing != 0.0f)
    {
        fired = AimAndFire(n, d, eye, dt);
    }
    if (mType == kCheddarType && FireCheddarMissile(dt))
    {
        fired = true;
    }
    return fired;
}

bool GO_Character::AimAndFire(Vector4 n, float d, Vector4 eye, float dt)
{
    // 5.1-5.3. The AI places the muzzle itself: the hand of the fire clip
    // playing, which the hot dog and the ham shank raise and lower.
    mAimDir = n;
    mAimDir.x += RandomRange(-0.03f, 0.03f);
    mAimDir.y += RandomRange(-0.03f, 0.03f);
    const float fx = GetFacingVector().x;
    mHandsPoint = eye;
    if (mType == kHotdogType)
    {
        mHandsPoint.x += 1.9f * fx;
        mHandsPoint.y -= 0.9f;
        if (FiringUp(mCurrentAnim))
        {
            mHandsPoint.y += 1.7f;
            mHandsPoint.x -= fx;
        }
        else if (FiringDown(mCurrentAnim))
        {
            mHandsPoint.y -= 1.6f;
            mHandsPoint.x -= 0.4f * fx;
        }
    }
    else if (mType == kHamType)
    {
        mHandsPoint.x += 2.5f * fx;
        if (FiringUp(mCurrentAnim))
        {
            mHandsPoint.y += 1.5f;
            mHandsPoint.x -= 2.0f * fx;
        }
        else if (FiringDown(mCurrentAnim))
        {
            mHandsPoint.y -= 1.8f;
        }
    }
    else
    {
        mHandsPoint.x += 3.0f * fx;
    }
    if (mOnGround != 0 && !OnSlipperySurface(*this))
    {
        TakeGroundVelocity(*this);
    }
    // 5.4. Off screen, or with another enemy in the line of fire, it only aims.
    if (mOnScreen == 0 || mAllyInLine != 0)
    {
        if (mAllyInLine != 0 && mType == kHotdogType)
        {
            PlayAnimation(kAnimFlyFireStraight, 0.2f, -1, 1.0f, 0, mAnimTime, 0.25f);
        }
        return false;
    }
    // 5.5-5.6.
    bool fired = false;
    if (mType == kHotdogType)
    {
        mAimDir.y += 0.05f;
        if (d < kFlameReach)
        {
            if (mWeaponCharge > 0.0f)
            {
                EmitChargeEffect(dt, 0.5f);
            }
            else
            {
                if (mSoundChannels[kEnemyLoopChannel] < 0)
                {
                    PlaySound(kSoundFlameStart, 1.2f, &mPosition);
                }
                SprayFlames(dt, 1.0f);
            }
            fired = true;
        }
    }
    else if (mType == kCheddarType)
    {
        mAimDir.y += 0.05f;
    }
    else if (mType == kHamType)
    {
        if (mWeaponCharge > 0.0f)
        {
            EmitChargeEffect(dt, 0.5f);
        }
        else
        {
            FireUziGun(dt, 1.5f);
            fired = true;
        }
    }
    else
    {
        mAimDir.y += 0.01f * d;
    }
    // 5.7.
    PlayFireAnimation(n, d, dt);
    return fired;
}

void GO_Character::PlayFireAnimation(Vector4 n, float d, float dt)
{
    if (mType == kHotdogType)
    {
        PlayAnimation(FireClip(n.y, kAnimFlyFireStraight, kAnimFlyFireUp, kAnimFlyFireDown), 0.2f, -1, 1.0f, 0,
                      mAnimTime, 0.25f);
        return;
    }
    if (mType == kHamType || mType == kCheddarType)
    {
        if (mType == kHamType && (mCurrentAnim < kAnimFireStraight || mCurrentAnim > kAnimFireDown))
        {
            PlayVoice(kVoiceFire, 1.0f);
        }
        PlayAnimation(FireClip(n.y, kAnimFireStraight, kAnimFireUp, kAnimFireDown), 0.2f, -1, 1.3f, 0, mAnimTime,
                      0.25f);
        return;
    }
    if (mType != kWedgeType && mType != kGorgonzolaType)
    {
        return;
    }
    // The throw: its voice and whoosh on the way up, the shot at the top of
    // the swing, at most once a second.
    PlayAnimation(kAnimThrow, 0.2f, 0, 1.0f, 0, mAnimTime, 0.25f);
    mHandsPoint = mPosition + VectorSet(GetFacingVector().x, 3.0f, 0.0f, 0.0f);
    if (ClipTimePassed(0.05f))
    {
        PlayVoice(kVoiceThrow, RandomRange(0.8f, 0.9f));
    }
    if (ClipTimePassed(0.14f))
    {
        PlaySound(kSoundThrowWhoosh + GameRand() % 3, 2.0f, &mPosition);
    }
    if (mType == kWedgeType && ClipTimePassed(0.6f))
    {
        PlaySound(kSoundWedgeSwing, 2.4f, &mPosition);
    }
    // The gorgonzola's grunt comes early in the swing: inside the throw's
    // window below its time could never pass.
    if (mType == kGorgonzolaType && ClipTimePassed(0.42f))
    {
        PlaySound(kSoundGorgonzolaThrow + GameRand() % 2, 1.5f, &mPosition);
    }
    if (mAnimTime > 1.45f && mAnimTime < 1.6f)
    {
        const float speed = 2.0f + 0.02f * d;
        if (mType == kWedgeType)
        {
            TossWedge(dt, speed);
        }
        else
        {
            GorgonzolaAttack(dt, speed);
        }
    }
}

// 6. The missile leaves in the middle of the fire clip, from the height of
// the clip's barrel, even while the chunk still turns.
bool GO_Character::FireCheddarMissile(float dt)
{
    const int32_t anim = mCurrentAnim;
    if ((anim != kAnimFireStraight && anim != kAnimFireUp && anim != kAnimFireDown) || !(mAnimTime > 0.8f) ||
        !(mAnimTime < 1.2f))
    {
        return false;
    }
    const float rise = anim == kAnimFireStraight ? 2.0f : anim == kAnimFireUp ? 2.8f : 1.0f;
    mHandsPoint = mPosition + VectorSet(GetFacingVector().x, rise, 0.0f, 0.0f);
    if (mWeaponCharge > 0.0f)
    {
        EmitChargeEffect(dt, 4.0f);
        return false;
    }
    FireMissile(dt, 1.0f);
    return true;
}
