// The shooting powers: the kiwi's water jet into the liquid grid, the
// cherry's spray of its ground material, and the carrot's fire blasts.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kSpecialAction = 34;
constexpr int32_t kWater = 0;

enum ShotSound : int32_t
{
    kSoundCherryLoop = 62,
    kSoundFireBlast = 218,
    kSoundKiwiLoop = 948,
};

enum ShotParticle : int32_t
{
    kCherryDust = 24,
    kCherryPiece = 105,
    kFireBlast = 116,
    kMist = 119,
    kCherryGlitter = 131,
    kSpray = 142,
    kFireSpark = 146,
    kCherryBurst = 148,
    kCherryFeet = 149,
    kGroundStream = 174,
    kGroundStreamSlow = 175,
};

// The carrot's blast, thrown out of the blast's own fire.
constexpr float kBlastKind = 1.0f;
// A cherry piece drawn out of dense ground falls as heavy debris.
constexpr float kHeavyDebrisOffset = 3.0f;

// The result is null without a particle manager, so callers that adjust the emitter test it first.
ParticleEmitter* Emit(int32_t id, Vector4 at, Vector4 velocity, float alpha = 1.0f, float size = 1.0f)
{
    return gParticleManager != nullptr ? gParticleManager->AddEmitter(id, at, velocity, alpha, size, 0.0f, kWhite)
                                       : nullptr;
}

// Shifts x and y independently within a square of half-width r. Drawing into locals fixes the
// order of the two random draws, which C++ leaves open for function arguments.
Vector4 Jitter(Vector4 v, float r)
{
    const float dx = RandomRange(-r, r);
    const float dy = RandomRange(-r, r);
    return v + VectorSet(dx, dy, 0.0f, 0.0f);
}

// The fourth component is set to 1 whatever the input holds, so only the three colour channels are
// scaled.
Vector4 Tint(Vector4 c, float k)
{
    return VectorSet(c.x * k, c.y * k, c.z * k, 1.0f);
}

// The channel is taken by reference so that the new handle lands in the caller's slot. Anything
// but -1 there leaves the running loop alone, which makes it harmless to call this every frame.
void StartLoop(int32_t& channel, int32_t sound, float volume, Vector4* at, GameObject* owner)
{
    if (channel == -1 && gSoundManager != nullptr)
    {
        channel = gSoundManager->Play(sound, volume, at, owner);
    }
}
} // namespace

// The flash and glow fields are refreshed on every call, shot or not. The rest runs when the
// charge time has passed the shortened interval, or at once when the action is pressed. The charge
// time is read and reset here but not advanced.
void GO_Character::CarrotFireBlast(float speedScale)
{
    Controller* pad = gInputManager != nullptr ? gInputManager->GetController(0) : nullptr;
    const bool pressed = pad != nullptr && pad->IsActionPressed(kSpecialAction);
    // c scales both the wait between shots and their cost: 1 normally, 0.5 with the speed timer,
    // 0.3 with the star timer and 0.15 with both.
    float c = mSpeedTimer > 0.0f ? 0.5f : 1.0f;
    if (mCarrotStarTimer > 0.0f)
    {
        c *= 0.3f;
    }
    const float interval = mDef != nullptr ? mDef->mPowerInterval : 0.25f;
    // The glow pulses with the charge.
    const float e = std::min(std::fabs(mPowerShotTime - interval * c * 0.5f) / interval, 1.0f);
    mFlashKind = 1;
    mFlashDecay = 1.0f;
    // e is smallest halfway through the charge. With an interval of 0.25 and c = 1 it runs from
    // 0.5 down to 0 at 0.125 and back to 0.5, so the flash moves between 0.5 and 0.3.
    mFlashAmount = 0.4f * e + 0.3f;
    mGlowRate = mSpeedTimer > 0.0f ? 40.0f : 20.0f;
    mGlowSpread = 0.05f * e;
    mGlowStrength = 0.2f * e + 0.05f;
    if (!(mPowerShotTime > interval * c) && !pressed)
    {
        return;
    }
    if (!gUnlimitedMagic && mDef != nullptr)
    {
        // Timed shots come after c times the interval and cost c times the drain, so faster fire
        // uses magic at about the same rate per second.
        mMagic -= mDef->mPowerDrain * c;
    }
    mPowerShotTime = 0.0f;
    // Faster fire scatters more: 0.2 at c = 1, 0.5 at c = 0.5 and 0.71 at c = 0.15.
    const float spread = (1.0f - c) * 0.6f + 0.2f;
    const Vector4 at = Jitter(mAimPoint, spread);
    const Vector4 direction = Vector3Normalize(mAimDir);
    // The constants multiply out to 1, so the blast's speed equals speedScale.
    if (ParticleEmitter* blast = Emit(kFireBlast, at, direction * (50.0f * speedScale * 0.01f * 2.0f)))
    {
        blast->mProjectileKind = kBlastKind;
        blast->mOwner = this;
    }
    // The cast drops any fraction, so a setting of 3.9 gives 3 sparks. They carry neither the
    // projectile kind nor an owner; those are set on the blast alone.
    const int32_t sparks = static_cast<int32_t>(gCarrotBlastCount);
    for (int32_t i = 0; i < sparks; ++i)
    {
        const float r = RandomRange(-gCarrotBlastSpread, gCarrotBlastSpread);
        Emit(kFireSpark, mAimPoint, direction * (gCarrotBlastSpeed + r));
    }
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundFireBlast, 0.6f, &mPosition, this);
    }
}

// The sound loop starts before the interval test, so it is heard from the first call even if no
// water leaves yet. Each shot then feeds the liquid grid and adds spray and mist for show.
void GO_Character::KiwiPower(float dt)
{
    // The jet's own clock on top of the character update's.
    mPowerShotTime += dt;
    StartLoop(mSoundChannels[kPowerLoopChannel], kSoundKiwiLoop, 0.7f, &mPosition, this);
    // Without a definition the interval is 0, so any positive time on the clock is enough to fire.
    if (!(mPowerShotTime > (mDef != nullptr ? mDef->mPowerInterval : 0.0f)))
    {
        return;
    }
    mPowerShotTime = 0.0f;
    const float facing = GetDirection().x;
    // Taking the size of the aim's x and the sign of the facing keeps the nozzle in front of the
    // body even when the aim points behind it. The point is set before the wobble below, so it
    // uses the direction left by the previous shot or the stick.
    mAimPoint = mCentre + VectorSet(facing * std::fabs(mAimDir.x) * 1.5f, mAimDir.y * 1.5f, 0.0f, 0.0f);
    // The jet wobbles, and the wobble adds up until the stick sets it again.
    mAimDir.x += RandomRange(-0.05f, 0.05f);
    mAimDir.y += RandomRange(-0.05f, 0.05f);
    const bool boosted = mSpeedTimer > 0.0f;
    const float k = boosted ? 4.0f : 2.0f;
    if (gWaterGrib != nullptr)
    {
        if (boosted)
        {
            // The fluid's speed factor is 1.92 when boosted, against 0.6 in the ordinary case.
            gWaterGrib->AddFluid(kWater, mAimDir * (0.3f * 4.0f * 1.6f), mAimPoint, 1, 4.0f);
        }
        else
        {
            gWaterGrib->AddFluid(kWater, mAimDir * (0.3f * 2.0f), mAimPoint, 0, 5.0f);
        }
    }
    const Vector4 jet = mAimDir * (0.3f * k * 2.0f);
    for (int32_t i = 0; i < 2; ++i)
    {
        const Vector4 at = Jitter(mAimPoint + mAimDir * k, 0.3f);
        const Vector4 v = Jitter(jet, 0.1f);
        if (ParticleEmitter* spray = Emit(kSpray, at, v))
        {
            // The streak follows the jittered speed: at 1.2, the ordinary jet speed for an aim of
            // length 1, it is 1.44 long.
            spray->mStreakLength = 1.2f * Vector3LengthScalar(v);
            if (mSwimState != 0)
            {
                spray->mGravity = 0.0f;
            }
        }
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        // The mist starts behind the aim point, by 0.4 or 0.8 times the aim direction, while the
        // spray above starts ahead of it.
        const Vector4 at = Jitter(mAimPoint - mAimDir * (0.2f * k), 0.3f);
        const float r1 = RandomRange(-0.1f, 0.1f);
        const float r2 = RandomRange(-0.18f, -0.05f);
        const float f = RandomRange(0.2f, 0.5f);
        const float size = RandomRange(1.5f, 3.5f);
        if (ParticleEmitter* mist = Emit(kMist, at, (jet + VectorSet(r1, r2, 0.0f, 0.0f)) * f, 1.5f, size))
        {
            mist->mColor *= RandomRange(1.0f, 2.9f);
            mist->mGravity *= 0.4f;
        }
    }
}

// There is no interval here, so every call emits a full set. The ground's material is looked up
// once and shared by the spray, the light and DrawOutGround, which keeps their colours matched.
void GO_Character::CherryPower(float dt)
{
    mPowerRunTime += dt;
    StartLoop(mSoundChannels[kPowerLoopChannel], kSoundCherryLoop, 0.9f, &mPosition, this);
    mFlashKind = 2;
    mFlashDecay = 2.0f;
    mFlashAmount = 0.6f + RandomRange(0.0f, 0.2f);
    mGlowStrength = 0.05f;
    mGlowSpread = 0.05f;
    mGlowRate = 40.0f;
    mGlowRate2 = 20.0f;
    mAimPoint = GetVisiblePoint(mHandsPoint);
    float f = 0.99f;
    int32_t extra = 0;
    if (mSpeedTimer > 0.0f)
    {
        f = 1.2f;
        mGlowRate = 80.0f;
        extra = 6;
    }
    // The value indexes two tables, so it is clamped first; a negative result falls back to entry
    // 0.
    const int32_t material = std::clamp(GroundMaterial(), 0, kMaterialTypeCount - 1);
    const Vector4 colour = gMaterialColors[material];
    const float density = gMaterialTypes[material].density;
    // Spray points never pass through a wall: a blocked one is the body centre.
    auto sprayPoint = [this](float reach) { return GetVisiblePoint(mHandsPoint + mAimDir * RandomRange(0.0f, reach)); };
    for (int32_t i = 0; i < 5 + extra; ++i)
    {
        const Vector4 at = Jitter(sprayPoint(2.0f), 0.3f);
        if (ParticleEmitter* e = Emit(kCherryPiece, at, mAimDir * f))
        {
            e->mColor = Tint(colour, 2.0f + RandomRange(-0.3f, 0.3f));
            e->mMaterial = material;
            e->mOwner = this;
            // About one piece in five gets a projectile kind, offset by the material's density,
            // and grows more slowly. The others keep the kind the emitter came with.
            if (Random01() > 0.8f)
            {
                e->mProjectileKind = density + kHeavyDebrisOffset;
                e->mGrowth *= 0.3f;
            }
        }
    }
    // A second batch at 0.3 of the usual size, with the outline effect and never a projectile
    // kind.
    for (int32_t i = 0; i < 6 + extra; ++i)
    {
        const Vector4 at = Jitter(sprayPoint(2.0f), 0.3f);
        if (ParticleEmitter* e = Emit(kCherryPiece, at, mAimDir * f))
        {
            e->mColor = Tint(colour, 1.9f + RandomRange(-0.3f, 0.3f));
            e->mSize *= 0.3f;
            e->mMaterial = material;
            e->mOutlineEffect = 1.0f;
            e->mOwner = this;
        }
    }
    for (int32_t i = 0; i < 10 + extra; ++i)
    {
        if (ParticleEmitter* e = Emit(kCherryGlitter, sprayPoint(2.0f), mAimDir * 0.6f))
        {
            e->mOwner = this;
            const Vector4 t = Tint(colour, 2.5f + RandomRange(-0.3f, 0.3f));
            // The tint multiplies the emitter's own colour instead of replacing it as in the two
            // loops above, so the glitter keeps its own hue underneath.
            e->mColor = VectorSet(e->mColor.x * t.x, e->mColor.y * t.y, e->mColor.z * t.z, 1.0f);
        }
    }
    if (gParticleManager != nullptr)
    {
        const Vector4 at = sprayPoint(1.0f);
        gParticleManager->AddParticle(kCherryDust, at, mAimDir * 0.15f, 1.0f, 1.0f, 0.0f,
                                      Tint(colour, 3.0f + RandomRange(-0.3f, 0.3f)), 1.0f, 0);
    }
    if (ParticleEmitter* e = Emit(kCherryBurst, sprayPoint(1.0f), mAimDir * 0.4f))
    {
        e->mOwner = this;
    }
    // The feet effect appears on about one call in five.
    if (Random01() > 0.8f)
    {
        Emit(kCherryFeet, mFeetPoint, kZero);
    }
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        const Vector4 at = mAimPoint + VectorSet(0.5f * mAimDir.x, 0.5f * mAimDir.y, 0.0f, 0.0f);
        const Vector4 light = VectorSet(colour.x * 2.5f, colour.y * 2.5f, colour.z * 2.5f, 0.9f);
        gLevel->mLightManager->AddLight(at, light, 3.0f, 7.0f, 0, 0.0f, -1.5f, 0.0f);
    }
    DrawOutGround(colour, material);
}

// Streams of the ground's material rise out of the earth below into the
// cherry, one pair for each probe that finds ground.
void GO_Character::DrawOutGround(Vector4 colour, int32_t material)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const Vector4 forward = GetFacingVector();
    for (int32_t i = 0; i < 10; ++i)
    {
        // Runs from -5 to 4, so the fan is not symmetric: i = 5 probes straight down and i = 0
        // goes furthest to the negative x side, along (-6.75, -3).
        const float side = static_cast<float>(i - 5);
        const Vector4 direction = Vector3Normalize(VectorSet(side * 1.35f, -3.0f, 0.0f, 0.0f));
        RayHit hit;
        // Only whether the ray hits within 6 units matters. The hit itself is not read, and the
        // streams start at points worked out from the character's position.
        if (!gLevel->RayCast(mCentre, direction, 6.0f, &hit, kRayBothWithPictures, nullptr))
        {
            continue;
        }
        for (int32_t stream = 0; stream < 2; ++stream)
        {
            const bool slow = stream == 1;
            const float rx = RandomRange(-0.5f, 0.5f);
            const float ry = RandomRange(-3.0f, -1.0f);
            const Vector4 at = mPosition + VectorSet(side + rx, ry, 0.0f, 0.0f);
            // Aimed at the character, with the vertical part halved below. The slow stream is
            // halved again, so its draw of 0.05 to 0.2 ends as 0.025 to 0.1 before the vertical
            // cut.
            Vector4 v = Vector3Normalize(mPosition - at) * (slow ? RandomRange(0.05f, 0.2f) : RandomRange(0.03f, 0.1f));
            v.y *= 0.5f;
            if (slow)
            {
                v *= 0.5f;
            }
            ParticleEmitter* e = Emit(slow ? kGroundStreamSlow : kGroundStream, at, v);
            if (e == nullptr)
            {
                continue;
            }
            // The streams are drawn to a point offset from the character by its facing vector,
            // with half the pull for the slow one.
            e->mTargetPoint = mPosition + forward;
            e->mPull = slow ? 0.1f : 0.2f;
            e->mPullDistance = 0.05f;
            e->mOwner = this;
            const float r = RandomRange(-0.3f, 0.3f);
            const float g = RandomRange(-0.3f, 0.3f);
            const float b = RandomRange(-0.3f, 0.3f);
            // Each channel gets its own factor between 1.6 and 2.2, so the hue varies slightly
            // from stream to stream, unlike Tint, which scales all three alike.
            e->mColor = VectorSet(colour.x * (1.9f + r), colour.y * (1.9f + g), colour.z * (1.9f + b), 1.0f);
            e->mMaterial = material;
            e->mOutlineEffect = 1.0f;
        }
    }
}
