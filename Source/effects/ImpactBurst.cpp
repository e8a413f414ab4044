#include "effects/ImpactBurst.h"

int32_t gImpactBurstRequests = 0;

void SpawnImpactBurst(Vector4, Vector4, int32_t, Vector4, float, float, float, int32_t)
{
    // The particle pools draw the burst once the particle work lands; until
    // then the burst is only counted.
    ++gImpactBurstRequests;
}
