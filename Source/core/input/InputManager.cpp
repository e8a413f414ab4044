#include "core/input/InputManager.h"

#include "core/files/Log.h"
#include "core/input/InputContext.h"
#include "core/input/InputSource.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

InputManager* gInputManager = nullptr;

InputManager::InputManager() = default;

void InputManager::Initialize()
{
    if (mPadSystem == nullptr)
    {
        mPadSystem = new PadSystem();
    }
    mControllerCount = 0;
    for (int32_t i = 0; i < kPadSlots; ++i)
    {
        // Without a pad the slot is taken again by the next controller; the
        // controller already there is reused rather than leaked.
        Controller*& slot = mControllers[mControllerCount];
        if (slot == nullptr)
        {
            slot = new Controller(this);
        }
        slot->SetIndex(i);
        delete slot->mPad;
        slot->mPad = nullptr;

        auto* pad = new GamePad();
        pad->Open(mControllerCount);
        if (pad->mController == nullptr)
        {
            delete pad;
            --mControllerCount;
        }
        else
        {
            slot->mPad = pad;
        }
        ++mControllerCount;
    }
    if (mControllerCount == 0)
    {
        mControllerCount = 1;
    }
    // Without pads both passes used slot 0; slot 1 still gets a controller
    // (on the other pad state) so that asking for either player's controller
    // never finds an empty slot.
    if (mControllers[1] == nullptr)
    {
        mControllers[1] = new Controller(this);
        mControllers[1]->SetIndex(mControllers[0]->mIndex == 0 ? 1 : 0);
    }
    // The first update looks for game controllers that start-up passed over
    // (one behind a plain joystick, say).
    mKnownJoysticks = -1;
}

void InputManager::Update(float dt)
{
    const Controller* first = mControllers[0];
    mMouseActive = (first == nullptr || first->mPad == nullptr) ? 1 : 0;
    if (mMouseActive != 0)
    {
        UpdateMouse(dt);
    }
    else
    {
        mSteerX = 0;
        mSteerY = 0;
        mLeftHeld = 0;
        mMiddleHeld = 0;
        mRightHeld = 0;
        // A swipe or a right-button anchor left from before a pad took slot 0
        // would go on steering and keep the pad from ever being read.
        mAnchor = Vector4{};
        mAnchorDir = Vector4{};
        mAnchorDistance = 0.0f;
        mSwipeTimer = 0.0f;
    }

    if (mPadSystem != nullptr)
    {
        SDL_JoystickUpdate();
        UpdateHotPlug();
    }

    for (int32_t i = 0; i < mControllerCount; ++i)
    {
        if (mControllers[i] != nullptr)
        {
            mControllers[i]->Update(dt);
        }
    }
}

bool InputManager::PadInUse(int32_t instanceId) const
{
    for (const Controller* controller : mControllers)
    {
        if (controller != nullptr && controller->mPad != nullptr && controller->mPad->GetInstanceId() == instanceId)
        {
            return true;
        }
    }
    return false;
}

void InputManager::UpdateHotPlug()
{
    const int32_t joysticks = SDL_NumJoysticks();
    bool changed = joysticks != mKnownJoysticks;

    // An unplugged pad is let go; its controller falls back on the keyboard.
    for (int32_t slot = 0; slot < kPadSlots; ++slot)
    {
        Controller* controller = mControllers[slot];
        if (controller != nullptr && controller->mPad != nullptr && !controller->mPad->IsAttached())
        {
            delete controller->mPad;
            controller->mPad = nullptr;
            changed = true;
            LogString(5, "Game controller removed from slot " + std::to_string(slot));
        }
    }
    if (!changed)
    {
        return;
    }
    mKnownJoysticks = joysticks;

    for (int32_t device = 0; device < joysticks; ++device)
    {
        if (!SDL_IsGameController(device) || PadInUse(SDL_JoystickGetDeviceInstanceID(device)))
        {
            continue;
        }
        int32_t slot = 0;
        while (slot < kPadSlots && mControllers[slot] != nullptr && mControllers[slot]->mPad != nullptr)
        {
            ++slot;
        }
        if (slot == kPadSlots)
        {
            return; // both slots have a pad
        }

        auto* pad = new GamePad();
        pad->Open(device);
        if (pad->mController == nullptr)
        {
            delete pad;
            continue;
        }
        Controller*& controller = mControllers[slot];
        if (controller == nullptr)
        {
            controller = new Controller(this);
            controller->SetIndex(slot);
        }
        // A keyboard-only slot 0 may read pad state 1; a pad reads its own.
        if (controller->mIndex != slot)
        {
            controller->SetIndex(slot);
        }
        controller->mPad = pad;
        mControllerCount = std::max(mControllerCount, slot + 1);
        LogString(5, "Game controller added to slot " + std::to_string(slot));
    }
}

void InputManager::UpdateMouse(float dt)
{
    mSwipeTimer = std::max(0.0f, mSwipeTimer - dt);
    InputSource* source = GetInputSource();
    source->PumpEvents();

    int x = 0;
    int y = 0;
    const uint32_t buttons = source->GetMouseState(&x, &y);
    mMouseX = x;
    mMouseY = y;
    mLeftHeld = (buttons & kMouseLeftMask) != 0 ? 1 : 0;
    mMiddleHeld = (buttons & kMouseMiddleMask) != 0 ? 1 : 0;
    mRightHeld = (buttons & kMouseRightMask) != 0 ? 1 : 0;

    mSteerX = 0;
    mSteerY = 0;
    // Player 0's character, as the game tells it; none before a level.
    const InputHooks& hooks = GetInputHooks();
    Vector4 heroCentre;
    if (gShaderPipe == nullptr || hooks.mPointerCentre == nullptr || !hooks.mPointerCentre(heroCentre))
    {
        return;
    }
    // Nothing to project through before a camera is active.
    const Camera* camera = gShaderPipe->GetCamera();
    if (camera == nullptr)
    {
        return;
    }

    // In the editor the view centres on the free camera, in play on player
    // 0's character; the scale follows the camera's distance.
    const bool editorOpen = ReadInputContext().mEditorOpen;
    Vector4 origin;
    float k = 0.0f;
    if (editorOpen)
    {
        origin = Vector4{camera->mPosition.x, camera->mPosition.y, 0.0f, 0.0f};
        k = std::fabs(camera->mPosition.z) * 0.00055f;
    }
    else
    {
        origin = heroCentre;
        k = std::fabs(camera->mPosition.z) * 0.00058f;
    }
    UpdatePointerWorld(origin, camera->WorldToScreen(origin), k, editorOpen);
}

void InputManager::UpdatePointerWorld(const Vector4& origin, const Vector4& screenOrigin, float k, bool editorOpen)
{
    mMouseWorld = Vector4{origin.x + (static_cast<float>(mMouseX) - screenOrigin.x) * k,
                          origin.y + (screenOrigin.y - static_cast<float>(mMouseY)) * k, 0.0f, 0.0f};
    if (editorOpen)
    {
        return;
    }

    if (mLeftHeld != 0)
    {
        mSwipeTimer = 0.1f;
        mAnchor = mMouseWorld;
    }

    const float dx = mAnchor.x - origin.x;
    const float dy = mAnchor.y - origin.y;
    const float dz = mAnchor.z - origin.z;
    mAnchorDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // An anchor on the origin has no direction; it steers nowhere.
    mAnchorDir = mAnchorDistance > 0.0f
                     ? Vector4{dx / mAnchorDistance, dy / mAnchorDistance, dz / mAnchorDistance, 0.0f}
                     : Vector4{};

    if (mSwipeTimer > 0.0f)
    {
        if (mAnchorDir.y > 0.5f && mAnchorDistance > 2.0f)
        {
            mSteerY = -25;
        }
        if (mAnchorDir.x > 0.0f && mAnchorDistance > 1.0f)
        {
            mSteerX = 5;
        }
        else if (mAnchorDir.x < 0.0f && mAnchorDistance > 1.0f)
        {
            mSteerX = -5;
        }
    }

    if (mRightHeld != 0)
    {
        // z 1 marks an anchor left by the right button.
        mAnchor = mMouseWorld;
        mAnchor.z = 1.0f;
    }
}

void InputManager::MoveEditorCameraToMouse()
{
    const InputHooks& hooks = GetInputHooks();
    if (hooks.mMoveEditorCamera != nullptr)
    {
        hooks.mMoveEditorCamera(mMouseWorld);
    }
}

namespace
{
// Asks the controller of the index; index -1 asks every controller in turn
// and answers yes at the first that does.
template <typename Question>
bool AskControllers(Controller* const* controllers, int32_t count, int32_t index, Question question)
{
    if (index == -1)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (controllers[i] != nullptr && question(*controllers[i]))
            {
                return true;
            }
        }
        return false;
    }
    if (index < 0 || index >= count || controllers[index] == nullptr)
    {
        return false;
    }
    return question(*controllers[index]);
}
} // namespace

bool InputManager::IsActionDown(InputAction action, int32_t index)
{
    return AskControllers(mControllers, mControllerCount, index,
                          [action](Controller& controller) { return controller.IsActionDown(action); });
}

bool InputManager::IsActionPressed(InputAction action, int32_t index)
{
    return AskControllers(mControllers, mControllerCount, index,
                          [action](Controller& controller) { return controller.IsActionPressed(action); });
}

bool InputManager::QuitChordHeld()
{
    constexpr InputAction kChord[4] = {37, 38, 39, 40}; // right, left shoulder; right, left trigger
    for (const InputAction action : kChord)
    {
        if (!IsActionDown(action, -1))
        {
            return false;
        }
    }
    return true;
}

Controller* InputManager::GetController(int32_t index) const
{
    if (index < 0 || index >= kControllerSlots)
    {
        return nullptr;
    }
    return mControllers[index];
}

float InputManager::GetAxis(InputAction axis, int32_t index) const
{
    if (index < 0 || index >= mControllerCount || mControllers[index] == nullptr)
    {
        return 0.0f;
    }
    return mControllers[index]->GetAxis(axis);
}

PadState* InputManager::GetPadState(int32_t index)
{
    if (index < 0 || index >= kPadStateCount)
    {
        return nullptr;
    }
    return &mPadStates[index];
}
