#include "effects/WaterProcess.h"

// The liquid pieces and the blended liquid looks come with the liquid renderer.
void WaterProcess::PruneDeadPieces()
{
}

void WaterProcess::BlendLavaTextures()
{
}

void WaterProcess::BlendSurfaceTextures(int32_t)
{
}
