// The sound manager's frame step with eight sounds playing and the delayed
// sound queue full, one frame of the sound events of thirty running
// characters, and one load of the whole sound table (start-up grows with the
// size of the sound set). Run under SDL_AUDIODRIVER=dummy.

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/Vector4.h"
#include "core/tables/MaterialTypes.h"
#include "world/GameObject.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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

// One frame of thirty characters running on earth (the four heroes, with
// their grass loops, and 26 of the computer's), their run animations spread
// over the cycle so that steps fall in most frames, then the manager's step
// that drops the finished sounds.
void SoundEventsOfThirtyRunners(benchmark::State& state)
{
    SoundManager& sounds = Sounds();
    Mix_HaltChannel(-1);
    sounds.Update(0.0f);
    sounds.ClearLoopRecords();
    InitMaterialTypes();
    GameObject ground;
    ground.mMaterialType = kMaterialEarth;
    std::vector<std::unique_ptr<GO_Character>> runners;
    for (int32_t i = 0; i < 30; ++i)
    {
        auto c = std::make_unique<GO_Character>(i < 4 ? i : 6 + i % 7, i, false);
        c->mIsAI = i < 4 ? 0 : 1;
        c->mPlayerIndex = -1;
        c->mHealth = 50.0f;
        c->mOnGround = 1;
        c->mGroundObject = &ground;
        c->mMoveRequested = 1;
        c->mVelocity = VectorSet(6.0f, 0.0f, 0.0f, 0.0f);
        c->mCurrentAnim = 1;
        c->mAnimPhase = std::fmod(0.031f * static_cast<float>(i), 1.0f);
        runners.push_back(std::move(c));
    }
    for (auto _ : state)
    {
        for (const auto& c : runners)
        {
            c->mPrevAnimPhase = c->mAnimPhase;
            c->mAnimPhase = std::fmod(c->mAnimPhase + 0.04f, 1.0f);
            c->UpdateSoundEvents(1.0f / 60.0f);
        }
        sounds.Update(1.0f / 60.0f);
    }
    state.counters["records"] = static_cast<double>(sounds.CountRecords(-1));
    for (const auto& c : runners)
    {
        c->StopSounds();
    }
    Mix_HaltChannel(-1);
    sounds.Update(0.0f);
}
BENCHMARK(SoundEventsOfThirtyRunners);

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
