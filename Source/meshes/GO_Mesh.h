#pragma once

#include "world/GameObject.h"

#include <cstdint>

class GO_Character;

// A drawn shape of the level. So far it carries what the contact rules and
// the damage of sharp objects need.
class GO_Mesh : public GameObject
{
public:
    GO_Mesh();

    // Subtracts the damage from health; at 0 the mesh is marked for removal.
    // Returns 1 while the mesh is still alive, 0 otherwise.
    int32_t TakeDamage(float amount);

    GO_Character* mTouchCharacter = nullptr; // the character touching it
    int32_t mRefreshCounter = 0;             // frames during which the mesh keeps rebuilding its vertices
    float mDamageFlash = 0.0f;
};
