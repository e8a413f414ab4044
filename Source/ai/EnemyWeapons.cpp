// The enemies' shots: the ham shank's gun, the cheddar chunk's missile, the
// wedge's and the gorgonzola's throws, the hot dog's flames and jetpack, and
// the sputter of a weapon that got wet. Every shot is an emitter owned by
// the shooter, so the emitters' own update does the flying and the hurting.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "render/LightManager.h"
#include "world/Level.h"

using namespace EnemyAI;

namespace
{

enum WeaponEmitter : int32_t
{
    kMissileEmitter = 100,
    kBulletEmitter = 102,
    kWedgeEmitter = 103,
    kGorgonzolaEmitter = 104,
    kFlameEmitter = 109,
    kFlameMistEmitter = 110,
    kFlameStreakEmitter = 144,
    kJetpackEmitter = 176,
};

// The two loops are held in a sound channel of the shooter until StopWeaponSounds ends them; the
// gun start and the missile are played without keeping a channel.
enum WeaponSound : int32_t
{
    kSoundMissile = 208,
    kSoundFlameLoop = 213,
    kSoundGunLoop = 944,
    kSoundGunStart = 945,
};

// Bullets, rockets: the kinds the emitter hits tell apart.
constexpr float kBulletKind = 0.1f;
constexpr float kRocketKind = 2.0f;
// A gun burst fires nothing in its first half second, then at most one
// bullet each 0.05 s.
constexpr float kGunWarmUp = 0.5f;
constexpr float kGunInterval = 0.05f;
// Shared by the wedge and gorgonzola throws, which compare it with mPowerShotTime.
constexpr float kThrowInterval = 1.0f;

// Adds an emitter at full alpha and size and makes the shooter its owner. Returns null when there
// is no particle manager or no emitter was made, so callers test the result before setting fields
// on it.
ParticleEmitter* Shot(int32_t id, Vector4 position, Vector4 velocity, GO_Character* owner)
{
    if (gParticleManager == nullptr)
    {
        return nullptr;
    }
    ParticleEmitter* shot = gParticleManager->AddEmitter(id, position, velocity, 1.0f, 1.0f, 0.0f, kWhite);
    if (shot != nullptr)
    {
        shot->mOwner = owner;
    }
    return shot;
}

// Uses gParticleManager unchecked, so a caller must have tested it first, as EmitChargeEffect
// does.
void Puff(int32_t id, Vector4 position, Vector4 velocity, float alpha, float size, float fade)
{
    gParticleManager->AddParticle(id, position, velocity, alpha, size, 0.0f, kWhite, fade, 0);
}

// v.x and v.y each move by a draw from [-r, r].
Vector4 Jitter(Vector4 v, float r)
{
    v.x += RandomRange(-r, r);
    v.y += RandomRange(-r, r);
    return v;
}
} // namespace

// Both the number and the spread of the particles grow with c. The start point is drawn once, so
// everything from one call bursts from the same spot near the hands.
void GO_Character::EmitChargeEffect(float, float c)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    Vector4 p = mHandsPoint;
    p.x += RandomRange(-0.6f, 0.6f);
    p.y += RandomRange(-0.4f, 0.68f);
    // Charge widens the spread only between c = 1 and c = 2: s runs from 0.15 to 0.35 and s2 from
    // 0.02 to 0.04, and the clamps hold them there outside that range.
    const float s = Clamp(0.2f * (c - 1.0f), 0.0f, 0.2f) + 0.15f;
    const float s2 = Clamp(0.02f * (c - 1.0f), 0.0f, 0.02f) + 0.02f;
    // The cast drops the fraction: c = 0.5 gives 3 pairs, or 6 particles, and c = 0 still gives
    // one pair.
    const int32_t pairs = 1 + static_cast<int32_t>(4.0f * c);
    for (int32_t i = 0; i < pairs; ++i)
    {
        for (const int32_t id : {11, 13})
        {
            Puff(id, p, VectorSet(RandomRange(-s, s), RandomRange(-s, s), 0.0f, 0.0f), 0.9f, 0.7f, 1.0f);
        }
    }
    const int32_t groups = 1 + static_cast<int32_t>(9.0f * c);
    for (int32_t i = 0; i < groups; ++i)
    {
        for (const int32_t id : {31, 74, 35, 34})
        {
            // The upper bound is larger than the lower one, so on average these drift upwards.
            const Vector4 v = VectorSet(RandomRange(-s2, s2), RandomRange(-s2, 1.5f * s2), 0.0f, 0.0f);
            const bool steam = id == 34;
            Puff(id, p, v, steam ? 0.8f : 0.95f, steam ? 0.6f : 0.75f, steam ? 2.0f : 1.0f);
        }
    }
}

// Called on each step of a burst. mGunTime measures the burst and mPowerShotTime the gap between
// bullets. With steps of 0.125 s the fourth brings mGunTime to exactly 0.5 and still returns; the
// fifth is the first that can fire.
void GO_Character::FireUziGun(float dt, float speed)
{
    // Zero marks a new burst; StopWeaponSounds puts it back to zero.
    if (mGunTime == 0.0f)
    {
        PlaySound(kSoundGunStart, 2.0f, &mPosition, nullptr);
    }
    mGunTime += dt;
    if (mGunTime <= kGunWarmUp)
    {
        return;
    }
    int32_t& loop = mSoundChannels[kGunLoopChannel];
    // A negative channel means no loop is held, so the loop starts once and not on every step.
    if (loop < 0)
    {
        loop = PlaySound(kSoundGunLoop, 1.1f, &mPosition, this);
    }
    if (mPowerShotTime <= kGunInterval)
    {
        return;
    }
    mPowerShotTime = 0.0f;
    // The bullet's speed varies by a tenth either way: a speed of 1 gives 0.99 to 1.21 before the
    // jitter.
    Vector4 v = mAimDir * (speed * 1.1f * (1.0f + RandomRange(-0.1f, 0.1f)));
    v = Jitter(v, 0.1f);
    // Starts the bullet up to 0.3 of its velocity behind the hands, so successive bullets are
    // unevenly spaced.
    const Vector4 start = mHandsPoint + v * RandomRange(-0.3f, 0.0f);
    if (ParticleEmitter* bullet = Shot(kBulletEmitter, start, v, this))
    {
        bullet->mProjectileKind = kBulletKind;
    }
}

// The interval comes from the character's definition, so without one no missile is fired. The
// missile flies at half the given speed.
void GO_Character::FireMissile(float, float speed)
{
    if (mDef == nullptr || mPowerShotTime <= mDef->mPowerInterval)
    {
        return;
    }
    mPowerShotTime = 0.0f;
    if (ParticleEmitter* missile = Shot(kMissileEmitter, mHandsPoint, mAimDir * (50.0f * speed * 0.01f), this))
    {
        missile->mProjectileKind = kRocketKind;
    }
    PlaySound(kSoundMissile, 1.5f, &mPosition, nullptr);
}

// Throws at 0.35 of the given speed. The timer restarts before the emitter is requested, so a
// failed request also uses up the interval.
void GO_Character::TossWedge(float, float speed)
{
    if (mPowerShotTime <= kThrowInterval)
    {
        return;
    }
    mPowerShotTime = 0.0f;
    if (ParticleEmitter* wedge = Shot(kWedgeEmitter, mHandsPoint, mAimDir * (speed * 0.35f), this))
    {
        wedge->mCollideMode = 2;
    }
}

// Keeps the same interval and speed as TossWedge but leaves the emitter's collide mode as it was
// created.
void GO_Character::GorgonzolaAttack(float, float speed)
{
    if (mPowerShotTime <= kThrowInterval)
    {
        return;
    }
    mPowerShotTime = 0.0f;
    Shot(kGorgonzolaEmitter, mHandsPoint, mAimDir * (speed * 0.35f), this);
}

// Tests no timer, so each call sprays a full set: 7 flames, 20 mist emitters and one streak.
void GO_Character::SprayFlames(float dt, float speed)
{
    mGunTime += dt;
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(mHandsPoint + mAimDir * 3.0f, VectorSet(1.0f, 0.8f, 0.5f, 0.0f), 4.5f, 6.5f, 0,
                                        0.0f, 0.0f, 0.0f);
    }
    // The flames, then a wider mist of them, each from a spread along its own way.
    struct Spray
    {
        int32_t id;
        int32_t count;
        // Multiplies half the given speed: at speed 1 the flames leave at 1.5 and the mist at
        // 1.25, before jitter.
        float factor;
        float jitter;
        // The fraction of its own velocity by which an emitter may start ahead of or behind the
        // hands.
        float spread;
    };
    for (const Spray& spray : {Spray{kFlameEmitter, 7, 3.0f, 0.03f, 0.5f}, Spray{kFlameMistEmitter, 20, 2.5f, 0.05f, 0.9f}})
    {
        for (int32_t i = 0; i < spray.count; ++i)
        {
            Vector4 v = Jitter(mAimDir * (50.0f * speed * 0.01f * spray.factor), spray.jitter);
            v = v * (1.0f + RandomRange(-0.1f, 0.1f));
            Shot(spray.id, mHandsPoint + v * RandomRange(-spray.spread, spray.spread), v, this);
        }
    }
    Vector4 v = Jitter(mAimDir * (speed * 0.8f), 0.06f);
    v = v * (1.0f + RandomRange(-0.1f, 0.1f));
    if (gParticleManager != nullptr)
    {
        // The streak is added directly and not through Shot, so no owner is set on it. It starts
        // about one whole velocity ahead of the hands.
        ParticleEmitter* streak =
            gParticleManager->AddEmitter(kFlameStreakEmitter, mHandsPoint + v * RandomRange(-0.03f, 0.03f) + v, v, 1.0f,
                                         1.0f, 0.0f, kWhite);
        if (streak != nullptr)
        {
            streak->mStreakLength = 1.1f;
        }
    }
    int32_t& loop = mSoundChannels[kEnemyLoopChannel];
    // The health test keeps a dead shooter from starting a new loop.
    if (loop < 0 && mHealth > 0.0f)
    {
        loop = PlaySound(kSoundFlameLoop, 2.4f, nullptr, this);
    }
}

void GO_Character::EmitJetpackFlames(float, float k)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    // Starts at or below the centre, up to 0.5 down and 0.5 to either side; the flame then moves
    // downwards at a speed that grows with k.
    const Vector4 at = mCentre + VectorSet(RandomRange(-0.5f, 0.5f), RandomRange(-0.5f, 0.0f), 0.0f, 0.0f);
    const Vector4 v = Jitter(VectorSet(0.0f, -0.6f * k, 0.0f, 0.0f), 0.03f);
    ParticleEmitter* flame = gParticleManager->AddEmitter(kJetpackEmitter, at, v, 1.0f, 1.0f, 0.0f, kWhite);
    if (flame != nullptr)
    {
        flame->mStreakLength = 1.1f;
    }
}

// A step without a shot ends the burst: the next one starts with its start
// sound, and the loops go quiet.
void GO_Character::StopWeaponSounds()
{
    mGunTime = 0.0f;
    // The type decides which channel is stopped. The meatball's roll loop also uses
    // kEnemyLoopChannel, and EndRoll stops that one, so this must not touch the channel for other
    // types.
    if (mType == kHamType)
    {
        StopLoop(mSoundChannels[kGunLoopChannel]);
    }
    else if (mType == kHotdogType)
    {
        StopLoop(mSoundChannels[kEnemyLoopChannel]);
    }
}
