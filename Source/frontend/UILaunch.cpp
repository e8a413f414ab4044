#include "frontend/UI.h"

#include "core/tables/Globals.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"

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
