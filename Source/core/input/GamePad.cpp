/*
 * Wraps one SDL device in handles that are opened and closed together. Axes and buttons are read
 * only through the controller handle, so a plain joystick reads as centred and released, while its
 * attachment and instance id are still reported.
 */
#include "core/input/GamePad.h"

#include <SDL.h>

void StartPadSubsystems()
{
    // SDL counts each start of a subsystem, so the check keeps every further pad from raising that
    // count.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
    {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
    }
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0)
    {
        SDL_InitSubSystem(SDL_INIT_HAPTIC);
    }
}

PadSystem::PadSystem()
{
    StartPadSubsystems();
}

GamePad::GamePad()
{
    StartPadSubsystems();
}

GamePad::~GamePad()
{
    Close();
}

void GamePad::Open(int32_t deviceIndex)
{
    // Earlier handles go first, so an index out of range leaves the pad closed.
    Close();
    if (deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks())
    {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller != nullptr && SDL_IsGameController(deviceIndex))
    {
        mController = controller;
        // This joystick is borrowed from the controller, which stays its owner.
        mJoystick = SDL_GameControllerGetJoystick(controller);
    }
    else
    {
        if (controller != nullptr)
        {
            SDL_GameControllerClose(controller);
        }
        mJoystick = SDL_JoystickOpen(deviceIndex);
    }
    if (mJoystick != nullptr)
    {
        mHaptic = SDL_HapticOpenFromJoystick(mJoystick);
    }
}

void GamePad::Close()
{
    // The haptic device was opened from the joystick, so it is closed while that is still open.
    if (mHaptic != nullptr)
    {
        SDL_HapticClose(mHaptic);
        mHaptic = nullptr;
    }
    if (mController != nullptr)
    {
        // Closing the controller releases its joystick too.
        SDL_GameControllerClose(mController);
    }
    else if (mJoystick != nullptr)
    {
        SDL_JoystickClose(mJoystick);
    }
    // Cleared so that a second Close, such as the destructor's, finds nothing to release.
    mController = nullptr;
    mJoystick = nullptr;
}

int16_t GamePad::GetAxis(int32_t axis) const
{
    if (mController == nullptr)
    {
        return 0;
    }
    return SDL_GameControllerGetAxis(mController, static_cast<SDL_GameControllerAxis>(axis));
}

bool GamePad::GetButton(int32_t button) const
{
    if (mController == nullptr)
    {
        return false;
    }
    return SDL_GameControllerGetButton(mController, static_cast<SDL_GameControllerButton>(button)) != 0;
}

bool GamePad::IsAttached() const
{
    return mJoystick != nullptr && SDL_JoystickGetAttached(mJoystick) == SDL_TRUE;
}

int32_t GamePad::GetInstanceId() const
{
    return mJoystick != nullptr ? SDL_JoystickInstanceID(mJoystick) : -1;
}
