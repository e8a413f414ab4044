// The tournament's round table: what each round earned each player.

#include "players/Tournament.h"

#include "core/files/Log.h"
#include "world/Level.h"

#include <algorithm>

void Tournament::Clear()
{
    // The flag and the round count go back to zero together with the points and totals, so the
    // next recorded round lands in column 0 and its totals start from nothing.
    mRoundOver = 0;
    mRoundsPlayed = 0;
    for (int32_t i = 0; i < kSlots; ++i)
    {
        std::fill(std::begin(mRankPoints[i]), std::end(mRankPoints[i]), 0);
        std::fill(std::begin(mScores[i]), std::end(mScores[i]), 0);
        mRankTotals[i] = 0;
        mScoreTotals[i] = 0;
    }
}

void Tournament::RecordRound()
{
    const int32_t column = mRoundsPlayed;
    // The check comes before the first write, so a full table keeps its totals and mRoundOver as
    // they were.
    if (column < 0 || column >= kRoundColumns)
    {
        Log(1, "Tournament::RecordRound: the table holds nine rounds; the round is not recorded");
        return;
    }
    mRoundOver = 1;
    const int32_t n = std::clamp(mPlayerCount, 0, kSlots);
    for (int32_t i = 0; i < n; ++i)
    {
        // Each strictly higher score costs one point, so equal scores share a rank: 50, 30, 30 and
        // 10 among four players earn 4, 3, 3 and 1.
        int32_t points = n;
        for (int32_t j = 0; j < n; ++j)
        {
            if (j != i && gRoundScores[j] > gRoundScores[i])
            {
                --points;
            }
        }
        const int32_t score = static_cast<int32_t>(gRoundScores[i]);
        mRankPoints[i][column] = points;
        mScores[i][column] = score;
        mRankTotals[i] += points;
        mScoreTotals[i] += score;
    }
    mRoundsPlayed = column + 1;
}
