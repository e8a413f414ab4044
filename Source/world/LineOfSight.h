#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// 1 when the running level's ray cast from a to b hits nothing, else 0.
int32_t HasLineOfSight(Vector4 from, Vector4 to);
