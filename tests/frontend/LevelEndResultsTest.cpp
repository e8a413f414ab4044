// The level-end results without a window: the enemy bonus and award as the
// HUD computes them while the level runs, the lines the results page shows
// for them after the level, the "next" choices at the ends of the lists,
// where the best score is kept, and the tournament's round table.

#include "backgrounds/World.h"
#include "players/EnemyBonus.h"
#include "frontend/UIButton.h"
#include "players/Tournament.h"
#include "world/Level.h"

#include "ProgressFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The index of the first button of the level-end page showing text; -1 none.
int32_t FindText(const std::string& text)
{
    for (int32_t i = 0; i < gLevelEndPage.mButtonCount; ++i)
    {
        if (gLevelEndPage.mButtons[i] != nullptr && gLevelEndPage.mButtons[i]->mName == text)
        {
            return i;
        }
    }
    return -1;
}

// The value shown beside a label: the button that follows it.
std::string ValueBeside(const std::string& label)
{
    const int32_t i = FindText(label);
    return i >= 0 && i + 1 < gLevelEndPage.mButtonCount ? gLevelEndPage.mButtons[i + 1]->mName : std::string("?");
}

constexpr int32_t kHotdog = 6;
constexpr int32_t kMeatball = 8;

// A level list of one world of a mode with three levels, under a world list
// and a mode list of its own, with a front end and a world around them.
class LevelEndResultsTest : public ProgressTest
{
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        SetChildCounts(5, 6, 3);
        mList.mType = 3;
        mList.mPlayers = 0;
        mList.mMode = 0;
        mList.mWorld = 1;
        mList.mWorldId = 1;
        mList.mEntryCount = 3;
        mList.mSelectedSlot = 1;
        mList.mTextLines[2] = "The Plank";
        mList.mParentPage = &mWorlds;
        mWorlds.mType = 2;
        mWorlds.mEntryCount = 4;
        mWorlds.mSelectedSlot = 1;
        mWorlds.mParentPage = &mModes;
        mModes.mType = 1;
        mModes.mMode = 2;
        mModes.mEntryCount = 5;
        mModes.mSelectedSlot = 1;
        mUI.mCurrentPage = &mList;
        mUI.mPlayers = 0;
        mUI.mMode = 0;
        mUI.mLevel = 1;
        mUI.mLevelDescription = "Hinged";
        gLevelScore = 0.0f;
        gTimeLeftAtExit = 0.0f;
    }

    UI mUI;
    World mWorld;
    UIPage mList;
    UIPage mWorlds;
    UIPage mModes;
    ScopedGlobal<UIState*> mTheUI{gUIState, &mUI};
    ScopedGlobal<World*> mTheWorld{gCurrentWorld, &mWorld};
    ScopedGlobal<Level*> mNoLevel{gLevel, nullptr};
    ScopedGlobal<float> mScore{gLevelScore, 0.0f};
    ScopedGlobal<float> mTimeLeft{gTimeLeftAtExit, 0.0f};
};
} // namespace

// Each case plays its level as the HUD sees it (the bonus computed while the
// level object exists), ends it and builds the results.
TEST_F(LevelEndResultsTest, BonusesAwardAndTotalAsOneTable)
{
    struct Case
    {
        const char* name;
        bool world;                 // a current world
        bool level;                 // the level object exists while the HUD computes
        std::vector<int32_t> types; // enemy types in the level, all cleared unless listed below
        std::vector<int32_t> standing;
        int32_t crystal;            // the special pickup was taken
        int32_t gameType;
        float timeLeft;
        float levelScore;
        float best;                 // the item's best score before
        int32_t awardBefore;        // the world's award before the level ends
        // What the HUD got and what the results show.
        float bonus;
        int32_t award;
        const char* crystalValue;
        bool crystalMissed;
        const char* enemyValue;     // null: no enemy line
        const char* timeValue;      // null: no time line
        int32_t total;
        bool newHigh;
    };
    const Case cases[] = {
        {"no enemies, pickup missed", true, true, {}, {}, 0, 0, 0.0f, 250.0f, 0.0f, 0, 0.0f, 3, "0", true, nullptr,
         nullptr, 250 + 500, true},
        {"no enemies, pickup taken", true, true, {}, {}, 1, 0, 0.0f, 250.0f, 0.0f, 0, 0.0f, 4, "1000", false, nullptr,
         nullptr, 250 + 500 + 1000, true},
        {"two types cleared with the pickup", true, true, {kHotdog, kMeatball}, {}, 1, 0, 0.0f, 100.0f, 0.0f, 0,
         2000.0f, 4, "1000", false, "(x2)! 2000", nullptr, 100 + 500 + 1000 + 2000, true},
        {"one type left standing", true, true, {kHotdog, kMeatball}, {kMeatball}, 1, 0, 0.0f, 100.0f, 0.0f, 0, 500.0f,
         3, "1000", false, "500", nullptr, 100 + 500 + 1000 + 500, true},
        {"no current world", false, true, {}, {}, 1, 0, 0.0f, 100.0f, 0.0f, 0, 0.0f, 0, "0", true, nullptr, nullptr,
         100 + 500, true},
        {"no level object keeps the award, still doubles", true, false, {kHotdog}, {}, 0, 0, 0.0f, 0.0f, 0.0f, 3,
         1000.0f, 3, "0", true, "(x2)! 1000", nullptr, 500 + 1000, true},
        {"37.9 s left in a timed game", true, true, {}, {}, 0, 2, 37.9f, 0.0f, 0.0f, 0, 0.0f, 3, "0", true, nullptr,
         "1850", 500 + 1850, true},
        {"an equal total is a new high score", true, true, {}, {}, 0, 0, 0.0f, 250.0f, 750.0f, 0, 0.0f, 3, "0", true,
         nullptr, nullptr, 750, true},
        {"a lower total keeps the best", true, true, {}, {}, 0, 0, 0.0f, 250.0f, 900.0f, 0, 0.0f, 3, "0", true, nullptr,
         nullptr, 750, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
        SetChildCounts(5, 6, 3);
        WorldInfo& record = gUserProgress.mPlayers[0].mModes[0].mWorlds[1];
        record.mLevelStatus[1] = kStatusOpen;
        record.mLevelScore[1] = c.best;
        World world;
        for (int32_t type : c.types)
        {
            world.mTypePresent[type] = 1;
            world.mTypeDefeated[type] = 1;
        }
        for (int32_t type : c.standing)
        {
            world.mTypeDefeated[type] = 0;
        }
        world.mEnemyCount = static_cast<int32_t>(c.types.size());
        ScopedGlobal<World*> current(gCurrentWorld, c.world ? &world : nullptr);
        {
            std::unique_ptr<Level> level = c.level ? std::make_unique<Level>() : nullptr;
            world.mLevelAward = c.awardBefore;
            if (level != nullptr)
            {
                level->mCrystalCollected = c.crystal;
            }
            ScopedGlobal<Level*> running(gLevel, level.get());
            int32_t all = -1;
            EXPECT_EQ(ComputeEnemyBonus(&all), c.bonus);
            EXPECT_EQ(all, c.standing.empty() ? 1 : 0);
        }
        if (c.world)
        {
            EXPECT_EQ(world.mLevelAward, c.award);
        }
        gLevelScore = c.levelScore;
        gTimeLeftAtExit = c.timeLeft;
        mUI.mGameType = c.gameType;

        gLevelEndPage.ShowRatePrompt();
        gLevelEndPage.ShowResults();

        EXPECT_EQ(ValueBeside("Level Bonus :"), "500");
        EXPECT_EQ(ValueBeside("Crystal Bonus :"), c.crystalValue);
        EXPECT_EQ(FindText("missed") >= 0, c.crystalMissed);
        EXPECT_EQ(gLevelEndPage.mCrystalSound, c.crystalMissed ? 985 : 984);
        if (c.enemyValue != nullptr)
        {
            EXPECT_EQ(ValueBeside("Enemy Bonus :"), c.enemyValue);
        }
        else
        {
            EXPECT_EQ(FindText("Enemy Bonus :"), -1);
        }
        if (c.timeValue != nullptr)
        {
            EXPECT_EQ(ValueBeside("Time Bonus :"), c.timeValue);
            EXPECT_GE(FindText("37"), 0) << "the whole seconds left";
        }
        else
        {
            EXPECT_EQ(FindText("Time Bonus :"), -1);
        }
        const std::string total = std::to_string(c.total);
        if (c.newHigh)
        {
            EXPECT_EQ(ValueBeside("New High Score"), total);
            EXPECT_EQ(record.mLevelScore[1], static_cast<float>(c.total));
        }
        else
        {
            EXPECT_EQ(ValueBeside("Score"), total);
            EXPECT_EQ(ValueBeside("(high score)"), std::to_string(static_cast<int32_t>(c.best)));
            EXPECT_EQ(record.mLevelScore[1], c.best);
        }
        // The award line follows the item's status after the unlock rules.
        const int32_t status = record.mLevelStatus[1];
        const char* award = status == 4 ? "Gold Award" : status == 3 ? "Silver Award" : "Bronze Award";
        EXPECT_GE(FindText(award), 0);
        EXPECT_EQ(status, c.world ? std::max(c.award, static_cast<int32_t>(kStatusOpen)) : kStatusOpen);
    }
}

// "Next" looks at the level list, then its world list, then the mode list;
// a missing parent ends the search.
TEST_F(LevelEndResultsTest, NextChoicesStopAtTheEndsOfTheLists)
{
    struct Case
    {
        const char* name;
        int32_t listSlot, worldSlot, modeSlot;
        bool parent, grandparent;
        const char* text;
        int32_t level, world, mode;
    };
    const Case cases[] = {
        {"a level follows", 1, 1, 1, true, true, "Next Level: 'The Plank'", 2, -1, -1},
        {"the world's last level", 2, 1, 1, true, true, "Next World", -1, 2, -1},
        {"the mode's last world", 2, 3, 1, true, true, "Next Mode", -1, -1, 3},
        {"the last level of everything", 2, 3, 4, true, true, "Main Menu", -1, -1, -1},
        {"no world list above", 2, 1, 1, false, true, "Main Menu", -1, -1, -1},
        {"no mode list above", 2, 3, 1, true, false, "Main Menu", -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mList.mSelectedSlot = c.listSlot;
        mWorlds.mSelectedSlot = c.worldSlot;
        mModes.mSelectedSlot = c.modeSlot;
        mList.mParentPage = c.parent ? &mWorlds : nullptr;
        mWorlds.mParentPage = c.grandparent ? &mModes : nullptr;
        gLevelEndPage.ShowRatePrompt();
        gLevelEndPage.ShowResults();
        EXPECT_STREQ(gLevelEndPage.mNextText, c.text);
        EXPECT_EQ(gLevelEndPage.mNextLevel, c.level);
        EXPECT_EQ(gLevelEndPage.mNextWorld, c.world);
        EXPECT_EQ(gLevelEndPage.mNextMode, c.mode);
        EXPECT_GE(FindText(c.text), 0);
    }
}

// The Bonus lists number their worlds 13 to 17 but keep them as worlds 0 to
// 4 of their mode: the best score and the award line go to that record.
TEST_F(LevelEndResultsTest, ABonusLevelsScoreIsKeptUnderItsWorldWithinTheMode)
{
    mList.mMode = 4;
    mList.mWorldId = 13;
    mList.mWorld = 0;
    mList.mSelectedSlot = 0;
    mUI.mMode = 4;
    mUI.mLevel = 0;
    mWorld.mLevelAward = 4;
    gLevelScore = 300.0f;
    gLevelEndPage.ShowRatePrompt();
    gLevelEndPage.ShowResults();
    ModeInfo& bonus = gUserProgress.mPlayers[0].mModes[4];
    EXPECT_EQ(bonus.mWorlds[0].mLevelScore[0], 300.0f + 500.0f + 1000.0f);
    EXPECT_EQ(bonus.mWorlds[0].mLevelStatus[0], kStatusGold);
    EXPECT_EQ(bonus.mWorlds[13].mLevelScore[0], 0.0f);
    EXPECT_GE(FindText("Gold Award"), 0);
    // The saved file holds it under the same world.
    const std::string text = gLevelEndPage.ProgressText();
    EXPECT_NE(text.find("<levelinfo0_4_0_0 mLevelScore=\"1800.000000\" mLevelStatus=\"4\"/>"), std::string::npos);
}

// Ties share the higher rank points; the round's winner is the first of the
// highest scores, and the table lists the highest total first.
TEST(TournamentRoundTable, WinnerAndOrderWithEqualScores)
{
    UI ui;
    ScopedGlobal<UIState*> theUI(gUIState, &ui);
    ui.mCurrentPage = &ui.mPages[1];
    ScopedGlobal<int32_t> players(gTournament.mPlayerCount, 3);
    gTournament.Clear();
    const float rounds[2][4] = {{10.0f, 10.0f, 5.0f, 0.0f}, {2.0f, 7.0f, 7.0f, 0.0f}};
    // Round 1: (3, 3, 1); round 2: (1, 3, 3); totals (4, 6, 4).
    const int32_t winners[2] = {0, 1};
    const int32_t orders[2][3] = {{0, 1, 2}, {1, 0, 2}};
    for (int32_t r = 0; r < 2; ++r)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            gRoundScores[i] = rounds[r][i];
        }
        gLevelEndPage.RemoveButtons();
        gLevelEndPage.ShowTournamentResults();
        EXPECT_EQ(gTournament.mRoundsPlayed, r + 1);
        EXPECT_EQ(gLevelEndPage.mRoundTable.mWinner, winners[r]);
        for (int32_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(gLevelEndPage.mRoundTable.mOrder[k], orders[r][k]) << "round " << r + 1 << " row " << k;
        }
        const std::string wins =
            "Player " + std::to_string(winners[r] + 1) + " Wins Round " + std::to_string(r + 1) + " !!!";
        EXPECT_GE(FindText(wins), 0);
        EXPECT_GE(FindText("Next Round"), 0);
    }
    EXPECT_EQ(gTournament.mRankPoints[0][0], 3);
    EXPECT_EQ(gTournament.mRankPoints[1][0], 3);
    EXPECT_EQ(gTournament.mRankPoints[2][0], 1);
    EXPECT_EQ(gTournament.mRankTotals[1], 6);
    EXPECT_EQ(gTournament.mScoreTotals[2], 12);
    // Nine rounds fill the table; a tenth is refused.
    for (int32_t r = 2; r < Tournament::kRoundColumns; ++r)
    {
        gTournament.RecordRound();
    }
    EXPECT_EQ(gTournament.mRoundsPlayed, 9);
    const int32_t totalBefore = gTournament.mRankTotals[1];
    LogCapture log;
    gTournament.RecordRound();
    EXPECT_EQ(gTournament.mRoundsPlayed, 9);
    EXPECT_EQ(gTournament.mRankTotals[1], totalBefore);
    EXPECT_FALSE(log.LinesWith("nine rounds").empty());
    gTournament.Clear();
    for (float& score : gRoundScores)
    {
        score = 0.0f;
    }
}
