// Drawn shapes in the liquid grid: the forces that float, sink, tilt and
// drift a body by how much of its outline is wet, and what each liquid does
// to the outline points it touches (water quenches and cools, acid eats,
// lava heats, oil takes heat and carries it on). Both run from the level's
// world update while the grid's CPU copies are locked.

#include "meshes/GO_Mesh.h"

#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "world/UIState.h"
#include "meshes/LinePoint.h"

#include <cmath>

namespace
{
constexpr int32_t kSeaMine = 4;
constexpr int32_t kHeavyWood = 12;
// Acid leaves metals and other dense materials alone.
constexpr float kAcidProofDensity = 4.7f;
constexpr int32_t kFizzA = 26;
constexpr int32_t kFizzB = 25;
constexpr int32_t kFizzPairA = 31;
constexpr int32_t kFizzPairB = 32;
constexpr int32_t kSplash = 119;

bool FrontEndFrozen()
{
    return gUIState != nullptr && gUIState->mFreezeTimer > 0.0f;
}

const MaterialType* MaterialOf(const GO_Mesh& mesh)
{
    return mesh.mMaterialType >= 0 && mesh.mMaterialType < kMaterialTypeCount ? &gMaterialTypes[mesh.mMaterialType]
                                                                               : nullptr;
}

// A random spot within a quarter unit of the cell's centre.
Vector4 CellSpot(int32_t col, int32_t row)
{
    const float x = static_cast<float>(col) * 0.5f + RandomRange(-0.25f, 0.25f);
    const float y = static_cast<float>(row) * 0.5f + RandomRange(-0.25f, 0.25f);
    return VectorSet(x, y, 0.0f, 0.0f);
}

void Fizz(int32_t id, int32_t col, int32_t row)
{
    const Vector4 spot = CellSpot(col, row);
    if (gParticleManager != nullptr)
    {
        gParticleManager->AddParticle(id, spot, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
}

// A burning point is put out: its heat becomes steam and it stops burning.
void PutOut(LinePoint* p, int32_t col, int32_t row)
{
    gWaterGrib->Evaporate(col, row, 0.5f * p->mHeat, 1);
    p->mHeat = 0.0f;
    p->mFire = 0.0f;
    p->mCutRequest = 0.0f;
    p->mMelt = 0.0f;
}
} // namespace

int32_t GO_Mesh::LiquidLinkClass() const
{
    if (mObjects.empty())
    {
        return 0;
    }
    const GameObject* link = mObjects.size() == 1 ? LinkedObject(0) : nullptr;
    if ((link != nullptr && link->mJointStrength > 0.0f) || mIsRope)
    {
        return 1;
    }
    if (link != nullptr && link->mJointType != 4)
    {
        return 2;
    }
    return mDeviceType >= 0 ? 3 : 4;
}

void GO_Mesh::ApplyLiquidForces(float)
{
    mLiquidLevel = 0.0f;
    if (FrontEndFrozen())
    {
        return;
    }
    const int32_t linkClass = LiquidLinkClass();
    if (mlinepoints.empty() || mMeshType == kMeshPart || mMeshType == kMeshLoosePieces || mAnchorState != 0 ||
        linkClass == 4 || EditorOpen() || mPicIndex != 0 || gWaterGrib == nullptr)
    {
        return;
    }
    // A body switched off is switched on again; a resting one is left to
    // rest (the liquid's pushes below wake it if it lies in any), and one
    // awake is left alone, as switching it on again would restart its count
    // of still steps and it would never come to rest.
    if (mPathObject == 0 && !mResting && mBody != nullptr && dBodyIsEnabled(mBody) == 0)
    {
        EnableBody(mBody);
    }
    LinkLinePointRing(mlinepoints);
    mSubmergedPoints = 0;
    int32_t wet = 0;
    int32_t wetUpward = 0;
    LiquidSideSum left;
    LiquidSideSum right;
    LiquidSideSum below;
    for (LinePoint* p : mlinepoints)
    {
        const Vector4 n = p->mWorldNormal;
        LiquidSample sample;
        if (!gWaterGrib->SampleCell(static_cast<int32_t>(2.0f * (p->mWorldPos.x + n.x)),
                                    static_cast<int32_t>(2.0f * (p->mWorldPos.y + n.y)), &sample))
        {
            continue;
        }
        // A constant inward push that grows with the speed at which the
        // point moves out into the liquid.
        const float v = std::sqrt(p->mVel.x * p->mVel.x + p->mVel.y * p->mVel.y + p->mVel.z * p->mVel.z);
        const float k = v > 0.0f ? Clamp((p->mVel.x * n.x + p->mVel.y * n.y + p->mVel.z * n.z) / v, 0.0f, 1.0f) : 0.0f;
        const float push = -0.003f * (0.6f + 12.0f * (1.0f - (1.0f - k) * (1.0f - k)) * (v + 0.01f));
        const float fx = push * n.x;
        const float fy = push * n.y;
        ++mSubmergedPoints;
        if (fy > 0.0f || sample.mFill > 0.01f)
        {
            ++wet;
            if (sample.mFill > 0.015f && n.y > 0.2f)
            {
                ++wetUpward;
            }
        }
        // Deeper and downward-facing points push harder.
        const float depth = Clamp(1.0f - 0.1f * (p->mWorldPos.y - mPosition.y) - n.y - 0.1f, 0.1f, 3.0f);
        LiquidSideSum& side = p->mWorldPos.x > mPosition.x ? right : left;
        side.fx += fx * depth;
        side.fy += fy * depth;
        side.px += p->mWorldPos.x;
        side.py += p->mWorldPos.y;
        ++side.count;
        if (p->mWorldPos.y < mPosition.y)
        {
            below.px += p->mWorldPos.x;
            below.py += p->mWorldPos.y;
            ++below.count;
        }
    }
    // Devices only count their wet points.
    if ((left.count == 0 && right.count == 0) || linkClass >= 3)
    {
        return;
    }
    const float n = static_cast<float>(mlinepoints.size());
    const MaterialType* material = MaterialOf(*this);
    // A wet surface is slippery for the frame.
    if (static_cast<float>(wetUpward) / n > 0.2f && material != nullptr)
    {
        mContactFriction = 0.1f * material->friction;
    }
    if (mBody == nullptr ||
        (left.fx == 0.0f && left.fy == 0.0f && right.fx == 0.0f && right.fy == 0.0f))
    {
        return;
    }
    const float share = std::fmin(static_cast<float>(wet) / n, 1.0f);
    const float ropeFactor = ApplyLiquidLift(share, material != nullptr ? material->density : 0.0f);
    if (!mIsRope)
    {
        ApplyLiquidSidePushes(left, right, below, ropeFactor);
    }
}

float GO_Mesh::ApplyLiquidLift(float share, float density)
{
    const float g = (gGravity - 1.0f) * mMass;
    float densityFactor = 0.6f;
    if (density < 2.1f)
    {
        densityFactor = 1.03f;
    }
    else if (mMaterialType == kHeavyWood)
    {
        densityFactor = 0.85f;
    }
    else if (density < 3.1f)
    {
        densityFactor = 0.8f;
    }
    const float lift = std::fmin(1.8f * share * g, densityFactor * g);
    // A sinking body is held harder than a rising one is pushed.
    const float vy = mVelocity.y;
    const float damping = vy > 0.0f ? 1.0f - 0.005f * vy : 1.0f - 0.05f * vy;
    float ropeFactor = 1.0f;
    if (mIsRope)
    {
        ropeFactor = vy < 0.0f ? Clamp(-0.5f * vy, 0.3f, 0.9f) : Clamp(1.0f - 0.1f * vy, 0.01f, 0.2f);
    }
    AddForce(0.0f, lift * damping * ropeFactor, 0);
    mLiquidLevel = 2.0f * share;
    return ropeFactor;
}

void GO_Mesh::ApplyLiquidSidePushes(const LiquidSideSum& left, const LiquidSideSum& right,
                                    const LiquidSideSum& below, float ropeFactor)
{
    const float g = (gGravity - 1.0f) * mMass;
    struct Side
    {
        float dx, dy, len, mx, my;
        int32_t count;
    };
    auto make = [](const LiquidSideSum& sum, float cap) {
        Side s{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, sum.count};
        const float length = std::sqrt(sum.fx * sum.fx + sum.fy * sum.fy);
        if (length > 0.0f)
        {
            s.dx = sum.fx / length;
            s.dy = sum.fy / length;
        }
        s.len = std::fmin(length, cap);
        if (sum.count > 0)
        {
            s.mx = sum.px / static_cast<float>(sum.count);
            s.my = sum.py / static_cast<float>(sum.count);
        }
        return s;
    };
    // The right side's cap is a touch larger than the left's.
    Side l = make(left, 0.05f * g);
    Side r = make(right, 0.051f * g);
    float spin = 20.0f;
    if (below.count > 0 && mRadius > 0.0f)
    {
        const float dx = below.px / static_cast<float>(below.count) - mPosition.x;
        const float dy = below.py / static_cast<float>(below.count) - mPosition.y;
        spin = 20.0f * (0.5f * std::fabs(dy) + std::fabs(dx)) / mRadius;
    }
    // The higher side pushes less, which rights the body.
    float hl = 1.0f;
    float hr = 1.0f;
    if (l.count > 0 && r.count > 0 && mRadius > 0.0f)
    {
        hl = 1.0f + Clamp(2.0f * (r.my - l.my) / mRadius, -0.5f, 0.5f);
        hr = 1.0f + Clamp(2.0f * (l.my - r.my) / mRadius, -0.5f, 0.5f);
    }
    hl *= 0.5f * ropeFactor;
    hr *= 0.5f * ropeFactor;
    // Sea mines only bob.
    if (mDeviceType == kSeaMine)
    {
        l.dx = 0.0f;
        r.dx = 0.0f;
    }
    if (l.count > 0)
    {
        AddForceAtPos(0.7f * l.dx * l.len * spin * hl, l.dy * l.len * spin * hl, l.mx, l.my, 0);
    }
    if (r.count > 0)
    {
        AddForceAtPos(0.7f * r.dx * r.len * spin * hr, r.dy * r.len * spin * hr, r.mx, r.my, 0);
    }
}

void GO_Mesh::UpdateLiquidContact(float)
{
    // Cool shapes look every other frame on average; hot ones every frame.
    if (!(Random01() > 0.5f || mHeatState != 0))
    {
        return;
    }
    if (mlinepoints.empty() || mMeshType == kMeshPart || mMeshType == kMeshLoosePieces || EditorOpen() ||
        gWaterGrib == nullptr)
    {
        return;
    }
    // The sub-cell offsets move over time, so every quarter of a point's
    // cell is seen.
    const int32_t ox = GameRand() % 4;
    const int32_t oy = GameRand() % 4;
    for (LinePoint* p : mlinepoints)
    {
        const int32_t col = 2 * p->mGridX + ox - 1;
        const int32_t row = 2 * p->mGridY + oy - 1;
        LiquidSample sample;
        if (!gWaterGrib->SampleCell(col, row, &sample))
        {
            continue;
        }
        switch (sample.mType)
        {
        case 0:
            TouchWater(p, col, row, sample);
            break;
        case 1:
            TouchAcid(p, col, row);
            break;
        case 2:
            p->mHeat += 0.05f * (sample.mHeat - p->mHeat);
            break;
        case 3:
            if (p->mHeat > 1.0f)
            {
                gWaterGrib->AddHeat(col, row, 0.1f * (p->mHeat - 1.0f), 1);
            }
            if (sample.mHeat > 2.0f)
            {
                p->mHeat += 0.01f * (sample.mHeat - 2.0f - p->mHeat);
            }
            break;
        default:
            break;
        }
    }
}

void GO_Mesh::TouchAcid(LinePoint* p, int32_t col, int32_t row)
{
    const MaterialType* material = MaterialOf(*this);
    if (material == nullptr || !(material->density < kAcidProofDensity))
    {
        return;
    }
    // The material's acid rate: negative rates heal the melt instead.
    const float rate = material->liquidHeat;
    p->mMelt += 0.0167f * rate;
    if (p->mPrev != nullptr)
    {
        p->mPrev->mMelt += 0.00835f * rate;
    }
    if (p->mNext != nullptr)
    {
        p->mNext->mMelt += 0.00835f * rate;
    }
    // Erosion follows through the damage update.
    mHeatState = 2;
    p->mDent -= 0.1f * FrameScale();
    if (Random01() > 0.1f)
    {
        Fizz(kFizzA, col, row);
    }
    if (Random01() > 0.1f)
    {
        Fizz(kFizzB, col, row);
    }
    if (Random01() > 0.1f)
    {
        Fizz(kFizzPairA, col, row);
        Fizz(kFizzPairB, col, row);
    }
    if (p->mFire > 0.0f)
    {
        PutOut(p, col, row);
    }
    else
    {
        // Corroding uses the acid up.
        gWaterGrib->Evaporate(col, row, 0.015f, 1);
    }
}

void GO_Mesh::TouchWater(LinePoint* p, int32_t col, int32_t row, const LiquidSample& sample)
{
    if (Random01() > 0.5f && std::fabs(sample.mFlowX) + std::fabs(sample.mFlowY) > 0.12f &&
        gParticleManager != nullptr)
    {
        gParticleManager->AddEmitter(kSplash, CellSpot(col, row), Vector4{}, 1.0f, 1.0f, 0.0f, kWhite);
    }
    if (p->mFire > 0.0f)
    {
        PutOut(p, col, row);
        // The water cools the edge around the quenched point, the nearest most.
        static const float kCooling[3] = {0.3f, 0.5f, 0.7f};
        LinePoint* next = p;
        LinePoint* prev = p;
        for (float factor : kCooling)
        {
            next = next != nullptr ? next->mNext : nullptr;
            prev = prev != nullptr ? prev->mPrev : nullptr;
            if (next != nullptr)
            {
                next->mHeat *= factor;
            }
            if (prev != nullptr && prev != next)
            {
                prev->mHeat *= factor;
            }
        }
        return;
    }
    const float boiling = gWaterGrib->mBoilingHeat;
    if (p->mHeat > boiling)
    {
        const float excess = p->mHeat - boiling;
        gWaterGrib->Evaporate(col, row, excess + 0.01f, 1);
        p->mHeat -= (0.9f + RandomRange(0.01f, 0.05f)) * excess;
    }
}
