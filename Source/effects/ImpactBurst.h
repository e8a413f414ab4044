#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// A burst of pool particles at an impact: position, velocity, the material
// that breaks, the burst's size (x count, y and z spread), then lifetime,
// strength, spin and a flag.
void SpawnImpactBurst(Vector4 position, Vector4 velocity, int32_t material, Vector4 size, float lifetime,
                      float strength, float spin, int32_t flag);

// An explosion at the position: size, with a terrain cut when cut is set,
// emitter factor and strength.
void SpawnExplosion(Vector4 position, float size, int32_t cut, float emitterFactor, float strength);

// Bursts and explosions asked for since start-up.
extern int32_t gImpactBurstRequests;
extern int32_t gExplosionRequests;
// The newest explosion asked for: where, how big and whether it cuts.
struct ExplosionRecord
{
    Vector4 mPosition = {};
    float mSize = 0.0f;
    int32_t mCut = 0;
};
extern ExplosionRecord gLastExplosion;

// The trail a burrowing hero leaves: debris around the position, moving with
// the velocity, spread over the radius.
void SpawnBurrowDebris(Vector4 position, Vector4 velocity, float radius);
extern int32_t gBurrowDebrisRequests;
