#include "characters/GO_Character.h"

// The skinned-mesh drawing comes with the animation renderer; until then a
// character leaves its image ring as it is.
void GO_Character::DrawShadow(int32_t)
{
}

void GO_Character::DrawCharacter(int32_t, int32_t, float)
{
}

void GO_Character::DrawNavPath()
{
}
