#pragma once

// What the enemy AI's files share: the types, clips, voices and flight
// states they name, and the small tests of a character's state they make.

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/tables/MaterialTypes.h"
#include "world/Level.h"

#include <cstdint>

namespace EnemyAI
{
constexpr float kHalfPiAI = 1.5707964f; // facing +pi/2 looks toward -x

enum EnemyType : int32_t
{
    kHotdogType = 6,
    kCheddarType = 7,
    kMeatballType = 8,
    kHamType = 9,
    kSteakType = 10,
    kWedgeType = 11,
};

enum AIAnim : int32_t
{
    kAnimRunId = 1,
    kAnimRunFastId = 2,
    kAnimVictory = 7,
    kAnimLandId = 11,
    kAnimStompLandId = 13,
    kAnimSlideForward = 31,
    kAnimHitForwardId = 33,
    kAnimHitBackwardId = 34,
    kAnimSpecialFirst = 38,
    kAnimSpecialLast = 40,
    kAnimLook1 = 57,
    kAnimLook2 = 58,
    kAnimIdle1 = 59,
    kAnimIdle3 = 61,
    kAnimIdle4 = 62,
    kAnimHitAlt = 63,
    kAnimRollStart = 64,
    kAnimRoll = 65,
    kAnimFlyRun = 73,
    kAnimFlyVictory = 79,
};

enum AIVoice : int32_t
{
    kVoiceIdle1 = 2,
    kVoiceIdle3 = 4,
    kVoiceIdle4 = 5,
    kVoiceLook1 = 10,
    kVoiceLook2 = 11,
};

enum FlightState : int32_t
{
    kOnFoot = 0,
    kFlyToGoal = 1,
    kFlightHold = 2,
    kFlightTurnBack = 3,
    kFlyHome = 4,
    kFlightRetrace = 5,
};

// The target search's line of sight counts every outline.
inline constexpr RayFilter kRayEveryLine = {0, 0, 0, 0, 0};

inline bool Immersed(const GO_Character& c)
{
    return c.mLiquidLevel > 0.0f;
}

inline bool InLiquid(const GO_Character& c)
{
    return Immersed(c) || c.mSwimState != 0 || c.mInLiquid != 0;
}

inline bool Rolling(const GO_Character& c)
{
    return c.mCurrentAnim == kAnimRollStart || c.mCurrentAnim == kAnimRoll;
}

// Standing on ice or rubber, where an enemy neither stands still nor idles.
inline bool OnSlipperySurface(const GO_Character& c)
{
    return c.mOnIce != 0 || c.mOnRubber > 0.0f;
}

// Plays the sound while a sound manager runs: its channel, or -1.
inline int32_t PlaySound(int32_t id, float volume, const Vector4* position, GameObject* owner = nullptr)
{
    return gSoundManager != nullptr ? gSoundManager->Play(id, volume, position, owner) : -1;
}

// Stops a loop that plays; the channel goes back to -1.
inline void StopLoop(int32_t& channel)
{
    if (channel >= 0 && gSoundManager != nullptr)
    {
        gSoundManager->Stop(channel);
    }
    channel = -1;
}

// Where an enemy looks and aims at a hero: its chest, or for the hot dog
// low on its body, 0.3 of its height above the bottom of its collision
// sphere (radius 0.7 x its size). (The
// character's position lies well below the ground it stands on, so a point
// 0.3 of its height above the position sits at the ground's surface, where
// every line of sight to it grazes the ground.)
inline Vector4 AimPointOn(const GO_Character& enemy, const GO_Character& target)
{
    if (enemy.mType == kHotdogType)
    {
        return target.mCentre + target.mBodyUp * (0.3f * target.mHeight - 0.7f * target.mSize);
    }
    return target.mPosition + target.mBodyUp * (0.6f * target.mHeight);
}

// Stands still on whatever carries it.
inline void TakeGroundVelocity(GO_Character& c)
{
    c.SetVelocity2D(c.mGroundVelocity.x, c.mGroundVelocity.y);
}
} // namespace EnemyAI
