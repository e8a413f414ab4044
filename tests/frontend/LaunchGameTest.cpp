// Launching levels in the running game: a new player walks to the first
// level and flies into it, the last comic panel starts level 1 at once, a
// level that cannot be read leaves the menus as they were, the space level
// brings its gravity and spaceship pictures and the next launch takes them
// away, and a retry keeps the menu textures.

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/LevelContainer.h"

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
// Pages are told apart by their index in gUI->mPages: 4 is the Intro's level list and 5 its comic.
// The 985 below is a sound id, which is looked for with CountPlayRequests.
constexpr int32_t kIntroStage = 4;
constexpr int32_t kIntroComic = 5;
constexpr int32_t kRefusal = 985;

bool InState(uint32_t state)
{
    // States are compared by object, so a state that has only been requested does not count yet;
    // frames have to run before mCurrent changes.
    return gStateManager->mCurrent == gStateManager->GetState(state);
}

// Back to the menus the way a finished match goes there.
void ReturnToMenus()
{
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(2);
    ASSERT_TRUE(InState(kStateFrontEnd));
}
} // namespace

TEST(LaunchGame, ANewPlayerFliesIntoTheFirstLevelAndTheComicStartsLevelOneAtOnce)
{
    ScopedUserRoot user;
    TestInputSource keys;
    // The game is handed the address of a local object, so each test sets the source back to null
    // before keys goes out of scope.
    SetInputSource(&keys);
    BootToFrontEnd();
    RunGameFrames(30);

    // 1 UP, Adventure, Intro: the level list of the first stage.
    for (int32_t page : {2, 3, kIntroStage})
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPageIndex, page);
    }
    // At most three presses are tried, and none if level 1 is already selected. The bound keeps a
    // selection that never gets there from looping for ever; the assert after the loop then
    // reports it.
    for (int32_t step = 0; step < 3 && gUI->mLevel != 1; ++step)
    {
        PressInMenus(keys, SDL_SCANCODE_RIGHT);
    }
    ASSERT_EQ(gUI->mLevel, 1);

    // The level buttons have read their thumbnails from the assets.
    int32_t pictured = 0;
    for (int32_t i = 0; i < gUI->mCurrentPage->mButtonCount; ++i)
    {
        const UIButton* button = gUI->mCurrentPage->mButtons[i];
        // mImageIds[3] is the level number in the thumbnail's file name, so a value below 1 means
        // a button without a level picture. A level button skipped for want of a texture is still
        // noticed, because the count after the loop must be 3.
        if (button->mImageIds[3] < 1 || button->mTexture == nullptr)
        {
            continue;
        }
        SCOPED_TRACE(button->mImageIds[3]);
        ASSERT_TRUE(button->mTexture->IsValid());
        const std::string file = ReadFileToString(FileSystem::Instance()->GetAssetsPath() + "Levels/p1_mode_0_world_0_level_" +
                                                  std::to_string(button->mImageIds[3]) + "_image.txt");
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(button->mTexture->ReadPixelsRGBA8(rgba));
        // The first texel, one inside the picture (row 100, column 37 of 256) and the last one, so
        // a shifted or cut-off copy shows up without comparing all 65536.
        for (const size_t texel : {size_t{0}, size_t{256 * 100 + 37}, size_t{65535}})
        {
            for (size_t c = 0; c < 4; ++c)
            {
                // The file holds one whole plane of 65536 bytes per channel, while the texture
                // interleaves its channels. Texel 25637 of channel 2 is rgba[102550] but
                // file[156709]. The cast is needed because char may be signed, and a byte of 200
                // would then compare as -56.
                EXPECT_EQ(rgba[texel * 4 + c], static_cast<uint8_t>(file[c * 65536 + texel])) << texel << " " << c;
            }
        }
        ++pictured;
    }
    EXPECT_EQ(pictured, 3) << "levels 1 to 3 of the Intro";
    EXPECT_EQ(gUI->mWorldImagesLoaded[gUI->mCurrentPage->mWorldId], 1);

    // Taken before the launch, so that the world the level is played in can be compared with the
    // one the menus showed.
    World* stageWorld = gUI->mWorlds[gUI->mCurrentPage->mWorldId];
    ASSERT_NE(stageWorld, nullptr);
    EXPECT_EQ(gCurrentWorld, stageWorld) << "the menus' render names the page's world";

    // Play requests add up over the run, so only the difference across the launch tells whether
    // this key press made the sound once.
    const int32_t launchSounds = gSoundManager->CountPlayRequests(975);
    HoldKeys(keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gSoundManager->CountPlayRequests(975) - launchSounds, 1);
    EXPECT_EQ(gStateGame->mWorld, stageWorld) << "the level is played in its stage's world";
    EXPECT_EQ(gUI->mLevelIntro, 1);
    EXPECT_EQ(gUI->mLevelDescription, gUI->mPages[kIntroStage].mTextLines[1]);
    EXPECT_FALSE(gUI->mLevelDescription.empty());
    EXPECT_EQ(gLevel->mDescription, gUI->mLevelDescription);
    EXPECT_EQ(gUI->mScene.mTexturesLoaded, 0) << "a level button's launch frees the menu textures";

    // The fly-in: the level moves in the menus' frames for 1.5 s.
    RunGameFrames(30);
    EXPECT_TRUE(InState(kStateFrontEnd));
    EXPECT_GT(gLevel->mClock, 0.0f) << "the game state's update runs in the menus' frames";
    EXPECT_GT(gUI->mLaunchTimer, 0.4f);
    // 1.5 s divided by 16 ms is 93.75 frames. The 30 frames already run are added back, and the
    // limits of 90 and 100 leave a little room on both sides.
    const int32_t frames = RunUntil(200, [] { return InState(kStateGame); });
    EXPECT_GE(30 + frames, 90) << "1.5 s of 16 ms frames";
    EXPECT_LE(30 + frames, 100);
    // The pointer is kept to show that the game state goes on with the very level that flew in,
    // and does not load a second one.
    Level* played = gLevel;
    const float clock = played->mClock;
    RunGameFrames(20);
    EXPECT_EQ(gLevel, played);
    EXPECT_GT(gLevel->mClock, clock) << "the game state plays it on";

    // The story's last panel starts level 1 at once.
    ReturnToMenus();
    // The index and the pointer both name the current page, so they are set together, and before
    // SelectValue picks an entry on it.
    gUI->mCurrentPageIndex = kIntroStage;
    gUI->mCurrentPage = &gUI->mPages[kIntroStage];
    gUI->SelectValue(0);
    RunGameFrames(30);
    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, kIntroComic);
    // Entries count from 0, so the last panel is mEntryCount - 1. From any other panel this would
    // not be the press that starts the level.
    gUI->SelectValue(gUI->mCurrentPage->mEntryCount - 1);
    RunGameFrames(40);
    HoldKeys(keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gUI->mLevel, 1);
    EXPECT_EQ(gUI->mLevelIntro, 0);
    EXPECT_EQ(gUI->mLaunchTimer, 0.0f) << "no fly-in";
    // A single 16 ms frame cannot bring the clock to 1.1 s, so the launch itself has moved it on,
    // in place of the fly-in.
    EXPECT_GE(gLevel->mClock, 1.1f);
    RunGameFrames(1);
    EXPECT_TRUE(InState(kStateGame));

    SetInputSource(nullptr);
    GameShutdown();
}

TEST(LaunchGame, ALevelThatCannotBeReadLeavesTheMenusAsTheyWere)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunGameFrames(10);

    struct Case
    {
        const char* name;
        int32_t players;
        int32_t world, level, mode, levelId;
    };
    const Case cases[] = {
        {"a story level that is not there", 0, 5, 14, 0, 0},
        {"a damaged own level", 2, 0, 4, 1, 5},
        {"a damaged downloaded level", 2, 0, 0, 0, -1},
    };
    // The cases share one booted game, so each later launch also starts from the menus that the
    // refusal before it left behind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUI->mPlayers = c.players;
        // Level id 0 stands for a story level, whose file is simply absent. The other ids name a
        // user level, which needs a damaged file put in its place first.
        if (c.levelId != 0)
        {
            // A user level whose container is damaged (a missing own level
            // would be a new one, made from the template).
            gUI->mMode = c.mode;
            gUI->mWorld = c.world;
            gUI->mLevel = c.level;
            const std::string damaged = user.UserRoot() + GetLevelFileNames(c.levelId, false).mContainerPath;
            // fopen creates the file but not its folders, and the user root may not have them yet.
            std::filesystem::create_directories(std::filesystem::path(damaged).parent_path());
            std::FILE* file = std::fopen(damaged.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("not a level at all", file);
            std::fclose(file);
        }
        const int32_t page = gUI->mCurrentPageIndex;
        const int32_t refusals = gSoundManager->CountPlayRequests(kRefusal);
        gUI->LaunchLevel(c.world, c.level, c.mode, 0, c.levelId);
        EXPECT_EQ(gLevel, nullptr) << "nothing of the level is left";
        EXPECT_EQ(gUI->mLaunching, 0);
        EXPECT_EQ(gUI->mLaunchTimer, 0.0f);
        EXPECT_EQ(gUI->mScene.mTexturesLoaded, 1) << "the menu textures are back";
        EXPECT_EQ(gSoundManager->CountPlayRequests(kRefusal) - refusals, 1);
        // A state change takes effect only as frames run, so a wrongly requested one would go
        // unseen if the state were checked straight after the launch.
        RunGameFrames(3);
        EXPECT_TRUE(InState(kStateFrontEnd));
        EXPECT_EQ(gUI->mCurrentPageIndex, page);
    }
    gUI->mPlayers = 0;

    SetInputSource(nullptr);
    GameShutdown();
}

TEST(LaunchGame, TheSpaceLevelsGravityAndSpaceshipGoWithTheNextLaunchAndARetryKeepsTheMenuTextures)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunGameFrames(10);
    gUI->mPlayers = 0;

    // The fourth argument is 1 for a retry; the refused launches in the test before pass 0.
    gUI->LaunchLevel(11, 1, 0, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gUI->mSpaceLevel, 1);
    EXPECT_FLOAT_EQ(gGravityScale, 0.45f);
    EXPECT_EQ(gLevel->mLives, gUI->mSpaceLevelLives);
    EXPECT_NE(gSpaceshipLightTexture, nullptr);
    EXPECT_NE(gDeviceFramePictures[kSpaceshipDevice][0][0], nullptr);
    EXPECT_NE(gDevicePictures[kSpaceshipDevice][0], nullptr);
    EXPECT_NE(gUI->mScene.mPickupIcons[UIScene::kCrystalIcon], nullptr);
    EXPECT_EQ(gUI->mScene.mTexturesLoaded, 1) << "a retry keeps the menu textures";
    EXPECT_EQ(gUI->mLevelDescription, "this and that kind of stuff in this level") << "no level list launched it";

    // Launched straight over the space level with no return to the menus between, so whatever is
    // gone afterwards was taken away by the launch itself.
    gUI->LaunchLevel(1, 1, 0, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gUI->mSpaceLevel, 0);
    EXPECT_FLOAT_EQ(gGravityScale, 1.0f);
    EXPECT_EQ(gLevel->mLives, 0);
    EXPECT_EQ(gSpaceshipLightTexture, nullptr);
    EXPECT_EQ(gDeviceFramePictures[kSpaceshipDevice][0][0], nullptr);
    EXPECT_EQ(gDevicePictures[kSpaceshipDevice][0], nullptr);
    // Null pointers in the tables would not prove that the pictures were freed, so the resource
    // manager is asked for each file by name too.
    for (const char* name : kSpaceshipPictureFiles)
    {
        EXPECT_EQ(gResourceManager->FindTexture(name, 0), nullptr) << name;
    }
    for (const char* name : kSpaceshipStripFiles)
    {
        EXPECT_EQ(gResourceManager->FindTexture(name, 0), nullptr) << name;
    }
    EXPECT_EQ(gResourceManager->FindTexture("ui_pickup_crystal.png", 1), nullptr);
    EXPECT_EQ(gUI->mScene.mTexturesLoaded, 1);

    // The retry completes its launch itself, as the level-end page does.
    gUI->mLaunchTimer = kLaunchDuration;
    gLevel->mClock = 0.0f;
    gStateManager->RequestState(kStateGame);
    RunGameFrames(5);
    EXPECT_TRUE(InState(kStateGame));
    EXPECT_NE(gLevel, nullptr);

    SetInputSource(nullptr);
    GameShutdown();
}
