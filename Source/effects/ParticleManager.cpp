#include "effects/ParticleManager.h"

#include "core/files/Log.h"
#include "effects/ParticleEmitter.h"

ParticleManager* gParticleManager = nullptr;

ParticleManager::ParticleManager() : mEmitters(new ParticleEmitter[kMaxEmitters])
{
}

ParticleManager::~ParticleManager()
{
    delete[] mEmitters;
}

void ParticleManager::AddTank(int32_t, const char*)
{
}

ParticleEmitter* ParticleManager::AddEmitter(int32_t behaviorId, Vector4 position, Vector4 velocity, Vector4 color,
                                             float, float, int32_t)
{
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        ParticleEmitter& emitter = mEmitters[i];
        if (emitter.mInUse == 0)
        {
            emitter = ParticleEmitter();
            emitter.mInUse = 1;
            emitter.mLife = 99999.9f;
            emitter.mBehaviorId = behaviorId;
            emitter.mPosition = position;
            emitter.mVelocity = velocity;
            emitter.mColor = color;
            return &emitter;
        }
    }
    Log(1, "AddEmitter: all 3000 emitters are in use");
    return nullptr;
}

void ParticleManager::Clear()
{
    for (int32_t i = 0; i < kMaxEmitters; ++i)
    {
        // The points themselves stay with the loose-piece mesh.
        mEmitters[i].mInUse = 0;
        mEmitters[i].mLife = -1.0f;
        mEmitters[i].mPoint = nullptr;
    }
}
