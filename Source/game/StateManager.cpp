/*
 * Owns the switch between the boot, front-end and game states and passes updates and drawing to
 * the current one. A request is only stored; the next update leaves the old state, enters the new
 * one and updates it in the same frame. The free functions are put into a table of hooks, through
 * which other code can reach the states without including their classes.
 */
#include "game/StateManager.h"

#include "core/draw/DebugOutput.h"
#include "game/GameJobs.h"
#include "game/StateBootup.h"
#include "game/StateFrontEnd.h"
#include "game/StateGame.h"
#include "frontend/UI.h"
#include "world/GameStates.h"

StateManager* gStateManager = nullptr;
StateGame* gStateGame = nullptr;

namespace
{
// What the level, the players and the front end may ask of the states.
Physics* RunningPhysics()
{
    return gStateGame != nullptr ? gStateGame->mPhysics : nullptr;
}

bool PlayingEditorTestLevel()
{
    return gStateGame != nullptr && gStateGame->mEditorTestLevel != 0;
}

void RequestManagedState(uint32_t id)
{
    if (gStateManager != nullptr)
    {
        gStateManager->RequestState(id);
    }
}

bool FrontEndIsCurrent()
{
    // Looks at the current state, not the requested one, so it stays false until the switch has
    // been made.
    return gStateManager != nullptr && gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd);
}

bool LoadGameStateLevel(int32_t levelId)
{
    // False when there is no game state as well as when the load fails.
    return gStateGame != nullptr && gStateGame->LoadLevel(levelId);
}

void ExitGameStateLevel()
{
    if (gStateGame != nullptr)
    {
        gStateGame->Exit();
    }
}

void UpdateManagedGameState(float dt)
{
    State* game = gStateManager != nullptr ? gStateManager->GetState(kStateGame) : nullptr;
    if (game != nullptr)
    {
        game->Update(dt);
    }
}

void RenderManagedGameState()
{
    State* game = gStateManager != nullptr ? gStateManager->GetState(kStateGame) : nullptr;
    if (game != nullptr)
    {
        game->Render();
    }
}

int32_t WaitGameJobOfSlot(int32_t slot, float timeout)
{
    return WaitGameJob(gGameJobIds[slot], timeout);
}
} // namespace

StateManager::StateManager()
{
    mStates[kStateBootup] = new StateBootup();
    mStates[kStateFrontEnd] = new StateFrontEnd();
    gStateGame = new StateGame();
    mStates[kStateGame] = gStateGame;
    // Only requested, so the boot state's Enter runs in the first Update and not during
    // construction.
    mRequested = mStates[kStateBootup];

    GameStateHooks hooks;
    hooks.mPhysics = &RunningPhysics;
    hooks.mEditorTestLevel = &PlayingEditorTestLevel;
    hooks.mRequestState = &RequestManagedState;
    hooks.mFrontEndRunning = &FrontEndIsCurrent;
    hooks.mLoadLevel = &LoadGameStateLevel;
    hooks.mExitGame = &ExitGameStateLevel;
    hooks.mUpdateGame = &UpdateManagedGameState;
    hooks.mRenderGame = &RenderManagedGameState;
    hooks.mWaitGameJob = &WaitGameJobOfSlot;
    // Published in one assignment after all the hooks are filled in.
    gGameStateHooks = hooks;
}

State* StateManager::GetState(uint32_t id)
{
    if (id < kStateCount)
    {
        return mStates[id];
    }
    gDebugOutput->PrintString(0, "You requested a state I don't know about\n");
    return nullptr;
}

void StateManager::RequestState(uint32_t id)
{
    if (id < kStateCount)
    {
        // A later request before the next Update replaces this one. Asking for the current state
        // does not restart it, because Update acts only on a difference.
        mRequested = mStates[id];
        return;
    }
    gDebugOutput->PrintString(0, "You requested a state I don't know about\n");
}

void StateManager::Update(float dt)
{
    if (gUI != nullptr)
    {
        // Advances in every state, even on a frame that switches.
        gUI->mClock += dt;
    }
    if (mCurrent != mRequested)
    {
        gDebugOutput->PrintString(0, "Switching states\n");
        if (mCurrent != nullptr)
        {
            mCurrent->Exit();
        }
        // Changed between Exit and Enter, so code called from Enter already sees the new state as
        // current.
        mCurrent = mRequested;
        if (mCurrent == nullptr)
        {
            gDebugOutput->PrintString(0, "This shouldn't be possible\n");
            gDebugOutput->PrintString(0, "Our state is == NULL, this shouldn't have happened\n");
        }
        else
        {
            mCurrent->Enter();
        }
    }
    if (mCurrent == nullptr)
    {
        gDebugOutput->PrintString(0, "We have found our way into a NULL state!!!!!\n");
        return;
    }
    mCurrent->Update(dt);
}

void StateManager::Render()
{
    if (mCurrent != nullptr)
    {
        mCurrent->Render();
    }
}
