#include "frontend/UIScene.h"

#include "frontend/UI.h"
#include "core/draw/PixelRows.h"
#include "render/ResourceManager.h"

namespace
{
Texture* LoadCached(const char* name)
{
    return gResourceManager->LoadTexture(name, false, 1);
}
} // namespace

void UIScene::Update(float)
{
    ++mUpdateCalls;
    WalkMenuEnemies();
}

void UIScene::LoadPickupIcons()
{
    mPickupIconsLoaded = 1;
}

void UIScene::ReleasePickupIcons()
{
    mPickupIconsLoaded = 0;
}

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

void UIScene::ReleaseTextures()
{
    if (mTexturesLoaded == 0 || gUI == nullptr)
    {
        return;
    }
    // Released through the cache, so a picture that failed to load (the
    // shared default) is left alone and the next load reads the file again.
    ReleaseCachedTexture(gUI->mEmptyTexture, "ui_empty.png");
    ReleaseCachedTexture(gUI->mSquareTexture, "ui_square.png");
    ReleaseCachedTexture(gUI->mCircleTexture, "ui_circle.png");
    ReleaseCachedTexture(mComicHolderTop, "comic\\ui_comic_holder_top.png");
    ReleaseCachedTexture(mComicHolderBottom, "comic\\ui_comic_holder_bottom.png");
    ReleaseCachedTexture(mSquareGlow, "ui_square_glow.png");
    ReleaseCachedTexture(mControllerPicture, "ui_controller.png");
    ReleaseCachedTexture(mBackstoryPicture, "ui_backstory.png");
    mTexturesLoaded = 0;
}

// No entry has an animated icon yet: the buttons keep their plain pictures.
void UIScene::BuildButtonIcon(UIButton*, int32_t, int32_t, int32_t)
{
}

// Nothing to draw while no entry has an icon.
void UIScene::RenderButtonIcon(UIButton*, int32_t)
{
}

// The pages draw no links between their buttons yet.
void UIScene::RenderLinks(UIPage*)
{
}

// The scene's passes draw nothing of their own yet: the front end's frame
// shows the page's backdrop world and the pages.
void UIScene::Render()
{
}

void UIScene::RenderBackdropTint(int32_t, int32_t)
{
}

void UIScene::RenderBackdrop(int32_t)
{
}

void UIScene::RenderTitleLogo()
{
    ++mTitleLogoCalls;
}

void UIScene::RenderFeaturingPanel()
{
}
