// The title pass of the menus: the morph world's shrubs drawn four times
// (an outline pass and a shrub pass, each once as they stand and once
// mirrored across the middle of the view) and the title logo floating in
// front of the camera.

#include "frontend/UIScene.h"

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"
#include "frontend/BackdropDraw.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"

namespace
{
// Pixel slots of the two scenery programs the pass draws with.
constexpr int32_t kPixelSceneryOutline = 49;
constexpr int32_t kPixelSceneryShrub = 52;
// The scenery vertex program reads the mirror factor and the two scale
// values here.
constexpr int32_t kRegTitleScenery = 182;
// The logo goes through the default world program, as the buttons' squares do.
constexpr int32_t kDefaultProgram = 0;
constexpr uint32_t kFilterLinear = 2;
constexpr uint32_t kFilterAnisotropic = 3;
constexpr float kLogoWidth = 38.0f;
constexpr float kLogoHeight = 19.0f;
const Vector4 kTitleFog = {0.6f, 0.99f, 0.6f, 0.2f};
// The clip rectangle of the masked programs: beyond every edge of the window.
const Vector4 kWholeWindowX = {-2.0f, -2.0f, 2.0f, 2.0f};
const Vector4 kWholeWindowY = {2.0f, -2.0f, -2.0f, 2.0f};

void LogoFilters(uint32_t filter)
{
    if (backdrop::CanDraw())
    {
        gGX.SetSamplerState(0, kSamplerMinFilter, filter);
        gGX.SetSamplerState(0, kSamplerMagFilter, filter);
    }
}
} // namespace

Vector4 UIScene::TitleSceneryScale() const
{
    // Low and deep on the first screen, opening up to the lists' height.
    float y = 0.75f;
    float z = 1.0f;
    const float p = mMorphPosition;
    if (p < 1.0f)
    {
        y = 0.75f - 0.175f * (1.0f - p);
        z = 1.0f + 1.5f * (1.0f - p);
    }
    return VectorSet(1.0f, y, z, 0.0f);
}

void UIScene::RenderTitleLogo()
{
    ++mTitleLogoCalls;
    UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    if (page == nullptr || page->mType < 0 || ui->mPageFading != 0.0f)
    {
        return;
    }
    World* saved = gCurrentWorld;
    DrawTitleScenery();
    if (ui->mLaunchTimer == 0.0f)
    {
        DrawTitleLogo();
    }
    gCurrentWorld = saved;
}

void UIScene::DrawTitleScenery()
{
    World* world = mMorphWorld;
    if (world == nullptr)
    {
        return;
    }
    world->mFogColor = kTitleFog;
    gCurrentWorld = world;
    const Vector4 scale = TitleSceneryScale();
    BackgroundDevice& device = CurrentBackgroundDevice();
    for (const int32_t pixelShader : {kPixelSceneryOutline, kPixelSceneryShrub})
    {
        world->mPixelShader = pixelShader;
        for (const float mirror : {1.0f, -1.0f})
        {
            device.VertexConstant(kRegTitleScenery, VectorSet(mirror, scale.y, scale.z, 0.0f));
            world->RenderBackground(world->mWorldIndex, kZero, 0.0f, kWholeWindowX, kWholeWindowY, 0.0f, 0.0f);
        }
    }
    device.VertexConstant(kRegTitleScenery, scale);
}

void UIScene::DrawTitleLogo()
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (camera != nullptr && mLogoTexture != nullptr && backdrop::CanDraw())
    {
        const Vector4 eye = camera->mPosition;
        const Vector4 centre = VectorSet(eye.x, eye.y - (mTitleCamera.y * 0.7f - 2.2f),
                                         eye.z - (mTitleCamera.z * 0.65f - 75.0f), eye.w);
        LogoFilters(kFilterAnisotropic);
        gShaderPipe->DrawWorldRect(centre, kZero, kLogoWidth, kLogoHeight, mLogoTexture, kWhite, nullptr, 0.0f,
                                   0.0f, 1.0f, 1.0f, nullptr, 0, kDefaultProgram, kDefaultProgram);
        LogoFilters(kFilterLinear);
    }
    mUseAltCopies = 0;
}
