#pragma once

#include "core/math/Vector4.h"
#include "render/Camera.h"

#include <cstdint>

class GameObject;
class GO_Character;
class GO_Mesh;
class Texture;
struct LinePoint;

// The liquid switch; 1 lets levels hold liquid.
extern int32_t gLiquidEnabled;

// The water process: water look, object grid and the grid job.
class WaterProcess
{
public:
    WaterProcess();
    // Empties every cell of the object grid and the wind grid.
    void ClearGrids();
    // Enters the outline points of a static or no-physics mesh (mesh type 1
    // or 5) into gLinePointGrid, as far as each cell has room.
    void AddObject(GO_Mesh* mesh);
    // Clears the grid slots that the mesh's outline points hold.
    void RemoveObject(GO_Mesh* mesh);
    // Liquid contact of a drawn shape: counts the outline points whose cell,
    // half a unit outside the surface, holds liquid, into the shape's
    // mLiquidCellCount (0 outside the liquid area). Inside the world
    // update's lock of the grid.
    void CountLiquidCells(GO_Mesh* mesh);

    // The rebuild of the object grid, every frame and after a load: the
    // steam loop, then the level's cells are cleared and filled again with
    // the outline points of the level's shapes (moving shapes at their new
    // world positions, with their motion since the last rebuild in mVel) and
    // the points of the collidable emitters.
    void Update();
    // One pass of the grid job (game job 7) over the level's cells: links,
    // contacts and heat of loose pieces, decorated top edges, heat exchange
    // and seams between static shapes.
    void RunGridJob();
    // Breaks, or re-makes, the joint object that a loose piece is tied to
    // (force 1: break it at once).
    void UpdatePieceJoint(LinePoint* piece, int32_t force);
    // The objects beyond a and b reached through their hinge joints (joint
    // type 0), the last found of each in partnerA and partnerB; true when
    // there are exactly two of them.
    bool FindRejoinPartners(GameObject* a, GameObject* b, GameObject** partnerA, GameObject** partnerB);
    // Turns a dying piece of ice or molten material into a small oval shape
    // of its own, as hot as the piece.
    void SolidifyPiece(LinePoint* piece);
    // The water normal-map animation, every frame whatever the level.
    void UpdateTimers(float dt);
    // The liquid ambience loop and the splash sounds that follow the liquid
    // statistics, and the loudness of both from player 0's camera depth.
    void UpdateLiquidSounds(float dt);
    // A new level's start for the look and the liquid sounds: the surface
    // and lava fades back to the random start drawn when the process was
    // made, the normal-map animation, the splash-sound clock and the steam
    // count as a new process has them. The fades draw from the game's random
    // generator when they end, so a level played again runs as it did the
    // first time.
    void ResetForLevel();

    // Removes the dead loose pieces (marked 10 or 9, or whose emitter died)
    // from the piece mesh and returns their points to the pool.
    void PruneDeadPieces();
    // The animated lava image of the frame: the cross-fade of the lava
    // pictures, fed back into itself, drawn into the screen-target set's lava
    // target and copied into target (channel 0; channel 1 is never asked for).
    void BlendLavaTextures(Texture* target, int32_t channel);
    // The surface strip of the frame: sixteen cross-faded tiles and their
    // light versions, copied into the origin of the two particle atlases.
    void BlendSurfaceTextures();
    // The steps of the blends that hold no pictures: each tile's fade by the
    // frame time, the lava fade by the frame scale, and the picture the lava
    // pass reads on unit 0 at that level clock.
    void AdvanceSurfaceFades(float dt);
    void AdvanceLavaFade(float frameScale);
    Texture* LavaSource(float levelClock) const;
    // The water normal map of the current frame (null before the pictures
    // are made in this window).
    Texture* CurrentNormalMap() const;

    GO_Mesh* mPieceMesh = nullptr; // the loose-piece mesh (gParticleMesh), linked per level load
    // Evaporations since the last rebuild (at most 20) and the nearest one's
    // distance from the active camera; the steam loop follows them.
    int32_t mSteamCount = 0;
    float mSteamDistance = 1000.0f; // 1000 when reset
    int32_t mSteamChannel = -1;     // the steam loop's channel while it plays
    Vector4 mDrift = {};
    int32_t mDriftCounter = 0;
    float mDriftSpeeds[2] = {0.03f, -0.15f};
    float mSpeedScale = 1.0f; // scales the sideways part of a splash's volume
    float mLiquidVolume = 0.0f; // loudness of the liquid sounds, from player 0's camera depth

    // The water look: the normal-map animation, the surface strip and the
    // animated lava image, with the camera their passes draw through.
    static constexpr int32_t kNormalMapCount = 40;
    static constexpr int32_t kSurfaceTiles = 16;
    static constexpr int32_t kLavaPictures = 4;
    Texture* mNormalMaps[kNormalMapCount] = {};
    int32_t mNormalFrame = 0;
    int32_t mNormalFrames = kNormalMapCount;
    float mNormalInterval = 0.06f; // seconds per frame
    float mNormalClock = 0.0f;     // time since the last step
    Texture* mSurfaceTex[kSurfaceTiles] = {};
    Texture* mSurfaceLightTex[kSurfaceTiles] = {};
    Texture* mSurfaceStrip[2] = {}; // this frame's strip and the last one, swapped each frame
    int32_t mSurfaceFrom[kSurfaceTiles] = {};
    int32_t mSurfaceTo[kSurfaceTiles] = {};
    float mSurfaceBlend[kSurfaceTiles] = {};
    Texture* mLavaTex[kLavaPictures] = {};
    Texture* mLavaTarget = nullptr; // the animated lava image, bound by the liquid and mesh passes
    int32_t mLavaFrom = 0;
    int32_t mLavaTo = 0;
    float mLavaBlend = 0.0f;
    float mLavaDrift = 0.0f;
    Camera mCamera;
    void* mLookContext = nullptr; // the GL context the pictures were made in
    float mSoundClock = 0.0f; // the splash-sound timer

    // The look's random start, kept for every level's start.
    struct LookStart
    {
        int32_t mSurfaceFrom[kSurfaceTiles] = {};
        int32_t mSurfaceTo[kSurfaceTiles] = {};
        float mSurfaceBlend[kSurfaceTiles] = {};
        int32_t mLavaFrom = 0;
        int32_t mLavaTo = 0;
    };
    LookStart mLookStart;

    // The look's random start, then its pictures. A later start of the game
    // in the same run draws it again, as the first start's new process did.
    void LoadLook();

private:
    // Loads the look's pictures and makes the strips and the lava image when
    // a GL context and the resource cache exist (tests of the grid alone
    // have neither) and they were not made in this context yet: a second
    // game in one process has a new window whose names are its own. True
    // when the pictures exist here.
    bool EnsureLookPictures();
    // The look passes draw through mCamera, placed as the active camera is,
    // over the viewport; the active camera before them comes back.
    Camera* BeginLookPass(uint32_t width, uint32_t height);
    void EndLookPass(Camera* saved);
    // The splash sounds of one tick of the sound clock.
    void PlaySplashSounds(float r);

    // The steps of the rebuild.
    void UpdateSteam();
    void ClearLevelCells();
    void EnterOutline(GO_Mesh& mesh);
    void EnterEmitterPoints();
    // The steps of the grid job for one point; columns and rows are the
    // level's cells the job visits.
    void ClearCharacterEdgeFlags();
    // False when the point is skipped (a collidable kind that is not
    // colliding yet).
    bool UpdatePiece(LinePoint& p);
    void UpdatePieceLinks(LinePoint& p);
    void TouchNeighbours(LinePoint& p);
    void TouchOutline(LinePoint& p, LinePoint& q, float d2);
    void UpdateTopEdge(LinePoint& p, int32_t columns, int32_t rows);
    void PressTopEdge(LinePoint& p, GO_Mesh& owner, float base, int32_t columns, int32_t rows);
    void BendUnderCharacter(LinePoint& p, GO_Mesh& owner, GO_Character& character, float h);
    void StartHeat(LinePoint& p);
    void ExchangeHeat(LinePoint& p, int32_t columns, int32_t rows);
    void MarkSeams(LinePoint& p, int32_t columns, int32_t rows);
    // The steps of the prune for one dead point.
    void RemovePiece(LinePoint* point);
    void BreakOrRejoin(LinePoint* piece, int32_t force);
};

extern WaterProcess* gWaterProcess;

// The cells of the level along one axis that lie inside the grid: the level
// size rounded up, kept within 0..limit whatever the level file says (no
// level at all: the whole grid).
int32_t LevelGridCells(bool levelLoaded, float size, int32_t limit);
// The first and last cell of the 3 x 3 block around a cell along one axis,
// kept inside 0..count-1; false when the block misses that range.
bool GridBlock(int32_t cell, int32_t count, int32_t* first, int32_t* last);
