#pragma once

#include "core/math/Random.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

class GO_Character;
class Texture;
class UIButton;
class UIPage;
class World;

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

// The second light of the enemy menu characters, kept from frame to frame:
// its direction follows the selected button, its colour the selected entry
// (and the first pad's right stick and trigger nudge it).
extern Vector4 gMenuLightDirection;
extern Vector4 gMenuLightColor;

// The backdrop's values shared by every scene: the positions of the eight
// light rays, each in (0, 1]; the ground light's direction, its targets
// (side and strength, colour; rewritten every frame) and its position (y
// rewritten every frame); the colour the ring eases toward (rewritten every
// frame) and the ring's pixel parameter.
constexpr int32_t kRayCount = 8;
extern float gRayPhases[kRayCount];
extern Vector4 gGroundLightDir;
extern Vector4 gGroundLightParams;
extern Vector4 gGroundLightTarget;
extern Vector4 gGroundLightPos;
extern Vector4 gRingTargetColor;
extern Vector4 gRingPixelParam;

// The living backdrop of the front end: ten scene worlds (100..103 the
// title backdrops by page type, 104 the menu horizon, 105 the start
// backdrop, 106..109 the morph backdrops by page type) blended as the
// player moves between page types, two scene cameras, the ring strip, a
// morphing sky, the backdrop's pictures morphed on the graphics card, the
// menu characters animated, lit and drawn into their own pictures, and the
// ground's gloss fading between the materials of the selected entries. It
// also holds the front end's scene-wide textures, which come and go as one
// set (LoadTextures, ReleaseTextures). Built once with the UI.
class UIScene
{
public:
    static constexpr int32_t kEntryCount = 100;
    static constexpr int32_t kWorldCount = 10;
    static constexpr int32_t kFirstWorldIndex = 100;
    static constexpr int32_t kTitleCopyCount = 50;
    static constexpr int32_t kMorphTargetCount = 50;
    static constexpr int32_t kLogoNormalMapCount = 17;
    static constexpr int32_t kSkyCount = 4;
    static constexpr int32_t kPickupIconCount = 10;
    static constexpr int32_t kPickupIconFiles = 7;
    // The crystal's slot, shared with the space level's pictures; the HUD
    // draws the lives from it.
    static constexpr int32_t kCrystalIcon = 6;
    // Icon slots: a row for the shown page and one for the page being left,
    // each with a target for every position a page holds; the extra icons
    // by the page type a twin mirrors.
    static constexpr int32_t kIconRowCount = 20;
    static constexpr int32_t kIconExtraCount = 5;
    static constexpr int32_t kIconMorphCount = 4;
    static constexpr int32_t kCharacterOrderCount = 20;
    static constexpr int32_t kPointLightCount = 14;
    static constexpr int32_t kTargetSize = 256;
    static constexpr int32_t kSceneTextureWidth = 2048;
    static constexpr int32_t kSceneTextureHeight = 256;
    static constexpr int32_t kSkyMorphWidth = 512;
    static constexpr int32_t kSkyMorphHeight = 128;
    // Pixel slots of the texture morphs, by their programs.
    static constexpr int32_t kPixelLavaMorph = 20;
    static constexpr int32_t kPixelMorphUI = 50;
    static constexpr int32_t kPixelMorphUI2 = 51;

    UIScene();
    ~UIScene();
    UIScene(const UIScene&) = delete;
    UIScene& operator=(const UIScene&) = delete;

    // One-time set-up, run by the UI's constructor: the scene worlds, the
    // empty texture objects the texture set fills, the morph targets and the
    // sky, and the scene's starting values.
    void Init();
    // The front end's per-frame scene step: title and morph blends with
    // their cameras, and the horizon world. Nothing on comic pages.
    void Update(float dt);
    // The scene's passes of the frame, before the pages are drawn: the ring
    // strip, the sky, the ground fade and, while the texture set is loaded,
    // the backdrop morph and the menu characters. Nothing on comic pages.
    void Render();
    // The horizon world into the two halves of the UI's scene texture.
    void RenderRing();
    // The sky cycle; the sky picture is morphed on every sixth call only.
    void UpdateSky();
    // The ground's material fade toward the selected entry's material.
    void UpdateGround(float dt);
    // The morph world's pictures morphed from the lower to the upper world's.
    void RenderMorph(int32_t force);
    // The menu characters: posed, animated, lit and drawn into their pictures.
    void RenderMenuCharacters(float dt);
    // The enemies' lights: the scene light toward the selected button and
    // the point light before the camera.
    void SetEnemyLights(GO_Character* character);
    // One point light of the menus from position toward target; the other
    // thirteen are dark.
    void SetPointLight(Vector4 position, Vector4 target);
    // The front end's one texture-morph pass: target gets a blended from a to
    // b by t. select picks what the pass continues from (stage 0): b when
    // positive, a when negative, target's own last picture at 0.
    void BlendPass(Texture* target, Texture* a, Texture* b, float t, int32_t select, int32_t pixelShader);
    // One target of a strip of morph steps: its two pictures and where its
    // rectangle starts along the top of the window-sized target.
    struct MorphStripEntry
    {
        Texture* target = nullptr;
        Texture* a = nullptr;
        Texture* b = nullptr;
        int32_t x = 0;
    };
    // The float fields of every record both worlds use go from 'from' toward
    // 'to' by t into result; links, texture and highlight stay.
    static void BlendWorlds(const World* from, const World* to, World* result, float t);

    // The scene's texture sets, loaded at boot and on every entry of the
    // menus: the front end's shared pictures, the scene's own pictures and
    // images for the scene's render targets.
    void LoadTextures();
    // A launch frees the set again (the level needs the memory); the
    // objects of the targets stay, without their pictures.
    void ReleaseTextures();
    // The pictures of the pickups information page, loaded on entering the
    // information pages and released on leaving them.
    void LoadPickupIcons();
    void ReleasePickupIcons();

    // The menu buttons' animated icons.
    // Sets up a picture button's animated icon from its menu entry (the
    // page's players and mode and the entry's position); an entry without an
    // icon leaves the button as it is. Needs no texture set.
    void BuildButtonIcon(UIButton* button, int32_t players, int32_t mode, int32_t item);
    // Puts a button's parts together into the icon target of its slot (extra
    // target -1), or into the extra target a twin mirrors.
    void RenderButtonIcon(UIButton* button, int32_t extraTarget);
    // The button's icon characters, each into the morph target of its hero.
    void RenderIconCharacters(UIButton* button);
    // The button's picture or character morphs into its own targets.
    void RenderIconMorph(UIButton* button);
    // The slot rule, shared by the icon render and the button render: the
    // item position on the shown page (0..19), on the page being left
    // (20..39), or the extra target (40..44); -1 when there is none.
    static constexpr int32_t kIconSlotCount = 2 * kIconRowCount + kIconExtraCount;
    int32_t IconSlot(const UIButton* button, int32_t extraTarget) const;
    Texture* IconSlotTarget(int32_t slot) const;
    // Part pictures that could not be read, each logged once.
    std::vector<std::string> mIconPartsMissing;
    int64_t mIconsComposed = 0; // icons put together into their slots so far
    // What each slot was last drawn from (0: nothing yet): an icon at rest
    // whose parts did not move since is not drawn again. The texture set's
    // release forgets them all (the targets lose their pictures).
    uint64_t mIconSlotDrawn[kIconSlotCount] = {};
    void ForgetDrawnIcons();
    // The icon figures' own random sequence: their set-up, poses and draws
    // run on it, so that the menu's decoration never moves the game's.
    uint32_t mIconRandomState = kRandomStartState;
    // What the icon builder made for the buttons (their own morph targets
    // and icon figures), the scene's to free when the front end goes.
    std::vector<Texture*> mIconButtonTargets;
    std::vector<GO_Character*> mIconButtonHeroes;
    // The links drawn between a page's buttons, before its texts.
    void RenderLinks(UIPage* page);

    // One frame of one enemy's walk: in from beside the view to a point,
    // turn toward it, run there, now and then an idle with a voice line.
    void UpdateMenuEnemy(GO_Character* character);
    // A walk point in front of the front-end camera at height 40: with
    // spread, beside the view (where a walker enters), else inside it.
    Vector4* PickCharacterSpot(Vector4* out, GO_Character* character, int32_t spread);

    UISceneEntry mEntries[kEntryCount];

    // The front end's backdrop passes, drawn around the pages.
    // The tint panels: pass 0 unmasked, pass 1 only the tint picture masked
    // by the window in pixel-shader constants 27 and 28.
    // Both passes publish the scene and item tints the overlays read.
    void RenderBackdropTint(int32_t pass, int32_t picture);
    // The sky band, the ring's colour, the ground wall, the light rays, the
    // world ring and (behind comic pages) the comic backdrop. masked 1: the
    // clipped copy seen through the window of a page transition.
    void RenderBackdrop(int32_t masked);
    // The layers of the backdrop pass, each with the pass's masked flag.
    void RenderSkyBand(int32_t masked);
    void RenderGroundWall(int32_t masked);
    void RenderLightRays(int32_t masked);
    // The comic pages' backdrop: nothing in the masked pass.
    void RenderComicBackdrop(int32_t masked);
    // The ground's pixel constants and the eased ground light; p's fourth
    // component is the light's side and strength while nothing is selected.
    void SetGroundLights(Vector4 p);
    // The title pass: once a frame, before or after the pages.
    void RenderTitleLogo();
    int32_t mTitleLogoCalls = 0;
    void RenderFeaturingPanel();

    // The title scenery, the featuring panel and the menu enemies.
    // The mirror factor (1) and the two scale values the scenery vertex
    // program reads for the title scenery: low and deep on the first
    // screen, opening up as the morph position reaches 1.
    Vector4 TitleSceneryScale() const;
    // The morph world four times, outline then shrub program, each as it
    // stands and mirrored; and the logo before the camera.
    void DrawTitleScenery();
    void DrawTitleLogo();
    // Where the featuring panel stands: 0 in place, 1 (or more, during a
    // launch) slid out to the left.
    float FeaturingSlide() const;
    // The heroes the panel shows, by hero (coconut, kiwi, cherry, carrot);
    // false when the panel has nothing to say on this page.
    bool FeaturedHeroes(bool (&featured)[4]) const;
    // The seven enemies of the scene standing in it: each call takes the
    // order one bubble pass toward far-to-near, then draws each enemy's
    // reflection, shadow and figure from its picture. The argument is not
    // used.
    void RenderMenuEnemies(int32_t unused);
    void SortMenuEnemies();

    Texture* mLogoNormalMaps[kLogoNormalMapCount] = {};
    // Per layer texture of title world 100; images come with the texture set.
    Texture* mTitleCopies[kTitleCopyCount] = {};
    Texture* mTitleCopiesAlt[kTitleCopyCount] = {};
    // Per record slot 0..49 of morph world 105: the slot's morphed picture,
    // the size of the record's own texture; null for slots without one.
    Texture* mMorphTargets[kMorphTargetCount] = {};
    // The animated icons of the shown page's buttons (row 0, by item) and of
    // the page being left (row 1); the extra icons; the morph sources' icons
    // by page type.
    Texture* mIconTargets[2][kIconRowCount] = {};
    Texture* mIconTargetsExtra[kIconExtraCount] = {};
    Texture* mIconMorphTargets[kIconMorphCount] = {};
    Texture* mSkyTextures[kSkyCount] = {};
    Texture* mSkyMorph = nullptr; // the morphed sky, 512 x 128
    Texture* mSelectedTexture = nullptr;
    Texture* mLeftLightTexture = nullptr;
    // What the menu buttons and backdrop panels draw besides their own pictures.
    Texture* mComicHolderTop = nullptr;
    Texture* mComicHolderBottom = nullptr;
    Texture* mComicSpots = nullptr;
    Texture* mSquareGlow = nullptr;
    Texture* mComicBackground = nullptr;
    Texture* mCharacterShadow = nullptr;
    Texture* mLogoOval = nullptr;
    Texture* mControllerPicture = nullptr;
    Texture* mBackstoryPicture = nullptr;
    Texture* mPickupIcons[kPickupIconCount] = {}; // by item of the pickups page
    Texture* mLogoTexture = nullptr;

    float mSkyPhase = 0.0f;    // 0..4 through the four skies
    float mSkyFraction = 0.0f; // the phase's fractional part
    int32_t mSkyRestart = 1;   // 1 until the first sky morph ran
    int32_t mSkyCalls = 0;     // sky updates since the last sky morph
    int32_t mSkyFrom = 0;      // the two skies of the phase: from, and to (the next, 4 wraps to 1)
    int32_t mSkyTo = 1;
    Vector4 mSkyScroll = {};
    Vector4 mRingWindow = {};
    int32_t mUseAltCopies = 0;

    World* mWorlds[kWorldCount] = {};
    int32_t mTitleLower = 0;
    int32_t mTitleUpper = 0;
    float mTitleFraction = 0.0f;
    float mTitlePosition = 0.0f;
    Vector4 mTitleCameraKeys[4] = {};
    Vector4 mTitleCamera = {};
    Vector4 mRingOrigin = {};
    float mRingSecondX = 0.0f;
    Vector4 mRingColor = {};
    // The ring as last laid out: its keyframe (x outer half-width, y outer
    // half-height, z inner half-width, w inner half-height), its point
    // count and the angle between points (radians), and the points of its
    // outer and inner ellipse.
    static constexpr int32_t kRingPointCapacity = 1000;
    Vector4 mRingShape = {};
    int32_t mRingPointCount = 0;
    float mRingStep = 0.0f;
    Vector4 mRingOuter[kRingPointCapacity] = {};
    Vector4 mRingInner[kRingPointCapacity] = {};
    int32_t mRingQuadsDrawn = 0; // quads of the ring drawn by the last backdrop pass
    World* mTitleBlend = nullptr;
    World* mTitleWorld = nullptr;
    int32_t mMorphLower = 5;
    int32_t mMorphUpper = 5;
    float mMorphFraction = 0.0f;
    float mMorphPosition = 0.0f;
    Vector4 mMorphCameraKeys[3] = {};
    Vector4 mMorphCamera = {};
    World* mMorphBlend = nullptr;
    World* mMorphWorld = nullptr;
    int32_t mMorphBlending = 0;
    // Frames the backdrop morph has drawn under the same worlds, fraction
    // and start; at kMorphSteadyFrames its targets hold their settled
    // pictures and the passes stop until any of them changes (or the
    // texture set comes or goes, which sets this back to 0).
    static constexpr int32_t kMorphSteadyFrames = 8;
    int32_t mMorphSteadyFrames = 0;
    int32_t mMorphDrawnLower = -1;
    int32_t mMorphDrawnUpper = -1;
    float mMorphDrawnFraction = 0.0f;
    int32_t mMorphDrawnSelect = 0;
    int64_t mMorphPassesRun = 0; // blend passes of the backdrop morph so far

    float mFeatureLight = 0.0f;
    Vector4 mFeatureLightColor = {};
    Vector4 mSkyColor = {};
    Vector4 mSkyTargetColor = {};
    Vector4 mRaysColor = {};
    Vector4 mRaysTargetColor = {};
    float mCoconutBob = 0.0f;
    // x the inner radius of the menu point light, y its outer radius as last set.
    Vector4 mPointLight = {};
    Vector4 mPointLightColor = {};
    Vector4 mGroundLightColor = {};
    Vector4 mGroundLightParams = {};
    float mGroundFadeTime = 0.0f;
    float mGroundBlend = 0.0f; // 0..1 through the fade
    int32_t mGroundMaterial = 0;      // the material the ground fades to
    int32_t mGroundMaterialShown = 1; // the material it fades from
    float mGroundGloss = 1.0f;
    int32_t mCharacterOrder[kCharacterOrderCount] = {};
    float mGroundAnchorX = 0.0f;
    Vector4 mFilterColor = {};
    // The brightest button highlight of the last page render: pages set it
    // to 1 before their buttons raise it.
    float mButtonPulse = 0.0f;
    int32_t mTexturesLoaded = 0;
    // The backdrop's layers, one bit each in the log of missing pictures.
    enum BackdropLayer : int32_t
    {
        kLayerSky,
        kLayerStars,
        kLayerRays,
        kLayerGround,
        kLayerTintPicture,
        kLayerLeftLight,
        kLayerGlow,
        kLayerRing,
        kLayerComic,
        kLayerComicSpots,
    };
    uint32_t mMissingPictureLogged = 0;
    int32_t mPickupIconsLoaded = 0;
    int32_t mIconsEnabled = 1; // the icon switch: icons are drawn into faces while it is on
    float mGlowLevel = 1.0f;   // scales the glow colour of reflections and box shapes

private:
    // The backdrop's steps. The page transition touches a page type: the
    // entered page is of it going forward, or the page left going back.
    bool TransitionTouches(int32_t type) const;
    // A picture a layer can draw; one whose file could not be read is
    // logged once per layer.
    bool LayerPicture(const Texture* texture, int32_t layer, const char* name);
    void ScrollSky();
    void DrawSkySegments(int32_t masked, float bottom, float alpha);
    void DrawStarField(int32_t masked, float alpha);
    Vector4 GroundShading() const;
    void DrawGroundQuads(const Vector4 (&corners)[4], const Vector4& shading, float drift);
    void SetGroundLightTargets(const Vector4& p);
    // The ring's keyframe for the morph position (written during the start
    // pulse), its points, its picture window and its strip of quads.
    float LayOutRing();
    void UpdateRingWindow(float p);
    void DrawRingStrip(int32_t masked);
    // The tint panels' two colours and their draws.
    Vector4 SceneTint() const;
    Vector4 ItemTint() const;
    void DrawTintPanels(int32_t pass, Texture* picture, Vector4& tint);
    void DrawLaunchGlow(const Vector4& tint);

    // The steps of Update.
    void UpdateTitleBlend(int32_t pageType, float dt);
    void UpdateTitleCamera();
    void UpdateMorphBlend(int32_t pageType, float dt);
    void UpdateMorphWorlds(float dt);
    void UpdateMorphCamera();
    // The step of RenderMorph that tells whether its targets may still change.
    bool MorphInputsHeld(int32_t select);
    // passes runs of BlendPass over every target of the strip together: each
    // step draws all their rectangles side by side, then copies each out, so
    // the software rasteriser is waited on once a step, not once a target.
    void BlendStrip(const MorphStripEntry* entries, int32_t count, float t, int32_t select, int32_t pixelShader,
                    int32_t passes);
    // One step of BlendStrip: stage 0 chosen by select as in BlendPass.
    static void DrawStripStep(const MorphStripEntry* entries, int32_t count, float t, int32_t select,
                              int32_t pixelShader);
    // The steps of RenderMenuCharacters, by where the character stands.
    void PoseOnSettingsPage(GO_Character& character);
    void PoseHero(GO_Character& character);
    void SetHeroLights();
    // The steps of the icon render.
    void NoteMissingIconPart(const Texture* part, const char* name);
    Texture* IconPartPicture(const UIButton& button, int32_t part) const;
    void DrawIconParts(const UIButton& button, int32_t pixelShader, float brightening) const;
    void MorphTwice(Texture* target, Texture* a, Texture* b, float t, int32_t select);
    uint64_t IconSignature(const UIButton& button, const Texture* target) const;
    void FreeIconHeroes();
    // The steps of Init and LoadTextures.
    void CreateMorphTargets();
    void LoadMenuSetFiles();
    void GiveTargetImages();
    void ReleaseTargetImages();
};
