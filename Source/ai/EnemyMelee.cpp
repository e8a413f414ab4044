// The enemies that fight by contact: the meatball curls up and rolls into
// its target, the steak boxes with a combo of four punches. Both knock the
// target back by setting its velocity, play its hit animation and hurt it.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "effects/ImpactBurst.h"

#include <algorithm>
#include <cmath>

using namespace EnemyAI;

namespace
{
enum MeleeAnim : int32_t
{
    kAnimStand = 0,
    kAnimPunchJab = 66,
    kAnimPunchHook = 67,
    kAnimPunchQuickHook = 68,
    kAnimPunchUppercut = 69,
};

enum MeleeVoice : int32_t
{
    kVoiceJab = 15,
    kVoiceHook = 16,
    kVoiceQuickHook = 17,
    kVoiceUppercut = 18,
    kVoiceRoll = 19,
};

enum MeleeSound : int32_t
{
    kSoundRollHit = 242,
    kSoundRollLoop = 243,
    kSoundRollStart = 244,
    kSoundPunchLight = 245,
    kSoundPunchHeavy = 246,
    kSoundHookSwing = 248,
    kSoundQuickHookSwing = 249,
    kSoundJabSwing = 251,
    kSoundUppercutHit = 255,
    kSoundUppercutSwing = 257,
};

constexpr int32_t kDamageBlow = 9;
constexpr int32_t kDamageStarPower = 5;
constexpr float kRollSpeed = 45.0f;
constexpr float kRollEndSpeed = 10.0f;
constexpr float kRollEndAltitude = 8.0f;
// The roll looks this far down for the ground it rolls on; nothing found
// reads as this height.
constexpr float kRollAltitudeRay = 10.0f;
constexpr float kUppercutRange = 4.0f;
constexpr float kLungeRange = 5.0f;

float Length2D(Vector4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector4 Flat(Vector4 v)
{
    return VectorSet(v.x, v.y, 0.0f, 0.0f);
}

// The struck character's hit clip: forward when it faces away from the
// attacker, backward when it faces it.
void PlayHitAnimation(GO_Character& target, const GO_Character& attacker, float speed)
{
    const bool facesPlusX = target.mFacing < 0.0f;
    const bool right = target.mCentre.x > attacker.mCentre.x;
    const bool away = (right && facesPlusX) || (!right && target.mFacing > 0.0f);
    target.PlayAnimation(away ? kAnimHitForwardId : kAnimHitBackwardId, 0.1f, 0, speed, 1, 0.0f, 0.25f);
}

// The punch's base damage and its impact sound, by the punch playing; 0
// when no punch plays.
float PunchBase(int32_t anim, int32_t* sound)
{
    switch (anim)
    {
    case kAnimPunchUppercut:
        *sound = kSoundUppercutHit + GameRand() % 3;
        return 80.0f;
    case kAnimPunchJab:
    case kAnimPunchQuickHook:
        *sound = kSoundPunchLight;
        return 50.0f;
    case kAnimPunchHook:
        *sound = kSoundPunchHeavy;
        return 100.0f;
    default:
        return 0.0f;
    }
}
} // namespace

bool GO_Character::OnFloor() const
{
    return mOnGround != 0 && mProbeHits[0].mHit && mProbeHits[0].mNormal.y >= 0.7f;
}

int32_t GO_Character::GroundMaterial() const
{
    const GameObject* ground = FootSurface();
    return ground != nullptr ? CheckedMaterialId(ground->mMaterialType) : kMaterialEarth;
}

bool GO_Character::MeleeAttack(GO_Character* target, float)
{
    if (mType == kMeatballType)
    {
        const float v = mCurrentAnim == kAnimRoll ? RollStep(target) : std::fabs(mVelocity.x);
        if (target != nullptr)
        {
            MeatballAttack(target, v);
        }
        else if (mCurrentAnim == kAnimRoll && v < kRollEndSpeed)
        {
            // A roll that lost its target runs down like any other.
            EndRoll(v);
            if (mSeenTarget == 0 && FacingSettled())
            {
                TurnAround();
            }
        }
        return false;
    }
    if (mType == kSteakType && target != nullptr)
    {
        SteakPunches(target);
    }
    return false;
}

float GO_Character::RollStep(GO_Character* target)
{
    int32_t& loop = mSoundChannels[kEnemyLoopChannel];
    if (loop < 0 && mHealth > 0.0f)
    {
        loop = PlaySound(kSoundRollLoop, 3.0f, nullptr, this);
    }
    mHitCooldown = 0.1f;
    RayHit below;
    mAltitude = AIRay(mCentre, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), kRollAltitudeRay, &below) ? below.mDistance
                                                                                             : kRollAltitudeRay;
    // Full speed while it sees its target; out of sight, in liquid or
    // through it, the roll runs down.
    const float vx = std::fabs(mVelocity.x);
    const bool moving = vx > 0.1f;
    float v = kRollSpeed;
    if (mSeenTarget == 0)
    {
        v = vx * 0.9f;
    }
    else if (Immersed(*this) && moving)
    {
        v = vx * 0.91f;
    }
    else if (mStirredLiquid != 0 && moving)
    {
        v = vx * 0.95f;
    }
    SetVelocity2D(mGroundTangent.x * v, mGroundTangent.y * v);
    if (target != nullptr && target->mHitCooldown <= 0.0f &&
        Length2D(target->mCentre - mCentre) < mSize + target->mSize + 0.5f)
    {
        RollStrike(target);
    }
    return v;
}

void GO_Character::RollStrike(GO_Character* target)
{
    target->mHitCooldown = 0.25f;
    target->mOnGround = 0;
    Vector4 d1 = Vector3Normalize(Flat(target->mPosition - mPosition));
    const Vector4 d2 = Vector3Normalize(Flat(target->mCentre - mCentre));
    const Vector4 u = Vector3Normalize(Flat(mVelocity));
    const float miss = 1.0f - std::fabs(Vector3DotScalar(d1, u));
    const float f = 1.0f - miss * miss;
    d1.y += 1.2f;
    d1 = Vector3Normalize(d1);
    const float speed = Length2D(mVelocity);
    const float a = (std::fabs(Vector3DotScalar(d2, u)) + 0.2f) * std::fabs(mVelocity.x - target->mVelocity.x) * 0.9f;
    const float m = std::min(speed, 50.0f);
    const float s = Clamp(a + 10.0f, 0.0f, 0.9f * m);
    const Vector4 knock = d1 * (s / (0.2f * target->mSize + 0.7f));
    target->SetVelocity2D(knock.x, knock.y);
    target->SetForce(0.0f, 0.0f, 0);
    PlayHitAnimation(*target, *this, 1.0f);
    // The roll's weight counts against its own padding, not the target's.
    const float defence = mDef != nullptr ? mDef->mDefense : 0.0f;
    target->ApplyDamage(Clamp(10.0f - defence, 0.0f, 10.0f) * (speed + 5.0f) * 2.0f * 0.1f * f, kDamageBlow, this);
    SpawnImpactBurst((mCentre + target->mCentre) * 0.5f, (Flat(mVelocity) + knock) * 0.025f, GroundMaterial(),
                     150.0f, 1.0f, 1.5f, 1, 1.0f, 1.0f, 0.0f);
    PlaySound(kSoundRollHit, 1.0f, &mPosition);
    if (target->HasStarPower())
    {
        ApplyDamage(200.0f, kDamageStarPower, target);
    }
}

void GO_Character::MeatballAttack(GO_Character* target, float rollSpeed)
{
    // 1-2. Turn to the target, then hop into a roll when it stands on a floor in front.
    if (mSeenTarget == 0 && FacingSettled() && !Rolling(*this))
    {
        TurnAround();
    }
    if (!Rolling(*this) && mOnGround != 0 && mSeenTarget != 0 && target->OnFloor())
    {
        mHitCooldown = 0.1f;
        SetVelocity2D(0.0f, 15.0f);
        PlayAnimation(kAnimRollStart, 0.2f, kAnimRoll, 1.8f, 0, 0.0f, 0.25f);
        PlayVoice(kVoiceRoll, 0.8f);
        PlaySound(kSoundRollStart, 1.2f, &mPosition);
    }
    // 3.
    if (mCurrentAnim == kAnimRoll)
    {
        PlayAnimation(kAnimRoll, 0.1f, -1, 7.0f, 0, 0.0f, 0.25f);
        EmitSpeedParticles(1.5f, 1.2f, 1.5f);
        if (EndRoll(rollSpeed) && mSeenTarget == 0)
        {
            TurnAround();
        }
    }
    // 4.
    if (mOnGround != 0)
    {
        mAiming = 1.0f;
        mWalking = 0.0f;
        mWaitTimer = 0.0f;
    }
    else if (mSeenTarget == 0)
    {
        TurnAround();
    }
}

// The roll ends up in the air or once it has run down; its loop goes with it.
bool GO_Character::EndRoll(float rollSpeed)
{
    if (!(mAltitude > kRollEndAltitude) && !(rollSpeed < kRollEndSpeed))
    {
        return false;
    }
    PlayAnimation(kAnimStand, 0.1f, -1, 1.0f, 0, 0.0f, 0.25f);
    StopLoop(mSoundChannels[kEnemyLoopChannel]);
    return true;
}

void GO_Character::SteakPunches(GO_Character* target)
{
    const Vector4 eye = mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const Vector4 n = Vector3Normalize(target->mPosition - eye);
    const float dist = Vector3LengthScalar(target->mPosition - eye);
    // 1.
    mAiming = 1.0f;
    mWalking = 0.0f;
    mWaitTimer = 0.0f;
    if (!FacingSettled() || mFacing == 0.0f)
    {
        return;
    }
    if (mSeenTarget == 0)
    {
        TurnAround();
    }
    // 2-3. A new punch when the last has finished; a target above calls
    // for the uppercut at once.
    const bool punching = mCurrentAnim >= kAnimPunchJab && mCurrentAnim <= kAnimPunchUppercut;
    if (!punching)
    {
        ChoosePunch(dist);
    }
    else if (n.y > 0.0f && mCurrentAnim != kAnimPunchUppercut)
    {
        PlaySound(kSoundUppercutSwing + GameRand() % 3, 1.0f, &mPosition);
        PlayVoice(kVoiceUppercut, 1.0f);
        PlayAnimation(kAnimPunchUppercut, 0.1f, 0, 1.2f, 0, 0.0f, 0.25f);
    }
    // 4. The hooks and the uppercut swing the left hand. The reach is
    // measured in the play plane: the skeleton's hands lie off it in depth.
    const int32_t anim = mCurrentAnim;
    const bool left = anim == kAnimPunchHook || anim == kAnimPunchQuickHook || anim == kAnimPunchUppercut;
    const Vector4 fist = left ? mLeftHandPoint : mRightHandPoint;
    if (Length2D(fist - target->mCentre) < target->mSize + 2.9f && target->mHitCooldown <= 0.0f)
    {
        LandPunch(target, fist);
    }
    // 5. It jumps with the uppercut, lunges in a far hook and otherwise
    // stands on what carries it.
    if (anim == kAnimPunchUppercut && mAnimTime > 0.2f && mAnimTime < 0.24f && mVelocity.y < 10.0f)
    {
        SetVelocity2D(0.0f, 20.0f);
    }
    if (mOnGround != 0)
    {
        const bool lunge = dist >= kLungeRange && anim == kAnimPunchHook;
        if (lunge && mAnimTime > 0.2f && mAnimTime < 0.4f)
        {
            SetVelocity2D(n.x * 20.0f, n.y * 20.0f);
        }
        else if (lunge || dist < kLungeRange)
        {
            TakeGroundVelocity(*this);
        }
    }
}

void GO_Character::ChoosePunch(float dist)
{
    if (dist < kUppercutRange)
    {
        PlaySound(kSoundUppercutSwing + GameRand() % 3, 1.0f, &mPosition);
        PlayAnimation(kAnimPunchUppercut, 0.1f, 0, 1.2f, 0, 0.0f, 0.25f);
        return;
    }
    // Facing +x it prefers the hooks, facing -x the jab.
    const float p = Random01();
    int32_t anim = kAnimPunchJab;
    if (GetFacingVector().x > 0.0f)
    {
        anim = p < 0.4f ? kAnimPunchQuickHook : p < 0.8f ? kAnimPunchHook : kAnimPunchJab;
    }
    else
    {
        anim = p < 0.6f ? kAnimPunchJab : p < 0.8f ? kAnimPunchQuickHook : kAnimPunchHook;
    }
    const int32_t voice = anim == kAnimPunchQuickHook ? kVoiceQuickHook : anim == kAnimPunchHook ? kVoiceHook : kVoiceJab;
    if (mCurrentAnim != anim)
    {
        PlayVoice(voice, 1.0f);
    }
    PlayAnimation(anim, 0.1f, 0, 1.3f, 0, 0.0f, 0.25f);
    const int32_t sound = anim == kAnimPunchQuickHook ? kSoundQuickHookSwing + GameRand() % 2
                          : anim == kAnimPunchHook    ? kSoundHookSwing
                                                      : kSoundJabSwing + GameRand() % 3;
    PlaySound(sound, 1.0f, &mPosition);
}

void GO_Character::LandPunch(GO_Character* target, Vector4 fist)
{
    int32_t sound = -1;
    const float base = PunchBase(mCurrentAnim, &sound);
    if (base <= 0.0f)
    {
        return;
    }
    // Blows from below lift the target and keep it unhittable longer.
    Vector4 d = Vector3Normalize(Flat(target->mCentre - fist));
    d.y = std::max(d.y, 0.1f);
    target->mHitCooldown = 0.5f * d.y + 0.15f;
    d = Vector3Normalize(d);
    const Vector4 knock = d * ((1.0f - d.y) * 5.0f + 30.0f);
    target->SetVelocity2D(knock.x, knock.y);
    PlayHitAnimation(*target, *this, 2.0f);
    PlaySound(sound, 1.0f, &mPosition);
    // The blow counts against the target's own padding.
    const float defence = target->mDef != nullptr ? target->mDef->mDefense : 0.0f;
    target->ApplyDamage((10.0f - defence) * base * 0.1f, kDamageBlow, this);
    SpawnImpactBurst((Flat(fist) + target->mCentre) * 0.5f, VectorSet(mFacing > 0.0f ? -0.4f : 0.4f, 0.0f, 0.0f, 0.0f),
                     GroundMaterial(), 100.0f, 0.8f, 1.4f, 1, 1.2f, 1.0f, 0.0f);
}
