#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GO_Character;

// The tournament switch: tournament paths run only while it is above 0.
// Nothing in the game sets it.
extern int32_t gTournamentMode;

// The running round's score of each player slot: the level adds to it,
// a round starts it at 0, the round table ranks by it and the HUD shows it.
extern float gRoundScores[4];

// The running tournament match: its settings from the tournament page, the
// round table, the round scores on the HUD and the rules of a round
// (respawns, revived enemies, random pickups, the power-up's effects).
class Tournament
{
public:
    static constexpr int32_t kRoundColumns = 9;
    static constexpr int32_t kSlots = 4;

    // The settings' start values, the players' colours and an empty table;
    // once at start-up.
    void Initialize();
    // A menu step on a match option: direction 3 lowers it, any other raises
    // it. At a limit nothing changes; ids other than the four options do nothing.
    void ChangeOption(int32_t item, int32_t direction);
    // A new round: the table is cleared when no round was recorded yet; the
    // round scores and the level's score pulses start at 0.
    void BeginRound();
    // A new tournament: no rounds, every table entry 0.
    void Clear();
    // Ranks the round just played by gRoundScores: each of the mPlayerCount
    // slots gets the count less the number of slots that scored more, so
    // ties share the higher points. Refuses (logged) past nine rounds.
    void RecordRound();
    // The round scores on the HUD, in place of the single-player score.
    void Render(float dt);

    // A killed hero comes back at once somewhere on the ground of the level
    // with 300 health.
    void RespawnPlayer(GO_Character* character, float rayLength);
    // Brings back one dead enemy as a random enemy type while fewer than ten live.
    void RespawnEnemy();
    // About one frame in ten a pickup drops from somewhere above the ground.
    void SpawnRandomPickup();
    // The round's spawns, once per frame.
    void UpdateSpawns();
    // The tournament power-up's effects for one character, first in its
    // frame; nothing unless its power-up time runs.
    static void UpdatePowerUpEffects(GO_Character* character);

    int32_t mRoundOver = 0;      // 1 once the running round has been recorded
    int32_t mPlayerCount = 2;    // 2 to 4
    int32_t mGameCount = 3;      // 3, 6 or 9
    int32_t mTeamPlay = 0;       // shown as "Yes" or "No"
    int32_t mGameType = 0;       // 0 "All Out"; nothing changes it
    float mGameLength = 200.0f;  // 50 to 500 in steps of 50
    int32_t mRoundsPlayed = 0;
    int32_t mRankPoints[kSlots][kRoundColumns] = {};
    int32_t mScores[kSlots][kRoundColumns] = {};
    int32_t mRankTotals[kSlots] = {};
    int32_t mScoreTotals[kSlots] = {};
    // The players' colours on the round table, by slot; set by Initialize.
    Vector4 mColours[kSlots] = {};
    // +1 after an option was lowered, -1 after one was raised; the page's
    // animated arrows take it and set it back to 0.
    float mSlideDirection = 0.0f;

private:
    // A random point of the level above ground: a ray of the length straight
    // down from it hits a surface facing up. False after 1000 misses.
    static bool FindSpawnPoint(float rayLength, Vector4* point);
};

extern Tournament gTournament;
