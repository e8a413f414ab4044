// A tournament round played whole with the switch set: two pads, a level for
// two players, a hero that falls and comes back at once, the round scores on
// the HUD, and the round's end on the level-end page, which records it.

#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool ShownLastFrame(const std::string& text)
{
    const std::vector<std::string> texts = TextsDrawnLastFrame();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
} // namespace

TEST(TournamentRoundGame, AFallenHeroComesBackTheScoresShowAndTheRoundEndsOnTheTable)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    VirtualPad pads[2];
    if (!pads[0].Attached() || !pads[1].Attached())
    {
        SetInputSource(nullptr);
        GameShutdown();
        GTEST_SKIP() << "SDL refused a virtual pad or a real joystick is attached";
    }
    RunGameFrames(1);
    ScopedGlobal<int32_t> mode(gTournamentMode, 1);
    // The boot set the match up; a round already recorded would carry over.
    EXPECT_EQ(gTournament.mPlayerCount, 2);
    EXPECT_EQ(gTournament.mRoundsPlayed, 0);
    gRoundScores[1] = 77.0f; // left from before: a round starts from nothing

    gUI->mPlayers = 1;
    gUI->LaunchLevel(0, 1, 0, 0, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_LE(RunUntil(300, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); }), 300);
    ASSERT_EQ(gLevel->mPlayMode, 2);
    EXPECT_EQ(gRoundScores[1], 0.0f) << "the round began with the level";
    EXPECT_EQ(gTournament.mRoundOver, 0);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    RunGameFrames(20);

    // The hero falls: at once it is back with 300, and the other player scores.
    hero->ApplyDamage(1000.0f, 0, nullptr);
    EXPECT_EQ(gPlayers[0]->mCharacter, hero);
    EXPECT_EQ(hero->mHealth, 300.0f);
    EXPECT_EQ(gPlayers[0]->mHeroHealth, 300.0f);
    EXPECT_EQ(gRoundScores[1], 100.0f);
    EXPECT_EQ(gRoundScores[0], 0.0f);
    RunGameFrames(2);
    EXPECT_GT(hero->mHealth, 0.0f) << "still alive a frame later";
    EXPECT_TRUE(ShownLastFrame("P1:"));
    EXPECT_TRUE(ShownLastFrame("P2:"));
    EXPECT_TRUE(ShownLastFrame(" 100")) << "player 2's round score on the HUD";

    // The round's time runs out (the level's own clock, brought to its last
    // fifth of a second to keep the test short): the level-end page comes,
    // and past its rating the round is on the table.
    ASSERT_GT(gLevel->mTimeLeft, 0.2f);
    gLevel->mTimeLeft = 0.2f;
    ASSERT_LE(RunUntil(60, [] { return gUI->mShowLevelEnd == 1; }), 60);
    EXPECT_EQ(gTournament.mRoundOver, 1);
    ASSERT_LE(RunUntil(300, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd); }), 300);
    RunGameFrames(1);
    if (gLevelEndPage.mRatePrompt == 1)
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
    }
    ASSERT_LE(RunUntil(120, [] { return gTournament.mRoundsPlayed == 1; }), 120);
    EXPECT_EQ(gTournament.mRankPoints[1][0], 2) << "player 2 won the round";
    EXPECT_EQ(gTournament.mRankPoints[0][0], 1);
    EXPECT_EQ(gTournament.mScores[1][0], 100);

    gUI->mPlayers = 0;
    gTournament.Initialize();
    pads[0].Detach();
    pads[1].Detach();
    SetInputSource(nullptr);
    GameShutdown();
}
