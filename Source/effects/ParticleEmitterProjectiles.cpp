// The projectiles: the ham shank's bullets, the cheddar chunk's missiles and
// the homing rocket, the cheese wedge, the carrot's fire blast and the gun
// bolts of the electro and laser guns. The path test deals their damage;
// the handlers add the blasts, juice, knock, sounds, lights and trails. A
// hit does not end a projectile: its behaviour's fade does.

#include "effects/ParticleEmitter.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/LightManager.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kRubber = 17;
// A hit projectile tells its owner for this long (the enemy AI reads it).
constexpr float kHitCredit = 2.0f;

Vector4 Jitter(float r)
{
    const float x = RandomRange(-r, r);
    const float y = RandomRange(-r, r);
    return VectorSet(x, y, 0.0f, 0.0f);
}

// The null check lets the explosion paths call this for a projectile that has no point.
void MarkStruck(LinePoint* point, int32_t removal)
{
    if (point != nullptr)
    {
        point->mRemoval = removal;
    }
}

GameObject* ExplosionSource(const ParticleEmitter& e)
{
    return e.mOwner != nullptr ? static_cast<GameObject*>(e.mOwner) : e.mSource;
}

void CreditOwner(const ParticleEmitter& e)
{
    if (e.mOwner != nullptr)
    {
        // Set, not added, so a second hit restarts the time instead of stacking it.
        e.mOwner->mHitStun = kHitCredit;
    }
}
} // namespace

// Reads the globals the last path test filled in, so it has to run before another test replaces
// them. d is the flight direction and result the value TestPath returned, where 2 means a
// character was hit.
Vector4 ParticleEmitter::ImpactPoint(int32_t result, Vector4 d) const
{
    if (result == 2 && gParticleHitCharacter != nullptr)
    {
        // Halfway between the start of this step and the character's centre, so the blast sits on
        // the side the shot came from.
        return (mPrevPosition + gParticleHitCharacter->mCentre) * 0.5f;
    }
    // Density 3 bursts on the surface; softer stuff lets the blast sink in
    // along the path, harder holds it in front.
    const GameObject* hit = gParticleHit.mOwner;
    // No hit object, or a material outside the table, falls back to density 3, which makes the
    // offset below zero.
    const int32_t material = hit != nullptr ? hit->mMaterialType : -1;
    const float density =
        material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].density : 3.0f;
    // With a unit d, density 1 moves the blast 0.6 further along the path, and density 5 moves it
    // 0.6 back towards where the shot came from.
    return gParticleHit.mPoint + d * ((3.0f - density) * 0.3f);
}

// The shared hit response of the rocket and the wedge. The blast goes to the adjusted impact
// point, but the sound plays at the projectile's own position. Knock and owner credit apply to
// character hits only.
void ParticleEmitter::ExplodeShot(int32_t result, Vector4 d, float size, int32_t sound)
{
    MarkStruck(mPoint, 10);
    const Vector4 p = ImpactPoint(result, d);
    if (result == 2)
    {
        Knock(gParticleHitCharacter);
        CreditOwner(*this);
    }
    SpawnExplosion(p, size, 1, 1.0f, 1.0f, ExplosionSource(*this));
    PlaySoundAt(sound, 1.5f, mPosition);
}

// Runs the path test, then the juice, then the rubber bounce, and draws the streak last, so the
// streak appears in the frame of a hit too.
void ParticleEmitter::UpdateBullet(float)
{
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    // d is needed further down for the streak even when nothing was hit, not just for the hit
    // response.
    const int32_t result = TestPath(0.2f, &d);
    if (result > 0)
    {
        mPoint->mRemoval = 10;
    }
    GO_Character* c = result == 2 ? gParticleHitCharacter : nullptr;
    // Only a hit that hurt draws juice: an invincible or armoured target
    // just shrugs the bullet off.
    if (c != nullptr && c->mHealth != c->mLastHealth)
    {
        Knock(c);
        CreditOwner(*this);
        // The type indexes the colour table, so a value outside it takes the first or last colour
        // instead of reading past the end.
        const int32_t type = std::clamp(c->mType, 0, kCharacterColorCount - 1);
        for (int32_t i = 0; i < 3 && gParticleManager != nullptr; ++i)
        {
            // The same offset places the drop and steers it, so drops fly outward from the centre
            // while also being carried along the bullet's direction.
            const Vector4 j = Jitter(1.2f);
            ParticleEmitter* juice =
                gParticleManager->AddEmitter(108, c->mCentre + j, (d + j) * 0.15f, 1.0f, 1.0f, 0.0f, kWhite);
            juice->mColor = gCharacterColors[type];
        }
    }
    if (result == 1 && gParticleHit.mOwner != nullptr && gParticleHit.mOwner->mMaterialType == kRubber)
    {
        const Vector4 b = BounceDirection(d, 0.0f);
        // The second argument grows with the turn: 0.4 when the bullet comes straight back (dot
        // -1), 0.2 for a right angle, and near 0 for a graze.
        BounceOffHit(b, (1.0f - Vector3DotScalar(b, d)) * 0.2f);
        // Takes back the removal set right after the path test, so a bullet that bounced off
        // rubber stays alive. This has to come after that line.
        mPoint->mRemoval = 0;
    }
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 step = mPosition - mPrevPosition;
    const float m = Vector3LengthScalar(step);
    const Vector4 u = Vector3Normalize(step);
    // Centred on the middle of the step just flown. A step of length 2 puts the streak 1 behind
    // the bullet with a length of 1.4.
    ParticleEmitter* streak = gParticleManager->AddEmitter(107, mPosition - u * (m * 0.5f), d * -0.1f, 1.0f, 1.0f,
                                                           0.0f, kWhite);
    if (streak != nullptr)
    {
        // The streak sprite is symmetric: its angle folds into 0..pi.
        const Vector4 axis = d.y > 0.0f ? VectorSet(-1.0f, 0.0f, 0.0f, 0.0f) : VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        streak->mRotation = Vector2AngleBetweenNormals(d, axis).x;
        streak->mStreakLength = m * 0.7f;
    }
}

void ParticleEmitter::UpdateRocket(float)
{
    // One of sounds 220 to 222. It is drawn on every update, hit or not, so moving it into the
    // branches would change how many numbers are taken from GameRand.
    const int32_t sound = 220 + GameRand() % 3;
    // Liquid sets the rocket off with a smaller blast than a hit does, 1.5 against 2.5. The early
    // return keeps the path test from causing a second explosion in the same update.
    if (mInLiquid > 0.0f)
    {
        MarkStruck(mPoint, 10);
        SpawnExplosion(mPosition, 1.5f, 1, 1.0f, 1.0f, ExplosionSource(*this));
        PlaySoundAt(sound, 1.5f, mPosition);
        return;
    }
    // Without a point the rocket can hit nothing, but it still draws its exhaust and follows its
    // target.
    if (mPoint != nullptr)
    {
        Vector4 d;
        const int32_t result = TestPath(0.2f, &d);
        if (result > 0)
        {
            ExplodeShot(result, d, 2.5f, sound);
        }
    }
    // The exhaust adds 13 particles per update, so it is skipped when the rocket is out of view.
    if (CircleInView(mPosition, 3.0f))
    {
        DrawRocketExhaust();
    }
    // The mesh's homing rocket chases player 0's hero while there is one,
    // and keeps its last target while there is none.
    if (mId == 101 && gPlayers[0] != nullptr && gPlayers[0]->mCharacter != nullptr)
    {
        mTarget = gPlayers[0]->mCharacter;
        mTargetPoint = gPlayers[0]->mCharacter->mCentre;
    }
}

void ParticleEmitter::DrawRocketExhaust()
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 u = Vector3Normalize(mVelocity);
    // From the rocket's position to its tail, taking mSize as the distance.
    const Vector4 back = u * mSize;
    gParticleManager->AddParticle(11, mPosition - back, Jitter(0.18f), 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    for (int32_t i = 0; i < 8; ++i)
    {
        // Each puff sits a quarter of the velocity behind the last. The eight of them reach 1.75
        // velocities past the tail, while the four below stop at 0.75 and scatter far less.
        const Vector4 at = mPosition - (back + mVelocity * (0.25f * static_cast<float>(i)));
        gParticleManager->AddParticle(5, at, Jitter(0.07f), 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector4 at = mPosition - (back + mVelocity * (0.25f * static_cast<float>(i)));
        gParticleManager->AddParticle(6, at, Jitter(0.01f), 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
    }
}

// Works like the rocket without exhaust or homing, and its blast has size 2.5 in liquid as well as
// on a hit.
void ParticleEmitter::UpdateWedge(float)
{
    const int32_t sound = 260 + GameRand() % 3;
    if (mInLiquid > 0.0f)
    {
        MarkStruck(mPoint, 10);
        SpawnExplosion(mPosition, 2.5f, 1, 1.0f, 1.0f, ExplosionSource(*this));
        PlaySoundAt(sound, 1.5f, mPosition);
        return;
    }
    if (mPoint == nullptr)
    {
        return;
    }
    Vector4 d;
    const int32_t result = TestPath(0.2f, &d);
    if (result > 0)
    {
        ExplodeShot(result, d, 2.5f, sound);
    }
}

void ParticleEmitter::UpdateFireBlast(float)
{
    Vector4 d;
    // A blast without a point skips the test and only draws its trail. A result above zero
    // therefore also means mPoint is set.
    const int32_t result = mPoint != nullptr ? TestPath(0.2f, &d) : 0;
    // A splash falls; the blast itself flies straight.
    const bool splash = mGravity != 0.0f;
    if (result > 0)
    {
        mPoint->mRemoval = 10;
        Vector4 at = gParticleHit.mPoint;
        // A splash makes a smaller blast on surfaces, but any hit on a character gets the full
        // size 1.0 below.
        float size = splash ? 0.4f : 1.0f;
        if (result == 2)
        {
            Knock(gParticleHitCharacter);
            at = (mPrevPosition + gParticleHitCharacter->mCentre) * 0.5f;
            size = 1.0f;
        }
        else if (!splash && gParticleManager != nullptr)
        {
            // A grazing hit splashes along the wall; head-on (g below 0.3)
            // never does.
            const Vector4 v = Vector3Normalize(mVelocity);
            const Vector4 n = gParticleHit.mNormal;
            // 0 for a head-on hit and 1 for a path parallel to the wall.
            const float g = 1.0f - std::fabs(Vector3DotScalar(v, n));
            // The reflected direction plus a push away from the wall, which is stronger the more
            // grazing the hit.
            const Vector4 r = Vector3Reflect(v, -n) + n * (g * 0.6f);
            const Vector4 from = mPrevPosition;
            GO_Character* owner = mOwner;
            for (int32_t i = 0; i < 5; ++i)
            {
                // Each of the five tries succeeds with a chance of about g - 0.3. For g = 0.8 that
                // is one in two, so two or three splashes on average.
                if (!(Random01() + 0.3f < g))
                {
                    continue;
                }
                const float vx = RandomRange(-1.0f, 1.0f) * 0.1f + r.x * 0.35f;
                const float vy = RandomRange(-1.0f, 1.0f) * 0.1f + r.y * 0.35f;
                ParticleEmitter* s =
                    gParticleManager->AddEmitter(116, from, VectorSet(vx, vy, 0.0f, 0.0f), 1.0f, 0.5f, 0.0f, kWhite);
                s->mProjectileKind = 0.5f;
                s->mOwner = owner;
                // Nonzero gravity is what marks a splash at the top of this handler, so a splash
                // that hits a wall does not throw off more splashes.
                s->mGravity = -0.015f;
            }
        }
        SpawnExplosion(at, size, 0, 1.0f, 1.0f, ExplosionSource(*this));
        PlaySoundAt(219, 1.0f, mPosition);
    }
    DrawFireBlastTrail();
}

void ParticleEmitter::DrawFireBlastTrail()
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    if (Random01() > 0.4f)
    {
        gParticleManager->AddParticle(11, mPosition, mVelocity * 0.3f + Jitter(0.12f), 1.0f, 1.0f, 0.0f, kWhite, 1.0f,
                                      1);
    }
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        // A glow for this frame only, shrinking from radius 8 to 4 over the
        // first third of a second.
        const float r = 5.0f + 5.0f * std::max(0.0f, 1.0f - 3.0f * mAge);
        gLevel->mLightManager->AddLight(VectorSet(mPosition.x, mPosition.y, -1.0f, mPosition.w),
                                        VectorSet(1.0f, 0.7f, 0.3f, 0.5f), 0.8f * r, 1.4f * r, 0, 0.0f, -0.18f * r,
                                        0.0f);
    }
    const float m = mGravity != 0.0f ? 0.6f : 1.0f;
    // Scales both the spacing and the size, so the trail starts short and small. It is 0.6 at age
    // 0 and reaches full length at about 0.044 seconds.
    const float g1 = std::min(1.0f, mAge * 9.0f + 0.6f);
    for (int32_t i = 0; i < 10; ++i)
    {
        const Vector4 at = mPosition - mVelocity * (static_cast<float>(i) * 0.18f * g1);
        gParticleManager->AddParticle(19, at, Jitter(0.07f), 1.0f, m * g1, 0.0f, kWhite, 1.0f, 1);
    }
    // The second row starts closer to full size, at 0.8, and gets there at about 0.017 seconds.
    const float g2 = std::min(1.0f, mAge * 12.0f + 0.8f);
    for (int32_t i = 0; i < 8; ++i)
    {
        const Vector4 at = mPosition - mVelocity * (static_cast<float>(i) * 0.22f * g2);
        gParticleManager->AddParticle(20, at, Jitter(0.01f), 1.0f, m * g2, 0.0f, kWhite, 1.0f, 1);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        const Vector4 at = mPosition - mVelocity * (static_cast<float>(i) * 0.2f) + Jitter(0.1f);
        gParticleManager->AddEmitter(147, at, mVelocity * 0.1f + Jitter(0.01f), 1.0f, 1.0f, 0.0f, kWhite);
    }
}

void ParticleEmitter::UpdateGunBolt(float)
{
    if (mPoint == nullptr)
    {
        return;
    }
    // The bolt leaves from inside its gun: the gun is never hit, any
    // character may be.
    const Vector4 d = Vector3Normalize(mPoint->mVel);
    // The distance flown this update plus 0.2, so something just ahead of the bolt already counts
    // as hit.
    const float length = Vector3LengthScalar(mPosition - mPrevPosition) + 0.2f;
    const int32_t result = CollideParticleSegment(this, mPrevPosition, d, length, 0, nullptr, 0, mSource);
    if (result > 0)
    {
        mPoint->mRemoval = 10;
        // Sparks burst at the contact point on a surface, but at the centre of a character.
        Vector4 q = gParticleHit.mPoint;
        if (result == 2)
        {
            q = gParticleHitCharacter->mCentre;
            Knock(gParticleHitCharacter);
        }
        SpawnSparkBurst(q, d, 1.0f, 1);
        const int32_t sound = 342 + GameRand() % 3;
        PlaySoundAt(sound, RandomRange(0.5f, 0.6f), mPosition);
    }
    if (CircleInView(mPosition, 3.0f))
    {
        DrawBoltSparks(d);
    }
}

void ParticleEmitter::DrawBoltSparks(Vector4 d)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    // The sparks fan out to alternating sides of the bolt.
    const Vector4 sides[2] = {VectorSet(d.y, -d.x, 0.0f, 0.0f), VectorSet(-d.y, d.x, 0.0f, 0.0f)};
    for (int32_t i = 0; i < 5; ++i)
    {
        // Both rows run ahead of the bolt and end at the same place: the fifth particle at 4 * 0.6
        // and the seventh emitter below at 6 * 0.4 are both 2.4 along d.
        gParticleManager->AddParticle(36, mPosition + d * (static_cast<float>(i) * 0.6f), sides[i % 2] * 0.1f, 1.0f,
                                      2.0f, 0.0f, kWhite, 1.0f, 0);
    }
    for (int32_t i = 0; i < 7; ++i)
    {
        gParticleManager->AddEmitter(124, mPosition + d * (static_cast<float>(i) * 0.4f), sides[i % 2] * 0.05f, 1.0f,
                                     2.0f, 0.0f, kWhite);
    }
}
