#include "frontend/UI.h"

#include "core/tables/Globals.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"
#include "render/Camera.h"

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

void UI::LoadLaunchedLevel()
{
    mLevelDescription = LaunchedLevelTitle(*this);
    gGravityScale = mSpaceLevel == 1 ? 0.45f : 1.0f;
    if (gStateGame != nullptr)
    {
        gStateGame->LoadLevel(gCurrentLevelId);
    }
    mLaunching = 0;
}

void UI::LaunchLevel()
{
    // The game state's first update starts the camera's fly-in.
    LoadLaunchedLevel();
    if (gStateManager != nullptr)
    {
        gStateManager->RequestState(kStateGame);
    }
}

void UI::LaunchLevel(int32_t world, int32_t level, int32_t mode, int32_t kind, int32_t levelId)
{
    ++mLaunchCalls;
    const int32_t asked[5] = {world, level, mode, kind, levelId};
    for (int32_t i = 0; i < 5; ++i)
    {
        mLastLaunch[i] = asked[i];
    }
    mWorld = world;
    mLevel = level;
    mMode = mode;
    gCurrentLevelId = levelId;
    if (kind == 2)
    {
        // A story start: straight into the game state.
        LaunchLevel();
        return;
    }
    // The fly-in: the level loads now and runs along while the camera flies
    // from where it is to the level's preview position.
    LoadLaunchedLevel();
    mLaunchFrom = mCamera != nullptr ? mCamera->mPosition : Vector4{};
    mLaunchTimer = 0.01f;
}

void UI::ReleaseLevelImages()
{
    ++mReleaseImageCalls;
}

void UI::ReleaseLevelImagesExcept(int32_t)
{
    ++mReleaseImageCalls;
}
