#include "effects/ParticleEmitter.h"

void ParticleEmitter::ReactToLiquid(float)
{
    // Emitters meet the liquid grid with the particle work.
}

void ParticleEmitter::UnlinkArc()
{
    // Arc segments grow into trees only with the branching-arc work; until
    // then a segment has nothing hanging from it to detach.
}
