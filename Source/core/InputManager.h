#pragma once

// Keyboard, mouse and game controllers.
class InputManager
{
public:
    InputManager();
    void Initialize();
};

extern InputManager* gInputManager;
