// The character's timed powers and its per-frame sound bookkeeping: the
// parts the per-frame character update needs so far.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/tables/Globals.h"

namespace
{
constexpr float kLongestPower = 1000.0f;

// A running timer falls by dt and never below 0; one at 0 or below is left alone.
void CountDownPower(float& timer, float dt)
{
    if (timer > 0.0f)
    {
        timer = Clamp(timer - dt, 0.0f, kLongestPower);
    }
}

// True while some living character was hurt in the last two frames.
bool AnyoneRecentlyHurt()
{
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mHealth > 0.0f && character->mRecentHitFrames > 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void GO_Character::UpdatePowerTimers(float dt)
{
    CountDownPower(mSpeedTimer, dt);
    CountDownPower(mInvincibleTimer, dt);
    CountDownPower(mStarPowerTimer, dt);
    CountDownPower(mBurrowTimer, dt);
    CountDownPower(mFlightTimer, dt);
}

void GO_Character::UpdateSoundEvents(float dt)
{
    mVoiceTimer += dt;
    if (gSoundManager == nullptr)
    {
        return;
    }
    // The acid or lava burn loop stops once nobody has been hurt for two frames.
    int32_t& burnLoop = mSoundChannels[kBurnLoopChannel];
    if (burnLoop >= 0 && !AnyoneRecentlyHurt())
    {
        gSoundManager->Stop(burnLoop);
        burnLoop = -1;
    }
}

// The speed look's particles come with the power timers' effects; a roll
// asks for them already.
void GO_Character::EmitSpeedParticles(float, float, float)
{
}
