#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// Plays one impact sound for two materials (ids into gMaterialTypes) at
// strength x 2.5 at the position. An id outside the table plays nothing.
void PlayCollisionSound(int32_t mode, int32_t materialA, int32_t materialB, float strength, Vector4 position);
