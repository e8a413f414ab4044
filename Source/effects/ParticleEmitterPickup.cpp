// The pickups' own frame: every collectable of a level is an emitter with
// mPickup set. It falls (dropped pickups), pulses and sparkles while it
// waits, rides on moving objects, and once a character has claimed it and
// the pull has brought it close it grants its effect and ends.

#include "effects/ParticleEmitter.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int32_t kSparkle = 171;

// The pool particle each pickup leaves as its trail, or -1 for none.
int32_t TrailParticleOf(int32_t id)
{
    switch (id)
    {
    case 132: return 44;
    case 135: return 47;
    case 136: return 48;
    case 137: return 49;
    case 138: return 50;
    case 181: return 79;
    case 182: return 80;
    case 183: return 81;
    case 184: return 82;
    case 185: return 83;
    default: return -1;
    }
}

// The pulse's swell: 0..1, peaking once per period.
float PulseSwell(float u)
{
    const float half = (std::sin(kTwoPi * u) + 1.0f) * 0.5f;
    return half * half;
}

// The object a pickup may ride: below the point within the length, moving
// on a path or held by an anchored cluster; null otherwise.
GameObject* RideableBelow(Vector4 from, float length)
{
    RayHit hit;
    if (!gLevel->RayCast(from, VectorSet(0.0f, -1.0f, 0.0f, 0.0f), length, &hit, kRayBothWithPictures, nullptr))
    {
        return nullptr;
    }
    GameObject* object = hit.mOwner;
    return object != nullptr && (object->mOnPath != 0 || object->mAnchorState > 0) ? object : nullptr;
}
} // namespace

int32_t ParticleEmitter::UpdatePickup(float dt)
{
    const Vector4 start = mPosition;
    if (mFallSpeed > 0 && !FallPickup(dt))
    {
        mLife = 0.0f;
        mActive = 0;
        return 0;
    }
    if (mPulsePeriod > 1.0f)
    {
        PulsePickup(dt);
    }
    if (mTarget != nullptr)
    {
        mClaimTime += dt;
        if (mTarget->mObjectKind == kObjectKindCharacter && mId != kSparkle)
        {
            auto* character = static_cast<GO_Character*>(mTarget);
            if (ClaimedPickupArrives(character) && GrantPickup(character))
            {
                mLife = -0.1f;
                return 0;
            }
        }
    }
    else if (mId != kSparkle)
    {
        RidePickup();
        if (mId == 133)
        {
            const float a = mPickupVector.w > 0.0f ? 0.3f : 0.01f;
            mPosition.y += 0.5f * a * std::sin(4.0f * mAge);
        }
    }
    LeavePickupTrail(start);
    return 1;
}

// A dropped pickup falls until it meets an outline; false when it did.
bool ParticleEmitter::FallPickup(float dt)
{
    mPosition.y -= static_cast<float>(mFallSpeed) * dt;
    mPosition.z = 0.0f;
    mPosition.w = 0.0f;
    const LinePoint* ground = FindNearestGridPoint(mPosition, nullptr, nullptr, 1, 0);
    if (ground == nullptr)
    {
        return true;
    }
    const float dx = ground->mWorldPos.x - mPosition.x;
    const float dy = ground->mWorldPos.y - mPosition.y;
    return !(std::sqrt(dx * dx + dy * dy) < 0.4f);
}

void ParticleEmitter::PulsePickup(float dt)
{
    const float period = mPulsePeriod;
    if (mId != 133 && mId != 136)
    {
        const bool passesHalf = mPulseTime > 0.5f && mPulseTime - 0.75f * dt < 0.5f;
        mPulseTime -= 0.75f * dt;
        if (mPulseTime < 0.0f)
        {
            mPulseTime += period;
        }
        const float u = mPulseTime / period;
        const float s = PulseSwell(u);
        mColor = VectorSet(0.9f, 0.8f, 0.9f, 1.0f) * (1.0f + 0.3f * s);
        mRotation = -kTwoPi * u - std::numbers::pi_v<float>;
        if (mRotation < -kTwoPi)
        {
            mRotation += kTwoPi;
        }
        mSize = 0.6f + 0.25f * s;
        mRotationSpeed = 0.0f;
        // The extra time flashes as its clock passes the half second.
        if (mId == 134 && passesHalf && gParticleManager != nullptr)
        {
            for (int32_t flash : {172, 173})
            {
                ParticleEmitter* e = gParticleManager->AddEmitter(flash, mPosition, Vector4{}, 1.0f, 1.0f, 0.0f,
                                                                  VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
                e->mSize *= 0.2f;
                e->mGrowth *= 0.2f;
            }
        }
        return;
    }
    mPulseTime -= dt;
    if (mPulseTime < 0.0f)
    {
        mPulseTime += period;
    }
    const float s = PulseSwell(mPulseTime / period);
    mColor.w = 0.9f + 0.3f * s;
    mSize = 0.8f + 0.3f * s;
    // A spin kick at each pulse that dies away.
    const float kick = 0.5f + 8.0f * s;
    mRotationSpeed = kick > mRotationSpeed ? kick : mRotationSpeed - 2.5f * dt;
    if (s - 0.5f > Random01())
    {
        if (mId == 133)
        {
            SparkleAround(0.1f * s + 0.02f, 0.0f);
        }
        else
        {
            SparkleAround(0.1f * s + 0.2f, 0.2f);
        }
    }
}

// One idle sparkle that drifts back to the pickup.
void ParticleEmitter::SparkleAround(float spread, float colorJitter)
{
    if (gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 at =
        mPosition + VectorSet(RandomRange(-0.3f, 0.3f), RandomRange(-0.3f, 0.3f), 0.0f, 0.0f);
    const Vector4 velocity = VectorSet(RandomRange(-spread, spread), RandomRange(-spread, spread), 0.0f, 0.0f);
    ParticleEmitter* sparkle =
        gParticleManager->AddEmitter(kSparkle, at, velocity, 1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    if (colorJitter > 0.0f)
    {
        sparkle->mColor.x += RandomRange(-colorJitter, colorJitter);
        sparkle->mColor.y += RandomRange(-colorJitter, colorJitter);
        sparkle->mColor.z += RandomRange(-colorJitter, colorJitter);
    }
    sparkle->mPickup = 1;
    sparkle->mTargetPoint = mPosition;
    sparkle->mPull = 0.01f;
    sparkle->mPullDistance = 0.001f;
}

// A claimed pickup grows and brightens with its distance from the
// character; true once it is close enough (the allowance grows with the
// time since the claim), or at once under a character falling fast.
bool ParticleEmitter::ClaimedPickupArrives(GO_Character* character)
{
    const float d = Clamp(Vector3LengthScalar(mPosition - character->mCentre), 0.1f, 10.0f);
    if (gParticleManager != nullptr && mId >= 0 && mId < ParticleManager::kBehaviorCount)
    {
        const ParticleBehavior& b = gParticleManager->mBehaviors[mId];
        mSize = std::fmax(0.25f * d * b.mStartSize, 0.4f);
        mColor = b.mStartColor * (1.0f + 0.2f * d);
    }
    const float speed = Vector3LengthScalar(character->mVelocity);
    return d < character->mSize + 0.3f + mClaimTime * (1.0f + 0.05f * speed) || character->mVelocity.y < -40.0f;
}

// An idle pickup follows an object moving under it, keeping its offset. The
// casts run only while the editor is open, in the level's first frames and
// while it rides, so a resting pickup casts nothing.
void ParticleEmitter::RidePickup()
{
    if (gLevel == nullptr)
    {
        return;
    }
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    const bool riding = mPickupVector.w > 0.0f;
    if (!editorOpen && gLevel->mRebindCountdown == 0 && !riding)
    {
        return;
    }
    if (GameObject* below = RideableBelow(mPosition, 5.0f))
    {
        if (!riding)
        {
            mPickupVector = mPosition - below->mPosition;
        }
        mPickupVector.w = 1.0f;
        mPosition.x = below->mPosition.x + mPickupVector.x;
        mPosition.y = below->mPosition.y + mPickupVector.y;
        return;
    }
    if (riding)
    {
        // The object slid from under it: one last look to either side.
        for (float side : {-2.0f, 2.0f})
        {
            if (GameObject* near = RideableBelow(VectorSet(mPosition.x + side, mPosition.y, 0.0f, 0.0f), 6.0f))
            {
                mPosition.x = near->mPosition.x + mPickupVector.x;
                mPosition.y = near->mPosition.y + mPickupVector.y;
            }
        }
    }
    mPickupVector = Vector4{};
}

void ParticleEmitter::LeavePickupTrail(Vector4 start)
{
    const int32_t particle = TrailParticleOf(mId);
    if (particle < 0 || gParticleManager == nullptr)
    {
        return;
    }
    Vector4 color = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    if (mId == 137)
    {
        const Vector4 player = gUIState != nullptr ? gUIState->CurrentPlayerColor() : color;
        color = VectorSet(player.x + 0.3f, player.y + 0.3f, player.z + 0.3f, 0.9f);
    }
    const Vector4 velocity = (mPosition - mPrevPosition) * (0.5f * InverseFrameScale());
    gParticleManager->AddParticle(particle, start, velocity, 1.0f, 1.0f, 0.0f, color, 1.0f, 0);
}
