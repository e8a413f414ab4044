// The character inside or between lines: the push-out of a centre that
// ended inside a shape, a moving line that presses the character against
// another, and the squash between two lines after a transit.

#include "characters/GO_Character.h"

#include "characters/CharacterDef.h"
#include "characters/GO_CharacterCollisionShared.h"
#include "core/base/Helpers.h"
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
constexpr int32_t kKindCrush = 5;
constexpr int32_t kKindDeadly = 8;
constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeKiwi = 1;

// An outline point the push-out may use as the way out.
bool PushOutCandidate(const LinePoint* point, bool pinnedAllowed)
{
    // A point qualifies only on a kind 2 outline whose owner lies deeper than 1, is no rope,
    // attached shape or picture, and has no path object.
    GameObject* owner = point->mOwner;
    if (point->mPointKind != 2 || owner == nullptr || owner->mIsRope || !(owner->mDepth > 1.0f) ||
        IsAttachedShape(owner) || owner->mPicIndex != 0 || owner->mPathObject > 0 || owner->mPicObject == 1)
    {
        return false;
    }
    if (owner->mPinned != 0 && !pinnedAllowed)
    {
        return false;
    }
    const GO_Mesh* mesh = AsMesh(owner);
    // Small outlines are ruled out: 15 points fail, 16 pass. An owner that is no mesh fails too.
    return mesh != nullptr && mesh->mlinepoints.size() >= 16;
}

// The push direction of a candidate that moved: of its own normal and its
// neighbours', the one best aligned with its motion; the own normal wins a
// tie, then the previous point's.
Vector4 PushDirection(const LinePoint* candidate)
{
    // Example: motion (1, 0), own normal (0, 1) and next normal (0.8, 0.6) score 0 and 0.8, so the
    // next point's normal is returned.
    const Vector4 motion = Normalize2(candidate->mVel);
    Vector4 best = candidate->mWorldNormal;
    float bestDot = Dot2(best, motion);
    for (const LinePoint* other : {candidate->mPrev, candidate->mNext})
    {
        if (other != nullptr && Dot2(other->mWorldNormal, motion) > bestDot)
        {
            best = other->mWorldNormal;
            bestDot = Dot2(best, motion);
        }
    }
    return Make2(best.x, best.y);
}
} // namespace

// Scans the grid cells around the centre for outline points that have the centre behind them, and
// keeps the nearest one with an unblocked ray to the centre. Null means the centre is not inside a
// usable shape.
LinePoint* GO_Character::FindOverlapCandidate()
{
    // The half width follows the size within 2 to 10 cells: size 0.9 truncates to 1 and is raised
    // to 2, size 1.5 gives 3.
    const auto w = static_cast<int64_t>(std::clamp(std::trunc(2.0f * mSize), 2.0f, 10.0f));
    const int64_t cx = CellOf(mCentre.x);
    const int64_t cy = CellOf(mCentre.y);
    const bool pinnedAllowed = mTouchObject != nullptr && mTouchObject->mObjectKind == kObjectKindMesh;
    LinePoint* candidate = nullptr;
    float least = 1.0e30f;
    RayHit hit;
    ForGridWindow(cx - w - 1, cx + w, cy - w - 1, cy + w, [&](LinePoint* point) {
        if (!PushOutCandidate(point, pinnedAllowed))
        {
            return false;
        }
        const Vector4 u = Normalize2(Make2(mCentre.x - point->mWorldPos.x, mCentre.y - point->mWorldPos.y));
        // u runs from the point to the centre, so a negative product with the normal puts the
        // centre on the inner side. With normal (0, 1), a point at y 5 and the centre at y 4, u is
        // (0, -1) and the product is -1, so the point stays in.
        if (!(Dot2(u, point->mWorldNormal) < 0.0f))
        {
            return false;
        }
        // The ray starts 0.01 behind the line, on the centre's side, so that the point's own line
        // does not block it.
        const Vector4 s = Make2(point->mWorldPos.x - 0.01f * point->mWorldNormal.x,
                                point->mWorldPos.y - 0.01f * point->mWorldNormal.y);
        const float length = Length2(Make2(s.x - mCentre.x, s.y - mCentre.y));
        gLevel->mRayWiden = 1;
        if (!gLevel->RayCast(s, u, length, &hit, kRayBothWithPictures, nullptr) && length < least)
        {
            least = length;
            candidate = point;
        }
        // The nearest point is only known once the whole window has been seen, so the callback
        // never reports a match and leaves its result in candidate.
        return false;
    });
    return candidate;
}

// Returns 1 when the overlap was answered by a crush, by deadly damage or by the push-out, and 0
// when the character is left as it was. The crush test comes before the material rules and the
// move, because a blocked way out must not be used.
int32_t GO_Character::ResolveLineOverlap(int32_t)
{
    if (gLevel == nullptr)
    {
        return 0;
    }
    LinePoint* candidate = FindOverlapCandidate();
    if (candidate == nullptr)
    {
        return 0;
    }
    RayHit hit;
    // The line crossed on the way from the previous centre shows where the character came in,
    // which the nearest point alone cannot tell. If one was crossed, its end nearer to the
    // previous centre replaces the candidate: distances 1.2 and 0.8 choose the second end.
    const Vector4 travel = Make2(mCentre.x - mPrevCentre.x, mCentre.y - mPrevCentre.y);
    const float travelled = Length2(travel);
    if (travelled > 0.0f &&
        gLevel->RayCast(mPrevCentre, Normalize2(travel), travelled, &hit, kRayBothWithPictures, nullptr) &&
        hit.mPointA != nullptr && hit.mPointB != nullptr)
    {
        const float da = Length2(Make2(hit.mPointA->mWorldPos.x - mPrevCentre.x, hit.mPointA->mWorldPos.y - mPrevCentre.y));
        const float db = Length2(Make2(hit.mPointB->mWorldPos.x - mPrevCentre.x, hit.mPointB->mWorldPos.y - mPrevCentre.y));
        candidate = da < db ? hit.mPointA : hit.mPointB;
    }
    // The replacement from the ray has not been through the candidate filter, so its owner can
    // still be null here. The carried object never pushes its carrier.
    GameObject* owner = candidate->mOwner;
    if (owner == nullptr || owner == mCarried)
    {
        return 0;
    }

    const Vector4 start = Make2(candidate->mWorldPos.x + 0.01f * candidate->mWorldNormal.x,
                                candidate->mWorldPos.y + 0.01f * candidate->mWorldNormal.y);
    const bool moved = Length2(candidate->mVel) > 0.0f;
    // A moving point pushes along the normal that suits its motion. A still one pushes from the
    // centre toward the point, which leads out because the centre lies behind it.
    const Vector4 push = moved ? Normalize2(PushDirection(candidate))
                               : Normalize2(Make2(candidate->mWorldPos.x - mCentre.x, candidate->mWorldPos.y - mCentre.y));

    // Looks for a second shape within 1.8 sizes along the way out. If TestCrush finds that the
    // pair does no crush, the code goes on to the push-out.
    if (mInvincibleTimer <= 0.0f && mHoldingRope == 0 && mBurrowTimer <= 0.0f &&
        gLevel->RayCast(start, push, 1.8f * mSize, &hit, kRayBothNoPictures, nullptr) && hit.mOwner != nullptr &&
        hit.mOwner != owner && hit.mOwner->mPicIndex == 0 && hit.mOwner->mDepth > 1.0f && mSpecialActive == 0 &&
        TestCrush(candidate, hit.mPointA) != 0)
    {
        return 1;
    }
    if (owner->mMaterialType == kMaterialRubber && owner->mAnchorState > 0)
    {
        return 0;
    }
    // During a transit a sharp line does not kill, and the character is pushed out as from other
    // materials.
    if (owner->mMaterialType == kMaterialSharp && mTransitTimer <= 0.0f)
    {
        ApplyDamage(kDeadly, kKindDeadly, owner);
        return 1;
    }

    // The new centre lies one size beyond the line, so the body clears it; depth stays that of
    // mPosition.
    const Vector4 target = VectorSet(start.x + mSize * push.x, start.y + mSize * push.y, mPosition.z, mCentre.w);
    // A jump of more than three sizes is not made: at size 1 a target 3.5 away leaves the centre
    // in place. The pusher's velocity is taken over either way.
    if (Length2(Make2(target.x - mCentre.x, target.y - mCentre.y)) <= 3.0f * mSize)
    {
        PlaceCentreAt(target);
    }
    TakeOverPusherVelocity(candidate, owner);
    return 1;
}

// The pushed character moves with what pushed it: a share of the pusher's
// velocity and the point's motion, blended with its own velocity where the
// two agree.
void GO_Character::TakeOverPusherVelocity(const LinePoint* candidate, GameObject* owner)
{
    // Example: with a pusher velocity of 5, a point motion of 0.1 and an inverse frame scale of 1,
    // the result is 1 + 2 = 3.
    Vector4 v = Make2(0.2f * owner->mVelocity.x + 20.0f * InverseFrameScale() * candidate->mVel.x,
                      0.2f * owner->mVelocity.y + 20.0f * InverseFrameScale() * candidate->mVel.y);
    const float own = Length2(mVelocity);
    // Opposed directions clamp to 0, so a character moving against the push keeps none of its own
    // speed.
    const float c = Clamp(Dot2(Normalize2(mVelocity), Normalize2(v)), 0.0f, 1.0f);
    const float length = Length2(v);
    if (length < own && c > 0.0f)
    {
        const Vector4 unit = Normalize2(v);
        // Only the speed is blended; the direction stays the pusher's. A push of 2, an own speed
        // of 6 and c = 0.5 give 1 + 3 = 4.
        const float blended = (1.0f - c) * length + c * own;
        v = Make2(unit.x * blended, unit.y * blended);
    }
    mPushCooldown = 0.12f;
    SetVelocity(v.x, v.y, 0.0f, 0.0f);
    SetForce(0.0f, 0.0f, 0);
    mLastPusher = owner;
    mAirTime = 0.0f;
}

// Reaches from a moving point across the character and looks for a second line on the far side;
// the pair then goes to TestCrush, whose result is returned. A 0 means no contact or no harm.
int32_t GO_Character::TestMovingLineContact(LinePoint* point)
{
    if (point == nullptr || gLevel == nullptr || IsInOrLeavingHands(point->mOwner))
    {
        return 0;
    }
    const Vector4 c = Make2(mCentre.x, mCentre.y);
    const Vector4 m = Make2(point->mVel.x, point->mVel.y);
    const float motion = Length2(m);
    // The faster the point, the more its motion bends the probe away from the normal: motion 0.4
    // gives 0.2, and from 1 on the weight stays 0.5.
    const float k = Clamp(0.5f * motion, 0.0f, 0.5f);
    const Vector4 e = Normalize2(Make2(0.7f * point->mWorldNormal.x + k * m.x, 0.7f * point->mWorldNormal.y + k * m.y));
    // A point that hardly moves, or moves away from the centre, cannot press the character.
    if (motion <= 0.01f ||
        Dot2(Normalize2(Make2(c.x - point->mWorldPos.x, c.y - point->mWorldPos.y)), Normalize2(m)) <= 0.0f)
    {
        return 0;
    }
    // The squares weigh height against width by the probe's slope. With height 2, size 0.5 and e =
    // (0.6, 0.8) the reach is 1.6 * 0.64 + 0.9 * 0.36 = 1.348.
    float length = 0.8f * mHeight * e.y * e.y + 1.8f * mSize * e.x * e.x;
    if (mClingState != 0)
    {
        // While clinging the body may be turned, so its own up axis sets the reach.
        length = 0.7f * mHeight * std::fabs(mBodyUp.y) + 1.8f * mSize * std::fabs(mBodyUp.x);
    }
    if (e.y < 0.0f)
    {
        length += 1.5f * e.y * e.y;
    }
    const Vector4 p = Make2(point->mWorldPos.x, point->mWorldPos.y);
    const Vector4 nearest = ClosestOnSegment(c, p, Make2(p.x + length * e.x, p.y + length * e.y));
    // The probe must pass within half a size of the centre, otherwise the point only brushes past.
    if (!(Length2(Make2(c.x - nearest.x, c.y - nearest.y)) < 0.5f * mSize))
    {
        return 0;
    }
    const Vector4 start = Make2(p.x + 0.01f * e.x, p.y + 0.01f * e.y);
    RayHit hit;
    if (!gLevel->RayCast(start, e, length, &hit, kRayFrontWithPictures, nullptr))
    {
        // Discs are tried only when no line was hit, and the character's own two discs do not
        // count as the other side.
        if (!gLevel->RayCast(start, e, length, &hit, kRayFrontWithDiscs, this))
        {
            return 0;
        }
        if (hit.mOwner == mBodyDisc || hit.mOwner == mFootDisc)
        {
            return 0;
        }
    }
    const GameObject* owner = point->mOwner;
    const GameObject* other = hit.mOwner;
    if (owner == nullptr || other == nullptr || !(owner->mDepth > 1.0f) || owner->mPicIndex != 0 ||
        !(other->mDepth > 1.0f) || other->mPicIndex != 0 || mSpecialActive != 0)
    {
        return 0;
    }
    return TestCrush(point, hit.mPointA);
}

// Decides whether two points on different owners crush the character, and applies the damage. An
// anchored pair closing in is deadly; other pairs hurt by mass and speed. Returns 1 once damage
// was applied, 0 for pairs that are exempt.
int32_t GO_Character::TestCrush(LinePoint* a, LinePoint* b)
{
    if (a == nullptr || b == nullptr || a->mOwner == nullptr || b->mOwner == nullptr)
    {
        return 0;
    }
    GameObject* oa = a->mOwner;
    GameObject* ob = b->mOwner;
    const bool kiwiPartnerPowered = mChangePartner != nullptr && mChangePartner->mType == kTypeKiwi &&
                                    (mCarrotStarTimer > 0.0f || mFlightTimer > 0.0f || mBurrowTimer > 0.0f);
    if (kiwiPartnerPowered || IsInOrLeavingHands(oa) || IsInOrLeavingHands(ob) || oa->mIsRope || ob->mIsRope ||
        (gEditorState != nullptr && gEditorState->AreRigidlyLinked(oa, ob, 1)) || (oa->mDeviceType >= 0 && ob->mDeviceType >= 0) ||
        oa == ob)
    {
        return 0;
    }
    const float la = Length2(a->mVel);
    const float lb = Length2(b->mVel);
    // da and db are 1 when a point heads straight for the centre, 0 when it passes sideways and
    // negative when it leaves.
    const float da = Dot2(Normalize2(a->mVel), Normalize2(Make2(mCentre.x - a->mWorldPos.x, mCentre.y - a->mWorldPos.y)));
    const float db = Dot2(Normalize2(b->mVel), Normalize2(Make2(mCentre.x - b->mWorldPos.x, mCentre.y - b->mWorldPos.y)));
    if (oa->mAnchorState > 0 && ob->mAnchorState > 0)
    {
        if (oa->mPinned != 0 && ob->mPinned != 0)
        {
            return 0;
        }
        // One closing point is enough: 0.4 allows about 66 degrees off the direct line. If neither
        // closes, the pair falls through to the damage by mass.
        if ((da > 0.4f && la > 0.01f) || (db > 0.4f && lb > 0.01f))
        {
            ApplyDamage(kDeadly, kKindCrush, oa);
            return 1;
        }
    }
    const auto playerDisc = [](GameObject* o) {
        const GO_Mesh* disc = IsAttachedShape(o) ? AsMesh(o) : nullptr;
        return disc != nullptr && disc->mOwnerCharacter != nullptr && disc->mOwnerCharacter->mIsAI == 0;
    };
    // A disc of a human player's character does no crush damage by mass.
    if (playerDisc(oa) || playerDisc(ob))
    {
        return 0;
    }
    const float f = FrameScale() * 200.0f;
    const float g = FrameScale() * 10.0f;
    const float defense = mDef != nullptr ? mDef->mDefense : 0.0f;
    // Defense 0 gives 1, defense 4 gives 0.6 and defense 10 removes the damage.
    const float def = (10.0f - defense) * 0.1f;
    const LinePoint* fast = la <= lb ? b : a;
    GameObject* o = fast->mOwner;
    const float w = (oa->mCharacterMeshMark == 2 || ob->mCharacterMeshMark == 2) ? 0.03f : o->mMass;
    // With mass 1, motion 0.1, def 1 and frame scale 1 this is 1.05 * 0.105 * 200 = 22.05. The
    // small addends leave some damage for a light or nearly still shape.
    float base = (w + 0.05f) * (Length2(fast->mVel) + 0.005f) * def * f;
    // Extra weight counts only for an owner with anchor state 0 or less, and only as far as the
    // line faces down: a load resting on the character.
    const float extra = Clamp(1.0f - static_cast<float>(o->mAnchorState), 0.0f, 1.0f) * w *
                        Clamp(-fast->mWorldNormal.y, 0.0f, 1.0f);
    const float multiplier = mIsAI != 0 ? 3.0f : 1.0f;
    if (mSpecialActive != 0)
    {
        return 0;
    }
    if (mType == kTypeCoconut)
    {
        // Only the base shrinks; the resting weight in extra counts in full.
        base *= 0.1f;
    }
    ApplyDamage((extra * g + base) * multiplier, kKindCrush, o);
    return 1;
}

// Runs three tests and stops at the first that harms: opposite lines shortly after a transit, the
// ground point if it moves, then moving points of static meshes near the centre.
int32_t GO_Character::CheckSquash(float dt)
{
    mTransitEndTime += dt;
    if (mTransitEndTime > 0.5f && mTransitEndTime < 1.0f && gLevel != nullptr)
    {
        struct Pair
        {
            float ax, ay, adx, ady, alen, bx, by, bdx, bdy, blen;
        };
        // The first pair casts up from 1.5 below the centre and down from 1 above it; the second
        // casts inward from 0.9 on either side. Both rays of a pair must hit.
        static constexpr Pair kPairs[2] = {
            {0.0f, -1.5f, 0.0f, 1.0f, 2.5f, 0.0f, 1.0f, 0.0f, -1.0f, 3.0f},
            {-0.9f, 0.0f, 1.0f, 0.0f, 1.8f, 0.9f, 0.0f, -1.0f, 0.0f, 1.8f},
        };
        RayHit first;
        RayHit second;
        for (const Pair& pair : kPairs)
        {
            const bool hitA = gLevel->RayCast(VectorSet(mCentre.x + pair.ax, mCentre.y + pair.ay, 0.0f, 0.0f),
                                              Make2(pair.adx, pair.ady), pair.alen, &first, kRayFrontWithPictures,
                                              nullptr);
            const bool hitB = gLevel->RayCast(VectorSet(mCentre.x + pair.bx, mCentre.y + pair.by, 0.0f, 0.0f),
                                              Make2(pair.bdx, pair.bdy), pair.blen, &second, kRayFrontWithPictures,
                                              nullptr);
            if (hitA && hitB && first.mOwner != nullptr && second.mOwner != nullptr &&
                first.mOwner->mDeviceType < 0 && second.mOwner->mDeviceType < 0)
            {
                ApplyDamage(kDeadly, kKindCrush, first.mOwner);
                return 1;
            }
        }
    }
    if (mOnGround != 0 && mGroundPoint != nullptr && Length2(mGroundPoint->mVel) > 0.0f &&
        TestMovingLineContact(mGroundPoint) != 0)
    {
        return 1;
    }
    // Height 2 gives 1 + trunc(1.4) = 2 cells each way.
    const auto n = static_cast<int64_t>(1 + std::trunc(0.7f * mHeight));
    const int64_t cx = CellOf(mCentre.x);
    const int64_t cy = CellOf(mCentre.y);
    const bool crushed = ForGridWindow(cx - n, cx + n, cy - n, cy + n, [&](LinePoint* point) {
        // The cheap checks come first, so the ray casts run only for moving points closer than one
        // size.
        return point->mOwner != nullptr && point->mOwner->mMeshType == kMeshStatic && Length2(point->mVel) > 0.0f &&
               Length2(Make2(point->mWorldPos.x - mCentre.x, point->mWorldPos.y - mCentre.y)) < mSize &&
               TestMovingLineContact(point) != 0;
    });
    return crushed ? 1 : 0;
}
