#pragma once

#include "core/math/Vector4.h"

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
    // The liquid timers and the liquid loop sounds of a frame.
    void UpdateTimers(float dt);
    void UpdateLiquidSounds(float dt);

    // Removes the dead loose pieces (marked 10 or 9, or whose emitter died)
    // from the piece mesh and returns their points to the pool.
    void PruneDeadPieces();
    // The lava and the surface looks of the frame.
    void BlendLavaTextures();
    void BlendSurfaceTextures(int32_t flag);
    Texture* mWaterNormals = nullptr; // the current water normal-map frame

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
    Texture* mLavaTexture = nullptr; // the molten look, bound by the mesh passes
    float mLiquidVolume = 0.0f; // loudness of the liquid sounds, from player 0's camera depth

private:
    // The steps of the rebuild.
    void UpdateSteam();
    void ClearLevelCells();
    void EnterOutline(GO_Mesh& mesh);
    void EnterEmitterPoints();
    // The steps of the grid job for one point.
    void ClearCharacterEdgeFlags();
    // False when the point is skipped (a collidable kind that is not
    // colliding yet).
    bool UpdatePiece(LinePoint& p);
    void UpdatePieceLinks(LinePoint& p);
    void TouchNeighbours(LinePoint& p);
    void TouchOutline(LinePoint& p, LinePoint& q, float d2);
    void UpdateTopEdge(LinePoint& p);
    void PressTopEdge(LinePoint& p, GO_Mesh& owner, float base);
    void BendUnderCharacter(LinePoint& p, GO_Mesh& owner, GO_Character& character, float h);
    void StartHeat(LinePoint& p);
    void ExchangeHeat(LinePoint& p);
    void MarkSeams(LinePoint& p);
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
