#pragma once

#include <cstdint>

// Particle behaviours, emitters, point pools and sprite tanks.
class ParticleManager
{
public:
    ParticleManager();
    // Creates a sprite tank of the type (0..6) drawing the texture.
    void AddTank(int32_t type, const char* textureName);
};

extern ParticleManager* gParticleManager;
