#pragma once

#include "core/State.h"

#include <cstdint>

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
    // Builds the level of the id (0 a story level of the front end's
    // selection, above 0 the player's own, below 0 a downloaded one) and
    // places the players' characters. A level whose files are missing or
    // damaged is logged and left empty (a default hero only): false.
    bool LoadLevel(int32_t levelId);

    Level* mLevel = nullptr;
    World* mWorld = nullptr;
    Physics* mPhysics = nullptr;
    float mLastDt = 0.0f;
    int32_t mEditorTestLevel = 0;
};

extern Level* gLevel;
