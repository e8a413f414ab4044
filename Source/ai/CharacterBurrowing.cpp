// The star powers that work the terrain: the cherry digs through it, the
// carrot trails debris; and the dust a fast character throws up.

#include "characters/GO_Character.h"

#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr int32_t kDigSpray = 149;     // emitter at the digging cherry's feet
constexpr int32_t kSpeedDust = 74;     // pool particle of the speed dust
constexpr int32_t kSpeedPuff = 58;     // and its occasional puff
constexpr float kDeviceDigDamage = 200.0f;
// Measured in x and y between mCentre and the device's outline point, so a depth offset never puts
// a device out of reach.
constexpr float kDeviceDigReach = 2.0f;

// Length in the plane of play: z and w are left out.
float Length2D(Vector4 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The device whose outline point the cherry digs next to, with that point:
// the nearest point's owner when it is a device, else the nearest point of
// another owner when that one is.
LinePoint* DeviceInTheWay(Vector4 centre)
{
    LinePoint* nearest = FindNearestGridPoint(centre, nullptr, nullptr, 4, 0);
    if (nearest == nullptr || nearest->mOwner == nullptr)
    {
        return nullptr;
    }
    // A negative mDeviceType marks an owner that is not a device.
    if (nearest->mOwner->mDeviceType >= 0)
    {
        return nearest;
    }
    LinePoint* other = FindNearestGridPoint(centre, nearest->mOwner, nullptr, 4, 0);
    if (other != nullptr && other->mOwner != nullptr && other->mOwner->mDeviceType >= 0)
    {
        return other;
    }
    return nullptr;
}
} // namespace

// UpdatePowerTimers calls this with a speedScale of 1. The burrowing branch returns at its end, so
// the carrot's debris below is reached only while mBurrowTimer is not running.
void GO_Character::UpdateBurrowing(float speedScale)
{
    if (mBurrowTimer > 0.0f)
    {
        Vector4 dir = mMoveInput;
        if (mSpecialState > 0)
        {
            // With a special on, steering is ignored and the sweep is skipped; the dig direction
            // then comes from the velocity or the small upward default.
            dir = Vector4{};
        }
        else
        {
            SweepMove(0);
        }

        // Hard terrain digs slower: density 10 or more halves the ease.
        mTerrainSpeedFactor = 1.0f;
        float s = speedScale;
        const LinePoint* ground = FindNearestGridPoint(mCentre, nullptr, nullptr, 5, 0);
        if (ground != nullptr && ground->mOwner != nullptr)
        {
            // The surface may carry a material number that is no table index, so it goes through
            // CheckedMaterialId before it picks a row.
            const float density = gMaterialTypes[CheckedMaterialId(ground->mOwner->mMaterialType)].density;
            mTerrainSpeedFactor = Clamp((10.0f - density) * 0.05f + 0.5f, 0.5f, 1.0f);
            // Only half of the slowdown reaches the cut. Density 4 gives a factor of 0.8 and s =
            // 0.9 * speedScale; density 10 gives 0.5 and s = 0.75 * speedScale. The factor never
            // drops below 0.5, so s is 0 only when speedScale is.
            s = speedScale * (mTerrainSpeedFactor * 0.5f + 0.5f);
        }

        // Without steering or a fast enough rise the cut still sits slightly above the centre, so
        // a resting cherry keeps a hole around itself.
        Vector4 m = VectorSet(0.0f, 0.1f, 0.0f, 0.0f);
        if (Length2D(dir) > 0.2f)
        {
            // Input beyond the 0.2 dead zone sets the offset: a full push to one side cuts 1.2
            // ahead.
            m = VectorSet(dir.x * 1.2f, dir.y * 1.2f, 0.0f, 0.0f);
        }
        else if (Length2D(mVelocity) > 1.0f && mVelocity.y > 0.0f)
        {
            // Only upward motion counts here; a falling cherry keeps the default offset.
            m = Vector3Normalize(VectorSet(mVelocity.x, mVelocity.y, 0.0f, 0.0f));
        }

        Vector4 cut = mCentre + m;
        if (s == 0.0f)
        {
            cut = mCentre;
        }
        else if (mTilt == 0.0f)
        {
            // Upright, the cut is measured from mPosition and lifted by half the height plus 0.5,
            // with up to 0.15 of sideways jitter to roughen the tunnel. This is the one case where
            // s scales the offset; a tilted cherry uses m at full length.
            const Vector4 p = mPosition + m * s;
            cut = VectorSet(p.x + RandomRange(-0.15f, 0.15f), p.y + mHeight * 0.5f + 0.5f, p.z, p.w);
        }
        if (gLevel != nullptr)
        {
            // The radius tells the level's cut step that a burrower made it;
            // a full queue refuses the cut (logged) and the dig goes on.
            gLevel->AddTerrainCut(cut, Vector4{}, kBurrowCutRadius, -1, 1, 0.0f);
        }

        LinePoint* device = DeviceInTheWay(mCentre);
        if (device != nullptr && Length2D(device->mWorldPos - mCentre) < kDeviceDigReach)
        {
            // The owner of an outline point need not be a mesh; other objects take no damage.
            if (GO_Mesh* mesh = dynamic_cast<GO_Mesh*>(device->mOwner))
            {
                mesh->TakeDamage(kDeviceDigDamage);
            }
        }

        if (Random01() > 0.8f && gParticleManager != nullptr)
        {
            gParticleManager->AddEmitter(kDigSpray, mFeetPoint, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite);
        }
        if (gLevel != nullptr && gLevel->mLightManager != nullptr)
        {
            Vector4 colour = gMaterialColors[GroundMaterial()] * 2.5f;
            // Set after the scaling, so the factor 2.5 brightens the colour without deciding w.
            colour.w = 0.9f;
            gLevel->mLightManager->AddLight(mFeetPoint, colour, 3.0f, 7.0f, 0, 0.0f, -1.5f, 0.0f);
        }
        return;
    }
    if (mCarrotStarTimer > 0.0f)
    {
        const Vector4 v = VectorSet(0.0f, 0.007f, 0.0f, 0.0f) + mVelocity * (0.016f * 0.5f);
        // Faster movement leaves more debris: at speed 12, floor(3.6) gives 3, so 4 passes of 6
        // pieces make 24. At rest one pass remains.
        int32_t n = 1 + static_cast<int32_t>(std::floor(0.3f * Length2D(mVelocity)));
        if (mSwimState > 0)
        {
            // In water the count is fixed, whatever the speed.
            n = 2;
        }
        // The body's own points: the hands and the centre the body turns about.
        for (int32_t i = 0; i < n; ++i)
        {
            // Built anew in each pass, so the choice between hands and centre is drawn again each
            // time.
            const Vector4 spots[6] = {
                Random01() > 0.5f ? mHandsPoint : mCentre,
                mFeetPoint + VectorSet(0.0f, 0.4f, 0.0f, 0.0f),
                mCentre - VectorSet(0.0f, 1.0f, 0.0f, 0.0f),
                mCentre + VectorSet(0.7f, 0.0f, 0.0f, 0.0f),
                mCentre - VectorSet(0.7f, 0.0f, 0.0f, 0.0f),
                mCentre + VectorSet(0.0f, 0.5f, 0.0f, 0.0f),
            };
            const float radii[6] = {0.4f, 0.3f, 0.45f, 0.5f, 0.5f, 0.5f};
            for (int32_t k = 0; k < 6; ++k)
            {
                const float jx = RandomRange(-0.01f, 0.01f);
                const float jy = RandomRange(-0.01f, 0.01f);
                SpawnBurrowDebris(spots[k], v + VectorSet(jx, jy, 0.0f, 0.0f), radii[k]);
            }
        }
    }
}

void GO_Character::EmitSpeedParticles(float countScale, float spread, float size)
{
    // Rounding down means slow movement raises no dust: with a countScale of 1.2, speed 10 gives
    // floor(2.4) = 2 particles and speed 4 gives none.
    const int32_t n = static_cast<int32_t>(std::floor(Length2D(mVelocity) * 0.2f * countScale));
    if (n <= 0 || gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 tint = gMaterialColors[GroundMaterial()] * 2.5f;
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector4 at = mPosition + VectorSet(RandomRange(-0.5f, 0.5f), RandomRange(-0.5f, 0.5f), 0.0f, 0.0f);
        const Vector4 drift = VectorSet(RandomRange(-0.02f * spread, 0.02f * spread),
                                        RandomRange(-0.02f * spread, 0.02f * spread), 0.0f, 0.0f);
        // AddParticle can return null; that particle then goes untinted and the loop carries on.
        if (PoolParticle* dust = gParticleManager->AddParticle(kSpeedDust, at, drift, 1.0f, size * 0.8f, 0.0f,
                                                                kWhite, 1.0f, 0))
        {
            dust->mColor.x *= tint.x;
            dust->mColor.y *= tint.y;
            dust->mColor.z *= tint.z;
        }
        if (Random01() > 0.5f)
        {
            // The puff drifts against the movement and gets an upward push of 0.1 to 0.25.
            const Vector4 rise = mVelocity * -0.005f + VectorSet(0.0f, RandomRange(0.0f, 0.15f) + 0.1f, 0.0f, 0.0f);
            if (PoolParticle* puff = gParticleManager->AddParticle(kSpeedPuff, at, rise, 1.0f, size * 1.2f, 0.0f,
                                                                    kWhite, 1.0f, 0))
            {
                puff->mColor.x *= tint.x;
                puff->mColor.y *= tint.y;
                puff->mColor.z *= tint.z;
            }
        }
    }
}
