#include "characters/GO_Character.h"

// The character operations the players' input calls that the climbing,
// transit and power work has not given their whole bodies yet: each does the
// least a player needs.

void GO_Character::UpdateClimb(int32_t)
{
    mClimbFlag = 0;
}

void GO_Character::UpdateTransit(float seconds, GO_Character*)
{
    // A negative time starts a transit of that many seconds, or gives a
    // running one that much more; 1000 or more ends one.
    if (seconds < 0.0f)
    {
        mTransitTimer -= seconds;
    }
    else if (seconds >= 1000.0f)
    {
        mTransitTimer = 0.0f;
    }
}

void GO_Character::UpdateBurrowing(int32_t)
{
}
