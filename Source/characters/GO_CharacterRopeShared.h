#pragma once

#include "world/GameObject.h"

// What the rope files share about rope chains.
namespace character_ropes
{
// A link of joint strength exactly 1.0 holds its end of the rope fixed.
inline bool IsRopeAnchor(const GameObject* object)
{
    return object != nullptr && object->mJointStrength == 1.0f;
}
} // namespace character_ropes
