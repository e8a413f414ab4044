// The menu records: a page definition opens its live page for building, and
// every menu item set on it counts once on the page and once in the progress
// record that the page stands for.

#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "frontend/UserProgress.h"

#include <gtest/gtest.h>

namespace
{
// Every child count of the record added up.
int32_t AllChildCounts()
{
    int32_t sum = gUserProgress.mChildCount;
    for (const PlayerInfo& player : gUserProgress.mPlayers)
    {
        sum += player.mChildCount;
        for (const ModeInfo& mode : player.mModes)
        {
            sum += mode.mChildCount;
            for (const WorldInfo& world : mode.mWorlds)
            {
                sum += world.mChildCount;
            }
        }
    }
    return sum;
}

class MenuRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedUI = gUI;
        gUI = new UI();
        gUserProgress.ClearChildCounts();
    }
    void TearDown() override
    {
        delete gUI;
        gUI = mSavedUI;
        gUserProgress.ClearChildCounts();
    }

    // Defines page id under the build context and sets count items on it.
    void BuildPage(int32_t id, int32_t type, int32_t players, int32_t mode, int32_t worldId, int32_t world,
                   int32_t count)
    {
        gUI->mPlayers = players;
        gUI->mMode = mode;
        gUI->mWorldId = worldId;
        gUI->mWorld = world;
        gUI->mPageDefs[id].Set(UIPageDef(id, 0, type, "title", "icon.png", {mNextItem, mNextItem + 1}));
        for (int32_t i = 0; i < count; ++i, ++mNextItem)
        {
            gUI->mItems[mNextItem].Set(mNextItem, 1000 + i, "label", "icon.png", "line 1", "status_", "score_mode",
                                       "");
        }
    }

    UI* mSavedUI = nullptr;
    int32_t mNextItem = 0;
};
} // namespace

TEST_F(MenuRecordsTest, ItemsCountOnTheirPageAndInTheRecordOfThePageType)
{
    struct Case
    {
        const char* what;
        int32_t type, players, mode, world;
        int32_t* count; // the one child count that must grow, or null
    };
    PlayerInfo& oneUp = gUserProgress.mPlayers[0];
    PlayerInfo& twoUp = gUserProgress.mPlayers[1];
    const Case cases[] = {
        {"root", 0, -1, -1, -1, &gUserProgress.mChildCount},
        {"mode list of 2 UP", 1, 1, -1, -1, &twoUp.mChildCount},
        {"world list of 1 UP Rorizu", 2, 0, 1, -1, &oneUp.mModes[1].mChildCount},
        {"level page of 1 UP Bonus world 4", 3, 0, 4, 4, &oneUp.mModes[4].mWorlds[4].mChildCount},
        {"level page of 2 UP VS world 0", 3, 1, 1, 0, &twoUp.mModes[1].mWorlds[0].mChildCount},
        {"comic pages", 4, 0, 0, 2, nullptr},
        {"mode list of a group outside the record", 1, 7, -1, -1, nullptr},
        {"level page without a world", 3, 0, 0, -1, nullptr},
    };
    int32_t id = 1;
    for (const Case& c : cases)
    {
        gUserProgress.ClearChildCounts();
        BuildPage(id, c.type, c.players, c.mode, 5, c.world, 3);
        const UIPage& page = gUI->mPages[id];
        EXPECT_EQ(page.mItemCount, 3) << c.what;
        EXPECT_EQ(gUI->mItems[mNextItem - 1].mPage, &page) << c.what;
        if (c.count != nullptr)
        {
            EXPECT_EQ(*c.count, 3) << c.what;
        }
        EXPECT_EQ(AllChildCounts(), c.count != nullptr ? 3 : 0) << c.what << ": nothing else counts";
        ++id;
    }
}

TEST_F(MenuRecordsTest, ADefinitionOpensItsPageWithTheBuildContextAndCountsFromZero)
{
    BuildPage(10, 3, 0, 2, 14, 1, 4);
    UIPage& first = gUI->mPages[10];
    first.mEntryCount = 6; // as the page builder leaves it
    ASSERT_EQ(first.mItemCount, 4);

    BuildPage(11, 2, 1, 0, 18, -1, 0);
    EXPECT_EQ(gUI->mCurrentPageIndex, 11);
    EXPECT_EQ(gUI->mCurrentPage, &gUI->mPages[11]);
    EXPECT_EQ(gUI->mPages[11].mItemCount, 0) << "the next page starts at 0";
    EXPECT_EQ(first.mItemCount, 4) << "the page left keeps its count";
    gUI->mItems[mNextItem].Set(mNextItem, 3, "", "", "", "", "", "");
    EXPECT_EQ(gUI->mPages[11].mItemCount, 1);
    EXPECT_EQ(first.mItemCount, 4);

    // The first page defined again starts over, with the new context.
    BuildPage(10, 4, 2, 1, 22, 0, 0);
    EXPECT_EQ(first.mItemCount, 0);
    EXPECT_EQ(first.mEntryCount, 0);
    EXPECT_EQ(first.mType, 4);
    EXPECT_EQ(first.mPlayers, 2);
    EXPECT_EQ(first.mMode, 1);
    EXPECT_EQ(first.mWorldId, 22);
    EXPECT_EQ(first.mWorld, 0);

    const UIPageDef& def = gUI->mPageDefs[10];
    EXPECT_EQ(def.mId, 10);
    EXPECT_EQ(def.mType, 4);
    EXPECT_EQ(def.mTitle, "title");
    EXPECT_EQ(def.mItems[1], def.mItems[0] + 1);
    EXPECT_EQ(def.mItems[2], -1);
}

TEST_F(MenuRecordsTest, RecordsStartEmptyAndPagesUndefined)
{
    EXPECT_EQ(gUI->mPageDefs[37].mId, -1);
    EXPECT_EQ(gUI->mPageDefs[37].mParent, 0);
    EXPECT_EQ(gUI->mPageDefs[37].mType, -1);
    for (int32_t item : gUI->mPageDefs[37].mItems)
    {
        EXPECT_EQ(item, -1);
    }
    EXPECT_EQ(gUI->mItems[999].mId, -1);
    EXPECT_EQ(gUI->mItems[999].mTarget, -1);
    EXPECT_EQ(gUI->mItems[999].mPage, nullptr);
    EXPECT_EQ(gUI->mPages[99].mParentId, -1);
    EXPECT_EQ(gUI->mPages[99].mType, -1);
    EXPECT_EQ(gUI->GetPage(100), nullptr);
    EXPECT_EQ(gUI->GetPage(99), &gUI->mPages[99]);
}

// The level-end page is built before main, with no window: a page that no
// definition has opened.
TEST(LevelEndPageObject, ExistsFromStaticInitialisationAsAnUndefinedPage)
{
    const UIPage& page = gLevelEndPage;
    EXPECT_EQ(page.mParentId, -1);
    EXPECT_EQ(page.mType, -1);
    EXPECT_EQ(page.mItemCount, 0);
    EXPECT_EQ(page.mPlayers, -1);
}
