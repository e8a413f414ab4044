// What couples a character to the ground: riding moving ground, the
// velocity read back from the body with its limits, leaving the level, the
// cling spring, and the ten probe rays that decide standing, landing and
// ceilings.

#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "characters/GO_CharacterJumpShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
// Couples the physics body to what lies around the character, with mProbeHits and the standing
// flags as the shared state. UpdateGroundProbes clears the flags, casts the rays and derives
// mOnGround, mFeetClearance, mGroundObject and the attach point from them. UpdateGroundCoupling
// reads those results to ride the ground, then picks one regime: free movement under speed limits,
// the wall spring or the rope. Both return at once while swimming or flying; UpdateLiquidProbe
// takes a separate path that switches gravity off and runs the swimming steps.
constexpr int32_t kAnimRoll = 65;
constexpr int32_t kAnimJumpLand = 11;
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kAnimStompLand = 13;
constexpr int32_t kAnimLedgeHang = 25;
constexpr int32_t kAnimSwimSplash = 49;
constexpr int32_t kTypeCarrot = 3;
constexpr int32_t kKindLeftLevel = 6;
constexpr float kVelocityLimit = 80.0f;

// Indices into mProbeHits. ShadowSegment reads slots 0, 1 and 2 by plain number, so the first
// three must keep their places.
enum ProbeSlot : int32_t
{
    kProbeCentre = 0,
    kProbeFront,
    kProbeBack,
    kProbeCeiling,
    kProbeAlong,
    kProbeRightDown,
    kProbeLeftDown,
    kProbeFrontLow,
    kProbeFrontHigh,
    kProbeAheadDown,
};

} // namespace

// Settles contacts and holder first, then the ride on the ground, and last the regime that may
// overwrite the velocity. It needs a level and a body, and does nothing in liquid or in flight.
void GO_Character::UpdateGroundCoupling(float dt)
{
    if (gLevel == nullptr || mBody == nullptr || mSwimState != 0 || mFlightTimer > 0.0f || mHasJetpack > 0.0f)
    {
        return;
    }
    mReattachDelay = std::max(0.0f, mReattachDelay - dt);
    UpdateRopeHang();
    // While a ledge climb has its surface point, the target is renewed from the point's current
    // place, so it follows a moving ledge, and the contact and holder fields keep their values.
    // Otherwise they are reset on each call.
    if (mCurrentAnim == kAnimLedgeClimbId && mSurfacePoints[0] != nullptr)
    {
        SetLedgeClimbTarget(mSurfacePoints[0]->mWorldPos);
    }
    else
    {
        mContactsOn = 1;
        mHolder = nullptr;
        mHoldMode = 0;
    }
    // Must come after the reset above, which would switch the contacts on again during the turn.
    if (mClingState != 0 && mFacing != mCurrentFacing)
    {
        mContactsOn = 0;
    }

    // AnticipateLanding runs this clock down. Until it ends the standing branch stays closed,
    // since StandOnGround would replace the velocity of the push with that of the ground.
    const bool pushing = mPushCooldown > 0.0f;
    if (mOnGround != 0 && (std::fabs(mMoveInput.x) < 0.01f || mMoveRequested == 0) && mOnIce == 0 &&
        mOnRubber == 0.0f && !pushing && mJumping == 0 && mScrambling == 0)
    {
        StandOnGround();
    }
    else
    {
        // Sliding on ice keeps its segment only while it slides.
        const bool sliding = mOnGround != 0 && mOnIce > 0 && (std::fabs(mMoveInput.x) < 0.01f || mAttacking > 0) &&
                             mClingState == 0 && mHoldingRope == 0;
        if (!sliding)
        {
            mGroundSegmentHeld = 0;
        }
        else if (mFeetClearance < 0.3f)
        {
            SlideOnIce(0.993f, mGroundCarry);
        }
    }

    // A cling that also has a rope object goes to the rope branch; the wall spring serves only a
    // cling without one.
    if (mHoldingRope == 0 && mClingState == 0)
    {
        LimitVelocity();
    }
    else if (mClingState != 0 && mRopeObject == nullptr)
    {
        HoldOnWall(dt);
    }
    else
    {
        HangFromRope();
    }
    // ODE can put a resting body to sleep; enabling it makes the next simulation step move it
    // again.
    dBodyEnable(mBody);
}

// A standing character rides what it stands on: a free object lends its
// velocity, an anchored mover pulls the feet toward the tracked point of
// its segment.
void GO_Character::StandOnGround()
{
    mMoveVelocity = {};
    LinePoint* first = mGroundSegment[0];
    if (first == nullptr)
    {
        return;
    }
    const Vector4 v = mVelocity;
    if (Length2(first->mVel) > 0.01f && mGroundSegment[1] != nullptr)
    {
        const Vector4 n = Normalize2(mGroundSegment[1]->mWorldPos - first->mWorldPos);
        // The tracked point lies mGroundSegmentDistance along the segment, led by four times its
        // motion: from x 10 with n.x 1, distance 2 and mVel.x 0.05 the target is 12.2.
        const float target = first->mWorldPos.x + n.x * mGroundSegmentDistance + 4.0f * first->mVel.x;
        // The huge factor makes this a switch rather than a fade: 0 up to an mAirTime of 0.3, and
        // 1 practically at once above it.
        const float c = Clamp((mAirTime - 0.3f) * 9999.9f, 0.0f, 1.0f);
        float vx = c * 15.0f * InverseFrameScale() * (target - mPosition.x);
        if ((first->mOwner != nullptr && first->mOwner->mAnchorState == 0) || mHasContact != 0 || mContactContinues != 0)
        {
            vx = mGroundVelocity.x;
        }
        // A character rising more than 5 faster than its ground, or steering during mBurrowTimer,
        // lets go of the segment. The return skips the SetVelocity at the end, which would
        // otherwise cancel the rise.
        if ((v.y > 0.0f && v.y - mGroundCarry.y > 5.0f) ||
            (mBurrowTimer > 0.0f && Length2(Make2(mMoveInput.x, mMoveInput.y)) > 0.1f))
        {
            mGroundSegmentHeld = 0;
            return;
        }
        mGroundCarry.x = vx;
        mGroundCarry.z = 0.0f;
    }
    if (mScrambling != 0)
    {
        return;
    }
    // Despite its name mGroundTimeThreshold is a height, added to hit points in the probes. Above
    // it the ground's hold fades over one unit: with a threshold of 0.05 and a clearance of 0.45,
    // k is 0.4, so a ground speed of 2 and an own speed of 7 give 0.6 * 2 + 0.4 * 7 = 4.
    const float threshold = mGroundTimeThreshold + 0.05f;
    const bool above = mFeetClearance > threshold;
    const float k = above ? Clamp(mFeetClearance - threshold, 0.0f, 1.0f) : 0.0f;
    // Vertically there is no blend: a character falling above the threshold keeps its whole fall
    // speed, any other takes the ground's.
    const float j = above && v.y < 0.0f ? 1.0f : 0.0f;
    float x = (1.0f - k) * mGroundCarry.x + k * v.x;
    if (mCurrentAnim >= 66 && mCurrentAnim <= 69)
    {
        x += GetFacingVector().x;
    }
    SetVelocity(x, (1.0f - j) * mGroundCarry.y + j * v.y, 0.0f, 0.0f);
}

// The body's velocity read back, capped at 80 up and down; a run above the
// soft limit fades by 2 % a frame; leaving the level ends the character.
void GO_Character::LimitVelocity()
{
    // ODE hands out a pointer to the body's own velocity, not a copy, so body[2], read further
    // down, shows what has been written to the body in between.
    const dReal* body = dBodyGetLinearVel(mBody);
    mVelocity.x = static_cast<float>(body[0]);
    mVelocity.y = static_cast<float>(body[1]);
    if (mVelocity.y > kVelocityLimit || mVelocity.y < -kVelocityLimit)
    {
        mVelocity.y = std::clamp(mVelocity.y, -kVelocityLimit, kVelocityLimit);
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    }

    float g = 1.0f;
    if (mOnGround != 0 && mOnRubber == 0.0f)
    {
        // A normal leaning the way the character faces means downhill and raises the limit; one
        // leaning against it means uphill and lowers it. With a slope normal x of 0.6 the factors
        // are 1.6 and 1 - 0.36 = 0.64.
        const float s = mSlopeNormal.x;
        const float d = GetFacingVector().x;
        if (d > 0.0f)
        {
            g = s < 0.0f ? 1.0f - s * s : (s > 0.0f ? 1.0f + s : 1.0f);
        }
        else if (d < 0.0f)
        {
            g = s > 0.0f ? 1.0f - s * s : (s < 0.0f ? 1.0f - s : 1.0f);
        }
    }
    // Replaces the slope factor instead of multiplying it, so slopes do not matter while the timer
    // runs.
    if (mSpeedTimer > 0.0f)
    {
        g = 1.6f;
    }
    if (mCurrentAnim != kAnimRoll && mGroundDriven == 0 && mAirTime > 0.2f && mScrambling == 0 && !EditorIsOpen() &&
        mDef != nullptr)
    {
        // Only the excess fades: with mMaxSpeed 10 and g 1 the limit is 9, and a speed of 14
        // becomes 9 + 0.98 * 5 = 13.9.
        const float m = mDef->mMaxSpeed * g * 0.9f;
        if (mVelocity.x > m)
        {
            SetVelocity(m + 0.98f * (mVelocity.x - m), mVelocity.y, mVelocity.z, mVelocity.w);
        }
        else if (mVelocity.x < -m)
        {
            SetVelocity(-(m + 0.98f * (std::fabs(mVelocity.x) - m)), mVelocity.y, mVelocity.z, mVelocity.w);
        }
    }
    const float z = static_cast<float>(body[2]);
    mVelocity.z = (z < -10.0f || z > 10.0f) ? 0.0f : z;

    if (!EditorIsOpen() && (mPosition.y < -2.0f || mPosition.y > 500.0f || mHealth < 0.0f))
    {
        if (mIsAI != 0)
        {
            ApplyDamage(101.0f, kKindLeftLevel, nullptr);
        }
        else
        {
            ApplyDamage(999.0f, kKindLeftLevel, nullptr);
            SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

// The spring that holds a clinging character's hands on the wall point.
void GO_Character::HoldOnWall(float dt)
{
    LinePoint* point = mSurfacePoints[0];
    GameObject* owner = point != nullptr ? point->mOwner : nullptr;
    if (owner != nullptr && owner->mMaterialType == kMaterialSharp && mInvincibleTimer <= 0.0f)
    {
        ApplyDamage(500.0f, 8, owner);
    }
    // UpdateGroundCoupling enters with the cling set, so for that call this catches a cling that
    // ended inside ApplyDamage; the spring must not pull after that.
    if (mClingState == 0)
    {
        return;
    }
    Vector4 w = {};
    if (point != nullptr)
    {
        // The hands are drawn to a place half a unit out from the attach point along the wall's
        // normal.
        w = Make2(0.5f * point->mWorldNormal.x, 0.5f * point->mWorldNormal.y);
        mGroundCarry = point->mVel * 30.0f;
        mGroundCarry.z = 0.0f;
    }
    const Vector4 target = Make2(mAttachPoint.x + w.x, mAttachPoint.y + w.y);
    dBodyEnable(mBody);
    float dist = Length2(Make2(target.x - mHandsPoint.x, target.y - mHandsPoint.y));
    const Vector4 u = Normalize2(Make2(target.x - mHandsPoint.x, target.y - mHandsPoint.y));
    const float maxSpeed = mDef != nullptr ? mDef->mMaxSpeed : 0.0f;
    // Base stiffness, raised by half while mSpeedTimer runs: a cling mass of 1 and a top speed of
    // 10 give 750, or 1125. Without a definition it is 0, and then only the ledge climb's fixed
    // value below still pulls.
    float f = mClingMass * 300.0f * maxSpeed * 0.25f * (mSpeedTimer > 0.0f ? 1.5f : 1.0f);
    if (mCurrentAnim == kAnimLedgeClimbId)
    {
        f = mClingMass * 800.0f;
    }
    if (mFacing != mCurrentFacing)
    {
        f *= 0.75f;
    }
    if (owner != nullptr)
    {
        // LinkedObject(0) is asked only when the list has an entry. An owner with no links, or one
        // whose first link has joint type 4, is gripped with a quarter less force.
        GameObject* linked = owner->mObjects.empty() ? nullptr : owner->LinkedObject(0);
        if (owner->mObjects.empty() || (linked != nullptr && linked->mJointType == 4))
        {
            f *= 0.75f;
            dist = std::min(dist, 1.5f);
        }
    }
    // A frame of 0 ms must not make the spring infinite.
    const float frame = SpringStepFactor(0.016666f, dt);
    // The pull grows with the distance up to 1.5 units and stays level beyond, so hands far from
    // the wall are not flung at it.
    const float strength = f * Clamp(dist, 0.0f, 1.5f) * frame;
    const Vector4 force = Make2(u.x * strength, u.y * strength);
    // The velocity is replaced by the wall's motion on each call, so speed gained from the spring
    // does not pile up from frame to frame.
    SetVelocity(1.4f * mGroundCarry.x, 1.4f * mGroundCarry.y, 0.0f, 0.0f);
    if (mCurrentAnim != kAnimLedgeClimbId)
    {
        SetForce(0.0f, 0.0f, 0);
    }
    mClingForce = force;
    // From 0.7 of the ledge climb onward the spring adds no more force, leaving the end of the
    // climb free of the wall.
    if (!(mCurrentAnim == kAnimLedgeClimbId && mAnimTime >= 0.7f))
    {
        const Vector4 motion = Normalize2(Make2(mPosition.x - mPreviousPosition.x, mPosition.y - mPreviousPosition.y));
        // Movement against the pull is stopped before the new force is added: gathered forces are
        // dropped and only the wall's velocity remains.
        if (mCurrentAnim != kAnimLedgeClimbId && Dot2(motion, force) < 0.0f)
        {
            SetForce(0.0f, 0.0f, 0);
            SetVelocity(mGroundCarry.x, mGroundCarry.y, 0.0f, 0.0f);
        }
        AddForce(force.x, force.y, 0);
    }
    // An owner with a body carries the hanging character's weight at the held point, so it can tip
    // or sink under it.
    if (owner != nullptr && owner->mBody != nullptr && point != nullptr)
    {
        owner->AddForceAtPos(0.0f, -mMass, point->mWorldPos.x, point->mWorldPos.y, 0);
    }
}

// Prefers the moving object found by the centre probe and falls back on whatever that ray hit,
// which can be fixed terrain. Returns null when there is neither.
GameObject* GO_Character::FootSurface() const
{
    if (mGroundObject != nullptr)
    {
        return mGroundObject;
    }
    const RayHit& below = mProbeHits[kProbeCentre];
    return below.mHit ? below.mOwner : nullptr;
}

// The centre, front and back probes all report here, so one of them touching ice is enough. The
// tests exclude each other: a device of type 1 made of ice or rubber counts by its material alone.
void GO_Character::NoteProbeMaterial(const GameObject* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    if (owner->mMaterialType == kMaterialIce)
    {
        mOnIce = 1;
    }
    else if (owner->mMaterialType == kMaterialRubber)
    {
        mOnRubber = 1.0f;
    }
    else if (owner->mDeviceType == 1)
    {
        mOnMushroom = 1.0f;
    }
}

// The order matters: the old standing is saved before the flags are cleared, the centre, front and
// back rays then decide mOnGround, and slope, air time, animation and bounce use that result.
void GO_Character::UpdateGroundProbes(float dt)
{
    if (mBody == nullptr || mSwimState != 0 || mFlightTimer > 0.0f || mHasJetpack > 0.0f)
    {
        return;
    }
    mWasOnGround = mOnGround; // the previous standing, for the landing below
    mOnGround = 0;
    mOnObject = 0;
    mFrontGround = 0;
    mBackGround = 0;
    mCeilingFound = 0;
    mGroundObject = nullptr;
    mOnIce = 0;
    // These two run down by 1 a call instead of being cleared, so a value of 1 noted by a probe
    // lasts until the next call.
    mOnRubber = std::max(0.0f, mOnRubber - 1.0f);
    mOnMushroom = std::max(0.0f, mOnMushroom - 1.0f);

    if (gLevel != nullptr)
    {
        ProbeCentre();
        ProbeFrontAndBack();
    }
    // With no ground found and no jump frames left the jump flag is dropped; otherwise it would go
    // on blocking the landing tests that require mJumping to be 0.
    if (mOnGround == 0 && mJumpFrames == 0)
    {
        mJumping = 0;
    }
    const Vector4 v = mVelocity;
    const float d = GetFacingVector().x;
    if (gLevel != nullptr)
    {
        for (int32_t slot : {kProbeAlong, kProbeRightDown, kProbeLeftDown})
        {
            mProbeHits[slot].mHit = false;
        }
        // Rays lengthen with vertical speed so that a fast fall sees the ground sooner: at 20
        // units a second this one reaches 8 + 7 = 15.
        const float far = 8.0f + 0.35f * std::fabs(v.y);
        const float reach = 0.7f * mHeight + 2.0f + 0.05f * std::fabs(v.y);
        const Vector4 down = Make2(0.0f, -1.0f);
        const Vector4 ahead = Make2(d, 0.0f);
        float groundTerm = 0.0f;
        if (mProbeHits[kProbeCentre].mHit && mGroundPoint != nullptr)
        {
            // Moves the look-ahead ray further along the facing in proportion to the ground's
            // speed.
            groundTerm = d * Length2(mGroundPoint->mVel) * 10.0f * InverseFrameScale();
        }
        gLevel->RayCast(mCentre, Normalize2(v), far, &mProbeHits[kProbeAlong], kRayFrontWithPictures, mCarried);
        gLevel->RayCast(Make2(mCentre.x + 2.0f, mCentre.y), down, far, &mProbeHits[kProbeRightDown],
                        kRayFrontWithPictures, mCarried);
        gLevel->RayCast(Make2(mCentre.x - 2.0f, mCentre.y), down, far, &mProbeHits[kProbeLeftDown],
                        kRayFrontWithPictures, mCarried);
        gLevel->RayCast(Make2(mCentre.x, mCentre.y - 0.25f * mSize), ahead, 1.5f * mSize, &mProbeHits[kProbeFrontLow],
                        kRayFrontWithPictures, mCarried);
        gLevel->RayCast(Make2(mCentre.x, mCentre.y + 0.9f * mSize), ahead, 1.5f * mSize,
                        &mProbeHits[kProbeFrontHigh], kRayFrontWithPictures, mCarried);
        gLevel->RayCast(Make2(mCentre.x + 2.0f * mSize * d + groundTerm, mCentre.y), down, 1.5f * reach,
                        &mProbeHits[kProbeAheadDown], kRayFrontWithPictures, mCarried);
        ProbeCeiling();
    }
    if (mOnGround != 0)
    {
        UpdateGroundSlope();
    }
    mAirborneTime = mOnGround != 0 ? 0.0f : mAirborneTime + dt;
    UpdateAirAnimation(dt);
    if (gLevel != nullptr)
    {
        BounceOnRubber(0);
    }
    // Gravity stays on, except for a star-powered cut through terrain.
    bool gravity = true;
    if (mBurrowTimer > 0.0f && mTerrainCutTimer > 0.0f)
    {
        // During the cut, once mAirTime passes 0.5, gravity is off in about four calls of five, so
        // the character still sinks slowly. The choice is drawn anew on each call.
        gravity = !(Random01() > 0.2f && mAirTime > 0.5f);
    }
    dBodySetGravityMode(mBody, gravity ? 1 : 0);
    mLastVelocity = mVelocity;
}

// Feet meeting a moving object: a landing is heard once the character was
// off such ground for half a second, unless a mushroom just threw it (its
// own bounce is the sound then). Half as loud as a stomp's landing.
void GO_Character::LandOnMovingGround(const Vector4& v)
{
    const bool nearBounce = mBounceObject != nullptr && Length2(mBounceObject->mPosition - mCentre) <= 3.0f;
    if (mGroundObject != nullptr && !nearBounce)
    {
        const float s = Clamp(-(v.y - mGroundVelocity.y) / 50.0f, 0.0f, 1.5f);
        // The product keeps only very light characters silent on a soft touch: a mass of 0.02 and
        // an s of 0.05 give 0.13, while any mass above 0.05 passes whatever the fall.
        if (4.0f * mMass + s > 0.2f && mLandSoundTime > 0.5f)
        {
            PlayLandingSound((0.25f * mHeight + 0.5f) * 0.5f);
        }
    }
    // Cleared whether or not a sound was played, so repeated contact keeps starting the half
    // second over.
    mLandSoundTime = 0.0f;
}

// The animation of a jump's rise and fall, a splash ahead in liquid, and the
// stomp's landing once the feet are down.
void GO_Character::UpdateAirAnimation(float dt)
{
    using CharacterJump::kAnimJumpDown;
    using CharacterJump::kAnimJumpStart;
    using CharacterJump::kAnimJumpUp;
    if (mOnGround != 0 || mClingState != 0 || mScrambling != 0)
    {
        if (mCurrentAnim == kAnimStompDown)
        {
            PlayAnimation(kAnimStompLand, 0.08f, 0, 0.8f, 3, 0.0f, 0.25f);
            PlayLandingSound(0.25f * mHeight + 0.5f);
        }
        return;
    }
    if (mCurrentAnim == kAnimLedgeHang || mPowerLiftTime != 0.0f)
    {
        return;
    }
    const Vector4 v = mVelocity;
    const bool transit = mTransitTimer > 0.0f;
    if (!IsBusy(1) && v.y > 0.0f)
    {
        if (mLiquidFactor > 1.0f && mFeetClearance > 1.0f && mCurrentAnim != kAnimJumpStart)
        {
            PlayAnimation(kAnimJumpUp, 0.4f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        return;
    }
    // A splash may interrupt a busy clip, a plain fall may not. A vertical speed of exactly 0
    // changes nothing.
    if (!((!IsBusy(1) || mSplashTime > 0.0f) && v.y < 0.0f))
    {
        return;
    }
    if (mSplashTime > 0.0f && mLiquidFactor > 0.5f)
    {
        PlayAnimation(kAnimSwimSplash, 0.4f, -1, 1.0f, 0, 0.0f, 0.25f);
        if (mType != CharacterJump::kTypeKiwi)
        {
            if (!transit)
            {
                mTargetTilt = 0.75f;
            }
            return;
        }
        // The kiwi dives along its fall.
        if (!transit)
        {
            mTargetTilt = -Vector2AngleBetweenNormals(Make2(0.0f, 1.0f), Normalize2(v)).x;
        }
        // The turn starts at a rate of 4 and then gains 12 a second, which is 0.2 in a frame of
        // 1/60 s, so a long dive swings round faster.
        if (mTiltRate < 4.0f)
        {
            if (!transit)
            {
                mTiltRate = 4.0f;
            }
        }
        else
        {
            SetTiltRate(mTiltRate + 0.2f * 60.0f * dt);
        }
    }
    else if (mReattachDelay <= 0.0f && mIsAI == 0 && mCurrentAnim != kAnimJumpDown && mFeetClearance > 2.0f)
    {
        // The clearance test keeps small steps and low hops from starting the fall clip.
        PlayAnimation(kAnimJumpDown, 0.4f, -1, 1.0f, 0, 0.0f, 0.25f);
    }
}

// Slot 0: the feet's height over whatever lies below; standing on a moving
// object, snapping the feet to it and the landing push on it.
void GO_Character::ProbeCentre()
{
    const float reach = 0.7f * mHeight + 2.0f + 0.05f * std::fabs(mVelocity.y);
    RayHit hit;
    const bool found =
        gLevel->RayCast(mCentre, Make2(0.0f, -1.0f), 2.0f * reach, &hit, kRayFrontNoPictures, mCarried);
    GameObject* owner = hit.mOwner;
    // In the editor or on a rope the hit is still stored at the end, but mFeetClearance and the
    // ground fields stay untouched.
    const bool counts = found && owner != nullptr && !EditorIsOpen() && mHoldingRope == 0;
    if (counts)
    {
        // Measured over fixed terrain too: the ground movement, the ice
        // slide, the shadow and the ledge climb's end all read how high the
        // feet are, and most ground has no body. Only a moving object is
        // stood on, snapped to and pushed below.
        mFeetClearance = mCentre.y - Length2(mCentre - mPosition) - hit.mPoint.y;
    }
    if (counts && owner->mBody != nullptr)
    {
        const Vector4 v = mVelocity;
        if (mFeetClearance < 0.5f)
        {
            mTouchedMaterial = owner->mMaterialType;
        }
        NoteProbeMaterial(owner);
        // Surfaces up to about 72 degrees from level count as something to stand on; steeper ones
        // only report their material.
        if (hit.mNormal.y > 0.3f)
        {
            mOnObject = 1;
            mGroundObject = owner;
        }
        // Exactly 1 means that a mushroom was just noted; snapping the feet to it would work
        // against the throw.
        if (mOnMushroom != 1.0f)
        {
            if (owner->mDeviceType >= 0)
            {
                mGroundTimeThreshold = -0.3f;
            }
            const bool steady = mSinceScramble < 0.5f || mTargetTilt == mTilt || mFacing == mCurrentFacing;
            if (mOnObject != 0 && hit.mPoint.y + mGroundTimeThreshold > mPosition.y && mClingState == 0 &&
                mJumping == 0 && steady)
            {
                LandOnMovingGround(v);
                if (mOnRubber == 0.0f && !(mType == kTypeCarrot && mAirTime < 0.25f))
                {
                    // Placed 0.01 under the level that the test above compares with, so the test
                    // holds again on the next call over still ground. With a surface at 5 and a
                    // threshold of 0, feet at 4.9 go to 4.99.
                    const Vector4 stand =
                        VectorSet(mPosition.x, hit.mPoint.y + mGroundTimeThreshold - 0.01f, mPosition.z, mPosition.w);
                    SetOnGround(true);
                    PlaceAt(stand, 0.0f);
                    LinePoint* g = FindNearestGridPoint(mCentre, nullptr, nullptr, 5, 0);
                    // On the first contact with nearly still ground the fall is removed and the
                    // run is cut by the slope's rise: a tangent y of 0.4 keeps 60 % of it.
                    if (mWasOnGround == 0 && mPushCooldown <= 0.0f && g != nullptr && Length2(g->mVel) < 0.1f &&
                        v.y < 1.0f)
                    {
                        SetVelocity(v.x * (1.0f - Clamp(mSlopeTangent.y, 0.0f, 1.0f)), 0.0f, v.z, v.w);
                    }
                }
            }
            else if (mOnObject != 0 && mMoveRequested == 0 && mOnIce == 0 && mFeetClearance < 2.0f &&
                     mClingState == 0 && mScrambling == 0 && mJumping == 0 && steady)
            {
                mMoveVelocity = v;
            }
            if (mOnGround != 0 && mGroundObject != nullptr && mClingState == 0 && mGroundObject->mBody != nullptr)
            {
                const float k = mCurrentAnim == kAnimJumpLand ? 1.8f
                                : (mCurrentAnim == kAnimStompDown || mCurrentAnim == kAnimStompLand) ? 3.5f
                                                                                                     : 1.0f;
                // The impact counts on the first standing call alone. The larger of two fall
                // speeds is taken, so a fall already braked in this frame keeps its weight.
                const float i = mWasOnGround != 0 ? 0.0f : std::max(-v.y, -mPreviousVelocity.y);
                const float push = std::max(0.0f, 3.0f * k * i);
                const float w = 3.0f * mMass + 0.1f;
                const float q = Clamp(1.0f - mGroundObject->mLiquidLevel, 0.2f, 1.0f);
                // A landing at 10 with a mass of 0.3, q 1 and level carry gives 30 * 1 + 1 = 31,
                // hence a force of 24.8 with 6.2 left over. While standing, 1 is added per call,
                // the sum settles at 1.25 and the force at 1, equal to w.
                mLandingPush += Clamp(q * push * w - Clamp(-0.5f * mGroundCarry.y, 0.0f, 1000.0f), 0.0f, 1000.0f) +
                                q * w;
                mGroundObject->AddForceAtPos(0.0f, -0.8f * mLandingPush, hit.mPoint.x, hit.mPoint.y, 0);
                mLandingPush *= 0.2f;
            }
            if (mPosition.y - hit.mPoint.y <= 0.5f && v.y < 0.0f)
            {
                mJumping = 0;
            }
        }
    }
    // The slot is replaced whole, hit or miss, so FootSurface and ShadowSegment do not read ground
    // from an earlier frame.
    mProbeHits[kProbeCentre] = hit;
}

// Slots 1 and 2: walkable ground ahead and behind; the back probe is how a
// character lands on fixed terrain.
void GO_Character::ProbeFrontAndBack()
{
    const Vector4 v = mVelocity;
    const float d = GetFacingVector().x;
    const float reach = 0.7f * mHeight + 2.0f + 0.05f * std::fabs(v.y);
    const float lead = mIsAI != 0 ? mVelocityLead * v.x * 0.1f : 0.0f;
    const Vector4 down = Make2(0.0f, -1.0f);

    RayHit& front = mProbeHits[kProbeFront];
    const bool frontHit = gLevel->RayCast(Make2(mCentre.x + 0.1f * v.x + 0.5f * d + lead, mCentre.y), down, reach,
                                          &front, kRayFrontNoPictures, mCarried);
    if (frontHit && !EditorIsOpen())
    {
        NoteProbeMaterial(front.mOwner);
        if (front.mOwner != nullptr && !front.mOwner->mIsRope && mOnMushroom != 1.0f)
        {
            mFrontGround = front.mNormal.y > 0.25f ? 1 : mFrontGround;
            if (mPosition.y - front.mPoint.y <= 0.5f && v.y < 0.0f)
            {
                mJumping = 0;
            }
        }
    }

    RayHit& back = mProbeHits[kProbeBack];
    // Starts half a body height above the centre and is longer by the same amount, so it ends at
    // the front ray's depth but also finds ground that rises behind the character.
    const bool backHit =
        gLevel->RayCast(Make2(mCentre.x - (0.12f * v.x + 0.5f * d + lead), mCentre.y + 0.5f * mHeight), down,
                        reach + 0.5f * mHeight, &back, kRayFrontNoPictures, mCarried);
    if (backHit && !EditorIsOpen())
    {
        NoteProbeMaterial(back.mOwner);
        if (back.mOwner != nullptr && !back.mOwner->mIsRope && mOnMushroom != 1.0f)
        {
            if (back.mNormal.y > 0.25f)
            {
                const Vector4 n = Normalize2(v);
                const float o = std::fabs(0.12f * v.x + 0.5f * d);
                // The landing tolerance follows the direction of travel: level movement gives 0.1,
                // while a straight fall with an offset of 0.5 gives -0.25 + 0.1 = -0.15, so the
                // feet must be 0.15 below the ground level before they are set down.
                const float t = (n.y > 0.0f ? (n.y + 0.1f) * o * 2.0f : 0.5f * o * n.y) + 0.1f;
                mBackGround = 1;
                if (mPosition.y - (back.mPoint.y + mGroundTimeThreshold) <= t && mJumping == 0 && mAirTime > 0.3f)
                {
                    SetOnGround(true);
                }
            }
            if (mPosition.y - back.mPoint.y <= 0.5f && v.y < 0.0f)
            {
                mJumping = 0;
            }
        }
    }
}

// Slot 3: a ceiling the character can hang from.
void GO_Character::ProbeCeiling()
{
    constexpr int32_t kAnimJumpDown = 10;
    // A falling player has to press firmly up, beyond 0.7, before a ceiling is looked for at all.
    if (mIsAI == 0 && mCurrentAnim == kAnimJumpDown && mMoveInput.y <= 0.7f)
    {
        return;
    }
    RayHit& hit = mProbeHits[kProbeCeiling];
    hit.mHit = false;
    const float q = mIsAI != 0 ? 1.4f : 0.5f * Clamp(mBodyUp.y, 0.0f, 1.0f);
    // The ray starts half a height above the feet. For an upright player of height 2 it is 1.2 +
    // 0.5 = 1.7 long and ends 0.7 above the head; a computer-controlled character reaches 0.9
    // further.
    const float length = Clamp(mBodyUp.y, 0.5f, 1.0f) * 0.6f * mHeight + q;
    const Vector4 start = Make2(mPosition.x, mPosition.y + 0.5f * mHeight * mBodyUp.y);
    if (!gLevel->RayCast(start, Make2(0.0f, 1.0f), length, &hit, kRayFrontNoPictures, mCarried) || EditorIsOpen() ||
        hit.mOwner == nullptr || hit.mOwner->mIsRope)
    {
        return;
    }
    const int32_t material = hit.mOwner->mMaterialType;
    // Ice and rubber cannot be hung from; the contact is only noted as slippery.
    if (material == kMaterialIce || material == kMaterialRubber)
    {
        mSlipperyContact = 1.0f;
        return;
    }
    const bool wants = mClingState != 0 || (mIsAI != 0 && (mOnGround == 0 || mReattachDelay < 0.01f)) ||
                       (mIsAI == 0 && mOnGround == 0 && mMoveInput.y >= 0.0f);
    if (wants && !(hit.mOwner->mCarrierIgnoreTime > 0.0f))
    {
        mCeilingFound = 1;
        mCeilingPoint = hit.mPoint;
        mCeilingNormal = hit.mNormal;
        // HoldOnWall pulls the hands toward mAttachPoint, so a hold already taken must keep its
        // point; writing the new hit would drag the character along the ceiling.
        if (mHoldingRope == 0 && mClingState == 0)
        {
            mAttachPoint = hit.mPoint;
        }
    }
}

// The liquid counterpart of the ground probes: it notes the material below, then steers, moves and
// animates the swimmer in that order.
void GO_Character::UpdateLiquidProbe(float dt)
{
    if (mBody == nullptr)
    {
        return;
    }
    RayHit hit;
    if (gLevel != nullptr &&
        gLevel->RayCast(mCentre, Make2(0.0f, -1.0f), 20.0f, &hit, kRayFrontNoPictures, mCarried) &&
        hit.mOwner != nullptr && hit.mOwner->mBody != nullptr && !EditorIsOpen() && mHoldingRope == 0 &&
        mFeetClearance >= 0.5f)
    {
        // Covers clearances from 0.5 upward, where ProbeCentre leaves the material alone. A static
        // mesh in contact takes precedence over what lies below.
        mTouchedMaterial = hit.mOwner->mMaterialType;
        if (mHasContact != 0 && mTouchObject != nullptr && mTouchObject->mMeshType == kMeshStatic)
        {
            mTouchedMaterial = mTouchObject->mMaterialType;
        }
    }
    // UpdateGroundProbes switches gravity on again at its end, but returns early while mSwimState
    // is set, so the two do not undo each other during a swim.
    dBodySetGravityMode(mBody, 0);
    SteerSwimming(dt);
    MoveInLiquid(dt);
    UpdateSwimAnimation(dt);
}
