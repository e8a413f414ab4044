#pragma once

#include "core/input/Controller.h"
#include "core/input/InputContext.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"

#include <initializer_list>

// Controller 0 of a test's own input manager, fed by the test's keyboard
// through the keyboard emulation as in the menus with no game around it:
// for its life it is the input manager and the input source, and the input
// hooks a game booted earlier in the program may have left are cleared. All
// of it is put back when it goes.
class KeyboardController
{
public:
    KeyboardController();
    ~KeyboardController();
    KeyboardController(const KeyboardController&) = delete;
    KeyboardController& operator=(const KeyboardController&) = delete;

    // One frame of input with exactly these keys (SDL scancodes) held.
    void Update(std::initializer_list<int> held, float dt = 1.0f / 60.0f);
    // One frame of input with the keys as they are.
    void Update(float dt = 1.0f / 60.0f) { controller.Update(dt); }

    TestInputSource keys;
    InputManager input;
    Controller controller{&input};

private:
    InputHooks mSavedHooks;
};
