#pragma once

#include <cstdint>

// One emitter record of the particle manager.
class ParticleEmitter
{
public:
    int32_t mInUse = 0;
};
