// The sound manager's frame step with eight sounds playing and the delayed
// sound queue full, and one load of the whole sound table (start-up grows
// with the size of the sound set). Run under SDL_AUDIODRIVER=dummy.

#include "audio/SoundManager.h"
#include "core/files/FileSystem.h"
#include "core/math/Vector4.h"
#include "world/GameObject.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
SoundManager& Sounds()
{
    static SoundManager* sounds = nullptr;
    if (sounds == nullptr)
    {
        FileSystem::Instance()->InitAssetsPath();
        sounds = new SoundManager();
        gSoundManager = sounds;
        sounds->Initialize();
    }
    return *sounds;
}

void UpdateEightSoundsAndAFullQueue(benchmark::State& state)
{
    SoundManager& sounds = Sounds();
    Mix_HaltChannel(-1);
    sounds.Update(0.0f);
    sounds.ClearLoopRecords();
    GameObject owner;
    owner.mPosition = VectorSet(5.0f, 0.0f, 0.0f, 1.0f);
    owner.mVelocity = VectorSet(3.0f, 0.0f, 0.0f, 0.0f);
    // Loops keep the channels busy: the two ambience loops the update
    // starts, and six more, most following an owner, some by its speed.
    sounds.mIntensity[0] = 1.0e6f;
    sounds.mIntensity[1] = 1.0e6f;
    sounds.Update(1.0f / 60.0f);
    const int32_t ids[6] = {109, 215, 944, 943, 352, 353};
    for (int32_t id : ids)
    {
        sounds.Play(id, 0.5f, &owner.mPosition, id >= 300 ? &owner : nullptr);
    }
    SoundBank bank;
    for (int32_t i = 0; i < SoundBank::kSlotCount; ++i)
    {
        bank.QueueSound(14, 1.0e6f, 1.0f);
    }
    for (auto _ : state)
    {
        sounds.Update(1.0f / 60.0f);
        bank.Update(1.0f / 60.0f);
    }
    state.counters["records"] = static_cast<double>(sounds.CountRecords(-1));
    Mix_HaltChannel(-1);
    sounds.mIntensity[0] = 0.0f;
    sounds.mIntensity[1] = 0.0f;
    sounds.Update(0.0f);
}
BENCHMARK(UpdateEightSoundsAndAFullQueue);

// Each load keeps the chunks of the one before, as the game never unloads;
// a few iterations are enough.
void LoadTheSoundTable(benchmark::State& state)
{
    SoundManager& sounds = Sounds();
    for (auto _ : state)
    {
        gSoundBank.LoadSounds();
        benchmark::DoNotOptimize(sounds.mChunks[0]);
    }
}
BENCHMARK(LoadTheSoundTable)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
