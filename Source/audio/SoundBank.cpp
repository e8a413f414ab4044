#include "audio/SoundManager.h"

#include "core/files/FileSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <string>

SoundBank gSoundBank;

namespace
{
// The mixer keeps the whole buffer it converted a file in, about four times
// the converted sound at our files' rate; only the sound is kept. It is
// copied out and the buffer freed rather than shrunk in place: the buffers
// are large enough to be mapped pages of their own, and shrinking one
// unmaps its tail, which stops every processor for a TLB flush, a thousand
// times a load. A freed buffer instead raises the allocator's threshold for
// mapping, so the later buffers come from, and go back to, its heap.
Mix_Chunk* Trimmed(Mix_Chunk* chunk)
{
    if (chunk != nullptr && chunk->allocated != 0 && chunk->alen > 0)
    {
        if (void* kept = SDL_malloc(chunk->alen))
        {
            std::memcpy(kept, chunk->abuf, chunk->alen);
            SDL_free(chunk->abuf);
            chunk->abuf = static_cast<Uint8*>(kept);
        }
    }
    return chunk;
}
} // namespace

SoundBank::SoundBank()
{
    std::fill(std::begin(mSoundIds), std::end(mSoundIds), -1);
    std::fill(std::begin(mDelays), std::end(mDelays), -0.1f);
    std::fill(std::begin(mVolumes), std::end(mVolumes), 0.0f);
}

void SoundBank::QueueSound(int32_t soundId, float delay, float volume)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mSoundIds[slot] < 0)
        {
            mSoundIds[slot] = soundId;
            mDelays[slot] = delay;
            mVolumes[slot] = volume;
            return;
        }
    }
}

void SoundBank::Update(float dt)
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mSoundIds[slot] < 0)
        {
            continue;
        }
        mDelays[slot] -= dt;
        if (mDelays[slot] < 0.0f)
        {
            if (gSoundManager != nullptr)
            {
                gSoundManager->Play(mSoundIds[slot], mVolumes[slot], nullptr, nullptr);
            }
            mSoundIds[slot] = -1;
        }
    }
}

void SoundBank::LoadSounds()
{
    if (gSoundManager == nullptr)
    {
        return;
    }
    SoundManager& sounds = *gSoundManager;
    const std::string prefix = FileSystem::Instance()->GetAssetsPath() + "Audio/";
    std::fill(std::begin(sounds.mChunks), std::end(sounds.mChunks), nullptr);
    std::fill(std::begin(sounds.mLoopFlags), std::end(sounds.mLoopFlags), 0);
    std::fill(std::begin(sounds.mMusic), std::end(sounds.mMusic), nullptr);
    // A missing or unreadable file leaves its entry empty: playing it does
    // nothing, which is all a missing sound can do.
    for (int32_t id = 0; id < kFirstMusicSoundId; ++id)
    {
        const std::string path = prefix + SoundTableFileName(id);
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        sounds.mChunks[id] = stream != nullptr ? Trimmed(Mix_LoadWAV_RW(stream, 1)) : nullptr;
    }
    for (int32_t id = kFirstMusicSoundId; id < kSoundTableFilled; ++id)
    {
        sounds.mMusic[id] = Mix_LoadMUS((prefix + SoundTableFileName(id)).c_str());
    }
    const int32_t* loops = SoundTableLoopIds();
    for (int32_t i = 0; i < kLoopingSoundCount; ++i)
    {
        sounds.mLoopFlags[loops[i]] = 1;
    }
}
