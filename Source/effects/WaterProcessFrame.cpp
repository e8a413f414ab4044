// The water process's per-frame timers and liquid sounds.

#include "effects/WaterProcess.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"

#include <algorithm>

namespace
{
// Steps the normal-map picture and turns the liquid statistics into sound. The camera depth sets
// one loudness, a clock with a random period releases the splashes, and the cell count starts and
// stops the calm-water loop. The loop's flag and channel live in the sound manager.
// PlaySplashSounds relies on UpdateLiquidSounds having checked the manager and set the loudness.
constexpr int32_t kLavaSplashSmall = 60;
constexpr int32_t kLavaSplashBig = 61;
constexpr int32_t kWaterSplashSmall = 106;
constexpr int32_t kWaterSplashBig = 107;
constexpr int32_t kWaterCalmLoop = 109;
constexpr float kAmbienceCells = 50.0f;

// A splash is heard wherever the camera is, at the effects setting.
void PlayLiquidSound(int32_t id, float volume)
{
    gSoundManager->Play(id, volume, nullptr, nullptr);
}
} // namespace

void WaterProcess::UpdateTimers(float dt)
{
    mNormalInterval = 0.06f;
    mNormalClock += dt;
    if (mNormalClock > mNormalInterval)
    {
        // The clock restarts from zero instead of keeping the rest, so a long frame moves on by
        // one picture only.
        mNormalClock = 0.0f;
        mNormalFrame = mNormalFrame + 1 >= mNormalFrames ? 0 : mNormalFrame + 1;
    }
}

void WaterProcess::UpdateLiquidSounds(float dt)
{
    const Player* first = gPlayers[0];
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    // A camera at z -150 gives 0.3; from -170 down it stays at 0.1 and from -110 up at 0.7.
    mLiquidVolume = first != nullptr && first->mCamera != nullptr && !editorOpen
                        ? Clamp((first->mCamera->mPosition.z + 180.0f) * 0.01f, 0.1f, 0.7f)
                        : 0.0f;
    if (mPieceMesh == nullptr || gSoundManager == nullptr)
    {
        return;
    }
    mSoundClock += dt;
    int32_t& loopOn = gSoundManager->mLoopOn[kWaterCalmLoop];
    int32_t& loopChannel = gSoundManager->mLoopChannel[kWaterCalmLoop];
    if (gLiquidCellCount > 0.0f)
    {
        if (gLiquidCellCount > kAmbienceCells && loopOn == 0)
        {
            loopOn = 1;
            loopChannel = gSoundManager->Play(kWaterCalmLoop, 0.35f, &mPieceMesh->mPosition, mPieceMesh);
        }
        // Drawn anew on each call, r runs from 0.1 to 0.4, so splashes lie at least 0.3 seconds
        // apart.
        const float r = Random01() * 0.3f + 0.1f;
        if (mSoundClock > r + 0.2f)
        {
            mSoundClock = 0.0f;
            PlaySplashSounds(r);
        }
    }
    // The calm water fades out with the liquid; exactly at the threshold the
    // loop keeps whatever state it had.
    if (gLiquidCellCount < kAmbienceCells && loopOn != 0)
    {
        gSoundManager->Stop(loopChannel);
        loopOn = 0;
    }
}

void WaterProcess::PlaySplashSounds(float r)
{
    // Water and lava are judged separately, so one tick can sound both; motion of 10 or less is
    // silent.
    if (gWaterMotion > 40.0f)
    {
        PlayLiquidSound(kWaterSplashBig, mLiquidVolume * std::min(r + 0.2f, 1.0f) * 0.6f);
    }
    else if (gWaterMotion > 10.0f)
    {
        const float a = std::min(r + 0.1f, 1.0f);
        if (Random01() < 0.5f)
        {
            PlayLiquidSound(kWaterSplashSmall, mLiquidVolume * a * 0.6f);
        }
        else
        {
            PlayLiquidSound(kWaterSplashBig, mLiquidVolume * a * 0.5f);
        }
    }
    if (gLavaMotion > 40.0f)
    {
        PlayLiquidSound(kLavaSplashBig, mLiquidVolume * std::min(r + 0.15f, 1.0f));
    }
    else if (gLavaMotion > 10.0f)
    {
        PlayLiquidSound(kLavaSplashSmall, mLiquidVolume * std::min(r + 0.1f, 1.0f));
    }
}
