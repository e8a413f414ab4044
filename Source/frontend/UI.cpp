#include "frontend/UI.h"

#include "render/GX.h"
#include "render/Render.h"

UI* gUI = nullptr;

UI::UI()
{
    if (gRender != nullptr && gRender->IsInitialized())
    {
        mSnapshotScratch = gGX.CreateTexture(1024, 1024, 1, 0, kFormatA8R8G8B8, 0);
        mSnapshotTexture = gGX.CreateTexture(1024, 1024, 1, 0, kFormatA8R8G8B8, 0);
    }
}

void UI::Initialize(int32_t)
{
}

void UI::Update(float dt)
{
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->mTimeShown += dt;
    }
}

void UI::Render(int32_t)
{
}

void UI::InitializeWorlds()
{
}

UIPage* UI::GetPage(int32_t index)
{
    if (index < 0 || index >= kPageCount)
    {
        return nullptr;
    }
    return &mPages[index];
}

void UIScene::LoadTextures()
{
}
