#pragma once

// The menus' reading of the first controller's actions, shared by the menu
// pages and the level-end page so both hear the same buttons the same way.

#include "core/input/InputManager.h"

namespace MenuInput
{
// Actions the menu pages read; the level-end page gives 33 to 36 its own
// meanings (next, reveal, replay, back).
constexpr InputAction kUp = 0;
constexpr InputAction kDown = 1;
constexpr InputAction kLeft = 2;
constexpr InputAction kRight = 3;
constexpr InputAction kFirstFace = 33;
constexpr InputAction kSecondFace = 34;
constexpr InputAction kThirdFace = 35;
constexpr InputAction kFourthFace = 36;

inline bool Held(InputAction action)
{
    return gInputManager->IsActionDown(action, 0);
}

inline bool Pressed(InputAction action)
{
    return gInputManager->IsActionPressed(action, 0);
}
} // namespace MenuInput
