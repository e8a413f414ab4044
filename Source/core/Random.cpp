/*
 * Defines one shared 32-bit state word that starts at 1.
 */
#include "core/Random.h"

uint32_t gRandomState = 1;
