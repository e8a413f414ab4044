#pragma once

#include "audio/SoundTable.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;
using Mix_Music = _Mix_Music;

// What a sound follows once it is started: its owner's place, which the
// loudness is measured from, and its speed, which some loops swell with.
// The game's objects are sound sources; the mixer knows nothing more of them.
class SoundSource
{
public:
    virtual Vector4 SoundPosition() const = 0;
    virtual Vector4 SoundVelocity() const = 0;

protected:
    ~SoundSource() = default;
};

// What the game hands the mixer each frame before its update: who listens
// (the heroes, or the menus' camera when no hero is in play) and the levels
// that the followed loops take their loudness from.
struct SoundFrame
{
    int32_t mHeroCount = 0; // 0 to 2
    Vector4 mHeroes[2] = {};
    const Vector4* mCamera = nullptr; // the menus' camera place, read live; null: the origin
    bool mLevelLoaded = false;
    float mHazardLoops[2] = {};               // the level's two hazard loop timers
    const SoundSource* mLiquid = nullptr;     // the loose liquid's particle mesh
    float mLiquidCells = 0.0f;                // how many cells the liquid fills
    float mLiquidVolume = 0.0f;               // the liquid's loudness setting
};

extern int32_t gSoundEnabled; // build switch: 0 opens no mixer and plays nothing
extern int32_t gMusicEnabled; // build switch: callers start world and menu music only when set
extern float gSfxVolume;      // the "Sound" setting 0..10; chunks scale by it x 0.2
extern float gMusicVolume;    // the "Music" setting 0..10; PlayMusic scales by it x 0.2
extern int32_t gMusicChannel; // the level's world track: 0 once started, -1 when not playing

// One chunk play, from Play until the first Update after its channel falls
// silent. Records come from the manager's pool, made once.
struct PlayingSound
{
    int32_t mChannel = -1;        // mixer channel; -1 when the start failed or it was stopped
    const SoundSource* mOwner = nullptr; // whose position the loudness follows, or null
    int32_t mSoundId = -1;
    float mVolume = 0.0f; // loudness after the settings scale, before distance
};

// The one object through which the game makes sound: the loaded table by
// SoundId, the records of what plays, the loop bookkeeping of its callers and
// the burning and acid ambience.
class SoundManager
{
public:
    static constexpr int32_t kSoundIdCount = kSoundTableSize;
    static constexpr int32_t kLoopIdCount = 1000; // loop bookkeeping exists below this id
    static constexpr int32_t kIntensityCount = 4;
    // Plays are recorded from a pool made once so that playing never
    // allocates; it holds far more than the mixer's 8 channels.
    static constexpr int32_t kRecordPoolSize = 256;

    SoundManager();
    // Frees the sounds the manager loaded (the mixer stops any still
    // playing first).
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the audio device and the mixer and loads the table.
    void Initialize();
    // Starts a chunk (returns its channel, or -1 when it could not start) or
    // a music track (returns 0). A position whose x is exactly -1 means no
    // position and no effect-volume scale. An id with nothing loaded, or
    // outside 0..1999, does nothing and returns 0.
    int32_t Play(int32_t soundId, float volume, const Vector4* position, const SoundSource* owner);
    // Plays through Play scaled by the music setting, without position.
    int32_t PlayMusic(int32_t soundId, float volume);
    // Halts the chunk recorded on the channel; a negative channel halts
    // nothing. Returns -1 for the caller to keep.
    int32_t Stop(int32_t channel);
    // Halts the music stream; returns -1.
    int32_t StopMusic(int32_t ignored);
    // The game's listeners and loop levels for the plays and the update
    // until the next frame's.
    void SetFrame(const SoundFrame& frame) { mFrame = frame; }
    const SoundFrame& Frame() const { return mFrame; }
    // The frame's ambience, the dropping of finished plays and the loudness
    // of the sounds that follow an owner or a fader.
    void Update(float dt);
    // Sets the chunk volume of one record to the value, or to the owner's
    // distance factor times its volume; returns the factor applied.
    float RefreshVolume(PlayingSound* record, const float* value);
    // The distance factor 0..0.8 of a world point.
    float PositionalVolume(const Vector4* position) const;

    // Stops every loop that mLoopOn records and clears its flag; the
    // ambience intensities go to 0 so its loops stay stopped.
    void StopRecordedLoops();
    // A level starts with no loop recorded, every caller's timer at 0 and
    // the full record pool not yet reported.
    void ClearLoopRecords();
    // An object going away leaves no record naming it; its sounds play on
    // without following it.
    void ForgetOwner(const SoundSource* owner);

    // What the game asked to play and still holds a record of: the number of
    // records of an id (any id for -1) and the newest record, or null.
    int32_t CountRecords(int32_t soundId) const;
    const PlayingSound* NewestRecord() const;
    // How often the game asked to start a chunk of the id, whether or not a
    // channel was free for it (eight channels can all be busy).
    int32_t CountPlayRequests(int32_t soundId) const;

    // The mixer volume of a loudness factor: x 50, truncated, 0..128.
    static int32_t MixerVolume(float factor);

    Mix_Chunk* mChunks[kSoundIdCount] = {};
    int32_t mLoopFlags[kSoundIdCount] = {};
    int32_t mPlayRequests[kSoundIdCount] = {};
    Mix_Music* mMusic[kSoundIdCount] = {};
    std::vector<PlayingSound*> mPlaying; // in start order; never grows past the pool
    int32_t mLoopChannel[kLoopIdCount] = {};
    int32_t mLoopOn[kLoopIdCount] = {};
    float mSoundTimers[kLoopIdCount] = {};
    float mIntensity[kIntensityCount] = {};
    // Seconds until the "No Magic!" cue; the player's input sets it when the
    // special is pressed without magic, the hero's sound events count it.
    float mNoMagicCountdown = 0.0f;
    SoundFrame mFrame;

private:
    PlayingSound* TakeRecord();
    void ReleaseRecord(PlayingSound* record);
    void ForgetEndedOn(int32_t channel);
    // The passes of Update.
    void UpdateIntensities(float dt);
    void DropFinishedSounds();
    void FollowLoudness();
    // The factor of a record's row of the loudness table; false for a row
    // that sets nothing.
    bool FollowFactor(const PlayingSound& record, float& factor) const;

    PlayingSound mRecordPool[kRecordPoolSize];
    PlayingSound* mFreeRecords[kRecordPoolSize] = {};
    int32_t mFreeCount = 0;
    bool mPoolFullLogged = false;
};

extern SoundManager* gSoundManager;

// A one-shot sound at a place, owned by nothing; nothing plays without the
// manager.
void PlaySoundAt(int32_t soundId, float volume, const Vector4& position);

// The queue of sounds to start after a delay, and the loader of the table.
class SoundBank
{
public:
    static constexpr int32_t kSlotCount = 500;

    SoundBank();
    // Queues a sound in the first free slot; dropped when all are taken.
    void QueueSound(int32_t soundId, float delay, float volume);
    // Counts the delays down and starts what has become due.
    void Update(float dt);
    // Fills the sound manager's tables from the files under "Audio/"; a
    // missing file leaves its entry empty.
    void LoadSounds();

    int32_t mSoundIds[kSlotCount];
    float mDelays[kSlotCount];
    float mVolumes[kSlotCount];
};

extern SoundBank gSoundBank;
