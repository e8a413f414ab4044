/*
 * Turns the state of the editor, menus, ruleset and level into the flags the input code reads, and
 * registers that reader with two other callbacks. The flags are filled afresh at each call, and
 * the later ones build on the earlier, so the order of assignments matters.
 */
#include "frontend/InputMeaning.h"

#include "core/input/InputContext.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/Level.h"

void ReadGameInputContext(InputContext& context)
{
    context.mEditorOpen = EditorOpen();
    // The pause menu keeps the editor's mouse out.
    context.mEditorMouse = context.mEditorOpen && (gRuleset == nullptr || gRuleset->mPauseState == 0);
    context.mEditorBothTriggers = gEditor != nullptr && gEditor->mBothTriggers != 0;
    context.mEditorBrushActive =
        gEditor != nullptr && gEditor->mStaticPage != nullptr && gEditor->mStaticPage->mBrushActive != kBrushNone;
    context.mEditorDragged = gEditor != nullptr && gEditor->mDragged != nullptr;
    context.mEditorCursorOnJoint = gEditor != nullptr && gEditor->mCursorOnJoint != 0;
    context.mLevelEndShowing = gUI != nullptr && gUI->mShowLevelEnd != 0;
    // Uses two flags set above, so it has to stay last: a loaded level does not count as in play
    // behind the editor or the level-end page.
    context.mLevelInPlay = gLevel != nullptr && !context.mLevelEndShowing && !context.mEditorOpen;
}

void InstallInputHooks()
{
    InputHooks hooks;
    hooks.mReadContext = &ReadGameInputContext;
    hooks.mPointerCentre = &PlayerOnePointerCentre;
    hooks.mMoveEditorCamera = &MoveEditorCamera;
    SetInputHooks(hooks);
}
