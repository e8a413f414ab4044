#pragma once

#include "core/math/Vector4.h"
#include "world/SelectionTables.h"

#include <cstdint>
#include <string>

class Texture;
class World;

// What the game knows of the front end: the player's selection and the
// launched level's rules, the timers of page changes and launches that the
// scenery and the level's start follow, the pictures and snapshot targets
// the game draws with, and the few questions only the front end answers.
// The front end (frontend/UI.h) is one of these and fills it; the game
// reads it through gUIState and never sees the menus' pages or buttons.
class UIState
{
public:
    static constexpr int32_t kModeCount = kModeColorCount;
    static constexpr int32_t kCharacterPictureCount = 13;
    static constexpr int32_t kWorldCount = kWorldThemeCount;

    UIState() = default;
    virtual ~UIState() = default;
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    // The current player's colour: the current mode's, white without a mode.
    // The level star and its trail wear it.
    Vector4 CurrentPlayerColor() const
    {
        return mMode >= 0 && mMode < kModeCount ? mModeColors[mMode] : VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // What only the front end answers; without one (tools and tests of the
    // game alone) nothing is shown, saved or repeated.
    // The backdrop theme of the world a level plays in: the selected world's
    // theme, a menu-scene world its own; 0 when nothing is selected.
    virtual int32_t LevelWorldTheme() const { return 0; }
    // Reloads the picture of the current page's first button of level
    // mLevel, so a new screenshot shows at once.
    virtual void ShowLevelImage() {}
    // Shrinks the 1024 x 1024 capture to the level's 256 x 256 picture file
    // (four 8-bit colour planes); 1 when the file was written, else 0 (logged).
    virtual int32_t SaveLevelImage(int32_t mode, int32_t world, int32_t level, Texture* capture) { return 0; }
    // The key repeat: 1 (and the input timer starts again) once the timer
    // passed the delay, the menus' repeat delay when none is given; else 0.
    virtual int32_t InputRepeatReady(const float* delay = nullptr) { return 0; }
    // The page shown (previous false) or the page being left in a page
    // change (previous true): false when there is none, else true with its
    // type (0 root, 1 mode list, 2 world list, 3 level or option list, 4
    // comic pages).
    virtual bool PageType(bool previous, int32_t& type) const { return false; }
    // The menu scene's viewpoints the scene themes are seen from: the ring
    // origin, the title camera and the morph camera.
    struct SceneViewpoints
    {
        Vector4 mRingOrigin = {};
        Vector4 mTitleCamera = {};
        Vector4 mMorphCamera = {};
    };
    virtual SceneViewpoints Viewpoints() const { return {}; }
    // The space level's crystal icon (the HUD's lives); null when not loaded.
    virtual Texture* CrystalIcon() const { return nullptr; }
    // Queues the level handed over (world/LevelPublish.h) for publishing.
    virtual void RequestPublish() {}
    // The level-end page starts again from its rate prompt.
    virtual void RestartLevelEnd() {}
    // The background theme the shared levels' filter narrows to, which
    // also names the player's own levels; -1 all.
    virtual int32_t FilterWorld() const { return -1; }

    int32_t mWorldThemes[kWorldThemeCount] = {};
    float mBackdropPulse = 0.0f;
    float mClock = 0.0f;
    int32_t mShowLevelEnd = 0;
    float mInputTimer = 0.0f;
    Texture* mSelectBackdrop = nullptr; // behind the character-select portraits; white when null
    Texture* mBgFilterTexture = nullptr;
    // Level-image snapshots are drawn into the target; the copy holds the
    // cleared target. Made by the constructor once a GL context exists.
    Texture* mSnapshotTarget = nullptr;
    Texture* mSnapshotCopy = nullptr;
    float mHudAnimPhase = 0.0f; // the HUD star meter's strip phase 0..1
    int32_t mHudAnimFrame = 0;  // its frame 0..31
    Texture* mStarAnimTexture = nullptr; // the HUD star meter's strip
    // What the in-game HUD reads of the front end: the phase of the space
    // level's lives strip (the launched level's title is mLevelDescription).
    float mLivesAnimPhase = 0.0f;
    // Large character pictures by character type; banana and pineapple have
    // none. The skinned characters' outline pass draws with them.
    Texture* mCharacterPictures[kCharacterPictureCount] = {};
    World* mWorlds[kWorldThemeCount] = {};
    int32_t mForward = 0;
    float mLaunchTimer = 0.0f;
    // The level's preview camera: target x and y, distance z (negative) and
    // the start distance w that the game state reads while a level starts.
    Vector4 mSnapShotPosition = {};
    // 1 from the loading of a launched level until the front end is entered
    // again; the game state raises it after a launch.
    int32_t mLaunching = 0;
    float mFreezeTimer = 0.0f;
    int32_t mLevelIntro = 0; // 1 when the level was launched with the camera fly-in
    float mTransitionProgress = 0.0f;
    // The selection: player setting, mode, global world id, world within
    // the mode and level; -1 none.
    int32_t mPlayers = -1;
    int32_t mMode = -1;
    int32_t mWorldId = -1;
    int32_t mWorld = -1;
    int32_t mLevel = -1;
    int32_t mPlayMode = 0; // 0 normal, 1 swap mode, 2 two players
    int32_t mGameType = 0; // the game type of the launched level
    // One colour per single-player mode; placed effects of behaviour 137 take the current one.
    Vector4 mModeColors[kModeColorCount] = {};
    // The launched level's title: the HUD, the rate prompt and the results show it.
    std::string mLevelDescription;
    int32_t mSpaceLevel = 0;      // 1 while the space level is launched
    int32_t mSpaceLevelLives = 5; // lives a space level starts with
};

// The front end as its state; null until it is made at boot. frontend/UI.h
// reads the same pointer as the whole front end (gUI).
extern UIState* gUIState;

// The launched level: 0 a story level of the selection, above 0 the
// player's own level, below 0 a downloaded level.
extern int32_t gCurrentLevelId;
// What starting each music of the menus returned; -1 while it is not
// playing. The menu music (or the music-volume sample), the comic pages'
// story music and the level-end music.
extern int32_t gMenuMusicChannel;
extern int32_t gStoryMusicChannel;
extern int32_t gWinMusicChannel;
