#include "players/Tournament.h"

int32_t gTournamentMode = 0;
