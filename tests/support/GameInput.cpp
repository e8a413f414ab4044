#include "support/GameInput.h"

#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"
#include "players/Player.h"
#include "support/GameRun.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

void HoldKeys(TestInputSource& keys, std::initializer_list<int> scancodes, int frames)
{
    for (int scancode : scancodes)
    {
        keys.SetKey(scancode, true);
    }
    RunGameFrames(frames);
    for (int scancode : scancodes)
    {
        keys.SetKey(scancode, false);
    }
}

namespace
{
// The running level's lever handle standing at x, or null: a live object,
// unlike a pointer the hero kept from a frame in which the lever was cut.
const GO_Mesh* LeverHandleAt(float x)
{
    constexpr int32_t kLeverDevice = 6;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mDeviceType == kLeverDevice && mesh->mPicIndex == 1 &&
            mesh->mRemoveCode == 0 && std::fabs(mesh->mPosition.x - x) < 1.5f)
        {
            return mesh;
        }
    }
    return nullptr;
}
} // namespace

int32_t WalkToLever(TestInputSource& keys, float x, int scancode, int32_t limit)
{
    const GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    if (hero == nullptr)
    {
        return limit + 1;
    }
    // A little inside the reach the game allows (6 units), so the hero
    // settling as it stops keeps the lever in reach.
    keys.SetKey(scancode, true);
    const int32_t frames = RunUntil(limit, [&] {
        const GO_Mesh* lever = LeverHandleAt(x);
        return lever != nullptr && hero->mNearestLever == lever && hero->mNearestLeverDistance < 5.7f;
    });
    keys.SetKey(scancode, false);
    RunGameFrames(20);
    return frames;
}

void PressUse(TestInputSource& keys)
{
    HoldKeys(keys, {SDL_SCANCODE_DELETE}, 2);
}

void PressInMenus(TestInputSource& keys, int scancode)
{
    HoldKeys(keys, {scancode}, 1);
    RunUntil(60, [] { return gUI->mPreviousPage == nullptr; });
    RunGameFrames(16);
}

namespace
{
int16_t AxisValue(float v)
{
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

int16_t TriggerAxisValue(float v)
{
    return static_cast<int16_t>(std::lround(-32768.0f + std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}
} // namespace

VirtualPad::VirtualPad()
{
    // The game runs in a window that never has the focus under test.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Other virtual pads are welcome: the second takes the second controller.
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
    {
        if (SDL_JoystickIsVirtual(device) == SDL_FALSE)
        {
            return;
        }
    }
    mDevice =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (mDevice >= 0)
    {
        mJoystick = SDL_JoystickOpen(mDevice);
        mInstance = mJoystick != nullptr ? SDL_JoystickInstanceID(mJoystick) : -1;
    }
}

VirtualPad::~VirtualPad()
{
    Detach();
}

void VirtualPad::Detach()
{
    if (mJoystick != nullptr)
    {
        SDL_JoystickClose(mJoystick);
        mJoystick = nullptr;
    }
    if (mDevice >= 0)
    {
        // The device index given at attaching goes stale once an earlier
        // pad is unplugged (the later ones move down): find this pad's
        // own place by its instance, or the second of two pads would stay
        // plugged in for the rest of the program.
        int device = mDevice;
        for (int i = 0; mInstance >= 0 && i < SDL_NumJoysticks(); ++i)
        {
            if (SDL_JoystickGetDeviceInstanceID(i) == mInstance)
            {
                device = i;
            }
        }
        SDL_JoystickDetachVirtual(device);
        mDevice = -1;
        mInstance = -1;
        if (SDL_NumJoysticks() == 0)
        {
            SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        }
    }
}

SDL_Joystick* VirtualPad::Handle() const
{
    // The game's own handle of the device once it has opened it.
    SDL_Joystick* open = mInstance >= 0 ? SDL_JoystickFromInstanceID(mInstance) : nullptr;
    return open != nullptr ? open : mJoystick;
}

void VirtualPad::LeftStick(float x, float y)
{
    if (SDL_Joystick* joystick = Handle())
    {
        // SDL's y axis grows downwards.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, AxisValue(x));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, AxisValue(-y));
    }
}

void VirtualPad::RightStick(float x, float y)
{
    if (SDL_Joystick* joystick = Handle())
    {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, AxisValue(x));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, AxisValue(-y));
    }
}

void VirtualPad::Triggers(float left, float right)
{
    if (SDL_Joystick* joystick = Handle())
    {
        // A trigger's raw axis spans the whole range: its least value is
        // the trigger let go, 0 already half pulled.
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, TriggerAxisValue(left));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerAxisValue(right));
    }
}

void VirtualPad::Button(int button, bool down)
{
    if (SDL_Joystick* joystick = Handle())
    {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
}
