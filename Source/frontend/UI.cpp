#include "frontend/UI.h"

#include "render/GX.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "world/LevelContainer.h"

#include <tinyxml2.h>

#include <cmath>

UI* gUI = nullptr;
int32_t gCurrentLevelId = 0;

UI::UI()
{
    if (gRender != nullptr && gRender->IsInitialized())
    {
        mSnapshotScratch = gGX.CreateTexture(1024, 1024, 1, 0, kFormatA8R8G8B8, 0);
        mSnapshotTexture = gGX.CreateTexture(1024, 1024, 1, 0, kFormatA8R8G8B8, 0);
    }
}

void UI::Initialize(int32_t loadingOnly)
{
    if (loadingOnly != 0 || gResourceManager == nullptr)
    {
        return;
    }
    // What the game state draws of the front end's: the exit fade and the pause menu.
    mFadeTexture = gResourceManager->LoadTexture("ui_fade.png", true, 1);
    mPausePanelTexture = gResourceManager->LoadTexture("ui_pause_panel.png", true, 1);
    mPauseOverlayTexture = gResourceManager->LoadTexture("ui_pause_overlay.png", true, 1);
    const char* const rows[3] = {"ui_pause_keep_playing.png", "ui_pause_back_to_menu.png", "ui_pause_restart.png"};
    for (int32_t i = 0; i < 3; ++i)
    {
        mPauseRowTextures[i] = gResourceManager->LoadTexture(rows[i], true, 1);
    }
    LoadCharacterPictures();
}

void UI::LoadCharacterPictures()
{
    // By character type; banana (4) and pineapple (5) have no picture.
    const char* const names[kCharacterPictureCount] = {
        "characters\\ui_character_coconut_big.png", "characters\\ui_character_kiwi_big.png",
        "characters\\ui_character_cherry_big.png",  "characters\\ui_character_carrot_big.png",
        nullptr,                                    nullptr,
        "characters\\ui_character_hotdog_big.png",  "characters\\ui_character_cheddar_big.png",
        "characters\\ui_character_meatball_big.png", "characters\\ui_character_shank_big.png",
        "characters\\ui_character_steak_big.png",   "characters\\ui_character_wedge_big.png",
        "characters\\ui_character_riot_big.png"};
    for (int32_t type = 0; type < kCharacterPictureCount; ++type)
    {
        mCharacterPictures[type] =
            names[type] != nullptr && gResourceManager != nullptr ? gResourceManager->LoadTexture(names[type], true, 1)
                                                                  : nullptr;
    }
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

void UI::ReadSnapShotPosition(const char* fileName, int32_t levelId)
{
    tinyxml2::XMLDocument document;
    if (fileName == nullptr || !ParseLevelXml(document, fileName, levelId))
    {
        throw "No level loaded";
    }
    tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement("SnapShotPosition");
    if (element == nullptr)
    {
        return;
    }
    float* targets[4] = {&mSnapShotPosition.x, &mSnapShotPosition.y, &mSnapShotPosition.z, &mSnapShotPosition.w};
    const char* keys[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i)
    {
        float value = 0.0f;
        if (element->QueryFloatAttribute(keys[i], &value) == tinyxml2::XML_SUCCESS && std::isfinite(value))
        {
            *targets[i] = value;
        }
    }
}
