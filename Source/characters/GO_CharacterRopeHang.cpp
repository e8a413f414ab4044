// Hanging on a rope each frame: the weight on the piece under the hands,
// pumping a swing, climbing along the rope, turning to face along it and
// stepping off onto terrain.

#include "characters/GO_Character.h"

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "characters/GO_CharacterRopeShared.h"
#include "core/base/Helpers.h"
#include "world/Chains.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

using namespace character_lines;

namespace
{
constexpr int32_t kAnimUnderhangClimb = 22;
constexpr int32_t kAnimRopeHang = 27;
constexpr int32_t kAnimRopeClimb = 28;
constexpr int32_t kRopeTypeVine = 5;
constexpr int32_t kClimbTurnTries = 19;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFarAway = 9999.9f;

using character_ropes::IsRopeAnchor;

// The type is read from the first object linked to the piece, not from the piece itself, so a
// piece without links is never a vine.
bool IsVine(const GameObject* link)
{
    const GameObject* first = link != nullptr ? link->LinkedObject(0) : nullptr;
    return first != nullptr && first->mRopeType == kRopeTypeVine;
}

// Callers start at depth 0, which tests direct links; the recursion then covers links two and
// three steps away. Links can lead back to where the walk came from and nothing marks visited
// objects, so the depth limit is what ends the recursion.
bool AnchorWithinThreeLinks(const GameObject* object, int32_t depth)
{
    if (object == nullptr || depth >= 3)
    {
        return false;
    }
    for (const ObjectLink* link : object->mObjects)
    {
        const GameObject* o = link != nullptr ? link->mObject : nullptr;
        if (IsRopeAnchor(o) || AnchorWithinThreeLinks(o, depth + 1))
        {
            return true;
        }
    }
    return false;
}

GameObject* OwnerOf(const LinePoint* point)
{
    return point != nullptr ? point->mOwner : nullptr;
}

} // namespace

void GO_Character::FaceMoveInput()
{
    TurnToward(mMoveInput.x, 0.1f);
}

// The vertical part of the grab direction shifts the speed. At a frame scale of 1 without the
// speed timer, g.y = 0 gives a step of 0.17, g.y = 1 gives 0.14 and g.y = -1 gives 0.20.
float GO_Character::RopeClimbStep() const
{
    const float k = mSpeedTimer > 0.0f ? 1.5f : 1.0f;
    const Vector4 g = Normalize2(mRopeGrabVelocity);
    return FrameScale() * (17.0f - 3.0f * g.y) * k * 0.01f;
}

// Searches rope lines only. A search that finds nothing returns its start, so moved becomes 0. A
// search that succeeds also rewrites mSurfacePoints and mAttachDistance, whether or not the caller
// then uses the returned point.
Vector4 GO_Character::TryRopeClimb(Vector4 dir, float step, float* moved)
{
    const Vector4 np = FindLineAttachPoint(mAttachPoint, dir, step, 0, 1, 0, 0);
    *moved = Vector3LengthScalar(mAttachPoint - np);
    // A move against the stick does not count.
    if (Dot2(mMoveInput, Normalize2(np - mAttachPoint)) < 0.0f)
    {
        *moved = 0.0f;
    }
    return np;
}

// The flag only decides whether a ceiling stops the climb; the direction comes from the stick for
// both values. Without the cling ability a climber under a ceiling can still go down.
void GO_Character::ClimbRope(bool up)
{
    if (mHoldingRope == 0 || (up && mCeilingFound != 0 && mClingAbility == 0))
    {
        return;
    }
    const float step = RopeClimbStep();
    Vector4 aim = Normalize2(mMoveInput);
    aim.x += Random01() * 0.2f;
    aim.y += Random01() * 0.2f;
    float moved = 0.0f;
    Vector4 np = TryRopeClimb(aim, step, &moved);
    // Less than half a step counts as stuck: with a step of 0.17, any move under 0.085 starts the
    // retries.
    if (moved < step * 0.5f)
    {
        // Bends of the rope: try the stick turned a little either way.
        np = mAttachPoint;
        // The retries turn the plain stick direction, without the random nudge of the first try,
        // so i = 0 tests exactly where the player points. The first turn that gains half a step
        // wins, which favours small turns. If none does, the hands stay where they are.
        const Vector4 stick = Normalize2(mMoveInput);
        for (int32_t i = 0; i < kClimbTurnTries; ++i)
        {
            const float angle = (i % 2 == 0 ? -0.08f : 0.08f) * static_cast<float>(i);
            const Vector4 dir = Vector3Transform(stick, MatrixRotationRollPitchYaw(0.0f, 0.0f, angle));
            const Vector4 tried = TryRopeClimb(dir, step, &moved);
            if (moved >= step * 0.5f)
            {
                np = tried;
                break;
            }
        }
    }
    mAttachPoint = np;
}

void GO_Character::ClimbRopeUp()
{
    ClimbRope(true);
}

void GO_Character::ClimbRopeDown()
{
    ClimbRope(false);
}

// Needs a second piece n to know the direction of the rope. The link at index side is taken as the
// joint, and n is whichever of the joint's first two links is not the held piece. With a negative
// side or too few links n stays equal to r, and facing and tilt are left alone. Mode 0 is for a
// swinging rope, other modes for a taut one, but a vine is handled the same way in every mode.
void GO_Character::OrientOnRope(int32_t side, int32_t mode)
{
    GameObject* r = mRopeObject;
    GameObject* n = r;
    if (r != nullptr && side >= 0 && r->mObjects.size() >= 2)
    {
        GameObject* j = r->LinkedObject(static_cast<size_t>(side));
        if (j != nullptr && j->mObjects.size() >= 2)
        {
            GameObject* first = j->LinkedObject(0);
            n = first == r ? j->LinkedObject(1) : first;
        }
    }
    if (r != nullptr && n != nullptr && n != r)
    {
        Vector4 ropeDir = Normalize2(n->mPosition - r->mPosition);
        const Vector4 up = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        float angle = Vector2AngleBetweenNormals(ropeDir, up).x;
        const float upAngle = AngleFromUp2D(ropeDir);
        // While the transit timer runs, none of the branches below writes mTargetTilt, so a tilt
        // set elsewhere for the transit survives.
        const bool transit = mTransitTimer > 0.0f;
        if (IsVine(r))
        {
            // A vine keeps the body upright.
            if (!transit)
            {
                mTargetTilt = 0.0f;
            }
            // Turning waits until the body is nearly upright, with a tilt below 1.
            if (std::fabs(mTilt) < 1.0f && IsFrontClear())
            {
                FaceMoveInput();
            }
            const Matrix4x4 orientation = MatrixRotationY(mCurrentFacing);
            SetOrientationMatrix(&orientation.m[0][0]);
            mRopeUp = up;
        }
        else if (mode == 0)
        {
            // Which way the rope swings: the side of its vertical plane the
            // first linked piece moves to.
            const Vector4 mid = (r->mPosition + n->mPosition) * 0.5f;
            // The midpoint lies on the line between the two pieces and cannot span a plane with
            // them, so its z is set to 0.5 to provide a third point off that line.
            const Vector4 lifted = VectorSet(mid.x, mid.y, 0.5f, 0.0f);
            const Vector4 plane = PlaneFromPoints(r->mPosition, n->mPosition, lifted);
            const GameObject* moving = r->LinkedObject(0);
            Vector4 swing = mid + (moving != nullptr ? Vector3Normalize(moving->mVelocity) : Vector4{});
            swing.z += 0.5f;
            const float s = PlaneDotCoord(plane, swing).x;
            float f = 0.0f;
            if (IsFrontClear())
            {
                f = s;
                // On a rope that is not close to horizontal the stick overrides the swing. The
                // value 1.1 marks such a choice and keeps its sign for the side.
                if (std::fabs(ropeDir.x) < 0.8f)
                {
                    // During a turn, or with the stick nearly vertical, the side already being
                    // faced is kept, so the body does not flip halfway.
                    if (mFacing != mCurrentFacing || std::fabs(mMoveInput.y) > 0.8f)
                    {
                        f = mFacing >= 0.0f ? 1.1f : -1.1f;
                    }
                    else if (mMoveInput.x > 0.0f)
                    {
                        f = -1.1f;
                    }
                    else if (mMoveInput.x < 0.0f)
                    {
                        f = 1.1f;
                    }
                }
            }
            // The exact comparison works because f was assigned the same float literal. A marked
            // choice is applied even on a nearly vertical rope; the side taken from the swing
            // needs an angle above 0.2.
            if (std::fabs(f) == 1.1f || std::fabs(angle) > 0.2f)
            {
                const bool towardMinusX = f >= 0.0f;
                SetFacing(towardMinusX ? kHalfPi : -kHalfPi, false);
                // Tilt is relative to the facing, so the same lean of the rope changes sign when
                // the body faces the other way.
                const float tilt = (ropeDir.x > 0.0f) == towardMinusX ? angle : -angle;
                if (!transit)
                {
                    mTargetTilt = tilt;
                }
            }
            const Matrix4x4 orientation = MatrixMultiply(MatrixRotationY(mCurrentFacing), MatrixRotationZ(upAngle));
            SetOrientationMatrix(&orientation.m[0][0]);
            mRopeUp = Vector3Transform(up, orientation);
        }
        else if (gLevel != nullptr)
        {
            // Taut rope: face away from the nearer wall beside the body.
            if (ropeDir.y < 0.0f)
            {
                // The neighbour may lie below the held piece. Flipping makes the direction point
                // upward, so (0.6, -0.8) becomes (-0.6, 0.8) and the angle from vertical drops
                // from about 143 to 37 degrees.
                ropeDir = -ropeDir;
                angle = Vector2AngleBetweenNormals(ropeDir, up).x;
            }
            // A quarter turn of the upward rope direction, so e points to the +x side of the rope
            // and -e to the other.
            const Vector4 e = VectorSet(ropeDir.y, -ropeDir.x, 0.0f, 0.0f);
            RayHit hit1;
            RayHit hit2;
            const bool h1 = gLevel->RayCast(mCentre, e, mSize, &hit1, kRayFrontNoPictures, nullptr);
            const bool h2 = gLevel->RayCast(mCentre, -e, mSize, &hit2, kRayFrontNoPictures, nullptr);
            if (h1 || h2)
            {
                // A ray that misses counts as very far, so a wall on one side alone decides. When
                // both miss, this block is skipped and the earlier facing stays.
                const float d1 = h1 ? hit1.mDistance : kFarAway;
                const float d2 = h2 ? hit2.mDistance : kFarAway;
                const bool towardMinusX = d2 <= d1;
                SetFacing(towardMinusX ? kHalfPi : -kHalfPi, false);
                const float tilt = towardMinusX ? (ropeDir.x > 0.0f ? angle : -angle)
                                                : (ropeDir.x <= 0.0f ? angle : -angle);
                if (!transit)
                {
                    mTargetTilt = tilt;
                }
            }
        }
    }
    if (mDef != nullptr)
    {
        mDef->mAnimationSet.Update(0.0f, this);
    }
}

// Looks for a terrain line near the hands and lets go of the rope if the step is short enough. The
// search overwrites the surface points and the attach distance, so the rope's values are saved
// first.
void GO_Character::StepOffRopeOntoTerrain(Vector4 aim, GameObject* piece)
{
    LinePoint* const kept[2] = {mSurfacePoints[0], mSurfacePoints[1]};
    const float keptDistance = mAttachDistance;
    Vector4 np = FindLineAttachPoint(mAttachPoint, aim, 0.7f, 0, 0, 0, 0);
    // A failed search returns its start unchanged, which makes the exact comparison a test for
    // nothing found. The second attempt starts half a unit higher, and the raise is undone if that
    // fails too.
    if (np.x == mAttachPoint.x && np.y == mAttachPoint.y)
    {
        mAttachPoint.y += 0.5f;
        np = FindLineAttachPoint(mAttachPoint, aim, 0.7f, 0, 0, 0, 0);
        if (np.x == mAttachPoint.x && np.y == mAttachPoint.y)
        {
            mAttachPoint.y -= 0.5f;
            return;
        }
    }
    const size_t links = piece != nullptr && piece->mIsRope ? piece->mObjects.size() : 0;
    if (links == 2)
    {
        // x is the first link if that is an anchor, otherwise the second link; y is the other one.
        GameObject* x = IsRopeAnchor(piece->LinkedObject(0)) ? piece->LinkedObject(0) : piece->LinkedObject(1);
        GameObject* y = x == piece->LinkedObject(0) ? piece->LinkedObject(1) : piece->LinkedObject(0);
        // Letting go takes three things: terrain within 0.8 of the attach point, hands within 1.1
        // of x, and a stick not pointing away from x. The limit of -0.4 allows up to about 114
        // degrees off the direction from y to x.
        if (x != nullptr && y != nullptr && Vector3LengthScalar(np - mAttachPoint) < 0.8f &&
            Dot2(Normalize2(x->mPosition - y->mPosition), aim) > -0.4f &&
            Vector3LengthScalar(mHandsPoint - x->mPosition) < 1.1f)
        {
            ReleaseRope(1);
            return;
        }
    }
    // The climber is still on the rope here, so a piece with one or two links gets its saved
    // points back in place of the terrain points from the search.
    if (links == 1 || links == 2)
    {
        mSurfacePoints[0] = kept[0];
        mSurfacePoints[1] = kept[1];
        mAttachDistance = keptDistance;
    }
}

// Either pumps, idles or climbs. The early returns leave animId and animSpeed untouched, so the
// caller's hanging animation plays. Close to an anchor pumping is ruled out and a sideways stick
// climbs instead.
void GO_Character::HangFromOneEnd(int32_t side, GameObject* piece, float k, float mass, bool noAnchorNear,
                                  int32_t* animId, float* animSpeed)
{
    const float ix = mMoveInput.x;
    const float iy = mMoveInput.y;
    const Vector4 aim = Normalize2(mMoveInput);
    OrientOnRope(side, 0);
    if (std::fabs(ix) > 0.1f && std::fabs(iy) < 0.8f && noAnchorNear)
    {
        // Pumping the swing: a longer rope below the hands swings harder.
        const float c = Clamp(static_cast<float>(CountChainLinks(mRopeObject) - mRopePieceCount), 0.0f, 5.0f);
        // With 12 links in the chain and a piece count of 9, c is 3 and the sideways factor 2.9;
        // it ranges from 2 to 3.5. A level stick also adds a small downward push of 0.1 times the
        // mass.
        if (piece != nullptr)
        {
            piece->AddForce(k * mass * (0.3f * c + 2.0f) * ix, (iy - 0.2f) * mass * 0.5f, 0);
        }
        return;
    }
    if (std::fabs(ix) + std::fabs(iy) <= 0.2f)
    {
        return;
    }
    // True when the stick is within about 41 degrees of horizontal.
    const bool sideways = std::fabs(aim.x) > 0.75f;
    // The link may be null, but it is only dereferenced after IsVine has found that same link to
    // exist.
    const GameObject* first = mRopeObject->LinkedObject(0);
    if (iy > 0.0f)
    {
        ClimbRopeUp();
        *animId = sideways ? kAnimUnderhangClimb : kAnimRopeClimb;
        *animSpeed = sideways ? 2.0f : 2.2f / mSize + 1.5f;
    }
    else if (!(IsVine(mRopeObject) && first->mAngles.y >= 0.5f && first->mAngles.y <= 5.5f))
    {
        // A turned vine is not slid down.
        ClimbRopeDown();
        *animId = sideways ? kAnimUnderhangClimb : kAnimRopeClimb;
        *animSpeed = sideways ? 2.0f : 2.8f / mSize + 1.5f;
    }
    if (mHoldingRope == 0)
    {
        *animId = kAnimRopeHang;
        *animSpeed = 2.0f;
    }
}

// With both ends fixed, a stick across the rope pushes the piece and a stick along it climbs. As
// in HangFromOneEnd, an early return keeps the caller's animation.
void GO_Character::HangTaut(GameObject* piece, float k, float mass, int32_t* animId, float* animSpeed)
{
    GameObject* first = mRopeObject->LinkedObject(0);
    if (first == nullptr || !(Length2(mMoveInput) > 0.1f))
    {
        return;
    }
    const float ix = mMoveInput.x;
    const float iy = mMoveInput.y;
    const Vector4 aim = Normalize2(mMoveInput);
    // OrientOnRope runs later in the same frame and may replace this upright target.
    if (mTransitTimer <= 0.0f)
    {
        mTargetTilt = 0.0f;
    }
    // Only the size of d matters. Below 0.4 the stick is more than about 66 degrees off the rope
    // line and counts as across it.
    const float d = Dot2(aim, Normalize2(mRopeObject->mPosition - first->mPosition));
    if (std::fabs(d) < 0.4f)
    {
        // Across a taut rope the stick pushes the rope.
        const float f = (2.0f - 1.7f * iy) * k * mass;
        // The factor before k and mass is 2 for a level stick, 0.3 for full up and 3.7 for full
        // down, so pulling down moves the rope far more than pushing up.
        if (piece != nullptr)
        {
            piece->AddForce(f * ix, f * iy, 0);
        }
        return;
    }
    if (iy > 0.0f)
    {
        ClimbRopeUp();
    }
    else
    {
        ClimbRopeDown();
    }
    if (IsFrontClear())
    {
        FaceMoveInput();
    }
    const bool sideways = std::fabs(aim.x) > 0.75f;
    *animId = sideways ? kAnimUnderhangClimb : kAnimRopeClimb;
    *animSpeed = sideways ? 2.0f : 2.8f - 0.8f * aim.y;
}

// A climber that cannot go on up under a ceiling turns round once for each
// push up against it. The turn itself settles the facing, so without the
// latch every settled turn would start the next one and the climber would
// spin for as long as the stick is held up.
void GO_Character::TurnUnderCeiling(Vector4 aim)
{
    if (!(mMoveInput.y > 0.0f))
    {
        mCeilingTurnDone = 0;
        return;
    }
    // The facing must have settled before a new turn starts. A climber with the cling ability can
    // go on along the ceiling, so it turns only when the aim is zero.
    if ((Length2(aim) == 0.0f || mClingAbility == 0) && mCeilingFound != 0 && mFacing == mCurrentFacing &&
        mCeilingTurnDone == 0)
    {
        mFacingLockTimer = 0.0f;
        FaceSide(2);
        mFacingLockTimer = 1.0f;
        mCeilingTurnDone = 1;
    }
}

// The frame runs in a fixed order: the guards, the weight on the piece, swinging or climbing by
// the number of anchored ends, then the ways off the rope. The animation comes last because the
// earlier steps may have released the rope.
void GO_Character::UpdateRopeHang()
{
    if (mRopeObject == nullptr)
    {
        return;
    }
    if (mSpecialState != 0)
    {
        FaceMoveInput();
        mTurnPending = 0.0f;
        return;
    }
    if (Vector3LengthScalar(mHandsPoint - mRopeObject->mPosition) > 20.0f)
    {
        ReleaseRope(0);
        return;
    }
    mReattachDelay = 0.0f;

    // Stays -1 unless CountRopeAnchors sets it, and OrientOnRope takes a negative side as no
    // neighbour.
    int32_t side = -1;
    const int32_t ends = CountRopeAnchors(mRopeObject, &side);
    // The extra 0.1 keeps the forces from vanishing for a character with zero mass.
    const float mass = mMass + 0.1f;
    float k = 1.2f;
    GameObject* piece = OwnerOf(mSurfacePoints[0]);
    if (piece != nullptr)
    {
        // The link held is the piece's own, never its fixed end.
        GameObject* first = piece->LinkedObject(0);
        GameObject* held = IsRopeAnchor(first) ? piece->LinkedObject(1) : first;
        if (piece->mObjects.size() > 1 && held != nullptr)
        {
            // Moves the held link along with the hands, since climbing changes which piece the
            // first surface point belongs to.
            mRopeObject = held;
        }
        if (piece->mRopeType == 2)
        {
            k = 1.5f;
        }
        const float fs = FrameScale();
        // At a frame scale of 1, a resting body with mass 1.1 gives -3 * 1.1 = -3.3, a downward
        // pull that falling increases. The clamp limits a hard landing on the rope, and an upward
        // result is halved.
        float v = Clamp((mVelocity.y * ((fs - 1.0f) * 0.25f + 1.0f) * 0.07f - 3.0f) * mass, -10.0f, 10.0f);
        if (v > 0.0f)
        {
            v *= 0.5f;
        }
        piece->AddForce(0.0f, v * k, 0);
    }
    // Applied after the weight, so the speed timer strengthens pumping and pushing but not the
    // load on the rope.
    if (mSpeedTimer > 0.0f)
    {
        k *= 1.5f;
    }
    // Both pieces around the hands must be clear of anchors; a missing owner counts as clear.
    const bool noAnchorNear =
        !AnchorWithinThreeLinks(OwnerOf(mSurfacePoints[0]), 0) && !AnchorWithinThreeLinks(OwnerOf(mSurfacePoints[1]), 0);
    const Vector4 aim = Normalize2(mMoveInput);
    if (IsFrontClear())
    {
        FaceMoveInput();
        mTurnPending = 0.0f;
    }

    // These defaults play whenever the method chosen below returns without picking a climbing
    // animation.
    int32_t animId = kAnimRopeHang;
    float animSpeed = 2.0f;
    if (ends == 1)
    {
        HangFromOneEnd(side, piece, k, mass, noAnchorNear, &animId, &animSpeed);
    }
    else if (ends == 2)
    {
        HangTaut(piece, k, mass, &animId, &animSpeed);
    }
    else
    {
        // Nothing holds the rope.
        ReleaseRope(0);
        return;
    }
    // Holding the stick up at 0.5 or more prevents the release below, so a climber can start up
    // the rope from the ground.
    const float iy = mMoveInput.y;

    // Standing on the ground near the fixed end: step off.
    if (mOnGround != 0 && iy < 0.5f && mDiveTime <= 0.0f && mRopePieceCount < 5)
    {
        ReleaseRope(0);
        return;
    }
    // After HangFromOneEnd this is the second orientation of the frame. A wall found beside the
    // body overrides the facing taken from the swing; without one the earlier result stands.
    OrientOnRope(side, 1);
    if (Length2(aim) > 0.0f && mClingAbility > 0)
    {
        StepOffRopeOntoTerrain(aim, piece);
    }
    TurnUnderCeiling(aim);
    if (mHoldingRope != 0)
    {
        PlayAnimation(animId, 0.2f, -1, animSpeed, 0, 0.0f, 0.25f);
    }
}
