#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

class GameObject;
class ParticleEmitter;

// One point of an outline ring, a drawn path, a rope, a terrain cut or a
// loose piece. Points live only in gLinePointPool and are linked into rings
// through mNext and mPrev. The record is copied whole (operator=), links,
// owner and pool fields included: callers that copy into a freshly taken
// point set mOwner again and rebuild the links.
struct LinePoint
{
    Vector4 mPos;    // position in the owner's frame (x, y on the play plane)
    Vector4 mNormal; // outward vertex normal, owner's frame
    int32_t mGridX;  // cell and slot where the point was last entered in gLinePointGrid
    int32_t mGridY;
    int32_t mGridSlot;
    Vector4 mWorldPos;
    Vector4 mGridPos;         // mWorldPos when the point was entered in the grid
    Vector4 mVel;             // world units per frame; an emitter point carries the emitter's velocity
    Vector4 mWorldNormal;
    Vector4 mDirection;       // direction vector: w = -1 marks a point that the free-point offset moves
    Vector4 mEdgeNormal;      // normal of the segment to mNext, owner's frame
    Vector4 mWorldEdgeNormal;
    float mTag;               // kind tag of loose-piece and emitter points; 4.0 marks a piece-joint owner
    // 1 on a point the player placed with the spline or line tool (the
    // anchors a curve bends between); 2 in a fresh point.
    int32_t mAnchor;
    // Loose-piece simulation of the water process.
    float mTopNow;            // current and rest height of a decorated top edge (0.2 when built)
    float mTopRest;
    int32_t mRemoval;         // 0 alive; 9 and 10 mark the point for removal, above 10 counts down
    float mTimer;
    float mMelt;
    float mCutRequest;        // above 0 asks for a terrain cut here
    int32_t mCutMark;         // 1 on points that erosion moved inward; the outline check rechecks their segments
    float mFade;              // 1.0 when built
    int32_t mPointKind;       // 2 outline point; below 2 loose-piece or emitter point; 5 faulty, -1 protected
    int32_t mContactCount;
    float mPointDamage;       // written by the terrain cut; the heat below is the material's own
    LinePoint* mContacts[16]; // outline points an emitter point touches
    // Two short marks of the drawing page's path work share one slot: 1 on
    // the points of two crossing segments of a line's outline while its loops
    // are taken out; and the used flag of a cutting path's point, 1 once an
    // alter pass used the path segment that ends at it.
    int16_t mLoopMark;
    int16_t mUsed;
    float mSmoothSpeed;
    float mTopU;              // u along the top decoration strip
    float mTopClass;          // 0..5
    float mWobbleTime;        // rubber top-edge wobble
    float mWobbleAmp;
    float mFill;              // particle drawing of emitter points
    float mHeat;
    float mFire;
    float mDent;              // 0, or negative while melted or dented
    float mAux;
    float mSeam;
    int32_t mFree;            // 1 free in the pool, 0 in use
    int32_t mPoolIndex;       // slot in gLinePointPool; -1 before first taken
    LinePoint* mPieceLinks[8];
    ParticleEmitter* mEmitter;
    GameObject* mOwner;
    LinePoint* mNext;
    LinePoint* mPrev;
    float mEdge;              // seam and weld marks drawn by the edge strips
    float mScorch;
    float mEdgeShift;
    float mLineWidth;         // width factor of a drawn line or cut path at this point
    // On a rope's drawn path: the object the path's end touches, which the
    // rope is welded to. Takes the room of two fields nothing read.
    GameObject* mAttached;

    // A cleared, free record (pool index -1) for the given owner.
    explicit LinePoint(GameObject* owner);
    // The pool's start-up state: no owner, free.
    LinePoint();
    LinePoint(const LinePoint&) = default;
    LinePoint& operator=(const LinePoint&) = default;

    // Re-initialises the record as it is handed out: cleared, for the owner,
    // unlinked, in use, with its own pool slot as pool index.
    void Reset(GameObject* owner);

private:
    void Clear(GameObject* owner);
};

// Point kinds the outline tools write: the kind of a fresh point, and the
// mark of a faulty one that the simplification's mode 10 drops.
constexpr int32_t kPlainPointKind = 2;
constexpr int32_t kFaultyPointKind = 5;

constexpr int32_t kLinePointPoolSize = 20000;

// Every outline point of the game. Built once before start-up; nothing is
// allocated for a point at run time.
extern LinePoint gLinePointPool[kLinePointPoolSize];
// The slot the next AllocLinePoint hands out (0..19,999).
extern int32_t gLinePointNextSlot;

// Takes the next free slot at or after gLinePointNextSlot (wrapping), resets
// it for the owner and moves the index on to the next free slot. Returns null
// when all 20,000 points are in use, without a scan, and logs that once until
// a point is freed again; callers must handle the null.
LinePoint* AllocLinePoint(GameObject* owner = nullptr);

// Marks a point free; null is ignored. Returns the point.
LinePoint* FreeLinePoint(LinePoint* point);

// Frees every non-null point of the list and empties it.
void FreeLinePoints(std::vector<LinePoint*>& points);

// Marks every pool record free; the next-slot index stays where it is.
void FreeAllLinePoints();

// How many pool records are free, as the pool's own calls left them.
int32_t LinePointFreeCount();

// Joins the point's neighbours to each other; the point keeps its own links.
void UnlinkLinePoint(LinePoint* point);
