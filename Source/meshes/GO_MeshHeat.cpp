// Heat and fire along the outline of a drawn shape: points catch fire above
// their material's ignition, pass heat to their neighbours (faster upward),
// burn down, scorch and light their surroundings; molten material and hot
// tops stay hot and bubble.

#include "meshes/GO_Mesh.h"

#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// One light per run of at most this many burning points (the light
// manager has 50), and a run ends after more gaps than this.
constexpr int32_t kRunLength = 20;
constexpr int32_t kRunGap = 3;
// The flammable top decoration burns from this heat until fully scorched.
constexpr float kDecorationIgnition = 0.13f;
// Compared with mTopTexIndex, whereas kFlammableTopEdge is compared with mTopTexEdgeIndex.
constexpr int32_t kHotTop = 3;
constexpr int32_t kFlammableTopEdge = 6;
constexpr float kBubbleHeat = 5.0f;

const Vector4 kNone = {0.0f, 0.0f, 0.0f, 0.0f};

Vector4 Unit3(const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Two points in the same place give kNone, and the fire spread then treats the direction as
    // sideways.
    return length > 0.0f ? VectorSet(v.x / length, v.y / length, v.z / length, 0.0f) : kNone;
}

bool Burns(const LinePoint* point)
{
    return point->mFire > 0.0f;
}

// Heat moves toward the resting heat by the step, never past it; negative
// heat is gone.
float Relax(float heat, const MaterialType& material)
{
    // With restHeat 0 and heatStep 0.2, a heat of 0.5 goes to 0.3, 0.1 and then 0. A positive
    // restHeat warms a cold point instead.
    if (heat > material.restHeat)
    {
        heat = std::max(heat - material.heatStep, material.restHeat);
    }
    else
    {
        heat = std::min(heat + material.heatStep, material.restHeat);
    }
    return heat < 0.0f ? 0.0f : heat;
}

// A point on the surface near p, moved along it by a random amount.
Vector4 Jitter(const Vector4& p, const Vector4& n)
{
    // On a flat top, n = (0, 1), the point shifts by up to half a unit in x and keeps its height.
    const float a = Random01() - 0.5f;
    const float b = Random01() - 0.5f;
    return p + VectorSet(a * n.y, -b * n.x, 0.0f, 0.0f);
}

// An ember at the point moved out along the normal; brighter on top.
void AddEmber(const Vector4& at, const Vector4& n, float r, const Vector4& velocity)
{
    // Callers must have checked gParticleManager for null.
    const Vector4 position = at + n * (0.3f * r + 0.4f);
    ParticleEmitter* ember = gParticleManager->AddEmitter(145, position, velocity, 1.0f, 1.0f, 0.0f, kWhite);
    ember->mGlowScale = 0.1f + 0.03f * r;
    // Gives 0.4 facing down, 0.7 sideways and 1.0 facing up.
    const float light = 0.3f * (n.y + 1.0f) + 0.4f;
    ember->mColor = VectorSet(ember->mColor.x * light, ember->mColor.y * light, ember->mColor.z * light,
                              ember->mColor.w * light);
}
} // namespace

void GO_Mesh::UpdateHeat(float dt)
{
    // State 0 skips the whole shape, so code that heats a point of a resting shape must also set
    // mHeatState.
    if (mHeatState == 0)
    {
        return;
    }
    AddFireLights();
    bool active = false;
    for (size_t i = mlinepoints.size(); i-- > 0;)
    {
        // The call stands before the || so that it runs for every point; behind it, the first
        // active point would keep the rest from being updated.
        active = UpdatePointHeat(dt, mlinepoints[i]) || active;
    }
    if (!active)
    {
        mHeatState = 0;
    }
}

void GO_Mesh::AddFireLights()
{
    LightManager* lights = gLevel != nullptr ? gLevel->mLightManager : nullptr;
    int32_t burning = 0;
    int32_t gap = 0;
    Vector4 sum = kNone;
    for (size_t i = mlinepoints.size(); i-- > 0;)
    {
        const LinePoint* p = mlinepoints[i];
        if (Burns(p))
        {
            gap = 0;
            // Adding the normal puts the averaged light centre outside the surface, not on it.
            sum = sum + p->mWorldPos + p->mWorldNormal;
            ++burning;
        }
        else
        {
            ++gap;
        }
        // A run closes on its 21st burning point, on the fourth gap in a row, or at index 0, where
        // the last open run would otherwise get no light.
        if (!(burning > kRunLength || (burning > 0 && gap > kRunGap) || (burning > 0 && i == 0)))
        {
            continue;
        }
        // Ten burning points give d = 6, so AddLight receives 4.2 and 7.8 as its two scaled
        // distances.
        const float d = 0.3f * static_cast<float>(burning) + 3.0f;
        const Vector4 centre = sum * (1.0f / static_cast<float>(burning));
        if (lights != nullptr)
        {
            // A flickering light of one frame, made again while the run burns.
            lights->AddLight(centre, VectorSet(1.2f, 0.8f, 0.5f, 0.0f), 0.7f * d, 1.3f * d, 0, 0.0f, -0.15f * d,
                             0.0f);
        }
        burning = 0;
        gap = 0;
        sum = kNone;
    }
}

bool GO_Mesh::UpdatePointHeat(float dt, LinePoint* p)
{
    const int32_t id = CheckedMaterialId(mMaterialType);
    const MaterialType& m = gMaterialTypes[id];
    float ig = m.burnHeat;
    if (p->mDirection.w > 0.0f && p->mScorch < 1.0f && mTopTexEdgeIndex == kFlammableTopEdge)
    {
        ig = kDecorationIgnition;
    }
    // The exact compare works because ig was assigned this same constant. A material whose
    // burnHeat equals it would count as decoration too.
    const bool decoration = ig == kDecorationIgnition;
    if (Burns(p) && p->mHeat > ig && ig > 0.0f)
    {
        p->mFire = p->mHeat - ig;
        // Both neighbours are used without a null check, so the outline has to be a closed ring.
        const Vector4 dn = Unit3(p->mNext->mWorldPos - p->mWorldPos);
        const Vector4 dp = Unit3(p->mPrev->mWorldPos - p->mWorldPos);
        // Fire climbs at 0.6, runs sideways at 0.4 and creeps down at 0.2.
        p->mNext->mHeat += m.heatSpread * (0.2f * dn.y + 0.4f) * p->mHeat * 0.01f;
        // The amount is per call, not scaled by dt. With heatSpread 1 and heat 10, a neighbour
        // straight above gains 0.6 * 10 * 0.01 = 0.06, and the giver loses nothing by it.
        p->mPrev->mHeat += m.heatSpread * (0.2f * dp.y + 0.4f) * p->mHeat * 0.01f;
        if (p->mHeat > m.restHeat)
        {
            p->mHeat = std::max(p->mHeat - m.heatStep, m.restHeat);
            // Cooling can take the point below ignition, and the fire then goes out in the same
            // call. With a restHeat above ig it never gets that low and burns on.
            if (ig > p->mHeat)
            {
                p->mFire = 0.0f;
            }
        }
        // Melt grows with the inverse of the ignition heat: ig 0.2 adds 0.0167 per call, ig 2 only
        // 0.00167. The branch has already ruled out ig = 0.
        if (!decoration)
        {
            // Easily lit materials burn away slowly, hard ones fast.
            p->mMelt += (0.2f / ig) * 0.0167f;
        }
        mHeatState = 2;
        EmitPointEffect(dt, p, nullptr, nullptr);
    }
    else
    {
        // At dt = 1/60 this adds 0.05 per call, less what Relax takes back, until the heat passes
        // 0.13.
        if (decoration && (Burns(p->mPrev) || Burns(p->mNext)))
        {
            p->mHeat += 3.0f * dt;
        }
        if (p->mHeat > ig && ig > 0.0f)
        {
            // A newly lit point does not spread heat or emit flames until the next call, when the
            // first branch accepts it.
            p->mFire = p->mHeat - ig;
        }
        else
        {
            p->mFire = 0.0f;
            const bool hotTop = mTopTexIndex == kHotTop;
            // Upward points of a hot top relax toward the molten rest heat instead of their own
            // material's.
            const int32_t rest = hotTop && p->mNormal.y > 0.0f ? kMaterialMolten : id;
            p->mHeat = Relax(p->mHeat, gMaterialTypes[rest]);
            if ((id == kMaterialMolten || hotTop) && p->mHeat > kBubbleHeat)
            {
                BubbleHotPoint(p);
            }
        }
    }
    // The cap is the shape's own material's, even for a hot top. A neighbour heated past it is cut
    // back on its own turn.
    if (p->mHeat > m.maxHeat)
    {
        p->mHeat = m.maxHeat;
    }
    return p->mHeat > 0.0f || Burns(p);
}

void GO_Mesh::BubbleHotPoint(LinePoint* p)
{
    // Runs from 0 at kBubbleHeat to 1 at the molten rest heat.
    const float r = (p->mHeat - kBubbleHeat) / (gMaterialTypes[kMaterialMolten].restHeat - kBubbleHeat);
    // Both draws must succeed: r = 0.5 gives about 2.5 percent per call.
    if (!(r > Random01()) || !(Random01() < 0.05f))
    {
        return;
    }
    const Vector4 n = p->mWorldNormal;
    const Vector4 motion = p->mVel * (0.15f * InverseFrameScale()) + n * 0.02f;
    const Vector4 velocity = VectorSet(motion.x, motion.y, 0.0f, 0.0f);
    const Vector4 first = Jitter(p->mWorldPos, n);
    const Vector4 second = Jitter(p->mWorldPos, n) + n * (0.3f * r + 0.4f);
    if (gParticleManager != nullptr)
    {
        gParticleManager->AddParticle(65, first, velocity, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        gParticleManager->AddParticle(66, second, velocity, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
    // Only calls that already bubbled get here, so at r = 1 an ember comes in about 0.35 percent
    // of calls.
    if (Random01() < 0.07f && CircleInView(p->mWorldPos, 3.0f) && gParticleManager != nullptr)
    {
        AddEmber(RandomPointOnSegment(p->mWorldPos, p->mNext->mWorldPos), n, r, n * (0.01f * r + 0.01f));
    }
}

void GO_Mesh::EmitPointEffect(float, LinePoint* point, const Vector4* position, const Vector4* normal)
{
    // A given point overrides position and normal. Without one, a, b and p coincide and the
    // particles start at that single spot.
    Vector4 n = normal != nullptr ? *normal : VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    Vector4 p = position != nullptr ? *position : kNone;
    Vector4 a = p;
    Vector4 b = p;
    float d = 0.0f;
    Vector4 m = kNone;
    if (point != nullptr)
    {
        n = point->mWorldNormal;
        p = point->mWorldPos;
        a = point->mPrev->mWorldPos;
        b = point->mNext->mWorldPos;
        d = point->mMelt;
        const Vector4 v = point->mVel * (0.15f * InverseFrameScale());
        m = VectorSet(v.x, v.y, 0.0f, 0.0f);
    }
    // 0.2 facing down up to 1.0 facing up; a fresh point flames most.
    const float u = 0.8f * (n.y + 1.0f) * 0.5f + 0.2f;
    const float k0 = gPointEffectTuning1;
    // Falls as the point melts and reaches 0 at d = k0. The draws below can still succeed then,
    // just less often.
    const float A = gPointEffectTuning2 * (k0 - d) * u;
    const float Bv = gPointEffectTuning3 * (k0 - d) * u + 1.0f;
    const auto onSegments = [&]() {
        return Random01() < 0.5f ? RandomPointOnSegment(a, p) : RandomPointOnSegment(p, b);
    };
    const Vector4 push = m + n * (0.001f * Bv);
    const Vector4 flatPush = VectorSet(push.x, push.y, 0.0f, 0.0f);
    ParticleManager* particles = gParticleManager;

    float r = Random01();
    // A = 0.1 passes the first test in about 25 percent of calls, A = 0 in 15. The second draw
    // thins out downward faces, where u is 0.2.
    if (r + A > 0.85f && u > Random01() && particles != nullptr)
    {
        // Before the random part this is 0.005 facing up and 0.015 facing down.
        const float rise = 0.01f - 0.005f * n.y + RandomRange(-0.01f, 0.01f);
        particles->AddParticle(21, onSegments(), VectorSet(m.x, m.y + rise, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f, kWhite,
                               1.0f, 0);
    }
    r = Random01();
    if (r + 0.1f * A > 0.96f && particles != nullptr)
    {
        particles->AddParticle(11, onSegments(), flatPush * RandomRange(-0.1f, 0.1f), 1.0f, 1.0f, 0.0f, kWhite,
                               1.0f, 0);
    }
    r = Random01();
    if (r + A > 0.85f && particles != nullptr)
    {
        particles->AddParticle(22, onSegments(), flatPush, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
    r = Random01();
    if (r + A > 0.6f && particles != nullptr)
    {
        particles->AddParticle(75, onSegments(), flatPush, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
    r = Random01();
    if (r + 0.3f * A > 0.95f && particles != nullptr)
    {
        // The draw that passed is reused as the ember's size, so a weak fire yields few embers but
        // large ones: at A = 0, r is above 0.95.
        AddEmber(p, n, r, flatPush);
    }
    r = Random01();
    // Does not depend on A, so smoke keeps its 5 percent chance however far the point has melted.
    if (r > 0.95f && particles != nullptr)
    {
        ParticleEmitter* smoke = particles->AddEmitter(117, p + n * 0.2f, flatPush, 1.0f, 1.0f, 0.0f, kWhite);
        smoke->mForce = 0.0f;
    }
}
