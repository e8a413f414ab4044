// The water look: the pictures of the water normal-map animation, the
// surface strip of cross-faded tiles that the particle atlases carry, and
// the animated lava image that the liquid and the molten meshes sample.

#include "effects/WaterProcess.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleRenderStates.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

namespace
{
constexpr int32_t kStripWidth = 1024;
constexpr int32_t kStripHeight = 128;
constexpr int32_t kTileSize = 64;
constexpr int32_t kLavaSize = 512;
// The programs of the passes: the tile cross-fade, and the lava blend with
// its never-requested second channel (the plain morph of source into
// destination).
constexpr int32_t kSurfaceVertex = 11;
constexpr int32_t kSurfacePixel = 15;
constexpr int32_t kLavaVertex[2] = {16, 17};
constexpr int32_t kLavaPixel[2] = {20, 21};
constexpr int32_t kBlendOne = 2;
constexpr int32_t kBlendZero = 1;
constexpr float kFrameSeconds = 0.01666f;

const char* const kLavaNames[WaterProcess::kLavaPictures] = {"lava_light_01.png", "lava_light_02.png",
                                                            "lava_darkanim_01.png", "lava_light_03.png"};

// A new picture index for a fade that leaves `from`: never the same one.
int32_t NextPicture(int32_t from, int32_t count)
{
    int32_t to = GameRand() % count;
    if (to == from)
    {
        to = (to + 1) % count;
    }
    return to;
}

// The look passes replace what is under them.
void ReplaceBlending()
{
    gGX.SetRenderState(kRenderStateSourceBlend, kBlendOne);
    gGX.SetRenderState(kRenderStateDestBlend, kBlendZero);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
}

bool Usable(const Texture* texture)
{
    return texture != nullptr && texture->IsValid();
}
} // namespace

void WaterProcess::LoadLook()
{
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        mSurfaceFrom[i] = GameRand() % kSurfaceTiles;
        mSurfaceTo[i] = GameRand() % kSurfaceTiles;
        mSurfaceBlend[i] = static_cast<float>(GameRand() % 100) * 0.01f;
    }
    mLavaFrom = GameRand() % kLavaPictures;
    mLavaTo = GameRand() % kLavaPictures;
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        mLookStart.mSurfaceFrom[i] = mSurfaceFrom[i];
        mLookStart.mSurfaceTo[i] = mSurfaceTo[i];
        mLookStart.mSurfaceBlend[i] = mSurfaceBlend[i];
    }
    mLookStart.mLavaFrom = mLavaFrom;
    mLookStart.mLavaTo = mLavaTo;
    EnsureLookPictures();
}

void WaterProcess::ResetForLevel()
{
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        mSurfaceFrom[i] = mLookStart.mSurfaceFrom[i];
        mSurfaceTo[i] = mLookStart.mSurfaceTo[i];
        mSurfaceBlend[i] = mLookStart.mSurfaceBlend[i];
    }
    mLavaFrom = mLookStart.mLavaFrom;
    mLavaTo = mLookStart.mLavaTo;
    mLavaBlend = 0.0f;
    mLavaDrift = 0.0f;
    mNormalFrame = 0;
    mNormalClock = 0.0f;
    mSoundClock = 0.0f;
    // The next rebuild stops a steam loop left from the last level.
    mSteamCount = 0;
    mSteamDistance = 1000.0f;
    // The lava image starts dark: a level that never animates it (no lava,
    // no hot shape in view) must not show the last lava level's picture.
    if (mLookContext != nullptr && mLookContext == SDL_GL_GetCurrentContext() && Usable(mLavaTarget))
    {
        ClearTextureRect(mLavaTarget, kLavaSize, kLavaSize);
    }
}

bool WaterProcess::EnsureLookPictures()
{
    void* context = SDL_GL_GetCurrentContext();
    if (mLookContext != nullptr && mLookContext == context)
    {
        return true;
    }
    if (gResourceManager == nullptr || context == nullptr)
    {
        return false;
    }
    // The pictures of an earlier window went with it (its names cannot be
    // deleted from this one); the resource cache of this game loads anew.
    mLookContext = context;
    char name[64];
    for (int32_t i = 0; i < kNormalMapCount; ++i)
    {
        std::snprintf(name, sizeof(name), "FX/plane02normalsmap%04d.jpg", static_cast<int>(i));
        mNormalMaps[i] = gResourceManager->LoadTexture(name, true, 0);
    }
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        std::snprintf(name, sizeof(name), "FX/gs%d.png", static_cast<int>(i));
        mSurfaceTex[i] = gResourceManager->LoadTexture(name, true, 0);
        std::snprintf(name, sizeof(name), "FX/gs%dlight.png", static_cast<int>(i));
        mSurfaceLightTex[i] = gResourceManager->LoadTexture(name, true, 0);
    }
    for (int32_t i = 0; i < kLavaPictures; ++i)
    {
        mLavaTex[i] = gResourceManager->LoadTexture(kLavaNames[i], true, 0);
    }
    for (Texture*& strip : mSurfaceStrip)
    {
        strip = gGX.CreateTexture(kStripWidth, kStripHeight, 1, 0, kFormatA8R8G8B8, 0);
        ClearTextureRect(strip, kStripWidth, kStripHeight);
    }
    mLavaTarget = gGX.CreateTexture(kLavaSize, kLavaSize, 1, 0, kFormatA8R8G8B8, 0);
    return true;
}

Texture* WaterProcess::CurrentNormalMap() const
{
    return mLookContext != nullptr && mLookContext == SDL_GL_GetCurrentContext() ? mNormalMaps[mNormalFrame] : nullptr;
}

void WaterProcess::AdvanceSurfaceFades(float dt)
{
    const float inc = dt / kFrameSeconds * 0.05f;
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        mSurfaceBlend[i] += inc;
        if (mSurfaceBlend[i] > 0.99f)
        {
            mSurfaceFrom[i] = mSurfaceTo[i];
            mSurfaceTo[i] = NextPicture(mSurfaceFrom[i], kSurfaceTiles);
            mSurfaceBlend[i] = 0.0f;
        }
    }
}

void WaterProcess::AdvanceLavaFade(float frameScale)
{
    mLavaBlend += frameScale * 0.02f;
    mLavaDrift += frameScale * 0.001f;
    if (mLavaDrift > 1.0f)
    {
        mLavaDrift -= 1.0f;
    }
    if (mLavaBlend > 1.0f)
    {
        mLavaFrom = mLavaTo;
        mLavaTo = NextPicture(mLavaFrom, kLavaPictures);
        mLavaBlend = 0.0f;
    }
}

Texture* WaterProcess::LavaSource(float levelClock) const
{
    // From the second second on, the image feeds back into itself, so the
    // lava keeps flowing instead of cycling through its pictures.
    return levelClock < 1.0f ? mLavaTex[mLavaFrom] : mLavaTarget;
}

Camera* WaterProcess::BeginLookPass(uint32_t width, uint32_t height)
{
    Camera* saved = gShaderPipe->GetCamera();
    if (saved != nullptr)
    {
        mCamera.mPosition = saved->mPosition;
        mCamera.mLookAt = saved->mLookAt;
    }
    mCamera.SetViewport(0, 0, width, height);
    mCamera.ApplyViewport();
    mCamera.BuildMatrices();
    gShaderPipe->SetCamera(&mCamera);
    // Whatever the character pass left set (a hit flash draws differently)
    // must not change how the look passes draw.
    gShaderPipe->SetDefaultStates();
    ReplaceBlending();
    const Matrix4x4 identity = MatrixIdentity();
    gGX.SetVertexShaderConstant(4, identity.Data(), 4);
    return saved;
}

void WaterProcess::EndLookPass(Camera* saved)
{
    for (uint32_t unit = 0; unit < 3; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
    gShaderPipe->SetCamera(saved);
    if (saved != nullptr)
    {
        saved->ApplyViewport();
    }
}

void WaterProcess::BlendSurfaceTextures()
{
    AdvanceSurfaceFades(Globals::gElapsedTime);
    // The strip is drawn into the scene target, which the level's frame
    // clears right after; it needs room for the whole strip.
    Texture* canvas = gPredicatedTiling != nullptr ? gPredicatedTiling->mSceneTarget : nullptr;
    if (gShaderPipe == nullptr || !EnsureLookPictures() || !Usable(mSurfaceStrip[0]) || !Usable(mSurfaceStrip[1]) || !Usable(canvas) ||
        canvas->mWidth < kStripWidth || canvas->mHeight < kStripHeight)
    {
        return;
    }
    std::swap(mSurfaceStrip[0], mSurfaceStrip[1]);
    gGX.SetRenderTarget(0, canvas);
    Camera* saved = BeginLookPass(static_cast<uint32_t>(canvas->mWidth), static_cast<uint32_t>(canvas->mHeight));
    gGX.SetTexture(2, mSurfaceStrip[1], 0);
    // The frame's rows run upward, so the light tiles go on top: after the
    // copies the atlas holds the plain tiles in its first 64 rows and the
    // light ones below, each the right way up.
    for (int32_t i = 0; i < kSurfaceTiles; ++i)
    {
        const float x = static_cast<float>(i * kTileSize);
        const float index = static_cast<float>(i) * 0.0625f;
        Texture* const* sets[2] = {mSurfaceTex, mSurfaceLightTex};
        for (int32_t set = 0; set < 2; ++set)
        {
            gGX.SetTexture(0, sets[set][mSurfaceFrom[i]], 0);
            gGX.SetTexture(1, sets[set][mSurfaceTo[i]], 0);
            const float y = set == 0 ? static_cast<float>(kTileSize) : 0.0f;
            gShaderPipe->DrawScreenRectParam(x, y, static_cast<float>(kTileSize), static_cast<float>(kTileSize),
                                             nullptr, VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 1.0f, 1.0f, 0.0f,
                                             kSurfacePixel, kSurfaceVertex, 0.0f, mSurfaceBlend[i], index);
        }
    }
    const GXRect strip{0, 0, kStripWidth, kStripHeight};
    gGX.Resolve(0, &strip, mSurfaceStrip[0], nullptr);
    // A region copy reads a taller bound target's rows from its top; with the
    // scene target let go the copies start at the strip's own first row. The
    // level's frame binds the scene target again before it draws.
    gGX.SetRenderTarget(0, nullptr);
    for (Texture* atlas : {gTexParticles, gTexParticlesSpecial})
    {
        if (Usable(atlas) && atlas->mWidth >= kStripWidth && atlas->mHeight >= kStripHeight)
        {
            CopyTextureRegion(kStripWidth, kStripHeight, 0, 0, atlas, mSurfaceStrip[0]);
        }
    }
    EndLookPass(saved);
}

void WaterProcess::BlendLavaTextures(Texture* target, int32_t channel)
{
    AdvanceLavaFade(FrameScale());
    const int32_t set = channel == 1 ? 1 : 0;
    Texture* canvas = gPredicatedTiling != nullptr ? gPredicatedTiling->mLavaTargets[set] : nullptr;
    if (gShaderPipe == nullptr || !EnsureLookPictures())
    {
        return;
    }
    // The lava image of this window (made again above with a new one).
    target = channel == 0 ? mLavaTarget : target;
    if (!Usable(target) || !Usable(canvas))
    {
        return;
    }
    gGX.SetRenderTarget(0, canvas);
    Camera* saved = BeginLookPass(static_cast<uint32_t>(canvas->mWidth), static_cast<uint32_t>(canvas->mHeight));
    // Drawn upside down like the strip, the image keeps the rows of the
    // pictures it blends, and feeds back into itself the right way up.
    const float clock = gLevel != nullptr ? gLevel->mClock : 0.0f;
    Texture* source = target == mLavaTarget ? LavaSource(clock) : mLavaTex[mLavaFrom];
    gGX.SetTexture(0, source, 0);
    gGX.SetTexture(1, mLavaTex[mLavaFrom], 0);
    gGX.SetTexture(2, mLavaTex[mLavaTo], 0);
    for (uint32_t unit = 0; unit < 3; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, ParticleRenderStates::kAddressWrap);
        gGX.SetSamplerState(unit, kSamplerAddressV, ParticleRenderStates::kAddressWrap);
    }
    gShaderPipe->DrawScreenRectParam(0.0f, 0.0f, static_cast<float>(kLavaSize), static_cast<float>(kLavaSize),
                                     nullptr, VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 1.0f, 1.0f, 0.0f,
                                     kLavaPixel[set], kLavaVertex[set], 0.0f, mLavaBlend, mLavaDrift);
    const GXRect whole{0, 0, kLavaSize, kLavaSize};
    gGX.Resolve(0, &whole, target, nullptr);
    EndLookPass(saved);
}
