// The line collision, ground coupling and probe blocks that the per-frame
// update calls at steps 21, 28 and 37. Least bodies until the collision
// and probe work replaces them.
#include "characters/GO_Character.h"

void GO_Character::CheckSquash(float)
{
}

bool GO_Character::ResolveLineOverlap(int32_t)
{
    return false;
}

void GO_Character::SweepMove(int32_t)
{
}

void GO_Character::CoupleToGround(float)
{
}

void GO_Character::ProbeSurroundings(float)
{
}
