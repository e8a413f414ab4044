/*
 * Merges keyboard, mouse and game pad into one PadState and answers questions about actions from
 * it. SetIndex has to bind that state first; without one, queries report nothing held and no axis
 * movement. Update then runs once a frame: it counts down the hold-off, refreshes the latches
 * against the state of the frame before, and has UpdateKeyboard write the new state. The steer
 * offsets in the InputManager join frames together, as UpdateEditorMouse writes them at the end of
 * one update and the key readers use them in the next.
 */
#include "core/input/Controller.h"

#include "core/input/GamePad.h"
#include "core/input/InputContext.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/input/PadState.h"
#include "render/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStickThreshold = 0.24f;
constexpr float kFlickThreshold = 0.3f;
constexpr float kFullThreshold = 0.95f;
constexpr float kDeadZone = 0.24f;
// Slightly below the largest raw value, 32767, so a stick pushed home reaches a full 1.0 after the
// clamp.
constexpr float kStickScale = 32700.0f;

bool Pulled(uint8_t trigger)
{
    return trigger > kTriggerThreshold;
}

// A pad axis as -1..1 with the dead zone applied.
float StickValue(int16_t raw, float scale)
{
    // A negative scale flips the axis, which is how ReadPad turns the y axes over. The clamp also
    // takes in the raw minimum of -32768.
    float value = std::clamp(raw / scale, -1.0f, 1.0f);
    // Values past the dead zone are not stretched: 0.25 stays 0.25, so the output jumps from 0
    // straight to about 0.24.
    return std::fabs(value) < kDeadZone ? 0.0f : value;
}

// SDL reports triggers as 0..32767; the game works in 0..255.
uint8_t TriggerValue(int16_t raw)
{
    // The integer division rounds down, so 16384 gives 127. The clamp matters for negative input,
    // which would wrap to a large value in the cast.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(raw) * 255 / 32767, 0, 255));
}

bool Held(const uint8_t* keys, SDL_Scancode code)
{
    return keys[code] != 0;
}

bool AnyKeyHeld(const uint8_t* keys)
{
    // The range takes in the modifier keys, whose scancodes start at 224, so Shift or Ctrl alone
    // counts as a key.
    for (int code = 0; code < 256; ++code)
    {
        if (keys[code] != 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

Controller::Controller(InputManager* manager)
    : mManager(manager)
{
}

void Controller::SetIndex(int32_t index)
{
    mIndex = index;
    mState = mManager->GetPadState(index);
    // Latches belong to the state they were taken from; one kept over a change of index would
    // swallow the first press on the new controller.
    std::fill(std::begin(mLatched), std::end(mLatched), 0);
}

bool Controller::IsActionDown(InputAction action, float delay)
{
    // The hold-off silences all actions, not just the four that start it. The range check also
    // guards callers that index by action.
    if (mHoldOff > 0.0f || action < 0 || action >= kInputActionCount || mState == nullptr)
    {
        return false;
    }
    const PadState& s = *mState;
    const uint16_t b = s.mButtons;
    bool down = false;
    switch (action)
    {
    // Actions 0 to 3 accept the stick or the d-pad, whereas 15 to 18 read the d-pad alone.
    case 0: down = s.mLeftY > kStickThreshold || (b & kPadDpadUp) != 0; break;
    case 1: down = s.mLeftY < -kStickThreshold || (b & kPadDpadDown) != 0; break;
    case 2: down = s.mLeftX < -kStickThreshold || (b & kPadDpadLeft) != 0; break;
    case 3: down = s.mLeftX > kStickThreshold || (b & kPadDpadRight) != 0; break;
    case 4: down = (b & kPadStart) != 0; break;
    case 5: down = (b & kPadBack) != 0; break;
    // The same four directions as 0 to 3, but from the stick only and with the right trigger
    // pulled as well.
    case 6: down = Pulled(s.mRightTrigger) && s.mLeftY > kStickThreshold; break;
    case 7: down = Pulled(s.mRightTrigger) && s.mLeftY < -kStickThreshold; break;
    case 8: down = Pulled(s.mRightTrigger) && s.mLeftX < -kStickThreshold; break;
    case 9: down = Pulled(s.mRightTrigger) && s.mLeftX > kStickThreshold; break;
    case 10: down = (b & kPadRightThumb) != 0; break;
    case 11: down = (b & kPadA) != 0; break;
    case 12: down = (b & kPadB) != 0; break;
    case 13: down = (b & kPadA) != 0 && Pulled(s.mLeftTrigger); break;
    case 14: down = (b & kPadB) != 0 && Pulled(s.mLeftTrigger); break;
    case 15: down = (b & kPadDpadUp) != 0; break;
    case 16: down = (b & kPadDpadDown) != 0; break;
    case 17: down = (b & kPadDpadLeft) != 0; break;
    case 18: down = (b & kPadDpadRight) != 0; break;
    case 19: down = (b & kPadLeftThumb) != 0; break;
    case 20: down = (b & kPadRightThumb) != 0; break;
    // These ask for a stick pushed almost to its end, so 0.9 counts for action 0 but not here.
    case 25: down = s.mLeftY > kFullThreshold; break;
    case 26: down = s.mLeftY < -kFullThreshold; break;
    case 27: down = s.mLeftX < -kFullThreshold; break;
    case 28: down = s.mLeftX > kFullThreshold; break;
    case 29: down = s.mRightY > kFullThreshold; break;
    case 30: down = s.mRightY < -kFullThreshold; break;
    case 31: down = s.mRightX < -kFullThreshold; break;
    case 32: down = s.mRightX > kFullThreshold; break;
    // Some buttons answer to two actions, such as A for 11 and 33. Each action has its own latch,
    // so a press taken through one is still there for the other.
    case 33: down = (b & kPadA) != 0; break;
    case 34: down = (b & kPadB) != 0; break;
    case 35: down = (b & kPadX) != 0; break;
    case 36: down = (b & kPadY) != 0; break;
    case 37: down = (b & kPadRightShoulder) != 0; break;
    case 38: down = (b & kPadLeftShoulder) != 0; break;
    case 39: down = Pulled(s.mRightTrigger); break;
    case 40: down = Pulled(s.mLeftTrigger); break;
    case 41: down = s.mRightX > kFlickThreshold; break;
    case 42: down = s.mRightX < -kFlickThreshold; break;
    case 43: down = s.mRightY < -kFlickThreshold; break;
    case 44: down = s.mRightY > kFlickThreshold; break;
    case 45: down = s.mRightX > kStickThreshold; break;
    case 46: down = s.mRightX < -kStickThreshold; break;
    default: break; // 21..24 name axes and are never held
    }
    // Spaces out repeats while the right stick is kept over. With a delay of 0.2 and updates of
    // 0.016, one true answer is followed by 13 updates before the next can come. A delay of 0
    // starts no hold-off.
    if (down && action >= 41 && action <= 44)
    {
        mHoldOff = delay;
    }
    return down;
}

bool Controller::IsActionPressed(InputAction action)
{
    if (action < 0 || action >= kInputActionCount)
    {
        return false;
    }
    // A press is reported once: the first caller to ask takes it, and later callers for the same
    // action get false until Update finds the action released.
    if (mLatched[action] != 0)
    {
        return false;
    }
    const bool down = IsActionDown(action, 0.0f);
    mLatched[action] = down ? 1 : 0;
    return down;
}

float Controller::GetAxis(InputAction axis) const
{
    if (mState == nullptr)
    {
        return 0.0f;
    }
    // Axes are read without regard to the hold-off, so movement goes on while actions are muted.
    switch (axis)
    {
    case kAxisLeftX: return mState->mLeftX;
    case kAxisLeftY: return mState->mLeftY;
    case kAxisRightX: return mState->mRightX;
    case kAxisRightY: return mState->mRightY;
    default: return 0.0f;
    }
}

void Controller::Update(float dt)
{
    if (mHoldOff > 0.0f)
    {
        mHoldOff -= dt;
    }
    for (InputAction action = 0; action < kInputActionCount; ++action)
    {
        // Only latches already set are looked at, so this can clear one but not set one. The state
        // is still that of the last frame, so a release read in one update frees the latch in the
        // next.
        if (mLatched[action] != 0)
        {
            mLatched[action] = IsActionDown(action, 0.0f) ? 1 : 0;
        }
    }
    UpdateKeyboard();
}

void Controller::UpdateKeyboard()
{
    if (mState == nullptr)
    {
        return;
    }
    const uint8_t* keys = GetInputSource()->GetKeyboardState();
    // Any key at all hands this controller to the keyboard for the frame.
    const bool anyKey = AnyKeyHeld(keys);
    const InputContext context = ReadInputContext();
    // The key readers write the buttons only when something is held, so last frame's bits have to
    // go first.
    mState->mButtons = 0;
    // Directions come before buttons because a button found later replaces the d-pad bit set here.
    const bool steered = ReadDirectionKeys(keys, context);
    ReadTriggerKeys(keys);
    const bool mouseButton = ReadButtonKeys(keys, context);
    // The pad, when nothing on the keyboard or mouse spoke this frame.
    if (!anyKey && !steered && !mouseButton && mPad != nullptr)
    {
        // ReadPad overwrites both sticks, both triggers and the buttons, so it may run only when
        // keys and mouse gave nothing, and it must come before the editor mouse adds its own
        // input.
        ReadPad();
    }
    // The editor drives the cursor with the mouse.
    if (context.mEditorMouse)
    {
        UpdateEditorMouse(context);
    }
    // Has to be last, since keys, pad and editor mouse can each change the trigger values above.
    UpdateTriggerEdges();
}

bool Controller::ReadDirectionKeys(const uint8_t* keys, const InputContext& context)
{
    PadState& s = *mState;
    const bool right = Held(keys, SDL_SCANCODE_RIGHT);
    const bool left = Held(keys, SDL_SCANCODE_LEFT);
    const bool up = Held(keys, SDL_SCANCODE_UP);
    const bool downKey = Held(keys, SDL_SCANCODE_DOWN);
    const bool ctrl = Held(keys, SDL_SCANCODE_LCTRL) || Held(keys, SDL_SCANCODE_RCTRL);
    const bool shift = Held(keys, SDL_SCANCODE_LSHIFT) || Held(keys, SDL_SCANCODE_RSHIFT);
    const bool triggerMove = context.mEditorBothTriggers;
    const bool brushing = context.mEditorBrushActive;
    const bool grabbed = context.mEditorDragged;

    bool steered = false;
    // The arrows drive one target at a time. Ctrl or the editor's two-trigger state sends them to
    // the d-pad; otherwise they go to the right stick while brushing, or with Shift when nothing
    // is dragged, and to the left stick in the plain case.
    if (!ctrl && !triggerMove)
    {
        if (brushing || (!grabbed && shift))
        {
            s.mRightX = right ? 1.0f : (left ? -1.0f : 0.0f);
            s.mRightY = up ? 1.0f : (downKey ? -1.0f : 0.0f);
        }
        else if (grabbed)
        {
            s.mRightX = right ? 1.0f : (left ? -1.0f : 0.0f);
            // During a drag the right stick takes left and right while up and down become d-pad
            // bits, and a sideways key wins over a vertical one.
            if (!right && !left)
            {
                if (up)
                {
                    s.mButtons = kPadDpadUp;
                }
                else if (downKey)
                {
                    s.mButtons = kPadDpadDown;
                }
            }
        }
        else
        {
            const int32_t steerX = mManager->mSteerX;
            const int32_t steerY = mManager->mSteerY;
            // Right wins over left and up over down when both are held. A negative steerY is a
            // pointer above the centre, which means up on the stick.
            s.mLeftX = (right || steerX > 0) ? 1.0f : ((left || steerX < 0) ? -1.0f : 0.0f);
            s.mLeftY = (up || steerY < 0) ? 1.0f : ((downKey || steerY > 0) ? -1.0f : 0.0f);
            // Mouse steering holds no key down, so this result is what keeps ReadPad from
            // overwriting the stick.
            steered = s.mLeftX != 0.0f || s.mLeftY != 0.0f;
            // A right-button anchor steers the stick towards it.
            if (mManager->mAnchor.z > 0.0f)
            {
                // The anchor replaces what the arrows and the steer offsets chose just above.
                s.mLeftX = mManager->mAnchorDir.x;
                s.mLeftY = mManager->mAnchorDir.y;
                steered = true;
            }
        }
    }
    else if (right)
    {
        // Only one d-pad bit is set, in the order right, left, up, down, so diagonals don't occur
        // here.
        s.mButtons = kPadDpadRight;
    }
    else if (left)
    {
        s.mButtons = kPadDpadLeft;
    }
    else if (up)
    {
        s.mButtons = kPadDpadUp;
    }
    else if (downKey)
    {
        s.mButtons = kPadDpadDown;
    }
    return steered;
}

void Controller::ReadTriggerKeys(const uint8_t* keys)
{
    // Both triggers are written on each call, so letting go of the key drops the value back to 0.
    mState->mLeftTrigger = Held(keys, SDL_SCANCODE_X) ? 255 : 0;
    mState->mRightTrigger = Held(keys, SDL_SCANCODE_Z) ? 255 : 0;
}

bool Controller::ReadButtonKeys(const uint8_t* keys, const InputContext& context)
{
    const bool up = Held(keys, SDL_SCANCODE_UP);
    const bool downKey = Held(keys, SDL_SCANCODE_DOWN);
    const bool levelEnd = context.mLevelEndShowing;
    const bool inPlay = context.mLevelInPlay;
    // In the editor the right mouse button acts as A through UpdateEditorMouse, so it must not
    // also be B here.
    const bool rightMouseB = mManager->mRightHeld != 0 && !context.mEditorOpen;
    // A steer offset of -21 jumps and -20 does not, so small upward offsets move the stick without
    // a jump.
    const bool steerJump = mManager->mSteerY < -20;
    // The buttons of the pad's middle and shoulders: one at a time, the
    // first held wins over everything else.
    static constexpr struct
    {
        SDL_Scancode key;
        uint16_t bit;
    } kSystemKeys[] = {
        {SDL_SCANCODE_ESCAPE, kPadStart},      {SDL_SCANCODE_BACKSPACE, kPadBack}, {SDL_SCANCODE_A, kPadLeftThumb},
        {SDL_SCANCODE_S, kPadRightThumb},      {SDL_SCANCODE_Q, kPadLeftShoulder},
        {SDL_SCANCODE_W, kPadRightShoulder},
    };
    uint16_t button = 0;
    for (const auto& entry : kSystemKeys)
    {
        // With Escape and W both held only Start is reported, because Escape stands earlier in the
        // table.
        if (Held(keys, entry.key))
        {
            button = entry.bit;
            break;
        }
    }
    if (button == 0)
    {
        // The face buttons. Up jumps outside the level-end page; Down is B
        // only in the front end's menus: in a level the stick pushed down
        // stomps, which a held B would refuse, and in its pause menu B
        // would leave the level.
        const bool a = Held(keys, SDL_SCANCODE_SPACE) || steerJump || (up && !levelEnd);
        const bool b = Held(keys, SDL_SCANCODE_C) || rightMouseB || (downKey && !levelEnd && !inPlay);
        const bool x = Held(keys, SDL_SCANCODE_DELETE);
        const bool y = Held(keys, SDL_SCANCODE_HOME);
        // Space and Delete together give A and X in a level, but A alone in a menu.
        if (inPlay)
        {
            // In a level they count together, as on a pad: a special held on
            // C or an object carried on Delete lasts through a jump.
            button = static_cast<uint16_t>((a ? kPadA : 0) | (b ? kPadB : 0) | (x ? kPadX : 0) | (y ? kPadY : 0));
        }
        else
        {
            // In the menus one at a time, so that one key asks one thing.
            button = a ? kPadA : (b ? kPadB : (x ? kPadX : (y ? kPadY : 0)));
        }
    }
    // The button replaces any d-pad bit of the direction keys.
    if (button != 0)
    {
        mState->mButtons = button;
    }
    // True only when the mouse is behind the A or B. Buttons from the keyboard need no report, as
    // UpdateKeyboard already knows that a key is held.
    return ((button & kPadA) != 0 && steerJump) || ((button & kPadB) != 0 && rightMouseB);
}

void Controller::UpdateTriggerEdges()
{
    PadState& s = *mState;
    const bool leftNow = Pulled(s.mLeftTrigger);
    const bool rightNow = Pulled(s.mRightTrigger);
    // The pressed flags compare against the held flags of the last update, so those may be renewed
    // only afterwards. A trigger kept down over two updates gives pressed 1, then 0.
    s.mLeftTriggerPressed = (leftNow && s.mLeftTriggerHeld == 0) ? 1 : 0;
    s.mRightTriggerPressed = (rightNow && s.mRightTriggerHeld == 0) ? 1 : 0;
    s.mLeftTriggerHeld = leftNow ? 1 : 0;
    s.mRightTriggerHeld = rightNow ? 1 : 0;
    s.mControllerIndex = mIndex;
}

void Controller::ReadPad()
{
    // The caller must have checked that a pad is attached, as mPad is used here without a test.
    PadState& s = *mState;
    const GamePad& pad = *mPad;
    // SDL's y axes grow downwards; the game's grow upwards.
    s.mLeftX = StickValue(pad.GetAxis(SDL_CONTROLLER_AXIS_LEFTX), kStickScale);
    s.mLeftY = StickValue(pad.GetAxis(SDL_CONTROLLER_AXIS_LEFTY), -kStickScale);
    s.mRightX = StickValue(pad.GetAxis(SDL_CONTROLLER_AXIS_RIGHTX), kStickScale);
    s.mRightY = StickValue(pad.GetAxis(SDL_CONTROLLER_AXIS_RIGHTY), -kStickScale);
    s.mLeftTrigger = TriggerValue(pad.GetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.mRightTrigger = TriggerValue(pad.GetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));

    static constexpr struct
    {
        SDL_GameControllerButton button;
        uint16_t bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},
        {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kPadA},
        {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},
        {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    uint16_t buttons = 0;
    for (const auto& entry : kButtons)
    {
        if (pad.GetButton(entry.button))
        {
            buttons |= entry.bit;
        }
    }
    // Assigned rather than merged, so the pad's buttons stand alone for this frame.
    s.mButtons = buttons;
}

void Controller::UpdateEditorMouse(const InputContext& context)
{
    PadState& s = *mState;
    InputManager& m = *mManager;
    const bool leftButton = m.mLeftHeld != 0;
    const bool rightButton = m.mRightHeld != 0;
    // Both buttons must be tested first, or the single-button branches would take the case and the
    // two triggers would not be set together.
    if (leftButton && rightButton)
    {
        s.mLeftTrigger = 255;
        s.mRightTrigger = 255;
    }
    else if (rightButton)
    {
        // Added to the buttons already read, so keys held along with the mouse still count.
        s.mButtons |= kPadA;
        if (m.mEditorPicked == 0)
        {
            m.MoveEditorCameraToMouse();
        }
    }
    else if (leftButton)
    {
        // A joint under the cursor goes before a picked object: the left button then pulls the
        // left trigger, and otherwise the right one, but only with something picked.
        if (context.mEditorCursorOnJoint)
        {
            s.mLeftTrigger = 255;
        }
        else if (m.mEditorPicked != 0)
        {
            s.mRightTrigger = 255;
        }
    }
    // With no button down, the stick and the stored steer offsets stay as they are.
    if (!leftButton && !rightButton)
    {
        return;
    }

    // The pointer's offset from the window centre steers the cursor, harder
    // the farther out it is.
    const float width = gRender != nullptr ? gRender->GetWidth() : 0.0f;
    const float height = gRender != nullptr ? gRender->GetHeight() : 0.0f;
    m.mSteerX = static_cast<int32_t>(m.mMouseX - width / 2.0f);
    m.mSteerY = static_cast<int32_t>(m.mMouseY - height / 2.0f);
    const float vx = static_cast<float>(m.mSteerX);
    const float vy = static_cast<float>(m.mSteerY);
    const float length = std::sqrt(vx * vx + vy * vy);
    // In a 1280 by 720 window a pointer at (650, 360) is 10 from the centre, so the strength is
    // 0.7 and the stick reads (0.7, unchanged). Full strength comes at about 14.3, and the floor
    // of 0.1 keeps a tiny offset from vanishing.
    const float strength = std::clamp(length * 0.07f, 0.1f, 1.0f);
    // A pointer exactly on the centre has no direction, and the test avoids dividing by zero.
    const float dx = length > 0.0f ? vx / length : 0.0f;
    const float dy = length > 0.0f ? vy / length : 0.0f;
    // An axis with no offset keeps the value the keys or the pad gave it.
    if (m.mSteerX != 0)
    {
        s.mLeftX = std::clamp(dx * strength, -strength, strength);
    }
    if (m.mSteerY != 0)
    {
        // The sign turns because the pointer's y grows downwards and the stick's upwards.
        s.mLeftY = std::clamp(-(dy * strength), -strength, strength);
    }
}
