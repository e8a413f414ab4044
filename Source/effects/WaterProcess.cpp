#include "effects/WaterProcess.h"

WaterProcess* gWaterProcess = nullptr;

WaterProcess::WaterProcess() = default;

void WaterProcess::ClearGrids()
{
}
