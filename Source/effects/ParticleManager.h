#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class ParticleEmitter;

// Particle behaviours, emitters, point pools and sprite tanks.
class ParticleManager
{
public:
    static constexpr int32_t kMaxEmitters = 3000;

    ParticleManager();
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Creates a sprite tank of the type (0..6) drawing the texture.
    void AddTank(int32_t type, const char* textureName);
    // Starts an emitter of the behaviour at the position in the first free
    // record; null when all 3000 are in use.
    ParticleEmitter* AddEmitter(int32_t behaviorId, Vector4 position, Vector4 velocity, Vector4 color, float scale,
                                float rate, int32_t flag);

    // Kills every pool particle and emitter instance.
    void Clear();

    void Update(float dt);
    // The point pool and the tank group of the layer (0, 1 or 2).
    void DrawPools(int32_t pool);
    void DrawTanks(int32_t group);
    // The three pool clocks and the largest each has reached.
    float mPoolClocks[3] = {};
    float mPoolClockMax[3] = {};

    ParticleEmitter* mEmitters = nullptr; // kMaxEmitters records
    int32_t mEmitterCount = 0;
};

extern ParticleManager* gParticleManager;
