#pragma once

#include "backgrounds/BackgroundObject.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

class Camera;
class File;
class Texture;
struct ThemeTextureSet;

constexpr int32_t kWorldObjectCount = 200;
constexpr int32_t kWorldTextureCount = 100;
constexpr int32_t kWorldTextureNameLength = 64; // the terminating zero included
constexpr int32_t kWorldLevelRows = 20;
constexpr int32_t kWorldHeroColumns = 4; // CharacterType 0 coconut, 1 kiwi, 2 cherry, 3 carrot
constexpr int32_t kWorldTallyTypes = 20;
constexpr int32_t kWorldHorizonStrips = 5;
constexpr int32_t kWorldStripVertices = 200;
constexpr int32_t kWorldStripIndices = 300;
// The pixel and vertex slots that draw the scenery records: the shaders
// "ScreenMask3dPixel" and "ScreenMask3dVertex".
constexpr int32_t kWorldPixelShader = 38;
constexpr int32_t kWorldVertexShader = 26;

// A menu-backdrop strip (negative themes only).
struct HorizonStrip
{
    float x;
    float y;
    float width;
    float height;
    int32_t index;
};

struct WorldVertex
{
    float x, y, z, u, v;
};
static_assert(sizeof(WorldVertex) == 20);

// The scenery behind one world of the game or one front-end scene: up to
// 200 scenery records read from the theme's background-data file, the
// theme's plate and layer textures, the fog colours, and per level of the
// world the flags of the four heroes it offers (the available-characters
// file). Both files are little-endian and live in the assets. Worlds are made
// once and live as long as the game.
class World
{
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of a global world id (0..29, theme from the front end's
    // table) or of a menu-scene backdrop (100 and above, its own theme,
    // whose textures load at once): textures, background data, characters.
    void Initialize(int32_t index);
    // The first free record, given the smallest id no record carries and its
    // slot; null when all 200 are used.
    BackgroundObject* AllocBackgroundObject();

    void LoadAvailableCharacters(int32_t index);
    void SaveAvailableCharacters(int32_t index);
    void LoadBackgroundData(int32_t theme);
    // False, with a log line and the old file left whole, when the file
    // cannot be written or a saved value is not a finite number.
    bool SaveBackgroundData(int32_t theme);
    void LoadBackgroundTextures(int32_t theme);
    void UnloadBackgroundTextures();
    // The draw list of the used records in ascending depth (one per depth).
    // Run after a load, an add, a spawn, a link or a move in depth; never per frame.
    void SortBackgroundObjects();
    // Parent and child links of the first mObjectCount records, from their
    // ids, after a load: links that would run in a circle are dropped, and
    // each record's next child slot becomes its first free one.
    void LinkBackgroundObjects();
    // The scenery back to its records as last read or saved: the blinks,
    // spawners, drifting copies and every other behaviour start over. A
    // level starts its world's scenery there, so its random draws (blinks
    // and spawned puffs take them from the game's generator) come as they
    // did when the level was first played.
    void RestartScenery();
    // Hangs child below parent, as the editor's background page links: the
    // child keeps its place, now held in the parent's frame, at a depth of
    // its own next to the parent's, and leaves any parent it had. Linking an
    // object to itself detaches it from its parent and its children. False,
    // with nothing changed, when the parent's 20 child slots are taken, when
    // the parent hangs below the child, or when either is not this world's.
    bool LinkBackgroundObject(BackgroundObject* child, BackgroundObject* parent);
    // The layer texture at the index; null when the index lies outside the
    // textures this world holds (indices come from files, blinks and spawners).
    const Texture* LayerTexture(int32_t index) const;
    // A depth at or nearer than z that no record holds (free ones included):
    // 0.001 nearer while one does.
    float UniqueBackgroundDepth(float z) const;

    // Keeps the camera-following weather emitters (behaviour 112) at the
    // camera, and fades them out over a launched level's first 2 seconds.
    void UpdateWeather(float dt);
    // UpdateBackground with the world's own theme.
    void Update(float dt);
    // Texture and data upkeep (one world holds its theme's textures at a
    // time; an own or shared level follows the shared-level filter's world),
    // then one frame of the scenery or of the menu panorama.
    void UpdateBackground(int32_t theme, float dt);
    // The plate, the scenery farthest first (or the panorama) and the
    // overlays. offset shifts the plate in pixels; overlay above 0 lays the
    // filter picture over the window with that alpha, below 0 a white veil;
    // maskX and maskY are the device-space corners of the quad the masked
    // programs keep; freezeFrame above 0 shows the frozen frame during a
    // launch; logoCameraX, when not 0, is the horizon scene's camera x. The
    // active camera is as it was afterwards.
    void RenderBackground(int32_t theme, Vector4 offset, float overlay, Vector4 maskX, Vector4 maskY,
                          float freezeFrame, float logoCameraX);
    // One panorama layer cut in four slices that sway with the wave.
    void DrawSwayingLayer(float x, float y, float z, float width, float height, Texture* texture, float wave);
    // One turning sun ray of the panorama.
    void DrawSunRay(float angle, float length);

    int32_t mWorldIndex = 0; // global world id 0..29, or 100..109 for menu backdrops
    int32_t mTheme = 0;      // the theme of its textures, background data and music
    BackgroundObject* mObjects[kWorldObjectCount] = {};
    BackgroundObject* mDrawList[kWorldObjectCount] = {}; // ends at its first null
    int32_t mObjectCount = 0; // records in the last background-data file read or written
    // The records as last read or saved, and their count, for RestartScenery.
    std::vector<BackgroundRecord> mSceneryStart;
    int32_t mSceneryStartCount = 0;
    char mTextureNames[kWorldTextureCount][kWorldTextureNameLength] = {};
    Texture* mTextures[kWorldTextureCount] = {};
    int32_t mTextureCount = 0;
    // Per level row, the flag of each hero (non-zero: the level offers it).
    // 1 until a file says otherwise, as the reader's own default.
    int32_t availableCharacters[kWorldLevelRows][kWorldHeroColumns] = {};
    Texture* mBackdrop = nullptr;
    HorizonStrip mHorizonStrips[kWorldHorizonStrips] = {};
    float mMenuSpin = 0.0f;
    float mMenuSpinAngles[9] = {};
    float mMenuSpinOffsets[10] = {};
    float mMenuSpinValues[10] = {};
    float mMenuWaves[10] = {};
    float mMenuWaveSpeeds[10] = {};
    int32_t mMenuWaveFalling[10] = {};
    // The backdrop's animation boost: 1 when a level loads, then down to 0
    // at a third a second while it runs, 0 when the game state ends.
    float mMenuSpeed = 0.0f;
    Vector4 mFogColor = {};
    int32_t mPixelShader = kWorldPixelShader;
    int32_t mVertexShader = kWorldVertexShader;
    WorldVertex mStripVertices[kWorldStripVertices] = {};
    uint16_t mStripIndices[kWorldStripIndices] = {};
    int32_t mTexturesLoaded = 0;
    // Tallies of the running level.
    int32_t mLevelAward = 0; // the award of the finished level; 0 when a level starts
    int32_t mEnemyCount = 0;
    int32_t mEnemiesDefeated = 0;
    int32_t mTypePresent[kWorldTallyTypes] = {};  // by CharacterType: offered by the level
    int32_t mTypeDefeated[kWorldTallyTypes] = {}; // by CharacterType: its last one died
    Vector4 mThemeFogColor = {};

private:
    // The steps of the background upkeep, the panorama and the drawing.
    void FollowWorkshopFilter();
    void LoadThemeTexturesOnce();
    void AnimatePanorama(float dt);
    void DrawPlate(int32_t theme, Vector4 offset, float plateDim);
    void DrawObjects(int32_t theme);
    void AimSceneCamera(Camera& camera, int32_t theme, float logoCameraX);
    void DrawPanorama(float plateDim);
    void DrawOverlays(float overlay, float freezeFrame);
    // The layer texture at the index, or null (an empty entry included).
    Texture* LayerOrNull(int32_t index) const;

    // The steps of the background-data reader.
    void SetMenuBackdrop();
    void FreeAllRecords();
    // Keeps the records as they stand as the scenery's start.
    void KeepSceneryStart();
    int32_t ReadRecords(File& file, int32_t count, int32_t theme, const char* name);
    void ResetLoadedRecord(BackgroundObject& object, int32_t slot, int32_t theme, const char* name);
    void LoadLayerTextures(const ThemeTextureSet& set);
    // True when target is among the children of from, or theirs, as linked so far.
    bool ReachesThroughChildren(const BackgroundObject* from, const BackgroundObject* target) const;
    // True when ancestor lies on the parent chain above object.
    bool ReachesThroughParents(const BackgroundObject* object, const BackgroundObject* ancestor) const;
    bool Owns(const BackgroundObject* object) const;
    // The steps of the link rebuild after a load.
    void DropCircularParents(int32_t count);
    void RecountChildSlots(int32_t count);

    BackgroundObject mObjectStore[kWorldObjectCount];
};

// Two triangles of position-and-texture vertices with the program the
// caller bound; the texture goes to stage 0 when one is given.
void DrawTexturedRect(float x, float y, float z, float width, float height, Texture* texture, float uLeft,
                      float vTop, float uRight, float vBottom);
// The quad of four corners (w ignored) with its own program and tint.
void DrawTexturedCorners(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3, Vector4 colour, Texture* texture,
                         float uFirst, float vLast, float uSecond, float vFirst, int32_t pixelShader,
                         int32_t vertexShader);

// The world whose scenery is drawn, updated and edited; null when none.
extern World* gCurrentWorld;
