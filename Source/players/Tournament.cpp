/*
 * Keeps the match settings, starts rounds and draws the round scores. Initialize sets the defaults
 * and empties the table, and ChangeOption then moves the settings within their limits. BeginRound
 * zeroes gRoundScores and the level's score meters, the two sources Render reads for each slot's
 * number and its highlight.
 */
#include "players/Tournament.h"

#include "core/base/Helpers.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include <cstdio>

int32_t gTournamentMode = 0;
float gRoundScores[4] = {};

Tournament gTournament;

namespace
{
// The tournament page's option items.
constexpr int32_t kItemPlayers = 570;
constexpr int32_t kItemGames = 572;
constexpr int32_t kItemLength = 576;
constexpr int32_t kItemTeamPlay = 578;
constexpr int32_t kDecrease = 3;

// The round scores' columns across the top of the screen, their score
// offsets and the slots' colours.
constexpr float kColumnX[Tournament::kSlots] = {100.0f, 417.0f, 734.0f, 1050.0f};
constexpr float kScoreOffset[Tournament::kSlots] = {45.0f, 52.0f, 53.0f, 51.0f};
constexpr float kPalette[Tournament::kSlots][3] = {
    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.4f, 0.4f, 1.0f}, {1.0f, 1.0f, 0.0f}};
constexpr float kScoreRow = 35.0f;

// Editor-style texts: formatted into 20 characters, longer ones cut.
void DrawShortText(float x, float y, const char* text, float scale, const int32_t colour[3])
{
    // gTextManager is used unchecked here, so callers must test it first, as Render does.
    char16_t wide[20];
    WidenString(wide, text);
    gTextManager->DrawText(x, y, wide, scale, colour[0], colour[1], colour[2], 255, 0, 1, 0);
}
} // namespace

void Tournament::Initialize()
{
    mSlideDirection = 0.0f;
    mPlayerCount = 2;
    mGameCount = 3;
    mTeamPlay = 0;
    mGameType = 0;
    mGameLength = 200.0f;
    mColours[0] = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    mColours[1] = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
    mColours[2] = VectorSet(0.0f, 0.0f, 1.0f, 1.0f);
    mColours[3] = VectorSet(1.0f, 1.0f, 0.0f, 1.0f);
    Clear();
}

void Tournament::ChangeOption(int32_t item, int32_t direction)
{
    const bool decrease = direction == kDecrease;
    // The arrows slide away from the side the value moved to.
    const float slide = decrease ? 1.0f : -1.0f;
    switch (item)
    {
    case kItemPlayers:
        // Only the limit in the direction of travel is tested: at 4 players a raise does nothing,
        // not even to the arrows, while lowering still works.
        if (decrease ? mPlayerCount > 2 : mPlayerCount < 4)
        {
            mPlayerCount += decrease ? -1 : 1;
            mSlideDirection = slide;
        }
        break;
    case kItemGames:
        if (decrease ? mGameCount > 3 : mGameCount < 9)
        {
            // Steps of 3 from the default 3 give 6 and then 9, where the test above stops further
            // raises.
            mGameCount += decrease ? -3 : 3;
            mSlideDirection = slide;
        }
        break;
    case kItemLength:
        if (decrease ? mGameLength > 50.0f : mGameLength < 500.0f)
        {
            // Any fraction is dropped before the step. From the default 200 the steps land exactly
            // on the limits 50 and 500.
            const float whole = static_cast<float>(static_cast<int32_t>(mGameLength));
            mGameLength = whole + (decrease ? -50.0f : 50.0f);
            mSlideDirection = slide;
        }
        break;
    case kItemTeamPlay:
        // Either direction toggles the value between 0 and 1; the direction only decides which way
        // the arrows slide.
        mTeamPlay = (mTeamPlay + 1) % 2;
        mSlideDirection = slide;
        break;
    default:
        break;
    }
}

void Tournament::BeginRound()
{
    // Once a round has been recorded the table must survive, so it is cleared only while the count
    // is 0.
    if (mRoundsPlayed == 0)
    {
        Clear();
    }
    mRoundOver = 0;
    if (gLevel != nullptr)
    {
        for (float& pulse : gLevel->mPlayerScoreMeters)
        {
            pulse = 0.0f;
        }
    }
    for (float& score : gRoundScores)
    {
        score = 0.0f;
    }
}

// Every slot's round score, whatever the player count: a player who has
// just scored shows a larger, brighter number that rises a little.
void Tournament::Render(float)
{
    if (gTextManager == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < kSlots; ++i)
    {
        int32_t colour[3];
        for (int32_t c = 0; c < 3; ++c)
        {
            // A full channel becomes 210 rather than 255, which leaves room for the brightening
            // below.
            colour[c] = ClampInt(static_cast<int32_t>(kPalette[i][c] * 210.0f), 0, 255);
        }
        // Without a level the meter counts as 0 and the score is drawn plain.
        const float m = gLevel != nullptr ? gLevel->mPlayerScoreMeters[i] : 0.0f;
        char text[20];
        std::snprintf(text, sizeof text, "P%d:", i + 1);
        DrawShortText(kColumnX[i], kScoreRow, text, 0.7f, colour);
        std::snprintf(text, sizeof text, " %d", static_cast<int32_t>(gRoundScores[i]));
        int32_t bright[3];
        for (int32_t c = 0; c < 3; ++c)
        {
            // At m = 1 a channel of 210 would reach 260 and is held at 255, while one of 84
            // becomes 134.
            bright[c] = ClampInt(colour[c] + static_cast<int32_t>(50.0f * m), 0, 255);
        }
        // For the first slot, m = 0 draws at (145, 35) with scale 0.7, and m = 1 at (140, 32) with
        // scale 1.0.
        DrawShortText(kColumnX[i] + kScoreOffset[i] - 5.0f * m, kScoreRow - 3.0f * m, text, 0.7f + 0.3f * m, bright);
    }
}
