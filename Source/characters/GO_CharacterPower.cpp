// The heroes' special powers: the per-frame dispatch while the player holds
// the special action, the aim, and what happens when the power ends or
// cannot start. The powers themselves live in GO_CharacterPowerBeam.cpp
// (the coconut) and GO_CharacterPowerShots.cpp (kiwi, cherry, carrot).

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

#include <algorithm>
#include <cmath>

bool gUnlimitedMagic = false;

namespace
{
constexpr float kHalfPi = 1.5707963f;

enum PowerType : int32_t
{
    kCoconut = 0,
    kKiwi = 1,
    kCherry = 2,
    kCarrot = 3,
    kPineapple = 5,
};

enum PowerAnim : int32_t
{
    kAnimStand = 0,
    kAnimSpecialStraight = 38,
    kAnimSpecialUp = 39,
    kAnimSpecialDown = 40,
    kAnimSpecialFail = 43,
};

enum PowerSound : int32_t
{
    kSoundKiwiStart = 66,
    kSoundMagicLoop = 197,
    kSoundMagicOut = 198,
    kSoundShieldMusic = 950,
    kSoundSpeedBeat = 958,
};

constexpr int32_t kFizzleSpark = 9;
constexpr int32_t kFizzleSmoke = 45;

bool IsPowerAnim(int32_t anim)
{
    return anim >= kAnimSpecialStraight && anim <= kAnimSpecialDown;
}

bool SteersAimPoint(int32_t type)
{
    return type == kCoconut || type == kPineapple;
}

// Keeps a music loop playing while its timer runs and stops it after.
void KeepLoop(int32_t& channel, float timer, int32_t sound, float volume, Vector4* at, GameObject* owner)
{
    if (timer > 0.0f)
    {
        if (channel < 0 && gSoundManager != nullptr)
        {
            channel = gSoundManager->Play(sound, volume, at, owner);
        }
    }
    else if (channel >= 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Stop(channel);
        }
        channel = -1;
    }
}

float StickSize(Vector4 aim)
{
    return std::fabs(aim.x) + std::fabs(aim.y);
}
} // namespace

void GO_Character::UpdateSpecialPower(float dt)
{
    if (mDead > 0)
    {
        StopSounds();
        return;
    }
    UpdatePowerMusic();
    mSpecialActive = 0;
    if (mSpecialState > 0 && mMagic > 0.0f)
    {
        RunSpecialPower(dt);
        return;
    }
    EndSpecialPower(dt);
}

void GO_Character::UpdatePowerMusic()
{
    KeepLoop(mSoundChannels[kShieldMusicChannel], mInvincibleTimer, kSoundShieldMusic, 0.25f, &mPosition, this);
    KeepLoop(mSoundChannels[kSpeedBeatChannel], mSpeedTimer, kSoundSpeedBeat, 0.99f, &mPosition, this);
}

void GO_Character::RunSpecialPower(float dt)
{
    // A hero that never faced a side turns to +x before anything else.
    if (mFacing == 0.0f && mMoveInput.x == 0.0f)
    {
        if (!FacingLocked())
        {
            mFacing = -kHalfPi;
            // The press that turns the hero is the press the power starts
            // from: the aim is set up on the side it turns to (it still
            // faces the camera, with no side of its own to aim at). The
            // frames after are held ones, which only move the aim on.
            if (SteersAimPoint(mType))
            {
                SetUpAimPoint(1.0f);
            }
        }
        return;
    }
    mSpecialActive = 1;
    int32_t& magicLoop = mSoundChannels[kMagicLoopChannel];
    if (magicLoop == -1 && gSoundManager != nullptr)
    {
        magicLoop = gSoundManager->Play(kSoundMagicLoop, 0.2f, &mPosition, this);
    }
    const int32_t anim = mAimDir.y > 0.5f ? kAnimSpecialUp : (mAimDir.y < -0.5f ? kAnimSpecialDown : kAnimSpecialStraight);
    float blend = SteersAimPoint(mType) ? 0.7f : 0.35f;
    if (!IsPowerAnim(mCurrentAnim))
    {
        blend = 0.3f;
    }
    PlayAnimation(anim, blend, -1, mType == kCarrot ? 0.64f : 1.0f, 0, 0.0f, 0.25f);
    if (mSpecialState == 2)
    {
        StartSpecialPress(dt);
        return;
    }
    HoldSpecialPower(dt);
}

// The press frame only sets the aim up; nothing is paid yet.
void GO_Character::StartSpecialPress(float dt)
{
    if (SteersAimPoint(mType))
    {
        SetUpAimPoint(GetDirection().x);
        return;
    }
    if (mType == kKiwi || mType == kCherry || mType == kCarrot)
    {
        AimSpecial(dt);
        if (mType == kKiwi && gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundKiwiStart, 0.3f, &mPosition, this);
        }
    }
}

// The beam's aim at a press: over the hero on its facing side (facing is
// the x of that side), or along the stick for the coconut.
void GO_Character::SetUpAimPoint(float facing)
{
    mPrevAimPoint = mAimPoint;
    mAimPoint = mPosition + VectorSet(3.5f * facing, 3.0f, 0.0f, 0.0f);
    if (mType == kCoconut)
    {
        if (Vector3LengthScalar(mMoveInput) > 0.1f)
        {
            mAimPoint = mCentre + VectorSet(7.0f * mMoveInput.x, 7.0f * mMoveInput.y, 0.0f, 0.0f);
        }
        else
        {
            mAimPoint += VectorSet(2.0f * facing, 2.0f, 0.0f, 0.0f);
        }
    }
    mAimVelocity = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mAimSpeed = 0.0f;
}

void GO_Character::HoldSpecialPower(float dt)
{
    mPrevAimPoint = mAimPoint;
    AimSpecial(dt);
    // The hero stands still on its support while it uses the power.
    if (mOnGround != 0 && mClingState == 0 && mAttachedSurface == nullptr && mSwimState == 0 &&
        !(mFlightTimer > 0.0f))
    {
        SetVelocity(mGroundVelocity.x, mGroundVelocity.y, 0.0f, 0.0f);
    }
    if (mType == kCherry || mType == kCoconut || mType == kKiwi)
    {
        if (!gUnlimitedMagic && mDef != nullptr)
        {
            mMagicDrainFlag = 1.0f;
            mMagic -= mDef->mPowerDrain * dt;
        }
        if (mType == kCherry)
        {
            CherryPower(dt);
        }
        else if (mType == kCoconut)
        {
            CoconutPower(dt, 0);
        }
        else
        {
            KiwiPower(dt);
        }
    }
    else if (mType == kCarrot)
    {
        CarrotFireBlast(1.0f);
    }
}

void GO_Character::EndSpecialPower(float dt)
{
    if (mSpecialState < 0 && mType == kCoconut && mMagic > 0.0f)
    {
        CoconutPower(dt, 1);
        return;
    }
    mPowerRunTime = 0.0f;
    gAmbientBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    gLightColorBoost = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mArcActive = 0;
    if (mArc != nullptr)
    {
        mArc->UpdateArc(dt);
    }
    if (mCurrentAnim == kAnimSpecialFail && mAnimTime > 0.1f && mAnimTime < 0.3f)
    {
        FizzleAtHand();
    }
    if (mSpecialState == 1)
    {
        // The magic ran out while the action was held.
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundMagicOut, 0.4f, &mPosition, this);
        }
        mSpecialState = 0;
    }
    if (IsPowerAnim(mCurrentAnim))
    {
        PlayAnimation(kAnimStand, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
    if ((mType == kCoconut || mType == kKiwi) && mCurrentAnim == kAnimSpecialFail)
    {
        TurnDuringFail();
    }
}

// Magic that is not there puffs away at the hand.
void GO_Character::FizzleAtHand()
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    const float facing = GetDirection().x;
    const float rx = RandomRange(-0.3f, 0.3f);
    const float ry = RandomRange(-0.3f, 0.3f);
    const Vector4 p = VectorSet(mHandsPoint.x + 0.5f * facing + rx, mHandsPoint.y + 0.5f + ry, mHandsPoint.z, mHandsPoint.w);
    Vector4 v = {};
    for (int32_t i = 0; i < 10; ++i)
    {
        const float vx = RandomRange(-0.1f, 0.1f);
        const float vy = RandomRange(-0.1f, 0.1f);
        v = VectorSet(vx, vy, 0.0f, 0.0f);
        gParticleManager->AddParticle(kFizzleSpark, p, v, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        gParticleManager->AddParticle(kFizzleSmoke, p, v * 0.1f, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
}

// During the fail animation the hero turns toward the camera and back.
void GO_Character::TurnDuringFail()
{
    const float t = Clamp(mAnimPhase - 0.3f, 0.0f, 0.7f);
    const float m = Clamp((t - 0.35f) * 2.0f, 0.0f, 1.0f);
    const float n = 1.0f - (t - m) * 2.857143f;
    const float a = kHalfPi - (1.0f - n * n * n) * 1.4f;
    if (!FacingLocked())
    {
        mFacing = mFacing > 0.0f ? a : -a;
    }
}

void GO_Character::AimSpecial(float dt)
{
    const float facing = GetDirection().x;
    const bool steered = StickSize(mMoveInput) > 0.1f;
    if (!SteersAimPoint(mType))
    {
        TurnToward(mMoveInput.x, 0.05f);
        mAimPoint = mHandsPoint;
        mAimSpeed = mDef != nullptr ? mDef->mAimSpeed : 0.0f;
        if (steered)
        {
            if (mType == kCherry)
            {
                mMoveInput.y += 0.12f;
            }
            mAimDir = mMoveInput;
        }
        else
        {
            mAimDir.x = facing;
            mAimDir.y = mType == kCarrot ? 0.0f : 0.12f;
        }
        return;
    }
    TurnToward(mAimPoint.x - mPosition.x > 0.0f ? 1.0f : -1.0f, 0.0f);
    const float k = mSpeedTimer > 0.0f ? 1.5f : 1.0f;
    const float maxSpeed = mDef != nullptr ? mDef->mAimSpeed * k : 0.0f;
    const float range = mDef != nullptr ? mDef->mAimRange : 0.0f;
    if (steered)
    {
        mAimSpeed = std::min(mAimSpeed + (mDef != nullptr ? mDef->mAimAccel : 0.0f) * k * (dt * 60.0f), maxSpeed);
        mAimVelocity = mMoveInput * (mAimSpeed * dt);
        const float length = Vector3LengthScalar(mAimVelocity);
        if (length > maxSpeed)
        {
            mAimVelocity *= maxSpeed / length;
        }
        const Vector4 old = mAimPoint;
        mAimPoint += mAimVelocity;
        // The point stays in a box around the hero; a move out of it is
        // undone on that axis alone.
        if (std::fabs(mAimPoint.x - mPosition.x) > 1.5f * range)
        {
            mAimPoint.x = old.x;
            mAimVelocity.x = 0.0f;
        }
        if (std::fabs(mAimPoint.y - mPosition.y) > range)
        {
            mAimPoint.y = old.y;
            mAimVelocity.y = 0.0f;
        }
    }
    else
    {
        mAimVelocity = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        mAimSpeed = 0.0f;
    }
    // The point rides along with the hero, except across a portal jump.
    if (mTransferCooldown == 0)
    {
        if (!(mAimFollowSkip > 0.0f))
        {
            mAimPoint += (mPosition - mPreviousPosition) * 0.8f;
        }
        mAimFollowSkip = 0.0f;
    }
    if (steered)
    {
        mAimDir = mMoveInput;
    }
    else
    {
        mAimDir.x = facing;
        mAimDir.y = 0.0f;
    }
}
