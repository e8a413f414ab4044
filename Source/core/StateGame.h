#pragma once

#include "core/State.h"

class Level;
class World;
class Physics;

// Owns a running level.
class StateGame : public State
{
public:
    StateGame();

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    void Render() override;

    // The one-time game set-up, run by boot job 1.
    void Load();

    Level* mLevel = nullptr;
    World* mWorld = nullptr;
    Physics* mPhysics = nullptr;
    float mLastDt = 0.0f;
    int32_t mEditorTestLevel = 0;
};

extern Level* gLevel;
