#pragma once

#include "core/input/Controller.h"
#include "core/input/GamePad.h"
#include "core/input/PadState.h"
#include "core/math/Vector4.h"

#include <cstdint>

// Keyboard, mouse and game controllers. Every input is asked as an
// InputAction of a controller; keyboard players and pad players go through
// the same questions.
class InputManager
{
public:
    static constexpr int kPadStateCount = 5;
    static constexpr int kControllerSlots = 4;
    // Pads beyond the first two are not used.
    static constexpr int kPadSlots = 2;

    InputManager();

    // Creates controllers 0 and 1 and opens the pads attached now.
    void Initialize();
    // Once per frame: mouse, joystick refresh, pads plugged in or out, every
    // counted controller.
    void Update(float dt);

    // index -1 asks every counted controller; an index outside the count
    // answers false.
    bool IsActionDown(InputAction action, int32_t index);
    bool IsActionPressed(InputAction action, int32_t index);
    // Both shoulders and both triggers held together on any controller: the
    // chord that quits from the menus and from play.
    bool QuitChordHeld();
    // Null outside 0..3 or for an empty slot.
    Controller* GetController(int32_t index) const;
    // Axis id 21..24 of a counted controller; 0 otherwise.
    float GetAxis(InputAction axis, int32_t index) const;
    // Pad state record 0..4; null outside.
    PadState* GetPadState(int32_t index);
    int32_t GetControllerCount() const { return mControllerCount; }

    // The world point under the pointer, and what a held button does with it:
    // the left button swipes (steering from the origin towards the anchor),
    // the right button leaves an anchor the stick follows. origin is the
    // point the view centres on, screenOrigin that point in window pixels, k
    // world units per pixel.
    void UpdatePointerWorld(const Vector4& origin, const Vector4& screenOrigin, float k, bool editorOpen);
    // The editor's camera goes to the world point under the pointer.
    void MoveEditorCameraToMouse();

    PadSystem* mPadSystem = nullptr;
    PadState mPadStates[kPadStateCount];

    int32_t mMouseActive = 0;
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    int32_t mLeftHeld = 0;
    int32_t mMiddleHeld = 0; // the editor keeps its selection while it is held
    int32_t mRightHeld = 0;
    int32_t mSteerX = 0;
    int32_t mSteerY = 0;
    Vector4 mMouseWorld;
    Vector4 mAnchor;
    Vector4 mAnchorDir;
    float mAnchorDistance = 0.0f;
    float mSwipeTimer = 0.0f;
    int32_t mEditorPicked = 0;
    // 1 while the pointer lies over a cell of the drawing editor's palettes;
    // the drawing page sets it each frame.
    int32_t mPaletteHover = 0;
    // Set by a menu button under the pointer: move the selection to the next
    // or previous entry.
    int32_t mMenuNext = 0;
    int32_t mMenuPrevious = 0;

    Controller* mControllers[kControllerSlots] = {};
    int32_t mControllerCount = 0;

private:
    void UpdateMouse(float dt);
    // Closes pads that were unplugged and gives newly attached game
    // controllers to the first two slots that have none.
    void UpdateHotPlug();
    bool PadInUse(int32_t instanceId) const;

    int32_t mKnownJoysticks = -1;
};

extern InputManager* gInputManager;
