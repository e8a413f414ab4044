// Swap mode starts on the level's start character: the loader swaps the
// players' heroes round until player 0 steers a hero of that type, and no
// further than once round the bound players.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
int32_t HeroType(size_t player)
{
    const GO_Character* hero = gPlayers[player]->mCharacter;
    return hero != nullptr ? hero->mType : -1;
}
} // namespace

TEST(SwapModeStart, TheFirstPlayerStartsOnTheLevelsStartCharacter)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

    SaveUserLevel(1, 1, {0, 1});
    SaveUserLevel(2, 1, {0, 2, 1});
    SaveUserLevel(3, 3, {0, 2});

    struct Case
    {
        const char* name;
        int32_t levelId;
        int32_t playMode;
        std::vector<int32_t> playerTypes; // hero type of players 0, 1, ...
        int32_t startCharacter;           // the level's afterwards
    };
    const Case cases[] = {
        {"two heroes, the second is the start character", 1, 1, {1, 0}, 1},
        {"three heroes, the third is the start character", 2, 1, {1, 0, 2}, 1},
        {"no hero of the start character: once round, back to the first", 3, 1, {0, 2}, 0},
        {"two players each keep their own hero", 1, 2, {0, 1}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUI->mPlayMode = c.playMode;
        gCurrentLevelId = c.levelId;
        ASSERT_TRUE(StartSelectedLevel(gCurrentLevelId));
        ASSERT_NE(gLevel, nullptr);
        EXPECT_EQ(gLevel->mNumBoundPlayers, static_cast<int32_t>(c.playerTypes.size()));
        for (size_t p = 0; p < c.playerTypes.size(); ++p)
        {
            EXPECT_EQ(HeroType(p), c.playerTypes[p]) << "player " << p;
            EXPECT_EQ(gPlayers[p]->mActive, 1) << "player " << p;
        }
        EXPECT_EQ(gLevel->mStartCharacter, c.startCharacter);
        EXPECT_EQ(gPlayers[0]->mCamera->mTarget, gPlayers[0]->mCharacter) << "the camera follows player 0's hero";

        // The level plays on with player 0 on that hero.
        RunGameFrames(5);
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
        EXPECT_EQ(HeroType(0), c.playerTypes[0]);
    }

    gUI->mPlayMode = 0;
    gCurrentLevelId = 0;
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gLevel, nullptr);
    GameShutdown();
}
