#include "effects/ParticleManager.h"

ParticleManager* gParticleManager = nullptr;

ParticleManager::ParticleManager() = default;

void ParticleManager::AddTank(int32_t, const char*)
{
}
