// The hot dog's flight: out to where it last attacked, holding the heading,
// back along its own trail and home again.

#include "characters/GO_Character.h"

#include "ai/EnemyAIShared.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace EnemyAI;

namespace
{
constexpr float kTrailSpacing = 3.0f;
constexpr float kTrailReached = 1.0f;
constexpr float kGoalReached = 2.0f;
constexpr float kHoldTime = 3.0f;
constexpr float kStuckTime = 1.0f;
constexpr float kAltitudeRay = 6.0f;
// A contact whose surface faces up at least this much is ground under it.
constexpr float kGroundContactNormalY = 0.5f;
// The flying speed the steering direction is flown at.
constexpr float kFlightSpeed = 8.0f;

float Distance(Vector4 a, Vector4 b)
{
    return Vector3LengthScalar(a - b);
}

Vector4 Toward(Vector4 from, Vector4 to)
{
    const Vector4 way = to - from;
    return Vector3Normalize(VectorSet(way.x, way.y, 0.0f, 0.0f));
}
} // namespace

void GO_Character::AdvanceFlightTrail()
{
    if (mFlightState == kFlightRetrace || Distance(mCentre, mFlightTrail[mFlightTrailIndex]) <= kTrailSpacing)
    {
        return;
    }
    mFlightTrailIndex = (mFlightTrailIndex + 1) % kFlightTrailSize;
    mFlightTrail[mFlightTrailIndex] = VectorSet(mCentre.x, mCentre.y, 0.0f, 0.0f);
}

bool GO_Character::FlightHomeInSight()
{
    const float distance = Distance(mCentre, mHomePosition);
    for (const float rise : {1.5f, -1.5f})
    {
        const Vector4 start = mCentre + VectorSet(0.0f, rise, 0.0f, 0.0f);
        RayHit hit;
        if (AIRay(start, Toward(start, mHomePosition), distance, &hit))
        {
            return false;
        }
    }
    return true;
}

void GO_Character::SteerFlight(Vector4 direction)
{
    if (Immersed(*this))
    {
        direction.y = 0.2f;
    }
    mMoveInput = direction;
    const Vector4 flat = VectorSet(direction.x, direction.y, 0.0f, 0.0f);
    const Vector4 v = Vector3LengthScalar(flat) > 0.0f ? Vector3Normalize(flat) * kFlightSpeed : Vector4{};
    SetVelocity2D(v.x, v.y);
}

void GO_Character::UpdateFlight(float dt)
{
    AdvanceFlightTrail();
    if (mFlightState >= kFlightTurnBack && mCentre.y < 0.0f)
    {
        mFlightState = kFlyHome;
    }
    Vector4 direction = {};
    switch (mFlightState)
    {
    case kFlightRetrace:
        direction = Toward(mCentre, mFlightTrail[mFlightTrailIndex]);
        if (Distance(mCentre, mFlightTrail[mFlightTrailIndex]) < kTrailReached)
        {
            mFlightTrailIndex = (mFlightTrailIndex + kFlightTrailSize - 1) % kFlightTrailSize;
            if (FlightHomeInSight())
            {
                mFlightState = kFlyHome;
            }
        }
        break;
    case kFlyHome:
        direction = Toward(mCentre, mHomePosition);
        // Something in the way sends it back along the trail; the ground it
        // skims or sets down on near home does not (home is on the ground,
        // and from the trail home is in sight again at once).
        if (mHasContact != 0 && !(mContactNormal.y > kGroundContactNormalY))
        {
            mFlightState = kFlightRetrace;
        }
        if (Distance(mCentre, mHomePosition) < kGoalReached)
        {
            mFlightState = kOnFoot;
        }
        break;
    case kFlyToGoal:
        direction = Toward(mCentre, mFlightGoal);
        if (mHasContact != 0)
        {
            // Slide off whatever it presses against; stuck too long, it goes back.
            direction = Vector3Normalize(direction + Toward(mContactPoint, mCentre));
            mFlightStateTimer += dt;
            if (mFlightStateTimer > kStuckTime)
            {
                mFlightStateTimer = 0.0f;
                mFlightState = kFlightRetrace;
            }
        }
        if (mFlightState == kFlyToGoal && Distance(mCentre, mFlightGoal) < kGoalReached)
        {
            mFlightStateTimer = kHoldTime;
            mFlightState = kFlightHold;
        }
        break;
    case kFlightHold:
        direction = mFlightHeading;
        mFlightStateTimer -= dt;
        if (mFlightStateTimer < 0.0f)
        {
            mFlightState = kFlightTurnBack;
            TurnAround();
        }
        break;
    case kFlightTurnBack:
        direction = Toward(mCentre, mFlightGoal);
        if (Distance(mCentre, mFlightGoal) < kGoalReached)
        {
            mFlightState = kFlyHome;
        }
        break;
    default:
        LandingTurn();
        return;
    }
    const bool wanders = mFlightState == kFlightHold || mFlightState == kFlightRetrace;
    if (wanders ? (FacingSettled() && Random01() < 0.03f) : direction.x * GetFacingVector().x < 0.0f)
    {
        TurnAround();
    }
    SteerFlight(direction);
    LandingTurn();
}

// Walking, it keeps clear of molten and sharp ground below by facing away
// from the slope it would slide down.
void GO_Character::LandingTurn()
{
    if (!(mWalking > 0.0f) || !FacingSettled())
    {
        return;
    }
    RayHit hit;
    if (!AIRay(mCentre, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), kAltitudeRay, &hit) || hit.mOwner == nullptr ||
        (hit.mOwner->mMaterialType != kMaterialMolten && hit.mOwner->mMaterialType != kMaterialSharp))
    {
        return;
    }
    mAltitude = hit.mDistance;
    const float low = Clamp(5.0f * std::fabs(hit.mNormal.x), 0.5f, 3.5f);
    if ((mAltitude < low || Immersed(*this)) && !FacingLocked())
    {
        mFacing = hit.mNormal.x > 0.0f ? -kHalfPiAI : kHalfPiAI;
    }
}

bool GO_Character::HotdogAttackFlight(GO_Character* target)
{
    const Vector4 way = target->mCentre - mCentre;
    const float distance = Vector3LengthScalar(way);
    if (mCanFly <= 0.0f && distance > 20.0f)
    {
        mAiming = 0.0f;
        mWalking = 1.0f;
        return true;
    }
    mFlightGoal = target->mCentre;
    mFlightHeading = Vector3Normalize(VectorSet(target->mVelocity.x, target->mVelocity.y, 0.0f, 0.0f));
    RayHit below;
    mAltitude = AIRay(mCentre, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), kAltitudeRay, &below) ? below.mDistance
                                                                                          : kAltitudeRay;
    if (distance > 7.0f && mCanFly > 0.0f)
    {
        Vector4 direction = Vector3Normalize(VectorSet(way.x, way.y, 0.0f, 0.0f));
        if (mAltitude < 3.5f || Immersed(*this))
        {
            direction.y += 0.2f;
        }
        SteerFlight(direction);
    }
    return false;
}
