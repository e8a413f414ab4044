#include "frontend/UI.h"

UI* gUI = nullptr;

UI::UI() = default;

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
