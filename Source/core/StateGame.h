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
    void RenderPauseMenu();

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

private:
    // One pass of the frame's update; true when it reloaded the level, which
    // then gets one update of its own before it is drawn.
    bool UpdateFrame(float dt);
    // The frame's steps before play: level flags, counters, lights and the
    // particle clocks.
    void BeginFrame(float dt);
    // Input, characters, devices, weather, liquids, particles and the world.
    void UpdatePlay(float dt);
    // After the world: the editor, contact flags, terrain, the liquid and
    // physics jobs and the sounds.
    void UpdateAfterWorld(float dt);
    // The level end: reload, next level or back to the front end.
    bool UpdateLevelEnd(float dt);
};

// Called with the name of every step of the game frame while set (tests
// follow the frame's order through it).
using FrameTraceHook = void (*)(const char* step);
extern FrameTraceHook gFrameTraceHook;
// The channel of the level-end music the front end started; -1 when none.
extern int32_t gLevelEndMusic;

extern Level* gLevel;
