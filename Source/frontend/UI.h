#pragma once

#include "core/math/Vector4.h"
#include "render/LightManager.h"

#include <cstdint>

class Texture;

// One menu page.
class UIPage
{
public:
    float mTimeShown = 0.0f; // seconds this page has been shown
    // The selection that leads to this page (-1 unset): player group, mode
    // and in-mode world; the level-end page's unlock rules read them.
    int32_t mPlayers = -1;
    int32_t mMode = -1;
    int32_t mWorld = -1;
    int32_t mEntryCount = 0;   // selectable entries counted by the menu tree
    int32_t mSelectedSlot = 0; // selection slot of the selected button
};

// The 3-D menu scene.
class UIScene
{
public:
    void LoadTextures();
};

// The single front-end object.
class UI
{
public:
    UI();

    // 1 = the loading-screen set only, 0 = everything.
    void Initialize(int32_t loadingOnly);
    // The large character pictures, "UI/characters/ui_character_<name>_big.png".
    void LoadCharacterPictures();
    void Update(float dt);
    void Render(int32_t flag);
    void InitializeWorlds();

    // Page by index; null when there is none.
    UIPage* GetPage(int32_t index);

    static constexpr int kPageCount = 2;
    static constexpr int kModeCount = 5;
    static constexpr int kCharacterPictureCount = 13;

    // Loads the selected level into the game state and switches to it.
    void LaunchLevel();
    // Shrinks the 1024 x 1024 capture to the level's 256 x 256 picture file
    // (four 8-bit colour planes); 1 when the file was written, else 0 (logged).
    int32_t SaveLevelImage(int32_t mode, int32_t world, int32_t level, Texture* capture);

    int32_t mLaunching = 1;   // 0 until the first game update after a launch
    // Two follow values and a distance handed to player 0's camera on a
    // reload, and the distance read while a level starts.
    float mLevelCameraValues[4] = {0.0f, 0.0f, -92.0f, -92.0f};
    Texture* mFadeTexture = nullptr;
    Texture* mPausePanelTexture = nullptr;
    Texture* mPauseOverlayTexture = nullptr;
    Texture* mPauseRowTextures[3] = {};
    float mFreezeTimer = 0.0f;
    int32_t mCurrentPageIndex = 0;
    UIPage* mCurrentPage = nullptr;
    float mBackdropPulse = 0.0f;
    float mClock = 0.0f;
    int32_t mShowLevelEnd = 0;
    int32_t mPlayMode = 0;        // 0 normal, 1 swap mode, 2 two players
    int32_t mSpaceLevel = 0;      // 1 while the space level is launched
    int32_t mSpaceLevelLives = 5; // lives a space level starts with
    int32_t mLevelIntro = 0;      // 1 when the level was launched with the camera fly-in
    int32_t mMode = 0; // the selected game mode
    // The rest of the selection that names story level files.
    int32_t mPlayers = 0;
    int32_t mWorld = 0;
    int32_t mLevel = 0;
    int32_t mGameType = 0;            // the game type of the launched level
    Vector4 mSnapShotPosition = {};   // the level's preview camera position
    int32_t mMenuMusic[2] = {-1, -1}; // the two menu music handles; -1 silent
    // Large character pictures by character type; banana and pineapple have
    // none. The skinned characters' outline pass draws with them.
    Texture* mCharacterPictures[kCharacterPictureCount] = {};

    // Reads the preview camera position ("SnapShotPosition") of the level
    // file; throws "No level loaded" when the file cannot be read.
    void ReadSnapShotPosition(const char* fileName, int32_t levelId);
    // One colour per mode; placed effects of behaviour 137 take the current one.
    Vector4 mModeColors[kModeCount] = {{0.9f, 0.5f, 0.6f, 1.0f}, {0.9f, 0.5f, 0.6f, 1.0f}, {0.9f, 0.5f, 0.6f, 1.0f},
                                       {0.9f, 0.5f, 0.6f, 1.0f}, {0.9f, 0.5f, 0.6f, 1.0f}};
    UIScene mScene;
    UIPage mPages[kPageCount];
    // Below or at 0 lets new small meshes draw from the small buffer sets.
    float mTransition = 0.0f;
    // The 1024 x 1024 level-image capture and its cleared scratch copy;
    // made by the constructor once a GL context exists.
    Texture* mSnapshotTexture = nullptr;
    Texture* mSnapshotScratch = nullptr;
    // The level-end page's own lights: sent with every drawn object while
    // mLightFlag is set and no level exists.
    int32_t mLightFlag = 0;
    LightManager mLightManager;
};

extern UI* gUI;
// The launched level: 0 a story level of the selection, above 0 the
// player's own level, below 0 a downloaded level.
extern int32_t gCurrentLevelId;
