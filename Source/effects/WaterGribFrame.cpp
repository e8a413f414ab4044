#include "effects/WaterGrib.h"

// The GPU liquid passes and the tile read-back come with the liquid renderer.
void WaterGrib::Update(float)
{
}

void WaterGrib::Simulate()
{
}

void WaterGrib::RenderLiquidTexture()
{
}

void WaterGrib::Render()
{
}
