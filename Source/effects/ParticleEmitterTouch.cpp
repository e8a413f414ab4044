#include "effects/ParticleEmitter.h"

// The touch burst's look comes with the pickup emitters; until then a
// touch only claims the pickup (the character sets the claim).
void ParticleEmitter::BurstOnTouch(GO_Character*)
{
}
