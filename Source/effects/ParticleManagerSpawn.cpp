// Starting particles: pool particles and their slot search, emitters and
// their slot search.

#include "effects/ParticleManager.h"

#include "core/base/FrameTime.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleTank.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float kForever = 9999.0f;

// value +- spread, one draw.
float Spread(float value, float spread)
{
    return value + RandomRange(-spread, spread);
}

// The start colour: the behaviour's factors times the caller's colour, each
// channel with its own draw of the spread; alpha also times the alpha factor.
Vector4 StartColor(const ParticleBehavior& b, Vector4 color, float alpha)
{
    const float r = b.mStartColorRandom;
    Vector4 c;
    c.x = RandomRange(-r, r) + b.mStartColor.x * color.x;
    c.y = RandomRange(-r, r) + b.mStartColor.y * color.y;
    c.z = RandomRange(-r, r) + b.mStartColor.z * color.z;
    c.w = (RandomRange(-r, r) + b.mStartColor.w * color.w) * alpha;
    return c;
}

// The colour loss per 1/60 s, each channel with its own draw of the spread;
// alpha also times the fade factor.
Vector4 ColorChange(const ParticleBehavior& b, float fade)
{
    const float r = b.mColorChangeRandom;
    Vector4 c;
    c.x = RandomRange(-r, r) + b.mColorChange.x;
    c.y = RandomRange(-r, r) + b.mColorChange.y;
    c.z = RandomRange(-r, r) + b.mColorChange.z;
    c.w = (RandomRange(-r, r) + b.mColorChange.w) * fade;
    return c;
}

// The pool a behaviour's particles go to, by its outline setting and the
// probes each pool has taken this frame; -1 when all are at their caps.
int32_t ChoosePool(float outlineEffect, const int32_t* spawnCount)
{
    if (outlineEffect == 0.0f && spawnCount[0] < ParticleManager::kPoolSpawnCap)
    {
        return 0;
    }
    if (outlineEffect == 1.0f && spawnCount[1] < ParticleManager::kPoolSpawnCap)
    {
        return 1;
    }
    if (spawnCount[2] < ParticleManager::kPoolSpawnCap)
    {
        return 2;
    }
    return -1;
}

// Slow frames shed pool particles while the density is turned down.
bool ThinnedOut(int32_t keep)
{
    if (!(gParticleDensity < 1.0f) || !(Globals::gElapsedTime > 0.016f) || keep != 0)
    {
        return false;
    }
    const float threshold = Clamp(1.0f - (Globals::gElapsedTime - 0.016f) * 70.0f, 0.0f, 1.0f) + 0.3f;
    if (Random01() > threshold)
    {
        return true;
    }
    return gParticleDensity > Random01();
}

// How long the particle lasts, in tenths of a second: an animation runs
// through once, a fade ends at no alpha, a shrink at no size.
float Lifetime(const ParticleBehavior& b, const PoolParticle& particle)
{
    if (b.mTextureCount > 1.0f)
    {
        return b.mTextureSpeedorFrame > 0.0f ? b.mTextureCount / b.mTextureSpeedorFrame * 8.0f : kForever;
    }
    if (particle.mColorChange.w < 0.0f)
    {
        return std::min(kForever, -1.0f / particle.mColorChange.w * 0.2f);
    }
    if (particle.mGrowth < 0.0f)
    {
        return std::min(kForever, -10.0f / particle.mGrowth);
    }
    return kForever;
}
} // namespace

PoolParticle* ParticleManager::AddParticle(ParticleBehaviorId id, Vector4 position, Vector4 velocity, float alpha,
                                           float size, float rotation, Vector4 color, float fade, int32_t keep)
{
    if (id < 0 || id >= kBehaviorCount)
    {
        return nullptr;
    }
    ++mParticleRequests[id];
    if (!CircleInView(position, 12.0f) || ThinnedOut(keep))
    {
        return nullptr;
    }
    const ParticleBehavior& b = mBehaviors[id];
    const int32_t pool = ChoosePool(b.mOutlineEffect, mSpawnCount);
    if (pool < 0)
    {
        return nullptr;
    }
    PoolParticle* particle = TakePoolSlot(pool);
    if (particle == nullptr)
    {
        return nullptr;
    }
    FillPoolParticle(*particle, b, position, velocity, alpha, size, rotation, color, fade);
    particle->mLifetime = Lifetime(b, *particle);
    return particle;
}

void ParticleManager::FillPoolParticle(PoolParticle& p, const ParticleBehavior& b, Vector4 position,
                                       Vector4 velocity, float alpha, float size, float rotation, Vector4 color,
                                       float fade)
{
    p.mBirth = mParticleTime;
    p.mX = position.x + RandomRange(b.mOffsetRandom.x, b.mOffsetRandom.z);
    p.mY = position.y + RandomRange(b.mOffsetRandom.y, b.mOffsetRandom.w);
    const float spreadX = RandomRange(-b.mVelocityRandom.z, b.mVelocityRandom.z);
    const float spreadY = RandomRange(-b.mVelocityRandom.w, b.mVelocityRandom.w);
    // The spread is added as its length along its direction.
    const float length = std::sqrt(spreadX * spreadX + spreadY * spreadY);
    const float unitX = length > 0.0f ? spreadX / length : 0.0f;
    const float unitY = length > 0.0f ? spreadY / length : 0.0f;
    p.mVelocityX = b.mVelocityRandom.x + velocity.x + unitX * length;
    p.mVelocityY = b.mVelocityRandom.y + velocity.y + unitY * length;

    p.mColor = StartColor(b, color, alpha);
    // The shader adds the change as it stands, so the pool keeps it negated.
    const Vector4 change = ColorChange(b, fade);
    p.mColorChange = VectorSet(-change.x, -change.y, -change.z, -change.w);

    p.mSize = Spread(b.mStartSize, b.mStartSizeRandom) * size;
    p.mGrowth = Spread(b.mScale, b.mScaleRandom) * size;
    p.mAccel = Spread(b.mAccelleration, b.mAccellerationRandom);
    p.mGravity = Spread(b.mGravity, b.mGravityRandom);
    p.mRotation = Spread(b.mStartRotation + rotation, b.mStartRotationRandom);
    p.mRotationSpeed = Spread(b.mRotationSpeed, b.mRotationSpeedRandom);
    p.mRotationDamping = -Spread(b.mRotationSlow, b.mRotationSlowRandom);
    const int32_t randomFrames = static_cast<int32_t>(b.mRandomFrame);
    const float frame = b.mRandomFrame > 0.0f && randomFrames > 0 ? static_cast<float>(GameRand() % randomFrames)
                                                                   : b.mTextureSpeedorFrame;
    p.mFrameData = std::fabs(b.mTextureCount) + 0.01f * frame;
    p.mCell = b.mTextureWidth + b.mTextureY / 1024.0f;
    p.mZero = 0.0f;
}

PoolParticle* ParticleManager::TakePoolSlot(int32_t pool)
{
    if (pool < 0 || pool >= kPoolCount)
    {
        return nullptr;
    }
    // Pool 0's ring speed tells how loaded the pools are: a ring that cycles
    // fast thins pools 0 and 2.
    const float threshold = mRingTime[0] * 0.05f + 0.3f;
    if (pool != 1 && !(threshold > Random01()))
    {
        return nullptr;
    }
    const int32_t limit = pool == 0 ? 100 : 500;
    PoolParticle* records = mPools[pool];
    int32_t& index = mNextPoolSlot[pool];
    for (int32_t probes = 0; records[index].mBirth > 0.0f && probes < limit; ++probes)
    {
        --index;
        if (index < 0)
        {
            mRingTime[pool] = mRingClock[pool];
            mRingClock[pool] = 0.0f;
            index = kPoolSize - 1;
        }
        ++mSpawnCount[pool];
    }
    return &records[index];
}

int32_t ParticleManager::FirstFreeEmitterSlot(int32_t start, int32_t count) const
{
    int32_t first = start;
    int32_t remaining = count;
    while (remaining > 0)
    {
        // The run up to the ring's end, then the rest from slot 0.
        const int32_t end = std::min(kMaxEmitters, first + remaining);
        for (int32_t word = first / 64; word * 64 < end; ++word)
        {
            uint64_t free = ~mBusySlots[word];
            if (word == first / 64)
            {
                free &= ~uint64_t{0} << (first % 64);
            }
            if (word * 64 + 64 > end)
            {
                free &= (uint64_t{1} << (end - word * 64)) - 1;
            }
            if (free != 0)
            {
                return word * 64 + std::countr_zero(free);
            }
        }
        remaining -= end - first;
        first = 0;
    }
    return -1;
}

ParticleEmitter* ParticleManager::TakeEmitterSlot()
{
    // One probe a slot, up to kEmitterProbes of them: the search stops on
    // the first free slot, else on the slot after the last busy one probed,
    // whatever it holds. The busy table answers that without visiting the
    // busy emitters one by one.
    const int32_t free = FirstFreeEmitterSlot(mNextEmitter, kEmitterProbes);
    mNextEmitter = free >= 0 ? free : (mNextEmitter + kEmitterProbes) % kMaxEmitters;
    if (mEmitters[mNextEmitter].mActive > 0 && mEmitters[mNextEmitter].mPickup != 0)
    {
        // Every slot searched is busy. A pickup is a level's star or token:
        // another busy slot is restarted in its place while one exists.
        for (int32_t step = 1; step < kMaxEmitters; ++step)
        {
            const int32_t index = (mNextEmitter + step) % kMaxEmitters;
            if (mEmitters[index].mActive <= 0 || mEmitters[index].mPickup == 0)
            {
                mNextEmitter = index;
                break;
            }
        }
    }
    return &mEmitters[mNextEmitter];
}

ParticleEmitter* ParticleManager::AddEmitter(ParticleBehaviorId id, Vector4 position, Vector4 velocity, float alpha,
                                             float size, float rotation, Vector4 color)
{
    if (id < 0 || id >= kBehaviorCount)
    {
        Log(1, "ParticleManager::AddEmitter: behaviour id outside 0..199; 100 used");
        id = 100;
    }
    ParticleEmitter* emitter = TakeEmitterSlot();
    RetireEmitterSlot(*emitter);
    FillEmitter(*emitter, id, position, velocity, alpha, size, rotation, color);
    AttachEmitterPoint(*emitter);
    emitter->mVisible = 2.0f;
    emitter->mPhase = static_cast<int32_t>(Random01() * 6.0f);

    const ParticleBehavior& b = mBehaviors[id];
    for (ParticleTank* tank : mTanks)
    {
        if (tank->mType == static_cast<int32_t>(b.mRefract))
        {
            emitter->mTank = tank;
        }
        if (b.mOutlineEffect == 1.0f && b.mRefract == 0.0f && tank->mType == 5)
        {
            emitter->mOutlineTank = tank;
        }
    }
    return emitter;
}

void ParticleManager::FillEmitter(ParticleEmitter& emitter, ParticleBehaviorId id, Vector4 position,
                                  Vector4 velocity, float alpha, float size, float rotation, Vector4 color)
{
    const ParticleBehavior& b = mBehaviors[id];
    emitter = ParticleEmitter();
    emitter.mActive = 1;
    emitter.mId = id;
    emitter.mPosition.x = position.x + RandomRange(b.mOffsetRandom.x, b.mOffsetRandom.z);
    emitter.mPosition.y = position.y + RandomRange(b.mOffsetRandom.y, b.mOffsetRandom.w);
    emitter.mPrevPosition = emitter.mPosition;
    emitter.mVelocity.x = RandomRange(-b.mVelocityRandom.z, b.mVelocityRandom.z) + b.mVelocityRandom.x + velocity.x;
    emitter.mVelocity.y = RandomRange(-b.mVelocityRandom.w, b.mVelocityRandom.w) + b.mVelocityRandom.y + velocity.y;

    emitter.mColor = StartColor(b, color, alpha);
    if (id == 106 && gUIState != nullptr && gUIState->mSpaceLevel != 0)
    {
        emitter.mColor.x = 0.8f;
        emitter.mColor.y = 0.4f;
    }
    emitter.mColorChange = ColorChange(b, 1.0f);

    emitter.mSize = Spread(b.mStartSize, b.mStartSizeRandom) * size;
    emitter.mGrowth = Spread(b.mScale, b.mScaleRandom) * size;
    emitter.mAccel = Spread(b.mAccelleration, b.mAccellerationRandom);
    emitter.mGravity = Spread(b.mGravity, b.mGravityRandom);
    emitter.mRotation = Spread(b.mStartRotation + rotation, b.mStartRotationRandom);
    emitter.mRotationSpeed = Spread(b.mRotationSpeed, b.mRotationSpeedRandom);
    emitter.mRotationSlow = Spread(b.mRotationSlow, b.mRotationSlowRandom) + 1.0f;
    const int32_t randomFrames = static_cast<int32_t>(b.mRandomFrame);
    emitter.mFrame = b.mRandomFrame > 0.0f && randomFrames > 0
                         ? static_cast<int32_t>(static_cast<float>(GameRand() % randomFrames) * (b.mNormalMap + 1.0f))
                         : static_cast<int32_t>(b.mTextureSpeedorFrame);
    emitter.mTexCount = b.mTextureCount * 0.01f;
    emitter.mTexWidth = b.mTextureWidth / 1024.0f;
    emitter.mTexY = b.mTextureY / 1024.0f;
    emitter.mLife = 99999.9f;
    emitter.mLifeStart = 99999.9f;
    emitter.mOutlineEffect = b.mOutlineEffect;
    emitter.mCollideMode = static_cast<int32_t>(b.mCollideable);
    emitter.mCollisionState = emitter.mCollideMode > 0 ? 1 : 0;
    emitter.mForce = b.mForce;
    emitter.mDirectional = b.mDirectional;
    emitter.mDamage = b.mDamage;
}

void ParticleManager::AttachEmitterPoint(ParticleEmitter& emitter)
{
    LinePoint* point = AllocLinePoint(nullptr);
    if (point == nullptr)
    {
        // All 20,000 points are in use (logged by the pool): the emitter runs
        // without one and the object grid does not see it.
        return;
    }
    point->mTag = static_cast<float>(emitter.mId);
    point->mWorldPos = emitter.mPosition;
    point->mGridPos = emitter.mPosition;
    point->mVel = emitter.mVelocity;
    point->mPointKind = 0;
    point->mEmitter = &emitter;
    emitter.mPoint = point;
    if (gParticleMesh != nullptr)
    {
        // Reserved for the whole pool when the mesh is made, so this never
        // grows the list during a frame.
        gParticleMesh->mlinepoints.push_back(point);
    }
}
