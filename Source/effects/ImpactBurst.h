#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// A burst of pool particles at an impact: position, velocity, the material
// that breaks, the burst's size (x count, y and z spread), then lifetime,
// strength, spin and a flag.
void SpawnImpactBurst(Vector4 position, Vector4 velocity, int32_t material, Vector4 size, float lifetime,
                      float strength, float spin, int32_t flag);

// Bursts asked for since start-up.
extern int32_t gImpactBurstRequests;
