#pragma once

#include <cstdint>

class GO_Character;

// The tournament switch: tournament paths run only while it is above 0.
// Nothing in the game sets it.
extern int32_t gTournamentMode;

// The running tournament match.
class Tournament
{
public:
    // Spawns of the match, once per frame.
    void UpdateSpawns();
    // The tournament's power-up upkeep for one character, first in its
    // frame; nothing outside a tournament.
    static void UpdatePowerUpEffects(GO_Character* character);

    int32_t mRoundOver = 0; // 1 once the round's time has run out
};

extern Tournament gTournament;
