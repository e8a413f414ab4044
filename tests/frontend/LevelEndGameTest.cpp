// The running game ends levels on the level-end page: the rate prompt, the
// results with the progress file saved once, "next" into the following
// level of the level list, after the world's last level back to the world
// list with the next world selected, and at the end of every list to the
// root menu.

#include "audio/SoundManager.h"
#include "core/game/Game.h"
#include "core/game/State.h"
#include "core/game/StateManager.h"
#include "core/input/InputSource.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UIButton.h"
#include "meshes/Portal.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
bool PageShows(const UIPage& page, const std::string& text)
{
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i] != nullptr && page.mButtons[i]->mName == text)
        {
            return true;
        }
    }
    return false;
}

// The first page the menu tree left undefined.
int32_t FreePage(int32_t after)
{
    for (int32_t i = after + 1; i < UI::kPageCount; ++i)
    {
        if (gUI->mPages[i].mType < 0 && gUI->mPages[i].mButtonCount == 0)
        {
            return i;
        }
    }
    return -1;
}

// Selectable text entries, one slot each.
void AddEntries(UIPage& page, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        page.AddText(VectorSet(-10.0f + 5.0f * static_cast<float>(i), 0.0f, 0.0f, 30.0f), "entry", 1000 + i, -1,
                     nullptr, 0, 0, 1, nullptr);
    }
    page.mEntryCount = count;
}

// Ends the running level through its exit portal and waits for the page.
void WinLevel()
{
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gLevel->mExitPortal, nullptr);
    gLevel->mExitPortal->mPlayersThrough = kExitPortalReached;
    RunGameFrames(3);
    ASSERT_EQ(gUI->mShowLevelEnd, 1);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
}

void Press(TestInputSource& keys, int scancode)
{
    HoldKeys(keys, {scancode}, 1);
    RunGameFrames(2);
}

// A world list of four worlds over a level list of world 1's three levels,
// world 1 and its first level selected as the menus select them.
struct MenuLists
{
    int32_t worldsIndex = -1;
    int32_t listIndex = -1;
    UIPage* worlds = nullptr;
    UIPage* list = nullptr;
};

void BuildTheWorldAndLevelLists(MenuLists* lists)
{
    const int32_t worldsIndex = FreePage(1);
    const int32_t listIndex = FreePage(worldsIndex);
    ASSERT_GT(worldsIndex, 0);
    ASSERT_GT(listIndex, 0);
    UIPage& worlds = gUI->mPages[worldsIndex];
    UIPage& list = gUI->mPages[listIndex];
    worlds.mType = 2;
    worlds.mPlayers = 0;
    worlds.mMode = 0;
    worlds.mParentId = 1;
    AddEntries(worlds, 4);
    list.mType = 3;
    list.mPlayers = 0;
    list.mMode = 0;
    list.mWorld = 1;
    list.mWorldId = 1;
    list.mParentId = worldsIndex;
    list.mParentPage = &worlds;
    AddEntries(list, 3);
    list.mTextLines[1] = "First Plank";
    list.mTextLines[2] = "Hinged Plank";
    gUI->mCurrentPageIndex = worldsIndex;
    gUI->mCurrentPage = &worlds;
    gUI->SelectValue(1);
    gUI->mCurrentPageIndex = listIndex;
    gUI->mCurrentPage = &list;
    gUI->SelectValue(1);
    *lists = {worldsIndex, listIndex, &worlds, &list};
}

// Won: the front end shows the rate prompt, its five stars with the lit
// ones in gold.
void ExpectTheRatePromptWithItsGoldStars()
{
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    RunGameFrames(1);
    EXPECT_EQ(gLevelEndPage.mBuilt, 1);
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 1);
    EXPECT_EQ(gLevelEndPage.mRating, 3);
    EXPECT_TRUE(PageShows(gLevelEndPage, "Please Rate 'First Plank'"));
    EXPECT_TRUE(PageShows(gLevelEndPage, "Rate It!"));

    const std::vector<uint32_t> pixels = RenderStateAndReadWindow();
    const Vector4& centre = gLevelEndPage.mViewCentre;
    const Vector4 star =
        GetButtonCanvas()->Project(VectorSet(centre.x - 6.0f, centre.y + 1.0f, gLevelEndPage.mOrigin.z, 1.0f));
    const int x = static_cast<int>(star.x);
    const int y = kWindowHeight - 1 - static_cast<int>(star.y);
    ASSERT_TRUE(x >= 0 && x < kWindowWidth && y >= 0 && y < kWindowHeight) << x << ", " << y;
    const uint32_t pixel = pixels[static_cast<size_t>(y) * kWindowWidth + x];
    const int r = static_cast<int>(pixel & 0xFF);
    const int b = static_cast<int>((pixel >> 16) & 0xFF);
    EXPECT_GT(r, 150) << "a lit star at its centre";
    EXPECT_GT(r, b + 60) << "gold, not white";
}

// The rating stays within 0 and 5, a step per 0.22 s, and nothing is saved
// while the prompt shows.
void ExpectTheRatingToStayWithinItsRange(TestInputSource& keys, const std::string& progress)
{
    HoldKeys(keys, {SDL_SCANCODE_LEFT}, 90);
    EXPECT_EQ(gLevelEndPage.mRating, 0);
    HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 150);
    EXPECT_EQ(gLevelEndPage.mRating, 5);
    EXPECT_FALSE(std::filesystem::exists(progress)) << "nothing saved while the prompt shows";
}

// "Rate It!": the results, saved once; the lines are revealed one by one,
// each label with its sound once, and the shown results allocate nothing.
void ExpectTheResultsSavedOnceAndRevealedLineByLine(TestInputSource& keys, const std::string& progress)
{
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 0);
    EXPECT_TRUE(PageShows(gLevelEndPage, "You Completed 'First Plank'"));
    EXPECT_STREQ(gLevelEndPage.mNextText, "Next Level: 'Hinged Plank'");
    ASSERT_TRUE(std::filesystem::exists(progress));
    const std::string saved = ReadText(progress);
    const int32_t total = gLevelEndPage.mTally.mTotal;
    char line[96];
    std::snprintf(line, sizeof(line), "<levelinfo0_0_1_1 mLevelScore=\"%d.000000\"", total);
    EXPECT_NE(saved.find(line), std::string::npos) << line;
    std::filesystem::remove(progress);

    const int32_t labelsBefore = gSoundManager->CountPlayRequests(982);
    const float final = gLevelEndPage.mRevealTimes[LevelEndPage::kRevealFinal];
    ASSERT_LE(RunUntil(1000, [&] { return gLevelEndPage.mTimeShown > final + 0.2f; }), 1000);
    const LevelEndPage::Tally& tally = gLevelEndPage.mTally;
    EXPECT_EQ(gSoundManager->CountPlayRequests(982) - labelsBefore, 4 + tally.mEnemyLine + tally.mTimeLine)
        << "score, bonus, crystal and total labels, and the enemy and time lines when shown";
    EXPECT_FALSE(std::filesystem::exists(progress)) << "the progress file is saved once per level end";

    RunGameFrames(10);
    const int64_t allocations = AllocationCount();
    RunGameFrames(20);
    EXPECT_EQ(AllocationCount(), allocations);
}

// "Next": the following level of the list, its slot selected.
void ExpectNextToStartTheFollowingLevel(TestInputSource& keys, const UIPage& list)
{
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mShowLevelEnd, 0);
    EXPECT_EQ(gUI->mLevel, 2);
    EXPECT_EQ(list.mSelectedSlot, 2);
    RunGameFrames(5);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(LevelFileObjectCount(), 5u) << "the hinged plank level";
}

// The world's last level: "Next World" goes back to the world list with the
// next world selected.
void ExpectTheWorldsLastLevelToLeadToTheWorldList(TestInputSource& keys, const UIPage& worlds)
{
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    RunGameFrames(1);
    EXPECT_EQ(gLevelEndPage.mRatePrompt, 1) << "every level end starts with the prompt";
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_STREQ(gLevelEndPage.mNextText, "Next World");
    Press(keys, SDL_SCANCODE_SPACE); // all lines at once
    EXPECT_GT(gLevelEndPage.mTimeShown, gLevelEndPage.mRevealTimes[LevelEndPage::kRevealFinal]);
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mShowLevelEnd, 0);
    EXPECT_EQ(gUI->mCurrentPage, &worlds);
    EXPECT_EQ(worlds.mSelectedSlot, 2);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
}

// With nothing to go on to ("Main Menu", all three next values -1), "next"
// leaves for the root menu.
void ExpectTheRootMenuWhenNothingFollows(TestInputSource& keys, const MenuLists& lists)
{
    gUI->mCurrentPageIndex = lists.listIndex;
    gUI->mCurrentPage = lists.list;
    lists.list->mParentPage = nullptr;
    gUI->SelectValue(2);
    gUI->LaunchLevel(1, 2, 0, 2, 0);
    RunGameFrames(40);
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    RunGameFrames(1);
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_STREQ(gLevelEndPage.mNextText, "Main Menu");
    EXPECT_EQ(gLevelEndPage.mNextLevel, -1);
    EXPECT_EQ(gLevelEndPage.mNextWorld, -1);
    EXPECT_EQ(gLevelEndPage.mNextMode, -1);
    Press(keys, SDL_SCANCODE_SPACE); // all lines at once
    Press(keys, SDL_SCANCODE_SPACE);
    EXPECT_EQ(gUI->mShowLevelEnd, 0);
    EXPECT_EQ(gUI->mCurrentPageIndex, 1);
    EXPECT_EQ(gUI->mCurrentPage->mType, 0);
}
} // namespace

TEST(LevelEndGame, APromptThenResultsThenNextThroughTheLevelList)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();

    MenuLists lists;
    ASSERT_NO_FATAL_FAILURE(BuildTheWorldAndLevelLists(&lists));
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mGameType = 0;
    // The level button's press names the page the level was chosen from.
    gUI->mLaunchPage = lists.list;
    gUI->LaunchLevel(1, 1, 0, 2, 0);
    RunGameFrames(40);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));

    const std::string progress = user.UserRoot() + LevelEndPage::kProgressFileName;
    std::filesystem::remove(progress);
    ASSERT_NO_FATAL_FAILURE(ExpectTheRatePromptWithItsGoldStars());
    ASSERT_NO_FATAL_FAILURE(ExpectTheRatingToStayWithinItsRange(keys, progress));
    ASSERT_NO_FATAL_FAILURE(ExpectTheResultsSavedOnceAndRevealedLineByLine(keys, progress));
    ASSERT_NO_FATAL_FAILURE(ExpectNextToStartTheFollowingLevel(keys, *lists.list));
    ASSERT_NO_FATAL_FAILURE(ExpectTheWorldsLastLevelToLeadToTheWorldList(keys, *lists.worlds));
    ASSERT_NO_FATAL_FAILURE(ExpectTheRootMenuWhenNothingFollows(keys, lists));

    SetInputSource(nullptr);
    GameShutdown();
}
