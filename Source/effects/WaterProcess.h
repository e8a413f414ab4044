#pragma once

// The water process: water look, object grid and the water job.
class WaterProcess
{
public:
    WaterProcess();
    // Empties the process's cell grids.
    void ClearGrids();
};

extern WaterProcess* gWaterProcess;
