#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class GameObject;
class ShapeWorkbench;
class GO_Character;
class GO_Mesh;
class LightManager;
class Portal;
class Texture;
struct LinePoint;

// The result record of Level::RayCast, through which every ray test of the
// game goes.
struct RayHit
{
    Vector4 mStart = {};
    Vector4 mDirection = {};
    Vector4 mPoint = {};      // the hit point; on a miss the end of the ray
    Vector4 mNormal = {};     // mean of the hit segment's two point normals
    Vector4 mEdgeNormal = {}; // edge normal of the hit segment
    float mLength = 0.0f;
    float mDistance = 0.0f;   // from the start to the hit point
    bool mHit = false;
    GameObject* mOwner = nullptr;
    LinePoint* mPointA = nullptr; // the point through whose grid cell the hit was found
    LinePoint* mPointB = nullptr; // its ring neighbour closing the hit segment

    // A kept hit on an object that leaves the level reads as a miss from
    // then on: nothing may reach the object through it.
    void ForgetOwner(const GameObject* owner)
    {
        if (mOwner == owner)
        {
            mHit = false;
            mOwner = nullptr;
            mPointA = nullptr;
            mPointB = nullptr;
        }
    }
};

// The filter arguments of one kind of Level::RayCast, named once so that
// every call site of a kind casts alike. The object to ignore is passed
// with the cast, as it changes per caller.
struct RayFilter
{
    int32_t mFrontFacesOnly = 0;
    int32_t mCharacterMeshes = 0; // a character's own discs count
    int32_t mRopes = 0;           // rope links count
    int32_t mPictures = 0;        // objects with a picture index count
    int32_t mFlagged = 0;         // objects flagged by the mesh update count
};

// The characters' casts against level lines.
// The swept move, the slide walk, the moving-line probe and the squash casts.
inline constexpr RayFilter kRayFrontWithPictures = {1, 0, 0, 1, 1};
// The moving-line probe's second try, which lets another character's discs stop it.
inline constexpr RayFilter kRayFrontWithDiscs = {1, 1, 0, 1, 1};
// The push-out's test from a candidate point and from the previous centre.
inline constexpr RayFilter kRayBothWithPictures = {0, 0, 0, 1, 1};
// The push-out's crush cast and the ground probe under the feet.
inline constexpr RayFilter kRayBothNoPictures = {0, 0, 0, 0, 1};
// The clearance ahead and the ground probes 0 to 3 (centre, front, back, ceiling).
inline constexpr RayFilter kRayFrontNoPictures = {1, 0, 0, 0, 1};

// One queued terrain cut: a circle (mEnd.w 0) or a thick line from mCentre
// to mEnd. A radius of exactly kBurrowCutRadius marks a burrowing character.
struct TerrainCut
{
    Vector4 mCentre = {};
    Vector4 mEnd = {};
    float mRadius = 0.0f;
    int32_t mAlterId = -1;
    int32_t mAlterOption = 0;
    float mPointDamage = 0.0f;
};

constexpr int32_t kMaxStartPoints = 100;
constexpr int32_t kMaxAvailableCharacters = 20;
constexpr int32_t kMaxFrontTextures = 1000;
constexpr int32_t kMaxTerrainCuts = 50;
constexpr int32_t kElectricChannelCount = 10;
constexpr int32_t kMaxNearObjects = 40;
constexpr float kBurrowCutRadius = 1.201f;

// The running level: every game object except the characters, its lights,
// start points, scores, the terrain-cut queue and the front textures of its
// drawn meshes. One exists at a time, in gLevel.
class Level
{
public:
    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Appends the object; a drawn mesh also enters the point grid. Null is ignored.
    void AddGameObject(GameObject* object);
    // Removes the object with its links, joints and dependent parts and
    // deletes it, also when it was not in the list.
    void RemoveGameObject(GameObject* object, bool releaseTexture, bool cascade);
    // Rebuilds mDrawList (sorted bottom to top) and mShapeDrawList.
    void SortObjects(int32_t flag = 0);
    // Attaches each loose joint (joint type 5 with fewer than two links) to
    // the two nearest shapes, or marks it for removal.
    void AttachFreeJoints();
    // Characters holding the object as their rope let go.
    void ReleaseRopeHolders(GameObject* object);
    // The steps of RemoveGameObject: a part's dependants, joint and links;
    // the parts on a shape; the object's place in the lists, grids and
    // textures of the level; and every link that names it.
    void RemovePartLinks(GameObject* part, bool cascade);
    void RemoveShapeLinks(GameObject* shape);
    void TakeOutOfLevel(GameObject* object, bool releaseTexture);
    void ForgetLinksTo(const GameObject* removed);

    // The per-frame updates, called by the game state in its order.
    // Music, timers, meters, time limit, clock, lever channels, devices and the object updates.
    void UpdateDevices(float dt);
    // Liquids, grid-contact hazards, special powers, purges, one mesh split,
    // the exit portal, joint rebinding, the end fade and the loop sounds.
    void UpdateWorld(float dt);
    // One of the two character passes: 0 the characters carrying something, 1 the others.
    void UpdateCharacters(float dt, int32_t pass);
    // Keeps carrying characters on the edge of what they carry.
    void UpdateEdgeAttachments(float dt);
    // Sparks, sounds and cuts of sharp objects.
    void UpdateSharpObjects();
    // Re-links joint parts to the shapes they sit in (mode 0 only after an
    // editor drag pause, 1 or 2 always) and removes parts left unlinked.
    void RebindJointParts(int32_t mode);
    // The editor's entry to AttachFreeJoints.
    void RefreshJointAttachments();
    // Straightens the rope chain of the link and re-attaches its joints.
    void AttachRopeJoint(GameObject* rope);

    // The render passes the game state calls in its order, and their services.
    void RenderBackdrop();
    void RenderObjects();
    void RenderCharacterOverlays();
    void RenderCharacterPass(int32_t pass);
    // The full-screen fade of the outcome (1 lost, 2 won); always 1.
    int32_t RenderFade(int32_t outcome);
    void UpdateMeshVertices();
    // One step of the four-frame screenshot-and-save sequence.
    void UpdateScreenshot(Camera* camera);

    // The next slot of the front-texture ring for a new drawn mesh: creates
    // an empty texture there when the slot is empty and moves the ring on
    // past slots whose texture is in use. -1 (logged) when no level texture
    // slot is free.
    int32_t TakeFrontTextureSlot();

    // The level's ray test against the outlines in gLinePointGrid: true and
    // the nearest hit in the result, or false and a miss record.
    bool RayCast(Vector4 start, Vector4 direction, float length, RayHit* result, int32_t frontFacesOnly,
                 GameObject* excludedOwner, GameObject* onlyOwner, int32_t includeCharacterMeshes,
                 int32_t includeRopes, int32_t includePictures, int32_t includeMaterialOne);
    // The same cast with a named set of filters.
    bool RayCast(Vector4 start, Vector4 direction, float length, RayHit* result, const RayFilter& filter,
                 GameObject* excludedOwner)
    {
        return RayCast(start, direction, length, result, filter.mFrontFacesOnly, excludedOwner, nullptr,
                       filter.mCharacterMeshes, filter.mRopes, filter.mPictures, filter.mFlagged);
    }
    // True when the point lies inside the outline of an object near it.
    bool IsInsideAnyObject(Vector4 point);

    // Pushes and damages the characters (all but the excluded one) and the
    // device objects within the radius.
    void Explode(Vector4 centre, float radius, float strength, GO_Character* excluded);
    void ExplodeCharacter(GO_Character* character, Vector4 centre, float radius, float strength);
    void ExplodeObject(GameObject* object, Vector4 centre, float radius, float strength);

    // Single-player score and meter, or the tournament score; player -999 is none.
    void AddScore(float amount, int32_t player);
    // Tournament score of player p (0..3), or of every player but -p - 1 when p < 0.
    void AddPlayerScore(float amount, int32_t player);

    // Resolves link UIDs and makes the ODE joints of part objects: of every
    // object with all, else only of those the editor made (mClusterMark 2).
    void CreateJoints(bool all);
    // Finishes, in list order, every mesh a load built (build state 2), so
    // it is drawn whole from the first frame.
    void RebuildFlaggedMeshes();
    // mHasLiquid from the level's contents.
    void DetectLiquid();
    // Starts the world's music once per level.
    void UpdateMusic();

    // Queues a cut; -1 (logged) when the queue already holds 50.
    int32_t AddTerrainCut(Vector4 centre, Vector4 end, float radius, int32_t alterId, int32_t alterOption,
                          float pointDamage);
    // Performs the most recently queued cut, if any.
    void UpdateTerrainCuts();

    // The level XML: Load reads objects and settings (throws "Failed to load
    // level"), LoadLighting only the lights (throws "Failed to load
    // filesystem"); Save writes the XML and then the level container.
    void Load(const std::string& fileName, int32_t levelId);
    void LoadLighting(const std::string& fileName, int32_t levelId);
    void Save();

    // The world's music track for a theme; -1 for a theme without one.
    static int32_t MusicForTheme(int32_t theme);

    size_t mObjectIt = 0; // shared list cursor of the per-object walks
    Vector4 mStartPoints[kMaxStartPoints] = {};
    int32_t mStartTypes[kMaxStartPoints] = {};
    LightManager* mLightManager = nullptr;
    std::vector<GameObject*> mObjects; // every object of the level except characters; owned
    std::vector<GameObject*> mDrawList;
    std::vector<GameObject*> mShapeDrawList;
    int32_t mRenderPass = 0;
    int32_t mAvailableCharacters[kMaxAvailableCharacters] = {};
    int32_t mStartCharacter = 0;
    Texture* mFrontTextures[kMaxFrontTextures] = {};
    int32_t mNextFrontTexture = 0;
    bool mFirstUpdateDone = false;
    float mLevX = 256.0f;
    float mLevY = 128.0f;
    float mParticleBounds[4] = {};
    float mFadeOutTimer = 0.0f;
    float mClock = 0.0f;
    float mPreviousClock = 0.0f;
    int32_t mRebindCountdown = 0; // frames of joint rebinding after a load
    int32_t mUpdatedOnce = 0;
    float mFadeDuration = 4.0f;
    float mIntroCameraDistance = 2.0f;
    float mIntroCameraSpeed = 2.2f;
    int32_t mCrumbleSoundFrames = 0;
    int32_t mPlayMode = 0; // 0 normal, 1 swap mode, 2 two players
    int32_t mNumBoundPlayers = 0;
    TerrainCut mTerrainCuts[kMaxTerrainCuts];
    int32_t mTerrainCutCount = 0;
    // Frames since erosion bit a shape or queued a cut, from 10 down to 0:
    // the shapes around are still settling while it runs.
    int32_t mTerrainCutCountdown = 0;
    // Scales the colour of debris and bursts (0.7 to 1.0).
    float mParticleBrightness = 1.0f;
    Portal* mExitPortal = nullptr; // owned
    int32_t mStateCountdown = 0;
    Camera* mSavedCamera = nullptr;
    int32_t mNumPickups = 0;
    // Lever channel states by mElectricColor: 1 on, 0 off, -1 no lever yet.
    int32_t mElectricChannels[kElectricChannelCount] = {1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    GameObject* mFoundRope = nullptr;
    // Set by a visible molten or hot-topped mesh in its update; cleared
    // before the objects update every frame. The render pass animates the
    // lava image for such a mesh as it does for lava.
    int32_t mHotSurfaceVisible = 0;
    int32_t mSaveRequest = 0;
    int32_t mPublishRequest = 0;
    int32_t mCopyRequest = 0;
    int32_t mPasteRequest = 0;
    int32_t mHasLiquid = 0; // 0 none, 1 liquid, 2 lava
    // Widens ray casts by a cell on every side while positive; 1 widens the next cast only.
    int32_t mRayWiden = 0;
    float mPortalWeight = 0.0f;
    GameObject* mNearObjects[kMaxNearObjects] = {};
    int32_t mNearObjectFlags[kMaxNearObjects] = {};
    Vector4 mNearObjectPositions[kMaxNearObjects] = {};
    Vector4 mNearObjectOffsets[kMaxNearObjects] = {};
    int32_t mNextFocusSlot = 0;
    // 1 for each character type whose definition was read while this level existed.
    int32_t mLoadedTypes[14] = {};
    float mTimeLeft = 0.0f;
    float mLevTime = 120.0f;
    float mTimeGlow = 0.0f;
    float mScoreMeter = 0.0f;
    float mPlayerScoreMeters[4] = {};
    GO_Mesh* mSpaceship = nullptr; // the level's spaceship device, null without one
    int32_t mDestroying = 0; // 1 while the destructor deletes the objects
    int32_t mSaveAsCopy = 0;
    int32_t mCrystalCollected = 0;
    float mCrystalFlash = 0.0f;
    std::string mTitle;
    std::string mName;
    // The launch: the description the front end gave the level.
    std::string mDescription;
    float mFogVisibility = 1.0f;
    int32_t mHazardLoopChannels[2] = {-1, -1};
    float mHazardLoopTimers[2] = {};
    int32_t mLeverCooldown = 1;
    Vector4 mSpecialPickupPosition = {};
    int32_t mHasSpecialPickup = 0;
    // 1 plays the exit portal's arrival sound while the players arrive.
    int32_t mArrivalSound = 0;
    int32_t mLives = 0;
    int32_t mRulesetValue = 0;
    Vector4 mRenderVector = {};
    std::string mAuthor;
    int32_t mBackground = 0;
    int32_t mNumPlayers = 0;
    int32_t mGameType = 0;
    int32_t mRate = 0;
    int32_t mContainerSize = 0;
    // The view rectangle widened by 6 on each side, written by the particle
    // manager every frame; emitters outside it are neither drawn nor pushed.
    float mParticleViewLeft = 0.0f;
    float mParticleViewRight = 0.0f;
    float mParticleViewBottom = 0.0f;
    float mParticleViewTop = 0.0f;

private:
    // The steps of RenderBackdrop, in their order: the world's plate and
    // background layers, the thin shapes' faces behind the scene, every
    // shape's grass and outline, the characters' shadows on the ground, the
    // thick devices' faces, and the ropes.
    void RenderBackdropWorld();
    void RenderThinShapesBehind();
    void RenderShapeDecorations();
    void RenderGroundShadows();
    void RenderDeviceFaces();
    void RenderRopes();

    // The steps of UpdateDevices, in their order.
    void UpdateMusicAndSpaceEffects();
    void UpdateCooldowns(float dt, bool editorOpen);
    void UpdateFog();
    void UpdateMeters(float dt);
    void UpdateTimeLimit(float dt, bool editorOpen);
    void UpdateClock(float dt);
    void ResetNearestPickups();
    void UpdateLeverChannels();
    void ApplyDeviceImpactDamage(float dt);
    void AttachNewRopes();
    void RefreshClusterAnchoring();
    void UpdateObjects(float dt);
    void UpdateDevicesAndPartEmitters(float dt);
    void UpdatePartEmitter(GO_Mesh* part);

    // The steps of UpdateWorld, in their order.
    void UpdateLiquids(float dt, int32_t bound);
    void ConsumeGridContacts(int32_t bound);
    void UpdateSpecialPowers(float dt);
    void SplitOneDamagedMesh(float dt);
    void UpdateJointRebinding();
    void UpdateEndFade(float dt);
    void UpdateCrumbleSound();

    // The steps of UpdateSharpObjects for one sharp mesh.
    void SparkSharpContacts(GO_Mesh* mesh);
    void UpdateCutTimer(GO_Mesh* mesh);
    void CutWithSharpObject(GO_Mesh* mesh, ShapeWorkbench* page);

    // The steps of RebindJointParts.
    void UnlinkLooseParts();
    void RebindPartsToShapes(bool editorOpen);
    int32_t FindJointCandidates(GameObject* part, bool editorOpen, GameObject* candidates[2]);
    void RemoveUnlinkedParts();
};

// (window width x 0.5, 360, 0, 0).
Vector4 GetScreenCentre();

// The running level, or null outside a level.
extern Level* gLevel;
// The single-player level score; zeroed by every new level.
extern float gLevelScore;
// Set after a removal, a load or a split; the level's update re-joins then.
extern int32_t gJointsDirty;
// The shape alteration's switches, both 0 while nothing alters; the game's
// terrain cuts and impacts set them around their call and reset them after.
// gAlterRetry: non-zero lets a Minus pass cross the edges the running
// alteration made; at 1 failed Minus passes are retried with a shrunken path.
// gAlterCheckCentre: at 1 an Add pass keeps its result only when the path's
// centre lies inside one of its two rings.
extern int32_t gAlterRetry;
extern int32_t gAlterCheckCentre;

// Removes every object marked for removal, repeating until a pass removes nothing.
void PurgeDeletedObjects();
// Gives the characters of slots 0-3, packed, to the players.
void BindPlayersToCharacters();
// Points everything that holds the character (carried and climbed objects,
// touch and push fields, the camera focus list, the player slots and their
// cameras, the editor's selections) at the replacement instead; a null
// replacement clears them. The character change hands a hero over this way
// and a deleted character is forgotten this way.
void ReplaceCharacterReferences(Level* level, GO_Character* character, GO_Character* replacement);
// The time left when the exit portal was reached (the results page's time bonus).
extern float gTimeLeftAtExit;
// Frames until a device may start its next effect.
extern int32_t gDeviceEffectCooldown;
// The first object of the running level with the UID, or null.
GameObject* FindObjectById(int32_t uid);
