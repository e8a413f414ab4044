// Operations of the other character steps that the per-frame update calls
// at their place in the frame. Each keeps its least behaviour here until
// the step it belongs to is built; the update's order of calls is final.
#include "characters/GO_Character.h"

void GO_Character::UpdateFreeFall()
{
}

void GO_Character::UpdateIdleLook(float)
{
}

void GO_Character::FloatToExit(float)
{
}

// The dying itself (the death animation, an enemy leaving the level) comes
// with damage and death; the callers already skip a character once mDead
// is set.
void GO_Character::Die()
{
    mDead = 1;
}

void GO_Character::AnticipateLanding(float)
{
}
