// The enemies' attacks as the AI step calls them. The shots, flames, rolls
// and punches themselves come with the weapons; until then each attack
// turns the enemy to its target and stops it to fight, which is what the
// AI's own routines rely on.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "core/base/Helpers.h"

using namespace EnemyAI;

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

// The jetpack's flame particles come with the weapons' emitters.
void GO_Character::EmitJetpackFlames(float, float)
{
}

bool GO_Character::RangedAttack(GO_Character* target, float)
{
    if (target == nullptr)
    {
        return false;
    }
    if (mSeenTarget == 0 && FacingSettled())
    {
        TurnAround();
    }
    if (mType == kHotdogType && HotdogAttackFlight(target))
    {
        return false;
    }
    if (mType != kHotdogType)
    {
        mAiming = 1.0f;
    }
    mWalking = 0.0f;
    mWaitTimer = 0.0f;
    return false;
}

bool GO_Character::MeleeAttack(GO_Character* target, float)
{
    if (target == nullptr)
    {
        return false;
    }
    if (mType == kMeatballType)
    {
        if (mSeenTarget == 0 && FacingSettled() && !Rolling(*this))
        {
            TurnAround();
        }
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
        return false;
    }
    mAiming = 1.0f;
    mWalking = 0.0f;
    mWaitTimer = 0.0f;
    if (FacingSettled() && mFacing != 0.0f && mSeenTarget == 0)
    {
        TurnAround();
    }
    return false;
}

// No weapon loop plays before the weapons do.
void GO_Character::StopWeaponSounds()
{
}
