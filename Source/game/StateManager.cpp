#include "game/StateManager.h"

#include "core/draw/DebugOutput.h"
#include "game/StateBootup.h"
#include "game/StateFrontEnd.h"
#include "game/StateGame.h"
#include "frontend/UI.h"

StateManager* gStateManager = nullptr;
StateGame* gStateGame = nullptr;

StateManager::StateManager()
{
    mStates[kStateBootup] = new StateBootup();
    mStates[kStateFrontEnd] = new StateFrontEnd();
    gStateGame = new StateGame();
    mStates[kStateGame] = gStateGame;
    mRequested = mStates[kStateBootup];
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
        mRequested = mStates[id];
        return;
    }
    gDebugOutput->PrintString(0, "You requested a state I don't know about\n");
}

void StateManager::Update(float dt)
{
    if (gUI != nullptr)
    {
        gUI->mClock += dt;
    }
    if (mCurrent != mRequested)
    {
        gDebugOutput->PrintString(0, "Switching states\n");
        if (mCurrent != nullptr)
        {
            mCurrent->Exit();
        }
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
