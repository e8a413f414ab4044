// The sound manager on the real mixer under the dummy driver, whose channels
// run in real time: looping chunks keep channels busy and a sound is ended
// by halting its channel, so no test waits for a sound to finish.
#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/math/Vector4.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "players/SoundListeners.h"
#include "support/LoadedSounds.h"
#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// The loaded table installed as the game's, and the player slots emptied.
struct SoundManagerTest : ::testing::Test
{
    SoundManagerTest()
    {
        savedSounds = gSoundManager;
        gSoundManager = &sounds;
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            savedPlayers[i] = gPlayers[i];
            gPlayers[i] = nullptr;
        }
    }
    ~SoundManagerTest() override
    {
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            gPlayers[i] = savedPlayers[i];
        }
        gSoundManager = savedSounds;
        gLevel = nullptr;
        LoadedSounds(); // leave silence behind
    }

    // A player in the slot whose character stands at (x, y).
    void PlaceHero(int32_t slot, float x, float y)
    {
        heroes[slot] = std::make_unique<GO_Character>();
        heroes[slot]->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        players[slot].mCharacter = heroes[slot].get();
        gPlayers[slot] = &players[slot];
        HandSoundFrame(nullptr);
    }

    // A frame as the game runs it: the game hands the mixer its listeners
    // and loop levels, then the mixer updates.
    void Step()
    {
        HandSoundFrame(nullptr);
        sounds.Update(kFrame);
    }

    int32_t ChunkVolume(int32_t id) const { return Mix_VolumeChunk(sounds.mChunks[id], -1); }

    SoundManager& sounds = LoadedSounds();
    SoundManager* savedSounds = nullptr;
    Player* savedPlayers[kPlayerCount] = {};
    Player players[2];
    std::unique_ptr<GO_Character> heroes[2];
};

TEST_F(SoundManagerTest, LoudnessFollowsTheSettingsAndBecomesAMixerVolume)
{
    struct Case
    {
        const char* what;
        float sfx;
        float music;
        std::function<int32_t(SoundManager&)> play;
        std::function<int32_t(SoundManager&, int32_t)> volume; // read back after the play
        int32_t expected;
    };
    const auto chunk = [](int32_t id) {
        return [id](SoundManager& s, int32_t) { return Mix_VolumeChunk(s.mChunks[id], -1); };
    };
    const auto music = [](SoundManager&, int32_t) { return Mix_VolumeMusic(-1); };
    const Case cases[] = {
        {"burning loop at 1.0", 5.0f, 5.0f, [](SoundManager& s) { return s.Play(217, 1.0f, nullptr, nullptr); },
         chunk(217), 50},
        {"sound setting 10", 10.0f, 5.0f, [](SoundManager& s) { return s.Play(217, 1.0f, nullptr, nullptr); },
         chunk(217), 100},
        {"3.0 at setting 10 is clamped", 10.0f, 5.0f,
         [](SoundManager& s) { return s.Play(217, 3.0f, nullptr, nullptr); }, chunk(217), 128},
        {"a world track through PlayMusic", 5.0f, 5.0f, [](SoundManager& s) { return s.PlayMusic(990, 0.5f); },
         music, 25},
        {"a track through Play ignores the music setting", 5.0f, 10.0f,
         [](SoundManager& s) { return s.Play(990, 0.5f, nullptr, nullptr); }, music, 25},
        {"a chunk through PlayMusic: no effect scale", 10.0f, 5.0f,
         [](SoundManager& s) { return s.PlayMusic(103, 0.5f); },
         [](SoundManager& s, int32_t channel) {
             return Mix_GetChunk(channel) == s.mChunks[103] ? Mix_VolumeChunk(s.mChunks[103], -1) : -1;
         },
         25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadedSounds();
        gSfxVolume = c.sfx;
        gMusicVolume = c.music;
        const int32_t result = c.play(sounds);
        EXPECT_EQ(c.volume(sounds, result), c.expected);
    }
    // The last case's record keeps its loudness before distance.
    ASSERT_NE(sounds.NewestRecord(), nullptr);
    EXPECT_EQ(sounds.NewestRecord()->mSoundId, 103);
    EXPECT_FLOAT_EQ(sounds.NewestRecord()->mVolume, 0.5f);

    // Music returns 0, plays and makes no record.
    LoadedSounds();
    EXPECT_EQ(sounds.PlayMusic(990, 0.5f), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_STREQ(Mix_GetMusicTitle(nullptr), "hillsmusic");
    EXPECT_EQ(sounds.CountRecords(-1), 0);
    EXPECT_EQ(sounds.StopMusic(0), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    // Ids without a sound play nothing, whatever their number.
    for (int32_t id : {1008, 1999, 2000, 5000, -1})
    {
        EXPECT_EQ(sounds.Play(id, 1.0f, nullptr, nullptr), 0) << id;
    }
    EXPECT_EQ(sounds.CountRecords(-1), 0);
}

TEST_F(SoundManagerTest, DistanceToTheFartherHeroSetsThePositionalFactor)
{
    PlaceHero(0, 0.0f, 0.0f);
    struct Case
    {
        Vector4 at;
        float factor;
    };
    const Case cases[] = {
        {VectorSet(5.0f, 0.0f, 0.0f, 1.0f), 0.8f},    // within the ceiling
        {VectorSet(30.0f, 40.0f, 0.0f, 1.0f), 0.25f}, // 50 units in the x-y plane
        {VectorSet(0.0f, 50.0f, 70.0f, 1.0f), 0.25f}, // depth plays no part
        {VectorSet(100.0f, 0.0f, 0.0f, 1.0f), 0.0f},
        {VectorSet(0.0f, -150.0f, 0.0f, 1.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(sounds.PositionalVolume(&c.at), c.factor, 1e-5f) << c.at.x << ", " << c.at.y;
    }
    EXPECT_EQ(sounds.PositionalVolume(nullptr), 0.0f);

    // A second hero 60 units away: the farther decides, both ways round.
    PlaceHero(1, 60.0f, 0.0f);
    const Vector4 between = VectorSet(10.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(sounds.PositionalVolume(&between), 0.5f * 0.5f, 1e-5f);
    const Vector4 near1 = VectorSet(55.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(sounds.PositionalVolume(&near1), 0.45f * 0.45f, 1e-5f);
}

TEST_F(SoundManagerTest, AFinishedSoundsRecordGoesOnceItsChannelIsTakenByANewerSound)
{
    const int32_t first = sounds.Play(2, 1.0f, nullptr, nullptr);
    ASSERT_GE(first, 0);
    Mix_HaltChannel(first); // the one-shot ends
    const int32_t second = sounds.Play(1, 1.0f, nullptr, nullptr); // a loop takes the same channel
    ASSERT_EQ(second, first);
    Step();
    ASSERT_EQ(sounds.CountRecords(-1), 1) << "only the loop's record is left";
    EXPECT_EQ(sounds.CountRecords(1), 1);

    EXPECT_EQ(sounds.Stop(second), -1);
    EXPECT_EQ(sounds.mPlaying[0]->mChannel, -1);
    EXPECT_EQ(Mix_Playing(second), 0);
    Step();
    EXPECT_EQ(sounds.CountRecords(-1), 0);

    // A channel reused between every two updates, as short sounds in a busy
    // level with slow frames reuse it: the ended sounds' records do not pile
    // up until the pool refuses.
    LogCapture log;
    for (int32_t frame = 0; frame < SoundManager::kRecordPoolSize + 10; ++frame)
    {
        const int32_t channel = sounds.Play(2, 1.0f, nullptr, nullptr);
        ASSERT_GE(channel, 0) << "frame " << frame;
        Step(); // the sound still plays here
        Mix_HaltChannel(channel); // and ends before the next start
    }
    EXPECT_LE(sounds.CountRecords(-1), 1);
    EXPECT_TRUE(log.LinesWith("Too many sounds").empty());
    Step();

    // Stop of a channel nobody recorded halts nothing.
    const int32_t loop = sounds.Play(1, 1.0f, nullptr, nullptr);
    ASSERT_GE(loop, 0);
    Mix_PlayChannel(loop + 1, sounds.mChunks[17], -1); // a loop the manager never started
    EXPECT_EQ(sounds.Stop(loop + 1), -1);
    EXPECT_NE(Mix_Playing(loop + 1), 0);
}

TEST_F(SoundManagerTest, WithEveryChannelBusyAPlayFailsAndStoppingItsMinusOneHaltsNothing)
{
    const int32_t* loops = SoundTableLoopIds();
    for (int32_t i = 0; i < 8; ++i)
    {
        ASSERT_EQ(sounds.Play(loops[i], 0.5f, nullptr, nullptr), i);
    }
    const int32_t asked = sounds.CountPlayRequests(2);
    const int32_t failed = sounds.Play(2, 1.0f, nullptr, nullptr);
    EXPECT_EQ(failed, -1);
    ASSERT_EQ(sounds.CountRecords(2), 1) << "the failed start is recorded with -1";
    EXPECT_EQ(sounds.NewestRecord()->mChannel, -1);

    // The caller keeps the -1 and stops it later: a negative channel is
    // nobody's, where halting channel -1 would silence every sound.
    EXPECT_EQ(sounds.Stop(failed), -1);
    EXPECT_EQ(Mix_Playing(-1), 8);

    Step();
    EXPECT_EQ(sounds.CountRecords(2), 0);
    EXPECT_EQ(sounds.CountRecords(-1), 8);
    EXPECT_EQ(sounds.CountPlayRequests(2), asked + 1) << "the refused start still counts as asked";
}

TEST_F(SoundManagerTest, TheRecordPoolRefusesWhenFullAndSaysSoOnce)
{
    LogCapture log;
    for (int32_t i = 0; i < SoundManager::kRecordPoolSize; ++i)
    {
        sounds.Play(2, 1.0f, nullptr, nullptr);
    }
    ASSERT_EQ(sounds.CountRecords(-1), SoundManager::kRecordPoolSize);
    EXPECT_TRUE(log.LinesWith("Too many sounds").empty());
    for (int32_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(sounds.Play(1, 1.0f, nullptr, nullptr), -1);
    }
    EXPECT_EQ(sounds.CountRecords(-1), SoundManager::kRecordPoolSize);
    EXPECT_EQ(sounds.CountRecords(1), 0);
    EXPECT_EQ(sounds.mPlaying.capacity(), static_cast<size_t>(SoundManager::kRecordPoolSize));
    EXPECT_EQ(log.LinesWith("Too many sounds").size(), 1u);
}

// A busy level fills the pool again every few frames: the refusal is told
// once a level, not once per burst (each log line allocates in the frame).
TEST_F(SoundManagerTest, AFullPoolIsToldOnceALevelHoweverOftenItFillsAgain)
{
    LogCapture log;
    const auto fillAndRefuse = [this] {
        for (int32_t i = 0; i < SoundManager::kRecordPoolSize; ++i)
        {
            sounds.Play(2, 1.0f, nullptr, nullptr);
        }
        EXPECT_EQ(sounds.Play(1, 1.0f, nullptr, nullptr), -1);
    };
    fillAndRefuse();
    ASSERT_EQ(log.LinesWith("Too many sounds").size(), 1u);

    Step(); // the refused and unplayed records come back
    ASSERT_LT(sounds.CountRecords(-1), SoundManager::kRecordPoolSize);
    fillAndRefuse();
    EXPECT_EQ(log.LinesWith("Too many sounds").size(), 1u) << "the same level fills it again";

    Step();
    sounds.ClearLoopRecords(); // as the next level loads
    fillAndRefuse();
    EXPECT_EQ(log.LinesWith("Too many sounds").size(), 2u) << "a new level tells it again";
}

TEST_F(SoundManagerTest, TheAcidIntensityStartsItsLoopAndFadesItOutInHalfASecond)
{
    sounds.mIntensity[1] = 0.5f;
    Step();
    ASSERT_EQ(sounds.mLoopOn[216], 1);
    const int32_t channel = sounds.mLoopChannel[216];
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_GetChunk(channel), sounds.mChunks[216]);
    EXPECT_EQ(ChunkVolume(216), static_cast<int32_t>((0.5f - kFrame) * 50.0f)) << "about 25";
    int32_t last = ChunkVolume(216);
    int32_t updates = 1;
    while (sounds.mLoopOn[216] == 1 && updates < 60)
    {
        Step();
        ++updates;
        if (sounds.mLoopOn[216] == 1)
        {
            EXPECT_LE(ChunkVolume(216), last);
            last = ChunkVolume(216);
            EXPECT_NE(Mix_Playing(channel), 0);
        }
    }
    EXPECT_GE(updates, 29);
    EXPECT_LE(updates, 31) << "half a second of frames";
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_EQ(sounds.mIntensity[1], 0.0f);
    Step();
    EXPECT_EQ(sounds.CountRecords(216), 0);

    // The two spare entries only count down.
    sounds.mIntensity[2] = 0.01f;
    sounds.mIntensity[3] = 1.0f;
    Step();
    EXPECT_EQ(sounds.mIntensity[2], 0.0f);
    EXPECT_FLOAT_EQ(sounds.mIntensity[3], 1.0f - kFrame);
    EXPECT_EQ(sounds.CountRecords(-1), 0);
}

TEST_F(SoundManagerTest, OwnedSoundsFollowTheirOwnersMotionAndTheLevelsFaders)
{
    PlaceHero(0, 0.0f, 0.0f);
    Level level;
    level.mHazardLoopTimers[0] = 0.8f;
    level.mHazardLoopTimers[1] = 1.0f;
    GameObject owner;
    owner.mPosition = VectorSet(5.0f, 0.0f, 0.0f, 1.0f); // P = 0.8
    owner.mVelocity = VectorSet(6.0f, 8.0f, 0.0f, 0.0f); // speed 10
    struct Case
    {
        const char* what;
        int32_t id;
        bool level;
        float factor; // at volume 0.5
    };
    const Case cases[] = {
        {"scrape: speed x 0.04, volume twice", 360, true, 0.4f * 0.8f * 0.25f},
        {"coconut flight: speed x 0.03, volume twice", 943, true, 0.3f * 0.8f * 0.25f},
        {"magic loop: the level's fader, volume twice", 949, true, 0.8f * 0.8f * 0.25f},
        {"countdown: the level's fader, volume twice", 969, true, 1.0f * 0.8f * 0.25f},
        {"magic loop without a level: distance only", 949, false, 0.8f * 0.5f},
        {"coconut flight without a level", 943, false, 0.8f * 0.5f},
        {"any other owned sound", 2, true, 0.8f * 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadedSounds();
        gLevel = c.level ? &level : nullptr;
        ASSERT_GE(sounds.Play(c.id, 0.5f, nullptr, &owner), 0);
        Step();
        EXPECT_EQ(ChunkVolume(c.id), SoundManager::MixerVolume(c.factor));
    }
    gLevel = nullptr;

    // A sound without an owner and outside the ambience keeps its volume.
    LoadedSounds();
    ASSERT_GE(sounds.Play(2, 0.5f, nullptr, nullptr), 0);
    Mix_VolumeChunk(sounds.mChunks[2], 77);
    Step();
    EXPECT_EQ(ChunkVolume(2), 77);
}

TEST_F(SoundManagerTest, TheLiquidLoopFollowsTheCellCountWithinItsBounds)
{
    ScopedGlobal<GO_Mesh*> mesh(gParticleMesh, new GO_Mesh());
    WaterProcess water;
    ScopedGlobal<WaterProcess*> process(gWaterProcess, &water);
    ScopedGlobal<float> cells(gLiquidCellCount, 0.0f);
    water.mLiquidVolume = 0.5f;
    struct Case
    {
        float cells;
        int32_t volume;
    };
    const Case cases[] = {
        {0.0f, 7},      // the floor 0.15
        {4000.0f, 15},  // 4000 x 0.00015 x 0.5 = 0.3
        {10000.0f, 37}, // 0.75
        {90000.0f, 40}, // the ceiling 0.8
    };
    ASSERT_GE(sounds.Play(109, 0.35f, nullptr, gParticleMesh), 0);
    for (const Case& c : cases)
    {
        gLiquidCellCount = c.cells;
        Step();
        EXPECT_EQ(ChunkVolume(109), c.volume) << c.cells;
    }
    delete gParticleMesh;
}

TEST_F(SoundManagerTest, ADestroyedOwnerLeavesNoRecordAndItsSoundPlaysOn)
{
    PlaceHero(0, 0.0f, 0.0f);
    auto owner = std::make_unique<GameObject>();
    owner->mPosition = VectorSet(5.0f, 0.0f, 0.0f, 1.0f);
    const int32_t channel = sounds.Play(215, 1.0f, nullptr, owner.get());
    ASSERT_GE(channel, 0);
    Step();
    EXPECT_EQ(ChunkVolume(215), 40);
    const GameObject* gone = owner.get();
    owner.reset();
    for (const PlayingSound* record : sounds.mPlaying)
    {
        EXPECT_NE(record->mOwner, gone);
    }
    Step();
    EXPECT_NE(Mix_Playing(channel), 0) << "it plays on";
    EXPECT_EQ(ChunkVolume(215), 40) << "at the loudness it had";
    EXPECT_EQ(sounds.CountRecords(215), 1);

    // RefreshVolume of an ownerless record without a value: 0.
    PlayingSound* record = sounds.mPlaying.front();
    EXPECT_EQ(sounds.RefreshVolume(record, nullptr), 0.0f);
    const float half = 0.5f;
    EXPECT_EQ(sounds.RefreshVolume(record, &half), 0.5f);
    EXPECT_EQ(ChunkVolume(215), 25);
}

TEST_F(SoundManagerTest, LoopsRecordedForALevelStopWhenItGoes)
{
    sounds.mLoopChannel[109] = sounds.Play(109, 0.35f, nullptr, nullptr);
    sounds.mLoopOn[109] = 1;
    sounds.mLoopChannel[215] = sounds.Play(215, 0.5f, nullptr, nullptr);
    sounds.mLoopOn[215] = 1;
    const int32_t other = sounds.Play(110, 0.5f, nullptr, nullptr); // kept by its caller, not here
    // A recorded loop whose start failed keeps -1: stopping it halts nothing.
    sounds.mLoopChannel[217] = -1;
    sounds.mLoopOn[217] = 1;
    sounds.mSoundTimers[64] = 0.3f;
    sounds.mIntensity[1] = 0.8f; // the acid ambience runs
    Step();
    const int32_t acid = sounds.mLoopChannel[216];
    ASSERT_GE(acid, 0);
    {
        Level level;
        gLevel = &level;
    }
    gLevel = nullptr;
    EXPECT_EQ(Mix_Playing(acid), 0);
    Step();
    EXPECT_EQ(sounds.mLoopOn[216], 0) << "the ambience ends with the level";
    EXPECT_EQ(Mix_Playing(sounds.mLoopChannel[109]), 0);
    EXPECT_EQ(Mix_Playing(sounds.mLoopChannel[215]), 0);
    EXPECT_NE(Mix_Playing(other), 0);
    for (int32_t id : {109, 215, 217})
    {
        EXPECT_EQ(sounds.mLoopOn[id], 0) << id;
    }
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the caller's own loop plays on";
    EXPECT_EQ(sounds.mSoundTimers[64], 0.0f);
}

TEST_F(SoundManagerTest, QueuedSoundsStartOnceTheirDelayHasPassed)
{
    SoundBank bank;
    bank.QueueSound(14, 0.1f, 1.0f);
    int32_t startedAt = -1;
    for (int32_t update = 1; update <= 4 && startedAt < 0; ++update)
    {
        bank.Update(0.05f);
        startedAt = sounds.CountRecords(14) > 0 ? update : -1;
    }
    EXPECT_EQ(startedAt, 3) << "0.05, then exactly 0 waits, then -0.05 starts";
    EXPECT_EQ(bank.mSoundIds[0], -1);

    // A delay of 0 waits for an update that moves time.
    LoadedSounds();
    bank.QueueSound(2, 0.0f, 1.0f);
    bank.Update(0.0f);
    EXPECT_EQ(sounds.CountRecords(2), 0);
    bank.Update(0.01f);
    EXPECT_EQ(sounds.CountRecords(2), 1);

    // 500 waiting sounds fill the queue; the next is dropped.
    for (int32_t i = 0; i < SoundBank::kSlotCount; ++i)
    {
        bank.QueueSound(14, 10.0f, 1.0f);
    }
    bank.QueueSound(5, 0.0f, 1.0f);
    bank.Update(0.01f);
    EXPECT_EQ(sounds.CountRecords(5), 0);
    EXPECT_EQ(sounds.CountRecords(14), 0);
    for (int32_t id : bank.mSoundIds)
    {
        ASSERT_EQ(id, 14);
    }
}

TEST(SoundBankStart, EveryDelayWaitsEmpty)
{
    SoundBank bank;
    for (int32_t i = 0; i < SoundBank::kSlotCount; ++i)
    {
        ASSERT_EQ(bank.mSoundIds[i], -1);
        ASSERT_FLOAT_EQ(bank.mDelays[i], -0.1f);
    }
}
} // namespace
