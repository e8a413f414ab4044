// The character's timed powers: the count-down, the transit and burrowing
// steps, and the look of the power that shows.

#include "characters/GO_Character.h"

#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "render/LightManager.h"
#include "world/Level.h"

namespace
{
constexpr float kLongestPower = 1000.0f;
constexpr float kBlinkSeconds = 2.2f; // a power this close to its end blinks
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kSparkleParticle = 55;
constexpr int32_t kSparkleCount = 4;

// The entries of gEffectColors the powers show in.
constexpr int32_t kSpeedColor = 3;
constexpr int32_t kInvincibleColor = 4; // also the transit's
constexpr int32_t kStarColor = 5;       // the cherry's and the carrot's star powers
constexpr int32_t kFlightColor = 6;

// A running timer falls by dt and never below 0; one at 0 or below is left alone.
void CountDownPower(float& timer, float dt)
{
    if (timer > 0.0f)
    {
        timer = Clamp(timer - dt, 0.0f, kLongestPower);
    }
}

// One frame's light of a power: steady, flickering its outer radius by up to 1.
void PowerLight(Vector4 at, Vector4 colour, float inner, float outer)
{
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(at, colour, inner, outer, 0, 0.0f, -1.0f, 0.0f);
    }
}

// Four sparkles flying out from the centre in the power's colour.
void PowerSparkles(Vector4 centre, Vector4 colour, float sizeFactor)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < kSparkleCount; ++i)
    {
        const float dx = RandomRange(-1.0f, 1.0f);
        const float dy = RandomRange(-1.0f, 1.0f);
        const Vector4 d = Vector3Normalize(VectorSet(dx, dy, 0.0f, 0.0f));
        const Vector4 at = centre + d * RandomRange(0.8f, 1.5f);
        const Vector4 velocity = d * RandomRange(0.1f, 0.3f);
        PoolParticle* p = gParticleManager->AddParticle(kSparkleParticle, at, velocity, 1.0f, 1.0f, 0.0f,
                                                        VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        if (p != nullptr)
        {
            p->mColor = VectorSet(colour.x, colour.y, colour.z, colour.w * 0.5f);
            p->mSize *= sizeFactor;
            p->mGrowth *= 0.5f;
        }
    }
}

// What one power shows this frame: its steady light and, in its last
// seconds, the bright light with sparkles that may take the steady one's place.
struct PowerShow
{
    Vector4 mAt;
    Vector4 mColour;   // the power's own colour
    Vector4 mLight;    // the steady light's colour
    float mInner;
    float mOuter;
    Vector4 mBrightAt;
    float mBrightInner;
    float mBrightOuter;
    float mSparkleSize;
    bool mBlinking;
};

void Show(const PowerShow& show, Vector4 centre)
{
    if (show.mBlinking && Random01() >= 0.5f)
    {
        PowerLight(show.mBrightAt, show.mColour * 0.6f, show.mBrightInner, show.mBrightOuter);
        PowerSparkles(centre, show.mColour, show.mSparkleSize);
        return;
    }
    PowerLight(show.mAt, show.mLight, show.mInner, show.mOuter);
}
} // namespace

void GO_Character::UpdatePowerTimers(float dt)
{
    CountDownPower(mSpeedTimer, dt);
    CountDownPower(mInvincibleTimer, dt);
    CountDownPower(mBurrowTimer, dt);
    CountDownPower(mLiftTimer, dt);
    CountDownPower(mFlightTimer, dt);
    CountDownPower(mCarrotStarTimer, dt);
    CountDownPower(mTournamentPowerTimer, dt);
    mTransportClock = Clamp(mTransportClock + dt, 0.0f, 999.9f);

    UpdateTransit(dt, nullptr);
    if (mBurrowTimer > 0.0f && mType == kTypeCherry)
    {
        UpdateBurrowing(1.0f);
    }
    if (mCarrotStarTimer > 0.0f)
    {
        UpdateBurrowing(1.0f);
    }
    ShowActivePower();
}

void GO_Character::ShowActivePower()
{
    // The first power that runs decides the look; speed outranks the star
    // powers, which outrank invincibility, the transit and flight.
    auto glow = [this](float strength, float spread, float rate, float rate2) {
        mGlowStrength = strength;
        mGlowSpread = spread;
        mGlowRate = rate;
        mGlowRate2 = rate2;
    };
    const float ordinary = 3.0f;
    const float ordinaryOuter = 5.0f;
    if (mSpeedTimer > 0.0f)
    {
        glow(0.01f, 0.03f, 35.0f, 20.0f);
        if (mOnGround != 0)
        {
            EmitSpeedParticles(1.2f, 1.0f, 1.3f);
        }
        const Vector4 c = gEffectColors[kSpeedColor];
        Show({mPosition, c, c * 0.5f, ordinary, ordinaryOuter, mPosition, 4.0f, 7.0f, 0.6f,
              mSpeedTimer <= kBlinkSeconds},
             mCentre);
        return;
    }
    if (mBurrowTimer > 0.0f || mCarrotStarTimer > 0.0f)
    {
        glow(0.02f, 0.02f, 25.0f, 0.1f);
        const Vector4 c = gEffectColors[kStarColor];
        const bool ending = (mBurrowTimer > 0.0f && mBurrowTimer < kBlinkSeconds) ||
                            (mCarrotStarTimer > 0.0f && mCarrotStarTimer < kBlinkSeconds);
        PowerShow show{mCentre, c, c * 0.5f, 2.0f, 3.0f, mCentre, 3.0f, 6.0f, 0.6f, ending};
        if (mCarrotStarTimer > 0.0f)
        {
            show.mAt = VectorSet(mCentre.x, mCentre.y - 1.0f, mCentre.z, mCentre.w);
            show.mLight = VectorSet(1.0f, 0.7f, 0.3f, 0.5f);
            show.mInner = 3.0f;
            show.mOuter = 4.0f;
        }
        Show(show, mCentre);
        return;
    }
    if (mInvincibleTimer > 0.0f)
    {
        glow(0.1f, 0.05f, 20.0f, 10.0f);
        const Vector4 c = gEffectColors[kInvincibleColor];
        Show({mCentre, c, c * 0.5f, ordinary, ordinaryOuter, mCentre, 3.0f, 6.0f, 0.6f,
              mInvincibleTimer <= kBlinkSeconds},
             mCentre);
        return;
    }
    if (mTransitTimer > 0.0f)
    {
        glow(0.1f, 0.05f, 20.0f, 10.0f);
        const Vector4 c = gEffectColors[kInvincibleColor];
        Show({mCentre, c, c * 0.5f, 2.0f, 3.0f, mCentre, 3.0f, 6.0f, 0.6f, mTransitTimer <= kBlinkSeconds}, mCentre);
        return;
    }
    if (mGlowAmount <= 0.0f)
    {
        glow(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (mFlightTimer > 0.0f)
    {
        const Vector4 c = gEffectColors[kFlightColor];
        Show({mCentre, c, c * 0.5f, 2.0f, 8.0f, mCentre, 3.0f, 6.0f, 0.8f, mFlightTimer <= kBlinkSeconds}, mCentre);
    }
}
