#include "audio/SoundManager.h"

#include "core/files/Log.h"
#include "core/math/Vector4.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

int32_t gSoundEnabled = 1;
int32_t gMusicEnabled = 1;
float gSfxVolume = 5.0f;
float gMusicVolume = 5.0f;
int32_t gMusicChannel = -1;
SoundManager* gSoundManager = nullptr;

void PlaySoundAt(int32_t soundId, float volume, const Vector4& position)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(soundId, volume, &position, nullptr);
    }
}

SoundManager::SoundManager()
{
    mPlaying.reserve(kRecordPoolSize);
    for (int32_t i = 0; i < kRecordPoolSize; ++i)
    {
        mFreeRecords[i] = &mRecordPool[kRecordPoolSize - 1 - i];
    }
    mFreeCount = kRecordPoolSize;
}

SoundManager::~SoundManager()
{
    for (Mix_Chunk*& chunk : mChunks)
    {
        if (chunk != nullptr)
        {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    }
    for (Mix_Music*& music : mMusic)
    {
        if (music != nullptr)
        {
            Mix_FreeMusic(music);
            music = nullptr;
        }
    }
}

void SoundManager::Initialize()
{
    if (gSoundEnabled == 0)
    {
        return;
    }
    // Results are not examined: without a device every load fails, every
    // entry stays empty and the game plays on silently.
    SDL_Init(SDL_INIT_AUDIO);
    Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024);
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MOD);
    gSoundBank.LoadSounds();
    std::fill(std::begin(mIntensity), std::end(mIntensity), 0.0f);
}

int32_t SoundManager::MixerVolume(float factor)
{
    const float scaled = factor * 50.0f;
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    return scaled >= 128.0f ? 128 : static_cast<int32_t>(scaled);
}

int32_t SoundManager::Play(int32_t soundId, float volume, const Vector4* position, const SoundSource* owner)
{
    const int32_t index = soundId % 65536;
    if (index < 0 || index >= kSoundIdCount || (mChunks[index] == nullptr && mMusic[index] == nullptr))
    {
        return 0;
    }
    if (gSoundEnabled == 0)
    {
        return -1;
    }
    ++mPlayRequests[index];
    if (mMusic[index] != nullptr)
    {
        Mix_PlayMusic(mMusic[index], -1);
        Mix_VolumeMusic(MixerVolume(volume));
        return 0;
    }
    PlayingSound* record = TakeRecord();
    if (record == nullptr)
    {
        return -1;
    }
    float v = volume;
    if (position != nullptr && position->x == -1.0f)
    {
        position = nullptr;
    }
    else
    {
        v *= gSfxVolume * 0.2f;
    }
    const float loudness = position != nullptr ? v * PositionalVolume(position) : v;
    Mix_VolumeChunk(mChunks[index], MixerVolume(loudness));
    record->mChannel = Mix_PlayChannelTimed(-1, mChunks[index], -mLoopFlags[index], -1);
    ForgetEndedOn(record->mChannel);
    record->mOwner = owner;
    record->mSoundId = index;
    record->mVolume = v;
    mPlaying.push_back(record);
    return record->mChannel;
}

int32_t SoundManager::PlayMusic(int32_t soundId, float volume)
{
    const Vector4 marker = VectorSet(-1.0f, -1.0f, -1.0f, -1.0f);
    return Play(soundId, volume * gMusicVolume * 0.2f, &marker, nullptr);
}

int32_t SoundManager::Stop(int32_t channel)
{
    // Failed and stopped records carry -1, and halting channel -1 would halt
    // every sound: a negative channel is nobody's.
    if (gSoundEnabled == 0 || channel < 0)
    {
        return -1;
    }
    for (PlayingSound* record : mPlaying)
    {
        if (record->mChannel == channel)
        {
            Mix_HaltChannel(channel);
            record->mChannel = -1;
            break;
        }
    }
    return -1;
}

int32_t SoundManager::StopMusic(int32_t)
{
    Mix_HaltMusic();
    return -1;
}

float SoundManager::RefreshVolume(PlayingSound* record, const float* value)
{
    if (gSoundEnabled == 0 || record == nullptr)
    {
        return 0.0f;
    }
    float factor = 0.0f;
    if (value != nullptr)
    {
        factor = *value;
    }
    else if (record->mOwner != nullptr)
    {
        const Vector4 at = record->mOwner->SoundPosition();
        factor = PositionalVolume(&at) * record->mVolume;
    }
    if (record->mChannel >= 0 && record->mSoundId >= 0 && record->mSoundId < kSoundIdCount &&
        mChunks[record->mSoundId] != nullptr)
    {
        Mix_VolumeChunk(mChunks[record->mSoundId], MixerVolume(factor));
    }
    return factor;
}

float SoundManager::PositionalVolume(const Vector4* position) const
{
    if (position == nullptr)
    {
        return 0.0f;
    }
    const auto planeDistance = [position](const Vector4& hero) {
        const float dx = position->x - hero.x;
        const float dy = position->y - hero.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    float d = 0.0f;
    if (mFrame.mHeroCount > 0)
    {
        d = planeDistance(mFrame.mHeroes[0]);
        if (mFrame.mHeroCount > 1)
        {
            d = std::max(d, planeDistance(mFrame.mHeroes[1]));
        }
    }
    else
    {
        // In the menus the camera listens; depth counts for less than width.
        const Vector4 listener = mFrame.mCamera != nullptr ? *mFrame.mCamera : Vector4{};
        const float dx = position->x - listener.x;
        const float dz = position->z - listener.z;
        d = std::sqrt(dx * dx + 0.3f * dz * dz);
    }
    const float f = std::max((100.0f - d) / 100.0f, 0.0f);
    return std::clamp(f * f, 0.0f, 0.8f);
}

void SoundManager::StopRecordedLoops()
{
    // The ambience intensities are timers that would start their loops again
    // in the next update: a level's burning and acid end with it.
    std::fill(std::begin(mIntensity), std::end(mIntensity), 0.0f);
    for (int32_t id = 0; id < kLoopIdCount; ++id)
    {
        if (mLoopOn[id] != 0)
        {
            Stop(mLoopChannel[id]);
            mLoopOn[id] = 0;
        }
    }
}

void SoundManager::ClearLoopRecords()
{
    std::fill(std::begin(mLoopOn), std::end(mLoopOn), 0);
    std::fill(std::begin(mSoundTimers), std::end(mSoundTimers), 0.0f);
    mPoolFullLogged = false;
}

void SoundManager::ForgetOwner(const SoundSource* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    for (PlayingSound* record : mPlaying)
    {
        if (record->mOwner == owner)
        {
            record->mOwner = nullptr;
        }
    }
}

// The mixer hands out only a free channel, so an older record still on it
// belongs to a sound that has ended. Left in the list it would stay for as
// long as the channel number keeps being reused between two updates, which
// in a busy level with slow frames is for ever, and the records fill up.
void SoundManager::ForgetEndedOn(int32_t channel)
{
    if (channel < 0)
    {
        return;
    }
    for (PlayingSound* record : mPlaying)
    {
        if (record->mChannel == channel)
        {
            record->mChannel = -1; // the next update drops it
        }
    }
}

int32_t SoundManager::CountPlayRequests(int32_t soundId) const
{
    return soundId >= 0 && soundId < kSoundIdCount ? mPlayRequests[soundId] : 0;
}

int32_t SoundManager::CountRecords(int32_t soundId) const
{
    if (soundId < 0)
    {
        return static_cast<int32_t>(mPlaying.size());
    }
    return static_cast<int32_t>(std::count_if(mPlaying.begin(), mPlaying.end(),
                                              [soundId](const PlayingSound* r) { return r->mSoundId == soundId; }));
}

const PlayingSound* SoundManager::NewestRecord() const
{
    return mPlaying.empty() ? nullptr : mPlaying.back();
}

PlayingSound* SoundManager::TakeRecord()
{
    if (mFreeCount == 0)
    {
        // Refused like a busy mixer; said once a level: a busy level fills
        // the pool again and again, and a log line in the frame allocates.
        if (!mPoolFullLogged)
        {
            Log(1, "Too many sounds recorded at once: a sound was not played");
            mPoolFullLogged = true;
        }
        return nullptr;
    }
    return mFreeRecords[--mFreeCount];
}

void SoundManager::ReleaseRecord(PlayingSound* record)
{
    *record = PlayingSound{};
    mFreeRecords[mFreeCount++] = record;
}
