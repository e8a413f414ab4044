// The whole game's sound: the boot loads the table, a level starts its
// world's track after its start delay, and leaving the level stops every loop
// the manager records.
#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"
#include "world/Level.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(SoundGame, AWorldsTrackPlaysAfterTheStartDelayAndLeavingTheLevelStopsItsLoops)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_NE(gSoundManager, nullptr);
    for (int32_t id = 0; id < kSoundTableFilled; ++id)
    {
        ASSERT_TRUE(gSoundManager->mChunks[id] != nullptr || gSoundManager->mMusic[id] != nullptr)
            << "the boot loads " << SoundTableFileName(id);
    }

    // In the menus no hero listens: the menu camera does, hearing depth at
    // a weight of 0.3 and height not at all.
    ASSERT_TRUE(gPlayers[0] == nullptr || gPlayers[0]->mCharacter == nullptr);
    ASSERT_NE(gUI->mCamera, nullptr);
    const Vector4 eye = gUI->mCamera->mPosition;
    const Vector4 deeper = VectorSet(eye.x, eye.y, eye.z + 30.0f, 1.0f);
    const Vector4 above = VectorSet(eye.x, eye.y + 30.0f, eye.z, 1.0f);
    EXPECT_NEAR(gSoundManager->PositionalVolume(&deeper), 0.698f, 1e-3f) << "about 16.4 units away";
    EXPECT_NEAR(gSoundManager->PositionalVolume(&above), 0.8f, 1e-6f);

    // The front end does not name the world yet; the jungle's comes from its theme.
    World jungle;
    jungle.mTheme = 1;
    ScopedGlobal<World*> world(gCurrentWorld, &jungle);
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    const float delay = static_cast<float>(gUI->mLevelIntro) * 0.5f + 2.0f;
    int32_t frames = 0;
    while (gLevel->mClock <= delay && frames < 600)
    {
        EXPECT_EQ(gMusicChannel, -1) << "at " << gLevel->mClock;
        RunGameFrames(1);
        ++frames;
    }
    ASSERT_GT(gLevel->mClock, delay);
    EXPECT_EQ(gMusicChannel, -1) << "the clock moves after the music's turn";
    RunGameFrames(1);
    EXPECT_EQ(gMusicChannel, 0);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(std::string(Mix_GetMusicTitle(nullptr)), "junglemusic");
    EXPECT_EQ(Mix_VolumeMusic(-1), 25);

    // A crumbling mesh raises the burning ambience: the manager's own loop,
    // recorded in its tables, runs with the frames. The level's settling
    // thuds can hold all eight channels for a moment; the loop wants one.
    for (int32_t wait = 0; wait < 600 && Mix_Playing(-1) >= 8; ++wait)
    {
        RunGameFrames(1);
    }
    ASSERT_LT(Mix_Playing(-1), 8);
    gSoundManager->mIntensity[0] = 1.0f;
    RunGameFrames(3);
    ASSERT_EQ(gSoundManager->mLoopOn[217], 1);
    const int32_t burning = gSoundManager->mLoopChannel[217];
    ASSERT_GE(burning, 0);
    EXPECT_NE(Mix_Playing(burning), 0);

    // Back to the menus: the loop stops with the level and does not come
    // back in the menus' updates, the track stops with the game, and nothing
    // recorded is left running.
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    ASSERT_EQ(gLevel, nullptr);
    EXPECT_EQ(Mix_Playing(burning), 0);
    for (int32_t id = 0; id < SoundManager::kLoopIdCount; ++id)
    {
        ASSERT_EQ(gSoundManager->mLoopOn[id], 0) << id;
    }
    EXPECT_EQ(gMusicChannel, -1);
    EXPECT_NE(std::string(Mix_GetMusicTitle(nullptr)), "junglemusic");
    RunGameFrames(3);
    EXPECT_EQ(gSoundManager->mLoopOn[217], 0);
    EXPECT_EQ(gSoundManager->CountRecords(217), 0);

    // The menus' frames drop the records of sounds that have ended.
    const int32_t menuSound = gSoundManager->Play(979, 1.0f, nullptr, nullptr);
    ASSERT_GE(menuSound, 0);
    Mix_HaltChannel(menuSound);
    RunGameFrames(1);
    EXPECT_EQ(gSoundManager->CountRecords(979), 0);
    // Whatever the level started may still sound in the menus for a while
    // (how long depends on how fast the mixer runs), but nothing stopped
    // stays on record.
    for (const PlayingSound* record : gSoundManager->mPlaying)
    {
        EXPECT_GE(record->mChannel, 0) << record->mSoundId;
    }
    GameShutdown();
}
} // namespace
