#include "effects/ImpactBurst.h"

int32_t gImpactBurstRequests = 0;
int32_t gExplosionRequests = 0;
ExplosionRecord gLastExplosion;
int32_t gBurrowDebrisRequests = 0;

void SpawnImpactBurst(Vector4, Vector4, int32_t, Vector4, float, float, float, int32_t)
{
    // The particle pools draw the burst once the particle work lands; until
    // then the burst is only counted.
    ++gImpactBurstRequests;
}

void SpawnExplosion(Vector4 position, float size, int32_t cut, float, float)
{
    // The explosion's particles, push and terrain cut come with the effect
    // bursts; until then it is only counted.
    ++gExplosionRequests;
    gLastExplosion = ExplosionRecord{position, size, cut};
}

void SpawnBurrowDebris(Vector4, Vector4, float)
{
    // The debris particles come with the effect bursts; until then the
    // trail is only counted.
    ++gBurrowDebrisRequests;
}
