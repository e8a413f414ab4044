// The gorgonzola's gas bomb and its canisters. The bomb clatters as it
// bounces, arms at its first bounce, fizzes while it rolls and detonates
// when its fuse runs out, when it comes to rest, on a character or in
// liquid: canisters, clouds and blast emitters. A canister bounces on and
// bursts into clouds once it stops on a surface or meets liquid.

#include "effects/ParticleEmitter.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>

namespace
{
constexpr float kArmedFuse = 2.0f;
constexpr float kDetonateNow = -2.0f;

// A unit direction in the play plane drawn from the square of half side r.
Vector4 RandomDirection(float r)
{
    const float x = RandomRange(-r, r);
    const float y = RandomRange(-r, r);
    return Vector3Normalize(VectorSet(x, y, 0.0f, 0.0f));
}

ParticleEmitter* AddOwned(int32_t id, Vector4 at, Vector4 velocity, GO_Character* owner)
{
    ParticleEmitter* e = gParticleManager->AddEmitter(id, at, velocity, 1.0f, 1.0f, 0.0f, kWhite);
    e->mOwner = owner;
    return e;
}
} // namespace

void ParticleEmitter::UpdateGasBomb(float dt)
{
    if (mInLiquid > 0.0f)
    {
        if (mPoint != nullptr)
        {
            mPoint->mRemoval = 10;
        }
        mFuse = kDetonateNow;
    }
    Vector4 p = mPosition;
    if (mPoint != nullptr)
    {
        Vector4 d;
        const int32_t result = TestPath(0.2f, &d);
        if (result == 1)
        {
            const int32_t clatter = GameRand() % 2;
            const GameObject* hit = gParticleHit.mOwner;
            const int32_t material = hit != nullptr ? hit->mMaterialType : -1;
            const float density =
                material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].density : 3.0f;
            p = gParticleHit.mPoint + d * ((3.0f - density) * 0.3f);
            const Vector4 b = BounceDirection(d, -0.5f);
            BounceOffHit(b, std::max(0.0f, (1.0f - Vector3DotScalar(b, d)) * 0.25f + 0.1f));
            if (Vector3LengthScalar(mVelocity) > 0.1f)
            {
                PlaySoundAt(236 + clatter, 4.0f, mPosition);
            }
            if (mFuse == 0.0f)
            {
                mFuse = kArmedFuse;
            }
        }
        else if (result == 2)
        {
            p = gParticleHitCharacter->mCentre;
            mFuse = kDetonateNow;
        }
    }
    if (mFuse == 0.0f)
    {
        return;
    }
    mFuse -= dt;
    const float speed = Vector3LengthScalar(mVelocity);
    if (mFuse > 0.0f && speed >= 0.03f)
    {
        for (int32_t i = 0; i < 10 && gParticleManager != nullptr; ++i)
        {
            const Vector4 w = RandomDirection(0.05f);
            AddOwned(158, p, w * RandomRange(0.0f, 0.05f), mOwner);
        }
        return;
    }
    DetonateGasBomb(p);
}

void ParticleEmitter::DetonateGasBomb(Vector4 p)
{
    PlaySoundAt(238, 1.0f, mPosition);
    PlaySoundAt(239, 0.5f, mPosition);
    if (gParticleManager == nullptr)
    {
        return;
    }
    // A full ring of emitters hands out busy slots, this bomb's own among
    // them: what the detonation needs of the bomb is read first.
    const Vector4 at = mPosition;
    GO_Character* owner = mOwner;
    const bool wet = mInLiquid > 0.0f;
    const int32_t canisters = wet ? 3 : RandomInt(15, 20);
    const int32_t clouds = wet ? 20 : 300;
    if (mPoint != nullptr)
    {
        mPoint->mRemoval = 10;
    }
    for (int32_t i = 0; i < 20; ++i)
    {
        gParticleManager->AddEmitter(160, at, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite);
    }
    for (int32_t i = 0; i < canisters; ++i)
    {
        const Vector4 w = RandomDirection(0.3f);
        AddOwned(159, p, w * RandomRange(0.05f, 0.3f), owner);
    }
    for (int32_t i = 0; i < clouds; ++i)
    {
        const Vector4 w = RandomDirection(0.3f);
        AddOwned(158, p, w * RandomRange(0.0f, 0.3f), owner);
    }
}

void ParticleEmitter::UpdateGasCanister(float)
{
    const Vector4 step = mPosition - mPrevPosition;
    const float travelled = Vector3LengthScalar(step);
    const float q = Clamp(Vector3LengthScalar(mVelocity) * 10.0f, 0.0f, 10.0f);
    if (Random01() < q && gParticleManager != nullptr)
    {
        const int32_t n = static_cast<int32_t>(q) + 2;
        const Vector4 u = Vector3Normalize(step);
        const float gap = travelled / q;
        for (int32_t i = 0; i < n; ++i)
        {
            const Vector4 at = mPosition + u * (static_cast<float>(i) * gap) +
                               VectorSet(RandomRange(-0.1f, 0.1f), RandomRange(-0.1f, 0.1f), 0.0f, 0.0f);
            gParticleManager->AddParticle(61, at, Vector4{}, 1.0f, mSize, mRotation, mColor, 2.0f, 0);
        }
    }
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    const int32_t result = TestPath(0.2f, &d);
    const bool wet = mInLiquid > 0.0f;
    if (result != 1 && !wet)
    {
        return;
    }
    const float length = travelled + 0.2f;
    if (length >= 0.3f && !wet)
    {
        const Vector4 b = BounceDirection(d, -0.3f);
        BounceOffHit(b, std::max(0.0f, (1.0f - Vector3DotScalar(b, d)) * 0.25f + 0.1f));
        return;
    }
    // Slow on a surface, or in liquid: the canister bursts, and keeps
    // bursting while it meets the same condition.
    mPoint->mRemoval = 10;
    GO_Character* owner = mOwner;
    const Vector4 at = mPosition;
    const int32_t clouds = wet ? 5 : 40;
    for (int32_t i = 0; i < clouds && gParticleManager != nullptr; ++i)
    {
        const Vector4 w = RandomDirection(0.15f);
        AddOwned(158, at, w * RandomRange(-0.15f, 0.15f), owner);
    }
}
