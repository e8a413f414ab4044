#pragma once

// What the graph's build steps share among themselves: the casts they make
// and the small vector helpers on the play plane.
#include "ai/Navigation.h"
#include "core/math/Vector4.h"

#include <cmath>

class GameObject;

namespace nav_graph
{
// Distance on the play plane; node and object positions may differ in z.
inline float PlaneDistance(Vector4 a, Vector4 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline Vector4 Plane(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}

inline bool IsStanding(const NavNode* node)
{
    return node->mKind == kNavStanding;
}

// Walls and ceilings, on ice or not.
inline bool IsWallOrCeiling(const NavNode* node)
{
    return node->mKind >= kNavWall && node->mKind <= kNavCeilingOnIce;
}

inline bool IsWall(const NavNode* node)
{
    return node->mKind == kNavWall || node->mKind == kNavWallOnIce;
}

inline bool IsCeiling(const NavNode* node)
{
    return node->mKind == kNavCeiling || node->mKind == kNavCeilingOnIce;
}

// A node in use: not a free cell record.
inline bool IsUsed(const NavNode* node)
{
    return node != nullptr && node->mKind != kNavFree;
}

// A cast of the graph from a to b against level geometry, both faces
// counting so that a wall between two points blocks whichever side the
// cast comes from. Rope links count unless the cast belongs to a rope
// node: a rope's own pieces must not hide its nodes from each other.
// False (and no cast) for a segment too short to cross anything.
bool SegmentBlocked(Vector4 a, Vector4 b, bool ropeNode);
// A cast from start along a direction over a length; the hit or the end in
// *end, true on a hit. With frontOnly, only outlines facing the cast count:
// the clearance cast that starts inside its own shape must leave it unhit.
bool CastAlong(Vector4 start, Vector4 direction, float length, bool ropeNode, Vector4* end, bool frontOnly = false);
// Frees a node's cell record as the graph does: kind -1 and links cleared.
void FreeNode(NavNode* node);
} // namespace nav_graph
