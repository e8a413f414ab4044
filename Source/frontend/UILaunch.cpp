#include "frontend/UI.h"

#include "core/Globals.h"
#include "core/StateGame.h"
#include "core/StateManager.h"

void UI::LaunchLevel()
{
    gGravityScale = mSpaceLevel == 1 ? 0.45f : 1.0f;
    if (gStateGame != nullptr)
    {
        gStateGame->LoadLevel(gCurrentLevelId);
    }
    // The game state's first update starts the camera's fly-in.
    mLaunching = 0;
    if (gStateManager != nullptr)
    {
        gStateManager->RequestState(kStateGame);
    }
}
