// A jump request turned into the jump the situation calls for: a leap out
// of liquid, a swim stroke, letting go of or kicking off a clung wall, the
// kiwi's transit jump, the wall test (which climbs a ledge, steps up or arms
// a kick-off) and the ordinary jump; then the stomp and its damage.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/FindNearestCharacter.h"
#include "characters/GO_CharacterJumpShared.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

using namespace CharacterJump;

namespace
{
constexpr int32_t kLeverDevice = 6;
constexpr int32_t kSoundSwimStroke = 114;
constexpr int32_t kSoundStompWhoosh = 114;
constexpr int32_t kSoundRubberMaxJump = 91;
constexpr int32_t kSoundJumpStomp = 947;
constexpr int32_t kSoundWaterJump = 291;
constexpr int32_t kSoundRopeRelease = 320;
constexpr int32_t kSoundKiwiKickOff = 54;
constexpr int32_t kSoundSplash = 106;

// The ordinary jump's two sounds by type, and the first one's volume.
struct JumpSounds
{
    int32_t first;
    float firstVolume;
    int32_t second;
};

bool JumpSoundsOf(int32_t type, JumpSounds* sounds)
{
    switch (type)
    {
    case kTypeCherry:
        *sounds = {264, 0.4f, 48};
        return true;
    case kTypeKiwi:
        *sounds = {251, 0.4f, 50};
        return true;
    case kTypeCoconut:
        *sounds = {249, 0.4f, 49};
        return true;
    case kTypeCarrot:
        *sounds = {251, 0.3f, 51};
        return true;
    default:
        return false;
    }
}

float LevelClock()
{
    return gLevel != nullptr ? gLevel->mClock : 0.0f;
}
} // namespace

void GO_Character::BeginJumpState(int32_t frames, float airPushLock)
{
    mJumpFrames = frames;
    mOnGround = 0;
    mJumping = 1;
    mAirPushLock = airPushLock;
    mJumpPressTime = 0.0f;
    mAirTime = 0.0f;
}

void CharacterJump::PlayJumpSound(int32_t id, float volume)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(id, volume, nullptr, nullptr);
    }
}

void GO_Character::Jump(float strength, int32_t allowLedge, int32_t bounce)
{
    // 1. Just below the level's floor with a contact counts as standing.
    if (mPosition.y > -2.0f && mPosition.y < -1.0f && mHasContact != 0)
    {
        mOnGround = 1;
    }
    // 2. Refusals.
    if (mRopeReleaseTime < 0.5f || LevelClock() < 0.9f || IsDead() || mCarrying != 0)
    {
        return;
    }
    // 3 and 4. Liquid.
    if (mTransitTimer <= 0.0f)
    {
        if (LeavesLiquidAhead())
        {
            StartJump(0.0f);
            return;
        }
        if (mSwimState >= 1 && mHoldingRope == 0)
        {
            SwimStroke();
            return;
        }
        if (mSwimState == 1)
        {
            return;
        }
    }
    // 5 and 6. A clung wall.
    const float stick = std::hypot(mMoveInput.x, mMoveInput.y);
    if (mClingState > 0 && stick < 0.1f)
    {
        LetGoOfClungWall();
        return;
    }
    if (mClingState > 0 && stick > 0.1f)
    {
        KickOffClungWall();
        return;
    }

    // 7. What the situation is.
    const bool onRope = mHoldingRope != 0;
    const Vector4 probe = mProbeHits[0].mPoint;
    const bool rubberHigh = mOnRubber != 0.0f && mVelocity.y > 2.0f && mGroundPoint != nullptr &&
                            std::hypot(probe.x - mPosition.x, probe.y - mPosition.y) < 2.5f;
    bool forced = false;
    if (mOnGround == 0)
    {
        const float depth = mSize + 1.0f + Clamp(-0.1f * mVelocity.y, 0.0f, 3.0f);
        GO_Character* below =
            FindNearestCharacter(mCentre, mCentre - VectorSet(0.0f, depth, 0.0f, 0.0f), 0, this, 1.0f);
        forced = below != nullptr && std::hypot(below->mTopPoint.x - mPosition.x, below->mTopPoint.y - mPosition.y) < 5.0f;
    }
    forced = forced || (mTouchObject != nullptr && mTouchObject->mObjectKind == kObjectKindCharacter);
    forced = forced || (mBurrowTimer > 0.0f && mTerrainCutTimer > 0.0f && mAirTime > 0.3f);
    forced = forced ||
             (mOnGround == 0 && mFeetClearance < 0.5f && -mFeetClearance > 0.2f * mGroundCarry.y);
    const bool lever =
        mTouchObject != nullptr && mTouchObject->mDeviceType == kLeverDevice && mTouchObject->mPicIndex == 1;
    LinePoint* surface = nullptr;
    if (mJumpPress <= 0.0f)
    {
        surface = FindJumpSurfacePoint();
        if (surface != nullptr)
        {
            const bool boost = mTransitTimer > 0.0f
                                   ? Vector3LengthScalar(surface->mWorldPos - mCentre) < 7.0f &&
                                         mVelocity.y > 0.0f && mAirTime > 0.3f
                                   : mBounceObject != nullptr && mJumpPressTime > 0.0f && mVelocity.y > 25.0f;
            if (boost)
            {
                mJumpPress = 1.0f;
            }
        }
    }

    // 8. The kiwi's transit jump.
    if (mTransitTimer > 0.0f && mTransitCarrier != nullptr && strength > 0.0f &&
        (mJumpPressTime > 0.0f || mJumpFrames < 2))
    {
        JumpInTransit(strength, surface != nullptr ? surface : FindJumpSurfacePoint());
        return;
    }

    // 9. The ordinary jump or the wall test. The wall test only runs for a
    // plain request (exactly 1.0) once the last jump's start frames are over.
    const bool wallTestAllowed = mJumpFrames <= 1 && strength == 1.0f;
    auto wallTest = [&]() {
        if (wallTestAllowed)
        {
            JumpFromWall(strength, allowLedge);
        }
        else if (mOnGround != 0)
        {
            mJumping = 0;
        }
    };
    if (bounce != 0 || forced || lever || mJumpPress == 1.0f)
    {
        JumpFromGround(strength, bounce);
        return;
    }
    const bool airborne = mOnGround == 0 && mScrambling == 0;
    if ((airborne || mOnRubber != 0.0f || mOnMushroom != 0.0f) && !onRope && !rubberHigh)
    {
        wallTest();
        return;
    }
    if (mJumpFrames <= 1 && strength >= 1.0f && (mClingState == 0 || mIsAI != 0))
    {
        JumpFromGround(strength, bounce);
        return;
    }
    wallTest();
}

// Step 3: swimming or just out of the liquid, pushing up toward a shore
// that lies ahead.
bool GO_Character::LeavesLiquidAhead()
{
    if (!(mSwimState > 1 || (mLiquidFactor > 0.0f && mLiquidFactor < 0.4f)) || !(mMoveInput.y > 0.0f) ||
        mHasContact == 0)
    {
        return false;
    }
    const Vector4 d = Vector3Normalize(mContactPoint - mCentre);
    const float ahead = GetDirection().x;
    return (d.x > 0.1f && ahead > 0.0f) || (d.x < -0.1f && ahead < 0.0f);
}

// Step 4: a stroke; the extra strokes of jump ability 2 (and of the surface
// states) grow the speed trail and the stroke.
void GO_Character::SwimStroke()
{
    mJumpPressTime = 0.0f;
    mAirTime = 0.0f;
    if (mBody != nullptr)
    {
        const dReal* v = dBodyGetLinearVel(mBody);
        mVelocity.x = static_cast<float>(v[0]);
        mVelocity.y = static_cast<float>(v[1]);
    }
    const Vector4 stick = VectorSet(mMoveInput.x, mMoveInput.y, 0.0f, 0.0f);
    const Vector4 u = Vector3LengthScalar(stick) > 0.1f ? stick : mBodyUp;
    const float s = Vector3LengthScalar(mVelocity) *
                    Clamp(Vector3DotScalar(Vector3Normalize(mVelocity), stick), 0.0f, 1.0f);
    if (mJumpAbility == 2 || mSwimState > 1)
    {
        PlayJumpSound(kSoundSwimStroke, 0.2f);
        const float e = Clamp(mTrailIntensity + (mSwimState == 1 ? 4.0f : 0.0f), 0.0f, 11.0f);
        mTrailIntensity = e;
        Vector4 stroke = (u.y > 0.8f && mSwimState > 1) ? u * (s + 20.0f) : u * (e + s);
        mLastVelocity = stroke;
        stroke.y = Clamp(stroke.y, -100.0f, mJumpAbility == 2 ? 25.0f : 17.0f);
        mVelocity = stroke;
    }
    PlayAnimation(mJumpAbility == 2 ? kAnimSwimDive : kAnimSwimTop, 0.1f, -1, 2.2f, 0, mAnimTime, 0.25f);
    SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
}

// Step 5: the stick centred lets go of the wall.
void GO_Character::LetGoOfClungWall()
{
    ReleaseSurface(0);
    BeginJumpState(3, 0.2f);
    PlayAnimation(kAnimJumpDown, 0.3f, -1, 2.0f, 2, 0.0f, 0.25f);
}

// Step 6: the stick pushed kicks off the wall, guided along it by the
// climbing probes.
void GO_Character::KickOffClungWall()
{
    ReleaseSurface(0);
    mAirborneTime = 0.08f;
    PlayAnimation(kAnimJumpUp, 0.15f, -1, 8.0f, 2, 0.0f, 0.25f);
    const bool ceiling = mCeilingFound != 0;
    Vector4 w = VectorSet(1.2f * mMoveInput.x, 0.0f, 0.0f, 0.0f);
    if (ceiling && mIsAI == 0)
    {
        const Vector4 n = mCeilingNormal;
        const Vector4 tangent = mMoveInput.x > 0.0f ? VectorSet(-n.y, n.x, 0.0f, 0.0f) : VectorSet(n.y, -n.x, 0.0f, 0.0f);
        w.y = mMoveInput.y > tangent.y ? tangent.y : mMoveInput.y;
        if (mMoveInput.y > tangent.y)
        {
            w.x = tangent.x;
        }
    }
    else
    {
        w.y = mMoveInput.y + (mIsAI != 0 ? 1.5f : 0.6f);
    }
    w = Vector3Normalize(w);
    const ClimbProbe* guide = mClimbProbes[1].mHit != 0 ? &mClimbProbes[1]
                                                        : (mClimbProbes[0].mHit != 0 ? &mClimbProbes[0] : nullptr);
    const float ahead = GetDirection().x;
    if (guide != nullptr)
    {
        const Vector4 n = guide->mNormal;
        if (ahead > 0.0f && w.x > n.y - 0.3f)
        {
            w = Vector3Normalize(VectorSet(n.y, -n.x + 0.5f, 0.0f, 0.0f));
        }
        if (ahead <= 0.0f && 0.3f - n.y > w.x)
        {
            w = Vector3Normalize(VectorSet(-n.y, n.x + 0.5f, 0.0f, 0.0f));
        }
    }
    SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    SetForce(0.0f, 0.0f, 0);
    const float jump = mDef->mJump;
    const float b = mSpeedTimer > 0.0f ? 1.3f : 1.0f;
    if (mMoveInput.y > -0.6f)
    {
        AddForce(4.0f * jump * b * w.x, 5.0f * jump * b * w.y, 1);
    }
    else
    {
        AddForce(4.0f * jump * b * mMoveInput.x, jump * b * mMoveInput.y, 1);
        if (guide != nullptr && std::fabs(guide->mNormal.x) > 0.99f)
        {
            FaceSide(2);
        }
        if (mClimbProbes[0].mHit != 0 && mClimbProbes[0].mNormal.y > 0.01f)
        {
            AddForce(0.0f, 3.0f * jump * b * mClimbProbes[0].mNormal.y, 1);
        }
    }
    BeginJumpState(5, ceiling ? 0.3f : 0.2f);
    mAirTurnLock = 0.0f;
    if (mMoveInput.x > 0.0f && mFacing > 0.0f)
    {
        SetFacing(-kHalfPi, false);
    }
    else if (mMoveInput.x < 0.0f && mFacing < 0.0f)
    {
        SetFacing(kHalfPi, false);
    }
    SpawnImpactBurst(mPosition, VectorSet(0.0f, 0.5f, 0.0f, 0.0f), mTouchedMaterial,
                     30.0f, 1.0f, 1.0f, 0, 0.9f, 0.8f, 0.0f);
}

// Steps 7 and 8 look for the same point: the nearest static outline point
// within eight cells, passing over a picture object whose point within
// five cells faces away from up.
LinePoint* GO_Character::FindJumpSurfacePoint()
{
    LinePoint* near = FindNearestGridPoint(mCentre, nullptr, nullptr, 5, 0);
    GameObject* skip = nullptr;
    if (near != nullptr && near->mOwner != nullptr && near->mOwner->mPicObject >= 0 && near->mWorldNormal.y < 0.4f)
    {
        skip = near->mOwner;
    }
    return FindNearestGridPoint(mCentre, skip, nullptr, 8, 0);
}

// Step 8: the kiwi in transit pushes its carrier off the surface it rides.
bool GO_Character::JumpInTransit(float strength, LinePoint* q)
{
    if (q == nullptr || q->mOwner == nullptr || !(q->mOwner->mDepth > 1.0f) ||
        !(Vector3LengthScalar(q->mWorldPos - mCentre) < 2.0f || mBounceObject != nullptr))
    {
        return false;
    }
    PlayJumpSound(kSoundKiwiKickOff, 1.0f);
    PlayJumpSound(kSoundSplash, 1.0f);
    const float a = Clamp(q->mWorldNormal.y, 0.0f, 1.0f);
    const float c = Clamp(1.5f * q->mWorldEdgeNormal.y + 1.5f * (mMoveInput.y + 0.4f), 0.0f, 1.0f);
    Vector4 w = Vector3Normalize(VectorSet(mMoveInput.x, mMoveInput.y + 1.5f * a * c, 0.0f, 0.0f));
    if (Vector3DotScalar(w, q->mWorldNormal) < 0.0f)
    {
        // Into the surface: along the outline instead, the way that best
        // keeps the motion and the stick.
        const Vector4 want = Vector3Normalize(Vector3Normalize(mVelocity) + w * 1.5f);
        Vector4 best = w;
        float bestScore = -1.0e30f;
        for (const LinePoint* other : {q->mNext, q->mPrev})
        {
            if (other == nullptr)
            {
                continue;
            }
            const Vector4 along = Vector3Normalize(other->mWorldPos - q->mWorldPos);
            for (const Vector4 d : {along, along * -1.0f})
            {
                const float score = Vector3DotScalar(d, want);
                if (score > bestScore)
                {
                    bestScore = score;
                    best = d;
                }
            }
        }
        w = Vector3Normalize(best - q->mWorldNormal * 0.02f);
    }
    ParticleEmitter* carrier = mTransitCarrier;
    const Vector4 vc = carrier->mVelocity;
    const float speed =
        std::min(Clamp(Vector3DotScalar(Vector3Normalize(vc), w), 0.0f, 1.0f) * Vector3LengthScalar(vc) + 0.8f, 100.0f);
    const float k = (mBounceObject != nullptr && mJumpPressTime > 0.0f) ? 1.6f : strength;
    carrier->mVelocity.x = w.x * speed * 0.98f * k;
    carrier->mVelocity.y = w.y * speed * 0.98f * k;
    BeginJumpState(3, 0.2f);
    return true;
}

// Step 12: the ordinary jump from the ground, a rope, rubber, a mushroom
// or another character's head.
void GO_Character::JumpFromGround(float strength, int32_t bounce)
{
    const float jump = mDef->mJump;
    const bool onRubber = mOnRubber != 0.0f;
    if (!onRubber && mOnMushroom == 0.0f)
    {
        mVelocity.y = std::max(0.7f * mGroundVelocity.y, 1.3f * mAppliedGroundCarry.y);
    }
    float k = strength;
    if (onRubber)
    {
        k = 0.5f;
        PlayJumpSound(kSoundRubberMaxJump, 1.0f);
        SpawnExplosion(mProbeHits[0].mPoint, Clamp(0.02f * std::fabs(mPreviousVelocity.y) + 0.4f, 0.0f, 2.0f), 0, 1.0f,
                       1.0f);
        PlayJumpSound(kSoundJumpStomp, 0.5f);
    }
    const bool wading = mWadeState > 0;
    const bool ropeJump = !wading && mHoldingRope != 0;
    float side = 0.0f;
    if (wading)
    {
        k = 0.8f;
    }
    else if (ropeJump)
    {
        k = mMoveInput.y < -0.8f ? 0.0f : 0.8f;
        float j = jump;
        if (CountRopeAnchors(mRopeObject, 0) == 1)
        {
            j = 2.0f * jump;
        }
        else
        {
            mVelocity = Vector4{};
        }
        side = j * k * mMoveInput.x;
        if (mHasContact != 0 && mContactPoint.x > mCentre.x && mMoveInput.x > 0.0f)
        {
            side = -1.0f;
        }
        else if (mHasContact != 0 && mContactPoint.x < mCentre.x && mMoveInput.x < 0.0f)
        {
            side = 1.0f;
        }
        ReleaseRope(0);
    }
    if (mSpeedTimer > 0.0f)
    {
        k *= 1.3f;
    }
    if (mJumpPress == 1.0f)
    {
        k *= 0.5f;
    }
    mAirborneTime = 0.08f;
    if (ropeJump)
    {
        PlayJumpSound(kSoundRopeRelease, 0.2f);
        PlayAnimation(kAnimJumpStart, 0.2f, kAnimJumpUp, 1.8f, 2, 0.0f, 0.5f);
    }
    else
    {
        PlayAnimation(kAnimJumpStart, 0.1f, kAnimJumpUp, 1.8f, 2, 0.0f, 0.5f);
        const float ahead = GetDirection().x;
        const bool contactAhead = mHasContact != 0 && (mContactPoint.x - mCentre.x) * ahead > 0.0f;
        if (mPushCooldown > 0.0f)
        {
            mVelocity.y = 0.001f;
        }
        else if (mScrambling != 0)
        {
            mVelocity.x = 2.0f * mGroundCarry.x;
            mVelocity.y = 0.8f * mGroundVelocity.y;
        }
        else if (contactAhead)
        {
            mVelocity.x = 0.0f;
        }
        else
        {
            mVelocity.x *= 1.0f - Clamp(mSlopeTangent.y, 0.0f, 1.0f);
        }
        mVelocity.w = 0.0f;
        if (mVelocity.y < 0.001f)
        {
            mVelocity.y = 0.001f;
        }
        else if (mVelocity.y > 0.001f)
        {
            mVelocity.y *= 0.95f;
        }
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
        SetForce(0.0f, 0.0f, 0);
    }
    JumpSounds sounds;
    if (JumpSoundsOf(mType, &sounds))
    {
        PlayJumpSound(sounds.first, sounds.firstVolume);
        PlayJumpSound(sounds.second, 0.5f);
    }
    if (wading)
    {
        PlayJumpSound(kSoundWaterJump, 0.9f);
    }
    PushJump(strength, bounce, ropeJump, side, k);
}

// The rest of step 12: the sideways push, the jump's push and the state of
// a jump under way; then the impact burst (step 13).
void GO_Character::PushJump(float strength, int32_t bounce, bool ropeJump, float side, float k)
{
    const float jump = mDef->mJump;
    if (!ropeJump && std::fabs(mVelocity.x) - std::fabs(mGroundVelocity.x) < 7.0f)
    {
        const Vector4 stick = VectorSet(mMoveInput.x, mMoveInput.y, 0.0f, 0.0f);
        if (mHasContact != 0 && Vector3DotScalar(Vector3Normalize(mContactPoint - mCentre), stick) > 0.0f)
        {
            // Pressed against what it touches: a step back and a push away.
            PlaceAt(mPosition - VectorSet(0.3f * mMoveInput.x, 0.0f, 0.0f, 0.0f), 0.0f);
            side = -0.5f * jump * k * mMoveInput.x;
        }
        else
        {
            side = 1.5f * jump * k * mMoveInput.x;
        }
    }
    if (bounce != 0)
    {
        SetVelocity(mGroundVelocity.x, mGroundVelocity.y, mGroundVelocity.z, mGroundVelocity.w);
        AddForce(side, 5.0f * jump * (strength - 1.0f) + 2200.0f * mMass, 1);
    }
    else if (mDiveTime <= 0.0f && mSwimState == 0)
    {
        const float f = mBurrowTimer > 0.0f ? (0.5f * mTerrainSpeedFactor + 0.5f) * k : k;
        AddForce(side, 5.0f * jump * f, 1);
    }
    BeginJumpState(5, 0.05f);
    if (ropeJump)
    {
        return;
    }
    SpawnImpactBurst(mPosition, VectorSet(0.0f, 0.5f, 0.0f, 0.0f), mTouchedMaterial,
                     30.0f, 1.0f, 1.0f, 0, 0.9f, 0.8f, 0.0f);
}

void GO_Character::StartJump(float)
{
    mJumpPressTime = 0.0f;
    mAirTime = 0.0f;
    PlayAnimation(kAnimJumpUp, 0.15f, -1, 8.0f, 2, 0.0f, 0.25f);
    const float b = mSpeedTimer > 0.0f ? 1.3f : 1.0f;
    mVelocity.x *= 0.5f;
    mVelocity.y = Clamp(mVelocity.y + 10.0f * b, 0.0f, 20.0f * b);
    SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
}

bool GO_Character::StartStomp(int32_t)
{
    if (mPosition.y < 0.0f || mFallVoiceChannel >= 0)
    {
        return false;
    }
    if (mCurrentAnim != kAnimStompDown && mCurrentAnim != kAnimStompLand)
    {
        const float volume = mType == kTypeCoconut ? 0.5f : (mType == kTypeCherry ? 0.4f : 0.3f);
        PlayJumpSound(kSoundStompWhoosh, volume);
    }
    if (mCurrentAnim != kAnimStompLand)
    {
        PlayAnimation(kAnimStompDown, 0.15f, -1, 1.0f, 2, 0.0f, 0.25f);
    }
    // The stomp asks again every frame the stick stays down: it must brake
    // the body's speed as it is now. The velocity kept from the last
    // character update is older than the physics step since, and setting
    // it back would undo that step's gravity and push every frame, so a
    // stomp started while rising would keep rising.
    if (mBody != nullptr)
    {
        const dReal* v = dBodyGetLinearVel(mBody);
        mVelocity.x = static_cast<float>(v[0]);
        mVelocity.y = static_cast<float>(v[1]);
    }
    if (mVelocity.x * GetDirection().x > 0.0f)
    {
        mVelocity.x *= 0.9f;
        SetVelocity(mVelocity.x, mVelocity.y, mVelocity.z, mVelocity.w);
    }
    AddForce(0.0f, -mDef->mRopeForce * mMass, 0);
    return true;
}

void GO_Character::UpdateStompDamage(float dt)
{
    mStompTime += dt;
    // The stomp lasts until it touches down: a fast fall switches to the
    // landing clip a moment before its feet arrive (the early landing), and
    // an enemy met in that moment is still stomped.
    const bool stomping = mCurrentAnim == kAnimStompDown || (mCurrentAnim == kAnimStompLand && mOnGround == 0);
    if (!stomping || !(mStompTime > 0.5f) || mTouchObject == nullptr ||
        mTouchObject->mObjectKind != kObjectKindCharacter)
    {
        return;
    }
    auto* enemy = static_cast<GO_Character*>(mTouchObject);
    if (enemy->mIsAI == 0)
    {
        return;
    }
    enemy->ApplyDamage(12.0f * mHeight, 0, nullptr);
    mStompTime = 0.0f;
}
