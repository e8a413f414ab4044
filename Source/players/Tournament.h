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
    // The match's scores on the HUD, in place of the single-player score.
    void Render(float dt);

    int32_t mRoundOver = 0; // 1 once the round's time has run out
    // The match settings of the tournament page, at their start values.
    int32_t mPlayerCount = 2;    // 2 to 4
    int32_t mGameCount = 3;      // 3, 6 or 9
    float mGameLength = 200.0f;  // 50 to 500 in steps of 50
    int32_t mTeamPlay = 0;       // shown as "Yes" or "No"
    int32_t mGameType = 0;       // 0 "All Out"; nothing changes it yet
    // +1 after an option was lowered, -1 after one was raised; the page's
    // animated arrows take it and set it back to 0.
    float mSlideDirection = 0.0f;

    // A menu step on a match option (item id, direction); until the options
    // step themselves it only keeps what was asked.
    void ChangeOption(int32_t item, int32_t direction);
    int32_t mOptionCalls = 0;
    int32_t mLastOption[2] = {-1, 0}; // item id, direction
};

extern Tournament gTournament;
