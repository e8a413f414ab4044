/*
 * Copies the game's globals into the shared frame settings, with a fallback for each object that
 * may be missing, so it can run in the menus, in a level or before either exists.
 */
#include "frontend/FrameSettingsFill.h"

#include "editor/Editor.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/FrameSettings.h"
#include "world/Level.h"

void FillFrameSettings()
{
    FrameSettings& frame = gFrameSettings;
    frame.mLevelLights = gLevel != nullptr ? gLevel->mLightManager : nullptr;
    if (gLevel != nullptr)
    {
        // A running level's lights win; the front end's are used only without a level and with its
        // light flag set.
        frame.mLights = gLevel->mLightManager;
    }
    else
    {
        frame.mLights = gUI != nullptr && gUI->mLightFlag != 0 ? gUI->mLightManager : nullptr;
    }
    const Player* first = gPlayers[0];
    frame.mViewCamera = first != nullptr ? first->mCamera : nullptr;
    frame.mSmallTexts = gUI != nullptr && (gUI->mFreezeTimer <= 0.5f || gUI->mShowLevelEnd != 0);
    frame.mLevelSnapshotDue = gLevel != nullptr && gLevel->mSaveRequest > 0;
    frame.mSnapshotCopy = gUI != nullptr ? gUI->mSnapshotCopy : nullptr;
    frame.mSnapshotScratch = gUI != nullptr ? gUI->mSnapshotTarget : nullptr;
    const bool editorActive = gEditor != nullptr && gEditor->mActive;
    const float transition = gUI != nullptr ? gUI->mTransition : 0.0f;
    // Both must hold: no active editor and a transition at 0 or below.
    frame.mSmallMeshBuffers = !editorActive && transition <= 0.0f;
}
