#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GO_Mesh;
class Texture;
struct LinePoint;

// The liquid switch; 1 lets levels hold liquid.
extern int32_t gLiquidEnabled;

// The water process: water look, object grid and the water job.
class WaterProcess
{
public:
    WaterProcess();
    // Empties the process's cell grids.
    void ClearGrids();
    // Enters the outline points of a static or no-physics mesh (mesh type 1
    // or 5) into gLinePointGrid, as far as each cell has room.
    void AddObject(GO_Mesh* mesh);
    // Clears the grid slots that the mesh's outline points hold.
    void RemoveObject(GO_Mesh* mesh);

    // The rebuild of the point grid, every frame and after a load: the
    // level's cells and the wind grid are cleared and the outline points of
    // the level's shapes entered again, moving shapes at their new world
    // positions with their motion since the last rebuild in mVel.
    void Update(float dt, int32_t flag);
    // One pass of the water grid job over the level's cells.
    void RunGridJob();
    // Breaks the joint object that a loose piece holds (force 1: at once).
    void UpdatePieceJoint(LinePoint* piece, int32_t force);
    // The liquid timers and the liquid loop sounds of a frame.
    void UpdateTimers(float dt);
    void UpdateLiquidSounds(float dt);

    // Drops loose liquid pieces that have run out.
    void PruneDeadPieces();
    // The lava and the surface looks of the frame.
    void BlendLavaTextures();
    void BlendSurfaceTextures(int32_t flag);
    Texture* mWaterNormals = nullptr; // the current water normal-map frame

    // Evaporations of the frame and the nearest one's x + y distance from the
    // active camera; the steam loop follows them.
    int32_t mSteamCount = 0;
    float mSteamDistance = 1000.0f;
    GO_Mesh* mParticleMesh = nullptr; // the loose-piece mesh
    Vector4 mDrift = {};
    int32_t mDriftCounter = 0;
    float mDriftSpeeds[2] = {0.03f, -0.15f};
    float mSpeedScale = 1.0f; // scales the sideways part of a splash's volume
    Texture* mLavaTexture = nullptr; // the molten look, bound by the mesh passes
    float mLiquidVolume = 0.0f; // loudness of the liquid sounds, from player 0's camera depth

private:
    // The steps of the rebuild.
    void ClearLevelCells();
    static int32_t LevelCells(float size, int32_t limit);
    void EnterOutline(GO_Mesh& mesh);
};

extern WaterProcess* gWaterProcess;
