#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
class ParticleEmitter;

// Ropes and chains are pieces joined by links, each link a rope joint: an
// object whose first two links are both rope pieces (mIsRope).
bool IsRopeJoint(const GameObject* object);

// Walks from start along the first (direction 0) or second (1) links to the
// rope's end piece. Returns 1 with the end and the direction from the last
// joint to it (zero when start is no rope joint), or 0 with the outputs
// untouched when the rope forks or closes into a loop.
int32_t FindChainEnd(int32_t direction, GameObject* start, GameObject** endOut, Vector4* directionOut);
// The rope joints counted from the object in both directions (a joint at
// the object counts twice); 0 for an object that is no rope joint.
int32_t CountChainLinks(GameObject* object);
// Adds one piece and one link at an end of the rope, the two ends in turn.
void ExtendChain(GameObject* rope);
// The rope end (0 or 1) the growing and shortening of ropes worked on last;
// each flips it before looking, so that the two ends take turns.
extern int32_t gChainEndSelector;

// Starts a placed emitter of the behaviour at the position; null when no
// emitter is free.
ParticleEmitter* AddEffect(int32_t behaviorId, Vector4 position);
// The placed emitter nearest to the position (never behaviour 171), or null.
ParticleEmitter* FindNearestEmitter(Vector4 position);

// The first empty slot of gCharacters among 4..29, or -1.
int32_t FindFreeCharacterSlot();
// The first empty slot of gCharacters among 0..3, or -1.
int32_t FindFreePlayerCharacterSlot();
