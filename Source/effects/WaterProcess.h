#pragma once

#include <cstdint>

class GO_Mesh;
class Texture;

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

    int32_t mEvaporationCounter = 0;
    float mSpeedScale = 1.0f; // scales the sideways part of a splash's volume
    Texture* mLavaTexture = nullptr; // the molten look, bound by the mesh passes
};

extern WaterProcess* gWaterProcess;
