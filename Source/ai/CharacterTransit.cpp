// The transit: a character travels through the level as a cloud of 300
// particles (the kiwi's star power) and is set down where its carrier ends.
// A portal trip uses the same timer without a cloud.

#include "characters/GO_Character.h"

#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

namespace
{
constexpr int32_t kCloudSize = 300;
constexpr int32_t kFirstFeetFollower = 30;
constexpr int32_t kFirstCentreFollower = 60;
constexpr float kTwoPi = 6.2831853f;

int32_t TransitModeOf(int32_t i)
{
    if (i == 0)
    {
        return 1;
    }
    return i < kFirstFeetFollower ? 2 : i < kFirstCentreFollower ? 3 : 4;
}

// A follower's offset from its anchor, by the part of the body it gathers at.
Vector4 FollowOffset(int32_t mode)
{
    float x = 0.0f;
    float y = 0.0f;
    if (mode == 2)
    {
        x = RandomRange(-0.7f, 0.7f);
        y = RandomRange(0.0f, 0.2f);
    }
    else if (mode == 3)
    {
        x = RandomRange(-1.0f, 1.0f);
        y = RandomRange(0.1f, 0.3f);
    }
    else
    {
        x = RandomRange(-0.5f, 0.5f);
        y = RandomRange(-0.6f, 1.1f);
    }
    return VectorSet(x, y, 0.0f, 0.0f);
}
} // namespace

void GO_Character::UpdateTransit(float t, GO_Character* newOwner)
{
    mTransitSpread = 0.0f;
    if (mTransitTimer > 0.0f)
    {
        mTransitTimer -= t;
        if (mTransitTimer <= 0.0f)
        {
            EndTransit(newOwner);
        }
        else if (mTransitCarrier != nullptr)
        {
            // The body rides the carrier; its setters work only with the timer at 0.
            const float left = mTransitTimer;
            mTransitTimer = 0.0f;
            PlaceAt(mTransitCarrier->mPosition, 0.0f);
            const Vector4 v = mTransitCarrier->mVelocity * 30.0f;
            SetVelocity(v.x, v.y, v.z, v.w);
            SetForce(0.0f, 0.0f, 0);
            mTransitTimer = left;
        }
        return;
    }
    if (t < 0.0f)
    {
        StartTransit(-t);
    }
}

void GO_Character::EndTransit(GO_Character* newOwner)
{
    mTransitTimer = 0.0f;
    ParticleEmitter* carrier = mTransitCarrier;
    if (carrier == nullptr)
    {
        // A portal trip, or a cloud whose carrier is gone: the trip just ends
        // where the character is.
        return;
    }
    mTransitEndTime = 0.0f;
    mCentre = carrier->mPosition;
    mPrevCentre = carrier->mPrevPosition;
    PlaceCentreAt(mCentre);
    SweepMove(2);
    mPrevCentre = mCentre;
    mTransitCarrier = nullptr;
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return;
    }
    // The cloud passes to the character taking over (or stays with this one)
    // and fades; the carrier becomes one more follower.
    GO_Character* owner = newOwner != nullptr ? newOwner : this;
    if (owner->mTransitCarrier == carrier)
    {
        // A character switch copied the link into the new character.
        owner->mTransitCarrier = nullptr;
    }
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& e = gParticleManager->mEmitters[i];
        if (e.mActive > 0 && e.mId == ParticleManager::kTransitBehavior && e.mOwner == this)
        {
            e.mOwner = owner;
            if (e.mTransitMode == 1)
            {
                e.mTransitMode = 2;
            }
        }
    }
}

void GO_Character::StartTransit(float seconds)
{
    mTransitTimer = seconds;
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < kCloudSize; ++i)
    {
        const float px = RandomRange(-1.0f, 1.0f);
        const float py = RandomRange(-1.0f, 1.0f);
        const float vx = RandomRange(-0.05f, 0.05f);
        const float vy = RandomRange(-0.05f, 0.05f);
        ParticleEmitter* e = gParticleManager->AddEmitter(ParticleManager::kTransitBehavior,
                                                          mCentre + VectorSet(px, py, 0.0f, 0.0f),
                                                          VectorSet(vx, vy, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f, white);
        e->mOwner = this;
        e->mTransitMode = TransitModeOf(i);
        if (i == 0)
        {
            mTransitCarrier = e;
            e->mVelocity = mVelocity * 0.016f;
            continue;
        }
        e->mPickupVector = FollowOffset(e->mTransitMode);
        const float w = Random01() * 0.6f + 0.38f;
        e->mTransitWeight = w * w * w;
        // Each follower's sprite starts at its own turn.
        e->mRotation = Random01() * kTwoPi;
    }
}
