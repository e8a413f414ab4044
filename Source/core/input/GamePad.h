#pragma once

#include <cstdint>

struct _SDL_GameController;
struct _SDL_Joystick;
struct _SDL_Haptic;

// Starts SDL's game-controller and haptic subsystems (joystick events off;
// the input manager refreshes the joysticks itself) unless they already run.
void StartPadSubsystems();

// The pad system: owning one keeps the pad subsystems running.
class PadSystem
{
public:
    PadSystem();
};

// One opened SDL device. Only devices that SDL maps as game controllers are
// used, so every known pad reads the same whatever its maker's button order.
class GamePad
{
public:
    GamePad();
    ~GamePad();
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    // Opens device n: as a game controller when SDL knows it as one, else as
    // a plain joystick (no controller handle). Then opens its haptic device;
    // no rumble is ever played on it.
    void Open(int32_t deviceIndex);
    void Close();

    // An SDL_GameControllerAxis; -32768..32767 (triggers 0..32767), 0 without
    // a controller handle.
    int16_t GetAxis(int32_t axis) const;
    // An SDL_GameControllerButton; false without a controller handle.
    bool GetButton(int32_t button) const;
    // False once the device has been unplugged.
    bool IsAttached() const;
    // SDL's instance id of the joystick, -1 when none is open.
    int32_t GetInstanceId() const;

    _SDL_GameController* mController = nullptr;
    _SDL_Joystick* mJoystick = nullptr;
    _SDL_Haptic* mHaptic = nullptr;
};
