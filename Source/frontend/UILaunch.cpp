#include "frontend/UI.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "world/GameStates.h"
#include "world/Level.h"

#include <cstdio>

namespace
{
constexpr int32_t kFailedLaunchSound = 985;
constexpr int32_t kSpaceshipPart = 0;
constexpr int32_t kSpaceWorld = 11;
constexpr float kSpaceGravity = 0.45f;
constexpr const char* kDefaultDescription = "this and that kind of stuff in this level";

// The spaceship's files, by their place in the editor's tables.
const char* const kSpaceshipShiny = kSpaceshipStripFiles[0];
const char* const kSpaceshipNormal = kSpaceshipStripFiles[1];
const char* const kSpaceshipOutline = kSpaceshipStripFiles[2];
const char* const kSpaceshipDiffuse = kSpaceshipStripFiles[3];
const char* const kSpaceshipShape = kSpaceshipPictureFiles[0];
const char* const kSpaceshipLight = kSpaceshipPictureFiles[1];
const char* const kSpaceshipHit = kSpaceshipPictureFiles[2];
const char* const kSpaceshipShield = kSpaceshipPictureFiles[3];
constexpr const char* kCrystalIcon = "ui_pickup_crystal.png";

// The level's description, which the HUD shows as the level's title: the
// launch page's line of the level when a level list launched it, else the
// fixed text.
std::string LaunchedLevelDescription(const UI& ui)
{
    const UIPage* page = ui.mCurrentPage;
    if (page != nullptr && page->mType >= 3 && ui.mLaunchPage != nullptr && ui.mLevel >= 0 &&
        ui.mLevel < UIPage::kTextLineCount)
    {
        return ui.mLaunchPage->mTextLines[ui.mLevel];
    }
    return kDefaultDescription;
}

void ReleaseNamed(Texture*& texture, const char* name)
{
    if (texture != nullptr)
    {
        ReleaseCachedTexture(texture, name);
        texture = nullptr;
    }
}
} // namespace

UI::LaunchRule UI::LaunchRules(int32_t mode, int32_t world, int32_t players)
{
    // Later rows win over earlier ones.
    LaunchRule rule;
    if (mode == 2)
    {
        rule = {1, 1};
    }
    if (mode == 0 && (world == 4 || world == 7))
    {
        rule = {1, 1};
    }
    if (mode == 0 && world == 6)
    {
        rule.mGameType = 2;
    }
    if (mode == 0 && world == 10)
    {
        rule.mGameType = 3;
    }
    if (mode == 3)
    {
        rule.mGameType = 2;
    }
    if (mode == 4 && world == 3)
    {
        rule.mGameType = 3;
    }
    if (players == 1)
    {
        rule.mPlayMode = 2;
        if (world == 2)
        {
            rule.mGameType = 2;
        }
    }
    return rule;
}

bool UI::LoadSelectedLevel(int32_t levelId)
{
    if (!LoadGameLevel(levelId))
    {
        return false;
    }
    gCurrentLevelId = levelId;
    mLaunching = 1;
    if (gLevel != nullptr)
    {
        gLevel->mDescription = LaunchedLevelDescription(*this);
        mLevelDescription = gLevel->mDescription;
    }
    return true;
}

void UI::LaunchLevel(int32_t world, int32_t level, int32_t mode, int32_t kind, int32_t levelId)
{
    if (kind != 1)
    {
        mScene.ReleaseTextures();
    }
    // The selection the game state names the level file from.
    mWorld = world;
    mMode = mode;
    mLevel = level;
    const LaunchRule rule = LaunchRules(mode, world, mPlayers);
    mPlayMode = rule.mPlayMode;
    mGameType = rule.mGameType;
    mSpaceLevel = 0;
    gGravityScale = 1.0f;
    if (mode == 0 && world == kSpaceWorld)
    {
        mSpaceLevel = 1;
        gGravityScale = kSpaceGravity;
        LoadSpaceshipTextures();
    }
    else
    {
        ReleaseSpaceshipTextures();
    }

    if (!LoadSelectedLevel(levelId))
    {
        FailLaunch(kind);
        return;
    }

    Camera* playerCamera = gPlayers[0] != nullptr ? gPlayers[0]->mCamera : nullptr;
    if (kind == 0)
    {
        // The fly-in: the level runs along while the front-end camera flies
        // to the level's preview position; the front-end update hands over.
        mLaunchTimer = 0.01f;
        mLaunchFrom = mCamera != nullptr ? mCamera->mPosition : Vector4{};
        mLevelIntro = 1;
        if (mCamera != nullptr)
        {
            mCamera->SetMinDistance(-mSnapShotPosition.z);
        }
        if (playerCamera != nullptr)
        {
            playerCamera->SetMinDistance(-mSnapShotPosition.z);
        }
        return;
    }
    mLevelIntro = 0;
    if (playerCamera != nullptr)
    {
        playerCamera->mLookAt.x = mSnapShotPosition.x;
        playerCamera->mLookAt.y = mSnapShotPosition.y;
        playerCamera->SetMinDistance(-mSnapShotPosition.z);
    }
    if (kind == 2)
    {
        // The end of a story: straight into the game state.
        if (gLevel != nullptr)
        {
            gLevel->mClock = 1.1f;
        }
        RequestGameState(kStateGame);
    }
}

void UI::FailLaunch(int32_t kind)
{
    // Whatever the loader got to goes again, so the menus never run beside
    // half a level; the menus stay where they were, with their textures.
    LogString(1, "Failed to launch level: mode " + std::to_string(mMode) + " world " + std::to_string(mWorld) +
                     " level " + std::to_string(mLevel) + " id " + std::to_string(gCurrentLevelId));
    ExitGameState();
    mLaunching = 0;
    mLaunchTimer = 0.0f;
    mLevelIntro = 0;
    mSpaceLevel = 0;
    gGravityScale = 1.0f;
    if (kind != 1)
    {
        mScene.LoadTextures();
    }
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kFailedLaunchSound, 0.5f, nullptr, nullptr);
    }
}

void UI::LoadSpaceshipTextures()
{
    if (mSpaceshipTexturesLoaded != 0 || gResourceManager == nullptr)
    {
        return;
    }
    Texture** frames[4] = {gDeviceFramePictures[kSpaceshipDevice][kSpaceshipPart],
                           gDeviceFrameNormalMaps[kSpaceshipDevice][kSpaceshipPart],
                           gDeviceFrameOutlines[kSpaceshipDevice][kSpaceshipPart],
                           gDeviceFrameDiffuse[kSpaceshipDevice][kSpaceshipPart]};
    const char* strips[4] = {kSpaceshipShiny, kSpaceshipNormal, kSpaceshipOutline, kSpaceshipDiffuse};
    for (int32_t i = 0; i < 4; ++i)
    {
        // Only the shiny strip records its frames' opaque bounds.
        gResourceManager->LoadTextureFrames(strips[i], true, false, frames[i], i == 0 ? kSpaceshipDevice : -1,
                                            kSpaceshipPart);
    }
    gDevicePictures[kSpaceshipDevice][kSpaceshipPart] =
        gResourceManager->LoadTextureCopy(kSpaceshipShape, true, true, 0);
    gSpaceshipLightTexture = gResourceManager->LoadTexture(kSpaceshipLight, true, 0);
    gSpaceshipHitTexture = gResourceManager->LoadTexture(kSpaceshipHit, true, 0);
    gSpaceshipShieldTexture = gResourceManager->LoadTexture(kSpaceshipShield, true, 0);
    if (mScene.mPickupIcons[UIScene::kCrystalIcon] == nullptr)
    {
        mScene.mPickupIcons[UIScene::kCrystalIcon] = gResourceManager->LoadTexture(kCrystalIcon, false, 1);
    }
    mSpaceshipTexturesLoaded = 1;
}

void UI::ReleaseSpaceshipTextures()
{
    if (mSpaceshipTexturesLoaded != 1)
    {
        return;
    }
    Texture** shiny = gDeviceFramePictures[kSpaceshipDevice][kSpaceshipPart];
    Texture** normal = gDeviceFrameNormalMaps[kSpaceshipDevice][kSpaceshipPart];
    Texture** outline = gDeviceFrameOutlines[kSpaceshipDevice][kSpaceshipPart];
    Texture** diffuse = gDeviceFrameDiffuse[kSpaceshipDevice][kSpaceshipPart];
    for (int32_t frame = 0; frame < kDeviceFrames; ++frame)
    {
        if (shiny[frame] == nullptr)
        {
            continue;
        }
        ReleaseNamed(shiny[frame], kSpaceshipShiny);
        ReleaseNamed(normal[frame], kSpaceshipNormal);
        ReleaseNamed(outline[frame], kSpaceshipOutline);
        ReleaseNamed(diffuse[frame], kSpaceshipDiffuse);
    }
    ReleaseNamed(gDevicePictures[kSpaceshipDevice][kSpaceshipPart], kSpaceshipShape);
    ReleaseNamed(gSpaceshipLightTexture, kSpaceshipLight);
    ReleaseNamed(gSpaceshipHitTexture, kSpaceshipHit);
    ReleaseNamed(gSpaceshipShieldTexture, kSpaceshipShield);
    ReleaseNamed(mScene.mPickupIcons[UIScene::kCrystalIcon], kCrystalIcon);
    mSpaceshipTexturesLoaded = 0;
}

int32_t UI::SelectBackdropWorld()
{
    // The backdrop is the world of the page shown, else of the page being
    // left, when that page shows its world: level pages do, their inverse
    // faces being windows into it. Without one, the current world is still
    // the world of either page (a launched level is played in it).
    const UIPage* pages[2] = {mCurrentPage, mPreviousPage};
    for (const UIPage* page : pages)
    {
        if (page != nullptr && page->mWorldId >= 0 && page->mWorldId < kWorldCount && page->mInverse != 0)
        {
            gCurrentWorld = mWorlds[page->mWorldId];
            return page->mWorldId;
        }
    }
    for (const UIPage* page : pages)
    {
        if (page != nullptr && page->mWorldId >= 0 && page->mWorldId < kWorldCount)
        {
            gCurrentWorld = mWorlds[page->mWorldId];
            return -1;
        }
    }
    gCurrentWorld = nullptr;
    return -1;
}
