// The particle manager's per-frame work: pool particle spawns, the pool slot
// search, the expiry sweep and the update of the emitters.

#include "effects/ParticleManager.h"

#include "effects/ParticleEmitter.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"


namespace
{
// Past this the particle clock restarts at exactly 0 and the excess is dropped. Near 10000 a float
// still moves in steps of about 0.001, fine enough to add one frame's time.
constexpr float kParticleTimeWrap = 10000.0f;
} // namespace

bool OutsideParticleLevel(Vector4 p)
{
    // With no level loaded nothing counts as outside. The height limit uses twice mLevY: with
    // mLevX and mLevY both 10, the right limit is 15 and the top limit 25.
    return gLevel != nullptr &&
           (p.y < -5.0f || p.x < -5.0f || p.x > gLevel->mLevX + 5.0f || p.y > gLevel->mLevY * 2.0f + 5.0f);
}

bool OutsideParticleView(Vector4 p)
{
    return gLevel != nullptr && (p.x < gLevel->mParticleViewLeft || p.x > gLevel->mParticleViewRight ||
                                 p.y < gLevel->mParticleViewBottom || p.y > gLevel->mParticleViewTop);
}

namespace
{
// A record past its lifetime still holds its slot until the sweep frees it.
bool Expired(const PoolParticle& particle, float particleTime)
{
    // The lifetime is in tenths of the clock's unit: a particle born at 5 with lifetime 20 expires
    // once the clock passes 7.
    return particleTime - particle.mBirth > particle.mLifetime * 0.1f;
}
} // namespace

int32_t ParticleManager::LiveParticles(int32_t pool) const
{
    if (pool < 0 || pool >= kPoolCount || mPools[pool] == nullptr)
    {
        return 0;
    }
    int32_t live = 0;
    for (int32_t i = 0; i < kPoolSize; ++i)
    {
        const PoolParticle& particle = mPools[pool][i];
        live += particle.mBirth > 0.0f && !Expired(particle, mParticleTime) ? 1 : 0;
    }
    return live;
}

// Frees expired records in one chunk of one pool per call. Pool and chunk both step each time, so
// all their pairs come round only if kPoolCount and mSweepChunks share no common factor: 3 and 4
// meet in all 12 pairs, 3 and 3 in just 3. mSweepChunks must also divide kPoolSize, or the
// division leaves a tail unswept.
void ParticleManager::SweepPools()
{
    mSweepPool = (mSweepPool + 1) % kPoolCount;
    mSweepChunkSize = kPoolSize / mSweepChunks;
    PoolParticle* records = mPools[mSweepPool];
    const int32_t first = mSweepChunk * mSweepChunkSize;
    for (int32_t i = first; i < first + mSweepChunkSize && i < kPoolSize; ++i)
    {
        PoolParticle& particle = records[i];
        if (particle.mBirth > 0.0f && Expired(particle, mParticleTime))
        {
            particle.Free();
        }
    }
    mSweepChunk = (mSweepChunk + 1) % mSweepChunks;
}

void ParticleManager::WriteViewRectangle()
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (gLevel == nullptr || camera == nullptr)
    {
        // The level keeps its last rectangle.
        return;
    }
    const Vector4 view = camera->mViewRect;
    gLevel->mParticleViewLeft = view.x - 6.0f;
    gLevel->mParticleViewBottom = view.y - 6.0f;
    gLevel->mParticleViewRight = view.z + 6.0f;
    gLevel->mParticleViewTop = view.w + 6.0f;
}

void ParticleManager::Update(float dt)
{
    // ChoosePool compares these counts with the cap for one frame; left standing, they would keep
    // full pools closed to AddParticle.
    for (int32_t& count : mSpawnCount)
    {
        count = 0;
    }
    SweepPools();
    mParticleTime += dt;
    if (mParticleTime > kParticleTimeWrap)
    {
        mParticleTime = 0.0f;
    }
    // Must come before the emitters, since AddEmitterQuads tests their positions against this
    // rectangle.
    WriteViewRectangle();
    for (int32_t i = kMaxEmitters - 1; i >= 0; --i)
    {
        ParticleEmitter& emitter = mEmitters[i];
        if (emitter.mActive <= 0)
        {
            continue;
        }
        const int32_t result = emitter.Update(dt);
        // 0 ends the emitter and frees its slot, 2 draws it; after another result it stays active
        // but adds no quad this frame.
        if (result == 0)
        {
            RetireEmitterSlot(emitter);
            emitter.mActive = 0;
        }
        else if (result == 2)
        {
            AddEmitterQuads(emitter);
        }
    }
}
