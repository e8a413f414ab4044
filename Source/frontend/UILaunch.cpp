#include "frontend/UI.h"

#include "core/tables/Globals.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"

#include <cstdio>

namespace
{
// The title the HUD shows: the level's line of the level list it was chosen
// from, else its place in the story.
std::string LaunchedLevelTitle(const UI& ui)
{
    const UIPage* page = ui.mCurrentPage;
    if (page != nullptr && page->mType == 3 && ui.mLevel >= 0 && ui.mLevel < UIPage::kTextLineCount &&
        !page->mTextLines[ui.mLevel].empty())
    {
        return page->mTextLines[ui.mLevel];
    }
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "Level %d-%d", ui.mWorld + 1, ui.mLevel + 1);
    return buffer;
}
} // namespace

void UI::LaunchLevel()
{
    mLevelTitle = LaunchedLevelTitle(*this);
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
