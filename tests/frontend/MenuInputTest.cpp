// The menu input: confirm and back, locked entries, the last comic panel,
// held mouse buttons, the settings values, the Community Levels paging and
// confirms whose target is an option slot rather than a page.

#include "MenuFrameFixture.h"

#include "frontend/UserProgress.h"

#include "platform/StoreClient.h"
#include "MenuPages.h"

namespace
{
using menu_pages::kRoot;
constexpr int32_t kAdventure = 3;
constexpr int32_t kIntroStage = 4;
constexpr int32_t kIntroComic = 5;
constexpr int32_t kSharedPlay = 63;
constexpr int32_t kCommunityLevels = 64;
constexpr int32_t kSharedCreate = 65;
constexpr int32_t kSettings = 73;
constexpr int32_t kSound = 75;
} // namespace

TEST_F(MenuFrameTest, AConfirmAndABackInOneUpdateCancelButKeepTheirSideEffects)
{
    // A level picture of the story's first stage is on the GPU.
    UIButton* pictured = nullptr;
    for (int32_t i = 0; i < Page(kIntroStage).mButtonCount && pictured == nullptr; ++i)
    {
        UIButton* button = Page(kIntroStage).mButtons[i];
        if (button->mImageIds[2] >= 0 && button->mImageIds[3] >= 0 && button->mTexture != nullptr)
        {
            pictured = button;
        }
    }
    ASSERT_NE(pictured, nullptr);
    pictured->mTexture->Create(256, 256, 1, 0, 21, 0);
    const int32_t group = pictured->mImageIds[2];
    gUI->mWorldImagesLoaded[group] = 1;

    // One shared level of the filter's world waits in the store; the tags
    // are filled as at start-up.
    Globals::FillWorkshopTags();
    ScopedStore store;
    static const std::vector<uint8_t> kLevel = Bytes("level");
    PublishLevel("lev3_0", kLevel, kLevel, "Factory", PublisherTags("lev3_0", "alice", "background_industrial"));
    PublishLevel("lev0_0", kLevel, kLevel, "Hill", PublisherTags("lev0_0", "alice", "background_sunnyhills"));
    gWorkshopFilter.mWorld = 3;

    Enter(kSharedPlay);
    SelectAndSettle(0); // "VIEW": Community Levels
    ASSERT_EQ(Current().mSelectedButton->mAction, kCommunityLevels);
    mKeys.SetMouse(10, 10, kMouseLeftMask | kMouseRightMask);
    Frame();
    mKeys.SetMouse(10, 10, 0);
    EXPECT_EQ(gUI->mCurrentPage, &Page(kSharedPlay));
    EXPECT_EQ(gUI->mPreviousPage, nullptr) << "no transition starts";
    EXPECT_EQ(gWorkshop.mReturnedCount, 1) << "the query of the opened page ran, narrowed by the filter's world";
    EXPECT_EQ(gWorkshop.mResultsLeft, 1);
    EXPECT_EQ(gWorkshopBrowsing, 1);
    EXPECT_EQ(gWorkshopFilter.mWorld, 3) << "entering the shared levels keeps the filter";
    EXPECT_EQ(gWorkshopFilter.mSlide, 0.0f);
    EXPECT_FALSE(pictured->mTexture->IsValid()) << "entering the shared levels releases every level picture";
    EXPECT_EQ(gUI->mWorldImagesLoaded[group], 0);
}

TEST_F(MenuFrameTest, ALockedEntryRefusesWithItsSoundAndAShake)
{
    // The first entry of the Adventure a new player has not opened yet.
    int32_t lockedSlot = -1;
    for (int32_t page = kAdventure; page < 30 && lockedSlot < 0; ++page)
    {
        Enter(page);
        Frame();
        for (int32_t i = 0; i < Current().mButtonCount && lockedSlot < 0; ++i)
        {
            const UIButton* button = Current().mButtons[i];
            if (button->mSlot >= 0 && button->mStatus <= 0 && button->mAction > 0)
            {
                lockedSlot = button->mSlot;
            }
        }
    }
    ASSERT_GE(lockedSlot, 0);
    const int32_t lockedPage = gUI->mCurrentPageIndex;
    SelectAndSettle(lockedSlot);
    UIButton* stage = Current().mSelectedButton;
    ASSERT_LE(stage->mStatus, 0);
    const int32_t before = Requests(985);
    const float dt = 1.0f / 60.0f;
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(Requests(985) - before, 1);
    EXPECT_EQ(gUI->mCurrentPage, &Page(lockedPage));
    EXPECT_EQ(gUI->mPreviousPage, nullptr);
    EXPECT_EQ(gUI->mLaunchTimer, 0.0f) << "nothing launched";
    // Two frames of the shake have run down since it was set.
    EXPECT_GE(stage->mBounceTimer, 0.6f - 2.0f * dt - 1e-5f);
    EXPECT_LE(stage->mBounceTimer, 0.7f - 2.0f * dt + 1e-5f);
}

TEST_F(MenuFrameTest, TheLastComicPanelMarksTheStoryAndLaunchesLevelOne)
{
    Enter(kIntroComic);
    const int32_t last = Current().mEntryCount - 1;
    ASSERT_GT(last, 0);
    SelectAndSettle(last - 1);
    // A confirm on any other panel turns to the next panel.
    Tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(Current().mSelectedSlot, last);
    const int32_t refusals = Requests(985);
    EXPECT_EQ(Requests(985), refusals) << "turning to the last panel launches nothing";
    Frames(20, 0.03f);

    // Without a game state the launch cannot load the level: it refuses and
    // keeps the menus (the whole-game test plays it).
    Tap(SDL_SCANCODE_SPACE);
    const WorldInfo& world = gUserProgress.mPlayers[0].mModes[0].mWorlds[0];
    EXPECT_GE(world.mLevelStatus[0], kStatusCompleted);
    EXPECT_GE(world.mLevelStatus[1], kStatusOpen);
    EXPECT_EQ(Requests(985) - refusals, 1) << "the launch was tried";
    EXPECT_EQ(gUI->mWorld, 0);
    EXPECT_EQ(gUI->mMode, 0);
    EXPECT_EQ(gUI->mLaunching, 0);
    EXPECT_EQ(gUI->mCurrentPage, &Page(kIntroStage));
    EXPECT_EQ(Current().mSelectedSlot, 1);
    EXPECT_EQ(gUI->mLevel, 1) << "level 1 selected";
}

TEST_F(MenuFrameTest, HeldMouseButtonsConfirmInEveryUpdate)
{
    // The Sound values lead to their own page: a confirm there opens no
    // transition, so every held update confirms again.
    Enter(kSound);
    SelectAndSettle(3);
    const int32_t before = gUI->mLoadingRenderCalls;
    mKeys.SetMouse(10, 10, kMouseLeftMask);
    Frames(5);
    mKeys.SetMouse(10, 10, 0);
    EXPECT_EQ(gUI->mLoadingRenderCalls - before, 5);
}

TEST_F(MenuFrameTest, EnteringASettingSelectsTheValueInUse)
{
    const struct
    {
        int32_t entry; // slot on the settings list
        int32_t page;
        float* setting;
        float value;
        int32_t selected;
    } cases[] = {{1, kSound, &gSfxVolume, 7.9f, 7}, {2, 76, &gMusicVolume, 3.2f, 3}, {3, 77, &gDifficulty, 2.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Enter(kSettings);
        SelectAndSettle(c.entry);
        *c.setting = c.value;
        Tap(SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPage, &Page(c.page));
        EXPECT_EQ(Current().mSelectedSlot, c.selected);
        EXPECT_EQ(*c.setting, c.value) << "entering changes nothing";
        Settle();
    }
}

TEST_F(MenuFrameTest, SteppingASettingWritesItsValue)
{
    const struct
    {
        int32_t page;
        float* setting;
        int32_t from;
        int32_t key;
        float value;
    } cases[] = {{kSound, &gSfxVolume, 5, SDL_SCANCODE_RIGHT, 6.0f},
                 {kSound, &gSfxVolume, 5, SDL_SCANCODE_LEFT, 4.0f},
                 {77, &gDifficulty, 1, SDL_SCANCODE_RIGHT, 2.0f},
                 {77, &gDifficulty, 2, SDL_SCANCODE_RIGHT, 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.page << " from " << c.from);
        Enter(c.page);
        SelectAndSettle(c.from);
        *c.setting = static_cast<float>(c.from);
        Tap(c.key);
        EXPECT_EQ(*c.setting, c.value);
    }
}

TEST_F(MenuFrameTest, CommunityLevelsPageForwardAndBackWalkingOneButtonAFrame)
{
    // The store holds 12 levels; the page starts as a query of 25 left it.
    ScopedStore store;
    static const std::vector<uint8_t> kLevel = Bytes("level");
    for (int32_t i = 0; i < 12; ++i)
    {
        const std::string name = "lev0_" + std::to_string(i);
        PublishLevel(name, kLevel, kLevel, name, {name});
    }
    gWorkshop.mReturnedCount = 25;
    Enter(kCommunityLevels);
    ASSERT_EQ(Current().mEntryCount, 10);
    // Page 1 is the first: stepping back from its first button pages nothing.
    SelectAndSettle(0);
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(gWorkshop.mPage, 1);
    EXPECT_EQ(gWorkshop.mReturnedCount, 25) << "no query ran";

    SelectAndSettle(9);
    const int32_t moves = Requests(984);
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(gWorkshop.mPage, 2);
    EXPECT_EQ(gWorkshop.mSteamPage, 1);
    EXPECT_EQ(gWorkshop.mDownloadMode, 2);
    EXPECT_EQ(gWorkshop.mReturnedCount, 12) << "the next page's query ran";
    EXPECT_EQ(gWorkshopBrowsing, 1);
    // The tap's second frame already took the first step back.
    EXPECT_EQ(Current().mSelectedSlot, 8);
    for (int32_t slot = 7; slot >= 0; --slot)
    {
        Frame();
        EXPECT_EQ(Current().mSelectedSlot, slot);
    }
    Frames(3);
    EXPECT_EQ(Current().mSelectedSlot, 0) << "the walk ends on the first button";
    EXPECT_EQ(Requests(984) - moves, 9);

    // A level published meanwhile shows in the query of the page before.
    PublishLevel("lev0_12", kLevel, kLevel, "late", {"lev0_12"});
    Frames(20, 0.03f);
    Tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(gWorkshop.mPage, 1);
    EXPECT_EQ(gWorkshop.mReturnedCount, 13) << "the page before ran its query again";
    EXPECT_EQ(Current().mSelectedSlot, 1);
    Frames(12);
    EXPECT_EQ(Current().mSelectedSlot, 9) << "back to the last button of the page before";
}

TEST_F(MenuFrameTest, AConfirmThatLandsOnAnOptionSlotOpensNothing)
{
    // The selection moves right in the same update as the confirm: the
    // confirm then reads the option entry's slot, which names no page.
    const struct
    {
        int32_t page;
        int32_t startTarget;
        int32_t landedTarget;
    } cases[] = {{kSharedPlay, 64, 609}, {kSharedCreate, 66, 641}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        Enter(c.page);
        SelectAndSettle(0);
        ASSERT_EQ(Current().mSelectedButton->mAction, c.startTarget);
        mKeys.SetKey(SDL_SCANCODE_RIGHT, true);
        mKeys.SetMouse(10, 10, kMouseLeftMask);
        Frame();
        mKeys.SetKey(SDL_SCANCODE_RIGHT, false);
        mKeys.SetMouse(10, 10, 0);
        EXPECT_EQ(Current().mSelectedButton->mAction, c.landedTarget);
        EXPECT_EQ(gUI->mCurrentPage, &Page(c.page));
        EXPECT_EQ(gUI->mCurrentPageIndex, c.page);
        EXPECT_EQ(gUI->mPreviousPage, nullptr);
        // Confirming an entry steps no option, whichever the selection reached.
        EXPECT_EQ(gWorkshopFilter.mSortText, "Relevance");
        EXPECT_EQ(gWorkshopFilter.mWorld, -1);
        EXPECT_EQ(gWorkshopFilter.mSlide, 0.0f);
        Frames(3);
        EXPECT_EQ(gUI->mCurrentPage, &Page(c.page));
    }
}

TEST_F(MenuFrameTest, TheExitEntryEndsTheProgram)
{
    Enter(kRoot);
    SelectAndSettle(5);
    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(gQuitRequested, 1);
}

// The tournament page's options step by the keys: up raises, down lowers,
// the press of an option raises it too, and a step at a limit changes nothing.
TEST_F(MenuFrameTest, TheTournamentOptionsStepByTheKeysWithinTheirLimits)
{
    constexpr int32_t kVersus = 53;
    gTournament.Initialize();
    Enter(kVersus);
    SelectAndSettle(1);
    ASSERT_EQ(Current().mSelectedButton->mAction, 570) << "How Many Players?";
    const struct
    {
        int32_t key;
        int32_t players;
    } steps[] = {{SDL_SCANCODE_UP, 3},   {SDL_SCANCODE_UP, 4},   {SDL_SCANCODE_UP, 4},
                 {SDL_SCANCODE_DOWN, 3}, {SDL_SCANCODE_DOWN, 2}, {SDL_SCANCODE_DOWN, 2}};
    for (const auto& step : steps)
    {
        Tap(step.key);
        Frames(30);
        EXPECT_EQ(gTournament.mPlayerCount, step.players);
        EXPECT_EQ(Current().mSelectedButton->mAction, 570) << "the keys step the option, not the selection";
    }
    SelectAndSettle(2);
    ASSERT_EQ(Current().mSelectedButton->mAction, 572) << "How Many Games?";
    Tap(SDL_SCANCODE_SPACE);
    Frames(30);
    EXPECT_EQ(gTournament.mGameCount, 6);
    EXPECT_EQ(gUI->mCurrentPage, &Page(kVersus)) << "an option's press opens nothing";
}
