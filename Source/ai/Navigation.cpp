#include "ai/Navigation.h"

#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "editor/Editor.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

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
    return uid >= 0 && uid < kNavObjects;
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

void NavUpdateMovedObjects(Vector4*, float)
{
    // The graph's rebuild runs only while it is switched on; the dirty areas
    // are spent either way, so none waits for a later frame.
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
    if (gNavEnabled == 0 || from == nullptr || to == nullptr || !NodeOfObject(from->mUID) ||
        !NodeOfObject(to->mUID))
    {
        return;
    }
    for (int32_t i = 0; i < kNavNodesPerObject; ++i)
    {
        gNavNodes[to->mUID][i] = gNavNodes[from->mUID][i];
        gNavNodes[from->mUID][i] = nullptr;
    }
    gNavNodeCounts[to->mUID] = gNavNodeCounts[from->mUID];
    gNavNodeCounts[from->mUID] = 0;
    to->mNavState = 1;
    to->mNavBuildPos = to->mPosition;
    to->mNavBuildAngle = to->mAngles.z;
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
    if (mesh->mNavTransferred == 0)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid] && i < kNavNodesPerObject; ++i)
        {
            if (gNavNodes[uid][i] != nullptr)
            {
                gNavNodes[uid][i]->mKind = kNavFree;
            }
        }
    }
    for (NavNode*& node : gNavNodes[uid])
    {
        node = nullptr;
    }
    gNavNodeCounts[uid] = 0;
    // A mesh the editor deletes leaves a hole its neighbours' nodes must see.
    if (EditorOpen() && mesh->mNavTransferred == 0)
    {
        Vector4 centre = mesh->mPosition;
        NavUpdateMovedObjects(&centre, mesh->mRadius);
    }
}

// The flood marks, the debug drawing and the searches belong to the graph,
// which nothing switches on.
void NavMarkFloodedNodes()
{
}

void NavDrawDebug()
{
}

bool NavFindPath(GO_Character*, Vector4, bool)
{
    return false;
}

bool NavFindEscapePath(GO_Character*)
{
    return false;
}

bool NavFindPathAwayFromPoint(GO_Character*, Vector4)
{
    return false;
}

int32_t NavFollowPath(GO_Character*)
{
    return 0;
}
