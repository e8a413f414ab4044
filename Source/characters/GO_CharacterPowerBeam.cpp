// The coconut's telekinetic beam: it gathers the outline points around its
// aim point through the object grid, lifts the free bodies and characters
// they belong to toward the point, pulls loose particles in, and flings
// everything along the stick when the action is let go.

#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr Vector4 kBeamLight = {0.9f, 0.6f, 0.9f, 0.5f};
constexpr int32_t kLeverDevice = 6;
constexpr int32_t kSoundCoconutLoop = 63;

enum BeamParticle : int32_t
{
    kBeamSparkA = 41,
    kBeamSparkB = 42,
    kAimCore = 43,
    kBeamStream = 125,
    kAimPulse = 126,
    kAimDrift = 127,
    kBeamStreamFast = 128,
    kAimGlow = 129,
    kAimHalo = 130,
};

// Returns null when there is no particle manager. DrawBeam and GlowAtAimPoint ignore the result,
// so an emitter that was not created simply goes undrawn. With bright set, the three colour
// channels are raised by 1.3 after creation and the fourth component is left alone.
ParticleEmitter* Emit(int32_t id, Vector4 at, Vector4 velocity, float alpha, float size, bool bright)
{
    if (gParticleManager == nullptr)
    {
        return nullptr;
    }
    ParticleEmitter* e = gParticleManager->AddEmitter(id, at, velocity, alpha, size, 0.0f, kWhite);
    if (e != nullptr && bright)
    {
        e->mColor.x *= 1.3f;
        e->mColor.y *= 1.3f;
        e->mColor.z *= 1.3f;
    }
    return e;
}

// The counterpart of Emit for plain particles: nothing is handed back, so a spark cannot be
// adjusted after it is added.
void Spark(int32_t id, Vector4 at, Vector4 velocity)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    gParticleManager->AddParticle(id, at, velocity, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
}

// How much of the beam's lift a wet object keeps: all of it dry, falling
// with the square of the dry share to a floor of a quarter.
float LiquidFactor(GameObject* object)
{
    if (object->mSubmergedPoints < 1)
    {
        return 1.0f;
    }
    const GO_Mesh* mesh = AsMesh(object);
    const size_t count = mesh != nullptr ? mesh->mlinepoints.size() : 0;
    // A missing mesh or an empty outline counts as dry, which also keeps the division below from
    // dividing by zero.
    if (count == 0)
    {
        return 1.0f;
    }
    const float dry = 1.0f - static_cast<float>(object->mSubmergedPoints) / static_cast<float>(count);
    // The clamp acts before the second squaring, so the floor is reached with only about 30
    // percent of the points under. Of 10 points, 2 submerged give 0.8, then 0.64, then 0.41; 5
    // submerged give 0.25, raised to 0.5, then 0.25.
    const float f = Clamp(dry * dry, 0.5f, 1.0f);
    return f * f;
}
} // namespace

// The order of the steps matters: GatherBeam fills the per-object sums that HoldBeamObjects
// averages and turns into forces, and only after that do DrawBeam and GlowAtAimPoint read mLifting
// to choose their brightness. A nonzero release adds the throw at the end of the same holding
// pass.
void GO_Character::CoconutPower(float dt, int32_t release)
{
    // Cleared first so that the drawing reflects this call alone. HoldBeamObjects sets it again
    // when it finds a caught object; holding nothing but characters leaves it at 0.
    mLifting = 0;
    const float boost = mSpeedTimer > 0.0f ? 2.0f : 1.0f;
    GatherBeam(dt, boost);
    HoldBeamObjects(dt, release);
    // A reference into the channel array, so the handle Play returns is kept for the next call.
    // Only a slot of -1 starts the loop, which prevents a second copy from playing over the first.
    int32_t& loop = mSoundChannels[kPowerLoopChannel];
    if (loop == -1 && gSoundManager != nullptr)
    {
        loop = gSoundManager->Play(kSoundCoconutLoop, 1.0f, &mPosition, this);
    }
    HoldBeamCharacters(release);
    DrawBeam();
    GlowAtAimPoint(dt);
}

// Every outline point in the cells within reach of the aim point: loose
// particles are pulled in at once, objects sum what the beam found of them.
void GO_Character::GatherBeam(float dt, float boost)
{
    const float reach = mDef != nullptr ? mDef->mPowerRadius : 0.0f;
    // World coordinates serve directly as cell indices, so a cell is one unit wide. An aim x of
    // 10.4 with a reach of 3 gives x0 = 7, a span of 7 and x1 = 14, so columns 7 to 13 are read.
    // No distance test follows: points in the corners of this square count even when they lie
    // beyond the reach.
    const int32_t span = 1 + static_cast<int32_t>(std::floor(2.0f * reach));
    const int32_t x0 = std::max(static_cast<int32_t>(mAimPoint.x - reach), 0);
    const int32_t y0 = std::max(static_cast<int32_t>(mAimPoint.y - reach), 0);
    const int32_t x1 = std::min(x0 + span, kLinePointGridColumns - 1);
    const int32_t y1 = std::min(y0 + span, kLinePointGridRows - 1);
    // The editor state is part of the condition because the link test in the loop calls through
    // it.
    const bool onObject = mFeetClearance < 2.0f && mGroundObject != nullptr && gEditorState != nullptr;
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            // The stored count is capped at the cell's capacity so that the index cannot run past
            // the array.
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t i = 0; i < count; ++i)
            {
                LinePoint* p = gLinePointGrid[y][x][i];
                if (p == nullptr)
                {
                    continue;
                }
                const Vector4 d = mAimPoint - p->mWorldPos;
                const Vector4 n = Vector3Normalize(d);
                const float length = Vector3LengthScalar(d);
                // A point that passes this test is treated as a particle and skips the object sums
                // below.
                if (p->mEmitter != nullptr && p->mEmitter->mPickup == 0 && p->mPointKind < 2)
                {
                    // Particles far off and moving away are pulled hardest.
                    p->mContactCount = 0;
                    // This is 0 for a particle heading straight at the aim point and 2 for one
                    // heading straight away. At 4 units, moving away, the velocity gains 2 * 5 * 4
                    // * 0.005 = 0.2, or 0.4 with the speed boost, which affects nothing else in
                    // this function.
                    const float away = 1.0f - Vector3DotScalar(n, Vector3Normalize(p->mDirection));
                    p->mEmitter->mVelocity += n * (away * 5.0f * length * 0.005f * boost);
                    continue;
                }
                GameObject* owner = p->mOwner;
                if (owner == nullptr || owner->mPinned != 0)
                {
                    continue;
                }
                // n times length is the whole offset to the aim point, so distant points pull
                // harder. This field stays a sum while the next two are averaged later, so more
                // caught points also mean a stronger pull. The dt cancels against the 1 / dt in
                // HoldBeamObjects, which CoconutPower gives the same dt.
                owner->mTelekinesisPullFar += n * (250.0f * dt * length);
                owner->mTelekinesisPointSum += p->mWorldPos;
                owner->mTelekinesisNormalSum += p->mDirection;
                owner->mTelekinesisCount += 1;
                // Lifting what the coconut stands on must not drag the aim
                // point along with the coconut.
                if (onObject && (owner == mGroundObject || gEditorState->AreRigidlyLinked(owner, mGroundObject, 1)))
                {
                    mAimFollowSkip = 1.0f;
                }
            }
        }
    }
}

// Works from the sums alone: a count of at least one marks an object as caught, and the same test
// keeps the averages from dividing by zero. Velocity is damped first, then lift and pull are
// applied, and a release finally replaces them with the throw.
void GO_Character::HoldBeamObjects(float dt, int32_t release)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const float g = InverseFrameScale();
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mMeshType != kMeshStatic || object->mBody == nullptr || object->mTelekinesisCount < 1)
        {
            continue;
        }
        object->mLastHitBy = mPlayerIndex;
        mLifting = 1;
        const float count = static_cast<float>(object->mTelekinesisCount);
        // Written back over the sum, so from here on the field holds the centre of the caught
        // points, not their total.
        object->mTelekinesisPointSum = object->mTelekinesisPointSum / count;
        const Vector4 c = object->mTelekinesisPointSum;
        const Vector4 u = Vector3Normalize(mAimPoint - c);
        // Motion away from the aim point is damped more than motion toward it.
        if (Vector3LengthScalar(object->mVelocity) > 4.0f)
        {
            // The factor is 1.0 for motion straight at the aim point, 0.75 across it and 0.5
            // straight away. The direction is taken from mVelocity, but the velocity being scaled
            // is the one read from the ODE body.
            const float k = (Vector3DotScalar(Vector3Normalize(object->mVelocity), u) + 1.0f) * 0.25f + 0.5f;
            const dReal* v = dBodyGetLinearVel(object->mBody);
            object->SetVelocity2D(k * static_cast<float>(v[0]), k * static_cast<float>(v[1]));
        }
        object->mTelekinesisNormalSum = object->mTelekinesisNormalSum / count;
        const float spin =
            (Vector3DotScalar(Vector3Normalize(object->mTelekinesisNormalSum), u) + 1.0f) * 0.25f + 0.5f;
        object->WakeIfResting();
        const dReal* w = dBodyGetAngularVel(object->mBody);
        // Only the spin about z survives, which keeps the turning in the plane of play.
        dBodySetAngularVel(object->mBody, dReal(0), dReal(0), dReal(spin) * w[2]);
        // The forces are tuned per 1/60 s frame. A frame of no measurable
        // length would make them infinite: the beam holds off for it.
        if (dt > 0.0f)
        {
            // This is 1 at a dt of 0.0166 and 2 at half that, so force times frame length stays
            // the same at different frame rates.
            const float a = 0.0166f / dt;
            const float mass = object->mMass;
            const float wet = LiquidFactor(object);
            object->AddForce(0.0f, a * 20.0f * mass * wet, 0);
            object->AddForceAtPos(0.0f, a * 15.0f * wet * mass, c.x, c.y, 0);
            // The 0.02 leaves a nearly massless object some pull. For a dry object of mass 1 at a
            // = 1 the factor is 0.62 * 0.8 = 0.496.
            const float pull = (mass * 0.6f + 0.02f) * a * 0.8f * wet;
            object->AddForceAtPos(object->mTelekinesisPullFar.x * pull, object->mTelekinesisPullFar.y * pull, c.x,
                                  c.y, 0);
            // A lever also gets a force along the aim point's own velocity, so sweeping the aim
            // moves it beyond what the pull does.
            if (object->mDeviceType == kLeverDevice)
            {
                object->AddForce(mAimVelocity.x * a * 800.0f * mass * wet, mAimVelocity.y * a * 800.0f * mass * wet, 0);
            }
            object->SetLastForce(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // This sits outside the dt test, so a release on a frame of zero length still throws.
        // Velocity and force are zeroed first so that the throw does not add to the motion and
        // lift built up above. With the stick centred the fling is zero.
        if (release != 0)
        {
            const float fling = object->mMass * 5000.0f * 0.5f * g;
            object->SetVelocity2D(0.0f, 0.0f);
            object->SetForce(0.0f, 0.0f, 0);
            object->AddForce(fling * mMoveInput.x, fling * mMoveInput.y, 1);
            object->SetLastForce(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

// Characters are picked by the distance of their centre from the aim point, not by the grid sums.
// Their forces are scaled neither by dt nor by LiquidFactor, unlike those on objects.
void GO_Character::HoldBeamCharacters(int32_t release)
{
    const float reach = mDef != nullptr ? mDef->mPowerRadius : 0.0f;
    const float g = InverseFrameScale();
    const Vector4 follow = mAimPoint - mPrevAimPoint;
    for (GO_Character* other : gCharacters)
    {
        if (other == nullptr || other == this || other->mDead != 0)
        {
            continue;
        }
        other->mLastHitBy = mPlayerIndex;
        if (Vector3LengthScalar(other->mCentre - mAimPoint) > reach)
        {
            continue;
        }
        if (mSpeedTimer > 0.0f)
        {
            other->mLifting = 2;
        }
        const Vector4 moved = other->mPosition - other->mPreviousPosition;
        const Vector4 m = Vector3Normalize(moved);
        const Vector4 t = mAimPoint - other->mCentre;
        const float length = Vector3LengthScalar(t);
        const Vector4 u = Vector3Normalize(t);
        // Zero for movement toward or across the direction to the aim point, rising to 1 for
        // movement straight away from it.
        const float q = std::max(-Vector3DotScalar(m, u), 0.0f);
        const float mass = other->mMass;
        other->AddForce(0.0f, mass * 50.0f, 0);
        // At mass 1 and 2 units away this is 90 * 13 = 1170 for a character moving straight away
        // and 40 * 13 = 520 for one closing in.
        const float toward = mass * (50.0f * q + 40.0f) * (6.0f * length + 1.0f);
        other->AddForce(u.x * toward, u.y * toward, 0);
        // Because q is zero while closing in, this brake works only against movement away from the
        // aim point.
        other->AddForce(-moved.x * mass * q * 500.0f, -moved.y * mass * q * 500.0f, 0);
        other->AddForce(follow.x * 40.0f * mass, follow.y * 40.0f * mass, 0);
        other->mPowerLiftTime = 0.1f;
        if (release != 0)
        {
            const float fling = mass * 5000.0f * 0.5f * g;
            other->SetVelocity2D(0.0f, 0.0f);
            other->SetForce(0.0f, 0.0f, 0);
            other->AddForce(fling * mMoveInput.x, fling * mMoveInput.y, 1);
        }
    }
}

// The beam from the hand to the aim point, and its lights.
void GO_Character::DrawBeam()
{
    mAimDir = Vector3Normalize(mAimPoint - mCentre);
    const Vector4 start = mHandsPoint + mAimDir * 2.0f;
    const float distance = Vector3LengthScalar(start - mAimPoint);
    // A start 3 units or less from the aim point draws no steps. At 6.5 units there are floor(4.5)
    // = 4, one per unit, so the stream ends at least 3 units short, where GlowAtAimPoint places
    // its ring.
    const int32_t steps = distance > 3.0f ? static_cast<int32_t>(std::floor(distance - 3.0f + 1.0f)) : 0;
    const int32_t stream = mSpeedTimer != 0.0f ? kBeamStreamFast : kBeamStream;
    const Vector4 side = VectorSet(-mAimDir.y, mAimDir.x, 0.0f, 0.0f);
    for (int32_t i = 0; i < steps; ++i)
    {
        // The last step is shifted only backward, so it cannot run into that ring.
        const float r = i == steps - 1 ? RandomRange(-0.5f, 0.0f) : RandomRange(-0.5f, 0.5f);
        const Vector4 at = start + mAimDir * (static_cast<float>(i) + r);
        const Vector4 p = Random01() > 0.5f ? side : -side;
        // The sideways speed grows along the beam, from 0.01 at i = 0 to 0.04 at i = 10, so the
        // stream widens toward the aim point.
        const float e = static_cast<float>(i) * 0.003f + 0.01f;
        Emit(stream, at, p * e, 1.0f, 1.0f, mLifting != 0);
        // Both directions are emitted, so the random choice of p decides only the side of the two
        // sparks.
        Emit(stream, at, p * -e, 1.0f, 1.0f, mLifting != 0);
        const float f = RandomRange(2.0f, 2.5f);
        const Vector4 v = (p + mAimDir * f) * 0.03f + mMoveInput * 0.1f;
        Spark(kBeamSparkA, at + p * 0.1f, v);
        Spark(kBeamSparkB, at + p * 0.1f, v);
    }
    if (gLevel != nullptr && gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(start, kBeamLight, 3.0f, 7.0f, 0, 0.0f, -0.7f, 0.0f);
        gLevel->mLightManager->AddLight(mAimPoint, kBeamLight, 5.0f, 9.0f, 0, 0.0f, -0.7f, 0.0f);
    }
}

void GO_Character::GlowAtAimPoint(float dt)
{
    const bool lifting = mLifting != 0;
    const Vector4 drift = mMoveInput * 0.15f;
    // The charge timer doubles as the glow's 0.1 s pulse clock.
    if (mPowerShotTime > 0.1f)
    {
        mPowerShotTime = 0.0f;
        Emit(kAimPulse, mAimPoint, drift, 0.5f, 1.0f, false);
    }
    Emit(kAimDrift, mAimPoint, drift, 1.0f, 1.0f, false);
    Emit(kAimGlow, mAimPoint, kZero, 1.0f, 3.2f, lifting);
    Emit(kAimHalo, mAimPoint, kZero, 1.0f, 1.0f, false);
    Spark(kAimCore, mAimPoint, kZero);
    const int32_t stream = mSpeedTimer != 0.0f ? kBeamStreamFast : kBeamStream;
    for (int32_t i = 0; i < 25; ++i)
    {
        const float dx = RandomRange(-1.0f, 1.0f);
        const float dy = RandomRange(-1.0f, 1.0f);
        // Normalizing puts every point on a circle, here 3 units around the aim point, and the
        // velocities below carry the particles outward from it.
        const Vector4 d = Vector3Normalize(VectorSet(dx, dy, 0.0f, 0.0f));
        const Vector4 at = mAimPoint + d * 3.0f;
        const Vector4 v = d * 0.05f + mMoveInput * 0.1f;
        Spark(kBeamSparkA, at, v);
        Spark(kBeamSparkB, at, v);
        Emit(stream, at, d * 0.03f, 1.0f, 1.0f, lifting);
    }
    // Advanced after the pulse test, so this frame's time is first seen by a later call.
    mPowerShotTime += dt;
}
