// Placing the nodes of an object: one a little outside its outline every
// few units, where there is room for a character, at most one per cell.
#include "ai/Navigation.h"
#include "ai/NavigationShared.h"

#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace nav_graph;

namespace
{
constexpr float kNodeOffset = 1.5f;        // nodes float this far off the outline
constexpr float kSpacing = 3.0f;           // least distance between nodes along an outline
constexpr float kRopeSpacing = 2.1f;
constexpr float kOutlineClearance = 1.35f; // no node nearer a static outline
constexpr float kNodeClearance = 0.6f;     // x spacing: no node nearer another
constexpr float kNormalCastBack = 0.3f;    // the clearance cast starts this far inside
constexpr float kNormalCastLength = 1.8f;
constexpr float kGroundDepth = 3.3f;       // ground within this below makes a standing node
constexpr float kWallNormalY = -0.8f;      // normals above this make walls, below ceilings
constexpr int32_t kMargin = 3;             // cells kept free of nodes at the level's edges
constexpr int32_t kClearanceWindow = 2;
constexpr float kClearanceMax = 10.0f;
constexpr float kAreaReach = 8.0f;         // a working area re-places nodes this much beyond it

bool InsideMargin(Vector4 c)
{
    const int32_t column = static_cast<int32_t>(c.x);
    const int32_t row = static_cast<int32_t>(c.y);
    const float width = gLevel != nullptr ? gLevel->mLevX : static_cast<float>(kNavColumns);
    const float height = gLevel != nullptr ? gLevel->mLevY : static_cast<float>(kNavRows);
    return !(c.x < 0.0f || c.y < 0.0f || row < kMargin || static_cast<float>(row) > height - 4.0f ||
             column < kMargin || static_cast<float>(column) > width - 4.0f);
}

// Standing when ground lies close below; otherwise a wall or a ceiling by
// which way the outline faces, with their own kinds on ice.
int32_t KindAt(Vector4 c, Vector4 normal, const GO_Mesh* object, bool rope)
{
    Vector4 end;
    if (CastAlong(c, Plane(0.0f, -1.0f), kGroundDepth, rope, &end))
    {
        return kNavStanding;
    }
    const bool wall = normal.y > kWallNormalY;
    if (object->mMaterialType == kMaterialIce)
    {
        return wall ? kNavWallOnIce : kNavCeilingOnIce;
    }
    return wall ? kNavWall : kNavCeiling;
}

// Frees the nodes near this update's working areas and keeps the others,
// marked so that their links survive, in their order.
void FreeNodesNearAreas(int32_t uid, const NavDirtyArea* areas, int32_t areaCount)
{
    int32_t kept = 0;
    const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        NavNode* node = gNavNodes[uid][i];
        if (node == nullptr)
        {
            continue;
        }
        bool near = false;
        for (int32_t a = 0; a < areaCount && !near; ++a)
        {
            near = PlaneDistance(node->mPos, areas[a].mCentre) < areas[a].mRadius + kAreaReach;
        }
        if (near)
        {
            FreeNode(node);
            continue;
        }
        node->mMark = 1;
        gNavNodes[uid][kept++] = node;
    }
    for (int32_t i = kept; i < kNavNodesPerObject; ++i)
    {
        gNavNodes[uid][i] = nullptr;
    }
    gNavNodeCounts[uid] = kept;
}

void FreeAllNodes(int32_t uid)
{
    for (int32_t i = 0; i < kNavNodesPerObject; ++i)
    {
        if (gNavNodes[uid][i] != nullptr && i < gNavNodeCounts[uid])
        {
            FreeNode(gNavNodes[uid][i]);
        }
        gNavNodes[uid][i] = nullptr;
    }
    gNavNodeCounts[uid] = 0;
}

// Whether a node may go at c: enough room from outlines and other nodes,
// and nothing right in front of the outline point. A node beside a rope's
// node skips these tests, so that ropes keep their neighbours linked.
bool RoomFor(const LinePoint& point, Vector4 c, float spacing, bool rope, NavNode** reference)
{
    float outline = kClearanceMax;
    float node = kClearanceMax;
    NavNode* nearest = nullptr;
    NavMeasureClearance(c, &outline, &node, &nearest);
    if (nearest != nullptr)
    {
        *reference = nearest;
    }
    if (!rope && *reference != nullptr && (*reference)->mOnRope != 0)
    {
        return true;
    }
    if (outline < kOutlineClearance || node < kNodeClearance * spacing)
    {
        return false;
    }
    Vector4 end;
    const Vector4 normal = Plane(point.mWorldNormal.x, point.mWorldNormal.y);
    return !CastAlong(point.mWorldPos - normal * kNormalCastBack, normal, kNormalCastLength, rope, &end, true);
}
} // namespace

NavDirtyArea gNavWorkingAreas[kNavMaxWorkingAreas];
int32_t gNavWorkingAreaCount = 0;

NavNode* NavCellRecord(Vector4 position)
{
    if (!(position.x >= 0.0f && position.y >= 0.0f && position.x < static_cast<float>(kNavColumns) &&
          position.y < static_cast<float>(kNavRows)))
    {
        return nullptr;
    }
    return &gNavCellNodes[static_cast<int32_t>(position.y)][static_cast<int32_t>(position.x)];
}

void NavMeasureClearance(Vector4 c, float* outline, float* node, NavNode** nearest)
{
    *outline = kClearanceMax;
    *node = kClearanceMax;
    *nearest = nullptr;
    if (!(c.x > -1.0e6f && c.x < 1.0e6f && c.y > -1.0e6f && c.y < 1.0e6f))
    {
        return;
    }
    const int32_t cx = static_cast<int32_t>(c.x);
    const int32_t cy = static_cast<int32_t>(c.y);
    for (int32_t y = std::max(cy - kClearanceWindow, 0); y <= std::min(cy + kClearanceWindow, kNavRows - 1); ++y)
    {
        for (int32_t x = std::max(cx - kClearanceWindow, 0); x <= std::min(cx + kClearanceWindow, kNavColumns - 1);
             ++x)
        {
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t s = 0; s < count; ++s)
            {
                const LinePoint* point = gLinePointGrid[y][x][s];
                if (point == nullptr || point->mPointKind != 2 || point->mRemoval != 0 || point->mOwner == nullptr ||
                    point->mOwner->mMeshType != kMeshStatic)
                {
                    continue;
                }
                *outline = std::min(*outline, PlaneDistance(point->mWorldPos, c));
            }
            NavNode& record = gNavCellNodes[y][x];
            if (record.mKind == kNavFree)
            {
                continue;
            }
            const float d = PlaneDistance(record.mPos, c);
            if (d < *node)
            {
                *node = d;
                *nearest = &record;
            }
        }
    }
}

void NavPlaceNodes(GO_Mesh* object, bool full)
{
    if (object == nullptr || !NavHasRow(object->mUID))
    {
        return;
    }
    const int32_t uid = object->mUID;
    if (full)
    {
        FreeAllNodes(uid);
    }
    else
    {
        FreeNodesNearAreas(uid, gNavWorkingAreas, gNavWorkingAreaCount);
    }
    const bool rope = object->mIsRope;
    const float spacing = rope ? kRopeSpacing : kSpacing;
    NavNode* reference = nullptr;
    for (LinePoint* point : object->mlinepoints)
    {
        if (gNavNodeCounts[uid] >= kNavNodesPerObject - 1)
        {
            break; // the list is full
        }
        if (point == nullptr)
        {
            continue;
        }
        const Vector4 normal = Plane(point->mWorldNormal.x, point->mWorldNormal.y);
        const Vector4 c = Plane(point->mWorldPos.x, point->mWorldPos.y) + normal * kNodeOffset;
        if (reference != nullptr && PlaneDistance(c, reference->mPos) < spacing)
        {
            continue;
        }
        NavNode* record = InsideMargin(c) ? NavCellRecord(c) : nullptr;
        if (record != nullptr && record->mKind != kNavFree)
        {
            reference = record;
            continue;
        }
        if (!RoomFor(*point, c, spacing, rope, &reference) || record == nullptr)
        {
            continue;
        }
        *record = NavNode();
        record->mPos = c;
        record->mNormal = normal;
        record->mIndex = gNavNodeCounts[uid];
        record->mOwnerUid = uid;
        record->mKind = KindAt(c, normal, object, rope);
        gNavNodes[uid][gNavNodeCounts[uid]++] = record;
        reference = record;
    }
    for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
    {
        gNavNodes[uid][i]->mIndex = i;
        gNavNodes[uid][i]->mObjectNodeCount = gNavNodeCounts[uid];
        gNavNodes[uid][i]->mOnRope = rope ? 1 : 0;
    }
}
