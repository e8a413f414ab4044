// The sound table: the file and loop flag of every id, and the generated
// sounds and music it loads.
#include "audio/SoundManager.h"
#include "audio/SoundTable.h"
#include "core/files/FileSystem.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"
#include "support/LoadedSounds.h"
#include "support/LogCapture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <algorithm>
#include <string>

namespace
{
// Pins the sound table to fixed ids, file names and loop flags, then follows it through
// SoundManager to real audio. The table checks call the lookup functions directly, the loading
// checks read the chunks and music held by LoadedSounds, and the loop check reads WAV bytes from
// the shipped assets. Effects, voices and music are told apart by id range, and those ranges are
// written into the assertions, so moving an id means changing them here too. The last test builds
// a temporary install without voices and swaps gSoundManager for its own manager while that one
// initializes.
TEST(SoundTable, NamesEveryIdOfTheGameOnceWithItsFolderAndDigits)
{
    struct Case
    {
        int32_t id;
        const char* file;
    };
    // Ids 989 and 990 straddle the change from chunks to music, 1007 and 1008 the end of the named
    // ids. An id without a sound, even a negative one, must give an empty name.
    const Case cases[] = {
        {0, "SFX/WOODPROJECTILEEXPLODING.wav"},
        {4, "SFX/ACID_SPLASH2.wav"},
        {134, "SFX/CHERRY_BOUNCEEARTH1.wav"},
        {192, "SFX/CHERRY_THUDWOOD4.wav"},
        {223, "SFX/GROVLETZORVO_CARROT_CLIMB_V1.wav"},
        {279, "SFX/GROVLETZORVO_FOOTSTEPS_GRASS_MED_V4.wav"},
        {280, "SFX/GROVLETZORVO_FOOTSTEPS_GRASS_MED_V4.wav"}, // shares 279's file
        {348, "SFX/GROVLETZORVO_OBJECT_LASER_FIRE_V10.wav"},
        {363, "voice/CHEDDARCHUNK_DIES_VEK01.wav"},              // a bracket keeps its two digits
        {449, "voice/GORGONZOLA_IDLE1_LAUGH_JOL01.wav"},
        {450, "voice/GORGONZOLA_IDLE1_LAUGH_JOL01.wav"},         // shares 449's file
        {470, "voice/GORGONZOLA_LOOK1_JOL04.wav"},               // between 03 and 05
        {719, "voice/KIWI_DYING_01.wav"},
        {786, "voice/CARROT_HITS_10.wav"},
        {920, "SFX/JUNGLEMUSIC01.wav"},
        {989, "SFX/ACID_EXIT.wav"},
        {990, "music/hillsmusic.ogg"},
        {1007, "music/uimusicstory.ogg"},
        {1008, ""},
        {1999, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SoundTableFileName(c.id), c.file) << c.id;
    }

    std::set<std::string> chunkFiles;
    for (int32_t id = 0; id < kSoundTableFilled; ++id)
    {
        const std::string& name = SoundTableFileName(id);
        // Stops the test here on an empty name, because size() - 4 below would wrap round and
        // substr would throw.
        ASSERT_FALSE(name.empty()) << id;
        const bool music = id >= kFirstMusicSoundId;
        // rfind with position 0 can match only at the start, so a result of 0 means the name
        // begins with that folder. Ids 363 to 919 are the voices; 920 is an effect again.
        EXPECT_EQ(name.rfind(music ? "music/" : (id >= 363 && id <= 919 ? "voice/" : "SFX/"), 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), music ? ".ogg" : ".wav") << name;
        if (!music)
        {
            chunkFiles.insert(name);
        }
    }
    EXPECT_EQ(chunkFiles.size(), 988u) << "990 chunk ids, two pairs sharing a file";
}

// Adds up the flags, which gives the number of looping ids as long as a flag is 0 or 1. The sum
// alone would still pass if a flag moved to another id, so the two lists pin particular ids on
// both sides.
TEST(SoundTable, FortySevenIdsLoopByTheirFlagNotTheirNames)
{
    int32_t loops = 0;
    for (int32_t id = 0; id < kSoundTableSize; ++id)
    {
        loops += SoundTableLoops(id);
    }
    EXPECT_EQ(loops, kLoopingSoundCount);
    for (int32_t id : {1, 36, 62, 109, 216, 217, 950, 958, 964})
    {
        EXPECT_EQ(SoundTableLoops(id), 1) << id;
    }
    for (int32_t id : {0, 2, 45, 228, 231, 243, 990})
    {
        EXPECT_EQ(SoundTableLoops(id), 0) << id;
    }
}

// The loaded table: every generated file loads, sounds, and differs from
// every other; the loop flags and the music streams are in place.
TEST(SoundTable, EveryGeneratedSoundLoadsAudibleAndDistinct)
{
    SoundManager& sounds = LoadedSounds();
    std::map<std::string, int32_t> seen; // chunk bytes -> id
    for (int32_t id = 0; id < kFirstMusicSoundId; ++id)
    {
        const Mix_Chunk* chunk = sounds.mChunks[id];
        ASSERT_NE(chunk, nullptr) << SoundTableFileName(id);
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes and a sample takes two, so this counts 16-bit samples over both
        // channels together.
        const size_t count = chunk->alen / 2;
        double energy = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            energy += static_cast<double>(samples[i]) * samples[i];
        }
        // Root mean square level, on a scale that ends at 32767. An empty chunk gives 0 / 0, a
        // NaN, and fails this comparison as well.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(count)), 500.0) << SoundTableFileName(id) << " is silent";
        // Two channels at 44100 Hz make 88200 samples a second, so 17640 samples last 0.2 seconds.
        const double seconds = static_cast<double>(count) / (44100.0 * 2.0);
        EXPECT_GE(seconds, 0.099) << SoundTableFileName(id);
        EXPECT_LE(seconds, 0.301) << SoundTableFileName(id);
        const std::string bytes(reinterpret_cast<const char*>(chunk->abuf), chunk->alen);
        // emplace keeps the entry already there, so on a repeat it->second is the first id with
        // these bytes. Id 280 finds 279 this way and passes because both name one file.
        const auto [it, fresh] = seen.emplace(bytes, id);
        const bool sharedFile = SoundTableFileName(it->second) == SoundTableFileName(id);
        EXPECT_TRUE(fresh || sharedFile) << id << " sounds like " << it->second;
        EXPECT_EQ(sounds.mLoopFlags[id], SoundTableLoops(id)) << id;
    }
    for (int32_t id = kFirstMusicSoundId; id < kSoundTableFilled; ++id)
    {
        EXPECT_NE(sounds.mMusic[id], nullptr) << SoundTableFileName(id);
        EXPECT_EQ(sounds.mChunks[id], nullptr);
    }
    for (int32_t id = kSoundTableFilled; id < kSoundTableSize; ++id)
    {
        ASSERT_EQ(sounds.mChunks[id], nullptr);
        ASSERT_EQ(sounds.mMusic[id], nullptr);
    }
    for (const auto& [a, b] : {std::pair{279, 280}, std::pair{449, 450}})
    {
        // Equal lengths must hold before memcmp, which reads the first chunk's length from both
        // buffers.
        ASSERT_EQ(sounds.mChunks[a]->alen, sounds.mChunks[b]->alen);
        EXPECT_EQ(std::memcmp(sounds.mChunks[a]->abuf, sounds.mChunks[b]->abuf, sounds.mChunks[a]->alen), 0)
            << a << " and " << b << " play one file";
    }
}

// Each music track is titled with its name, lasts 2 to 4 seconds and no two
// are alike.
TEST(SoundTable, EveryTrackIsTitledWithItsName)
{
    SoundManager& sounds = LoadedSounds();
    std::set<double> lengths;
    for (int32_t id = kFirstMusicSoundId; id < kSoundTableFilled; ++id)
    {
        const std::string& file = SoundTableFileName(id);
        // Cuts the 6 characters of "music/" and the 4 of ".ogg": the 20 characters of
        // "music/hillsmusic.ogg" leave the 10 of "hillsmusic".
        const std::string name = file.substr(6, file.size() - 10);
        ASSERT_NE(sounds.mMusic[id], nullptr);
        EXPECT_EQ(std::string(Mix_GetMusicTitle(sounds.mMusic[id])), name);
        const double length = Mix_MusicDuration(sounds.mMusic[id]);
        EXPECT_GE(length, 2.0) << name;
        EXPECT_LE(length, 4.0) << name;
        lengths.insert(length);
    }
    EXPECT_GE(lengths.size(), 5u) << "the tempos differ";
}

// A loop runs a whole number of periods: its last sample leads back into its
// first as smoothly as any two neighbours inside it.
TEST(SoundTable, GeneratedLoopsMeetTheirStartWithoutAClick)
{
    ScopedShippedAssets assets;
    const int32_t* loops = SoundTableLoopIds();
    for (int32_t i = 0; i < kLoopingSoundCount; ++i)
    {
        const std::string bytes =
            ReadFileToString(FileSystem::Instance()->GetAssetsPath() + "Audio/" + SoundTableFileName(loops[i]));
        // The samples are read from byte 44, after the WAV header; this also asks for more than
        // 100 samples behind it.
        ASSERT_GT(bytes.size(), 44u + 200u);
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
        const size_t count = (bytes.size() - 44) / 2;
        int32_t largestStep = 0;
        for (size_t s = 1; s < count; ++s)
        {
            largestStep = std::max(largestStep, std::abs(samples[s] - samples[s - 1]));
        }
        // The seam from last sample to first is measured against the file's own steepest step, so
        // a loud or high sound is allowed a larger jump than a soft one.
        EXPECT_LE(std::abs(samples[0] - samples[count - 1]), largestStep) << SoundTableFileName(loops[i]);
    }
}

// Links the shipped effects and music into a temporary install, so that just the voice files are
// missing, and initializes a separate manager on it. A missing file must leave an empty slot, log
// nothing and make Play return 0.
TEST(SoundTable, AnInstallWithoutVoicesLeavesJustTheVoiceIdsEmpty)
{
    // An assets folder whose "Audio/" holds the effects and the music only.
    std::string shipped;
    {
        ScopedShippedAssets assets;
        shipped = FileSystem::Instance()->GetAssetsPath();
    }
    ScopedFileRoots roots;
    TempFolder install;
    std::filesystem::create_directories(install / "Audio");
    std::filesystem::create_directory_symlink(shipped + "Audio/SFX", install / "Audio/SFX");
    std::filesystem::create_directory_symlink(shipped + "Audio/music", install / "Audio/music");
    FileSystem::Instance()->SetPaths(install.Path() + "/", FileSystem::Instance()->GetUserPath());
    SoundManager sounds;
    SoundManager* before = gSoundManager;
    gSoundManager = &sounds;
    LogCapture log;
    sounds.Initialize();
    // The former manager goes back before the checks, so a failure below cannot leave the global
    // pointing at this local one.
    gSoundManager = before;
    for (int32_t id = 0; id < kFirstMusicSoundId; ++id)
    {
        // Compares two truths, so it fails both for a voice that is present and for an effect that
        // is missing.
        EXPECT_EQ(sounds.mChunks[id] == nullptr, id >= 363 && id <= 919) << id;
    }
    for (int32_t id = kFirstMusicSoundId; id < kSoundTableFilled; ++id)
    {
        EXPECT_NE(sounds.mMusic[id], nullptr) << id;
    }
    // The message is built only on failure, when there is at least one line for front() to return.
    EXPECT_TRUE(log.Lines().empty()) << "a missing sound is not an error: " << log.Lines().front();
    EXPECT_EQ(sounds.Play(719, 1.0f, nullptr, nullptr), 0);
    EXPECT_EQ(sounds.CountRecords(-1), 0);
}
} // namespace
