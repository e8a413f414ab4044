// What an emitter does to others: the path test against the level and the
// characters with its pushes and damage, the burst of a touched pickup and
// the drops a liquid emitter breaks into.

#include "effects/ParticleEmitter.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/FindNearestCharacter.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

// Tests a stretch of an emitter's path and applies the consequences to what it meets.
// CollideParticleSegment clears the two globals here, casts against the level, lets SortLevelHit
// push movable bodies aside, looks for a character, and passes the chosen target to HitMesh or
// HitCharacter. The globals describe the latest test alone, so a caller has to read them before
// testing again. SpawnDroplets and BurstOnTouch stand apart from this: they turn an emitter's
// state into new particles through gParticleManager.
RayHit gParticleHit;
GO_Character* gParticleHitCharacter = nullptr;

namespace
{
constexpr int32_t kLeverDevice = 6;
constexpr int32_t kLaserGunDevice = 9;

bool IsStatic(const GameObject* object)
{
    return object->mBody == nullptr;
}

// The mesh a Laser Gun's beam passes through: the gun's first linked object.
bool IsLinkedTo(const GameObject* device, const GameObject* object)
{
    return !device->mObjects.empty() && device->mObjects.front() != nullptr &&
           device->mObjects.front()->mObject == object;
}

// A start behind the surface of a big static shape (the path began inside
// it): the hit is the shape's surface point nearest the start.
void FindSurfaceBehindStart(Vector4 start)
{
    LinePoint* p = FindNearestGridPoint(start, nullptr, nullptr, 2, 0);
    if (p == nullptr || p->mPointKind != 2 || p->mOwner == nullptr)
    {
        return;
    }
    GameObject* owner = p->mOwner;
    const GO_Mesh* mesh = dynamic_cast<const GO_Mesh*>(owner);
    // Limits the fallback to large fixed shapes with more than 15 line points; devices, bracket
    // parts and objects with a picture object are left out.
    if (mesh == nullptr || !IsStatic(owner) || !(owner->mRadius > 1.0f) || owner->mPartOfBracket != 0 ||
        owner->mDeviceType >= 0 || mesh->mlinepoints.size() <= 15 || owner->mPicObject >= 0)
    {
        return;
    }
    const Vector4 n = p->mWorldNormal;
    const Vector4 away = Vector3Normalize(start - p->mWorldPos);
    // A start behind the surface lies against the normal: with the point at the origin, normal (0,
    // 1) and start (0, -0.5), the product is -1 and the search goes on.
    if (!(away.x * n.x + away.y * n.y < 0.0f))
    {
        return;
    }
    const Vector4 from = p->mWorldPos - n * 0.01f;
    const Vector4 toward = start - from;
    const float length = Vector3LengthScalar(toward);
    RayHit back;
    // Casts from just inside the surface back to the start. If something lies between them, the
    // start is not directly behind this surface and the miss stands.
    if (gLevel->RayCast(from, Vector3Normalize(toward), length, &back, 0, nullptr, nullptr, 0, 0, 1, 1) ||
        !(length < 9999.9f))
    {
        return;
    }
    // Written only after all the checks, so a rejected candidate leaves gParticleHit as a miss.
    gParticleHit.mPoint = p->mWorldPos;
    gParticleHit.mNormal = n;
    gParticleHit.mDistance = length;
    gParticleHit.mOwner = owner;
    gParticleHit.mHit = true;
}

// The character's share of a hit: push, damage and credit.
void HitCharacter(ParticleEmitter* e, GO_Character* character, Vector4 direction, float length)
{
    // These states suppress the push alone; damage and credit below still apply.
    if (!(character->mBurrowTimer > 0.0f) && character->mHoldingRope == 0 && character->mClingState == 0 &&
        character->mScrambling == 0)
    {
        const float push = e->mSize * e->mForce * length;
        character->AddForce(direction.x * push, direction.y * push, 1);
    }
    const float defence = character->mDef != nullptr ? character->mDef->mDefense : 0.0f;
    // Defence takes a tenth of the damage per point: damage 2 against defence 4 gives 1.2. At 10
    // or more nothing is left and the block below is skipped.
    float damage = (10.0f - defence) * e->mDamage * 0.1f;
    int32_t kind = 0;
    if (damage > 0.0f)
    {
        if (e->mId == 109)
        {
            kind = 2;
            if (character->mType == 3)
            {
                damage *= 0.3f;
            }
        }
        // These ids do no damage through this path but still push and leave credit.
        if (e->mId >= 158 && e->mId <= 160)
        {
            damage = 0.0f;
        }
        if (e->mId == 102)
        {
            // For id 102 the tested length counts too: length 3 and damage 2 give 1.98 - 0.75 =
            // 1.23, while at length 1 the result is clamped to 0.
            damage = Clamp(length * 0.33f * damage - 0.75f, 0.0f, 10.0f);
        }
        // Here the damage is added to a running total on the character instead of going through
        // ApplyDamage.
        if (e->mId == 106 && gUIState != nullptr && gUIState->mSpaceLevel != 0)
        {
            character->mAccumulatedDamage += damage;
        }
        else if (damage > 0.0f)
        {
            character->ApplyDamage(damage, kind, nullptr);
        }
    }
    if (e->mOwner != nullptr)
    {
        // Credit follows any hit by an owned emitter, even one that did no damage.
        character->mLastHitBy = e->mOwner->mPlayerIndex;
    }
}

// The level's share of a hit: push at the hit point, device damage, credit.
void HitMesh(ParticleEmitter* e, Vector4 direction, float length, GameObject* ignored)
{
    GameObject* mesh = gParticleHit.mOwner;
    if (mesh == nullptr)
    {
        return;
    }
    // The cosine of the angle between the path and the inward normal: 1 head-on, 0.5 at 60
    // degrees, 0 when grazing or leaving the surface.
    float f = Clamp(-(direction.x * gParticleHit.mNormal.x + direction.y * gParticleHit.mNormal.y +
                      direction.z * gParticleHit.mNormal.z),
                    0.0f, 1.0f);
    if (mesh->mDeviceType == kLeverDevice)
    {
        // A lever takes the full push from any angle, so a glancing hit moves it as hard as a
        // square one.
        f = 1.0f;
    }
    if (e->mNoPush == 0)
    {
        const float push = e->mSize * e->mForce * length * f;
        mesh->AddForceAtPos(direction.x * push, direction.y * push, gParticleHit.mPoint.x, gParticleHit.mPoint.y,
                            0);
    }
    // Id 121 does no device damage to a laser gun, though the push and the credit still apply.
    const bool laserHitByBlast = mesh->mDeviceType == kLaserGunDevice && e->mId == 121;
    if (mesh->mDeviceType >= 0 && !laserHitByBlast)
    {
        if (GO_Mesh* device = dynamic_cast<GO_Mesh*>(mesh))
        {
            device->TakeParticleDamage(e);
        }
    }
    if (e->mOwner != nullptr)
    {
        mesh->mLastHitBy = e->mOwner->mPlayerIndex;
    }
    (void)ignored;
}

// Step 3: movable meshes are pushed rather than hit; false when the whole
// test ends with nothing hit.
bool SortLevelHit(ParticleEmitter* e, Vector4 direction, float length, GameObject* ignored)
{
    // Handles the cases where a level hit should not stop the emitter. Clearing mHit lets the
    // character search still produce a result, but mOwner and mPoint keep their values, so callers
    // must go by the returned result and not by mOwner. An owner that gets past here with mHit set
    // has no body.
    GameObject* mesh = gParticleHit.mOwner;
    if (!gParticleHit.mHit || mesh == nullptr)
    {
        return true;
    }
    if (!IsStatic(mesh) && e->mOwner != nullptr && e->mOwner->mCarried == mesh)
    {
        // Meeting the body its owner carries ends the whole test, so no character further along is
        // hit either.
        return false;
    }
    if (ignored != nullptr && ignored->mDeviceType == kLaserGunDevice && IsLinkedTo(ignored, mesh))
    {
        gParticleHit.mHit = false;
        return true;
    }
    // What emitted the particle is never hit, so it is not pushed either: a
    // laser top's bolts leave from behind its centre and cross its outline,
    // and a push there would set off each bolt's blast on its own gun.
    if (mesh == e->mSource)
    {
        gParticleHit.mHit = false;
        return true;
    }
    if (IsStatic(mesh))
    {
        return true;
    }
    // Unlike HitMesh, this push ignores the angle of the hit and mNoPush.
    const float push = length * e->mForce * e->mSize;
    mesh->AddForce(direction.x * push, direction.y * push, 0);
    gParticleHit.mHit = false;
    // As the hit on a movable body is cleared, the caller may see 0, so the blast of id 121 has to
    // be set off here.
    if (e->mId == 121)
    {
        SpawnExplosion(e->mPosition, 2.0f, 1, 1.0f, 1.0f);
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(219, 1.0f, &e->mPosition, nullptr);
        }
    }
    return true;
}
} // namespace

// Returns 0 for nothing, 1 for the level and 2 for a character. Direction should be of unit
// length, since the end of the character search is start + direction * length.
int32_t CollideParticleSegment(ParticleEmitter* e, Vector4 start, Vector4 direction, float length,
                               int32_t characterKind, GO_Character* excluded, int32_t rayFlags,
                               GameObject* ignored)
{
    // Reset before the early return, so a test that cannot run does not leave the previous hit
    // behind.
    gParticleHit = RayHit();
    gParticleHitCharacter = nullptr;
    if (e == nullptr || gLevel == nullptr)
    {
        return 0;
    }
    gLevel->RayCast(start, direction, length, &gParticleHit, rayFlags, nullptr, nullptr, 0, 0, 1, 1);
    // Id 105 goes without the fallback, so when it starts inside a shape the missed cast stays a
    // miss.
    if (!gParticleHit.mHit && e->mId != 105)
    {
        FindSurfaceBehindStart(start);
    }
    if (!SortLevelHit(e, direction, length, ignored))
    {
        return 0;
    }
    // The path runs forward from the start, as the level cast does.
    GO_Character* character =
        FindNearestCharacter(start, start + direction * length, characterKind, excluded, 1.0f);
    if (gParticleHit.mHit && gParticleHit.mOwner != nullptr && gParticleHit.mOwner == e->mSource)
    {
        gParticleHit.mHit = false;
    }
    // The excluded character is the caller's choice and need not be the owner, so the owner is
    // ruled out separately.
    if (character != nullptr && character == e->mOwner)
    {
        character = nullptr;
    }
    int32_t result = gParticleHit.mHit ? 1 : 0;
    if (character != nullptr)
    {
        const float characterDistance = Vector3LengthScalar(character->mCentre - start);
        const float hitDistance = Vector3LengthScalar(gParticleHit.mPoint - start);
        result = !gParticleHit.mHit || characterDistance > hitDistance ? 2 : 1;
    }
    if (result == 2)
    {
        // Set for result 2 alone, which lets callers use the pointer without a null check in that
        // case.
        gParticleHitCharacter = character;
    }
    // With the editor active the result and the globals are still filled in, but HitMesh and
    // HitCharacter do not run.
    if (result == 0 || (gEditorState != nullptr && gEditorState->mActive))
    {
        return result;
    }
    if (result == 1)
    {
        HitMesh(e, direction, length, ignored);
    }
    else
    {
        HitCharacter(e, character, direction, length);
    }
    return result;
}

void ParticleEmitter::SpawnDroplets()
{
    // Truncation toward zero makes this 3 to 5 drops: a draw of 0.1 gives 3 - 0, a draw of 0.9
    // gives 3 - (-2) = 5.
    const int32_t n = 3 - static_cast<int32_t>(Random01() * -3.0f);
    // Other ids get -1, which skips the loop, yet the emitter still ends below.
    const int32_t particle = mId == 120 ? 27 : mId == 119 ? 33 : -1;
    for (int32_t i = 0; particle >= 0 && gParticleManager != nullptr && i < n; ++i)
    {
        // Drops sit side by side 0.03 apart, from -0.1 for the first to +0.02 for a fifth.
        const Vector4 at = VectorSet(mPosition.x - 0.1f + 0.03f * static_cast<float>(i), mPosition.y, mPosition.z,
                                     mPosition.w);
        gParticleManager->AddParticle(particle, at, mVelocity * 0.3f, 1.0f, 1.0f, 0.0f,
                                      VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    }
    mLife = 0.0f;
    // ReactToLiquid bursts drops only while mActive is above zero, so clearing it prevents a
    // second burst.
    mActive = 0;
}

void ParticleEmitter::BurstOnTouch(GO_Character* character)
{
    // Only the seven pickups have a colour; tokens and other drops pass.
    if (mId < 132 || mId > 138 || gParticleManager == nullptr || character == nullptr)
    {
        return;
    }
    // The id check above keeps the index within 0 to 6.
    const Vector4 color = gEffectColors[mId - 132];
    // Sorts the ids into three strengths used down to the throw: 135 to 138 are the strongest, 133
    // and 134 the weakest, and 132 lies between them.
    const bool ring = mId >= 135;
    const bool small = mId == 133 || mId == 134;
    if (ring)
    {
        for (int32_t i = 0; i < 200; ++i)
        {
            const float r = RandomRange(0.0f, 0.3f);
            const float dx = RandomRange(-1.0f, 1.0f);
            const float dy = RandomRange(-1.0f, 1.0f);
            const Vector4 dir = Vector3Normalize(VectorSet(dx, dy, 0.0f, 0.0f));
            const float speed = RandomRange(0.08f, 0.2f);
            PoolParticle* p = gParticleManager->AddParticle(55, mPosition + dir * r, dir * speed, 1.0f, 1.0f, 0.0f,
                                                            VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
            if (p != nullptr)
            {
                // Particles are added white and tinted afterwards, at half the effect colour's
                // alpha; the pointer is checked because no particle may come back.
                p->mColor = VectorSet(color.x, color.y, color.z, color.w * 0.5f);
            }
        }
    }
    if (!small)
    {
        PoolParticle* p = gParticleManager->AddParticle(56, mPosition, Vector4{}, 1.0f, 1.0f, 0.0f,
                                                        VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        if (p != nullptr)
        {
            p->mColor.x = color.x * 1.2f;
            p->mColor.y = color.y * 1.2f;
            p->mColor.z = color.z * 1.2f;
        }
    }
    ParticleEmitter* glow = gParticleManager->AddEmitter(139, mPosition, Vector4{}, 1.0f, 1.0f, 0.0f, color);
    glow->mColor = color;
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        const Vector4 at = VectorSet(mPosition.x, mPosition.y, mPosition.z - 4.0f, mPosition.w);
        gLevel->mLightManager->AddLight(at, color, 8.0f, small ? 12.0f : 18.0f, 2, small ? 60.0f : 40.0f, 0.0f,
                                        0.0f);
    }
    // Points from the character to the pickup, so the pickup is thrown away from whoever touched
    // it.
    const Vector4 d = Vector3Normalize(mPosition - character->mCentre);
    const float s = ring ? 0.6f : small ? 0.2f : 0.4f;
    const float a = ring ? 0.1f : small ? 0.03f : 0.07f;
    const float b = ring ? 0.3f : small ? 0.05f : 0.2f;
    // The character adds 2% of its own velocity: moving at 10 adds 0.2 to a throw of 0.2 to 0.6.
    // The jitter that follows is wider vertically than horizontally.
    const Vector4 v = character->mVelocity * 0.02f + d * s;
    mVelocity.x = v.x + RandomRange(-a, a);
    mVelocity.y = v.y + RandomRange(-b, b);
    mVelocity.z = v.z;
    mVelocity.w = v.w;
}
