#include "ai/Navigation.h"
#include "ai/NavigationShared.h"

#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

int32_t gNavEnabled = 0;
int32_t gNavDebugLevel = 0;

NavNode gNavCellNodes[kNavRows][kNavColumns];
NavNode* gNavNodes[kNavObjects][kNavNodesPerObject] = {};
int32_t gNavNodeCounts[kNavObjects] = {};
int32_t gNavObjectLinks[kNavObjects][kNavObjectLinkCount] = {};
NavDirtyArea gNavDirtyAreas[kNavMaxDirtyAreas];
int32_t gNavDirtyAreaCount = 0;

namespace
{
// The walk test's steps along the way and its reach below each step.
constexpr float kWalkStep = 2.0f;
constexpr float kWalkRise = 3.0f;
constexpr float kWalkDepthPerHeight = 1.7f;

// A free record sits in the middle of its cell's lower left corner.
void FreeRecord(NavNode& node)
{
    node = NavNode();
    node.mPos = VectorSet(0.5f, 0.5f, 0.0f, 0.0f);
}

bool NodeOfObject(int32_t uid)
{
    return NavHasRow(uid);
}

// Re-placing limits: a move or a turn beyond these re-places an object.
constexpr float kMoveLimit = 0.7f;
constexpr float kTurnLimit = 0.1f;
constexpr float kRopeMoveLimit = 1.0f;
constexpr float kRopeTurnLimit = 0.9f;
constexpr float kObjectAreaReach = 8.0f; // an area this far past an object's radius re-places it
constexpr float kFloodChance = 0.9f;     // flood marks refresh on draws above this
constexpr float kSquareHalf = 0.2f;
constexpr float kShortestCast = 1.0e-4f;

// The graph's casts: both faces (front faces only for the cast that leaves
// its own shape), no character discs, pictures and ice counting.
constexpr RayFilter kNavCast = {0, 0, 1, 1, 1};
constexpr RayFilter kNavCastRopeNode = {0, 0, 0, 1, 1};
constexpr RayFilter kNavCastFront = {1, 0, 1, 1, 1};
constexpr RayFilter kNavCastFrontRopeNode = {1, 0, 0, 1, 1};

void AddWorkingArea(Vector4 centre, float radius)
{
    if (gNavWorkingAreaCount >= kNavMaxWorkingAreas)
    {
        return;
    }
    gNavWorkingAreas[gNavWorkingAreaCount].mCentre = centre;
    gNavWorkingAreas[gNavWorkingAreaCount].mRadius = radius;
    ++gNavWorkingAreaCount;
}

bool Moved(const GO_Mesh& object)
{
    const float move = object.mIsRope ? kRopeMoveLimit : kMoveLimit;
    const float turn = object.mIsRope ? kRopeTurnLimit : kTurnLimit;
    return nav_graph::PlaneDistance(object.mPosition, object.mNavBuildPos) > move ||
           std::fabs(object.mAngles.z - object.mNavBuildAngle) > turn;
}

void RecordBuild(GO_Mesh& object)
{
    object.mNavBuildPos = object.mPosition;
    object.mNavBuildAngle = object.mAngles.z;
}

bool NearWorkingArea(const GO_Mesh& object)
{
    for (int32_t a = 0; a < gNavWorkingAreaCount; ++a)
    {
        const NavDirtyArea& area = gNavWorkingAreas[a];
        if (nav_graph::PlaneDistance(area.mCentre, object.mPosition) < area.mRadius + object.mRadius + kObjectAreaReach)
        {
            return true;
        }
    }
    return false;
}

// Pass 1: objects not yet built or moved beyond the limits bring their own
// area into the working list.
void CollectMovedObjects()
{
    for (GameObject* entry : gLevel->mObjects)
    {
        GO_Mesh* object = AsMesh(entry);
        if (!NavIsNavObject(object))
        {
            continue;
        }
        const bool moved = Moved(*object);
        if (object->mNavState != 0 && !moved)
        {
            continue;
        }
        if (moved)
        {
            RecordBuild(*object);
        }
        AddWorkingArea(object->mPosition, object->mRadius);
    }
}

// Pass 2: new objects are placed whole, those near a working area partly.
void PlaceChangedObjects()
{
    for (GameObject* entry : gLevel->mObjects)
    {
        GO_Mesh* object = AsMesh(entry);
        if (!NavIsNavObject(object))
        {
            continue;
        }
        if (object->mNavState == 0)
        {
            NavPlaceNodes(object, true);
        }
        else if (NearWorkingArea(*object))
        {
            NavPlaceNodes(object, false);
        }
        else
        {
            continue;
        }
        object->mNavState = 1;
        RecordBuild(*object);
    }
}

// Passes 3 and 4: link what was placed, then gather its object links.
void LinkPlacedObjects()
{
    for (GameObject* entry : gLevel->mObjects)
    {
        GO_Mesh* object = AsMesh(entry);
        if (NavIsNavObject(object) && object->mNavState == 1)
        {
            NavLinkObjectNodes(object);
            object->mNavState = 2;
        }
    }
    for (GameObject* entry : gLevel->mObjects)
    {
        GO_Mesh* object = AsMesh(entry);
        if (NavIsNavObject(object) && object->mNavState == 2)
        {
            NavBuildObjectLinks(object);
            object->mNavState = 3;
        }
    }
}

Vector4 KindColour(const NavNode& node)
{
    if (node.mFlooded != 0.0f)
    {
        return VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    }
    switch (node.mKind)
    {
    case kNavStanding:
        return VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
    case kNavWall:
        return VectorSet(0.0f, 0.0f, 1.0f, 1.0f);
    case kNavCeiling:
        return VectorSet(1.0f, 1.0f, 0.0f, 1.0f);
    case kNavWallOnIce:
        return VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    default:
        return VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// Each node as a small square in its kind's colour, with its step links.
void NavDrawObjectNodes(const GO_Mesh& object)
{
    const int32_t uid = object.mUID;
    const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        const NavNode* node = gNavNodes[uid][i];
        if (node == nullptr)
        {
            continue;
        }
        const Vector4 colour = KindColour(*node);
        const Vector4 corners[4] = {node->mPos + nav_graph::Plane(-kSquareHalf, -kSquareHalf),
                                    node->mPos + nav_graph::Plane(kSquareHalf, -kSquareHalf),
                                    node->mPos + nav_graph::Plane(kSquareHalf, kSquareHalf),
                                    node->mPos + nav_graph::Plane(-kSquareHalf, kSquareHalf)};
        for (int32_t c = 0; c < 4; ++c)
        {
            gDebugOutput->DrawLine(corners[c], corners[(c + 1) % 4], colour);
        }
        const Vector4 from = node->mPos + node->mNormal * kSquareHalf;
        if (node->mLinks[kNavStepLeft] != nullptr)
        {
            gDebugOutput->DrawLine(from, node->mLinks[kNavStepLeft]->mPos, VectorSet(0.0f, 1.0f, 0.0f, 1.0f));
        }
        if (node->mLinks[kNavStepRight] != nullptr)
        {
            gDebugOutput->DrawLine(from, node->mLinks[kNavStepRight]->mPos, VectorSet(0.0f, 0.5f, 0.0f, 1.0f));
        }
    }
}

// True when the earlier node links to the later one by a step or a drop.
bool WalkLinked(const NavNode* from, const NavNode* to)
{
    return from != nullptr && (from->mLinks[kNavStepLeft] == to || from->mLinks[kNavStepRight] == to);
}
} // namespace

void NavReset()
{
    for (auto& row : gNavCellNodes)
    {
        for (NavNode& node : row)
        {
            FreeRecord(node);
        }
    }
    for (int32_t object = 0; object < kNavObjects; ++object)
    {
        for (NavNode*& node : gNavNodes[object])
        {
            node = nullptr;
        }
        for (int32_t& link : gNavObjectLinks[object])
        {
            link = -1;
        }
        gNavNodeCounts[object] = 0;
    }
}

bool NavCanReach(GO_Character* self, GameObject* target)
{
    if (self == nullptr || target == nullptr)
    {
        return false;
    }
    if (gNavEnabled != 0)
    {
        // The rest of the path must be walkable link by link.
        for (int32_t i = self->mNavPathIndex; i + 1 < self->mNavPathCount; ++i)
        {
            if (!WalkLinked(self->mNavPath[i], self->mNavPath[i + 1]))
            {
                return false;
            }
        }
        return true;
    }
    if (gLevel == nullptr)
    {
        return false;
    }
    // The ground must go on under the whole way, step by step.
    const Vector4 way = target->mPosition - self->mPosition;
    const float distance = Vector3LengthScalar(way);
    const Vector4 direction = Vector3Normalize(way);
    Vector4 p = self->mCentre + VectorSet(0.0f, kWalkRise, 0.0f, 0.0f);
    const Vector4 down = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
    for (float walked = 0.0f; walked < distance; walked += kWalkStep)
    {
        RayHit hit;
        if (!gLevel->RayCast(p, down, kWalkDepthPerHeight * self->mHeight, &hit, kRayBothWithPictures, self))
        {
            return false;
        }
        p = p + direction * kWalkStep;
    }
    return true;
}

namespace nav_graph
{
bool SegmentBlocked(Vector4 a, Vector4 b, bool ropeNode)
{
    const Vector4 way = Plane(b.x - a.x, b.y - a.y);
    const float length = Vector3LengthScalar(way);
    if (!(length > kShortestCast))
    {
        return false;
    }
    Vector4 end;
    return CastAlong(a, way * (1.0f / length), length, ropeNode, &end);
}

bool CastAlong(Vector4 start, Vector4 direction, float length, bool ropeNode, Vector4* end, bool frontOnly)
{
    const Vector4 from = Plane(start.x, start.y);
    *end = from + Plane(direction.x, direction.y) * length;
    if (gLevel == nullptr || !(length > kShortestCast))
    {
        return false;
    }
    const RayFilter& filter =
        frontOnly ? (ropeNode ? kNavCastFrontRopeNode : kNavCastFront) : (ropeNode ? kNavCastRopeNode : kNavCast);
    RayHit hit;
    if (!gLevel->RayCast(from, Plane(direction.x, direction.y), length, &hit, filter, nullptr))
    {
        return false;
    }
    *end = Plane(hit.mPoint.x, hit.mPoint.y);
    return true;
}

void FreeNode(NavNode* node)
{
    node->mKind = kNavFree;
    for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
    {
        node->mLinks[slot] = nullptr;
        node->mLinkProbe[slot] = 0;
    }
    node->mNext = nullptr;
    node->mPrev = nullptr;
    node->mMark = 0;
    node->mFlooded = 0.0f;
}
} // namespace nav_graph

bool NavHasRow(int32_t uid)
{
    return uid >= 0 && uid < kNavObjects;
}

bool NavIsNavObject(const GO_Mesh* object)
{
    return object != nullptr && object->mMeshType == kMeshStatic && object->mPathObject == 0;
}

void NavUpdateMovedObjects(Vector4* removedCentre, float removedRadius)
{
    if (gNavEnabled == 0 || gLevel == nullptr || gLevel->mDestroying != 0)
    {
        // The dirty areas are spent either way, so none waits for a later frame.
        gNavDirtyAreaCount = 0;
        return;
    }
    gNavWorkingAreaCount = 0;
    if (removedCentre != nullptr)
    {
        AddWorkingArea(*removedCentre, removedRadius);
    }
    for (int32_t a = 0; a < gNavDirtyAreaCount && a < kNavMaxDirtyAreas; ++a)
    {
        AddWorkingArea(gNavDirtyAreas[a].mCentre, gNavDirtyAreas[a].mRadius);
    }
    CollectMovedObjects();
    PlaceChangedObjects();
    LinkPlacedObjects();
    gNavDirtyAreaCount = 0;
}

bool NavAddDirtyArea(Vector4 centre, float radius)
{
    if (gNavDirtyAreaCount >= kNavMaxDirtyAreas)
    {
        return false;
    }
    gNavDirtyAreas[gNavDirtyAreaCount].mCentre = centre;
    gNavDirtyAreas[gNavDirtyAreaCount].mRadius = radius;
    ++gNavDirtyAreaCount;
    return true;
}

void NavTransferNodes(GO_Mesh* from, GO_Mesh* to)
{
    // UIDs come from level files and splits: only 0-9 have table rows, so
    // a hand-over to or from any other UID touches no table.
    if (gNavEnabled == 0 || from == nullptr || to == nullptr || !NodeOfObject(from->mUID) ||
        !NodeOfObject(to->mUID))
    {
        return;
    }
    if (from->mUID != to->mUID)
    {
        for (int32_t i = 0; i < kNavNodesPerObject; ++i)
        {
            gNavNodes[to->mUID][i] = gNavNodes[from->mUID][i];
            gNavNodes[from->mUID][i] = nullptr;
        }
        gNavNodeCounts[to->mUID] = gNavNodeCounts[from->mUID];
        gNavNodeCounts[from->mUID] = 0;
    }
    to->mNavState = 1;
    RecordBuild(*to);
    from->mNavTransferred = 1;
}

void NavReleaseMesh(GO_Mesh* mesh)
{
    if (gNavEnabled == 0 || mesh == nullptr || !NodeOfObject(mesh->mUID))
    {
        return;
    }
    const int32_t uid = mesh->mUID;
    for (int32_t& link : gNavObjectLinks[uid])
    {
        link = -1;
    }
    // Handed-over nodes live on; the hand-over already emptied this row,
    // and a replacement that took the same UID now owns it.
    if (mesh->mNavTransferred == 0)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid] && i < kNavNodesPerObject; ++i)
        {
            if (gNavNodes[uid][i] != nullptr)
            {
                gNavNodes[uid][i]->mKind = kNavFree;
            }
        }
        for (NavNode*& node : gNavNodes[uid])
        {
            node = nullptr;
        }
        gNavNodeCounts[uid] = 0;
    }
    // A mesh the editor deletes leaves a hole its neighbours' nodes must see.
    if (EditorOpen() && mesh->mNavTransferred == 0 && gLevel != nullptr && gLevel->mDestroying == 0)
    {
        Vector4 centre = mesh->mPosition;
        NavUpdateMovedObjects(&centre, mesh->mRadius);
    }
}

void NavMarkFloodedNodes()
{
    // The switch is read before the draw, so the graph's absence leaves the
    // game's random sequence as it was.
    if (gNavEnabled == 0 || !(Random01() > kFloodChance))
    {
        return;
    }
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
        for (int32_t i = 0; i < count; ++i)
        {
            NavNode* node = gNavNodes[uid][i];
            if (node == nullptr)
            {
                continue;
            }
            const bool wet = gWaterGrib != nullptr &&
                             gWaterGrib->CellHoldsLiquid(static_cast<int32_t>(2.0f * node->mPos.x),
                                                         static_cast<int32_t>(2.0f * node->mPos.y));
            node->mFlooded = wet ? 1.0f : 0.0f;
        }
    }
}

void NavDrawDebug()
{
    if (gNavEnabled == 0 || gNavDebugLevel < 2 || gLevel == nullptr || gDebugOutput == nullptr)
    {
        return;
    }
    for (GameObject* entry : gLevel->mObjects)
    {
        const GO_Mesh* object = AsMesh(entry);
        if (NavIsNavObject(object) && object->mNavState == 3 && NavHasRow(object->mUID))
        {
            NavDrawObjectNodes(*object);
        }
    }
}
