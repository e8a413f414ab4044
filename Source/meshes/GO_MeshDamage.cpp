// Health of devices and erosion of drawn shapes: hits take health, heat and
// acid wear the outline down bite by bite until the shape is rebuilt smaller
// or burns away.

#include "meshes/GO_Mesh.h"

#include "ai/Navigation.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/WaterGrib.h"
#include "world/UIState.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// Erosion looks at runs of at most this many damaged points and bites 12
// points deep around the worst one.
constexpr int32_t kMaxRun = 10;
constexpr int32_t kBiteDepth = 12;
// A damaged point sinks this far along its normal per unit of damage.
constexpr float kBiteScale = 4.0f;
// Points hotter than this lose their seam and weld marks in the bite.
constexpr float kEdgeClearHeat = 5.0f;
constexpr float kCutRadius = 0.15f;
constexpr int32_t kCutCountdownFrames = 10;
constexpr int32_t kWaterKind = 0;

// The bite's copy of a position: a fresh pool point, its seam mark cleared
// when the point was very hot. Null when the pool is used up.
LinePoint* BitePoint(const Vector4& position, const LinePoint& source)
{
    LinePoint* point = AllocLinePoint(nullptr);
    if (point == nullptr)
    {
        return nullptr;
    }
    point->mPos = position;
    point->mEdge = source.mHeat > kEdgeClearHeat ? 0.0f : source.mEdge;
    return point;
}

} // namespace

int32_t GO_Mesh::TakeDamage(float amount)
{
    if (mHealth <= 0.0f)
    {
        return 0;
    }
    mHealth -= amount;
    mDamageFlash = 1.0f;
    if (mHealth <= 0.0f)
    {
        OnDestroyed();
        ReleaseReferences(1);
        return 0;
    }
    return 1;
}

void GO_Mesh::TakeParticleDamage(ParticleEmitter* emitter)
{
    if (emitter == nullptr)
    {
        return;
    }
    constexpr int32_t kElectroGun = 8;
    const float d = emitter->mDamage;
    const float k = emitter->mForce;
    if (d > 0.0f)
    {
        if (mDeviceType != kElectroGun)
        {
            TakeDamage((10.0f - mObjectDefence) * k * d * 0.1f);
        }
        return;
    }
    if (d < 0.0f)
    {
        return;
    }
    const float speed = Clamp(Vector3LengthScalar(emitter->mVelocity), 0.1f, 1.0f);
    const float amount = (10.0f - mObjectDefence) * k * speed;
    if (gUIState != nullptr && gUIState->mSpaceLevel != 0)
    {
        // The ship's shield turns away what hits it from afar, except from
        // high above, where its guns cannot reach.
        const float dist = Vector3LengthScalar(emitter->mPosition - mPosition);
        if (!(dist < 3.0f || emitter->mPosition.y - mPosition.y > 7.0f))
        {
            if (mHitTimer > -1.0f)
            {
                mHitTimer = -2.0f;
            }
            return;
        }
        if (mHitTimer < 1.0f)
        {
            mHitTimer = 2.0f;
        }
        if (amount > 10.0f)
        {
            return;
        }
    }
    TakeDamage(amount);
}

void GO_Mesh::ApplyImpactDamage(float)
{
    GameObject* other = mTouchObject;
    if (!(mObjectDefence < 10.0f) || mHasContact == 0 || other == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        if (LinkedObject(i) == other)
        {
            return;
        }
    }
    const float s = Vector3LengthScalar(mVelocity);
    const float a = Vector3LengthScalar(other->mVelocity);
    if (s + a < 10.0f)
    {
        return;
    }
    const float self = Clamp(s - 10.0f, 0.0f, s);
    const float hitter = Clamp(a - 10.0f, 0.0f, a);
    const Vector4 dir = Vector3Normalize(mVelocity - other->mVelocity);
    const LinePoint* nearest = FindNearestGridPoint(mContactPoint, nullptr, other, 2, 0);
    const Vector4 n = nearest != nullptr ? nearest->mWorldNormal : VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    const float k = std::fabs(Vector3DotScalar(dir, n));
    const float hitByOther = hitter * 0.8f * k * Clamp(50.0f * other->mMass, 0.3f, 10.0f);
    const float density = gMaterialTypes[CheckedMaterialId(other->mMaterialType)].density;
    float hitSelf = self * 0.8f * k * Clamp(0.4f * density, 0.3f, 1.0f);
    if (mPicIndex > 0)
    {
        // A device part hurts itself only as fast as the device it hangs on
        // moves; a part without that link counts as standing still.
        const ObjectLink* first = mJointsLinked.empty() ? nullptr : mJointsLinked[0];
        const GameObject* holder = first != nullptr ? first->mObject : nullptr;
        const ObjectLink* second =
            holder != nullptr && !holder->mJointsLinked.empty() ? holder->mJointsLinked[0] : nullptr;
        const GameObject* device = second != nullptr ? second->mObject : nullptr;
        const float speed = device != nullptr ? Vector3LengthScalar(device->mVelocity) : 0.0f;
        hitSelf *= Clamp(0.1f * speed, 0.0f, 1.0f);
    }
    const float total = (hitSelf + hitByOther) * (10.0f - mObjectDefence);
    if (total > 0.5f)
    {
        TakeDamage(total);
    }
}

int32_t GO_Mesh::UpdateDamage(float, GO_Mesh** piece)
{
    if (piece != nullptr)
    {
        *piece = nullptr;
    }
    if (mHeatState == 0)
    {
        return 0;
    }
    if (++mDamageTick <= 2)
    {
        return 0;
    }
    mDamageTick = 0;
    gRopeFreezeFrames = 1;
    if (DestroyIfMostlyDamaged() || QueueCutRequest() || mIsRope)
    {
        return 0;
    }
    SmoothDamage();

    LinePoint* start = nullptr;
    for (LinePoint* point : mlinepoints)
    {
        if (point->mMelt == 0.0f)
        {
            start = point;
            break;
        }
    }
    if (start == nullptr)
    {
        // Damaged all round: a tiny shape goes, a larger one still erodes.
        start = mlinepoints[0];
        start->mMelt = 0.0f;
        if (mlinepoints.size() <= 5)
        {
            ReleaseReferences(1);
        }
    }
    LinePoint* end = FindWorstRun(start);
    if (end == nullptr || mlinepoints.size() < 4)
    {
        return 0;
    }
    GO_Mesh* replacement = ErodeRun(end);
    if (replacement == nullptr)
    {
        return 0;
    }
    if (piece != nullptr)
    {
        *piece = replacement;
    }
    return 1;
}

bool GO_Mesh::DestroyIfMostlyDamaged()
{
    const size_t n = mlinepoints.size();
    if (n == 0)
    {
        return true;
    }
    if (n >= 14)
    {
        return false;
    }
    size_t damaged = 0;
    for (const LinePoint* point : mlinepoints)
    {
        damaged += point->mMelt > 0.0f ? 1 : 0;
    }
    if (static_cast<float>(damaged) < 0.7f * static_cast<float>(n))
    {
        return false;
    }
    ReleaseReferences(1);
    if (mIsRope)
    {
        EmitOutlineParticles(0.5f, 0.4f, 0.1f, false);
    }
    else
    {
        EmitOutlineParticles(0.5f, 1.1f, 0.2f, false);
    }
    return true;
}

bool GO_Mesh::QueueCutRequest()
{
    for (LinePoint* point : mlinepoints)
    {
        if (!(point->mCutRequest > 0.0f))
        {
            continue;
        }
        point->mCutRequest = 0.0f;
        point->mMelt = 0.0f;
        if (gLevel != nullptr)
        {
            gLevel->mTerrainCutCountdown = kCutCountdownFrames;
            // A full queue refuses and logs; the request is spent either way.
            gLevel->AddTerrainCut(point->mWorldPos, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), kCutRadius, mMaterialType, 1,
                                  point->mHeat != 0.0f ? 10.0f : 0.0f);
        }
        return true;
    }
    return false;
}

void GO_Mesh::SmoothDamage()
{
    for (LinePoint* point : mlinepoints)
    {
        if (point->mNext->mMelt > 0.0f && point->mPrev->mMelt > 0.0f)
        {
            point->mMelt = (point->mNext->mMelt + point->mPrev->mMelt) * 0.5f;
        }
    }
}

LinePoint* GO_Mesh::FindWorstRun(LinePoint* start)
{
    LinePoint* worstEnd = nullptr;
    float worstSum = 0.01f;
    int32_t length = 0;
    float sum = 0.0f;
    const auto close = [&](LinePoint* end) {
        if (length > 0 && sum > worstSum)
        {
            worstSum = sum;
            worstEnd = end;
        }
        length = 0;
        sum = 0.0f;
    };
    LinePoint* point = start;
    const size_t n = mlinepoints.size();
    for (size_t step = 0; step < n; ++step, point = point->mNext)
    {
        if (point->mMelt > 0.0f && length < kMaxRun)
        {
            ++length;
            sum += point->mMelt;
            continue;
        }
        // An undamaged point, or the one that would be the run's 11th,
        // closes it and joins no run.
        close(point);
    }
    close(start);
    return worstEnd;
}

GO_Mesh* GO_Mesh::ErodeRun(LinePoint* end)
{
    for (LinePoint* point : mlinepoints)
    {
        point->mCutMark = 0;
    }
    // The bite: E and the 11 points before it, then the same stretch moved
    // inward, so that it closes round the removed piece.
    std::vector<LinePoint*> bite;
    bite.reserve(2 * kBiteDepth);
    LinePoint* first = end;
    for (int32_t i = 0; i < kBiteDepth; ++i)
    {
        LinePoint* copy = BitePoint(first->mWorldPos, *first);
        if (copy == nullptr)
        {
            ::FreeLinePoints(bite);
            return nullptr;
        }
        bite.push_back(copy);
        first = first->mPrev;
    }
    Vector4 moved[kBiteDepth];
    LinePoint* point = first;
    for (int32_t i = 0; i < kBiteDepth; ++i, point = point->mNext)
    {
        moved[i] = point->mWorldPos - point->mWorldNormal * (kBiteScale * point->mMelt);
        LinePoint* copy = BitePoint(moved[i], *point);
        if (copy == nullptr)
        {
            // The pool ran dry: nothing of this step has touched the outline yet.
            ::FreeLinePoints(bite);
            return nullptr;
        }
        bite.push_back(copy);
    }
    point = first;
    for (int32_t i = 0; i < kBiteDepth; ++i, point = point->mNext)
    {
        point->mCutMark = 1;
        point->mDirection = VectorSet(0.0f, 0.0f, -0.9f, -0.9f);
        point->mMelt = 0.0f;
    }
    if (CheckOutlineCrossing())
    {
        ::FreeLinePoints(bite);
        return nullptr;
    }
    // The rebuild reads world positions from mPos; mWorldPos keeps the old
    // local ones in case nothing is built.
    // A ring shorter than the bite meets its points twice; the first visit
    // (mark 2) decides.
    point = first;
    for (int32_t i = 0; i < kBiteDepth; ++i, point = point->mNext)
    {
        if (point->mCutMark == 1)
        {
            point->mWorldPos = point->mPos;
            point->mPos = moved[i];
            point->mCutMark = 2;
        }
    }
    for (LinePoint* p : mlinepoints)
    {
        p->mCutMark = p->mCutMark == 2 ? 1 : p->mCutMark;
    }
    for (LinePoint* p : mlinepoints)
    {
        if (p->mCutMark == 0)
        {
            p->mWorldPos = p->mPos;
            p->mPos = p->mGridPos;
        }
    }
    if (mMaterialType == kMaterialIce && gWaterGrib != nullptr)
    {
        // The melt water fills the bite once the grid sees it open: until it
        // draws its obstacles again the bite is solid to its brushes.
        for (const LinePoint* b : bite)
        {
            for (int32_t twice = 0; twice < 2; ++twice)
            {
                const float dx = RandomRange(-0.3f, 0.3f);
                const float dy = RandomRange(-0.3f, 0.3f);
                gWaterGrib->AddFluidWhereShapeGaveWay(kWaterKind, VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                                      b->mPos + VectorSet(dx, dy, 0.0f, 0.0f), 0, 0.1f);
            }
        }
    }
    Vector4 centre;
    const float radius = MaxRadiusFromCentre(bite, &centre);
    const bool spotKept = NavAddDirtyArea(centre, radius);
    GO_Mesh* replacement = RebuildFromOutline(this, mlinepoints, bite, 0);
    if (gLevel != nullptr)
    {
        gLevel->mTerrainCutCountdown = kCutCountdownFrames;
    }
    ::FreeLinePoints(bite);
    if (replacement != nullptr)
    {
        for (LinePoint* p : replacement->mlinepoints)
        {
            if (p->mDirection.w == -1.0f)
            {
                p->mDirection.w = 0.0f;
            }
        }
        NavTransferNodes(this, replacement);
        return replacement;
    }
    // Nothing built: the spot was not eroded after all.
    if (spotKept)
    {
        --gNavDirtyAreaCount;
    }
    for (LinePoint* p : mlinepoints)
    {
        p->mPos = p->mWorldPos;
        p->mWorldPos = p->mGridPos;
    }
    return nullptr;
}

bool GO_Mesh::CheckOutlineCrossing()
{
    if (gLevel == nullptr)
    {
        return false;
    }
    for (LinePoint* point : mlinepoints)
    {
        const Vector4 travel = point->mGridPos - point->mWorldPos;
        if (travel.x == 0.0f && travel.y == 0.0f)
        {
            continue;
        }
        const Vector4 dir = Vector3Normalize(VectorSet(travel.x, travel.y, travel.z, 0.0f));
        const Vector4 start = point->mWorldPos + dir * 0.0001f;
        RayHit hit;
        if (!gLevel->RayCast(start, dir, 2.0f * Vector3LengthScalar(travel) + 0.1f, &hit, kRayBothWithPictures, this) ||
            !hit.mHit)
        {
            continue;
        }
        point->mGridPos = point->mWorldPos;
        for (LinePoint* p : {point, point->mNext, point->mPrev})
        {
            p->mCutRequest += 0.0167f;
            p->mMelt = 0.0f;
        }
        mHeatState = 1;
        return true;
    }
    return false;
}
