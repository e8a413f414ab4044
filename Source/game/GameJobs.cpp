#include "game/GameJobs.h"

#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "game/StateBootup.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "effects/WaterProcess.h"
#include "frontend/UI.h"
#include "meshes/Portal.h"
#include "players/Ruleset.h"
#include "world/Level.h"
#include "world/Physics.h"

namespace
{
bool ExitFinished()
{
    return gLevel != nullptr && gLevel->mExitPortal != nullptr && gLevel->mExitPortal->mPlayersThrough == kExitPortalReached;
}

// The result banner holds the world still, apart from its first moment.
bool ResultAllowsWork()
{
    return gRuleset != nullptr &&
           (gRuleset->mEndCountdown == 0.0f || gRuleset->mEndCountdown > 0.2f);
}
} // namespace

int32_t gGameJobIds[kGameJobCount] = {};

void InitGameJobIds()
{
    for (int i = 0; i < kGameJobCount; ++i)
    {
        gGameJobIds[i] = i + 1;
    }
}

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
    else if (id == gGameJobIds[6])
    {
        if (!ExitFinished() && ResultAllowsWork() && gWaterProcess != nullptr)
        {
            gWaterProcess->RunGridJob();
        }
    }
}

int32_t WaitGameJob(int32_t, float)
{
    return 0;
}

void RunPhysicsJob()
{
    Physics* physics = gStateGame != nullptr ? gStateGame->mPhysics : nullptr;
    if (physics == nullptr || physics->mWorld == nullptr)
    {
        return;
    }
    // The level's start (the joints rebinding, the camera's intro), a freeze
    // and a finished level hold the world still; the devices and characters
    // still push on the bodies in those frames, and pushes piled up over the
    // intro would all land on its first step.
    if (ExitFinished() || (gRuleset != nullptr && !ResultAllowsWork()) ||
        (gLevel != nullptr && gLevel->mRebindCountdown != 0) || (gUI != nullptr && gUI->mFreezeTimer > 0.0f))
    {
        physics->DropPendingForces();
        return;
    }
    float step = Globals::gElapsedTime;
    if (gRuleset != nullptr && gRuleset->mUnpausedTime < 0.08f)
    {
        step = 0.02f;
    }
    // The physics library refuses a step of 0.
    if (!(step > 0.0f))
    {
        physics->DropPendingForces();
        return;
    }
    physics->Collide();
    physics->Step(step);
}
