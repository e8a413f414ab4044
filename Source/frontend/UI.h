#pragma once

#include "core/math/Vector4.h"
#include "frontend/UIMenuRecords.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "frontend/UITables.h"
#include "core/base/DerivedView.h"
#include "world/UIState.h"

#include <cstdint>
#include <string>

class Camera;
class GO_Character;
class LightManager;
class Texture;
class UIButton;
class World;

// The single front-end object: the static menu data, the live pages, the
// player's selection that the rest of the game reads (its UIState), the front-end
// textures, the colour tables, the menu characters and the timers of page
// transitions and launches. Built once at boot and never destroyed by the
// game (tests do destroy theirs).
class UI : public UIState
{
public:
    static constexpr int32_t kPageCount = 100;
    static constexpr int32_t kItemCount = 1000;
    static constexpr int32_t kMenuCharacterCount = 14;
    // One level-image file: four 256 x 256 planes.
    static constexpr int32_t kImageBufferBytes = 4 * 256 * 256;
    static constexpr int32_t kSnapshotSize = 1024;

    UI();
    ~UI() override;
    UI(const UI&) = delete;
    UI& operator=(const UI&) = delete;

    // Non-zero: the loading pass (loading page 0, its textures, the camera);
    // 0: the menu pass (the whole menu tree defined and built into pages).
    void Initialize(int32_t loadingOnly);
    // Sets every page definition and menu item of the tree, each under its
    // build context; the menu pass runs it before building the pages.
    void DefineMenuTree();
    // The large character pictures, "UI/characters/ui_character_<name>_big.png".
    void LoadCharacterPictures();
    // The per-frame step of the menus: music, the level-end page, page
    // transitions, the selection, the input, the camera focus, the launch
    // fly-in and the menu scene.
    void Update(float dt);
    // The menu input: walks the selection, steps settings and options, opens
    // and leaves pages, launches levels and quits.
    void HandleInput(float dt);
    // The focus of the shown page (and the page being left) on the selected
    // button, or the camera's fly-in while a level is launched.
    void UpdateFocus(float dt);
    // The fade of comic pages while one is entered or left.
    void UpdateComicSlide();
    // Selects the first button of the current page whose slot is value.
    void SelectValue(int32_t value);
    // Raises the status of an item of the current page's world record.
    void RaiseProgressStatus(int32_t status, int32_t item);
    // The page's parent becomes the current page, with no transition.
    void ReturnToParent(UIPage* page);
    // One frame of the front end: the menu scene, the page's backdrop world
    // with its window at the selected button, the pages and the overlays.
    // loading 1 (the input, before a slow step) adds the loading overlay and
    // draws nothing when the page about to open has its pictures already.
    // Nothing here presents the frame.
    void Render(int32_t loading);
    // The input's frame before a slow step: Render (1), presented at once
    // when it drew, since the frame the main loop swaps comes only after the
    // slow step.
    void ShowLoadingFrame();
    // During a transition, the window at the selected button of the page
    // drawn on top.
    void RenderTransitionWindow();
    // The controller hint panel at the bottom right.
    void RenderButtonHints();
    // The full-screen colour filter: mode 0 on pages of type 0 to 3, mode 1
    // on comic pages; any other mode draws nothing.
    void RenderColourFilter(int32_t mode);
    // The loading overlay in that colour; a colour without alpha takes the
    // scene tint at half strength and a smaller text.
    void RenderLoadingOverlay(Vector4 colour);
    // The title holder and the title text of the shown page (1 UP, 2 UP and
    // before any choice only).
    void RenderPageTitle();
    int32_t LevelWorldTheme() const override;
    bool PageType(bool previous, int32_t& type) const override;
    SceneViewpoints Viewpoints() const override;
    Texture* CrystalIcon() const override;
    void RequestPublish() override;
    void RestartLevelEnd() override;
    int32_t FilterWorld() const override;
    // The level-end page's ground: the window cleared and the played level's
    // world backdrop drawn over it from the page's camera, so nothing of the
    // level's last frame or of an earlier screen of the page stays behind.
    void RenderLevelEndBackdrop();
    // Eases the three menu light directions; run once per page drawn.
    void UpdateSceneLights();
    // The three light directions as pixel-shader constants 21 to 23, tilted
    // by the factor k.
    void UploadSceneLights(float k);
    // A new frame of button drawing: backdrops may be drawn again and the
    // text count starts again.
    void BeginButtonFrame();
    void InitializeWorlds();

    // The page a button's target opens: pages 1 to 99; null for every other
    // target (options, levels, comic panels, none).
    UIPage* PageTarget(int32_t target);
    // Page by index; null when there is none.
    UIPage* GetPage(int32_t index);
    // The colour and material of an entry of the page of (players, mode);
    // white for anything outside the table.
    Vector4 ItemColor(int32_t players, int32_t mode, int32_t entry) const;

    // The game rules a launch sets: play mode (0 normal, 1 swap, 2 two
    // players) and game type (0 morphy, 1 swapzy, 2 countdown, 3 timerun).
    struct LaunchRule
    {
        int32_t mPlayMode = 0;
        int32_t mGameType = 0;
    };
    // The rules of a level of the in-mode world in the mode, for the player
    // setting (1 = 2 UP).
    static LaunchRule LaunchRules(int32_t mode, int32_t world, int32_t players);
    // Launches level of the in-mode world in the mode under that mode's
    // rules. Kind 0: a level button, the camera flies in for kLaunchDuration
    // and then the game state takes over; 1: the level-end page, which
    // completes the switch itself (the menu textures stay); 2: the end of a
    // story, straight into the game state. The level id is the game state's
    // (0 story, above 0 own level, below 0 downloaded level). A level that
    // cannot be read leaves the menus as they were and plays the refusal.
    void LaunchLevel(int32_t world, int32_t level, int32_t mode, int32_t kind, int32_t levelId);
    // Has the game state load the level of the selection (players, mode,
    // world, level) under the rules already set, with the HUD title and the
    // level's description; false when the level could not be read.
    bool LoadSelectedLevel(int32_t levelId);
    // The spaceship's frames, pictures and the crystal icon, which only the
    // space level uses; each does nothing when already in that state.
    void LoadSpaceshipTextures();
    void ReleaseSpaceshipTextures();
    // Releases the level pictures that the level-list buttons loaded by name
    // through the cache.
    void ReleaseLevelImages();
    // Releases the GL pictures of every level button of another world group
    // than the given one (-1: all) and clears those worlds' loaded flags.
    int32_t ReleaseLevelImagesExcept(int32_t worldId);
    void ShowLevelImage() override;
    int32_t mLoadingRenderCalls = 0; // renders with the loading overlay asked by the input
    int32_t SaveLevelImage(int32_t mode, int32_t world, int32_t level, Texture* capture) override;
    // Reads the preview camera position ("SnapShotPosition") of the level
    // file: target x and y, distance (negative) z, start distance w; the
    // last such element wins and a missing value is 0. Throws "No level
    // loaded" when the file cannot be read.
    void ReadSnapShotPosition(const char* fileName, int32_t levelId);

    UIPageDef mPageDefs[kPageCount];
    UIMenuItem mItems[kItemCount];
    UIScene mScene;
    UIPage mPages[kPageCount];
    int32_t mCurrentPageIndex = 0;
    UIPage* mCurrentPage = nullptr;
    UIPage* mLaunchPage = nullptr;
    Camera* mCamera = nullptr;
    int32_t InputRepeatReady(const float* delay = nullptr) override;
    Texture* mBg2Texture = nullptr;
    Texture* mBg3Texture = nullptr;
    Texture* mSceneTexture = nullptr;
    Texture* mLightRayTexture = nullptr;
    Texture* mGroundTexture = nullptr;
    Texture* mGroundNormalTexture = nullptr;
    Texture* mSquareShadowTexture = nullptr;
    Texture* mBlankTexture = nullptr;
    Texture* mLockedSquareTexture = nullptr;
    Texture* mLockedSquare2Texture = nullptr;
    Texture* mLockedIconTexture = nullptr;
    Texture* mTickIconTexture = nullptr;
    Texture* mStarIconTexture = nullptr;
    Texture* mLoadingBlobTexture = nullptr;
    Texture* mLoadingBlobNormalTexture = nullptr;
    Texture* mTickAnimTexture = nullptr;
    Texture* mSquareTexture = nullptr;
    Texture* mCircleTexture = nullptr;
    Texture* mEmptyTexture = nullptr;
    Texture* mStarSkyTexture = nullptr;
    Texture* mLoadingTexture = nullptr;
    // What the menu buttons draw over their faces: the overlay of a selected
    // inverse face and the veil of previews and launches.
    Texture* mSquareInverseSelectedTexture = nullptr;
    Texture* mVeilTexture = nullptr;
    float mAnimPhase[2] = {};
    int32_t mAnimFrame[2] = {}; // frame 0..31 of each phase: frame of 32-frame icon strips
    Texture* mHeroIcons[4] = {};
    Texture* mButtonTextures[4] = {};
    Texture* mFeaturingDiscTexture = nullptr;
    Texture* mHolderButtonTexture = nullptr;
    Texture* mHolderFeaturingTexture = nullptr;
    Texture* mHolderTitleTexture = nullptr;
    Texture* mFeaturingTextures[4] = {};
    Texture* mPauseHolderTexture = nullptr;
    Texture* mAreaClearedTexture = nullptr;
    Texture* mPauseFilterTexture = nullptr;
    Vector4 mSceneTint = {};
    Vector4 mItemTint = {};
    Vector4 mMenuTextColor = {};
    Vector4 mMenuTextShade = {};
    UIPage* mPreviousPage = nullptr;
    float mTransitionTime = 0.0f;
    UIButton* mSlideFrom = nullptr;
    float mSlideTime = 0.0f;
    float mScrollOffset = 0.0f;
    float mPageFade = 0.0f;
    Vector4 mLaunchFrom = {};
    // Four work buffers of level-image files, allocated once.
    uint8_t* mImagePlanes[4] = {};
    Vector4 mCameraLookAt = {};
    float mLaunchProgress = 0.0f;
    Vector4 mButtonCameraA = {};
    Vector4 mButtonCameraB = {};
    Vector4 mButtonCameraC = {};
    Vector4 mButtonCameraD = {};
    int32_t mWorldImagesLoaded[kWorldCount] = {};
    Vector4 mSceneLightTargets[kSceneLightCount] = {};
    Vector4 mSceneLights[kSceneLightCount] = {};
    // Colour (x, y, z) and material (w) of every menu entry; read through ItemColor.
    ItemColorTable mItemColors = {};
    Vector4 mResultColors[kResultColorCount] = {};
    GO_Character* mMenuCharacters[kMenuCharacterCount] = {};
    LightManager* mLightManager = nullptr;
    float mPageFading = 0.0f;
    Vector4 mScroll = {};
    int32_t mCharacterInfoPage = 0;
    int32_t mSpaceshipTexturesLoaded = 0;
    int32_t mMusicPageType = -1;
    int32_t mPrevMusicPageType = -1;

    // What the game state reads of the front end's besides.
    Texture* mFadeTexture = nullptr;
    Texture* mPausePanelTexture = nullptr;
    Texture* mPauseOverlayTexture = nullptr;
    Texture* mPauseRowTextures[3] = {};
    // Below or at 0 lets new small meshes draw from the small buffer sets.
    float mTransition = 0.0f;
    // The level-end page's own lights: sent with every drawn object while
    // mLightFlag is set and no level exists.
    int32_t mLightFlag = 0;

    // What the menu buttons' motion reads besides. The three push settings
    // (locked buttons, plain pages, inverse pages) as (lift, push along the
    // line from the viewer), and the push target the selected button's
    // wobble springs toward; each button writes the target in its update.
    Vector4 mPushScales[3] = {VectorSet(0.0f, -3.0f, 0.0f, 0.0f), VectorSet(1.0f, -8.0f, 0.0f, 0.0f),
                              VectorSet(0.5f, -6.0f, 0.0f, 0.0f)};
    Vector4 mPushTarget = {};
    // Not 0: replaces the launch timer's fraction, and buttons keep to the
    // unmatched transition rules.
    float mLaunchOverride = 0.0f;
    // The launch fraction past which the launched button fades out.
    float mLaunchStartFraction = 0.6f;
    float mSceneSlide = 0.0f; // horizontal slide of the menu scene in a transition
    float mTextOffset = 0.0f; // x offset of the shown page's texts in a backward transition
    // The colour level-list buttons with an image take their tint from.
    Vector4 mImageTint = {1.0f, 1.0f, 1.0f, 1.0f};
    // Per global world id, 1 once its backdrop was drawn in this frame, in
    // the window at the selected button or inside a button: each is drawn
    // at most once a frame.
    int32_t mWorldDrawn[kWorldCount] = {};

    // Draws menu character index (mode not 0), or the holder's icon
    // character at index (mode 0), into the 256 x 256 target through the
    // editor's off-screen camera, at the framing scale; the second value is
    // not read. Nothing before the editor and player slot 0 exist.
    void RenderMenuCharacter(int32_t index, float ignored, float scale, Texture* target, UIButton* holder,
                             int32_t mode);

    // A level's preview picture into a button's empty texture; 1 when loaded.
    int32_t LoadLevelImage(int32_t mode, int32_t world, int32_t group, int32_t level, Texture* texture);
    // The file step of LoadLevelImage: the picture file of the selection
    // into the four colour planes. 1 when read whole; 0 when a shared or own
    // level has no picture, or (logged) when the file is missing, short or
    // of another size than four whole planes.
    int32_t ReadLevelImageFile(int32_t mode, int32_t world, int32_t level);
    // The four 256 x 256 colour planes (r, g, b, a) of the picture read last.
    const uint8_t* LevelImagePlane(int32_t plane) const { return mImagePlanes[plane & 3]; }

private:
    // The steps of the constructor, in their order.
    void ResetMembers();
    void FillTables();
    void CreateTextures();
    void LoadTextures();
    void CreateMenuCharacters();
    // The steps of Initialize.
    void LoadLoadingPassTextures();
    void LoadMenuPassTextures();
    void BuildLoadingPage();
    void BuildLivePages();
    // One defined page: title, icon, path icons and its entries; mode pages
    // and stages count along in the two counters.
    void BuildLivePage(int32_t id, int32_t& modePages, int32_t& stage, bool& firstButton);
    void FinishInitialize();
    // The steps of a launch that could not read its level, and of the
    // frame's backdrop world.
    void FailLaunch(int32_t kind);
    // Sets gCurrentWorld for the frame and answers the world id whose
    // backdrop is drawn, or -1.
    int32_t SelectBackdropWorld();
    // The steps of Render: the frame (false when nothing was drawn), the
    // loading shortcut, the start-up switch, the fly-in capture, the scene
    // and icons, the backdrop world, the windows cut at a page's selected
    // button, and the pages.
    bool RenderFrame(int32_t loading);
    bool NextPageImagesLoaded() const;
    void AutoLaunch();
    void RenderFlyInCapture();
    void RenderSceneAndIcons();
    void RenderBackdropWorld(int32_t worldId);
    void LookAtFromEye(const Vector4& eye);
    void RenderButtonWindow(const UIPage* page, float side, int32_t raise);
    void RenderPages();
    // The steps of Update and HandleInput.
    void UpdateMusic();
    void TrackSelection();
    void UpdateTransition(float dt);
    void UpdateLaunch(float dt);
    void FlyCamera();
    void ClampFocus(UIPage* page, float& x, float blend, bool previous);
    bool StepRight(UIPage* page, float delay, bool comicConfirm);
    bool StepLeft(UIPage* page, float delay);
    void MoveSelection(UIPage* page, int32_t value, int32_t step);
    void ApplySetting(UIPage* page);
    void PageWorkshop(UIPage* page, int32_t pageStep);
    void OpenPage(UIPage* page, int32_t target);
    bool Confirm(UIPage* page, int32_t startTarget, bool lastComic);
    bool ConfirmLevel(UIPage* page, int32_t target, bool lastComic);
    void LockedEntry(UIButton* button);
    bool OptionInput(int32_t startTarget, float delay);
    void FinishInput(UIPage* page, UIButton* startButton);
};

// The front end as a whole: the same pointer as gUIState.
inline DerivedView<UI, UIState, &gUIState> gUI;

// The picture the boot shows while it loads; the front end lets it go once
// its first pages are up.
extern Texture* gLoadingCover;
extern std::string gLoadingCoverName;
// The Difficulty setting: 0 easy, 1 medium, 2 hard.
extern float gDifficulty;
// The fly-in fraction from which the backdrop shows the level's frame:
// 0.9 at start, recomputed in every fly-in frame from the level's camera
// distance.
extern float gLaunchFadeStart;
// A start-up switch: 0 or more launches that level of the first world of
// the Adventure at once. Nothing sets it.
extern int32_t gAutoLaunchLevel;
// Not 0: the level-end page shows at once. Nothing sets it.
extern int32_t gLevelEndPreview;
