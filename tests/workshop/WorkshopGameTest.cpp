// Two players of one machine share a level through the running game: alice
// publishes a level of her own from the template, bob finds it through the
// Community Levels page by its world, gets its files and plays it; levels
// the store should never have held are listed without harm and refuse to
// play.

#include "WorkshopFixture.h"

#include "game/State.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "editor/Editor.h"
#include "frontend/UIButton.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/FreshProcess.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"

#include <SDL.h>

using namespace Platform;

namespace
{
constexpr int32_t kShared = 62;
constexpr int32_t kSharedPlay = 63;
constexpr int32_t kCommunityLevels = 64;
constexpr int32_t kWorldOption = 617;

// Selects the entry of the current page that leads to the target.
void SelectTarget(int32_t target)
{
    const UIPage& page = *gUI->mCurrentPage;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i] != nullptr && page.mButtons[i]->mAction == target && page.mButtons[i]->mSlot >= 0)
        {
            gUI->SelectValue(page.mButtons[i]->mSlot);
            RunGameFrames(16);
            return;
        }
    }
    ADD_FAILURE() << "no entry leads to " << target << " on page " << gUI->mCurrentPageIndex;
}

void Open(TestInputSource& keys, int32_t target)
{
    SelectTarget(target);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, target);
}

// Frames until the Community Levels page has taken every result.
void BrowseToTheEnd()
{
    ASSERT_LE(RunUntil(100, [] { return gWorkshop.mDone == 1 && gWorkshop.mResultsLeft == 0 && gWorkshop.mBusy == 0; }),
              100);
}

// The world option stepped up (toward the later worlds) the given times.
void StepWorldOption(TestInputSource& keys, int32_t steps)
{
    SelectTarget(kWorldOption);
    for (int32_t i = 0; i < steps; ++i)
    {
        PressInMenus(keys, SDL_SCANCODE_UP);
    }
}

// Another player's game on the same store: a restart as that player.
bool PlayAsAnother(AccountId account, const std::string& persona)
{
    IntegrationStop();
    SetIdentity(account, persona);
    return IntegrationStart();
}

int32_t WorldOfTheme(int32_t theme)
{
    for (int32_t id = 0; id < UI::kWorldCount; ++id)
    {
        if (gUI->mWorlds[id] != nullptr && gUI->mWorldThemes[id] == theme)
        {
            return id;
        }
    }
    return -1;
}
} // namespace

TEST(WorkshopGame, AnOwnLevelPublishedByOnePlayerIsFoundAndPlayedByAnother)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        SetIdentity(kAlice, "alice");
        TestInputSource keys;
        SetInputSource(&keys);
        BootToFrontEnd();
        ASSERT_EQ(gPersonaName, "alice");

        // Alice's first own level of the industrial world, a co-op level,
        // made from the template.
        const int32_t world = WorldOfTheme(3);
        ASSERT_GE(world, 0);
        gCurrentWorld = gUI->mWorlds[world];
        gWorkshopFilter.HandleOption(65, -1);
        gWorkshopFilter.HandleOption(641, 2);
        gWorkshopFilter.HandleOption(641, 2);
        gWorkshopFilter.HandleOption(641, 2);
        ASSERT_EQ(gWorkshopFilter.mWorld, 3);
        gUI->mPlayers = 2;
        gUI->mMode = 1;
        gUI->mWorld = 0;
        gUI->mLevel = 0;
        gUI->mGameType = 5;
        ASSERT_TRUE(StartSelectedLevel(1));
        RunGameFrames(40);
        ASSERT_EQ(gLevel->mName, "lev3_0");
        const std::string title = gLevel->mTitle;

        // The editor's file menu raises the save and the publish.
        gLevel->mSaveRequest = 1;
        gLevel->mPublishRequest = 1;
        std::vector<int32_t> states = {0};
        const int32_t frames = RunUntil(300, [&] {
            if (states.back() != gWorkshopState)
            {
                states.push_back(gWorkshopState);
            }
            return states.size() > 1 && gWorkshopState == 0;
        });
        ASSERT_LE(frames, 300);
        // The scan of her items (none) and the new item's send pass within
        // single frames; its result comes through the next frame's pump.
        EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 4, 5, 0}));
        if (gEditor != nullptr)
        {
            gEditor->mActive = false;
        }
        const std::string container = ReadText(user.UserRoot() + "UserLevels/lev3_0.txt.le");
        const std::string picture = ReadText(user.UserRoot() + "UserLevels/lev3_0_image.txt");
        ASSERT_GT(container.size(), 0u);
        ASSERT_EQ(picture.size(), 262144u);

        // Bob at the same machine, in the menus.
        SetIdentity(kBob, "bob");
        gWorkshop.Initialize();
        gStateManager->RequestState(kStateFrontEnd);
        RunGameFrames(2);
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        ASSERT_EQ(gUI->mCurrentPageIndex, 1) << "the menus wait on the root";
        RunGameFrames(16);
        Open(keys, kShared);
        Open(keys, kSharedPlay);
        EXPECT_EQ(gWorkshopFilter.mWorld, -1) << "the Play entry starts on every world";

        // Sunny Hills: nothing there.
        StepWorldOption(keys, 1);
        ASSERT_EQ(gWorkshopFilter.mWorldText, "Sunny Hills");
        Open(keys, kCommunityLevels);
        BrowseToTheEnd();
        EXPECT_EQ(gUI->mCurrentPage->mEntryCount, 0);
        EXPECT_EQ(gWorkshop.mReturnedCount, 0);

        // Industrial: alice's level.
        PressInMenus(keys, SDL_SCANCODE_C);
        ASSERT_EQ(gUI->mCurrentPageIndex, kSharedPlay);
        StepWorldOption(keys, 3);
        ASSERT_EQ(gWorkshopFilter.mWorld, 3);
        Open(keys, kCommunityLevels);
        BrowseToTheEnd();
        EXPECT_EQ(gUI->mCurrentPage->mEntryCount, 1);
        EXPECT_EQ(gWorkshop.mItems[0].mOwner, "alice");
        EXPECT_EQ(gWorkshop.mItems[0].mTitle, title);
        EXPECT_EQ(gWorkshop.mItems[0].mBackgroundTagText, "background_industrial");
        EXPECT_EQ(gWorkshop.mItems[0].mPlayersTagText, "players_two");
        EXPECT_TRUE(ReadText(user.UserRoot() + "UserLevels/userlevel0.txt.le") == container);
        EXPECT_TRUE(ReadText(user.UserRoot() + "UserLevels/userlevel0_image.txt") == picture);

        // Its first entry plays it.
        ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, 0);
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        RunUntil(200, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); });
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
        EXPECT_EQ(gCurrentLevelId, -1);
        ASSERT_NE(gLevel, nullptr);
        EXPECT_EQ(gLevel->mName, "userlevel0");
        RunGameFrames(20);

        SetInputSource(nullptr);
        GameShutdown();
        ResetIdentity();
    });
}

TEST(WorkshopGame, LevelsTheStoreShouldNotHoldAreListedWithoutHarmAndRefuseToPlay)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        SetIdentity(kBob, "bob");
        TestInputSource keys;
        SetInputSource(&keys);
        BootToFrontEnd();

        // Four volcano levels from another player: one too large for the
        // level buffer, one cut short, one with a short picture, one sound
        // (the game's own template with a whole picture).
        ASSERT_TRUE(PlayAsAnother(kAlice, "mallory"));
        const std::string sound = FileSystem::Instance()->ReadWholeFile("Levels/empty_level.txt.le", true);
        const std::vector<uint8_t> soundLevel(sound.begin(), sound.end());
        const std::vector<uint8_t> picture(262144, 0x80);
        const std::vector<std::string> tags = {"lev2_0", ",", "mallory", ",", "background_volcano"};
        PublishLevel("lev2_0", std::vector<uint8_t>(kDownloadBufferSize + 1, 'x'), picture, "Too large", tags);
        PublishLevel("lev2_1", std::vector<uint8_t>(soundLevel.begin(), soundLevel.begin() + 10), picture,
                     "Cut short", tags);
        PublishLevel("lev2_2", soundLevel, std::vector<uint8_t>(1000, 0x80), "Short picture", tags);
        PublishLevel("lev2_3", soundLevel, picture, "Sound", tags);
        ASSERT_TRUE(PlayAsAnother(kBob, "bob"));
        // A level of an earlier browse waits in the first slot.
        WriteText(user.UserRoot() + "UserLevels/userlevel0.txt.le", sound);

        LogCapture log;
        Open(keys, kShared);
        Open(keys, kSharedPlay);
        StepWorldOption(keys, 3);
        ASSERT_EQ(gWorkshopFilter.mWorldText, "Volcano");
        Open(keys, kCommunityLevels);
        BrowseToTheEnd();
        RunGameFrames(30);
        UIPage& page = *gUI->mCurrentPage;
        ASSERT_EQ(page.mEntryCount, 4);
        EXPECT_EQ(gWorkshop.mItems[0].mTitle, "Too large");
        EXPECT_FALSE(Exists(user.UserRoot() + "UserLevels/userlevel0.txt.le")) << "no stale level under the new title";
        EXPECT_EQ(log.LinesWith("is larger than its buffer").size(), 1u);

        // The pictures: the short one leaves its entry without one.
        const auto pictureOf = [&](int32_t slot) -> Texture* {
            for (int32_t i = 0; i < page.mButtonCount; ++i)
            {
                if (page.mButtons[i] != nullptr && page.mButtons[i]->mImageIds[3] == slot)
                {
                    return page.mButtons[i]->mTexture;
                }
            }
            return nullptr;
        };
        ASSERT_NE(pictureOf(3), nullptr);
        EXPECT_TRUE(pictureOf(3)->IsValid()) << "a whole picture shows";
        ASSERT_NE(pictureOf(2), nullptr);
        EXPECT_FALSE(pictureOf(2)->IsValid()) << "a short picture shows nothing";
        EXPECT_GE(log.LinesWith("Failed to load LoadLevelImage").size(), 1u);

        // Neither the refused nor the cut-short level plays: the menus stay.
        for (const int32_t slot : {0, 1})
        {
            SCOPED_TRACE(slot);
            const size_t refusals = log.LinesWith("Failed to launch level").size();
            gUI->SelectValue(slot);
            RunGameFrames(16);
            PressInMenus(keys, SDL_SCANCODE_SPACE);
            RunGameFrames(30);
            EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
            EXPECT_EQ(gUI->mCurrentPageIndex, kCommunityLevels);
            EXPECT_EQ(log.LinesWith("Failed to launch level").size(), refusals + 1);
        }
        EXPECT_EQ(log.LinesWith("Failed to load in LoadLineObjectsOneFile() UserLevels/userlevel1.txt.le").size(), 1u);

        // The sound one does.
        gUI->SelectValue(3);
        RunGameFrames(16);
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        RunUntil(200, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); });
        EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
        EXPECT_EQ(gCurrentLevelId, -4);

        SetInputSource(nullptr);
        GameShutdown();
        ResetIdentity();
    });
}
