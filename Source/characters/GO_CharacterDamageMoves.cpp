// Pieces of movement the per-frame update hands over: the early landing of a
// fast fall, the idle look of a waiting hero and the float into the exit.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/AnimationSet.h"
#include "core/base/FrameTime.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "characters/GO_CharacterCollisionShared.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
// Carries three per-frame movement steps that share the exit and animation state.
// AnticipateLanding runs down the landing clocks and looks for ground just below a fast fall,
// while UpdateIdleLook follows the idle time of gPlayers[0]. FloatToExit steers by mExitState: in
// state 1 it blends pull, drag and swirl into a new velocity, and once the character is close and
// late enough it hands over to ArriveAtExit, which sets state 2 and is then called on each later
// step. mExitTimer first counts the flight and, after its reset, the time since arrival.
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimIdleFirst = 3; // _sneak, _dance, _lookaround, _stand2, _victory
constexpr int32_t kIdleClipCount = 5;
constexpr int32_t kAnimJumpLand = 11;
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kAnimStompLand = 13;
constexpr int32_t kAnimFloating = 45;
constexpr int32_t kAnimLook = 57;
constexpr int32_t kSoundPortalArrive = 350;
constexpr int32_t kSoundWinTheme = 205;
constexpr float kArriveDistance = 1.5f;
constexpr float kArriveTime = 1.4f;
} // namespace

// The clocks of the landing and the push-out run down; a player's fast fall
// onto ground close below starts its landing clip a moment early.
void GO_Character::AnticipateLanding(float dt)
{
    if (mPushCooldown > 0.0f)
    {
        mPushCooldown -= dt;
    }
    // Tests >= 0 so that the clock ends just below zero and then rests; mLandClock moves only
    // while this one runs.
    if (mLandRecovery >= 0.0f)
    {
        mLandRecovery -= dt;
        mLandClock -= dt;
    }
    if (mIsAI != 0 || mBody == nullptr || gLevel == nullptr || !(mVelocity.y < -10.0f) || mOnGround != 0 ||
        mAnimPriority > 2 || mHoldingRope != 0 || mClingState != 0 || mSwimState != 0 || mFlightTimer > 0.0f ||
        mHasJetpack > 0.0f || mPrevGroundCarry.y != 0.0f)
    {
        return;
    }
    RayHit hit;
    if (!gLevel->RayCast(mPosition, Make2(0.0f, -1.0f), 2.0f, &hit, kRayFrontWithPictures, mCarried) ||
        hit.mPointA == nullptr)
    {
        return;
    }
    // Only ground that comes closer faster than 10 units a second is met early.
    const float closing = 60.0f * hit.mPointA->mVel.y * InverseFrameScale() - 10.0f;
    // The ground's own motion shifts the limit. Over still ground closing is -10, which the test
    // above already ensures; ground sinking with mVel.y -0.1 at an InverseFrameScale() of 1 gives
    // -16, so a fall of -15 returns and one of -17 lands early.
    if (!(closing > mVelocity.y))
    {
        return;
    }
    // UpdateAirAnimation makes the same change and sound when it finds the stomp clip still
    // playing on the ground. Starting the landing clip here first keeps the sound from being heard
    // twice.
    if (mCurrentAnim == kAnimStompDown)
    {
        PlayAnimation(kAnimStompLand, 0.08f, 0, 0.8f, 3, 0.0f, 0.25f);
        PlayLandingSound(0.25f * mHeight + 0.5f);
    }
    else
    {
        PlayAnimation(kAnimJumpLand, 0.3f, 0, 0.8f, 3, 0.0f, 0.25f);
    }
}

// The time past the idle limit selects the phase: in the first 0.1 s the character turns to the
// front and starts the look clip, afterwards a random idle clip may replace the standing one.
// Every character follows the first player's clock, and a missing first player counts as not idle.
void GO_Character::UpdateIdleLook(float)
{
    const Player* first = gPlayers[0];
    if (first == nullptr || !(first->mIdleTime > first->mIdleLimit))
    {
        mIdleLookTime = 0.0f;
        return;
    }
    mIdleLookTime = first->mIdleTime - first->mIdleLimit;
    if (mIdleLookTime < 0.1f)
    {
        if (!FacingLocked())
        {
            mFacing = 0.0f;
        }
        PlayAnimation(kAnimLook, 0.5f, 0, 1.0f, 0, 0.0f, 0.25f);
    }
    else if (Random01() > 0.99f && mCurrentAnim == kAnimStand)
    {
        // The remainder picks one of five neighbouring clips: a GameRand() of 12 leaves 2 and
        // plays clip 5.
        PlayAnimation(kAnimIdleFirst + GameRand() % kIdleClipCount, 0.3f, 0, 1.0f, 0, 0.0f, 0.25f);
    }
}

// Builds the new velocity from the old one in order: drag, then pull, then a small lift. Without a
// portal the target is the character's own centre, so the distance is 0 and arrival waits only for
// the timer.
void GO_Character::FloatToExit(float dt)
{
    const Vector4 exit = gLevel != nullptr && gLevel->mExitPortal != nullptr ? gLevel->mExitPortal->mPosition : mCentre;
    const Vector4 toExit = VectorSet(exit.x - mCentre.x, exit.y - mCentre.y, exit.z - mCentre.z, 0.0f);
    const float dist = Vector3LengthScalar(toExit);

    // A sideways swirl that fades as the timer grows.
    const float a = Clamp(0.7f + 0.3f * mExitTimer, 0.0f, 1.0f);
    const Vector4 n = Vector3Normalize(toExit);
    const Vector4 d = n * a + VectorSet(n.y, -n.x, 0.0f, n.w) * (1.0f - a);

    Vector4 v = mVelocity;
    const float speed = Vector3LengthScalar(v);
    if (speed > 10.0f)
    {
        // Only speed above 10 is braked: at 50 the factor is 1 - 0.0025 * 40 = 0.9.
        v = v * (1.0f - Clamp(0.0025f * (speed - 10.0f), 0.0f, 1.0f));
    }
    const float e = Vector3DotScalar(Vector3Normalize(v), d);
    if (e < 0.0f)
    {
        v = v * (1.0f + 0.05f * e);
    }
    v = v * Clamp(1.0f - 0.02f * mExitTimer, 0.0f, 1.0f);
    // The pull strengthens near the portal: 0.3 * 5 = 1.5 from three units outward, 0.3 * 9 = 2.7
    // at one unit.
    v = v + d * (0.3f * std::max(5.0f, 11.0f - 2.0f * dist));
    v.y += 0.05f;

    if ((dist < kArriveDistance && mExitState == 1 && mExitTimer > kArriveTime) || mExitState == 2)
    {
        ArriveAtExit(exit, dist);
    }
    else if (mExitState == 1)
    {
        const float lift = mHeight * mFootRatio;
        Vector4 position = mPosition;
        if (mBody != nullptr)
        {
            const dReal* b = dBodyGetPosition(mBody);
            position.x = static_cast<float>(b[0]) - mBodyUp.x * lift;
            position.y = static_cast<float>(b[1]) - mBodyUp.y * lift;
        }
        if (dist < 5.0f)
        {
            mDrawFade = (dist + 0.001f) / 5.0f;
        }
        SetVelocity(v.x, v.y, v.z, v.w);
        PlaceAt(position, 0.0f);
        if (!FacingLocked())
        {
            mFacing = 0.0f;
        }
        if (mCurrentFacing > mFacing)
        {
            mCurrentFacing -= 0.05f;
        }
        // Not an else: a remainder under one step is put back. From 0.02 toward 0 the first test
        // gives -0.03 and this one returns it to 0.02, so the facing rests within 0.05 of its
        // goal.
        if (mCurrentFacing < mFacing)
        {
            mCurrentFacing += 0.05f;
        }
        const Matrix4x4 orientation = MatrixRotationRollPitchYawFromVector(VectorSet(mTilt, mCurrentFacing, 0.0f, 0.0f));
        SetOrientationMatrix(&orientation.m[0][0]);
        PlayAnimation(kAnimFloating, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
        AnimationSet* set = AnimationSetOf(this);
        if (set != nullptr && set->Update(Globals::gElapsedTime, this) != 0)
        {
            mAnimPriority = 0;
        }
    }

    if (mIsAI == 0)
    {
        const int32_t count = std::clamp(mTrailCount, 1, kTrailSize);
        // The index wraps within the slots in use, so with four slots 3 is followed by 0.
        // PostProcessImage copies the picture into the texture of the same index, which keeps each
        // position paired with its picture.
        mTrailIndex = mTrailIndex + 1 > count - 1 ? 0 : mTrailIndex + 1;
        mTrailPositions[mTrailIndex] = mCentre;
    }
    mExitTimer += dt;
}

// The character is parked in the portal; sparkles while the arrival is
// fresh, then the win theme once.
void GO_Character::ArriveAtExit(Vector4 exit, float dist)
{
    // True on the first call alone, because the state becomes 2 right after; the timer restarts
    // here so that the sparkle and theme windows count from the arrival.
    if (mExitState == 1)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundPortalArrive, 0.9f, &mPosition, nullptr);
        }
        mExitTimer = 0.0f;
    }
    mExitState = 2;
    if (mBody != nullptr)
    {
        const dReal* b = dBodyGetPosition(mBody);
        const float lift = mHeight * mFootRatio;
        mPosition = VectorSet(static_cast<float>(b[0]) - mBodyUp.x * lift, static_cast<float>(b[1]) - mBodyUp.y * lift,
                              static_cast<float>(b[2]) - mBodyUp.z * lift, 1.0f);
    }
    SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
    PlaceAt(exit, 0.0f);
    if (mExitTimer < 0.5f && gParticleManager != nullptr)
    {
        const Vector4 still = {};
        gParticleManager->AddParticle(16, exit, still, 1.2f, 1.5f, 0.1f, VectorSet(1.2f, 0.95f, 1.2f, 1.0f), 2.0f, 0);
        gParticleManager->AddParticle(34, exit, still, 0.08f * (5.0f - dist), 0.99f, 0.1f, VectorSet(1.0f, 0.5f, 1.0f, 1.0f),
                                      1.0f, 0);
        // Truncation gives whole sparks: a distance of 1.2 makes 3, and one beyond 5 makes none.
        const int32_t sparks = static_cast<int32_t>(5.0f - dist);
        for (int32_t i = 0; i < sparks; ++i)
        {
            gParticleManager->AddParticle(40, mCentre, still, 0.99f, 0.1f * (5.0f - dist), 0.1f,
                                          VectorSet(1.0f, 0.85f, 1.0f, 1.0f), 1.0f, 0);
        }
    }
    else if (mExitTimer >= 0.5f && mExitTimer < 0.56f && gLevel != nullptr && gLevel->mPlayMode == 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundWinTheme, 0.45f, nullptr, nullptr);
        }
        // Moves the timer to the open end of the window, so the next call cannot start the theme
        // again.
        mExitTimer = 0.56f;
    }
}
