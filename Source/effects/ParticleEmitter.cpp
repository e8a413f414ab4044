#include "effects/ParticleEmitter.h"

void ParticleEmitter::ReactToLiquid(float)
{
    // Emitters meet the liquid grid with the particle work.
}
