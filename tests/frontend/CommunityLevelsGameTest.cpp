// The Community Levels page of a store that holds no shared level: walked to
// through the running game's menus, it lists nothing, and none of its lines
// speaks of a level that is not there.

#include "game/Game.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "workshop/Workshop.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kCommunityLevels = 64;
} // namespace

TEST(CommunityLevelsGame, AnEmptyStoreListsNothingAndNamesNoPlayerCount)
{
    ScopedUserRoot user; // a store of its own, empty
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();

    // Root: "Shared", its "Play", then "VIEW".
    for (int32_t step = 0; step < 10 && gUI->mCurrentPage->mSelectedSlot != 2; ++step)
    {
        PressInMenus(keys, SDL_SCANCODE_RIGHT);
    }
    for (int32_t page : {62, 63, kCommunityLevels})
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPageIndex, page);
    }
    ASSERT_LE(RunUntil(100, [] { return gWorkshop.mDone == 1 && gWorkshop.mResultsLeft == 0 && gWorkshop.mBusy == 0; }),
              100);
    RunGameFrames(16);
    ASSERT_EQ(gWorkshop.mListedCount, 0);
    ASSERT_EQ(gUI->mCurrentPage->mEntryCount, 0);

    const std::vector<std::string> texts = TextsDrawnLastFrame();
    bool title = false;
    for (const std::string& text : texts)
    {
        title = title || text == "Community Levels";
        EXPECT_EQ(text.find("Players"), std::string::npos) << "'" << text << "'";
    }
    EXPECT_TRUE(title) << "the page itself is drawn";

    SetInputSource(nullptr);
    GameShutdown();
}
