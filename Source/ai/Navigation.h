#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
class GO_Character;
class GO_Mesh;

// The navigation graph runs only while this switch is set; nothing sets
// it, so enemies walk toward their targets directly and every graph entry
// below returns at once, except the reset, the reach test and the emptying
// of the dirty list.
extern int32_t gNavEnabled;
// Debug drawing of the graph and of the characters' paths: 0 off, 1 the
// paths, 2 also the nodes. Nothing sets it.
extern int32_t gNavDebugLevel;

// Kinds of a node; -1 marks a free cell record.
enum NavNodeKind : int32_t
{
    kNavFree = -1,
    kNavStanding = 0,
    kNavWall = 1,
    kNavCeiling = 2,
    kNavWallOnIce = 3,
    kNavCeilingOnIce = 4,
};

// The link slots of a node.
enum NavLinkSlot : int32_t
{
    kNavStepLeft = 0,
    kNavStepRight = 1,
    kNavAlongBackward = 2,
    kNavAlongForward = 3,
    kNavJumpUpLeft = 4,
    kNavJumpUpRight = 5,
    kNavStraightUp = 6,
    kNavStraightDown = 7,
};

constexpr int32_t kNavLinkSlots = 8;
constexpr int32_t kNavRows = 128;
constexpr int32_t kNavColumns = 256;
constexpr int32_t kNavObjects = 10;        // objects with UID 0-9 carry nodes
constexpr int32_t kNavNodesPerObject = 200; // the last entry ends the list, so 199 nodes
constexpr int32_t kNavObjectLinkCount = 50;
constexpr int32_t kNavMaxDirtyAreas = 100;
constexpr int32_t kNavPathLength = 200;

// A node a little outside a static outline; at most one per level cell.
struct NavNode
{
    Vector4 mPos = {};
    Vector4 mNormal = {};
    int32_t mIndex = -1;
    int32_t mOwnerUid = -1;
    int32_t mObjectNodeCount = 0;
    int32_t mKind = kNavFree;
    NavNode* mLinks[kNavLinkSlots] = {};
    int32_t mLinkProbe[kNavLinkSlots] = {};
    int32_t mLinkTried[kNavLinkSlots] = {};
    NavNode* mNext = nullptr;
    NavNode* mPrev = nullptr;
    int32_t mMark = 0;
    int32_t mOnRope = 0;
    float mFlooded = 0.0f;
};

// An area whose nodes must be placed again: a split, an editor alter, a
// destroyed mesh.
struct NavDirtyArea
{
    Vector4 mCentre = {};
    float mRadius = 0.0f;
};

extern NavNode gNavCellNodes[kNavRows][kNavColumns];
extern NavNode* gNavNodes[kNavObjects][kNavNodesPerObject];
extern int32_t gNavNodeCounts[kNavObjects];
extern int32_t gNavObjectLinks[kNavObjects][kNavObjectLinkCount];
extern NavDirtyArea gNavDirtyAreas[kNavMaxDirtyAreas];
extern int32_t gNavDirtyAreaCount;

// Frees every cell record and empties every object's node and link lists;
// run at every level load.
void NavReset();
// Whether self can walk to the target. With the graph off: a walk test that
// casts down every 2 units along the way from 3 above self's centre.
bool NavCanReach(GO_Character* self, GameObject* target);
// Once per frame from the world update with no area; the dying mesh's area
// when the editor removes one. With the graph off it only empties the dirty list.
void NavUpdateMovedObjects(Vector4* removedCentre, float removedRadius);
// Hands the nodes of a changed mesh to the mesh that replaces it.
void NavTransferNodes(GO_Mesh* from, GO_Mesh* to);
// Marks the nodes under liquid.
void NavMarkFloodedNodes();
// Draws the graph while its debug level is 2 or more.
void NavDrawDebug();
// The dying mesh's part of the graph: its links row, its nodes and its list.
void NavReleaseMesh(GO_Mesh* mesh);
// Appends an area to the dirty list; dropped (false) when the list is full.
bool NavAddDirtyArea(Vector4 centre, float radius);

// The path searches and the path following of the characters; with the
// graph off no search finds a path and nothing is followed.
bool NavFindPath(GO_Character* self, Vector4 goal, bool force);
bool NavFindEscapePath(GO_Character* self);
bool NavFindPathAwayFromPoint(GO_Character* self, Vector4 point);
int32_t NavFollowPath(GO_Character* self);
