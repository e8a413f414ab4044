#include "effects/WaterProcess.h"

// The blended liquid looks come with the liquid renderer.
void WaterProcess::BlendLavaTextures()
{
}

void WaterProcess::BlendSurfaceTextures(int32_t)
{
}
