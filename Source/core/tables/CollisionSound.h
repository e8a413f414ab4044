#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// Plays one impact sound for two materials (ids into gMaterialTypes) at
// strength x 2.5 at the position. An id outside the table plays nothing.
void PlayCollisionSound(int32_t mode, int32_t materialA, int32_t materialB, float strength, Vector4 position);

// The scrape loop of a material, by its sound class: wood 362, metal 360,
// rock 361, earth 359, anything else (an id outside the table too) 358.
int32_t MaterialScrapeSound(int32_t material);
