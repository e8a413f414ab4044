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
};

extern SoundManager* gSoundManager;
