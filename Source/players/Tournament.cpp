#include "players/Tournament.h"

int32_t gTournamentMode = 0;

Tournament gTournament;

void Tournament::ChangeOption(int32_t item, int32_t direction)
{
    ++mOptionCalls;
    mLastOption[0] = item;
    mLastOption[1] = direction;
}

void Tournament::UpdateSpawns()
{
}

void Tournament::UpdatePowerUpEffects(GO_Character* character)
{
    if (gTournamentMode <= 0 || character == nullptr)
    {
        return;
    }
    // Tournament power-ups come with the tournament itself.
}

void Tournament::Render(float)
{
    // The match's score table comes with the tournament itself.
}
