#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class GO_Character;
class Texture;
class UIButton;
class UIPage;

// One entry of the scene's table: everything zero but the two scales.
struct UISceneEntry
{
    UISceneEntry();
    ~UISceneEntry();

    Vector4 mPosition = {};
    Vector4 mOffset = {};
    int32_t mKind = 0;
    int32_t mSlot = 0;
    int32_t mFlags = 0;
    std::string mName;
    std::string mTexture;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
};

// The 3-D menu scene: its own worlds, render targets and scene textures.
class UIScene
{
public:
    static constexpr int32_t kEntryCount = 100;

    static constexpr int32_t kPickupIconCount = 10;
    static constexpr int32_t kIconRowCount = 6;

    // One-time set-up, run by the UI's constructor.
    void Init();
    // The scene's texture sets, on every entry of the menus: the front
    // end's box faces and the scene's own pictures, cached by name.
    void LoadTextures();
    // A launch frees the set again (the level needs the memory); the
    // objects stay, without their pictures, until the menus load it again.
    void ReleaseTextures();
    // Sets up a picture button's animated icon from its menu entry; an entry
    // without an icon leaves the button as it is.
    void BuildButtonIcon(UIButton* button, int32_t players, int32_t mode, int32_t item);
    // Draws a button's icon into its face (slot -1) or into a morph slot.
    void RenderButtonIcon(UIButton* button, int32_t slot);
    // The scene's per-frame step: the menu enemies walk (the rest of the
    // scene's animation is not there yet).
    void Update(float dt);
    // The pictures of the pickups information page, loaded on entering the
    // information pages and released on leaving them.
    void LoadPickupIcons();
    void ReleasePickupIcons();
    int32_t mUpdateCalls = 0;
    int32_t mPickupIconsLoaded = 0;
    // The links drawn between a page's buttons, before its texts.
    void RenderLinks(UIPage* page);

    // Menu-scene enemy walkers.
    // The seven menu enemies stroll about the view outside the Settings
    // pages; run by the scene's update.
    void WalkMenuEnemies();
    // One frame of one enemy's walk: in from beside the view to a point,
    // turn toward it, run there, now and then an idle with a voice line.
    void UpdateMenuEnemy(GO_Character* character);
    // A walk point in front of the front-end camera at height 40: with
    // spread, beside the view (where a walker enters), else inside it.
    Vector4* PickCharacterSpot(Vector4* out, GO_Character* character, int32_t spread);
    UISceneEntry mEntries[kEntryCount];

    // The front end's render passes of the scene.
    // The scene itself, before the pages are drawn.
    void Render();
    // The tint panels: pass 0 unmasked, pass 1 only the tint picture masked
    // by the window in pixel-shader constants 27 and 28.
    void RenderBackdropTint(int32_t pass, int32_t picture);
    void RenderBackdrop(int32_t masked);
    // The title pass: once a frame, before or after the pages.
    void RenderTitleLogo();
    int32_t mTitleLogoCalls = 0;
    void RenderFeaturingPanel();
    // The colour filter's current colour, eased by the front end's render.
    Vector4 mFilterColor = {};

    // What the menu buttons draw besides their own pictures.
    Texture* mComicHolderTop = nullptr;
    Texture* mComicHolderBottom = nullptr;
    Texture* mSquareGlow = nullptr;
    Texture* mControllerPicture = nullptr;
    Texture* mBackstoryPicture = nullptr;
    Texture* mPickupIcons[kPickupIconCount] = {}; // by item of the pickups page
    // The animated icons of the shown page's buttons (row 0, by item) and of
    // the page being left (row 1); the extra icons; the morph sources' icons
    // by page type.
    Texture* mIconTargets[2][kIconRowCount] = {};
    Texture* mIconTargetsExtra[3] = {};
    Texture* mIconMorphTargets[4] = {};
    int32_t mTexturesLoaded = 0;
    int32_t mIconsEnabled = 0; // the icon switch: icons are drawn into faces while it is on
    float mGlowLevel = 1.0f;         // scales the glow colour of reflections and box shapes
    float mMaxHighlightScale = 1.0f; // the largest button highlight scale of the frame
};
