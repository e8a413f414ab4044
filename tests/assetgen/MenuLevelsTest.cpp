// Every level a menu button can launch is in the built assets: each loads
// through the game's own loader with a preview camera in front of it and a
// hero to play, and every one but the Epilogue's has its own thumbnail of
// four full planes beside it.

#include "StoryLevelLayout.h"

#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
using namespace StoryLevelLayout;

std::string ReadAsset(const std::string& name)
{
    try
    {
        return ReadFileToString(FileSystem::Instance()->GetAssetsPath() + name);
    }
    catch (const char*)
    {
        return {};
    }
}
} // namespace

TEST(MenuLevels, EveryLevelAButtonLaunchesLoadsWithAPreviewCameraAndAHero)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    int32_t levels = 0;
    int32_t thumbnails = 0;
    std::set<size_t> pictures;
    for (const MenuLevelRange& range : kMenuLevelRanges)
    {
        for (int32_t index = range.first; index <= range.last; ++index)
        {
            const std::string stem = MenuLevelStem(range.players, range.mode, range.world, index);
            SCOPED_TRACE(stem);
            ++levels;
            gUI->mPlayers = range.players;
            gUI->mMode = range.mode;
            gUI->mWorld = range.world;
            gUI->mLevel = index;
            gUI->mSnapShotPosition = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
            ASSERT_TRUE(gStateGame->LoadLevel(0));
            EXPECT_LT(gUI->mSnapShotPosition.z, 0.0f) << "the preview camera stands in front of the level";
            EXPECT_NE(gPlayers[0]->mCharacter, nullptr) << "a hero to play";

            const std::string picture = ReadAsset(stem + "_image.txt");
            if (!range.thumbnails)
            {
                EXPECT_TRUE(picture.empty()) << "no thumbnail";
                continue;
            }
            ++thumbnails;
            ASSERT_EQ(picture.size(), static_cast<size_t>(kThumbnailBytes));
            EXPECT_TRUE(pictures.insert(std::hash<std::string>{}(picture)).second) << "a picture of its own";
        }
    }
    EXPECT_EQ(levels, kMenuLevelCount);
    EXPECT_EQ(thumbnails, kMenuLevelThumbnailCount);
    gStateGame->Exit();
    GameShutdown();
}
