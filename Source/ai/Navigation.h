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

// The areas one update of the graph re-places nodes around: the removed
// area, the dirty list, then each moved or new object's own.
constexpr int32_t kNavMaxWorkingAreas = 512;
extern NavDirtyArea gNavWorkingAreas[kNavMaxWorkingAreas];
extern int32_t gNavWorkingAreaCount;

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

// The graph's build steps, run by the frame's update in this order for
// every object that needs them; exposed so each step can be checked alone.
// Places the object's nodes: all of them afresh (full), or only those near
// the working areas of this update, keeping the others and their links.
void NavPlaceNodes(GO_Mesh* object, bool full);
// Probes the links of every node of the object, then its ring neighbours.
void NavLinkObjectNodes(GO_Mesh* object);
// mPrev and mNext of each node: its list neighbours, when it links to them.
void NavLinkRingNeighbours(GO_Mesh* object);
// The object's row of gNavObjectLinks: the other objects its nodes reach.
void NavBuildObjectLinks(GO_Mesh* object);
// Distance from c to the nearest live outline point of a static shape and
// to the nearest node, both within 2 cells and at most 10; the nearest node
// (or null) comes back in nearest.
void NavMeasureClearance(Vector4 c, float* outline, float* node, NavNode** nearest);
// One probe of a slot: the first attempt (with the object's previous and
// next node as hints) or the second. Null when no node is accepted;
// hitGeometry tells whether its cast ended on level geometry.
NavNode* NavProbeLink(NavNode* node, int32_t slot, bool secondAttempt, NavNode* prev, NavNode* next,
                      bool* hitGeometry);
// The cast along a probe and the nearest node ahead of its end that no
// wall hides; end receives where the cast stopped. Null when none.
NavNode* NavProbeForNode(NavNode* node, Vector4 start, Vector4 probe, Vector4* end, bool* hitGeometry);
// The cell record of a position, or null outside the tables.
NavNode* NavCellRecord(Vector4 position);
// Whether an object carries nodes: in the level, static, not on a path.
bool NavIsNavObject(const GO_Mesh* object);
// Whether a UID has rows in the per-object tables (0-9).
bool NavHasRow(int32_t uid);

// The path searches and the path following of the characters; with the
// graph off no search finds a path and nothing is followed.
bool NavFindPath(GO_Character* self, Vector4 goal, bool force);
bool NavFindEscapePath(GO_Character* self);
bool NavFindPathAwayFromPoint(GO_Character* self, Vector4 point);
// One frame along the path: 1 when its end is reached this frame, else 0.
int32_t NavFollowPath(GO_Character* self);

// What one search keeps while it runs. There is one search at a time, and it
// shares this with the nodes' mMark and mLinkTried flags.
constexpr int32_t kNavRouteLength = 50;      // object UIDs of a route, ended by -1
constexpr int32_t kNavCandidateLists = 20;
constexpr int32_t kNavMaxCandidates = 19;    // complete candidates a search keeps
constexpr int32_t kNavMaxSearchDepth = 198;  // the depth-first searches stop beyond it

enum NavSearchMode : int32_t
{
    kNavTowardGoal = 0,
    kNavAwayFromPoint = 1,
    kNavInDirection = 2,
};

struct NavSearchState
{
    GO_Character* mSelf = nullptr;
    int32_t mClimbLevel = 0;  // 0 none, 1 walls, 2 walls and ceilings
    int32_t mJumpAbility = 0; // 0 cannot jump
    int32_t mWaterState = 0;  // 0 dry
    NavNode* mStart = nullptr;
    NavNode* mGoal = nullptr;
    bool mFloodedAllowed = false;
    int32_t mRoute[kNavRouteLength] = {};
    int32_t mRouteLength = 0;
    uint8_t mObjectVisited[kNavObjects] = {};
    NavNode* mCandidates[kNavCandidateLists][kNavPathLength] = {};
    int32_t mCandidateLengths[kNavCandidateLists] = {};
    int32_t mCandidateCount = 0; // complete candidates; the next one is built in this slot
    bool mRouteFound = false;
    int32_t mMode = kNavTowardGoal;
    float mFleeValue = 0.0f;     // its sign picks the side of the flee-direction search
    float mFleeMagnitude = 0.0f; // and its size how deep it goes
    Vector4 mAwayPoint = {};
};
extern NavSearchState gNavSearch;

// Takes the searching character's capabilities into the search state.
void NavBeginSearch(GO_Character* self);
// Whether self is in liquid (any water state but 0).
bool NavIsWet(const GO_Character* self);
// Within 6 cells of p's cell, the nearest node that p sees: standing nodes
// only, or any kind for a climber. Null when none.
NavNode* NavFindNearestNode(Vector4 p);
// The same over r cells; a wall needs climb level 1, a ceiling level 2.
NavNode* NavFindNearestVisibleNode(Vector4 p, int32_t r);
// The node a path toward p ends at.
NavNode* NavFindGoalNode(Vector4 p);
// Whether the searching character may go from one node to another through
// the slot (any slot that points there for a slot below 0).
bool NavCanUseLink(NavNode* from, NavNode* to, int32_t slot);
// The object route from the start node's object to the goal node's.
bool NavSearchObjectRoute(int32_t uid, int32_t depth);
// Turns the object route into a candidate node list; false when it cannot be walked.
bool NavWalkRoute();
// Clears the nodes' marks and tried links and the candidates, then runs the
// depth-first node search of the state's mode from the start node.
bool NavSearchNodes();
bool NavSearchTowardGoal(NavNode* node, int32_t depth);
bool NavSearchInDirection(NavNode* node, int32_t depth);
// The candidate NavFindPath keeps: fewest flooded nodes, then the shortest;
// -1 when there is none.
int32_t NavChooseCandidate();
// Whether the node search's route replaces the object-route path.
bool NavNodeRouteReplaces(int32_t pathCount, int32_t pathFlooded, bool pathLinked, int32_t routeCount,
                          int32_t routeFlooded);
// Every consecutive pair of self's path is linked in some slot of the earlier node.
bool NavPathIsLinked(const GO_Character* self);
// Puts the first node's ring neighbour nearer self in front of the path,
// when the path has room for it.
void NavPrependNearerNeighbour(GO_Character* self);
