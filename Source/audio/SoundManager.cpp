#include "audio/SoundManager.h"

int32_t gMusicEnabled = 1;
int32_t gMusicChannel = -1;
SoundManager* gSoundManager = nullptr;

SoundManager::SoundManager() = default;

void SoundManager::Initialize()
{
}

int32_t SoundManager::StopMusic(int32_t)
{
    return -1;
}
