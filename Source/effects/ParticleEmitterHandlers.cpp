// The behaviour handlers of the emitters: the dispatch by behaviour id and
// projectile kind, what the handlers share (the path test, the bounce, the
// knock, the grille levers) and the handlers of loose debris, flame drops,
// sliding drops and spark bursts.

#include "effects/ParticleEmitter.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/CollisionSound.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// Carries emitters through a hit: a handler picked by id or projectile kind tests the path just
// travelled, then bounces, breaks up or ends the emitter. TestPath does more than look. It pushes
// and damages what it meets, and leaves the details in gParticleHit, which BounceDirection,
// BounceOffHit and PassesLeverGrille read, and in gParticleHitCharacter. Those three helpers
// therefore belong after a test that returned 1 and before another test overwrites the globals. A
// handler here ends its emitter by setting mLife to zero.
constexpr int32_t kLeverDevice = 6;
constexpr int32_t kGrillePicture = 1;
constexpr int32_t kRubber = 17;
// A struck character offers no object to take a material from, so the collision sound uses this as
// the second material.
constexpr int32_t kWood = 11;
// How hard a hit knocks a character: its hit animation decays from here.
constexpr float kHitReactionStrength = 0.3f;

// Ids outside the table, such as the -1 that MaterialOf gives for no object, count as density 0:
// debris of such a material does no damage.
float Density(int32_t material)
{
    return material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].density : 0.0f;
}

int32_t MaterialOf(const GameObject* object)
{
    return object != nullptr ? object->mMaterialType : -1;
}
} // namespace

// Runs at most one handler from each of two independent chains, so projectile kind 2 with id 104
// gets both UpdateRocket and UpdateGasBomb. Order matters in the first chain: ids 109, 110 and 116
// win over the projectile kind, and kind 2 wins over ids 121 and 188. Kinds are compared for exact
// float equality, so they must be stored as precisely these values.
void ParticleEmitter::RunHandlers(float dt)
{
    if (mId == 109 || mId == 110)
    {
        UpdateFlameDrop(dt);
    }
    else if (mId == 116)
    {
        UpdateFireBlast(dt);
    }
    else if (mProjectileKind == 2.0f)
    {
        UpdateRocket(dt);
    }
    else if (mId == 121 || mId == 188)
    {
        UpdateGunBolt(dt);
    }
    else if (mProjectileKind == 0.1f)
    {
        UpdateBullet(dt);
    }
    else if (mId == 141 || mId == 142 || mId == 143)
    {
        UpdateSlidingDrop(dt);
    }

    if (mId == 103)
    {
        UpdateWedge(dt);
    }
    else if (mId == 186 || mId == 187)
    {
        UpdateSparkBurst(dt);
    }
    else if (mId == 104)
    {
        UpdateGasBomb(dt);
    }
    else if (mId == 159)
    {
        UpdateGasCanister(dt);
    }
    else if (mId == ParticleManager::kTransitBehavior)
    {
        UpdateTransitCarrier(dt);
    }
}

int32_t ParticleEmitter::TestPath(float extra, Vector4* direction)
{
    *direction = Vector3Normalize(mPoint != nullptr ? mPoint->mVel : mVelocity);
    const float length = Vector3LengthScalar(mPosition - mPrevPosition) + extra;
    return CollideParticleSegment(this, mPrevPosition, *direction, length, 0, mOwner, 0, nullptr);
}

Vector4 ParticleEmitter::BounceDirection(Vector4 d, float k) const
{
    return BounceDirection2D(d, gParticleHit.mNormal, k);
}

// Keeps 1 - loss of the speed along b: speed 2 with loss 0.3 leaves 1.4 for a unit b. The z parts
// stay as they were.
void ParticleEmitter::BounceOffHit(Vector4 b, float loss)
{
    const float keep = 1.0f - loss;
    const float s = Vector3LengthScalar(mVelocity);
    mVelocity.x = s * b.x * keep;
    mVelocity.y = s * b.y * keep;
    const Vector4 p = gParticleHit.mPoint;
    const Vector4 n = gParticleHit.mNormal;
    // Lifting the emitter 0.1 off the surface and moving the previous position with it makes the
    // next path start outside the shape.
    mPosition.x = p.x + n.x * 0.1f;
    mPosition.y = p.y + n.y * 0.1f;
    mPrevPosition.x = mPosition.x;
    mPrevPosition.y = mPosition.y;
}

// True lets the emitter fly on through a grille lever, on an even draw. mNoPush is set whichever
// way the draw falls and makes HitMesh skip its push in later tests; the push of this hit was
// already decided inside TestPath.
bool ParticleEmitter::PassesLeverGrille()
{
    const GameObject* hit = gParticleHit.mOwner;
    if (hit == nullptr || hit->mDeviceType != kLeverDevice || hit->mPicIndex != kGrillePicture)
    {
        return false;
    }
    mNoPush = 1;
    return Random01() <= 0.5f;
}

// The large factor leaves little but the sign: x velocity 0.5 clamps to -1 and gives -0.3. Speed
// matters only below about 0.001.
void ParticleEmitter::Knock(GO_Character* character) const
{
    if (character != nullptr)
    {
        character->mHitPush = Clamp(mVelocity.x * -999.9f, -1.0f, 1.0f) * kHitReactionStrength;
    }
}

void ParticleEmitter::UpdateBouncingDebris(float, int32_t mode)
{
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    const int32_t result = TestPath(0.1f, &d);
    if (result == 0)
    {
        return;
    }
    if (result == 2 || mode == 1)
    {
        mLife = 0.0f;
        return;
    }
    if (PassesLeverGrille())
    {
        return;
    }
    Vector4 b = BounceDirection(d, 0.5f);
    b.x += RandomRange(-0.3f, 0.3f);
    b.y += RandomRange(-0.3f, 0.3f);
    b = Vector3Normalize(b);
    // A sharper turn costs more speed: carrying straight on (dot 1) loses 0.25 to 0.45, a full
    // reversal (dot -1) 0.75 to 0.95.
    const float loss = std::max(0.0f, RandomRange(0.25f, 0.45f) + (1.0f - Vector3DotScalar(b, d)) * 0.25f);
    BounceOffHit(b, loss);
    mSize *= 0.95f;
}

void ParticleEmitter::UpdateHeavyDebris(float)
{
    // Must precede the path test, because HitCharacter reads mDamage during it. Density 2 and size
    // 0.4 give 0.4.
    mDamage = Density(mMaterial) * mSize * 0.5f;
    if (mId == 105 && mSize < 0.08f)
    {
        mLife = 0.0f;
        return;
    }
    const float speed = Vector3LengthScalar(mVelocity);
    // Pieces at speed 0.7 or slower are not tested, so they neither hurt nor bounce.
    if (mPoint == nullptr || speed <= 0.7f)
    {
        return;
    }
    Vector4 d;
    const int32_t result = TestPath(0.1f, &d);
    if (result == 2)
    {
        // Never null here: CollideParticleSegment sets it whenever it returns 2.
        GO_Character* c = gParticleHitCharacter;
        Knock(c);
        mLife = 0.0f;
        SpawnImpactBurst(c->mCentre, mVelocity * -0.8f, mMaterial, 10.0f, 1.2f, 1.2f, 0, 1.3f, 1.0f, 0.0f);
        const float s = RandomRange(0.8f, 0.99f);
        if (Random01() < 0.5f)
        {
            PlayCollisionSound(1, 0, mMaterial, s, mPosition);
        }
        else
        {
            PlayCollisionSound(1, mMaterial, kWood, s, mPosition);
        }
        return;
    }
    if (result != 1)
    {
        return;
    }
    GameObject* hit = gParticleHit.mOwner;
    const int32_t hitMaterial = MaterialOf(hit);
    if (hitMaterial == kRubber || mMaterial == kRubber)
    {
        // With rubber on either side the piece returns to the start of its path, not to the hit
        // point, and keeps 0.7 of its speed.
        mPosition = mPrevPosition;
        mVelocity = Vector3Reflect(mVelocity, Vector3Normalize(-gParticleHit.mNormal)) * 0.7f;
        if (hit != nullptr)
        {
            PlayCollisionSound(1, kRubber, kRubber, RandomRange(0.6f, 0.9f), mPosition);
        }
        return;
    }
    if (mProjectileKind > 3.0f && hit != nullptr && hit->mDeviceType < 0)
    {
        mLife = 0.0f;
        mPoint->mRemoval = 10;
        const double h = Density(hitMaterial);
        // The part of the kind above 3 is the cutting strength: kind 3.5 gives 0.5 and cuts
        // densities below that.
        const double e = static_cast<double>(mProjectileKind) - 3.0;
        // A part material has no density: nothing to cut through, so the
        // piece bounces off it rather than cutting a hole without end.
        if (h > 0.0 && e > h)
        {
            // Speed, size and strength widen the cut, density narrows it. Speed 1, size 0.5,
            // strength 0.5 and density 0.25 give 3.5 / 0.25 * 0.07 = 0.98, passed on as 0.98 * 1.3
            // + 0.55 = 1.824.
            const double q = (((static_cast<double>(speed) + mSize) * 2.0 + e) / h) * 0.07;
            PlayCollisionSound(0, mMaterial, hitMaterial, RandomRange(0.6f, 0.9f), mPosition);
            if (gLevel != nullptr)
            {
                gLevel->AddTerrainCut(gParticleHit.mPoint + VectorSet(0.001f, 0.001f, 0.0f, 0.0f), Vector4{},
                                      static_cast<float>(q * 1.3 + 0.55), hitMaterial, 1, 0.0f);
            }
            return;
        }
        if (Random01() < 0.5f)
        {
            PlayCollisionSound(1, hitMaterial, mMaterial, RandomRange(0.5f, 0.9f), mPosition);
        }
        else
        {
            PlayCollisionSound(1, mMaterial, hitMaterial, RandomRange(0.5f, 0.9f), mPosition);
        }
    }
    if (PassesLeverGrille())
    {
        return;
    }
    const Vector4 b = BounceDirection(d, 0.5f);
    BounceOffHit(b, std::max(0.0f, (1.0f - Vector3DotScalar(b, d)) * 0.25f + 0.3f));
}

void ParticleEmitter::UpdateFlameDrop(float)
{
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    // A character hit (2) has already been dealt with inside TestPath, and the drop flies on
    // without a bounce.
    if (TestPath(0.2f, &d) == 1)
    {
        const Vector4 b = BounceDirection(d, 0.98f);
        BounceOffHit(b, (1.0f - Vector3DotScalar(b, d)) * 0.5f);
    }
    if (mId != 109 || gParticleManager == nullptr)
    {
        return;
    }
    const float speed = Vector3LengthScalar(mVelocity);
    // Speed 0.5 gives 2 particles, at 0 and a quarter of the velocity ahead; below a third the
    // count is zero or less and the loop is skipped.
    const int32_t n = static_cast<int32_t>(speed * 6.0f - 1.0f);
    for (int32_t i = 0; i < n; ++i)
    {
        gParticleManager->AddParticle(12, mPosition + mVelocity * (static_cast<float>(i) * 0.25f), Vector4{},
                                      speed * 1.5f, mSize * 0.8f + 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
}

void ParticleEmitter::UpdateSlidingDrop(float)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const Vector4 d = Vector3Normalize(mVelocity);
    const float s = Vector3LengthScalar(mVelocity);
    RayHit hit;
    // Casting directly instead of through TestPath leaves gParticleHit untouched and does no
    // damage.
    if (!gLevel->RayCast(mPrevPosition, d, s, &hit, 0, nullptr, nullptr, 0, 0, 1, 1) || !hit.mHit)
    {
        return;
    }
    const Vector4 n = hit.mPointA != nullptr ? hit.mPointA->mWorldNormal : hit.mNormal;
    const float f = RandomRange(0.96f, 0.98f);
    // Adding the incoming direction to its reflection nearly cancels the part along the normal, so
    // the drop slides. On a floor, (0.6, -0.8) with f 0.97 becomes (1.182, 0.024) before
    // normalizing. As f stays below 1, a head-on hit still leaves a short vector to normalize.
    const Vector4 w = Vector3Normalize(Vector3Reflect(d, -n) + d * f);
    if (hit.mOwner != nullptr)
    {
        hit.mOwner->AddForceAtPos(mVelocity.x * 0.1f, mVelocity.y * 0.1f, hit.mPoint.x, hit.mPoint.y, 0);
    }
    mVelocity.x = w.x * s * 0.99f;
    mVelocity.y = w.y * s * 0.99f;
    const float lift = RandomRange(0.2f, 0.4f);
    mPosition.x = hit.mPoint.x + n.x * lift;
    mPosition.y = hit.mPoint.y + n.y * lift;
    mPrevPosition.x = mPosition.x;
    mPrevPosition.y = mPosition.y;
    if (mId == 142 || mId == 143)
    {
        mSize *= 0.9f;
        mColor.w *= 0.9f;
    }
}

void ParticleEmitter::UpdateSparkBurst(float)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 step = mPosition - mPrevPosition;
    const Vector4 dir = Vector3Normalize(step);
    const float m = Vector3LengthScalar(step);
    if (mId == 187)
    {
        // The lead grows with the square of the step: a step of 0.5 puts the particle 0.25 ahead,
        // a step of 2 puts it 4 ahead.
        const Vector4 at = mPosition + dir * (m * m) +
                           VectorSet(RandomRange(-0.2f, 0.2f), RandomRange(-0.2f, 0.2f), 0.0f, 0.0f);
        const Vector4 v = dir * m + VectorSet(RandomRange(-0.2f, 0.2f), RandomRange(-0.2f, 0.2f), 0.0f, 0.0f);
        gParticleManager->AddParticle(61, at, v, 1.0f, mSize, mRotation, mColor, 2.0f, 0);
        return;
    }
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    const int32_t result = TestPath(0.2f, &d);
    // Bursts on a character or once alpha has faded below 0.7; a level hit alone does not set it
    // off.
    if (result != 2 && !(mColor.w < 0.7f))
    {
        return;
    }
    const int32_t n = static_cast<int32_t>(RandomRange(10.0f, 15.0f));
    for (int32_t i = 0; i < n; ++i)
    {
        const Vector4 at = mPosition + VectorSet(RandomRange(-0.2f, 0.2f), RandomRange(-0.2f, 0.2f), 0.0f, 0.0f);
        const Vector4 v = dir * (m * 0.5f) + VectorSet(RandomRange(-0.1f, 0.1f), RandomRange(-0.1f, 0.1f), 0.0f, 0.0f);
        // The sparks are emitters of id 187, which take the branch above and so cannot burst
        // again.
        gParticleManager->AddEmitter(187, at, v, 1.0f, 1.0f, 0.0f, kWhite);
    }
    mLife = 0.0f;
}
