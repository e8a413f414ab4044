#pragma once

#include "core/math/Vector4.h"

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

    // The round table the level-end page records and shows.
    static constexpr int32_t kRoundColumns = 9;
    static constexpr int32_t kSlots = 4;
    // A new tournament: no rounds, every table entry 0.
    void Clear();
    // Ranks the round just played by gRoundScores: each of the mPlayerCount
    // slots gets the count less the number of slots that scored more, so
    // ties share the higher points. Refuses (logged) past nine rounds.
    void RecordRound();
    int32_t mRoundsPlayed = 0;
    int32_t mRankPoints[kSlots][kRoundColumns] = {};
    int32_t mScores[kSlots][kRoundColumns] = {};
    int32_t mRankTotals[kSlots] = {};
    int32_t mScoreTotals[kSlots] = {};
    // The players' colours on the round table, by slot.
    Vector4 mColours[kSlots] = {VectorSet(1.0f, 0.0f, 0.0f, 1.0f), VectorSet(0.0f, 1.0f, 0.0f, 1.0f),
                                VectorSet(0.0f, 0.0f, 1.0f, 1.0f), VectorSet(1.0f, 1.0f, 0.0f, 1.0f)};
};

extern Tournament gTournament;
