// The static menu tree: its data as the front end defines it, the live
// pages both passes of UI::Initialize build from it, and a whole boot that
// enters the menus on the root page.

#include "OwnedUIFixture.h"

#include "core/files/FileSystem.h"
#include "game/StateManager.h"
#include "frontend/UIButton.h"
#include "frontend/UIMenuTree.h"
#include "render/Camera.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// Action carried by caption buttons. The caption test uses it with mLink to pick out the captions
// that belong to one picture.
constexpr int32_t kExtraTextAction = -3;

// Targets that are neither a page nor a level are accepted by exact number. The list has gaps (570
// is in it, 571 is not), so an item with a new option slot fails the first test until its number
// is added here.
bool IsOptionSlot(int32_t target)
{
    static const std::set<int32_t> slots = {568, 570, 572, 574, 576, 578, 609, 611, 613, 615, 617, 641, 643};
    return slots.count(target) != 0;
}

// The selectable buttons of a page in button order.
std::vector<const UIButton*> Selectable(const UIPage& page)
{
    std::vector<const UIButton*> buttons;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        // A negative slot marks a button that cannot be selected, so it is left out. An index into
        // the result therefore counts selectable buttons and is not an index into mButtons. The
        // pointers still belong to the page.
        if (page.mButtons[i]->mSlot >= 0)
        {
            buttons.push_back(page.mButtons[i]);
        }
    }
    return buttons;
}

// Dots are recognised by their picture name. Their x positions are sorted, so a comparison does
// not depend on the order in which the buttons were added; two dots at the same x would both stay
// in the list.
std::vector<float> DotXs(const UIPage& page)
{
    std::vector<float> xs;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i]->mName == "white.png")
        {
            xs.push_back(page.mButtons[i]->mHomePosition.x);
        }
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// A front end of the test's own with a fresh progress record, no window.
class MenuTreeData : public OwnedUITest
{
protected:
    void SetUp() override
    {
        OwnedUITest::SetUp();
        // The copy has to be taken before the next line resets the global record, because TearDown
        // puts this copy back.
        mSavedProgress = std::make_unique<UserProgress>(gUserProgress);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
    }
    void TearDown() override
    {
        gUserProgress = *mSavedProgress;
        OwnedUITest::TearDown();
    }
    std::unique_ptr<UserProgress> mSavedProgress;
};

using MenuTreePages = OwnedDrawnUITest;
} // namespace

TEST_F(MenuTreeData, DefinesEveryPageAndItemOnceWithTargetsThatNameSomething)
{
    const MenuTree& tree = GetMenuTree();
    std::set<int32_t> ids;
    for (const MenuTreeItem& item : tree.mItems)
    {
        EXPECT_TRUE(ids.insert(item.mId).second) << "item " << item.mId << " set twice";
    }
    // The same number is expected below for the filled slots of mItems. Two items landing in one
    // slot would make that second count smaller.
    EXPECT_EQ(tree.mItems.size(), 507u);

    mUI->DefineMenuTree();
    int32_t pages = 0;
    for (const UIPageDef& def : mUI->mPageDefs)
    {
        // Slots of the page table that no definition filled have a negative id and add nothing.
        pages += def.mId >= 0 ? 1 : 0;
    }
    int32_t items = 0;
    int32_t comics = 0;
    for (const UIMenuItem& item : mUI->mItems)
    {
        if (item.mId < 0)
        {
            continue;
        }
        ++items;
        comics += item.mTarget == -2 ? 1 : 0;
        const int32_t t = item.mTarget;
        // The range check comes first, so a target such as -2 or 1000 is never used as an index. A
        // number in range is still not enough: the page it names must itself be defined. Page 0
        // does not count as a target.
        const bool pageTarget = t >= 1 && t < UI::kPageCount && mUI->mPageDefs[t].mId == t;
        // 86 is accepted as a number of its own; the boot test finds it as the action of the
        // root's last entry. Targets from 1000 up have no upper limit here.
        EXPECT_TRUE(pageTarget || t == 86 || IsOptionSlot(t) || t == -2 || t >= 1000)
            << "item " << item.mId << " targets " << t;
    }
    EXPECT_EQ(pages, 67);
    EXPECT_EQ(items, 507);
    EXPECT_EQ(comics, 105);
    for (const UIPage& page : mUI->mPages)
    {
        // The count must fit the fixed number of item places in a page definition.
        EXPECT_LE(page.mItemCount, UIPageDef::kItemCount) << "page " << page.mPageIndex;
    }
    // The last definition's context stays.
    EXPECT_EQ(mUI->mPlayers, 4);
    EXPECT_EQ(mUI->mMode, 1);
    EXPECT_EQ(mUI->mWorldId, -1);
    EXPECT_EQ(mUI->mWorld, 2);
}

TEST_F(MenuTreeData, TextsAreKeptAsWrittenAndCaptionsFollowTheChapterLayout)
{
    mUI->DefineMenuTree();
    struct Case
    {
        int32_t item;
        int32_t field; // 0 label, 1 icon, 2..5 lines 1..4
        const char* text;
    };
    // The texts are compared exactly, so odd spellings and the trailing space of item 701 are part
    // of the expected data. Item 666 holds a single space while item 33 holds an empty string, and
    // the two must stay different.
    const Case cases[] = {
        {647, 2, "Sqeeze A Cheese"},       {702, 2, "Skills: Climbing & Heat Resistent"},
        {256, 2, "empy"},                  {666, 3, " "},
        {701, 2, "Skills: Diving & Jumping "}, {17, 4, "*: Dont touch any ice"},
        {725, 1, "ui_iconsdf_.png"},       {700, 1, "che"},
        {4, 1, "comic\\ui_comic_1_header.jpg"}, {16, 1, "comic\\comic_ch1_12.jpg"},
        {33, 3, ""},                       {56, 3, "status_"},
        {679, 2, "10"},                    {748, 4, "Of The Same Color"},
    };
    for (const Case& c : cases)
    {
        const UIMenuItem& item = mUI->mItems[c.item];
        // The order of these members gives Case::field its meaning, so field 2 reads mDescription
        // and field 5 reads mExtra. Changing the order here would silently change what each case
        // checks.
        const std::string* fields[6] = {&item.mLabel,     &item.mIcon,     &item.mDescription,
                                        &item.mStatusKey, &item.mScoreKey, &item.mExtra};
        EXPECT_EQ(*fields[c.field], c.text) << "item " << c.item << " field " << c.field;
    }
    // Which caption lines a comic page fills: chapter 2 page 3, chapter 7
    // page 2, chapter 13 page 4 and chapter 1 page 3.
    const struct
    {
        int32_t item;
        bool filled[4];
    } captions[] = {{36, {true, false, true, true}},
                    {158, {true, true, false, true}},
                    {321, {false, true, false, true}},
                    {7, {false, true, false, false}}};
    for (const auto& c : captions)
    {
        const UIMenuItem& item = mUI->mItems[c.item];
        const std::string* lines[4] = {&item.mDescription, &item.mStatusKey, &item.mScoreKey, &item.mExtra};
        for (int32_t line = 0; line < 4; ++line)
        {
            EXPECT_EQ(!lines[line]->empty(), c.filled[line]) << "item " << c.item << " line " << line + 1;
        }
    }
}

TEST_F(MenuTreeData, EveryPictureTheTreeNamesIsInTheAssetsButTheDeliberatelyMissingOnes)
{
    ScopedShippedAssets shipped;
    const std::string ui = FileSystem::Instance()->GetAssetsPath() + "UI/";
    // The list works both ways: a picture that is absent but not listed fails, and so does a
    // listed one that exists after all. Adding one of these files to the assets means taking its
    // name out here.
    const std::set<std::string> missing = {"ui_icon_.png", "ui_iconsdf_.png", "che",  "hotdog", "ched",
                                           "meat",         "ham",             "cheddar", "wdge", "gorg", "baby"};
    std::set<std::string> names;
    for (const MenuTreePage& page : GetMenuTree().mPages)
    {
        names.insert(page.mDef.mIcon);
    }
    for (const MenuTreeItem& item : GetMenuTree().mItems)
    {
        names.insert(item.mIcon);
    }
    int32_t found = 0;
    // Taken by value because the separators are rewritten below, and elements of a set cannot be
    // changed in place.
    for (std::string name : names)
    {
        if (name.empty())
        {
            continue;
        }
        // The tree writes paths like comic\comic_ch1_12.jpg. Outside Windows a backslash is an
        // ordinary character in a file name, so without this step such pictures would not be
        // found.
        std::replace(name.begin(), name.end(), '\\', '/');
        const bool exists = std::filesystem::exists(ui + name);
        EXPECT_EQ(exists, missing.count(name) == 0) << name;
        found += exists ? 1 : 0;
    }
    // The set holds the empty name once, which is the 1 taken off. The sum also needs every name
    // on the missing list to be used somewhere in the tree, so a stale entry there shows up here.
    EXPECT_EQ(found, static_cast<int32_t>(names.size()) - 1 - static_cast<int32_t>(missing.size()));
    // These are checked by name whether or not a page or an item refers to them.
    for (const char* plain : {"black.png", "bg2.png", "bg3.png", "bg_filter.png", "loading.png",
                              "ui_square_alpha_locked2.png", "loading_blob.png", "loading_blob_normal.png"})
    {
        EXPECT_TRUE(std::filesystem::exists(ui + plain)) << plain;
    }
}

TEST_F(MenuTreePages, LevelAndStoryEntriesAreBuiltByPositionWithTheirPathDots)
{
    struct Case
    {
        const char* name;
        int32_t page;
        int32_t entryCount;
        std::vector<int32_t> actions; // of the selectable buttons, in order
        std::vector<float> dots;
    };
    // Dots stand 10 apart, three before the first entry at x 100 and three after the last. Stage 2
    // has six entries at 100 to 150, so its dots are at 70, 80, 90 and 160, 170, 180. The Epilogue
    // counts ten entries but has one selectable button, and no dots follow it.
    const Case cases[] = {
        {"Time Run", 46, 8, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}, {70, 80, 90, 180, 190, 200}},
        {"Epilogue", 28, 10, {29}, {70, 80, 90}},
        {"bonus Finale", 47, 1, {1000}, {70, 80, 90, 110, 120, 130}},
        {"Stage 2", 6, 6, {7, 1001, 1002, 1003, 1004, 1005}, {70, 80, 90, 160, 170, 180}},
        {"Intro", 4, 4, {5, 1001, 1002, 1003}, {70, 80, 90, 140, 150, 160}},
        {"Rorizu", 30, 0, {}, {}},
        {"Swapzy", 34, 0, {}, {}},
        {"Controls", 74, 1, {74}, {}},
        {"Epilogue comic", 29, 7, {1020, 1020, 1020, 1020, 1020, 1020, 1020}, {}},
    };
    for (const Case& c : cases)
    {
        const UIPage& page = mUI->mPages[c.page];
        EXPECT_EQ(page.mEntryCount, c.entryCount) << c.name;
        std::vector<int32_t> actions;
        for (const UIButton* button : Selectable(page))
        {
            actions.push_back(button->mAction);
        }
        // Comparing whole vectors checks the number of buttons and their order along with the
        // actions.
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(DotXs(page), c.dots) << c.name;
    }
    // Every world of the two saved groups counts exactly the entries its
    // level page lets a player choose: the entries a stage leaves without a
    // button are counted nowhere, so finishing what is shown completes it.
    int32_t levelPages = 0;
    for (const UIPage& page : mUI->mPages)
    {
        // Besides choosing the level pages, this keeps mPlayers within 0 and 1 before it is used
        // as an index into the progress record.
        if (page.mType != 3 || page.mPlayers < 0 || page.mPlayers > 1)
        {
            continue;
        }
        ++levelPages;
        const WorldInfo& world = gUserProgress.mPlayers[page.mPlayers].mModes[page.mMode].mWorlds[page.mWorld];
        EXPECT_EQ(world.mChildCount, static_cast<int32_t>(Selectable(page).size())) << page.mPageIndex;
    }
    // Without this count the loop above would also pass if its filter matched no page at all.
    EXPECT_EQ(levelPages, kStageCount + 5 + 3) << "the stages, the Bonus and the Co-Op pages";
    // The story entry is the first button of its stage, where level 0 would stand.
    EXPECT_FLOAT_EQ(Selectable(mUI->mPages[6])[0]->mHomePosition.x, 100.0f);
}

TEST_F(MenuTreePages, EntriesAreSpacedBySizeAndThePagesStandAtTheirDepths)
{
    struct Case
    {
        int32_t page;
        int32_t buttons;
        float spacing;
        float size;
        float depth;
    };
    // Entry j stands at 100 + spacing * j. On page 75 the ten buttons run from 100 to 140.5, and
    // on page 5 the twelve comic pictures run from 100 to 562.
    const Case cases[] = {
        {75, 10, 4.5f, 4.85f, -400.0f}, {76, 10, 4.5f, 4.85f, -400.0f}, {1, 6, 10.0f, 9.0f, -550.0f},
        {73, 5, 10.0f, 9.0f, -475.0f},  {5, 12, 42.0f, 35.0f, -250.0f}, {81, 8, 10.0f, 9.0f, -325.0f},
    };
    for (const Case& c : cases)
    {
        const UIPage& page = mUI->mPages[c.page];
        const std::vector<const UIButton*> buttons = Selectable(page);
        // This has to stop the test on a mismatch, because the first button is read below without
        // another check.
        ASSERT_EQ(static_cast<int32_t>(buttons.size()), c.buttons) << c.page;
        EXPECT_FLOAT_EQ(page.mOrigin.z, c.depth) << c.page;
        for (size_t j = 0; j < buttons.size(); ++j)
        {
            EXPECT_NEAR(buttons[j]->mHomePosition.x, 100.0f + c.spacing * static_cast<float>(j), 1e-4f) << c.page;
            EXPECT_FLOAT_EQ(buttons[j]->mHomePosition.z, c.depth) << c.page;
        }
        // Comic pages are recognised by the size given in the case, and their mSize is not
        // compared.
        const bool comic = c.size == 35.0f;
        if (!comic)
        {
            EXPECT_FLOAT_EQ(buttons[0]->mSize, c.size) << c.page;
        }
    }
    // Eleven items and entries against ten selectable buttons in the table above: one entry of
    // this page has no button that can be chosen.
    EXPECT_EQ(mUI->mPages[75].mItemCount, 11);
    EXPECT_EQ(mUI->mPages[75].mEntryCount, 11);
}

TEST_F(MenuTreePages, ComicCaptionsStandAboveAndBelowInTheirPlaces)
{
    // Offsets from the picture's centre: a pair fills both places, a line
    // alone takes the middle of its pair.
    struct Case
    {
        int32_t page;
        int32_t entry;
        std::vector<float> offsets; // lines 1..4 in order, filled ones only
    };
    const Case cases[] = {
        {7, 2, {12.4f, -8.95f, -10.35f}},
        {17, 1, {13.1f, 11.7f, -9.65f}},
        {29, 3, {12.4f, -9.65f}},
        {5, 2, {12.4f}},
    };
    for (const Case& c : cases)
    {
        const UIPage& page = mUI->mPages[c.page];
        const std::vector<const UIButton*> boxes = Selectable(page);
        ASSERT_GT(static_cast<int32_t>(boxes.size()), c.entry);
        int32_t box = -1;
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            // Captions refer to their picture by its index in mButtons, so the selectable button
            // has to be turned back into that index. It is found for certain, since boxes was
            // collected from this same page.
            box = page.mButtons[i] == boxes[static_cast<size_t>(c.entry)] ? i : box;
        }
        std::vector<float> offsets;
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            const UIButton& b = *page.mButtons[i];
            if (b.mLink == box && b.mAction == kExtraTextAction)
            {
                // The picture's centre is at height 45. Offsets are gathered in button order, so
                // the captions must have been added in line order to match the case.
                offsets.push_back(b.mHomePosition.y - 45.0f);
            }
        }
        ASSERT_EQ(offsets.size(), c.offsets.size()) << "page " << c.page;
        for (size_t k = 0; k < offsets.size(); ++k)
        {
            EXPECT_NEAR(offsets[k], c.offsets[k], 1e-4f) << "page " << c.page << " caption " << k;
        }
    }
}

TEST_F(MenuTreePages, TheRootIsItsOwnParentAndOnlyItsFirstButtonStartsHighlighted)
{
    // A walk up the parents that waits for a null pointer would not end at the root; it has to
    // compare the page with its parent.
    EXPECT_EQ(mUI->mPages[1].mParentPage, &mUI->mPages[1]);
    EXPECT_EQ(mUI->mCurrentPage, &mUI->mPages[0]);
    EXPECT_EQ(mUI->mPages[0].mButtonCount, 2); // "Loading..." and its picture
    int32_t highlighted = 0;
    for (const UIPage& page : mUI->mPages)
    {
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            // Any energy other than zero counts, on whichever page, so a highlight left on a page
            // that is not showing is found as well.
            highlighted += page.mButtons[i]->mWobbleEnergy != 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(highlighted, 1);
    const std::vector<const UIButton*> root = Selectable(mUI->mPages[1]);
    ASSERT_FALSE(root.empty());
    EXPECT_FLOAT_EQ(root[0]->mWobbleEnergy, 0.01f);
    // These are the values that the first test expects right after DefineMenuTree, so building the
    // live pages must leave them as they were.
    EXPECT_EQ(mUI->mPlayers, 4);
    EXPECT_EQ(mUI->mMode, 1);
    EXPECT_EQ(mUI->mWorldId, -1);
    EXPECT_EQ(mUI->mWorld, 2);
}

TEST(MenuTreeBoot, TheMenusOpenOnTheRootWithSixEntriesAndEveryPageKnowsItsParent)
{
    // The boot works on globals such as gUI and gStateManager, so it runs in a process of its own,
    // apart from the front ends the other tests build.
    RunInFreshProcess([] {
        // Must come before the boot, because the log read below is looked for under this user
        // root.
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        // The frames run before the log is read, so errors from the first menu frames are caught
        // as well as those from the boot.
        RunGameFrames(3);
        for (const std::string& line : ReadLines(user.UserRoot() + "log.txt"))
        {
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
            EXPECT_EQ(line.find("[fatal]"), std::string::npos) << line;
        }
        ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(1));
        std::vector<int32_t> actions;
        for (const UIButton* button : Selectable(*gUI->mCurrentPage))
        {
            actions.push_back(button->mAction);
        }
        EXPECT_EQ(actions, (std::vector<int32_t>{2, 48, 62, 73, 67, 86}));
        // The menus' frames keep the first entry selected; its highlight is
        // the button's own, recomputed by its update every frame.
        EXPECT_EQ(gUI->mCurrentPage->mSelectedButton, Selectable(*gUI->mCurrentPage)[0]);

        // Every page but the root is opened from an entry of its parent,
        // except the five that nothing reaches.
        const std::set<int32_t> unreachable = {30, 34, 70, 71, 72};
        int32_t linked = 0;
        for (const UIPage& page : gUI->mPages)
        {
            if (page.mParentId < 0)
            {
                continue;
            }
            ++linked;
            // Stops the test on a mismatch because the parent is dereferenced below. It comes
            // before the skip, so the unreachable pages and the root are checked for the right
            // parent too.
            ASSERT_EQ(page.mParentPage, gUI->GetPage(page.mParentId)) << page.mPageIndex;
            if (page.mPageIndex == 1 || unreachable.count(page.mPageIndex) != 0)
            {
                continue;
            }
            bool opened = false;
            for (const UIButton* button : Selectable(*page.mParentPage))
            {
                opened = opened || button->mAction == page.mPageIndex;
            }
            EXPECT_TRUE(opened) << "page " << page.mPageIndex << " from " << page.mParentId;
        }
        // Equal to the number of page definitions counted in the first test, so the pages with a
        // parent are as many as the pages defined.
        EXPECT_EQ(linked, 67);
    });
}

