#pragma once

#include <cstdint>

class Physics;

// The program runs three states; the level, the players and the front end
// ask things of them (the running level's physics, a change of state) and
// raise the quit request, but the states are the program's, above them. The
// program hands over what they may ask through these hooks when it creates
// its states; unset, every question answers as if there were no game state.

// One of the three states the state manager runs.
enum StateId : int32_t
{
    kStateFrontEnd = 0,
    kStateGame = 1,
    kStateBootup = 2,
    kStateCount = 3,
};

// Set to 1 to end the frame loop (the quit chord, the front end's exit); the
// program reads it once a frame.
extern int32_t gQuitRequested;

struct GameStateHooks
{
    // The running game state's physics, null when it has none.
    Physics* (*mPhysics)() = nullptr;
    // The game state is playing the editor's test level.
    bool (*mEditorTestLevel)() = nullptr;
    // Asks for a state (StateId) to take over at the start of the next
    // update.
    void (*mRequestState)(uint32_t id) = nullptr;
    // The front end is the state running now.
    bool (*mFrontEndRunning)() = nullptr;
    // The game state builds the level of the id; false when it could not.
    bool (*mLoadLevel)(int32_t levelId) = nullptr;
    // The game state lets go of its level, as when it is left.
    void (*mExitGame)() = nullptr;
    // One update of the game state, run while the front end flies the
    // camera into a launched level.
    void (*mUpdateGame)(float dt) = nullptr;
    // The game state's frame drawn under the launch's camera flight.
    void (*mRenderGame)() = nullptr;
    // Waits for the numbered game job of the slot (0..9) to finish; 0 once
    // it has.
    int32_t (*mWaitGameJob)(int32_t slot, float timeout) = nullptr;
};

extern GameStateHooks gGameStateHooks;

// The hooks above asked through one call each, null-safe.
Physics* GameStatePhysics();
bool EditorTestLevelRunning();
void RequestGameState(uint32_t id);
bool FrontEndRunning();
bool LoadGameLevel(int32_t levelId);
void ExitGameState();
void UpdateGameState(float dt);
void RenderGameState();
int32_t WaitGameJobSlot(int32_t slot, float timeout);
