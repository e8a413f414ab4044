// The swap worlds' levels launched as their level buttons launch them: the
// player changes between two heroes there, and both heroes come with the
// level. Neither falls out of it, and the level plays on without being lost.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Asks for the level as well as the state, because the test reads gLevel->mPlayMode straight after
// waiting on this.
bool Playing()
{
    return gStateManager->mCurrent == gStateManager->GetState(kStateGame) && gLevel != nullptr;
}
} // namespace

TEST(SwapPlayGame, BothHeroesOfASwapWorldLevelStandAndTheLevelIsNeverLost)
{
    BootedGame game;
    RunGameFrames(10);

    struct Case
    {
        int32_t world;
        int32_t level;
    };
    // Both launches run in one booted game, so the second starts from whatever the first leaves
    // behind.
    for (const Case c : {Case{4, 5}, Case{7, 1}})
    {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level));
        gUI->mPlayers = 0;
        gUI->LaunchLevel(c.world, c.level, 0, 0, 0);
        ASSERT_LE(RunUntil(600, Playing), 600) << "the level plays";
        ASSERT_EQ(gLevel->mPlayMode, 1) << "a swap world";

        int32_t lost = 0;
        // The condition returns false on purpose: the wait runs its full 150 frames and the lambda
        // merely counts. A frame without a ruleset counts as not lost.
        RunUntil(150, [&] {
            lost += gRuleset != nullptr && gRuleset->mOutcome == 1 ? 1 : 0;
            return false;
        });
        EXPECT_EQ(lost, 0) << "frames on which the level was lost";

        int32_t heroes = 0;
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            const GO_Character* hero = gCharacters[slot];
            // An enemy type in one of the first four slots is passed over, so it can't be counted
            // as a hero.
            if (hero == nullptr || hero->mType >= kFirstEnemyType)
            {
                continue;
            }
            ++heroes;
            SCOPED_TRACE("hero in slot " + std::to_string(slot));
            EXPECT_GT(hero->mHealth, 0.0f);
            EXPECT_GT(hero->mPosition.y, 0.0f) << "inside the level";
            EXPECT_NE(hero->mOnGround, 0) << "standing at " << hero->mPosition.x << ", " << hero->mPosition.y;
        }
        EXPECT_EQ(heroes, 2);

        // Leaves the level before the next launch. If the game state stayed current with the old
        // level, Playing() would hold at once and the second case would check the first one's
        // level.
        gStateManager->RequestState(kStateFrontEnd);
        RunGameFrames(3);
    }
}
