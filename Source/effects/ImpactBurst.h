#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;

// One gameplay event turned into a burst of particles, started and
// forgotten: what they start belongs to the particle manager, the level's
// lights and its terrain-cut queue.

// An explosion of up to seven layers at the position: with strength above 0
// the fire layers, a light and the level's radial blast; with cut set a
// circular terrain cut of the size. Strength 0 leaves only the smoke and
// splash layers (a puff). The source is the object behind the explosion;
// the burst does not use it. Returns 1.
int32_t SpawnExplosion(Vector4 position, float size, int32_t cut, float emitterFactor, float strength,
                       GameObject* source = nullptr);

// Dust of an impact, scaled by the speed of the velocity: count factor
// particles per unit of speed (plus one), their spread and size; with
// emitter set, a lingering cloud emitter. A material of 0 or more tints the
// dust by its colour times the colour scale; the debris factor and the
// extra chance add coarser pieces. Nothing while the editor is open.
void SpawnImpactBurst(Vector4 position, Vector4 velocity, int32_t material, float countFactor, float spread,
                      float particleSize, int32_t withEmitter, float colorScale, float debrisFactor,
                      float extraChance);

// The trail a burrowing hero leaves: debris around the position, moving with
// the velocity, spread over the radius.
void SpawnBurrowDebris(Vector4 position, Vector4 velocity, float radius);

// A flash with sparks and a red light; with cut set a directed terrain cut
// of the radius from the position along the direction. Returns 1.
int32_t SpawnSparkBurst(Vector4 position, Vector4 direction, float radius, int32_t cut);

// Bursts and explosions asked for since start-up.
extern int32_t gImpactBurstRequests;
extern int32_t gExplosionRequests;
extern int32_t gBurrowDebrisRequests;
// The newest explosion asked for: where, how big and whether it cuts.
struct ExplosionRecord
{
    Vector4 mPosition = {};
    float mSize = 0.0f;
    int32_t mCut = 0;
};
extern ExplosionRecord gLastExplosion;
