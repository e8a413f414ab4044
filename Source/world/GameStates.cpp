/*
 * Forwards each call to a function pointer in one shared hook table, testing it for null first and
 * falling back to null, false, zero or doing nothing.
 */
#include "world/GameStates.h"

int32_t gQuitRequested = 0;
// Its members start null, so calls made before the program fills it take the fallbacks.
GameStateHooks gGameStateHooks;

Physics* GameStatePhysics()
{
    return gGameStateHooks.mPhysics != nullptr ? gGameStateHooks.mPhysics() : nullptr;
}

bool EditorTestLevelRunning()
{
    return gGameStateHooks.mEditorTestLevel != nullptr && gGameStateHooks.mEditorTestLevel();
}

void RequestGameState(uint32_t id)
{
    // Without a hook the request is dropped, not kept for later.
    if (gGameStateHooks.mRequestState != nullptr)
    {
        gGameStateHooks.mRequestState(id);
    }
}

bool FrontEndRunning()
{
    return gGameStateHooks.mFrontEndRunning != nullptr && gGameStateHooks.mFrontEndRunning();
}

bool LoadGameLevel(int32_t levelId)
{
    // False can also mean that no hook is set.
    return gGameStateHooks.mLoadLevel != nullptr && gGameStateHooks.mLoadLevel(levelId);
}

void ExitGameState()
{
    if (gGameStateHooks.mExitGame != nullptr)
    {
        gGameStateHooks.mExitGame();
    }
}

void UpdateGameState(float dt)
{
    if (gGameStateHooks.mUpdateGame != nullptr)
    {
        gGameStateHooks.mUpdateGame(dt);
    }
}

void RenderGameState()
{
    if (gGameStateHooks.mRenderGame != nullptr)
    {
        gGameStateHooks.mRenderGame();
    }
}

int32_t WaitGameJobSlot(int32_t slot, float timeout)
{
    // Without a program every job has finished by the time it is asked for.
    return gGameStateHooks.mWaitGameJob != nullptr ? gGameStateHooks.mWaitGameJob(slot, timeout) : 0;
}
