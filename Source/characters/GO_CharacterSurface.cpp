// What the character touches of the level: the ground under its feet, the
// touch-down on it, hot surfaces, particle-emitter points (pickups and
// hazards) and the clearance in front of it.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
// Turns outline points and emitters near the character into ground state, damage and pickup
// claims. UpdateCharacter reaches TouchHazards in step 18, ProbeGround in step 28 and
// UpdateHotSurface in step 40, so the heat test reads the points that the ground ray and the cling
// search have already stored. mGroundPoint and mSurfacePoints link these steps; either may be
// null, and the readers test for it. Reach is measured in the x-y plane, and harm goes through
// ApplyDamage with a kind and, where one is known, the object that caused it.
constexpr float kDeadly = 500.0f;
constexpr int32_t kKindHeat = 2;
constexpr int32_t kKindEmitter = 3;
constexpr int32_t kKindDeadly = 8;
constexpr int32_t kTypeCarrot = 3;
constexpr int32_t kTypeGorgonzola = 12;
constexpr int32_t kAnimHotSurface = 44;
constexpr float kHotHeat = 5.0f;

constexpr int32_t kSoundPickupMagicLoop = 949;
constexpr int32_t kSoundPickupCountdown = 969;
constexpr int32_t kSoundPickupMagic = 324;
constexpr int32_t kSoundPickupBlink = 322;

// A missing point counts as cold, so callers may pass null. Heat of exactly 5 is cold too, which
// keeps the excess over kHotHeat positive wherever it becomes damage.
bool IsHot(const LinePoint* point)
{
    return point != nullptr && point->mHeat > kHotHeat;
}

// Both ranges include their ends. None of these ids is a hazard id in TouchEmitterPoint, so an AI
// character passes pickups without effect.
bool IsPickupId(int32_t id)
{
    return (id >= 132 && id <= 138) || (id >= 181 && id <= 185);
}

// The end of the hit segment nearer the hit point.
LinePoint* NearerSegmentEnd(const RayHit& hit)
{
    LinePoint* a = hit.mPointA;
    LinePoint* b = hit.mPointB;
    // With one end missing the other is used, and null comes back only when both are missing.
    // Equal distances pick mPointA.
    if (a == nullptr || b == nullptr)
    {
        return a != nullptr ? a : b;
    }
    const float da = Length2(Make2(a->mWorldPos.x - hit.mPoint.x, a->mWorldPos.y - hit.mPoint.y));
    const float db = Length2(Make2(b->mWorldPos.x - hit.mPoint.x, b->mWorldPos.y - hit.mPoint.y));
    return db < da ? b : a;
}
} // namespace

void GO_Character::ProbeGround(float)
{
    // Cleared before the ray, so a miss leaves the ground at rest instead of keeping last frame's
    // motion.
    mGroundVelocity = {};
    if (mGroundSegmentHeld == 0)
    {
        mGroundSegment[0] = nullptr;
        mGroundSegment[1] = nullptr;
    }
    if (gLevel != nullptr)
    {
        // The ray starts above the feet, so ground they have sunk into is still found. With a
        // height of 2 it starts 1.4 up and is 3.4 long, which reaches 2 units below the feet.
        const float reach = 0.7f * mHeight;
        const Vector4 start = VectorSet(mPosition.x, mPosition.y + reach, 0.0f, 0.0f);
        RayHit hit;
        if (!gLevel->RayCast(start, Make2(0.0f, -1.0f), reach + 2.0f, &hit, kRayBothNoPictures, mCarried))
        {
            mGroundSegment[0] = nullptr;
            mGroundSegment[1] = nullptr;
            mGroundPoint = nullptr;
        }
        else
        {
            // The outline point under the feet is the hit segment's end
            // nearer the hit: its heat, owner and motion are the ground's.
            mGroundPoint = NearerSegmentEnd(hit);
            // The first segment hit is kept while mGroundSegmentHeld is set, even when later hits
            // land on another segment. A miss empties the pair but not the flag, so the null test
            // lets the next hit fill it again.
            if (mGroundSegmentHeld == 0 || mGroundSegment[0] == nullptr)
            {
                mGroundSegmentHeld = 1;
                mGroundSegment[0] = hit.mPointA;
                mGroundSegment[1] = hit.mPointB;
                mGroundSegmentDistance =
                    hit.mPointA != nullptr
                        ? Length2(Make2(hit.mPointA->mWorldPos.x - hit.mPoint.x, hit.mPointA->mWorldPos.y - hit.mPoint.y))
                        : 0.0f;
            }
            if (hit.mPointA != nullptr)
            {
                // The same factor turns the frame's position change into mMeasuredVelocity in step
                // 11, so both velocities are in the same unit.
                mGroundVelocity = hit.mPointA->mVel * (60.0f * InverseFrameScale());
                mGroundVelocity.w = 0.0f;
            }
            // The carry takes half the ground's motion, but all of a downward motion, so the
            // character keeps up with sinking ground. Ground moving at (4, -2) gives (2, -2), and
            // ice cuts that to (0.2, -0.2).
            mGroundCarry = mGroundVelocity * 0.5f;
            if (mGroundVelocity.y < 0.0f)
            {
                mGroundCarry.y = mGroundVelocity.y;
            }
            if (mOnIce != 0)
            {
                mGroundCarry = mGroundCarry * 0.1f;
            }
            mGroundCarry.z = 0.0f;
        }
    }
    // Runs whether or not the ray hit, because a clinging character may have no ground below it.
    FindSurfacePoints();
}

// The two static outline points nearest the cling point, once per
// attachment; without both the character lets go of the surface.
void GO_Character::FindSurfacePoints()
{
    // The flag is set at the end even when nothing was found or nothing is clung to. A new
    // attachment therefore has to clear it before a search happens again.
    if (mSurfacePointsFound != 0)
    {
        return;
    }
    mSurfacePoints[0] = nullptr;
    mSurfacePoints[1] = nullptr;
    if (mClingState != 0)
    {
        const int64_t cx = CellOf(mAttachPoint.x);
        const int64_t cy = CellOf(mAttachPoint.y);
        float first = 1.0e30f;
        float second = 1.0e30f;
        ForGridWindow(cx - 1, cx + 1, cy - 1, cy + 1, [&](LinePoint* point) {
            if (point->mPointKind != 2 || point->mOwner == nullptr || point->mOwner->mMeshType != kMeshStatic)
            {
                return false;
            }
            const float d = Length2(Make2(point->mWorldPos.x - mAttachPoint.x, point->mWorldPos.y - mAttachPoint.y));
            // A new nearest point pushes the old one down to second place, so one pass yields both
            // in order of distance.
            if (d < first)
            {
                second = first;
                mSurfacePoints[1] = mSurfacePoints[0];
                first = d;
                mSurfacePoints[0] = point;
            }
            else if (d < second)
            {
                second = d;
                mSurfacePoints[1] = point;
            }
            return false;
        });
        // One point gives no direction to ride along, so a single find is dropped as well.
        if (mSurfacePoints[0] == nullptr || mSurfacePoints[1] == nullptr)
        {
            mSurfacePoints[0] = nullptr;
            mSurfacePoints[1] = nullptr;
            // Nothing to hold on to: let go of the surface (and of the
            // light mass the cling gave the body).
            ReleaseSurface(0);
            mAttachedSurface = nullptr;
        }
        else
        {
            // The cling point rides the segment from where it is now.
            const Vector4 along = Normalize2(mSurfacePoints[1]->mWorldPos - mSurfacePoints[0]->mWorldPos);
            // A signed distance from the nearest point toward the second. With points at x 2 and
            // 6, a cling point at 3 gives 1 and one at 1 gives -1.
            mAttachDistance = Dot2(mAttachPoint - mSurfacePoints[0]->mWorldPos, along);
        }
    }
    mSurfacePointsFound = 1;
}

void GO_Character::SetOnGround(bool onGround)
{
    // Both flags must be clear: mWasOnGround is the state copied in step 20, so ground lost and
    // regained within one frame is no new landing.
    if (onGround && mOnGround == 0 && mWasOnGround == 0 && mGroundObject != nullptr)
    {
        float relative = 0.0f;
        if (mGroundPoint != nullptr)
        {
            // mPreviousVelocity was saved in step 20, before the collision step could change the
            // velocity, so it still holds the speed of the fall. Without a ground point the
            // difference stays 0 and the landing does no damage.
            relative = Length2(Make2(30.0f * mGroundPoint->mVel.x - mPreviousVelocity.x,
                                     30.0f * mGroundPoint->mVel.y - mPreviousVelocity.y));
        }
        if (IsHot(mGroundPoint) && relative > 10.0f)
        {
            ApplyDamage(15.0f, kKindHeat, mGroundObject);
        }
        if (mHazardTouch > 0 && mGroundPoint != nullptr && mTransitTimer <= 0.0f && relative > 10.0f)
        {
            ApplyDamage(20.0f, kKindDeadly, mGroundObject);
        }
        // Fall speed against the ground, scaled by size. A character of size 1 falling at 10 onto
        // still ground gives 12, so the burst gets a strength of 7; at 5 or less there is none.
        const float s = (mGroundCarry.y - mVelocity.y) * mSize * 1.2f;
        if (s > 5.0f)
        {
            SpawnImpactBurst(mPosition, VectorSet(0.0f, 0.3f, 0.0f, 0.0f), mGroundObject->mMaterialType,
                             s - 5.0f, s * 0.005f + 0.45f, s * 0.003f + 0.95f, 0, 0.9f, s * 0.007f + 0.8f, 0.0f);
        }
    }
    mOnGround = onGround ? 1 : 0;
}

void GO_Character::UpdateHotSurface(float dt)
{
    mHotSurface = 0;
    if (mTerrainCutTimer > 0.2f)
    {
        return;
    }
    const bool inTransit = mTransitTimer > 0.0f;
    int32_t count = 0;
    float amount = 0.0f;
    // In transit the deadly touch does no damage, but the callers still return, so heat gathered
    // before it is dropped as well.
    const auto deadly = [&](GameObject* owner) {
        if (!inTransit)
        {
            ApplyDamage(kDeadly, kKindDeadly, owner);
        }
    };

    // The ground point can lie up to 2 units below the feet, so the clearance test is what makes
    // it a real touch.
    if (mOnGround != 0 && mGroundPoint != nullptr && mGroundPoint->mOwner != nullptr && mFeetClearance < 0.2f)
    {
        if (mGroundPoint->mOwner->mMaterialType == kMaterialSharp)
        {
            deadly(mGroundPoint->mOwner);
            return;
        }
        if (IsHot(mGroundPoint))
        {
            count = 1;
            mHotSurface = 1;
            // Feet take half the rate of hands. At heat 9 and a dt of 0.1 this adds 0.2, which
            // becomes 2 points of damage after the factor 10 below.
            amount = (mGroundPoint->mHeat - kHotHeat) * dt * 0.5f;
            // These conditions limit only the animation and the turn to the front; the heat above
            // counts in any case.
            if (mInvincibleTimer <= 0.0f && mClingState == 0 && mScrambling == 0 && mSpecialState == 0 && mIsAI == 0)
            {
                PlayAnimation(kAnimHotSurface, 0.2f, -1, 1.3f, 0, 0.0f, 0.25f);
                if (mMoveRequested == 0 && mFacingLockTimer <= 0.0f && !inTransit)
                {
                    mFacing = 0.0f;
                }
            }
        }
    }
    if (mCarrying != 0 && mCarried != nullptr && IsHot(mGrabSegment[0]))
    {
        count += 1;
        amount += (mGrabSegment[0]->mHeat - kHotHeat) * dt;
    }
    if (mClingState != 0 && mSurfacePoints[0] != nullptr)
    {
        GameObject* owner = mSurfacePoints[0]->mOwner;
        if (owner != nullptr && (owner->mMaterialType == kMaterialSharp || owner->mTopTexEdgeIndex == 9))
        {
            deadly(owner);
            return;
        }
        if (IsHot(mSurfacePoints[0]))
        {
            count += 1;
            amount += (mSurfacePoints[0]->mHeat - kHotHeat) * dt;
        }
    }
    if (mHasContact != 0 && mTouchObject != nullptr)
    {
        if (mTouchObject->mMaterialType == kMaterialSharp)
        {
            deadly(mTouchObject);
            return;
        }
        // The touched object has many points, so the one nearest the body's centre stands for its
        // heat.
        LinePoint* near = FindNearestGridPoint(mCentre, nullptr, mTouchObject, 5, 0);
        if (IsHot(near))
        {
            count += 3;
            amount += (near->mHeat - kHotHeat) * dt;
        }
    }
    // Only whether count is 0 matters here; the damage comes from the summed amount alone.
    if (count != 0)
    {
        if (mType == kTypeCarrot)
        {
            amount = mCarrotStarTimer > 0.0f ? 0.0f : amount * 0.5f;
        }
        ApplyDamage(amount * 10.0f, kKindHeat, nullptr);
    }
}

void GO_Character::TouchHazards(float dt)
{
    mHazardTime += dt;
    if (EditorIsOpen())
    {
        return;
    }
    // The window reaches one cell further on the low side. Size 0.6 gives r = 2, so it runs from
    // cx - 3 to cx + 2.
    const auto r = static_cast<int64_t>(std::trunc(4.0f * mSize));
    const int64_t cx = CellOf(mCentre.x);
    const int64_t cy = CellOf(mCentre.y);
    ForGridWindow(cx - r - 1, cx + r, cy - r - 1, cy + r, [&](LinePoint* point) {
        if (point->mPointKind < 2 && point->mEmitter != nullptr)
        {
            TouchEmitterPoint(point, dt);
        }
        return false;
    });
}

// One particle-emitter point in reach of TouchHazards: a pickup for a
// player, else the hazard of its behaviour id.
void GO_Character::TouchEmitterPoint(LinePoint* point, float dt)
{
    ParticleEmitter* emitter = point->mEmitter;
    const int32_t id = emitter->mId;
    const float distance = Length2(Make2(point->mWorldPos.x - mCentre.x, point->mWorldPos.y - mCentre.y));
    if (mIsAI == 0 && IsPickupId(id))
    {
        const float reach = mType == kTypeCarrot ? 2.5f : 2.0f;
        // Speed widens the reach so that a fast character does not skip past a pickup. At size 1
        // and speed 10 the limit is 3.3, or 3.8 for kTypeCarrot.
        if (distance - mSize - 0.03f * Vector3LengthScalar(mVelocity) < reach)
        {
            CollectPickup(emitter);
        }
        return;
    }
    const float defense = mDef != nullptr ? mDef->mDefense : 0.0f;
    if (id == 158 || id == 159)
    {
        const bool spared = mType == kTypeGorgonzola || mTransitTimer > 0.0f;
        // This damage has no dt and no distance test beyond the grid window. Defense 4, emitter
        // damage 0.99 and size 2 give 6 * 1 * 0.1 * 2 = 1.2.
        const float amount = spared ? 0.0f : (10.0f - defense) * (emitter->mDamage + 0.01f) * 0.1f * emitter->mSize;
        ApplyDamage(amount, kKindEmitter, nullptr);
        return;
    }
    if (id != 117 && id != 123 && id != 169)
    {
        return;
    }
    // An emitter never hurts its own owner, and the reach grows with the emitter's size.
    if ((mType == kTypeCarrot && mCarrotStarTimer > 0.0f) || emitter->mOwner == this ||
        !(distance - mSize < 2.0f * emitter->mSize))
    {
        return;
    }
    const float a = emitter->mDamage * dt;
    if (!(a > 0.0f))
    {
        return;
    }
    // kTypeCarrot takes no damage here, yet the emitter still wears below.
    if (mType != kTypeCarrot)
    {
        ApplyDamage(a, id + 1, nullptr);
    }
    // The hazard wears as it hurts.
    if (id == 169)
    {
        // One strong hit, then a weak one for good: 0.06 is under the limit of 1, so later touches
        // leave it there.
        if (emitter->mDamage > 1.0f)
        {
            emitter->mDamage = 0.06f;
        }
    }
    else
    {
        // Wears per touch, not per second: 10 falls to 7, then 4.9.
        emitter->mDamage *= 0.7f;
    }
}

// The touch of a pickup: its sounds, the burst of the first touch and the
// claim that lets the emitter draw the pickup to the character.
void GO_Character::CollectPickup(ParticleEmitter* emitter)
{
    const int32_t id = emitter->mId;
    if (gSoundManager != nullptr && gLevel != nullptr)
    {
        if (id == 133 || id == 134)
        {
            const int32_t loop = id == 133 ? 0 : 1;
            const float rise = id == 133 ? 0.11f : 0.25f;
            const float most = id == 133 ? 0.8f : 1.0f;
            float& loudness = gLevel->mHazardLoopTimers[loop];
            // Each touch makes the loop louder up to its limit. From 0, id 133 reaches 0.8 on the
            // eighth touch and id 134 reaches 1.0 on the fourth.
            loudness = std::min(loudness + rise, most);
            // A negative channel means no loop is playing, so repeated touches do not stack loops.
            if (gLevel->mHazardLoopChannels[loop] < 0)
            {
                gLevel->mHazardLoopChannels[loop] =
                    gSoundManager->Play(id == 133 ? kSoundPickupMagicLoop : kSoundPickupCountdown,
                                        id == 133 ? 0.3f : 1.4f, &mCentre, this);
            }
            if (mHazardTime > 0.16f)
            {
                mHazardTime = 0.0f;
                gSoundManager->Play(kSoundPickupMagic, id == 133 ? 0.5f : 0.6f, &mCentre, this);
            }
        }
        else
        {
            gSoundManager->Play(kSoundPickupBlink, 0.4f, &mCentre, this);
        }
    }
    // Must come before the claim, since a null target is what marks the first touch.
    if (emitter->mTarget == nullptr)
    {
        emitter->BurstOnTouch(this);
    }
    // Renewed on every touch, so the last character to touch the pickup holds the claim.
    emitter->mTarget = this;
    emitter->mPull = 0.23f;
    emitter->mPullDistance = 0.06f;
    emitter->mClaimTime = 0.0f;
}

bool GO_Character::IsFrontClear()
{
    if (gLevel == nullptr)
    {
        return true;
    }
    RayHit hit;
    const Vector4 side = Make2(mSide.x, mSide.y);
    // Four heights cover the body from its centre up. The offset follows mBodyUp.y, so a character
    // hanging upside down is probed downward from the centre. One hit is enough to block the
    // front.
    for (float lift : {0.0f, 0.4f, 1.2f, 2.4f})
    {
        const Vector4 start = VectorSet(mCentre.x, mCentre.y + lift * mBodyUp.y * mSize, 0.0f, 0.0f);
        if (gLevel->RayCast(start, side, 3.0f * mSize, &hit, kRayFrontNoPictures, nullptr))
        {
            return false;
        }
    }
    return true;
}
