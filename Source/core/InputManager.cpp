/*
 * Defines the shared input manager pointer, null until it is assigned.
 */
#include "core/InputManager.h"

InputManager* gInputManager = nullptr;

InputManager::InputManager() = default;

void InputManager::Initialize()
{
}
