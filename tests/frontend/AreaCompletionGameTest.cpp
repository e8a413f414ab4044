// A new player finishes the Intro of the Adventure through the running game:
// its story read to the last comic page, then each of its levels won and
// passed through the results. Halfway the Adventure page reads the share of
// what the Intro shows; at the end the area is complete at 100 %, on the
// page, in the record and in the saved progress file.

#include "game/Game.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "frontend/UserProgress.h"
#include "meshes/Portal.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kAdventure = 3;
constexpr int32_t kIntro = 4;

bool Playing()
{
    return gStateManager->mCurrent == gStateManager->GetState(kStateGame);
}

// Walks the current page's selection to the slot with the arrow keys.
void SelectSlot(TestInputSource& keys, int32_t slot)
{
    for (int32_t step = 0; step < 20 && gUI->mCurrentPage->mSelectedSlot != slot; ++step)
    {
        PressInMenus(keys, gUI->mCurrentPage->mSelectedSlot < slot ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
    }
    ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, slot);
}

// Waits for the launched level to play, takes the heroes through its exit,
// rates it and shows every line of its results.
void WinTheLevel(TestInputSource& keys, int32_t level)
{
    ASSERT_LE(RunUntil(400, Playing), 400);
    ASSERT_EQ(gUI->mLevel, level);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gLevel->mExitPortal, nullptr);
    gLevel->mExitPortal->mPlayersThrough = kExitPortalReached;
    ASSERT_LE(RunUntil(10, [] { return gUI->mShowLevelEnd == 1; }), 10);
    RunGameFrames(1);
    ASSERT_EQ(gLevelEndPage.mRatePrompt, 1);
    PressInMenus(keys, SDL_SCANCODE_SPACE); // "Rate It!": the results, saved
    ASSERT_EQ(gLevelEndPage.mRatePrompt, 0);
    PressInMenus(keys, SDL_SCANCODE_SPACE); // every line at once
}

bool ShownLastFrame(const std::string& text)
{
    const std::vector<std::string> texts = TextsDrawnLastFrame();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The story, read to its last comic page, starts the first level.
void ReadTheStoryAndWinItsLevel(TestInputSource& keys)
{
    SelectSlot(keys, 0);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPage->mType, 4) << "the comic pages";
    // A page turns at most every 0.4 s, so not every press turns one.
    for (int32_t press = 0; press < 40 && gUI->mLaunching == 0 && !Playing(); ++press)
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
    }
    ASSERT_NO_FATAL_FAILURE(WinTheLevel(keys, 1));
}
} // namespace

TEST(AreaCompletionGame, FinishingEverythingTheIntroShowsCompletesItWhole)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    for (int32_t page : {2, kAdventure, kIntro})
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPageIndex, page);
    }
    const int32_t shown = gUI->mCurrentPage->mEntryCount;
    ASSERT_EQ(shown, 4) << "the story and three levels";

    // The story and the first level: half of what the Intro shows.
    ASSERT_NO_FATAL_FAILURE(ReadTheStoryAndWinItsLevel(keys));
    PressInMenus(keys, SDL_SCANCODE_HOME); // back to the menus
    ASSERT_EQ(gUI->mCurrentPageIndex, kIntro);
    PressInMenus(keys, SDL_SCANCODE_C);
    ASSERT_EQ(gUI->mCurrentPageIndex, kAdventure);
    ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, 0) << "the Intro";
    EXPECT_TRUE(ShownLastFrame("50%")) << "2 of the 4 entries shown";
    EXPECT_FALSE(ShownLastFrame("12%")) << "not 2 of 16";

    // The other two levels, the second running on into the third.
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, kIntro);
    SelectSlot(keys, 2);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_NO_FATAL_FAILURE(WinTheLevel(keys, 2));
    PressInMenus(keys, SDL_SCANCODE_SPACE); // "Next Level"
    const std::string progress = user.UserRoot() + LevelEndPage::kProgressFileName;
    std::filesystem::remove(progress);
    ASSERT_NO_FATAL_FAILURE(WinTheLevel(keys, 3));
    EXPECT_STREQ(gLevelEndPage.mNextText, "Next World");
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, kAdventure);

    const WorldInfo& intro = gUserProgress.mPlayers[0].mModes[0].mWorlds[0];
    for (int32_t item = 0; item < shown; ++item)
    {
        EXPECT_GE(intro.mLevelStatus[item], kStatusCompleted) << item;
    }
    EXPECT_EQ(intro.mWorldCompletion, 100.0f);
    EXPECT_EQ(intro.mWorldStatus, kStatusCompleted);
    EXPECT_NE(ReadText(progress).find("<worldinfo0_0_0 mWorldCompletion=\"100.000000\""), std::string::npos);
    // The page reads the Intro as complete: its completed line, or its share
    // at 100 % while its entry's status reads open.
    SelectSlot(keys, 0);
    EXPECT_TRUE(ShownLastFrame("Completed") || ShownLastFrame("100%"));
    EXPECT_FALSE(ShownLastFrame("25%")) << "not 4 of 16";

    SetInputSource(nullptr);
    GameShutdown();
}
