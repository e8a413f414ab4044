#include "characters/GO_Character.h"

GO_Character::GO_Character()
{
    mObjectKind = kObjectKindCharacter;
}

void GO_Character::ApplyDamage(float amount, int32_t kind, GameObject* source)
{
    if (mHealth <= 0.0f)
    {
        return;
    }
    mHealth -= amount;
}

void GO_Character::ClearCarry()
{
    if (mCarried != nullptr)
    {
        mCarried->mCarrier = nullptr;
    }
    mCarried = nullptr;
    mCarrying = 0;
    mCarryWords[0] = 0;
    mCarryWords[1] = 0;
    mCarryAttached = 0;
    mPushPull = 0;
    mCarryMode = 0;
}
