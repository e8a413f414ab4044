// The freeze timer that holds back a level's start runs down in the game
// update whether or not player 0 has a camera to hold out meanwhile.

#include "game/GameJobs.h"
#include "game/StateGame.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"

#include "support/FreshProcess.h"

#include <gtest/gtest.h>

TEST(FreezeTimer, RunsDownWithOrWithoutTheFirstPlayersCamera)
{
    // A game state and the front end's values alone, with the job ids that
    // start-up numbers first: nothing else of the game is made.
    RunInFreshProcess([] {
        InitGameJobIds();
        struct Case
        {
            const char* name;
            bool withPlayer;
            float start;
            float expected;
        };
        const Case cases[] = {
            {"player 0 with its camera", true, 0.9f, 0.8f},
            {"no player 0", false, 0.9f, 0.8f},
            {"no player 0, past the camera's 0.5", false, 0.55f, 0.45f},
            {"held at 1.0 and above", false, 1.0f, 1.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            UI ui;
            gUI = &ui;
            Player player;
            gPlayers[0] = c.withPlayer ? &player : nullptr;
            StateGame state;
            ui.mFreezeTimer = c.start;
            player.mCamera->SetMinDistance(150.0f);
            state.Update(0.1f);
            EXPECT_NEAR(ui.mFreezeTimer, c.expected, 1e-6f);
            if (c.withPlayer)
            {
                EXPECT_FLOAT_EQ(player.mCamera->mMinDistance, player.mCamera->mDefaultMinDistance)
                    << "without a zoom the camera keeps its own least distance";
            }
            gPlayers[0] = nullptr;
            gUI = nullptr;
        }
    });
}
