// A world's frame: the upkeep of its theme textures and data, the scenery's
// (or the menu panorama's) animation, and the weather that follows the camera.

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"

#include "core/base/FrameTime.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

namespace
{
// The weather emitters: they follow the camera.
constexpr int32_t kWeatherBehavior = 112;

// The world of the game whose theme textures are loaded, or null.
World* LoadedBackgroundWorld()
{
    // A negative index means no world's textures are loaded, and one at or past kWorldCount would
    // read beyond mWorlds, so both give null before the array is touched.
    if (gLoadedBackgroundWorld < 0 || gUIState == nullptr || gLoadedBackgroundWorld >= UIState::kWorldCount)
    {
        return nullptr;
    }
    return gUIState->mWorlds[gLoadedBackgroundWorld];
}

// Wraps a spin angle into [180, 360): the nine rays span 180 degrees.
float WrapSpin(float angle)
{
    // One shift up by 180 is made in two steps: 170 becomes -10 and then 350, while 200 passes
    // through unchanged.
    if (angle < 180.0f)
    {
        angle -= 180.0f;
    }
    if (angle < 0.0f)
    {
        angle += 360.0f;
    }
    return angle;
}
} // namespace

void World::Update(float dt)
{
    UpdateBackground(mTheme, dt);
}

void World::FollowWorkshopFilter()
{
    const int32_t filterWorld = gUIState != nullptr ? gUIState->FilterWorld() : -1;
    if (gCurrentLevelId == 0 || filterWorld < 0 || filterWorld == mTheme)
    {
        return;
    }
    // The textures may belong to another world than this one, so it is the loaded world that
    // unloads, and it does so before this world changes its theme.
    if (World* loaded = LoadedBackgroundWorld())
    {
        loaded->UnloadBackgroundTextures();
    }
    mTheme = filterWorld;
    LoadBackgroundData(mTheme);
    // UpdateBackground calls LoadThemeTexturesOnce straight after this; with the mark still set it
    // would return early and the new theme would keep the old textures.
    mTexturesLoaded = 0;
}

void World::LoadThemeTexturesOnce()
{
    if (mTexturesLoaded != 0)
    {
        return;
    }
    // Textures are held for one world at a time: another world's go before this one's come in, and
    // the index stored below tells the next world whom to unload.
    if (gLoadedBackgroundWorld != -1 && gLoadedBackgroundWorld != mWorldIndex)
    {
        if (World* loaded = LoadedBackgroundWorld())
        {
            loaded->UnloadBackgroundTextures();
        }
    }
    LoadBackgroundTextures(mTheme);
    gLoadedBackgroundWorld = mWorldIndex;
}

void World::UpdateBackground(int32_t theme, float dt)
{
    // Negative themes pass through this upkeep too, since the panorama draws from the same
    // textures; themes from 100 up skip it.
    if (theme < 100)
    {
        FollowWorkshopFilter();
        LoadThemeTexturesOnce();
        if (!kWorldLayersOn)
        {
            return;
        }
    }
    if (theme < 0)
    {
        AnimatePanorama(dt);
        return;
    }
    for (BackgroundObject* object : mDrawList)
    {
        if (object != nullptr && object->mTextureIndex >= 0)
        {
            object->Update(dt);
        }
    }
}

void World::AnimatePanorama(float dt)
{
    for (int32_t i = 0; i < kWorldHorizonStrips; ++i)
    {
        HorizonStrip& strip = mHorizonStrips[i];
        // The factor 60 turns a step per frame at 60 frames a second into a speed: with mMenuSpeed
        // at 0, strip 0 drifts 12 units a second and strip 1 drifts 18.
        strip.x += (mMenuSpeed * 3.0f + 0.2f + 0.1f * static_cast<float>(i)) * dt * 60.0f;
        if (strip.x > 1500.0f)
        {
            strip.x = -500.0f;
        }
    }
    mMenuSpin = WrapSpin(mMenuSpin - (mMenuSpeed * 15.0f * dt + 1.5f * dt));
    for (int32_t k = 0; k < 9; ++k)
    {
        // Each ray trails the one before by 20 degrees plus its own random offset; entry 0 of the
        // offsets is not used here.
        mMenuSpinAngles[k] = WrapSpin(mMenuSpin - 20.0f * static_cast<float>(k + 1) + mMenuSpinOffsets[k + 1]);
    }
    for (int32_t i = 0; i < 10; ++i)
    {
        const float delta = (mMenuWaveSpeeds[i] * 0.5f + mMenuSpeed * 4.0f) * dt;
        mMenuWaves[i] += mMenuWaveFalling[i] != 0 ? -delta : delta;
        // Clamping at the turn keeps the wave within -1 to 1, the range the easing in
        // DrawSwayingLayer needs.
        if (mMenuWaves[i] > 1.0f)
        {
            mMenuWaves[i] = 1.0f;
            mMenuWaveFalling[i] = 1;
        }
        else if (mMenuWaves[i] < -1.0f)
        {
            mMenuWaves[i] = -1.0f;
            mMenuWaveFalling[i] = 0;
        }
    }
}

void World::UpdateWeather(float)
{
    const bool launching = gUIState != nullptr && gUIState->mLaunching != 0;
    const float clock = gLevel != nullptr ? gLevel->mClock : 0.0f;
    if ((gUIState != nullptr && gUIState->mLevelIntro != 0) || (gEditorState != nullptr && gEditorState->mActive) ||
        (launching && clock >= 2.0f))
    {
        return;
    }
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (camera == nullptr || gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return;
    }
    const Vector4 p = camera->mPosition;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& emitter = gParticleManager->mEmitters[i];
        if (emitter.mActive <= 0 || static_cast<int32_t>(emitter.mId) != kWeatherBehavior)
        {
            continue;
        }
        // The emitters stay with the camera until half a second into a launch, then are left
        // behind where they are.
        if (clock < 0.5f || !launching)
        {
            emitter.mPosition = VectorSet(p.x, p.y, 0.0f, p.w);
        }
        if (launching)
        {
            // The fade multiplies what the last frame left, so it speeds up: at clock 1 the alpha
            // halves every frame. The factor would turn negative past clock 2, which the early
            // return above prevents.
            emitter.mColor.w *= 1.0f - 0.5f * clock;
        }
    }
}
