#include "audio/SoundManager.h"

#include <SDL_mixer.h>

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

int32_t SoundManager::Play(int32_t soundId, float volume, const Vector4*, void*)
{
    mLastSoundId = soundId;
    mLastVolume = volume;
    ++mPlayRequests;
    return -1;
}

void SoundManager::Stop(int32_t channel)
{
    if (channel >= 0)
    {
        ++mStopRequests;
        mLastStoppedChannel = channel;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (channel >= 0 && Mix_QuerySpec(&frequency, &format, &channels) != 0)
    {
        Mix_HaltChannel(channel);
    }
}

int32_t SoundManager::PlayMusic(int32_t soundId, float volume)
{
    mMusicId = soundId;
    return Play(soundId, volume, nullptr, nullptr);
}
