// Linking the nodes: each node probes the level in eight fixed directions
// for a node it could step, drop, run, jump or climb to.
#include "ai/Navigation.h"
#include "ai/NavigationShared.h"

#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include <algorithm>

using namespace nav_graph;

namespace
{
constexpr float kStepProbe = 3.0f;        // slots 0 and 1
constexpr float kAlongProbe = 1.5f;       // slots 2 and 3
constexpr float kHintReach = 5.0f;        // a hint node must lie this near the probe's end
constexpr float kStandingReach = 1.5f;    // s of the jump and climb probes
constexpr float kOtherReach = 0.75f;
constexpr float kPullBack = 1.35f;        // slots 4 to 7 start this much nearer the outline
// A cell is one unit wide, so a node less than 4 units from the probe's end is at most 4 cells
// away. kWalkReach just fits this window; a larger reach would need a wider one, or nodes within
// reach would be missed.
constexpr int32_t kSearchWindow = 4;      // cells around the probe's end searched for a node
constexpr float kNoneYet = 9999.9f;
constexpr float kEndStepBack = 0.05f;     // the wall check starts just short of the probe's end
constexpr float kWalkReach = 4.0f;        // slots 0 to 3 accept a node this near the end
// Compared with the y of a unit vector, so 0.8 is a slope of about 53 degrees. Steps down are not
// limited.
constexpr float kWalkRise = 0.8f;         // steps do not climb steeper than this
constexpr float kWalkGround = 4.0f;       // ground under a step's middle within this
constexpr float kJumpReach = 2.4f;        // slots 4 to 7
constexpr float kClimbSideways = 0.3f;    // slots 6 and 7 go nearly straight
constexpr float kFallbackReach = 2.0f * 1.2f;
constexpr float kCeilingFallbackReach = 2.0f * 0.84f;
constexpr float kFallDepth = 20.0f;

// Quarter turns of a node's normal on the play plane.
Vector4 Clockwise(Vector4 n)
{
    return Plane(n.y, -n.x);
}

Vector4 CounterClockwise(Vector4 n)
{
    return Plane(-n.y, n.x);
}

// A hint node replaces the probe when it lies ahead of the node and near
// the probe's end.
bool HintFits(const NavNode* node, const NavNode* hint, Vector4 probe)
{
    // With one node in the list, prev and next are the node itself, which is no hint. Free records
    // are skipped because their position no longer stands for a node.
    if (hint == nullptr || hint == node || hint->mKind == kNavFree)
    {
        return false;
    }
    const Vector4 to = hint->mPos - node->mPos;
    // For a probe of (1.5, 0), a hint 6 units straight ahead fits: it is 4.5 from the probe's end.
    // One behind the node is refused however near it is.
    return Vector3DotScalar(Plane(to.x, to.y), probe) > 0.0f &&
           PlaneDistance(hint->mPos, node->mPos + probe) < kHintReach;
}

// The vector returned carries both the direction and the length of the cast. Only slots 0 to 3
// differ between the two attempts, and only the first attempt of slots 2 and 3 looks at prev and
// next.
Vector4 SlotProbe(const NavNode* node, int32_t slot, bool secondAttempt, const NavNode* prev, const NavNode* next)
{
    const Vector4 n = Plane(node->mNormal.x, node->mNormal.y);
    const float s = IsStanding(node) ? kStandingReach : kOtherReach;
    switch (slot)
    {
    case kNavStepLeft:
    case kNavStepRight:
    {
        const float side = slot == kNavStepLeft ? 1.0f : -1.0f;
        if (secondAttempt)
        {
            // Level, whatever the outline's slope. On a wall with normal (1, 0) the first
            // step-left probe runs straight down, so this is the attempt that looks sideways.
            return Plane(-side * kStepProbe, 0.0f);
        }
        // Turned so that the step-left probe never points right.
        const Vector4 left = n.y > 0.0f ? CounterClockwise(n) : Clockwise(n);
        // On flat ground the normal is (0, 1), left is (-1, 0), and the probes are (-3, 0) for
        // step left and (3, 0) for step right.
        return left * (side * kStepProbe);
    }
    case kNavAlongBackward:
    case kNavAlongForward:
    {
        const Vector4 probe = (slot == kNavAlongBackward ? Clockwise(n) : CounterClockwise(n)) * kAlongProbe;
        if (secondAttempt)
        {
            return probe;
        }
        // The previous node wins when both fit, whichever way the slot runs. The probe is then
        // stretched or shortened to end at the hint, so outline nodes more than 1.5 apart can
        // still be joined.
        const NavNode* hint = HintFits(node, prev, probe) ? prev : (HintFits(node, next, probe) ? next : nullptr);
        if (hint == nullptr)
        {
            return probe;
        }
        const Vector4 to = hint->mPos - node->mPos;
        return Plane(to.x, to.y);
    }
    case kNavJumpUpLeft:
        // From a standing node s is 1.5 and the probe is (-6.75, 4.05); from a wall or ceiling it
        // is half that, (-3.375, 2.025).
        return Plane(-3.0f * s * 1.5f, 3.0f * s * 0.9f);
    case kNavJumpUpRight:
        return Plane(3.0f * s * 1.5f, 3.0f * s * 0.9f);
    case kNavStraightUp:
        return Plane(0.0f, 3.0f * s);
    default:
        return Plane(0.0f, -3.0f * s);
    }
}

// Whether the slot takes the node its probe found.
bool SlotAccepts(const NavNode* node, const NavNode* found, int32_t slot, Vector4 end)
{
    const float r = PlaneDistance(found->mPos, end);
    const Vector4 u = Vector3Normalize(Plane(found->mPos.x - node->mPos.x, found->mPos.y - node->mPos.y));
    switch (slot)
    {
    case kNavStepLeft:
    case kNavStepRight:
    {
        // One end must be standing ground, and ceilings and nodes on ice are never stepped to. The
        // tests are written as negated comparisons so that a NaN distance or slope is refused too.
        if (!(IsStanding(node) || IsStanding(found)) || !(u.y < kWalkRise) || !(r < kWalkReach) ||
            !(found->mKind == kNavStanding || found->mKind == kNavWall))
        {
            return false;
        }
        // A step needs ground under its middle as well as at its ends; without this test two
        // ledges with a gap between them would be joined as a walk.
        const Vector4 middle = (node->mPos + found->mPos) * 0.5f;
        Vector4 ground;
        return CastAlong(middle, Plane(0.0f, -1.0f), kWalkGround, node->mOnRope != 0 || found->mOnRope != 0,
                         &ground);
    }
    case kNavAlongBackward:
    case kNavAlongForward:
        // Two standing nodes are never joined here, which leaves flat ground to the step slots.
        // Nodes on ice are refused as well.
        return (IsWallOrCeiling(node) || IsWallOrCeiling(found)) && r < kWalkReach && found->mKind >= kNavStanding &&
               found->mKind <= kNavCeiling;
    default:
        // The range of kinds ends at kNavWallOnIce, so a jump may end on an icy wall but not on an
        // icy ceiling.
        if (!(r < kJumpReach) || found->mKind < kNavStanding || found->mKind > kNavWallOnIce)
        {
            return false;
        }
        if (slot == kNavJumpUpLeft)
        {
            return u.x <= 0.0f;
        }
        if (slot == kNavJumpUpRight)
        {
            return u.x >= 0.0f;
        }
        // The direction is taken from the node, not from the pulled-back start of the cast; 0.3
        // allows about 17 degrees off the vertical.
        return std::fabs(u.x) <= kClimbSideways;
    }
}

// A fallback probe: the node it finds must lie near its end.
NavNode* Fallback(NavNode* node, Vector4 start, Vector4 probe, Vector4* end, bool* hit)
{
    bool hitHere = false;
    NavNode* found = NavProbeForNode(node, start, probe, end, &hitHere);
    *hit = *hit || hitHere;
    // Fallback nodes do not pass through SlotAccepts, so this reach is their only test beyond
    // being ahead and visible: 1.68 from a ceiling node, 2.4 from the others.
    const float reach = IsCeiling(node) ? kCeilingFallbackReach : kFallbackReach;
    return found != nullptr && PlaneDistance(found->mPos, *end) < reach ? found : nullptr;
}

// The step and drop slots: two attempts, then down the slope and on down.
NavNode* LinkStep(NavNode* node, int32_t slot, bool* hit, int32_t* how)
{
    // The sign of x, left being -1. SlotProbe uses the opposite sign for its own side, so the two
    // must not be mixed.
    const float side = slot == kNavStepLeft ? -1.0f : 1.0f;
    bool hitHere = false;
    NavNode* found = NavProbeLink(node, slot, false, nullptr, nullptr, &hitHere);
    *hit = hitHere;
    if (found == nullptr)
    {
        found = NavProbeLink(node, slot, true, nullptr, nullptr, &hitHere);
        *hit = *hit || hitHere;
    }
    // Level geometry in the way ends the slot without a link. The fallbacks look for a drop, which
    // only makes sense when both attempts ran through open space.
    if (found != nullptr || *hit)
    {
        return found;
    }
    Vector4 end;
    *how = 1;
    // The cast goes 2.4 sideways and 3 down. If it meets nothing, the next one carries on from its
    // end, another 4 sideways and 20 down.
    found = Fallback(node, node->mPos, Plane(0.8f * side, -1.0f) * kStepProbe, &end, hit);
    if (found != nullptr || *hit)
    {
        return found;
    }
    *how = 2;
    const Vector4 from = end;
    return Fallback(node, from, Plane(4.0f * side, -kFallDepth), &end, hit);
}

// The jump slots: the probe, then a jump arc's way down and on down.
NavNode* LinkJump(NavNode* node, int32_t slot, bool* hit, int32_t* how)
{
    const float side = slot == kNavJumpUpLeft ? -1.0f : 1.0f;
    NavNode* found = NavProbeLink(node, slot, false, nullptr, nullptr, hit);
    if (found != nullptr || *hit)
    {
        return found;
    }
    const float b = IsStanding(node) ? 1.5f : 1.0f;
    Vector4 end;
    *how = 1;
    // From a standing node b is 1.5: the cast starts 3.375 sideways and 4.5 up, at the top of the
    // arc, and ends 6.75 sideways and 1.5 up. The last fallback drops straight down from there.
    found = Fallback(node, node->mPos + Plane(2.25f * b * side, 3.0f * b), Plane(2.25f * b * side, -3.0f), &end,
                     hit);
    if (found != nullptr || *hit)
    {
        return found;
    }
    *how = 2;
    const Vector4 from = end;
    return Fallback(node, from, Plane(0.0f, -kFallDepth), &end, hit);
}

// Finds the node for one slot and overwrites the old link, also with null when nothing is found,
// so linking a node again leaves no stale entry.
void LinkSlot(NavNode* node, int32_t slot, bool rope, NavNode* prev, NavNode* next)
{
    bool hit = false;
    int32_t how = 0;
    NavNode* found = nullptr;
    switch (slot)
    {
    case kNavStepLeft:
    case kNavStepRight:
        found = LinkStep(node, slot, &hit, &how);
        break;
    case kNavAlongBackward:
    case kNavAlongForward:
        if (!rope)
        {
            // Nodes of a rope skip the hinted attempt and use only the fixed probe.
            found = NavProbeLink(node, slot, false, prev, next, &hit);
        }
        if (found == nullptr)
        {
            found = NavProbeLink(node, slot, true, nullptr, nullptr, &hit);
        }
        break;
    case kNavStraightUp:
        found = NavProbeLink(node, slot, false, nullptr, nullptr, &hit);
        break;
    case kNavStraightDown:
        found = NavProbeLink(node, slot, false, nullptr, nullptr, &hit);
        if (found == nullptr && !hit)
        {
            Vector4 end;
            how = 1;
            // Starts at the node itself, not pulled back, and runs only when the short probe down
            // met neither an accepted node nor geometry.
            found = Fallback(node, node->mPos, Plane(0.0f, -kFallDepth), &end, &hit);
        }
        break;
    default:
        found = LinkJump(node, slot, &hit, &how);
        break;
    }
    node->mLinks[slot] = found;
    // Records which cast made the link: 0 for the slot's own probes, 1 or 2 for the first or
    // second fallback. An empty slot holds 0 even when fallbacks were tried.
    node->mLinkProbe[slot] = found != nullptr ? how : 0;
}

// Links point into the fixed table of cell records, so a link outlives the node it was made for;
// the freed kind is what shows that the target is gone.
bool LinksToFreeNode(const NavNode* node)
{
    for (const NavNode* link : node->mLinks)
    {
        if (link != nullptr && link->mKind == kNavFree)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// Casts first, then searches the cells around the point where the cast stopped, not where the
// probe would have ended. The object's own nodes are candidates like those of other objects; only
// the probing node is left out.
NavNode* NavProbeForNode(NavNode* node, Vector4 start, Vector4 probe, Vector4* end, bool* hitGeometry)
{
    const float length = Vector3LengthScalar(probe);
    const Vector4 direction = length > 0.0f ? probe * (1.0f / length) : Plane(0.0f, 0.0f);
    const bool rope = node->mOnRope != 0;
    *hitGeometry = length > 0.0f && CastAlong(start, direction, length, rope, end);
    if (length <= 0.0f)
    {
        *end = start;
    }
    NavNode* best = nullptr;
    float bestDistance = kNoneYet;
    // Also catches NaN, and keeps the conversions to int32_t below within range. An end outside
    // the tables but within these limits just gives an empty or clipped window.
    if (!(end->x > -1.0e6f && end->x < 1.0e6f && end->y > -1.0e6f && end->y < 1.0e6f))
    {
        return nullptr;
    }
    const int32_t cx = static_cast<int32_t>(end->x);
    const int32_t cy = static_cast<int32_t>(end->y);
    for (int32_t y = std::max(cy - kSearchWindow, 0); y <= std::min(cy + kSearchWindow, kNavRows - 1); ++y)
    {
        for (int32_t x = std::max(cx - kSearchWindow, 0); x <= std::min(cx + kSearchWindow, kNavColumns - 1); ++x)
        {
            NavNode* candidate = &gNavCellNodes[y][x];
            if (candidate == node || candidate->mKind == kNavFree)
            {
                continue;
            }
            const float d = PlaneDistance(candidate->mPos, *end);
            const Vector4 ahead = candidate->mPos - start;
            // The cheap tests come before the two casts. Ahead is measured from start, which for
            // slots 4 to 7 is not the node's position.
            if (!(d < bestDistance) || !(Vector3DotScalar(Plane(ahead.x, ahead.y), probe) > 0.0f))
            {
                continue;
            }
            // Neither the way from the start nor the way from the probe's
            // end may cross an outline: a wall between them hides it.
            const bool ropePair = rope || candidate->mOnRope != 0;
            // A cast that hit something ends on the outline itself, so the second test starts 0.05
            // back along the probe to keep that outline from counting as a crossing.
            if (SegmentBlocked(start, candidate->mPos, ropePair) ||
                SegmentBlocked(*end - direction * kEndStepBack, candidate->mPos, ropePair))
            {
                continue;
            }
            // Only visible nodes get this far, so a nearer node behind a wall does not keep out a
            // farther one in sight. On equal distances the first one found stays.
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

NavNode* NavProbeLink(NavNode* node, int32_t slot, bool secondAttempt, NavNode* prev, NavNode* next,
                      bool* hitGeometry)
{
    *hitGeometry = false;
    if (node == nullptr || slot < 0 || slot >= kNavLinkSlots)
    {
        return nullptr;
    }
    const Vector4 probe = SlotProbe(node, slot, secondAttempt, prev, next);
    Vector4 start = node->mPos;
    if (slot >= kNavJumpUpLeft)
    {
        // The start moves against the normal: for a standing node 1.35 down, so its straight-up
        // probe of 4.5 ends 3.15 above the node.
        start = start - Plane(node->mNormal.x, node->mNormal.y) * kPullBack;
    }
    Vector4 end;
    NavNode* found = NavProbeForNode(node, start, probe, &end, hitGeometry);
    // Only the nearest visible node is judged. If the slot refuses it, no farther node is tried in
    // this attempt.
    return found != nullptr && SlotAccepts(node, found, slot, end) ? found : nullptr;
}

// The probes search the cell table shared by all objects, so the nodes of neighbouring objects
// must be placed before this runs, or links to them are not found.
void NavLinkObjectNodes(GO_Mesh* object)
{
    if (object == nullptr || !NavHasRow(object->mUID))
    {
        return;
    }
    const int32_t uid = object->mUID;
    const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        NavNode* node = gNavNodes[uid][i];
        if (node == nullptr)
        {
            continue;
        }
        // A mark of 1 lets a node keep its old links, unless one of them leads to a freed record;
        // then all eight slots are probed again. The mark is read before it is cleared, and is
        // cleared either way.
        const bool keep = node->mMark == 1 && !LinksToFreeNode(node);
        node->mMark = 0;
        if (keep)
        {
            continue;
        }
        // The list is a ring: adding count before the modulo keeps the index of the first node's
        // predecessor from going negative.
        NavNode* prev = gNavNodes[uid][(i + count - 1) % count];
        NavNode* next = gNavNodes[uid][(i + 1) % count];
        for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
        {
            LinkSlot(node, slot, object->mIsRope, prev, next);
        }
    }
    // Covers the kept nodes too, since their neighbours in the list may have changed while their
    // links did not.
    NavLinkRingNeighbours(object);
}

void NavLinkRingNeighbours(GO_Mesh* object)
{
    if (object == nullptr || !NavHasRow(object->mUID))
    {
        return;
    }
    const int32_t uid = object->mUID;
    const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
    auto linked = [](const NavNode* node, const NavNode* other) {
        return std::find(std::begin(node->mLinks), std::end(node->mLinks), other) != std::end(node->mLinks);
    };
    for (int32_t i = 0; i < count; ++i)
    {
        NavNode* node = gNavNodes[uid][i];
        NavNode* prev = gNavNodes[uid][(i + count - 1) % count];
        NavNode* next = gNavNodes[uid][(i + 1) % count];
        // Any of the eight slots counts as a link, but only in the direction away from this node;
        // the neighbour need not link back. A lone node gets null on both sides.
        node->mPrev = prev != node && linked(node, prev) ? prev : nullptr;
        node->mNext = next != node && linked(node, next) ? next : nullptr;
    }
}

void NavBuildObjectLinks(GO_Mesh* object)
{
    if (object == nullptr || !NavHasRow(object->mUID))
    {
        return;
    }
    const int32_t uid = object->mUID;
    int32_t* row = gNavObjectLinks[uid];
    std::fill(row, row + kNavObjectLinkCount, -1);
    int32_t used = 0;
    auto add = [&](const NavNode* node) {
        // Each object is entered once, in the order found. The limit of one below the row's length
        // leaves at least one -1 to end the list.
        if (node == nullptr || node->mKind == kNavFree || node->mOwnerUid == uid || !NavHasRow(node->mOwnerUid) ||
            used >= kNavObjectLinkCount - 1 || std::find(row, row + used, node->mOwnerUid) != row + used)
        {
            return;
        }
        row[used++] = node->mOwnerUid;
    };
    const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        // The listed record itself is offered too; it adds an entry only when its owner is another
        // object.
        add(gNavNodes[uid][i]);
        for (const NavNode* link : gNavNodes[uid][i]->mLinks)
        {
            add(link);
        }
    }
}
