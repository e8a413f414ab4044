#include "audio/SoundManager.h"

#include "core/files/FileSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

SoundBank gSoundBank;

namespace
{
// Threads besides the caller that read the sound files.
constexpr unsigned kMaxSoundLoadHelpers = 3;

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
    // The files are read and converted by a few threads at once, each
    // taking the next id: the boot waits for the whole table, which on one
    // thread is most of a second. Each entry is written by one thread only.
    std::atomic<int32_t> nextId{0};
    const auto loadChunks = [&sounds, &prefix, &nextId] {
        for (int32_t id = nextId++; id < kFirstMusicSoundId; id = nextId++)
        {
            const std::string path = prefix + SoundTableFileName(id);
            SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
            sounds.mChunks[id] = stream != nullptr ? Trimmed(Mix_LoadWAV_RW(stream, 1)) : nullptr;
        }
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned helperCount = std::min(kMaxSoundLoadHelpers, cores > 1 ? cores - 1 : 0u);
    for (unsigned i = 0; i < helperCount; ++i)
    {
        helpers.emplace_back(loadChunks);
    }
    loadChunks();
    for (std::thread& helper : helpers)
    {
        helper.join();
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
