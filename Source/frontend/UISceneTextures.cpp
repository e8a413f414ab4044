// The front end's two texture sets that come and go as a whole: the menu set
// every menu screen needs (dropped when a level starts) and the pickup icons
// of the information pages. Pictures go through the resource cache by name;
// the render targets are the scene's own objects, given images here.

#include "frontend/UIScene.h"

#include "backgrounds/World.h"
#include "core/draw/PixelRows.h"
#include "frontend/ScenePass.h"
#include "frontend/UI.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include <algorithm>

using namespace scene_pass;

namespace
{

// A slot of the menu set and its file; a copy slot holds a lockable copy
// that replaces the picture in the cache.
struct MenuSetSlot
{
    Texture** mSlot;
    const char* mName;
    bool mCopy;
};

constexpr int32_t kUiSlots = 4;
constexpr int32_t kSceneSlots = 9;
constexpr int32_t kMenuSetSlots = kUiSlots + kSceneSlots + UIScene::kLogoNormalMapCount;

const char* const kLogoNormalMapNames[UIScene::kLogoNormalMapCount] = {
    "logo2\\3D_Grovlet_Logo_15_1_NM.png",       "logo2\\3D_Grovlet_Logo_15_2_NM.png",
    "logo2\\3D_Grovlet_Logo_15_3_NM.png",       "logo2\\3D_Grovlet_Logo_15_4_NM.png",
    "logo2\\3D_Grovlet_Logo_15_5_NM.png",       "logo2\\3D_Grovlet_Logo_15_6_NM.png",
    "logo2\\3D_Grovlet_Logo_15_7_NM.png",       "logo2\\3D_Zorvo_Logo_15_1_NM.png",
    "logo2\\3D_Zorvo_Logo_15_2_NM.png",         "logo2\\3D_Zorvo_Logo_15_3_NM.png",
    "logo2\\3D_Zorvo_Logo_15_4_NM.png",         "logo2\\3D_Zorvo_Logo_15_5_NM.png",
    "logo2\\3D_Grovlet_Logo_15_6-Flower_NM.png", "logo2\\3D_Zorvo_Logo_15_4-DOT_NM.png",
    "logo2\\3D_Zorvo_Logo_15_!_NM.png",         "logo2\\3D_Zorvo_Logo_15_!-Point_NM.png",
    "logo2\\3D_Zorvo_Logo_15_4-DOT2_NM.png",
};

const char* const kPickupIconNames[UIScene::kPickupIconFiles] = {
    "ui_pickup_heart.png",   "ui_pickup_magic.png",  "ui_pickup_time.png",    "ui_pickup_speed.png",
    "ui_pickup_special.png", "ui_pickup_shield.png", "ui_pickup_crystal.png",
};

// The menu set in its load order: the UI's slots, the scene's pictures,
// then the title-logo normal maps.
void MenuSet(UIScene& scene, UI& ui, MenuSetSlot (&slots)[kMenuSetSlots])
{
    const MenuSetSlot fixed[kUiSlots + kSceneSlots] = {
        {&ui.mEmptyTexture, "ui_empty.png", false},
        {&ui.mSquareTexture, "ui_square.png", false},
        {&ui.mCircleTexture, "ui_circle.png", false},
        {&ui.mStarSkyTexture, "ui_starsky_big.png", false},
        {&scene.mComicBackground, "comic\\ui_comic_background.png", true},
        {&scene.mComicSpots, "comic\\ui_comic_spots.png", false},
        {&scene.mCharacterShadow, "characters\\ui_character_shadow.png", false},
        {&scene.mComicHolderTop, "comic\\ui_comic_holder_top.png", false},
        {&scene.mComicHolderBottom, "comic\\ui_comic_holder_bottom.png", false},
        {&scene.mSquareGlow, "ui_square_glow.png", false},
        {&scene.mLogoOval, "ui_logo_oval.png", false},
        {&scene.mControllerPicture, "ui_controller.png", false},
        {&scene.mBackstoryPicture, "ui_backstory.png", false},
    };
    int32_t n = 0;
    for (const MenuSetSlot& slot : fixed)
    {
        slots[n++] = slot;
    }
    for (int32_t i = 0; i < UIScene::kLogoNormalMapCount; ++i)
    {
        slots[n++] = {&scene.mLogoNormalMaps[i], kLogoNormalMapNames[i], true};
    }
}

// A render target's image, made only when it has none: the boot loads the
// set twice, and a second image would leave the first behind.
void GiveImage(Texture* texture, int32_t width, int32_t height)
{
    if (texture == nullptr || texture->IsValid())
    {
        return;
    }
    texture->Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, kFormatRGBA8, 0);
}

// The image and pixel buffer of a target go; the object stays for the next
// load. Never the cache's shared default picture.
void TakeImage(Texture* texture)
{
    if (texture == nullptr || (gResourceManager != nullptr && gResourceManager->IsShared(texture)))
    {
        return;
    }
    texture->ReleaseWithPixelBuffer();
}
} // namespace

void UIScene::LoadTextures()
{
    if (gResourceManager == nullptr || gUI == nullptr || !HasRenderer())
    {
        return;
    }
    if (gUI->mSceneTexture != nullptr)
    {
        GiveImage(gUI->mSceneTexture, kSceneTextureWidth, kSceneTextureHeight);
    }
    LoadMenuSetFiles();
    GiveTargetImages();
    mTexturesLoaded = 1;
    mMorphSteadyFrames = 0; // the sources or targets may be new pictures
}

void UIScene::LoadMenuSetFiles()
{
    MenuSetSlot slots[kMenuSetSlots];
    MenuSet(*this, *gUI, slots);
    // A picture that cannot be read leaves the cache's default picture (or
    // a copy of it) in its slot; loading goes on.
    for (const MenuSetSlot& slot : slots)
    {
        *slot.mSlot = slot.mCopy ? gResourceManager->LoadTextureCopy(slot.mName, false, false, 1)
                                 : gResourceManager->LoadTexture(slot.mName, false, 1);
    }
}

void UIScene::GiveTargetImages()
{
    const int32_t copies = mWorlds[0] != nullptr ? std::min(mWorlds[0]->mTextureCount, kTitleCopyCount) : 0;
    for (int32_t i = 0; i < copies; ++i)
    {
        GiveImage(mTitleCopies[i], kTargetSize, kTargetSize);
        GiveImage(mTitleCopiesAlt[i], kTargetSize, kTargetSize);
    }
    for (auto& row : mIconTargets)
    {
        for (Texture* target : row)
        {
            GiveImage(target, kTargetSize, kTargetSize);
        }
    }
    for (Texture* target : mIconTargetsExtra)
    {
        GiveImage(target, kTargetSize, kTargetSize);
    }
    for (Texture* target : mIconMorphTargets)
    {
        GiveImage(target, kTargetSize, kTargetSize);
    }
}

void UIScene::ReleaseTextures()
{
    if (gUI == nullptr)
    {
        return;
    }
    TakeImage(gUI->mSceneTexture);
    mMorphSteadyFrames = 0;
    MenuSetSlot slots[kMenuSetSlots];
    MenuSet(*this, *gUI, slots);
    // Through the cache's guarded release: the name leaves the cache and the
    // picture goes whatever its count, but a slot holding the shared default
    // picture (a file that failed) leaves that picture alone.
    for (const MenuSetSlot& slot : slots)
    {
        ReleaseCachedTexture(*slot.mSlot, slot.mName);
        *slot.mSlot = nullptr;
    }
    ReleaseTargetImages();
    ForgetDrawnIcons();
    mTexturesLoaded = 0;
}

void UIScene::ReleaseTargetImages()
{
    for (int32_t i = 0; i < kTitleCopyCount; ++i)
    {
        TakeImage(mTitleCopies[i]);
        TakeImage(mTitleCopiesAlt[i]);
    }
    for (auto& row : mIconTargets)
    {
        for (Texture* target : row)
        {
            TakeImage(target);
        }
    }
    for (Texture* target : mIconTargetsExtra)
    {
        TakeImage(target);
    }
    for (Texture* target : mIconMorphTargets)
    {
        TakeImage(target);
    }
}

void UIScene::LoadPickupIcons()
{
    if (mPickupIconsLoaded == 1)
    {
        return;
    }
    for (Texture*& icon : mPickupIcons)
    {
        icon = nullptr;
    }
    if (gResourceManager != nullptr)
    {
        for (int32_t i = 0; i < kPickupIconFiles; ++i)
        {
            mPickupIcons[i] = gResourceManager->LoadTexture(kPickupIconNames[i], false, 1);
        }
    }
    mPickupIconsLoaded = 1;
}

void UIScene::ReleasePickupIcons()
{
    if (mPickupIconsLoaded == 0)
    {
        return;
    }
    for (int32_t i = 0; i < kPickupIconFiles; ++i)
    {
        ReleaseCachedTexture(mPickupIcons[i], kPickupIconNames[i]);
    }
    for (Texture*& icon : mPickupIcons)
    {
        icon = nullptr;
    }
    mPickupIconsLoaded = 0;
}
