#pragma once

#include <cstdint>

struct Vector4;

extern int32_t gMusicEnabled; // the music switch
extern int32_t gMusicChannel; // -1 when no music plays

// Sound effects, voice lines and music addressed by numeric id.
class SoundManager
{
public:
    SoundManager();
    void Initialize();
    // Halts the music; returns -1.
    int32_t StopMusic(int32_t channel);
    // Plays a sound by id at a volume, optionally at a world position (null:
    // not positional) and for an owner; returns the mixer channel or -1.
    int32_t Play(int32_t soundId, float volume, const Vector4* position, void* owner);
    // Halts a channel that Play returned; -1 is ignored.
    void Stop(int32_t channel);
    // Starts a music track (SoundId 990..1007) looping; returns its handle
    // or -1 when nothing plays.
    int32_t PlayMusic(int32_t soundId, float volume);

    // Positional volumes and ambience loops of the frame.
    void Update(float dt);

    static constexpr int32_t kSoundIdCount = 1000;
    // Per-SoundId loops: the channel and whether the loop is on.
    int32_t mLoopChannels[kSoundIdCount] = {};
    int32_t mLoopOn[kSoundIdCount] = {};
    int32_t mMusicId = -1; // the last track asked for
    int32_t mLastSoundId = -1; // the last sound asked for
    float mLastVolume = 0.0f;  // and its volume
    int32_t mPlayRequests = 0; // sounds asked for since start-up
    int32_t mStopRequests = 0; // channels asked to halt since start-up (-1 not counted)
    int32_t mLastStoppedChannel = -1;
    // Seconds until the "No Magic!" cue; the player's input sets it when the
    // special is pressed without magic, the hero's sound events count it.
    float mNoMagicCountdown = 0.0f;
};

extern SoundManager* gSoundManager;

// The queue of delayed sounds.
class SoundBank
{
public:
    void Update(float dt);
};

extern SoundBank* gSoundBank;
