#include "effects/ParticleManager.h"

#include "characters/GO_Character.h"
#include "core/files/Log.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleTank.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

#include <string>

ParticleManager* gParticleManager = nullptr;
float gParticleDensity = 1.0f;
int32_t gDrawParticlePools = 1;

ParticleManager::ParticleManager()
    : mBehaviors(new ParticleBehavior[kBehaviorCount]), mEmitters(new ParticleEmitter[kMaxEmitters])
{
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        mEmitters[i].mActive.Bind(&mBusySlots[i / 64], uint64_t{1} << (i % 64));
    }
    for (PoolParticle*& pool : mPools)
    {
        pool = new PoolParticle[kPoolSize];
    }
    mSweepChunkSize = kPoolSize / mSweepChunks;
    try
    {
        LoadBehaviors();
    }
    catch (const char*)
    {
        // Start-up ends with the message; the records go with it.
        ReleaseRecords();
        throw;
    }
    CreatePoolBuffers();
}

ParticleManager::~ParticleManager()
{
    // Only tests end a manager; the game keeps its one to the end. Points
    // stay with their mesh, so the emitters let go of them first.
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        RetireEmitterSlot(mEmitters[i]);
    }
    for (ParticleTank* tank : mTanks)
    {
        delete tank;
    }
    ReleasePoolBuffers();
    ReleaseRecords();
}

void ParticleManager::ReleaseRecords()
{
    for (PoolParticle*& pool : mPools)
    {
        delete[] pool;
        pool = nullptr;
    }
    delete[] mEmitters;
    mEmitters = nullptr;
    delete[] mBehaviors;
    mBehaviors = nullptr;
}

void ParticleManager::CopyBehavior(int32_t from, int32_t to)
{
    if (from < 0 || from >= kBehaviorCount || to < 0 || to >= kBehaviorCount)
    {
        Log(1, "ParticleManager::CopyBehavior: id outside 0..199");
        return;
    }
    mBehaviors[to] = mBehaviors[from];
}

void ParticleManager::Clear()
{
    for (int32_t p = 0; p < kPoolCount; ++p)
    {
        for (int32_t i = 0; i < kPoolSize; ++i)
        {
            mPools[p][i].Free();
        }
        mNextPoolSlot[p] = 0;
    }
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        ParticleEmitter& emitter = mEmitters[i];
        RetireEmitterSlot(emitter);
        emitter.mActive = 0;
        emitter.mLife = -1.0f;
    }
}

void ParticleManager::ResetSpawnState()
{
    mNextEmitter = 0;
    for (int32_t p = 0; p < kPoolCount; ++p)
    {
        mNextPoolSlot[p] = 0;
        mRingTime[p] = 20.0f;
        mRingClock[p] = 0.0f;
        mSpawnCount[p] = 0;
    }
    mParticleTime = 0.0f;
    mSweepChunk = 0;
    mSweepPool = 0;
}

ParticleTank* ParticleManager::AddTank(int32_t type, const char* textureName)
{
    ParticleTank* tank = new ParticleTank();
    tank->Init(textureName != nullptr ? textureName : "");
    tank->mType = type;
    mTanks.push_back(tank);
    ++mTankCount;
    return tank;
}

void ParticleManager::RetireEmitterSlot(ParticleEmitter& emitter)
{
    if (emitter.mActive > 0 && emitter.mId == kArcBehavior)
    {
        ForgetArcSegment(emitter);
    }
    // A character must not ride a carrier whose slot goes to another emitter.
    if (emitter.mId == kTransitBehavior && emitter.mOwner != nullptr && emitter.mOwner->mTransitCarrier == &emitter)
    {
        emitter.mOwner->mTransitCarrier = nullptr;
    }
    // The point stays in the loose-piece list until the water process prunes
    // it; marked for removal and no longer naming this slot, its removal
    // cannot end whatever the slot holds next.
    if (emitter.mPoint != nullptr)
    {
        if (emitter.mPoint->mEmitter == &emitter)
        {
            emitter.mPoint->mEmitter = nullptr;
            emitter.mPoint->mRemoval = 10;
        }
        emitter.mPoint = nullptr;
    }
}


void ParticleManager::ForgetOwner(const GO_Character* owner)
{
    if (mEmitters == nullptr || owner == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        if (mEmitters[i].mOwner == owner)
        {
            mEmitters[i].mOwner = nullptr;
        }
    }
}

void ParticleManager::ForgetArcSegment(ParticleEmitter& segment)
{
    // Nothing may keep pointing at the slot once another emitter has it:
    // not its tree, not the object holding it as its arc, not a wire slot.
    if (segment.mArcParent == nullptr && segment.mArcLoose == 0)
    {
        for (GameObject* holder : {static_cast<GameObject*>(segment.mOwner), segment.mSource})
        {
            if (holder != nullptr && holder->mArc == &segment)
            {
                holder->mArc = nullptr;
            }
        }
        if (GO_Mesh* device = AsMesh(segment.mSource))
        {
            for (ParticleEmitter*& wire : device->mArcs)
            {
                if (wire == &segment)
                {
                    wire = nullptr;
                }
            }
        }
    }
    segment.UnlinkArc();
}
