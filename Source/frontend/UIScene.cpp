#include "frontend/UIScene.h"

#include "frontend/UI.h"
#include "render/ResourceManager.h"

namespace
{
Texture* LoadCached(const char* name)
{
    return gResourceManager->LoadTexture(name, false, 1);
}
} // namespace

void UIScene::Init()
{
}

void UIScene::LoadTextures()
{
    if (gResourceManager == nullptr || gUI == nullptr)
    {
        return;
    }
    gUI->mEmptyTexture = LoadCached("ui_empty.png");
    gUI->mSquareTexture = LoadCached("ui_square.png");
    gUI->mCircleTexture = LoadCached("ui_circle.png");
    mComicHolderTop = LoadCached("comic\\ui_comic_holder_top.png");
    mComicHolderBottom = LoadCached("comic\\ui_comic_holder_bottom.png");
    mSquareGlow = LoadCached("ui_square_glow.png");
    mControllerPicture = LoadCached("ui_controller.png");
    mBackstoryPicture = LoadCached("ui_backstory.png");
    mTexturesLoaded = 1;
}
