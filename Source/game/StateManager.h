#pragma once

#include "game/State.h"

class StateGame;

// Runs exactly one state at a time; a requested switch takes effect at the
// start of the next update (Exit of the old, Enter of the new, then Update).
class StateManager
{
public:
    StateManager();

    // Ids outside 0..2 (negative ones included) give null.
    State* GetState(uint32_t id);
    // Ids outside 0..2 change nothing.
    void RequestState(uint32_t id);

    void Update(float dt);
    void Render();

    State* mStates[kStateCount] = {};
    State* mCurrent = nullptr;
    State* mRequested = nullptr;
};

extern StateManager* gStateManager;
extern StateGame* gStateGame;
