#pragma once

#include "core/base/FrameTrace.h"
#include "game/State.h"

#include <cstdint>
#include <string>

class Camera;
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
    // Whether this start's set-up has drawn the water look yet.
    bool mWaterLookDrawn = false;
    // One pass of the frame's update; true when it reloaded the level, which
    // then gets one update of its own before it is drawn.
    bool UpdateFrame(float dt);
    // The platform's callbacks and the end of the level-end music.
    void RunPlatformCallbacks();
    // While the pause menu is up only the input and the menu run: true when
    // it is still up afterwards and the frame's update ends there.
    bool UpdatePauseMenu(float dt);
    // The frame's steps before play: level flags, counters, lights and the
    // particle clocks.
    void BeginFrame(float dt);
    // Input, character select or the characters and devices, weather,
    // liquids, particles, edge attachments and the world.
    void UpdateCharactersAndWorld(float dt);
    // The editor's update and the purge of the objects it deleted.
    void UpdateEditor(float dt);
    // Clears the contact fields of every object and character.
    void ClearContacts();
    // Dead liquid pieces, terrain cuts, sharp objects and mesh vertices.
    void UpdateTerrainAndMeshes();
    // The liquid grid and physics jobs, the sounds and the rope freeze.
    void RunLiquidAndPhysicsJobs(float dt);
    // The editor's Paste Level: true when it loaded the level's copy again.
    bool ReloadPastedLevel();
    // The level end: reload, next level or back to the front end.
    bool UpdateLevelEnd(float dt);
    // The liquid, the start camera distance and the floating texts.
    void EndFrame(float dt);

    // The new level and its exit portal; returns the level file's name.
    std::string CreateLevel(int32_t levelId);
    // The level container, the cleared start points and exit portal, then
    // the level XML and lighting; false when the level could not be read.
    bool ReadLevelFiles(const std::string& fileName, int32_t levelId);
    // Player 0 alone active, every player reset for the level; the shared
    // modes start with no player bound and the camera far out.
    void ResetPlayers();
    // The characters of the start points by play mode, the players bound to
    // them; false when a character could not be made.
    bool PlaceCharacters(const std::string& fileName);
    // The enemy count and the character types present, for the level and
    // the current world.
    void RecordCharacterTypes();
    // Camera, clock, navigation, ruleset, freeze timer and the first physics
    // and liquid steps.
    void StartPlay();

    // The render's set-up: false while the level waits for its first update.
    bool BeginRender();
    // The editor's camera while it is open, else player 0's while capturing;
    // returns player 0's camera.
    Camera* SelectRenderCamera();
    // One step of the screenshot-and-save sequence per frame.
    void RunSaveSequence(Level* level, Camera* camera);
    // Camera updates, liquid simulation, the characters' off-screen pass,
    // tiling and the liquid surface textures.
    void RenderCameraAndLiquid(Level* level, Camera* camera);
    // Into the scene target: backdrop, particles and the character overlays,
    // then the frame copy.
    void RenderBackdropAndOverlays(Level* level);
    // The target of the second half of the frame, cleared by capture mode.
    void SetSecondTarget();
    // The liquid, the level's objects and the last particles.
    void RenderLevelObjects(Level* level);
    // The fade as the camera flies into the exit.
    void RenderExitFade(Level* level);
    // Throw paths, editor gizmos, the HUD, fades, the ruleset, character
    // select and the queued texts.
    void RenderHud(Level* level);
    // Floating texts and the pause menu.
    void RenderTextsAndPauseMenu();
    // The frame's capture and the texture units let go.
    void EndRender();
};
