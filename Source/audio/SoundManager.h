#pragma once

#include <cstdint>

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
};

extern SoundManager* gSoundManager;
