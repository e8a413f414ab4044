// The character against the level's lines: the swept test from the last
// centre with its slide, the push-out of a centre that ended inside a shape,
// and crushing and squashing between lines. The physics world does not stop
// a character on drawn terrain; these tests do.

#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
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
constexpr float kDeadly = 500.0f;
constexpr int32_t kKindDeadly = 8;

// A line the swept test may stop at.
bool SweepCounts(const GameObject* owner)
{
    // The null test has to come first, because IsPassThroughDevice reads its object without
    // checking it.
    return owner != nullptr && !IsAttachedShape(owner) && owner->mDepth >= 1.0f && owner->mPathObject <= 0 &&
           !owner->mIsRope && !IsPassThroughDevice(owner);
}

} // namespace

// Returns 1 when the cast from the previous centre stops at a line that counts, or when a sharp
// line nearby deals its damage. Mode 0 ends after the cast, mode 1 also records a line within
// mSize, and mode 2 pushes the centre out of it as well, though that push still returns 0.
int32_t GO_Character::SweepMove(int32_t mode)
{
    if ((mPrevCentre.x == 0.0f && mPrevCentre.y == 0.0f) || mHealth <= 0.0f || gLevel == nullptr)
    {
        return 0;
    }
    const bool inTransit = mTransitTimer > 0.0f;
    const Vector4 travel = Make2(mCentre.x - mPrevCentre.x, mCentre.y - mPrevCentre.y);
    const float distance = Length2(travel);
    const Vector4 direction = Normalize2(travel);
    RayHit hit;
    if (distance > 0.0f && gLevel->RayCast(mPrevCentre, direction, distance, &hit, kRayFrontWithPictures, nullptr))
    {
        GameObject* owner = hit.mOwner;
        // An ignored first hit ends the call here, so the nearby-line part below runs only when
        // the cast found nothing.
        if (!SweepCounts(owner) || (hit.mPointA != nullptr && hit.mPointA->mOwner == mCarried))
        {
            return 0;
        }
        mHasContact = 1;
        mContactNormal = hit.mEdgeNormal;
        mContactPoint = hit.mPoint;
        mTouchObject = owner;
        // Rubber and device type 1 still leave their contact recorded and return 1, but cause
        // neither damage nor a slide.
        if (owner->mMaterialType != kMaterialRubber && owner->mDeviceType != 1)
        {
            if (owner->mMaterialType == kMaterialSharp && !inTransit)
            {
                ApplyDamage(kDeadly, kKindDeadly, owner);
                return 1;
            }
            // SlideAlongLine multiplies its final step by the mode, so a 0 passed on would lose
            // that step.
            const int32_t slideMode = mode == 0 ? 1 : mode;
            SlideAlongLine(hit.mPointA, hit.mPoint, hit.mEdgeNormal, direction, slideMode);
        }
        return 1;
    }
    if (mode == 0)
    {
        return 0;
    }

    // No crossing: the centre may still sit within reach of a line.
    LinePoint* point = FindNearestGridPoint(mCentre, nullptr, nullptr, 4, 0);
    if (point == nullptr || point->mOwner == nullptr)
    {
        return 0;
    }
    const Vector4 toCentre = Make2(point->mWorldPos.x - mCentre.x, point->mWorldPos.y - mCentre.y);
    if (Length2(toCentre) > 9.0f)
    {
        return 0;
    }
    Vector4 closest = point->mWorldPos;
    float best = 1.0e30f;
    // The nearest spot may lie on either segment beside the point. With the point at (0, 0), its
    // next at (4, 0) and the centre at (1, 0.5), closest becomes (1, 0) at distance 0.5. Without
    // neighbours best stays at 1.0e30 and fails the mSize test below.
    for (const LinePoint* other : {point->mNext, point->mPrev})
    {
        if (other == nullptr)
        {
            continue;
        }
        const Vector4 c = ClosestOnSegment(mCentre, point->mWorldPos, other->mWorldPos);
        const float d = Length2(Make2(c.x - mCentre.x, c.y - mCentre.y));
        if (d < best)
        {
            best = d;
            closest = c;
        }
    }
    GameObject* owner = point->mOwner;
    if (IsAttachedShape(owner) || point->mPointKind != 2 || !(owner->mDepth >= 1.0f) || owner->mPathObject > 0 ||
        owner->mDeviceType == 1 || owner->mIsRope || IsPassThroughDevice(owner) || mCurrentAnim == kAnimLedgeClimbId)
    {
        return 0;
    }
    if (!(best < mSize))
    {
        return 0;
    }
    mHasContact = 1;
    mContactNormal = point->mWorldNormal;
    mContactPoint = point->mWorldPos;
    mTouchObject = owner;
    if (owner->mMaterialType == kMaterialRubber)
    {
        return 0;
    }
    if (owner->mMaterialType == kMaterialSharp && !inTransit)
    {
        ApplyDamage(kDeadly, kKindDeadly, owner);
        return 1;
    }
    // Nothing was crossed, so the velocity stands in for the direction of travel; at rest it is a
    // zero vector and the slide adds no speed of its own.
    if (mode == 2 && owner != mCarried)
    {
        SlideAlongLine(point, closest, point->mWorldNormal, Normalize2(mVelocity), 2);
    }
    return 0;
}

void GO_Character::SlideAlongLine(LinePoint* point, Vector4 contact, Vector4 normal, Vector4 direction, int32_t mode)
{
    if (point == nullptr || point->mNext == nullptr || point->mPrev == nullptr)
    {
        return;
    }
    const Vector4 n = Make2(normal.x, normal.y);
    const Vector4 d = Make2(direction.x, direction.y);
    float r = mSize + 0.01f;
    // Input that does not lead clearly away from the line leaves the centre 0.01 inside mSize,
    // where the nearby-line test can still find it.
    if (std::fabs(mMoveInput.x) > 0.1f && Dot2(n, Make2(mMoveInput.x, mMoveInput.y)) < 0.3f)
    {
        r = mSize - 0.01f;
    }

    Vector4 target = mCentre;
    if (mode == 2)
    {
        // Walk out along the normals until a cast of twice the offset is clear.
        Vector4 walk = Make2(point->mWorldNormal.x, point->mWorldNormal.y);
        Vector4 start = Make2(contact.x + 0.01f * walk.x, contact.y + 0.01f * walk.y);
        RayHit hit;
        // Each blocked cast moves the start onto the line it hit and takes over that normal. After
        // 11 blocked casts the last start is used as it is.
        for (int32_t i = 0; i < 11 && gLevel != nullptr; ++i)
        {
            if (!gLevel->RayCast(start, walk, 2.0f * r, &hit, kRayFrontWithPictures, nullptr))
            {
                break;
            }
            walk = Make2(hit.mNormal.x, hit.mNormal.y);
            start = Make2(hit.mPoint.x + 0.01f * walk.x, hit.mPoint.y + 0.01f * walk.y);
        }
        target.x = start.x + r * walk.x;
        target.y = start.y + r * walk.y;
    }
    else
    {
        target.x = contact.x + r * n.x;
        target.y = contact.y + r * n.y;
    }

    // Mirrors the direction at the line, then adds most of the old one to flatten it. For d (0.6,
    // -0.8) and n (0, 1), refl is (0.6, 0.8) and slide about (0.998, 0.070).
    const float dn = Dot2(d, n);
    Vector4 refl = Make2(d.x - 2.0f * dn * n.x, d.y - 2.0f * dn * n.y);
    Vector4 slide = Normalize2(Make2(refl.x + 0.9f * d.x, refl.y + 0.9f * d.y));
    // True when d already leads away from the line, since mirroring then turns it inward; adding
    // twice the normal points it out again.
    if (Dot2(refl, n) < 0.0f)
    {
        refl = Normalize2(Make2(refl.x + 2.0f * n.x, refl.y + 2.0f * n.y));
        slide = refl;
    }

    float k = 0.7f;
    if (mOnGround == 0)
    {
        // In the air a head-on hit gives 0 and anything at 45 degrees or shallower keeps 1.
        k = 1.0f - Clamp(-Dot2(refl, d), 0.0f, 1.0f);
        if (mVelocity.y > 0.0f)
        {
            // Rising against a line that faces down costs more: n.y of -0.25 gives a factor of
            // 0.65, and -0.5 or below gives 0.3.
            k *= (1.0f - Clamp(-2.0f * n.y, 0.0f, 1.0f)) * 0.7f + 0.3f;
        }
    }
    float speed = Vector3LengthScalar(mVelocity) * 0.9f * k;
    if (mVelocity.y < 1.0f)
    {
        mVelocity.y -= 30.0f * Globals::gElapsedTime;
        speed = k * Vector3LengthScalar(mVelocity);
    }

    Vector4 velocity = Make2(slide.x * speed, slide.y * speed);
    // The line's own movement is added so the character goes along with it. During a jump the
    // velocity is not set here, yet the slide still shifts the centre below.
    if (mJumping == 0)
    {
        velocity.x += point->mVel.x * 0.01666f;
        velocity.y += point->mVel.y * 0.01666f;
        SetVelocity(velocity.x, velocity.y, 0.0f, 0.0f);
    }
    const float step = 0.016f * static_cast<float>(mode);
    PlaceCentreAt(VectorSet(target.x + velocity.x * step, target.y + velocity.y * step, target.z, target.w));

    const float mass = (mClingState != 0 || mScrambling != 0) ? mClingMass : mMass;
    AddForce(5.0f * mass * n.x, 5.0f * mass * n.y, 0);
}
