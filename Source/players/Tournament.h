#pragma once

#include <cstdint>

// The tournament switch: tournament paths run only while it is above 0.
// Nothing in the game sets it.
extern int32_t gTournamentMode;
