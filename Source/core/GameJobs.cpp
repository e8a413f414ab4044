/*
 * Numbers the game jobs and runs them directly on the caller's thread, so a job is finished when
 * RunGameJob returns and WaitGameJob has nothing to wait for. InitGameJobIds must run first, as
 * the ids are all zero until then.
 */
#include "core/GameJobs.h"

#include "core/Log.h"
#include "core/StateBootup.h"
#include "core/StateGame.h"
#include "core/StateManager.h"

int32_t gGameJobIds[kGameJobCount] = {};

void InitGameJobIds()
{
    for (int i = 0; i < kGameJobCount; ++i)
    {
        gGameJobIds[i] = i + 1;
    }
}

// Id 1 loads the boot state and then the game state, id 5 is the physics job, and other ids do
// nothing.
void RunGameJob(int32_t id)
{
    if (id == gGameJobIds[0])
    {
        auto* boot = static_cast<StateBootup*>(gStateManager->GetState(kStateBootup));
        Log(5, "st_boot->Load(); - started");
        boot->Load();
        Log(5, "st_boot->Load(); - done");
        auto* game = static_cast<StateGame*>(gStateManager->GetState(kStateGame));
        Log(5, "st_game->Load(); - started");
        game->Load();
        Log(5, "st_game->Load(); - done");
    }
    else if (id == gGameJobIds[4])
    {
        RunPhysicsJob();
    }
}

int32_t WaitGameJob(int32_t, float)
{
    return 0;
}

void RunPhysicsJob()
{
    // The physics world arrives with the level work.
}
