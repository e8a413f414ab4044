#include "characters/GO_Character.h"

// The character operations the players' input calls that the climbing work
// has not given their whole bodies yet: each does the least a player needs.

void GO_Character::UpdateClimb(int32_t)
{
    mClimbFlag = 0;
}
