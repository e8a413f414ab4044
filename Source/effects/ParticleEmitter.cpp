#include "effects/ParticleEmitter.h"

#include "meshes/LinePoint.h"

int32_t ParticleEmitter::Update(float dt)
{
    // The motion, the behaviour handlers and the drawing into the tanks come
    // with the emitter work; until then an emitter stands, ages and keeps
    // its point in step for the object grid.
    mPrevPosition = mPosition;
    mAge += dt;
    mLife -= dt;
    if (mLife < 0.0f)
    {
        return 0;
    }
    if (mPoint != nullptr)
    {
        mPoint->mWorldPos = mPosition;
        mPoint->mGridPos = mPosition;
        mPoint->mVel = mVelocity;
    }
    return 1;
}

void ParticleEmitter::ReactToLiquid(float)
{
    // Emitters meet the liquid grid with the particle work.
}

void ParticleEmitter::UnlinkArc()
{
    // Arc segments grow into trees only with the branching-arc work; until
    // then a segment has nothing hanging from it to detach.
}
