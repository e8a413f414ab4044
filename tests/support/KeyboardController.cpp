/*
 * Puts a keyboard-fed controller in place of the game's input; its destructor restores the saved
 * hooks and sets the manager and source to null.
 */
#include "support/KeyboardController.h"

KeyboardController::KeyboardController()
{
    mSavedHooks = GetInputHooks();
    SetInputHooks(InputHooks{});
    SetInputSource(&keys);
    controller.SetIndex(0);
    input.mControllers[0] = &controller;
    input.mControllerCount = 1;
    gInputManager = &input;
}

KeyboardController::~KeyboardController()
{
    gInputManager = nullptr;
    SetInputSource(nullptr);
    SetInputHooks(mSavedHooks);
}

void KeyboardController::Update(std::initializer_list<int> held, float dt)
{
    // Releasing first makes a key missing from held read as up.
    keys.ReleaseAll();
    for (int key : held)
    {
        keys.SetKey(key, true);
    }
    controller.Update(dt);
}
