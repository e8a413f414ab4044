#include "players/Tournament.h"

int32_t gTournamentMode = 0;

Tournament gTournament;

void Tournament::UpdateSpawns()
{
}
