// The path searches on the navigation graph: the node lookups, the link
// test for the searching character, the object route and its ring walks,
// the depth-first node searches and the choice of the path a character keeps.

#include "ai/Navigation.h"
#include "ai/NavigationShared.h"

#include "ai/EnemyAIShared.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"

#include <algorithm>
#include <cmath>

NavSearchState gNavSearch;

namespace
{
constexpr int32_t kNearestReach = 6;
constexpr float kNoDistance = 9999.9f;
constexpr float kWallRiseLimit = 0.8f;    // a non-climber steps onto no wall that rises more steeply
constexpr float kJumpRiseLimit = 0.5f;    // nor jumps more steeply from a node it does not stand on
constexpr int32_t kNoFlooded = 999;
constexpr int32_t kNoLength = 9999;
constexpr int32_t kLinkedShorterBy = 5;   // a linked object route this much shorter stays

using nav_graph::IsCeiling;
using nav_graph::IsStanding;
using nav_graph::IsUsed;
using nav_graph::IsWall;
using nav_graph::PlaneDistance;

// The rise of the link from one node to the other (y of the unit vector).
float Rise(const NavNode* from, const NavNode* to)
{
    const float d = PlaneDistance(from->mPos, to->mPos);
    return d > 0.0f ? (to->mPos.y - from->mPos.y) / d : 0.0f;
}

// A wall whose outline goes on upward into a wall or ceiling: a
// non-climber cannot get over its top.
bool BlockedTop(const NavNode* t)
{
    const auto rises = [t](const NavNode* n) {
        return n != nullptr && n->mPos.y > t->mPos.y && nav_graph::IsWallOrCeiling(n);
    };
    return (IsWall(t) && rises(t->mLinks[kNavAlongBackward])) || rises(t->mLinks[kNavAlongForward]);
}

bool StepSlotUsable(const NavNode* from, const NavNode* to)
{
    if (gNavSearch.mClimbLevel > 0)
    {
        return true;
    }
    if (IsCeiling(to))
    {
        return false;
    }
    if (IsWall(to))
    {
        if ((gNavSearch.mMode == kNavInDirection && gNavSearch.mWaterState == 0) || Rise(from, to) > kWallRiseLimit)
        {
            return false;
        }
        return IsStanding(from);
    }
    return true;
}

bool OutlineSlotUsable(const NavNode* from, const NavNode* to)
{
    if (IsCeiling(from) || IsCeiling(to))
    {
        return gNavSearch.mClimbLevel == 2;
    }
    if (gNavSearch.mClimbLevel > 0)
    {
        return true;
    }
    if (BlockedTop(to))
    {
        return false;
    }
    return IsStanding(from) || !(to->mPos.y > from->mPos.y);
}

bool JumpSlotUsable(const NavNode* from, const NavNode* to)
{
    if (gNavSearch.mJumpAbility <= 0)
    {
        return false;
    }
    if (gNavSearch.mClimbLevel > 0)
    {
        return true;
    }
    if (IsCeiling(to) || BlockedTop(to))
    {
        return false;
    }
    return IsStanding(from) || !(Rise(from, to) > kJumpRiseLimit);
}

// The nearest node p sees among the cell records within reach; accept
// tells which kinds count.
template <typename Accept>
NavNode* NearestSeenNode(Vector4 p, int32_t reach, Accept accept)
{
    const int32_t row = static_cast<int32_t>(std::floor(p.y));
    const int32_t column = static_cast<int32_t>(std::floor(p.x));
    NavNode* best = nullptr;
    float bestDistance = kNoDistance;
    for (int32_t r = std::max(row - reach, 0); r <= std::min(row + reach, kNavRows - 1); ++r)
    {
        for (int32_t c = std::max(column - reach, 0); c <= std::min(column + reach, kNavColumns - 1); ++c)
        {
            NavNode* node = &gNavCellNodes[r][c];
            if (!IsUsed(node) || !accept(node))
            {
                continue;
            }
            const float d = PlaneDistance(p, node->mPos);
            if (d < bestDistance && !nav_graph::SegmentBlocked(p, node->mPos, node->mOnRope != 0))
            {
                best = node;
                bestDistance = d;
            }
        }
    }
    return best;
}

// The candidate being built; false when it is full.
bool AppendToCandidate(NavNode* node)
{
    const int32_t slot = gNavSearch.mCandidateCount;
    int32_t& length = gNavSearch.mCandidateLengths[slot];
    if (length >= kNavPathLength)
    {
        return false;
    }
    gNavSearch.mCandidates[slot][length++] = node;
    return true;
}

void DropLastFromCandidate()
{
    int32_t& length = gNavSearch.mCandidateLengths[gNavSearch.mCandidateCount];
    length = std::max(length - 1, 0);
}

// The candidate under way is complete. A search starts only with room for
// it, so at most 19 are kept and the next slot is still a list of its own.
void CompleteCandidate()
{
    ++gNavSearch.mCandidateCount;
    gNavSearch.mCandidateLengths[gNavSearch.mCandidateCount] = 0;
}

int32_t FloodedCount(NavNode* const* nodes, int32_t count)
{
    int32_t flooded = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        flooded += nodes[i] != nullptr && nodes[i]->mFlooded != 0.0f ? 1 : 0;
    }
    return flooded;
}

// The first slot of the node whose usable link leads onto the object.
NavNode* LinkIntoObject(NavNode* node, int32_t uid)
{
    for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
    {
        NavNode* to = node->mLinks[slot];
        if (IsUsed(to) && to->mOwnerUid == uid && NavCanUseLink(node, to, slot))
        {
            return to;
        }
    }
    return nullptr;
}

// One ring walk from a node along mNext (forward) or mPrev: the nodes after
// it up to the first that is the goal (goalUid < 0) or links into the object
// goalUid. The walked nodes land in out; false when the walk fails.
bool WalkRing(NavNode* from, bool forward, int32_t goalUid, NavNode** out, int32_t* count)
{
    *count = 0;
    NavNode* node = from;
    const int32_t limit = NavHasRow(from->mOwnerUid) ? std::min(gNavNodeCounts[from->mOwnerUid], kNavPathLength) : 0;
    for (int32_t steps = 0; steps <= limit; ++steps)
    {
        const bool arrived = goalUid < 0 ? node == gNavSearch.mGoal : LinkIntoObject(node, goalUid) != nullptr;
        if (arrived)
        {
            return true;
        }
        NavNode* next = forward ? node->mNext : node->mPrev;
        if (!IsUsed(next) || !NavCanUseLink(node, next, -1) || *count >= kNavPathLength)
        {
            return false;
        }
        out[(*count)++] = next;
        node = next;
    }
    return false;
}

// The walks' scratch lists, kept out of the stack of the searches.
NavNode* gWalkForward[kNavPathLength];
NavNode* gWalkBackward[kNavPathLength];

// Walks from the node across its object toward the next one (or the goal
// node when next is -1) and appends the shorter walk; the node reached.
NavNode* WalkAcrossObject(NavNode* node, int32_t nextUid)
{
    int32_t forwardCount = 0;
    int32_t backwardCount = 0;
    const bool forward = WalkRing(node, true, nextUid, gWalkForward, &forwardCount);
    const bool backward = WalkRing(node, false, nextUid, gWalkBackward, &backwardCount);
    if (!forward && !backward)
    {
        return nullptr;
    }
    const bool takeForward = forward && (!backward || forwardCount <= backwardCount);
    NavNode* const* walk = takeForward ? gWalkForward : gWalkBackward;
    const int32_t count = takeForward ? forwardCount : backwardCount;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!AppendToCandidate(walk[i]))
        {
            return nullptr;
        }
    }
    NavNode* last = count > 0 ? walk[count - 1] : node;
    if (nextUid < 0)
    {
        return last;
    }
    NavNode* linked = LinkIntoObject(last, nextUid);
    return linked != nullptr && AppendToCandidate(linked) ? linked : nullptr;
}

// The best link of the node search: nearest the goal, or in the
// away-from-point mode farthest from the point. Null when none is left.
NavNode* BestUntriedLink(NavNode* node, int32_t* bestSlot)
{
    NavNode* best = nullptr;
    float bestScore = kNoDistance;
    *bestSlot = -1;
    const bool away = gNavSearch.mMode == kNavAwayFromPoint;
    for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
    {
        NavNode* to = node->mLinks[slot];
        if (node->mLinkTried[slot] != 0 || !IsUsed(to) || to->mMark != 0 || !NavCanUseLink(node, to, slot))
        {
            continue;
        }
        // A walk already at hand beats a jump; an outline step beats every leap.
        const bool walkBest = *bestSlot == kNavStepLeft || *bestSlot == kNavStepRight;
        const bool outlineBest = *bestSlot == kNavAlongBackward || *bestSlot == kNavAlongForward;
        if ((walkBest && (slot == kNavJumpUpLeft || slot == kNavJumpUpRight)) || (outlineBest && slot >= kNavJumpUpLeft))
        {
            continue;
        }
        const float score = away ? -PlaneDistance(to->mPos, gNavSearch.mAwayPoint)
                                 : PlaneDistance(to->mPos, gNavSearch.mGoal->mPos);
        if (score < bestScore)
        {
            best = to;
            bestScore = score;
            *bestSlot = slot;
        }
    }
    return best;
}

// In the away-from-point mode: a usable link to a standing node the point
// cannot see, which ends the search at once.
NavNode* HiddenStandingLink(NavNode* node)
{
    for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
    {
        NavNode* to = node->mLinks[slot];
        if (node->mLinkTried[slot] == 0 && IsUsed(to) && to->mMark == 0 && IsStanding(to) &&
            NavCanUseLink(node, to, slot) && nav_graph::SegmentBlocked(gNavSearch.mAwayPoint, to->mPos, false))
        {
            return to;
        }
    }
    return nullptr;
}

bool DirectionSlotSkipped(int32_t slot)
{
    const bool leftGoing = slot == kNavStepLeft || slot == kNavAlongForward || slot == kNavJumpUpLeft;
    const bool outline = slot == kNavAlongBackward || slot == kNavAlongForward;
    return (gNavSearch.mFleeValue > 0.0f ? leftGoing : !leftGoing) || (outline && !gNavSearch.mFloodedAllowed);
}

void ClearSearchMarks()
{
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        const int32_t count = std::min(gNavNodeCounts[uid], kNavNodesPerObject);
        for (int32_t i = 0; i < count; ++i)
        {
            if (NavNode* node = gNavNodes[uid][i])
            {
                node->mMark = 0;
                std::fill(std::begin(node->mLinkTried), std::end(node->mLinkTried), 0);
            }
        }
    }
}

void ClearCandidates()
{
    gNavSearch.mCandidateCount = 0;
    std::fill(std::begin(gNavSearch.mCandidateLengths), std::end(gNavSearch.mCandidateLengths), 0);
}

// Copies a candidate into self's path, skipping a node equal to the one before it.
void TakeCandidate(GO_Character* self, int32_t candidate, int32_t kind)
{
    self->mNavPathCount = 0;
    const int32_t length = std::min(gNavSearch.mCandidateLengths[candidate], kNavPathLength);
    for (int32_t i = 0; i < length; ++i)
    {
        NavNode* node = gNavSearch.mCandidates[candidate][i];
        if (self->mNavPathCount > 0 && self->mNavPath[self->mNavPathCount - 1] == node)
        {
            continue;
        }
        self->mNavPath[self->mNavPathCount++] = node;
    }
    self->mNavPathIndex = 0;
    self->mNavSegmentTime = 0.0f;
    self->mNavPathKind = kind;
}

// The flee searches: the node search of the state's mode from the node
// nearest self, its candidate made self's path.
bool SearchFromNearestNode(GO_Character* self)
{
    gNavSearch.mStart = NavFindNearestNode(self->mCentre);
    ClearCandidates();
    if (!NavSearchNodes() || gNavSearch.mCandidateCount == 0)
    {
        return false;
    }
    TakeCandidate(self, gNavSearch.mCandidateCount - 1, 2);
    return true;
}

// Steps 3 to 5 of the path search: the object route and its walk, then the
// choice among the candidates. False when no route joins the two objects.
bool FindObjectRoutePath(GO_Character* self)
{
    gNavSearch.mRouteLength = 0;
    gNavSearch.mRouteFound = false;
    std::fill(std::begin(gNavSearch.mObjectVisited), std::end(gNavSearch.mObjectVisited), 0);
    ClearCandidates();
    NavSearchObjectRoute(gNavSearch.mStart->mOwnerUid, 0);
    if (!gNavSearch.mRouteFound)
    {
        return false;
    }
    NavWalkRoute();
    const int32_t best = NavChooseCandidate();
    if (best >= 0)
    {
        TakeCandidate(self, best, 1);
    }
    return true;
}

// Step 6: the node search, which may replace the object route's path.
void TryNodeSearch(GO_Character* self)
{
    gNavSearch.mMode = kNavTowardGoal;
    if (!NavSearchNodes() || gNavSearch.mCandidateCount == 0)
    {
        return;
    }
    const int32_t found = gNavSearch.mCandidateCount - 1;
    const int32_t routeCount = gNavSearch.mCandidateLengths[found];
    const int32_t routeFlooded = FloodedCount(gNavSearch.mCandidates[found], routeCount);
    const int32_t pathFlooded = FloodedCount(self->mNavPath, self->mNavPathCount);
    if (NavNodeRouteReplaces(self->mNavPathCount, pathFlooded, NavPathIsLinked(self), routeCount, routeFlooded))
    {
        TakeCandidate(self, found, 2);
    }
}

} // namespace

bool NavIsWet(const GO_Character* self)
{
    return self->mSwimState != 0 || EnemyAI::Immersed(*self);
}

void NavBeginSearch(GO_Character* self)
{
    gNavSearch.mSelf = self;
    gNavSearch.mClimbLevel = std::clamp(self->mClingAbility, 0, 2);
    gNavSearch.mJumpAbility = self->mJumpAbility;
    gNavSearch.mWaterState = NavIsWet(self) ? std::max(self->mSwimState, 1) : 0;
}

NavNode* NavFindNearestNode(Vector4 p)
{
    const bool climber = gNavSearch.mClimbLevel > 0;
    return NearestSeenNode(p, kNearestReach, [climber](const NavNode* n) { return climber || IsStanding(n); });
}

NavNode* NavFindNearestVisibleNode(Vector4 p, int32_t r)
{
    const int32_t climb = gNavSearch.mClimbLevel;
    return NearestSeenNode(p, r, [climb](const NavNode* n) {
        return IsStanding(n) || (IsWall(n) && climb >= 1) || (IsCeiling(n) && climb == 2);
    });
}

NavNode* NavFindGoalNode(Vector4 p)
{
    if (gNavSearch.mClimbLevel == 2)
    {
        return NavFindNearestNode(p);
    }
    NavNode* node = NavFindNearestVisibleNode(p, 7);
    return node != nullptr ? node : NavFindNearestVisibleNode(p, 15);
}

bool NavCanUseLink(NavNode* from, NavNode* to, int32_t slot)
{
    if (!IsUsed(from) || !IsUsed(to) || slot >= kNavLinkSlots)
    {
        return false;
    }
    if ((IsCeiling(to) && gNavSearch.mClimbLevel != 2) || (to->mFlooded != 0.0f && !gNavSearch.mFloodedAllowed))
    {
        return false;
    }
    if (slot < 0)
    {
        for (int32_t s = 0; s < kNavLinkSlots; ++s)
        {
            if (from->mLinks[s] == to && NavCanUseLink(from, to, s))
            {
                return true;
            }
        }
        return false;
    }
    switch (slot)
    {
    case kNavStepLeft:
    case kNavStepRight:
        return StepSlotUsable(from, to);
    case kNavAlongBackward:
    case kNavAlongForward:
        return OutlineSlotUsable(from, to);
    case kNavStraightDown:
        return !nav_graph::IsWallOrCeiling(to);
    default:
        return JumpSlotUsable(from, to);
    }
}

bool NavSearchObjectRoute(int32_t uid, int32_t depth)
{
    if (!NavHasRow(uid) || depth >= kNavRouteLength - 1 || gNavSearch.mObjectVisited[uid] != 0)
    {
        return false;
    }
    gNavSearch.mObjectVisited[uid] = 1;
    gNavSearch.mRoute[depth] = uid;
    gNavSearch.mRoute[depth + 1] = -1;
    gNavSearch.mRouteLength = depth + 1;
    if (uid == gNavSearch.mGoal->mOwnerUid)
    {
        gNavSearch.mRouteFound = true;
        return true;
    }
    for (int32_t link : gNavObjectLinks[uid])
    {
        if (link < 0)
        {
            break;
        }
        if (NavSearchObjectRoute(link, depth + 1))
        {
            return true;
        }
    }
    gNavSearch.mRouteLength = depth;
    gNavSearch.mRoute[depth] = -1;
    return false;
}

bool NavWalkRoute()
{
    if (gNavSearch.mRouteLength <= 0 || gNavSearch.mCandidateCount >= kNavMaxCandidates)
    {
        return false;
    }
    gNavSearch.mCandidateLengths[gNavSearch.mCandidateCount] = 0;
    NavNode* node = gNavSearch.mStart;
    bool walked = AppendToCandidate(node);
    for (int32_t i = 1; walked && i < gNavSearch.mRouteLength; ++i)
    {
        node = WalkAcrossObject(node, gNavSearch.mRoute[i]);
        walked = node != nullptr;
    }
    walked = walked && WalkAcrossObject(node, -1) != nullptr;
    if (!walked)
    {
        gNavSearch.mCandidateLengths[gNavSearch.mCandidateCount] = 0;
        return false;
    }
    CompleteCandidate();
    return true;
}

bool NavSearchNodes()
{
    ClearSearchMarks();
    // A search needs room for the candidate it builds.
    if (gNavSearch.mCandidateCount >= kNavMaxCandidates)
    {
        return false;
    }
    gNavSearch.mCandidateLengths[gNavSearch.mCandidateCount] = 0;
    if (gNavSearch.mStart == nullptr || (gNavSearch.mMode == kNavTowardGoal && gNavSearch.mGoal == nullptr))
    {
        return false;
    }
    return gNavSearch.mMode == kNavInDirection ? NavSearchInDirection(gNavSearch.mStart, 0)
                                               : NavSearchTowardGoal(gNavSearch.mStart, 0);
}

bool NavSearchTowardGoal(NavNode* node, int32_t depth)
{
    if (depth > kNavMaxSearchDepth || !AppendToCandidate(node))
    {
        return false;
    }
    node->mMark = 1;
    if (gNavSearch.mMode == kNavTowardGoal && node == gNavSearch.mGoal)
    {
        CompleteCandidate();
        return true;
    }
    if (gNavSearch.mMode == kNavAwayFromPoint)
    {
        if (NavNode* hidden = HiddenStandingLink(node))
        {
            if (AppendToCandidate(hidden))
            {
                CompleteCandidate();
                return true;
            }
        }
    }
    int32_t slot = -1;
    while (NavNode* next = BestUntriedLink(node, &slot))
    {
        node->mLinkTried[slot] = 1;
        if (NavSearchTowardGoal(next, depth + 1))
        {
            return true;
        }
    }
    DropLastFromCandidate();
    return false;
}

bool NavSearchInDirection(NavNode* node, int32_t depth)
{
    if (depth > kNavMaxSearchDepth || !AppendToCandidate(node))
    {
        return false;
    }
    node->mMark = 1;
    const bool dry = node->mFlooded == 0.0f;
    const bool deepEnough = static_cast<float>(depth) > gNavSearch.mFleeMagnitude;
    const bool ashore = gNavSearch.mFloodedAllowed && depth > 0 && (IsStanding(node) || gNavSearch.mClimbLevel > 0);
    if (dry && (deepEnough || ashore))
    {
        CompleteCandidate();
        return true;
    }
    for (int32_t slot = kNavStepLeft; slot <= kNavJumpUpRight; ++slot)
    {
        NavNode* to = node->mLinks[slot];
        if (DirectionSlotSkipped(slot) || node->mLinkTried[slot] != 0 || !IsUsed(to) || to->mMark != 0 ||
            !NavCanUseLink(node, to, slot))
        {
            continue;
        }
        node->mLinkTried[slot] = 1;
        if (NavSearchInDirection(to, depth + 1))
        {
            return true;
        }
    }
    DropLastFromCandidate();
    return false;
}

int32_t NavChooseCandidate()
{
    int32_t best = -1;
    int32_t bestFlooded = kNoFlooded;
    int32_t bestLength = kNoLength;
    for (int32_t i = 0; i < std::min(gNavSearch.mCandidateCount, kNavMaxCandidates); ++i)
    {
        const int32_t length = std::min(gNavSearch.mCandidateLengths[i], kNavPathLength);
        const int32_t flooded = FloodedCount(gNavSearch.mCandidates[i], length);
        // Fewer flooded nodes win (a dry list has fewest), then the shorter list.
        const bool fewerFlooded = flooded > 0 && bestFlooded > 0 && flooded < bestFlooded;
        const bool shorterDry = flooded == 0 && (bestFlooded > 0 || length < bestLength);
        if (fewerFlooded || shorterDry)
        {
            best = i;
            bestFlooded = flooded;
            bestLength = length;
        }
    }
    return best;
}

bool NavNodeRouteReplaces(int32_t pathCount, int32_t pathFlooded, bool pathLinked, int32_t routeCount,
                          int32_t routeFlooded)
{
    if (pathCount == 0)
    {
        return true;
    }
    const bool wetterPath = pathFlooded > 0 && (pathFlooded >= routeFlooded || routeFlooded == 0);
    const bool keepLinked = pathLinked && pathCount + kLinkedShorterBy < routeCount;
    return wetterPath && !keepLinked;
}

bool NavPathIsLinked(const GO_Character* self)
{
    for (int32_t i = 0; i + 1 < self->mNavPathCount && i + 1 < kNavPathLength; ++i)
    {
        const NavNode* from = self->mNavPath[i];
        const NavNode* to = self->mNavPath[i + 1];
        if (from == nullptr || std::find(std::begin(from->mLinks), std::end(from->mLinks), to) == std::end(from->mLinks))
        {
            return false;
        }
    }
    return true;
}

void NavPrependNearerNeighbour(GO_Character* self)
{
    // The path must have room for one more node.
    if (self->mNavPathCount < 2 || self->mNavPathCount >= kNavPathLength || self->mNavPath[0] == nullptr)
    {
        return;
    }
    const NavNode* first = self->mNavPath[0];
    const Vector4 m = (self->mCentre + self->mFeetPoint) * 0.5f;
    NavNode* next = first->mNext;
    NavNode* prev = first->mPrev;
    NavNode* nearer = next;
    if (next == nullptr || (prev != nullptr && PlaneDistance(prev->mPos, m) < PlaneDistance(next->mPos, m)))
    {
        nearer = prev;
    }
    if (!IsUsed(nearer) || nearer == self->mNavPath[1] || (IsCeiling(nearer) && gNavSearch.mClimbLevel != 2))
    {
        return;
    }
    std::copy_backward(self->mNavPath, self->mNavPath + self->mNavPathCount, self->mNavPath + self->mNavPathCount + 1);
    self->mNavPath[0] = nearer;
    ++self->mNavPathCount;
}

bool NavFindPath(GO_Character* self, Vector4 goal, bool force)
{
    // 1. Only a dry character that stands, clings or hangs, unless forced.
    if (gNavEnabled == 0 || self == nullptr || NavIsWet(self) ||
        (!force && self->mOnGround == 0 && self->mClingState == 0 && self->mHoldingRope == 0))
    {
        return false;
    }
    // 2. The end nodes.
    self->mNavPathCount = 0;
    NavBeginSearch(self);
    gNavSearch.mFloodedAllowed = false;
    gNavSearch.mMode = kNavTowardGoal;
    gNavSearch.mStart = NavFindNearestNode(self->mCentre);
    if (gNavSearch.mStart != nullptr && IsCeiling(gNavSearch.mStart) && gNavSearch.mClimbLevel != 2)
    {
        gNavSearch.mStart = nullptr;
    }
    gNavSearch.mGoal = NavFindGoalNode(goal);
    if (gNavSearch.mStart == nullptr || gNavSearch.mGoal == nullptr)
    {
        return false;
    }
    // 3 to 6.
    if (!FindObjectRoutePath(self))
    {
        self->mNavPathCount = 0;
        return false;
    }
    TryNodeSearch(self);
    // 7.
    if (self->mNavPathCount == 0)
    {
        return false;
    }
    self->mNavSegmentTime = 0.0f;
    NavPrependNearerNeighbour(self);
    return true;
}

bool NavFindEscapePath(GO_Character* self)
{
    if (gNavEnabled == 0 || self == nullptr)
    {
        return false;
    }
    NavBeginSearch(self);
    gNavSearch.mFloodedAllowed = gNavSearch.mWaterState > 0;
    gNavSearch.mMode = kNavInDirection;
    gNavSearch.mFleeValue = self->mFleeValue;
    gNavSearch.mFleeMagnitude = std::fabs(self->mFleeValue);
    return SearchFromNearestNode(self);
}

bool NavFindPathAwayFromPoint(GO_Character* self, Vector4 point)
{
    if (gNavEnabled == 0 || self == nullptr)
    {
        return false;
    }
    // The flooded-nodes setting stays as the previous search left it.
    NavBeginSearch(self);
    gNavSearch.mMode = kNavAwayFromPoint;
    gNavSearch.mAwayPoint = point;
    return SearchFromNearestNode(self);
}
