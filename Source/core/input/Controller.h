#pragma once

#include <cstdint>

class GamePad;
class InputManager;
struct InputContext;
struct PadState;

// An input question, 0..46: is it held, or was it pressed just now.
// 21..24 are never held; they name the axes read by Controller::GetAxis
// (left x, left y, right x, right y).
using InputAction = int32_t;
constexpr InputAction kInputActionCount = 47;
constexpr InputAction kAxisLeftX = 21;
constexpr InputAction kAxisLeftY = 22;
constexpr InputAction kAxisRightX = 23;
constexpr InputAction kAxisRightY = 24;

// One player input: a game pad, or the keyboard and mouse made to look like
// one, read through the same actions.
class Controller
{
public:
    explicit Controller(InputManager* manager);

    // Points the controller at pad state index and clears its latches.
    void SetIndex(int32_t index);

    // False while the hold-off runs and for actions outside 0..46. Actions
    // 41..44 (right-stick flicks) answering true start a hold-off of delay
    // seconds, so one flick steps a menu once.
    bool IsActionDown(InputAction action, float delay = 0.0f);
    // True once per press; latched until Controller::Update sees it released.
    bool IsActionPressed(InputAction action);
    // Axis id 21..24; any other id gives 0.
    float GetAxis(InputAction axis) const;

    void Update(float dt);
    // Fills this controller's pad state from the keyboard, the mouse and its
    // pad.
    void UpdateKeyboard();

    GamePad* mPad = nullptr;
    PadState* mState = nullptr;
    int32_t mIndex = 0;
    uint8_t mLatched[kInputActionCount] = {};
    float mHoldOff = 0.0f;

private:
    // The arrows onto the sticks or the d-pad, by the editor's state and the
    // modifier keys; true when they (or the mouse) steered the left stick.
    bool ReadDirectionKeys(const uint8_t* keys, const InputContext& context);
    // X and Z pull the triggers fully.
    void ReadTriggerKeys(const uint8_t* keys);
    // The one button of the keyboard and mouse; true when the mouse gave it.
    bool ReadButtonKeys(const uint8_t* keys, const InputContext& context);
    void ReadPad();
    void UpdateEditorMouse(const InputContext& context);
    // The triggers' pressed and held flags, and the controller index.
    void UpdateTriggerEdges();

    InputManager* mManager;
};
