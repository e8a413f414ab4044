/*
 * Defines the one shared state that GameRand and RandomSequenceScope modify.
 */
#include "core/math/Random.h"

uint32_t gRandomState = kRandomStartState;
