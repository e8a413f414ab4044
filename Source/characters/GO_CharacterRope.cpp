// Ropes, vines and chains: taking hold, letting go with a kick-off, how
// many ends of the rope are fixed, and where the body hangs. The rope is a
// chain of pieces (mIsRope) joined by link objects; a link of joint
// strength exactly 1.0 holds its end fixed.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "characters/GO_CharacterRopeShared.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>
#include <cstddef>

using namespace character_lines;

namespace
{
constexpr int32_t kAnimJumpStart = 8;
constexpr int32_t kAnimRopeHang = 27;
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kSoundGrab = 14;
constexpr int32_t kRopeTypeVine = 5;
constexpr int32_t kChainEndCount = 999;
constexpr float kFarAway = 9999.9f;

using character_ropes::IsRopeAnchor;

// The element after c in direction k: J is c's link k, the next element is
// J's first link, or its second when the first is c. Null at a chain end
// (c or J with fewer than two links).
GameObject* NextChainElement(GameObject* c, int32_t k)
{
    if (c == nullptr || c->mObjects.size() < 2)
    {
        return nullptr;
    }
    GameObject* j = c->LinkedObject(static_cast<size_t>(k));
    if (j == nullptr || j->mObjects.size() < 2)
    {
        return nullptr;
    }
    GameObject* first = j->LinkedObject(0);
    return first == c ? j->LinkedObject(1) : first;
}

// A level file may close pieces and links into a ring without an anchor:
// every walk gives up after as many steps as the level has objects.
size_t ChainWalkBound()
{
    return gLevel != nullptr ? gLevel->mObjects.size() + 1 : 1000;
}

// Walks from start in direction k until stop(element) holds; the elements
// counted (start is 1) and the element it stopped at, or null when the walk
// reached a chain end or came round to its start.
template <typename Stop>
GameObject* WalkChain(GameObject* start, int32_t k, Stop&& stop, int32_t* count)
{
    GameObject* c = start;
    *count = 1;
    const size_t bound = ChainWalkBound();
    for (size_t steps = 0; steps <= bound; ++steps)
    {
        if (stop(c))
        {
            return c;
        }
        c = NextChainElement(c, k);
        if (c == nullptr || c == start)
        {
            break;
        }
        ++*count;
    }
    *count = kChainEndCount;
    return nullptr;
}

// The material a cherry shows on a rope of the type; -1 keeps its own.
int32_t CherryRopeMaterial(int32_t ropeType)
{
    switch (ropeType)
    {
    case 0:
        return 11;
    case 1:
        return 0;
    case 2:
        return 17;
    case 3:
        return 7;
    case 5:
        return 13;
    default:
        return -1;
    }
}

GameObject* FirstLinked(const GameObject* object)
{
    return object != nullptr ? object->LinkedObject(0) : nullptr;
}
} // namespace

bool GO_Character::GrabRope(int32_t force)
{
    if (mScrambling > 0 || mTransitTimer > 0.0f || mFlightTimer > 0.0f || mBurrowTimer > 0.0f)
    {
        return false;
    }
    if (mHoldingRope != 0 || mCurrentAnim == kAnimJumpStart)
    {
        return true;
    }
    // Near the ground a rope is taken only with the stick up.
    const bool low = mOnGround != 0 || mFeetClearance < 1.0f || (mFeetClearance < 2.0f && mVelocity.y < 10.0f);
    if (low && mMoveInput.y < 0.7f)
    {
        return false;
    }
    if (gLevel == nullptr)
    {
        return false;
    }

    Vector4 c = (mHandsPoint + mCentre) * 0.5f;
    if (mOnGround != 0)
    {
        c.y += mMoveInput.y * 1.8f;
    }
    const float reach = mIsAI != 0 ? 1.5f : 1.0f;
    GameObject* best = nullptr;
    float bestDistance = kFarAway;
    for (GameObject* o : gLevel->mObjects)
    {
        if (o == nullptr || !o->mIsRope)
        {
            continue;
        }
        const Vector4 grip = VectorSet(o->mPosition.x, o->mPosition.y + 0.5f, o->mPosition.z, 0.0f);
        const float dy = grip.y - c.y;
        const float d = Vector3LengthScalar(grip - VectorSet(c.x, c.y, c.z, 0.0f));
        // A rope just above the hands counts within the horizontal reach.
        const bool near = std::fabs(o->mPosition.x - c.x) < reach && dy > 0.0f && dy < 0.5f * mHeight + 1.0f;
        if ((!(d < reach) && !near) || !(d < bestDistance))
        {
            continue;
        }
        if (mClingState == 0)
        {
            best = o;
            bestDistance = d;
            continue;
        }
        // From a wall the rope is taken only when the stick points along it.
        GameObject* l0 = o->mObjects.size() == 2 ? o->LinkedObject(0) : nullptr;
        GameObject* l1 = o->mObjects.size() == 2 ? o->LinkedObject(1) : nullptr;
        if (l0 == nullptr || l1 == nullptr || (l0->mJointStrength == l1->mJointStrength && mSwimState == 0))
        {
            continue;
        }
        const Vector4 along = Normalize2(IsRopeAnchor(l0) ? l1->mPosition - l0->mPosition : l0->mPosition - l1->mPosition);
        if (Dot2(along, mMoveInput) > 0.5f && Length2(mMoveInput) > 0.2f)
        {
            best = o;
            bestDistance = d;
        }
    }
    if (best == nullptr || (mClingState != 0 && mClingMayGrabRope <= 0))
    {
        return false;
    }

    mRopeObject = best->LinkedObject(0);
    if (mRopeObject == nullptr)
    {
        return false;
    }
    GameObject* numbered = mRopeObject->LinkedObject(0);
    if (numbered != nullptr && !numbered->mIsRope && numbered->mObjects.size() == 2)
    {
        numbered = mRopeObject->LinkedObject(1);
    }
    const int32_t number = numbered != nullptr ? numbered->mRopeNumber : mRopeObject->mRopeNumber;

    // The rope just let go of is taken again only moving toward it (or
    // pushing up) after a moment, or when forced.
    GameObject* lineEnd = FirstLinked(mRopeObject);
    if (lineEnd != nullptr && number == mLastRopeNumber)
    {
        const Vector4 before = mCentre - mVelocity * 0.016f;
        const float dPrev = Vector2LinePointDistance(mRopeObject->mPosition, lineEnd->mPosition, before).x;
        const float dNow = Vector2LinePointDistance(mRopeObject->mPosition, lineEnd->mPosition, mCentre).x;
        const bool toward = (Length2(mMoveInput) > 0.1f && dPrev > dNow) || mMoveInput.y > 0.8f;
        if (!(force != 0 || (mMoveInput.y > -0.8f && mRopeReleaseTime > 0.4f && toward)))
        {
            mRopeObject = nullptr;
            return false;
        }
    }
    if (mOnGround != 0 && mCentre.y > mRopeObject->mPosition.y)
    {
        mRopeObject = nullptr;
        return false;
    }

    mHoldingRope = 1;
    mCeilingTurnDone = 0;
    PlayAnimation(kAnimRopeHang, 0.2f, -1, 2.0f, 0, 0.0f, 0.25f);
    mAttachPoint = FindLineAttachPoint(best->mPosition, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), 0.1f, 1, 1, 0, 0);
    GameObject* piece = mSurfacePoints[0] != nullptr ? mSurfacePoints[0]->mOwner : nullptr;
    if (piece == nullptr)
    {
        return false;
    }
    if (mClingState == 0)
    {
        // The rope takes the character's momentum.
        const float m = mMass;
        piece->AddForce(mVelocity.x * (5.0f * m + 0.3f) * 2.02f, mVelocity.y * (3.0f * m + 0.2f) * 1.02f, 1);
    }
    else
    {
        ReleaseSurface(0);
    }
    mRopeGrabVelocity = mVelocity;
    mSwimState = 0;
    if (mType == kTypeCherry)
    {
        const GameObject* first = FirstLinked(mRopeObject);
        const int32_t material = first != nullptr ? CherryRopeMaterial(first->mRopeType) : -1;
        if (material >= 0)
        {
            mTouchedMaterial = material;
        }
    }
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundGrab, 0.8f, nullptr, nullptr);
    }
    return true;
}

bool GO_Character::ReleaseRope(int32_t reattach)
{
    if (mHoldingRope == 0)
    {
        return true;
    }
    mHoldingRope = 0;
    const Vector4 dir = mDiveTime > 0.0f ? mMoveInput : Normalize2(mRopeGrabVelocity);
    const float speed = Length2(mRopeGrabVelocity) * 0.3f;
    SetForce(0.0f, 0.0f, 0);
    if (reattach == 0)
    {
        const float m = mMass;
        float fx = mMoveInput.x * 200.0f * m;
        float fy = (mMoveInput.y + 0.3f) * 200.0f * m;
        if (mRopeHoldTime > 0.2f)
        {
            // A swing kicks off along its motion; a vine throws higher.
            const GameObject* first = FirstLinked(mRopeObject);
            const float t = Clamp(1.0f - dir.y, 0.0f, 1.0f);
            const float lift = first != nullptr && first->mRopeType == kRopeTypeVine ? t * t * speed * 0.4f : 0.0f;
            fx = dir.x * speed * 125.0f * m;
            fy = (lift + dir.y * speed) * 200.0f * m;
        }
        SetForce(fx, fy, 1);
    }
    mVelocity = Vector4{};
    mRopeReleaseTime = 0.0f;
    GameObject* held = mRopeObject;
    mLastRopeNumber = held != nullptr ? held->mRopeNumber : -1;
    mRopeObject = nullptr;
    mReattachDelay = 0.001f;
    ReleaseSurface(0);
    UpdateClimb(0);
    if (reattach != 0)
    {
        AttachToSurface(2);
        if (mClingState == 0)
        {
            mRopeObject = held;
            mHoldingRope = 1;
        }
    }
    if (mDiveTime > 0.0f)
    {
        mSwimState = 1;
    }
    return true;
}

int32_t GO_Character::CountRopeAnchors(GameObject* link, int32_t* side)
{
    mRopeAnchorKind = 0;
    int32_t anchorSide = -1;
    int32_t counts[2] = {kChainEndCount, kChainEndCount};
    GameObject* anchors[2] = {};
    for (int32_t k = 0; k < 2 && link != nullptr; ++k)
    {
        anchors[k] = WalkChain(link, k, IsRopeAnchor, &counts[k]);
        if (anchors[k] != nullptr)
        {
            anchorSide = k;
        }
    }
    if (side != nullptr)
    {
        *side = anchorSide;
    }
    const int32_t found = (anchors[0] != nullptr ? 1 : 0) + (anchors[1] != nullptr ? 1 : 0);
    mRopeAnchorDir = Vector4{};
    if (found == 0)
    {
        mRopePieceCount = 0;
        return 0;
    }
    const int32_t n = counts[0] < counts[1] ? counts[0] : counts[1];
    mRopePieceCount = n;
    int32_t result = 1;
    if (found == 2)
    {
        mRopeAnchorDir = Vector3Normalize(anchors[0]->mPosition - anchors[1]->mPosition);
        result = 2;
    }
    else if (n < 6)
    {
        result = 2;
    }
    else
    {
        // A long rope with one fixed end still hangs taut when its other
        // part rests on terrain.
        auto held = [](GameObject* e) {
            const GameObject* a = e->LinkedObject(0);
            const GameObject* b = e->LinkedObject(1);
            return IsRopeAnchor(e) || (a != nullptr && a->mHasContact != 0) || (b != nullptr && b->mHasContact != 0);
        };
        int32_t unused = 0;
        const bool both = WalkChain(link, 0, held, &unused) != nullptr && WalkChain(link, 1, held, &unused) != nullptr;
        result = both ? 2 : 1;
    }
    mRopeAnchorKind = result;
    return result;
}

Vector4 GO_Character::GetRopeHangPoint()
{
    Vector4 result = mAttachPoint;
    GameObject* piece = mSurfacePoints[0] != nullptr ? mSurfacePoints[0]->mOwner : nullptr;
    GameObject* link = FirstLinked(piece);
    if (link == nullptr)
    {
        return result;
    }
    const Vector4 dir = Normalize2(piece->mPosition - link->mPosition);
    const float dist = Vector2LinePointDistance(piece->mPosition, link->mPosition, mAttachPoint).x;
    // Onto the piece's line from whichever side the hands are on.
    const float across = -(mAttachPoint.x - link->mPosition.x) * dir.y + (mAttachPoint.y - link->mPosition.y) * dir.x;
    const float s = across < 0.0f ? 1.0f : -1.0f;
    result.x -= s * dir.y * dist;
    result.y += s * dir.x * dist;
    result.y += 0.3f * (std::fabs(dir.y) - std::fabs(dir.x));
    return result;
}

void GO_Character::FollowRopePoint()
{
    LinePoint* first = mSurfacePoints[0];
    LinePoint* second = mSurfacePoints[1];
    if (first != nullptr && second != nullptr)
    {
        mAttachPoint = first->mWorldPos + Vector3Normalize(second->mWorldPos - first->mWorldPos) * mAttachDistance;
        return;
    }
    // The segment found for the hold is gone: let go of the surface. Only a
    // cling is let go of; a free or scrambling character keeps its mass.
    if (mSurfacePointsFound == 1 && mClingState != 0)
    {
        ReleaseSurface(0);
    }
}

void GO_Character::HangFromRope()
{
    if ((mHoldingRope == 0 && mClingState == 0) || mRopeObject == nullptr || mSurfacePoints[0] == nullptr ||
        mSurfacePoints[0]->mOwner == nullptr)
    {
        return;
    }
    const Vector4 p = GetRopeHangPoint();
    mHandsPoint = mPosition + mHandsOffset;
    const float f = Clamp(0.02f * Length2(mRopeGrabVelocity), 0.0f, 2.0f);
    const float g = Clamp(f + 3.0f, 3.0f, 5.0f);
    // The body closes in on the hang point faster the longer the hold.
    PlaceAt(p - mHandsOffset, 0.2f + 0.1f * f + g * mRopeHoldTime);
    SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 u = (mPosition - mPreviousPosition) * (60.0f * InverseFrameScale());
    const float keep = mCurrentAnim == 28 ? 0.75f : 0.5f;
    mRopeGrabVelocity = u * (1.0f - keep) + mRopeGrabVelocity * keep;
}
