#include "effects/ParticleManager.h"

// Emitters and the point pools come with the particle renderer.
void ParticleManager::Update(float)
{
}

void ParticleManager::DrawPools(int32_t)
{
}

void ParticleManager::DrawTanks(int32_t)
{
}
