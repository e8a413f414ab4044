#pragma once

#include "core/input/InputManager.h"

// The editor asks its inputs of every controller: held, or newly pressed
// (once per press). Without an input manager nothing is held.
inline bool EditorActionHeld(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionDown(action, -1);
}

inline bool EditorActionPressed(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionPressed(action, -1);
}

// The drawing page asks controller 0 alone (the keyboard and mouse reach it
// through its emulation).
inline bool PageActionHeld(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionDown(action, 0);
}

inline bool PageActionPressed(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionPressed(action, 0);
}
