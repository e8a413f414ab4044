#pragma once

#include "core/math/Vector4.h"

// The keys and the mouse mean different things in the menus, in a level, on
// the level-end page and in the editor. The input knows none of those: the
// game and the front end tell it through the hooks below, which the program
// sets once at start-up.
struct InputContext
{
    // The editor is open over the level.
    bool mEditorOpen = false;
    // The editor's mouse drives its cursor: the editor is open and the game
    // is not paused.
    bool mEditorMouse = false;
    // The editor moves its selection with the triggers: the arrows are the
    // d-pad.
    bool mEditorBothTriggers = false;
    // A brush stroke is under way on the drawing page: the arrows are the
    // right stick.
    bool mEditorBrushActive = false;
    // The editor holds an object: left and right turn it, up and down step
    // it.
    bool mEditorDragged = false;
    // The editor's cursor is on its selection: the left button pulls the
    // left trigger.
    bool mEditorCursorOnJoint = false;
    // The level-end page is showing: Up and Down give no A or B.
    bool mLevelEndShowing = false;
    // A level runs, its pause menu or not, with no level-end page and no
    // editor over it: the keys steer heroes.
    bool mLevelInPlay = false;
};

struct InputHooks
{
    // Where the player is, asked by each controller's keyboard update and by
    // the mouse update. Unset, the input reads as in the menus with no level.
    void (*mReadContext)(InputContext& context) = nullptr;
    // Player 0's character position, which the pointer is measured from in
    // play; false while there is none. Unset, the pointer has no world point.
    bool (*mPointerCentre)(Vector4& centre) = nullptr;
    // Moves the editor's free camera (x and y) to a world point.
    void (*mMoveEditorCamera)(const Vector4& point) = nullptr;
};

// The hooks every controller and the mouse update ask.
void SetInputHooks(const InputHooks& hooks);
const InputHooks& GetInputHooks();
// The context now, through the hook; the menus' with no level when unset.
InputContext ReadInputContext();
