// The whole game makes its worlds on the first front-end entry, each with its
// theme's background data and its own characters file, and makes none on the
// next; a story level saved by its developers writes the heroes it offers
// into its world's file, while a player's own level leaves the assets alone.

#include "WorldAssetsLayout.h"
#include "WorldFileBytes.h"

#include "StoryLevelLayout.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "world/Level.h"

#include "support/AssetOverlay.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
std::vector<int32_t> Row(const World& world, int32_t level)
{
    return std::vector<int32_t>(std::begin(world.availableCharacters[level]), std::end(world.availableCharacters[level]));
}

std::vector<int32_t> TableRow(int32_t world, int32_t level)
{
    int32_t row[4];
    WorldAssetsLayout::HeroFlags(world, level, row);
    return std::vector<int32_t>(row, row + 4);
}

std::vector<int32_t> FileRow(const std::string& bytes, int32_t level)
{
    std::vector<int32_t> row(4);
    std::memcpy(row.data(), bytes.data() + level * 16, 16);
    return row;
}

// Every file of the assets copy that is no longer the link to the original,
// with its bytes: what the game wrote into the assets.
std::map<std::string, std::string> WrittenAssets(const std::string& root)
{
    std::map<std::string, std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.is_regular_file() && !entry.is_symlink())
        {
            written[entry.path().string()] = ReadBytesFrom(entry.path().string());
        }
    }
    return written;
}
} // namespace

TEST(WorldsGame, TheFirstFrontEntryMakesTheWorldsAndSavedLevelsKeepTheirHeroesWhereTheyBelong)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

        World* made[UI::kWorldCount] = {};
        for (int32_t id = 0; id < UI::kWorldCount; ++id)
        {
            made[id] = gUI->mWorlds[id];
            ASSERT_NE(made[id], nullptr) << "world " << id;
            EXPECT_EQ(made[id]->mWorldIndex, id);
            EXPECT_EQ(made[id]->mTheme, gUI->mWorldThemes[id]) << "world " << id;
            EXPECT_EQ(made[id]->mTexturesLoaded, 0) << "a world of the game loads its pictures when first shown";
        }
        // Ids 0, 12 and 13 share the background data of theme 0, and each
        // has the hero rows of its own file.
        for (const int32_t id : {0, 12, 13})
        {
            const World& world = *made[id];
            EXPECT_EQ(world.mTheme, 0);
            EXPECT_EQ(world.mObjectCount, made[0]->mObjectCount);
            EXPECT_GT(world.mObjectCount, 0);
            for (int32_t slot = 0; slot < world.mObjectCount; ++slot)
            {
                EXPECT_EQ(world.mObjects[slot]->mId, made[0]->mObjects[slot]->mId);
                EXPECT_EQ(world.mObjects[slot]->mTextureIndex, made[0]->mObjects[slot]->mTextureIndex);
            }
            for (int32_t level = 0; level < kWorldLevelRows; ++level)
            {
                EXPECT_EQ(Row(world, level), TableRow(id, level)) << "world " << id << " level " << level;
            }
        }
        EXPECT_NE(Row(*made[12], 0), Row(*made[13], 0));
        EXPECT_EQ(gUI->mLaunching, 0);

        // From here on the assets are a copy the game may write into.
        AssetOverlay assets;
        using namespace StoryLevelLayout;
        // The level page's world is the backdrop the front end shows.
        gCurrentWorld = gUI->mWorlds[kCharacterLevelWorld];
        LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        const std::vector<int32_t> offered(gLevel->mAvailableCharacters, gLevel->mAvailableCharacters + 4);
        EXPECT_EQ(offered, (std::vector<int32_t>{1, 0, 1, 0})) << "the level's cherry and coconut";
        ASSERT_NE(offered, TableRow(kCharacterLevelWorld, kCharacterLevelIndex));

        // The developers save the story level: the editor's save runs over frames.
        gLevel->mSaveRequest = 1;
        RunGameFrames(6);
        ASSERT_EQ(gLevel->mSaveRequest, 0);
        if (gEditor != nullptr)
        {
            gEditor->mActive = false;
        }
        const std::string file = assets.Path(CharactersName(kCharacterLevelWorld));
        ASSERT_FALSE(std::filesystem::is_symlink(file)) << "the world's file was written";
        const std::string bytes = ReadBytesFrom(file);
        ASSERT_EQ(bytes.size(), 336u);
        EXPECT_EQ(FileRow(bytes, kCharacterLevelIndex), offered);
        EXPECT_EQ(FileRow(bytes, 0), TableRow(kCharacterLevelWorld, 0)) << "the other rows stay";
        Vector4 fog;
        std::memcpy(&fog, bytes.data() + 320, 16);
        EXPECT_TRUE(SameBytes(fog, gCurrentWorld->mFogColor)) << "the running level's fog colour";

        // The player saves an own level made from it: nothing in the assets changes.
        const std::map<std::string, std::string> before = WrittenAssets(assets.Path(""));
        gCurrentLevelId = 1;
        gUI->mLevel = 5;
        gLevel->mSaveRequest = 1;
        RunGameFrames(6);
        ASSERT_EQ(gLevel->mSaveRequest, 0);
        if (gEditor != nullptr)
        {
            gEditor->mActive = false;
        }
        EXPECT_TRUE(Exists(user.UserRoot() + "UserLevels/lev" + std::to_string(gCurrentWorld->mTheme) + "_0.txt.le"));
        EXPECT_EQ(WrittenAssets(assets.Path("")), before);
        EXPECT_EQ(Row(*gCurrentWorld, 5), offered) << "the row changes in memory";
        EXPECT_EQ(FileRow(ReadBytesFrom(file), 5), TableRow(kCharacterLevelWorld, 5));

        // Back in the menus: the same worlds, none made again.
        gStateManager->RequestState(kStateFrontEnd);
        RunGameFrames(2);
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        for (int32_t id = 0; id < UI::kWorldCount; ++id)
        {
            EXPECT_EQ(gUI->mWorlds[id], made[id]) << "world " << id;
        }
        EXPECT_EQ(gUI->mLaunching, 0);
        EXPECT_EQ(gUI->mLaunchTimer, 0.0f);
    });
}
