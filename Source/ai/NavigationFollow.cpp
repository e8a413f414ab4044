// The path follower: once a frame it steers a computer-controlled character
// from the node it leaves to the next with the character's own moves
// (walking, jumping, climbing, ropes), skips ahead in the air, and re-plans
// when a segment takes too long, the path runs far or the character is lost.

#include "ai/Navigation.h"
#include "ai/NavigationShared.h"

#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "players/Player.h"
#include "world/LineOfSight.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSegmentTimeout = 3.0f;
constexpr float kReplanHold = 1.1f;      // the re-plan timer after a re-plan of the follower
constexpr float kClingReach = 1.0f;
constexpr float kClingPastReach = 5.0f;  // a clinging character already past the node
constexpr float kFarFromNode = 9.0f;
constexpr float kFarReplanAfter = 1.5f;
constexpr float kSkipReach = 1.5f;       // a later node this near in the air is taken at once
constexpr float kLostDistance = 7.0f;
constexpr float kLostReplanHold = 5.0f;
constexpr float kLostTiltRate = 10.0f;
constexpr float kReattachDelay = 0.1f;
constexpr float kStepJumpRise = 0.5f;
constexpr float kClungElsewhereTime = 2.0f;
constexpr float kClimbJitter = 0.1f;
constexpr float kTurnMove = 0.6f;
// Jump readiness: the time since a rope was let go of, which a jump needs above 0.5 s.
constexpr float kJumpReady = 0.5f;
constexpr float kFleeJumpReach = 4.0f;

using nav_graph::IsStanding;
using nav_graph::PlaneDistance;

bool Free(const NavNode* node)
{
    return !nav_graph::IsUsed(node);
}

bool Fleeing(const GO_Character& c)
{
    return c.mHitReactTime > 0.0f;
}

GO_Character* FirstHero()
{
    const Player* player = gPlayers[0];
    return player != nullptr ? player->mCharacter : nullptr;
}

NavNode* PathNode(const GO_Character& c, int32_t i)
{
    return i >= 0 && i < c.mNavPathCount && i < kNavPathLength ? c.mNavPath[i] : nullptr;
}

Vector4 Direction(Vector4 from, Vector4 to)
{
    return Vector3Normalize(nav_graph::Plane(to.x - from.x, to.y - from.y));
}

// The moves go through the character's move input, as a player's do.
void Steer(GO_Character* self, Vector4 move, float dt)
{
    self->mMoveInput = nav_graph::Plane(move.x, move.y);
    self->MoveOnGround(self->mMoveInput, dt, 1.0f);
}

void AllowReattach(GO_Character* self)
{
    if (self->mClingAbility > 0)
    {
        self->SetReattachDelay(kReattachDelay);
    }
}

void Replan(GO_Character* self)
{
    if (GO_Character* hero = FirstHero())
    {
        NavFindPath(self, hero->mCentre, false);
    }
    self->mNavReplanTime = kReplanHold;
}

// The link tests of the follower read the follower's own capabilities.
void TakeFollowerCapabilities(GO_Character* self)
{
    NavBeginSearch(self);
    gNavSearch.mMode = kNavTowardGoal;
    gNavSearch.mFloodedAllowed = gNavSearch.mWaterState > 0;
}

// Step 3: B is reached; 1 at the end of the path.
int32_t Arrive(GO_Character* self)
{
    const int32_t last = self->mNavPathCount - 1;
    if (self->mNavPathIndex >= last - 1)
    {
        return 1;
    }
    ++self->mNavPathIndex;
    self->mNavSegmentTime = 0.0f;
    self->mNavJumped = 0;
    if (Free(PathNode(*self, self->mNavPathIndex + 1)) && self->mOnGround != 0)
    {
        Replan(self);
    }
    return 0;
}

float ReachRadius(const GO_Character& self, const NavNode* a, const NavNode* b, Vector4 m)
{
    if (self.mClingState == 0)
    {
        return 0.5f * self.mSize + 1.0f;
    }
    const Vector4 along = b->mPos - a->mPos;
    const float past = (m.x - b->mPos.x) * along.x + (m.y - b->mPos.y) * along.y;
    return past > 0.0f ? kClingPastReach : kClingReach;
}

// In the air, a later node near the centre becomes the one being left; 1
// when that is the last node.
int32_t SkipAhead(GO_Character* self)
{
    for (int32_t k = self->mNavPathIndex + 2; k < self->mNavPathCount && k < kNavPathLength; ++k)
    {
        const NavNode* node = self->mNavPath[k];
        if (!Free(node) && PlaneDistance(node->mPos, self->mCentre) < kSkipReach)
        {
            self->mNavPathIndex = k;
            self->mNavSegmentTime = 0.0f;
            return k == self->mNavPathCount - 1 ? 1 : 0;
        }
    }
    return 0;
}

// Lost in the air, out of sight of B: upright, toward the nearest node.
void FindWayBack(GO_Character* self, NavNode* b, float dt)
{
    self->SetTiltRate(kLostTiltRate);
    self->SetTargetTilt(0.0f, false);
    TakeFollowerCapabilities(self);
    NavNode* near = NavFindNearestNode(self->mCentre);
    if (near == nullptr)
    {
        near = b;
    }
    Steer(self, Vector3Normalize(Direction(self->mCentre, near->mPos) - near->mNormal), dt);
    AllowReattach(self);
    self->UpdateClimb(0);
    self->mNavReplanTime = kLostReplanHold;
}

// While fleeing a jump leaves only a standing node, leaps sideways only
// far, and jumps up only onto standing ground.
bool FleeJumpAllowed(const NavNode* a, const NavNode* b, int32_t slot)
{
    if (slot < kNavJumpUpLeft || slot > kNavStraightUp)
    {
        return true;
    }
    if (!IsStanding(a))
    {
        return false;
    }
    if (slot == kNavStraightUp)
    {
        return IsStanding(b);
    }
    return PlaneDistance(a->mPos, b->mPos) >= kFleeJumpReach;
}

// The slot of A that leads to B and may be used: 0 to 7, or 7 to 0 while fleeing.
int32_t FollowedSlot(const GO_Character& self, NavNode* a, NavNode* b)
{
    const bool fleeing = Fleeing(self);
    for (int32_t k = 0; k < kNavLinkSlots; ++k)
    {
        const int32_t slot = fleeing ? kNavLinkSlots - 1 - k : k;
        if (a->mLinks[slot] != b || !NavCanUseLink(a, b, slot) || (fleeing && !FleeJumpAllowed(a, b, slot)))
        {
            continue;
        }
        // A climber takes the outline where it also leads there.
        const bool step = slot == kNavStepLeft || slot == kNavStepRight;
        if (step && self.mClingAbility > 0 && (a->mLinks[kNavAlongBackward] == b || a->mLinks[kNavAlongForward] == b))
        {
            continue;
        }
        return slot;
    }
    return -1;
}

void WalkStep(GO_Character* self, const NavNode* b, float dt)
{
    self->ReleaseSurface(0);
    Steer(self, nav_graph::Plane(b->mPos.x > self->mCentre.x ? 1.0f : -1.0f, 0.0f), dt);
    if (self->mOnGround != 0 && Direction(self->mCentre, b->mPos).y > kStepJumpRise)
    {
        self->Jump(1.0f, 1, 0);
    }
}

// The climb along an outline: a climber's move with its rope holds.
Vector4 ClimbToward(GO_Character* self, const NavNode* a, const NavNode* b)
{
    Vector4 move = Direction(self->mCentre, b->mPos);
    move.x += RandomRange(-kClimbJitter, kClimbJitter);
    move.y += RandomRange(-kClimbJitter, kClimbJitter);
    if (self->mClingState == 0)
    {
        move = move - b->mNormal;
    }
    if (b->mOnRope != 0 && self->mHoldingRope == 0)
    {
        self->GrabRope(0);
    }
    else if (a->mOnRope != 0 && b->mOnRope == 0 && self->mHoldingRope != 0)
    {
        self->ReleaseRope(1);
    }
    if (self->mHoldingRope != 0 && b->mOnRope != 0)
    {
        move = nav_graph::Plane(0.0f, b->mPos.y > a->mPos.y ? 1.0f : -1.0f);
    }
    self->mMoveInput = nav_graph::Plane(move.x, move.y);
    self->UpdateClimb(0);
    return move;
}

void OutlineStep(GO_Character* self, const NavNode* a, const NavNode* b)
{
    if (self->mCurrentFacing == 0.0f)
    {
        self->TurnAround();
    }
    const GameObject* held = self->mAttachedSurface;
    const bool clungElsewhere = self->mClingState != 0 && self->mNavSegmentTime > kClungElsewhereTime &&
                                held != nullptr && held->mUID != a->mOwnerUid;
    Vector4 move;
    if (self->mClingAbility <= 0 || clungElsewhere)
    {
        move = Direction(self->mCentre, b->mPos);
        self->mMoveInput = move;
        self->Jump(1.0f, 1, 0);
        self->mNavJumped = 1;
    }
    else
    {
        move = ClimbToward(self, a, b);
    }
    const bool wrongWay = (move.x > kTurnMove && self->mFacing > 0.0f) || (move.x < -kTurnMove && self->mFacing < 0.0f);
    if (wrongWay && self->FacingSettled())
    {
        self->TurnAround();
    }
}

void JumpStep(GO_Character* self, const NavNode* a, const NavNode* b, int32_t slot, Vector4 m, float dt)
{
    Steer(self, Direction(self->mCentre, b->mPos), dt);
    const bool atTakeOff = PlaneDistance(m, a->mPos) < std::clamp(self->mSize, 2.0f, 3.0f);
    if (atTakeOff && self->mRopeReleaseTime > kJumpReady && (self->mNavJumped == 0 || self->mOnGround != 0))
    {
        if (self->mHoldingRope != 0)
        {
            self->ReleaseRope(0);
        }
        if (slot == kNavJumpUpLeft || slot == kNavJumpUpRight)
        {
            Steer(self, nav_graph::Plane(slot == kNavJumpUpLeft ? -1.0f : 1.0f, 0.0f), dt);
        }
        else
        {
            self->mMoveInput = nav_graph::Plane(0.0f, slot == kNavStraightUp ? 1.0f : -1.0f);
        }
        self->Jump(1.0f, 1, 0);
        self->mNavJumped = 1;
        return;
    }
    const bool inAir = self->mOnGround == 0 && self->mClingState == 0;
    if (inAir && nav_graph::IsWallOrCeiling(b))
    {
        AllowReattach(self);
        if (b->mOnRope != 0)
        {
            self->GrabRope(0);
        }
        else
        {
            self->UpdateClimb(0);
        }
    }
}

// Step 6: no link leads on; a fresh path, away from the hero while fleeing.
void PlanAnew(GO_Character* self)
{
    self->mNavReplanTime = 0.0f;
    GO_Character* hero = FirstHero();
    if (hero == nullptr)
    {
        return;
    }
    if (Fleeing(*self))
    {
        NavFindPathAwayFromPoint(self, hero->mTopPoint);
        return;
    }
    if (NavFindPath(self, hero->mCentre, false))
    {
        self->mAIGoal = self->mNavPath[self->mNavPathCount - 1]->mPos;
        self->mAIGoalValid = 1;
        self->mFleeValue = 0.0f;
    }
    else
    {
        self->mAIGoalValid = 0;
    }
}

// Step 5: the move along the link from A to B.
void MoveAlongLink(GO_Character* self, NavNode* a, NavNode* b, Vector4 m, float dt)
{
    TakeFollowerCapabilities(self);
    const int32_t slot = FollowedSlot(*self, a, b);
    switch (slot)
    {
    case kNavStepLeft:
    case kNavStepRight:
        WalkStep(self, b, dt);
        break;
    case kNavAlongBackward:
    case kNavAlongForward:
        OutlineStep(self, a, b);
        break;
    case -1:
        PlanAnew(self);
        break;
    default:
        JumpStep(self, a, b, slot, m, dt);
        break;
    }
}
} // namespace

int32_t NavFollowPath(GO_Character* self)
{
    if (gNavEnabled == 0 || self == nullptr)
    {
        return 0;
    }
    const float dt = Globals::gElapsedTime;
    // 1. A segment that leads nowhere or takes too long is planned again.
    self->mNavSegmentTime += dt;
    NavNode* a = PathNode(*self, self->mNavPathIndex);
    NavNode* b = PathNode(*self, self->mNavPathIndex + 1);
    if (a == b || self->mNavSegmentTime > kSegmentTimeout)
    {
        Replan(self);
        a = PathNode(*self, self->mNavPathIndex);
        b = PathNode(*self, self->mNavPathIndex + 1);
    }
    // 2.
    if (Free(a) || Free(b))
    {
        return 0;
    }
    // 3. Arrival at B.
    const Vector4 m = (self->mPosition + self->mCentre) * 0.5f;
    const float toB = PlaneDistance(m, b->mPos);
    const bool clinging = self->mClingState != 0;
    if (toB < ReachRadius(*self, a, b, m) && (!clinging || !IsStanding(b) || self->mOnGround != 0))
    {
        return Arrive(self);
    }
    // 4. Far off, ahead in the air, or lost.
    if (toB > kFarFromNode && self->mNavReplanTime > kFarReplanAfter && !Fleeing(*self))
    {
        Replan(self);
        return 0;
    }
    if (self->mOnGround == 0 && !clinging)
    {
        const int32_t skipped = self->mNavPathIndex;
        if (SkipAhead(self) == 1)
        {
            return 1;
        }
        if (self->mNavPathIndex != skipped)
        {
            a = PathNode(*self, self->mNavPathIndex);
            b = PathNode(*self, self->mNavPathIndex + 1);
            if (Free(a) || Free(b))
            {
                return 0;
            }
        }
        if (PlaneDistance(m, b->mPos) > kLostDistance && HasLineOfSight(self->mCentre, b->mPos) == 0)
        {
            FindWayBack(self, b, dt);
            return 0;
        }
    }
    // 5 and 6.
    MoveAlongLink(self, a, b, m, dt);
    return 0;
}
