#include "audio/SoundManager.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace
{
// The burning and acid ambience: intensity entry, its loop id.
constexpr int32_t kAmbienceLoops[2] = {217, 216};

float VelocityShare(const SoundSource& owner, float scale)
{
    const Vector4 v = owner.SoundVelocity();
    return std::clamp(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * scale, 0.0f, 1.0f);
}
} // namespace

void SoundManager::Update(float dt)
{
    if (gSoundEnabled == 0)
    {
        return;
    }
    UpdateIntensities(dt);
    DropFinishedSounds();
    FollowLoudness();
}

// An intensity is a timer in seconds and a loudness at once: 1.0 keeps its
// loop running for one second while it fades to nothing.
void SoundManager::UpdateIntensities(float dt)
{
    for (int32_t entry = 0; entry < kIntensityCount; ++entry)
    {
        if (!(mIntensity[entry] > 0.0f))
        {
            continue;
        }
        mIntensity[entry] -= dt;
        if (entry >= 2)
        {
            if (!(mIntensity[entry] > 0.0f))
            {
                mIntensity[entry] = 0.0f;
            }
            continue;
        }
        const int32_t loop = kAmbienceLoops[entry];
        if (!(mIntensity[entry] > 0.0f))
        {
            mIntensity[entry] = 0.0f;
            if (mLoopOn[loop] == 1)
            {
                Stop(mLoopChannel[loop]);
                mLoopOn[loop] = 0;
            }
        }
        else if (mLoopOn[loop] == 0)
        {
            mLoopOn[loop] = 1;
            mLoopChannel[loop] = Play(loop, mIntensity[entry], nullptr, nullptr);
        }
    }
}

// A record goes at the first update after its channel falls silent; one
// whose channel was handed to a newer sound was marked at that start.
void SoundManager::DropFinishedSounds()
{
    auto kept = mPlaying.begin();
    for (PlayingSound* record : mPlaying)
    {
        if (record->mChannel < 0 || Mix_Playing(record->mChannel) == 0)
        {
            ReleaseRecord(record);
        }
        else
        {
            *kept++ = record;
        }
    }
    mPlaying.erase(kept, mPlaying.end());
}

void SoundManager::FollowLoudness()
{
    for (PlayingSound* record : mPlaying)
    {
        float factor = 0.0f;
        if (record->mChannel >= 0 && FollowFactor(*record, factor))
        {
            Mix_VolumeChunk(mChunks[record->mSoundId], MixerVolume(factor));
        }
    }
}

bool SoundManager::FollowFactor(const PlayingSound& record, float& factor) const
{
    const SoundSource* owner = record.mOwner;
    const int32_t id = record.mSoundId;
    if (owner == nullptr)
    {
        if (id == kAmbienceLoops[0] || id == kAmbienceLoops[1])
        {
            factor = mIntensity[id == kAmbienceLoops[0] ? 0 : 1];
            return true;
        }
        return false;
    }
    if (owner == mFrame.mLiquid)
    {
        factor = std::clamp(mFrame.mLiquidCells * 0.00015f * mFrame.mLiquidVolume, 0.15f, 0.8f);
        return true;
    }
    // The faded rows count the record's volume twice.
    const Vector4 at = owner->SoundPosition();
    const float p = PositionalVolume(&at);
    const float twice = p * record.mVolume * record.mVolume;
    if (id >= 358 && id <= 362)
    {
        factor = VelocityShare(*owner, 0.04f) * twice;
    }
    else if (id == 949 && mFrame.mLevelLoaded)
    {
        factor = mFrame.mHazardLoops[0] * twice;
    }
    else if (id == 969 && mFrame.mLevelLoaded)
    {
        factor = mFrame.mHazardLoops[1] * twice;
    }
    else if (id == 943 && mFrame.mLevelLoaded)
    {
        factor = VelocityShare(*owner, 0.03f) * twice;
    }
    else
    {
        factor = p * record.mVolume;
    }
    return true;
}
