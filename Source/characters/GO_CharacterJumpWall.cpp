// A jump beside a wall: the wall test that climbs a ledge or steps up onto
// a floor just below, the kick-off it arms from a wall met in the air, and
// the kick-off's hold, launch and steering frame by frame.
#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterJumpShared.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace CharacterJump;

namespace
{
// The jump's casts for walls and floors: both faces, pictures and flagged
// objects count, ropes and characters' discs do not.
constexpr RayFilter kRayJumpWall = {0, 0, 0, 1, 1};
constexpr int32_t kSoundRubberWall = 90;

// The sound of a kick-off from a wall met in the air, by type; -1 none.
int32_t WallKickSound(int32_t type)
{
    switch (type)
    {
    case kTypeCoconut:
        return 53;
    case kTypeKiwi:
    case kTypeCarrot:
        return 54;
    case kTypeCherry:
        return 52;
    default:
        return -1;
    }
}

// The sound of the launched kick-off's push, by type; -1 none.
int32_t KickPushSound(int32_t type)
{
    switch (type)
    {
    case kTypeCoconut:
        return 49;
    case kTypeCherry:
        return 48;
    case kTypeKiwi:
    case kTypeCarrot:
        return 50;
    default:
        return -1;
    }
}

bool FacesAngle(float facing, float angle)
{
    return std::fabs(facing - angle) < 1.0e-3f;
}
} // namespace

// Step 10 of Jump.
void GO_Character::JumpFromWall(float strength, int32_t allowLedge)
{
    if (mMoveInput.y < -0.5f || gLevel == nullptr)
    {
        return;
    }
    // The kick-off judges the motion the character had when it asked.
    const Vector4 asked = mVelocity;
    const float v = Clamp(mVelocity.y, 0.0f, 100.0f);
    if (mClingState != 0)
    {
        ReleaseSurface(0);
    }
    if (mScrambling != 0)
    {
        StopScramble();
    }
    const float r = mSize + 0.8f;
    const Vector4 origin = VectorSet(mPosition.x, mPosition.y + 0.5f * mHeight, 0.0f, 1.0f);
    RayHit right;
    RayHit left;
    gLevel->RayCast(origin, VectorSet(1.0f, 0.0f, 0.0f, 0.0f), r, &right, kRayJumpWall, this);
    gLevel->RayCast(origin, VectorSet(-1.0f, 0.0f, 0.0f, 0.0f), r, &left, kRayJumpWall, this);
    if (!right.mHit && !left.mHit)
    {
        return;
    }
    const bool wallOnRight = right.mHit && (!left.mHit || right.mDistance <= left.mDistance);
    const RayHit& hit = wallOnRight ? right : left;
    // A carrot facing the wall climbs it instead.
    if (mType == kTypeCarrot &&
        ((wallOnRight && FacesAngle(mCurrentFacing, -kHalfPi)) || (!wallOnRight && FacesAngle(mCurrentFacing, kHalfPi))))
    {
        return;
    }
    if (hit.mOwner != nullptr && (hit.mOwner->mPicObject == 1 || hit.mOwner->mMaterialType == kMaterialSharp))
    {
        return;
    }
    if (LeavesLiquidAhead())
    {
        StartJump(0.0f);
        return;
    }
    SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 down = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
    bool floorFound = false;
    RayHit floor;
    if (gLevel->RayCast(mPosition, down, 1.0f, &floor, kRayJumpWall, this) && floor.mNormal.y > 0.5f)
    {
        floorFound = allowLedge == 1;
    }
    const Vector4 ahead = VectorSet(mPosition.x + r * GetDirection().x, mPosition.y + mHeight, 0.0f, 1.0f);
    if (!floorFound && gLevel->RayCast(ahead, down, 0.5f * mHeight + 1.0f, &floor, kRayJumpWall, this) &&
        floor.mNormal.y > 0.5f)
    {
        floorFound = allowLedge == 1;
    }
    const float reach = r + 0.2f;
    const bool climbed = TryClimbLedge(GetFacingVector(), Clamp(0.02f * v, 0.0f, 0.2f) + 1.1f, &reach);
    if ((climbed || floorFound) && allowLedge == 1)
    {
        // Ground right there: an ordinary jump, which cannot come back here.
        SetOnGround(true);
        Jump(strength, 0, 0);
        return;
    }
    mVelocity = asked;
    ArmWallKickOff(hit, v);
}

// Step 11 of Jump: a kick-off from the wall, armed for UpdateKickOff.
void GO_Character::ArmWallKickOff(const RayHit& hit, float upSpeed)
{
    Vector4 n = hit.mNormal;
    if (hit.mPointA != nullptr && hit.mPointB != nullptr)
    {
        n = hit.mPointA->mWorldEdgeNormal.y < hit.mPointB->mWorldEdgeNormal.y ? hit.mPointA->mWorldEdgeNormal
                                                                              : hit.mPointB->mWorldEdgeNormal;
    }
    n.y = std::min(n.y, 0.3f);
    const Vector4 asked = mVelocity;
    mVelocity = Vector4{};
    float k1 = 1.0f;
    float k2 = 1.0f;
    const bool rubber = hit.mOwner != nullptr && hit.mOwner->mMaterialType == kMaterialRubber;
    if (rubber)
    {
        if (Vector3DotScalar(Vector3Normalize(asked), hit.mNormal) < 0.0f && std::fabs(n.y) > 0.1f)
        {
            return;
        }
        k1 = 1.7f;
        k2 = 1.3f;
        PlayJumpSound(kSoundRubberWall, 1.0f);
    }
    if (mSpeedTimer > 0.0f)
    {
        k1 *= 1.3f;
        k2 *= 1.3f;
    }
    mAirborneTime = 0.08f;
    PlayAnimation(kAnimKickOff, 0.1f, kAnimJumpUp, 1.4f, 3, 0.1f, 0.25f);
    float bodyX = 0.0f;
    float bodyZ = 0.0f;
    if (mBody != nullptr)
    {
        const dReal* b = dBodyGetLinearVel(mBody);
        bodyX = static_cast<float>(b[0]);
        bodyZ = static_cast<float>(b[2]);
    }
    SetVelocity(bodyX, 1.0f, bodyZ, 0.0f);
    const float jump = mDef->mJump;
    const float j = std::max(3.0f * jump, 0.0f);
    const bool wallOnRight = hit.mPoint.x > mPosition.x;
    const float side = wallOnRight ? -1.0f : 1.0f;
    mAirTurnLock = 0.06f;
    const float before = mFacing;
    if (wallOnRight && FacesAngle(mFacing, -kHalfPi))
    {
        FaceSide(0);
    }
    else if (!wallOnRight && FacesAngle(mFacing, kHalfPi))
    {
        FaceSide(1);
    }
    if (mFacing != before)
    {
        mAirTurnLock = 0.42f;
    }
    if (rubber)
    {
        mAirTurnLock = 0.3f;
    }
    const int32_t sound = WallKickSound(mType);
    if (sound >= 0)
    {
        PlayJumpSound(sound, 1.0f);
    }
    mJumpFrames = 3;
    if (mTransitTimer > 0.0f && mTransitCarrier != nullptr)
    {
        const Vector4 push = (n * 0.75f + VectorSet(mMoveInput.x, mMoveInput.y, 0.0f, 0.0f) * 0.35f +
                              VectorSet(0.0f, 0.35f, 0.0f, 0.0f)) *
                             (0.07f * jump * k1);
        mTransitCarrier->mVelocity.x += push.x;
        mTransitCarrier->mVelocity.y += push.y;
        return;
    }
    const float c = Clamp((100.0f - upSpeed) * 0.01f, 0.5f, 1.0f);
    mKickForce = VectorSet(3.0f * jump * side * k1 * c, j * k2, 0.0f, 0.0f);
    if (n.y > 0.01f)
    {
        mKickForce.x *= Clamp(1.0f - 3.0f * n.y, 0.0f, 1.0f);
        mKickForce.y *= Clamp(1.0f + 1.5f * n.y, 0.0f, 1.5f);
    }
    mKickPoint = hit.mPoint - VectorSet(0.0f, 0.5f, 0.0f, 0.0f);
    mKickMaterial = hit.mOwner != nullptr ? hit.mOwner->mMaterialType : 0;
    mKickLaunched = 0;
    BeginJumpState(3, 0.2f);
    SpawnImpactBurst(mKickPoint, VectorSet(0.0f, 0.5f, 0.0f, 0.0f), mTouchedMaterial,
                     25.0f, 1.0f, 1.0f, 0, 0.9f, 0.8f, 0.0f);
}

// The armed kick-off holds the character at the wall while the air turn
// lock is 0.3 or more, launches it once below that, then lets the stick
// steer the first 0.4 s of the flight.
void GO_Character::UpdateKickOff(float)
{
    // The kick-off's pushes are sized for the character's own mass. A ledge
    // climb begun during the hold or the steering gives the body the light
    // scramble mass: the pushes shrink with it, so they move the character
    // as much as ever rather than flinging it across the level.
    const float share = mMass > 0.0f && mBaseMass > 0.0f ? mBaseMass / mMass : 1.0f;
    if (mAirTurnLock > 0.0f && mKickLaunched == 0)
    {
        if (mAirTurnLock < 0.3f)
        {
            mKickLaunched = 1;
            SetVelocity(0.0f, 1.0f, 0.0f, 0.0f);
            AddForce(0.8f * share * mKickForce.x, 0.8f * share * mKickForce.y, 1);
            mKickTime = 0.0f;
        }
        else
        {
            SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
            PlaceAt(mPosition, 0.0f);
        }
    }
    const float k = Clamp(0.75f * (0.4f - mKickTime), 0.0f, 0.3f);
    const Vector4 stick = VectorSet(mMoveInput.x, mMoveInput.y, 0.0f, 0.0f);
    if (!(k > 0.0f) || !(Vector3LengthScalar(stick) > 0.1f))
    {
        return;
    }
    const float c = Clamp(Vector3DotScalar(Vector3Normalize(mKickForce),
                                           Vector3Normalize(stick + VectorSet(0.0f, 0.5f, 0.0f, 0.0f))),
                          0.0f, 1.0f);
    AddForce(0.1f * share * k * c * mKickForce.x, 0.2f * share * k * c * mKickForce.y, 0);
    if (!(k > 0.15f))
    {
        return;
    }
    SpawnImpactBurst(mKickPoint, VectorSet(0.8f * mMoveInput.x, 0.8f * (mMoveInput.y - 0.3f), 0.0f, 0.0f), mKickMaterial,
                     15.0f * c, 1.0f, 1.0f, 0, 0.9f, 0.8f, 0.0f);
    PlayAnimation(kAnimKickOff, 0.1f, kAnimJumpUp, 1.4f + 0.3f * c, 3, 0.1f, 0.25f);
    const int32_t sound = KickPushSound(mType);
    if (c > 0.5f && mKickoffSoundDelay <= 0.0f)
    {
        mKickoffSoundDelay = 0.25f;
        if (sound >= 0)
        {
            PlayJumpSound(sound, c);
        }
    }
}
