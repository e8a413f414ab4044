// The per-frame driver of every character. Its numbered steps run in a
// fixed order that the other character steps rely on; each block below is
// one stretch of that order.
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

CharacterStepTrace* gCharacterStepTrace = nullptr;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kTypeHotDog = 6;
constexpr int32_t kAnimVictory = 7;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimHitForward = 33;
constexpr int32_t kAnimHitBackward = 34;
constexpr int32_t kSoundJetpack = 946;
constexpr int32_t kSoundPortalExit = 333;
constexpr float kNoClearance = 999.0f;

void TraceStep(const GO_Character* character, int32_t step)
{
    CharacterStepTrace* trace = gCharacterStepTrace;
    if (trace == nullptr || trace->mCount >= CharacterStepTrace::kMaxSteps)
    {
        return;
    }
    trace->mSteps[trace->mCount] = step;
    trace->mCharacters[trace->mCount] = character;
    ++trace->mCount;
}

// Counts a timer down by dt and stops it at 0.
void CountDown(float& timer, float dt)
{
    timer = std::max(0.0f, timer - dt);
}

void CountDownFrames(int32_t& frames)
{
    frames = std::max(0, frames - 1);
}

// 1 when the turn is complete, 0 in the middle of a half turn.
float FacingBlend(const GO_Character& c)
{
    return 1.0f - std::fabs(std::fabs(c.mCurrentFacing) - std::fabs(c.mFacing)) / (0.5f * kPi);
}

float LevelClock()
{
    return gLevel != nullptr ? gLevel->mClock : 10.0f;
}
} // namespace

void GO_Character::UpdateCharacter(float dt, int32_t flag)
{
    if (!UpdateFrameStart(dt, flag))
    {
        return;
    }
    UpdateTimers(dt);
    UpdatePortalHold(dt);
    UpdateHoldsAndPowers(dt);
    if (!UpdateHazardsAndHealth(dt))
    {
        return;
    }
    UpdateCollision(dt);
    UpdateSurfaceFrame(dt);
    if (!UpdateBodyPosition(dt))
    {
        return;
    }
    UpdateGroundSteps(dt);
    UpdateTurning(dt);
    UpdateTilt(dt);
    UpdateOrientationAndProbes(dt);
    KeepInsideLevel();
    FinishFrame(dt);
}

// Steps 1 to 6: power-ups, particle damage, the timers every character runs
// (a posing front-end character stops after them).
bool GO_Character::UpdateFrameStart(float dt, int32_t flag)
{
    TraceStep(this, 1);
    Tournament::UpdatePowerUpEffects(this);

    TraceStep(this, 2);
    if (mParticleDamage > 0.0f)
    {
        ApplyDamage(0.005f * mParticleDamage, 2, nullptr);
        mParticleDamage = 0.0f;
        if (mHealth < 0.0f)
        {
            // A new spin of the spaceship's attack cycle.
            if (gLevel != nullptr && gLevel->mSpaceship != nullptr)
            {
                gLevel->mSpaceship->mAttackState = 0;
            }
            return false;
        }
    }

    TraceStep(this, 3);
    mUnderwaterBlend = Clamp(mUnderwaterBlend + (mSwimState == 1 ? dt : -dt), 0.0f, 1.0f);

    TraceStep(this, 4);
    if (mType == kTypeHotDog && gSoundManager != nullptr && mSoundChannels[kJetpackLoopChannel] == -1 &&
        gLevel != nullptr && gLevel->mClock > 2.0f)
    {
        mSoundChannels[kJetpackLoopChannel] = gSoundManager->Play(kSoundJetpack, 0.35f, &mPosition, this);
    }

    TraceStep(this, 5);
    // The character's own clocks, read by the level and the contact rules.
    mClock += dt;
    mAgeTimer += dt;
    mLaunchTimer += dt;
    mContactTime += dt;
    mAttachTime += dt;
    if (mClingState != 0)
    {
        mClingTime += dt;
    }
    mMagicFlash = Clamp(mMagicFlash - 1.5f * dt, 0.0f, mMagicFlash);
    mHitFlashTimer = Clamp(mHitFlashTimer - 1.5f * dt, 0.0f, mHitFlashTimer);
    mHazardTime += dt;
    if (mExitState >= 1)
    {
        StopSounds();
    }
    CountDown(mInputDelay, dt);
    CountDown(mKickoffSoundDelay, dt);
    mSinceScramble += dt;
    mScrambleTime += dt;

    TraceStep(this, 6);
    if (flag != 0)
    {
        const Matrix4x4 orientation = MatrixRotationRollPitchYawFromVector(mAngles);
        SetOrientationMatrix(&orientation.m[0][0]);
        return false;
    }
    return true;
}

// Steps 7 to 11: the timers of the moving character, the hit reaction and
// the view test.
void GO_Character::UpdateTimers(float dt)
{
    TraceStep(this, 7);
    mClimbTime += dt;
    if (mHitStun > 0.0f)
    {
        CountDown(mHitStun, dt);
    }
    CountDown(mHitCooldown, dt); // a roll or a punch may strike again once it runs out
    UpdateStompDamage(dt);
    UpdateFreeFall();
    UpdateIdleLook(dt);

    TraceStep(this, 8);
    UpdateHitReaction(dt);

    TraceStep(this, 9);
    UpdateViewTest();

    TraceStep(this, 10);
    if (mHasContact != 0)
    {
        mLineContactAge = 0.0f;
    }
    else
    {
        mLineContactAge += dt;
    }
    mFacingLockTimer = Clamp(mFacingLockTimer - dt, 0.0f, 10.0f);
    if (mScrambleFrames > 0 && mScrambling == 0)
    {
        mScrambleFrames = std::clamp(mScrambleFrames - 1, 0, 5);
    }
    mKickTime += dt;
    mLandSoundTime += dt;
    mJumpPress = Clamp(mJumpPress - 2.0f * dt, 0.0f, 1.0f);
    CountDownFrames(mFrameCountdown);
    if (mIsAI != 0)
    {
        mAttacking = mAiming > 0.0f ? 1.0f : 0.0f;
    }
    mAttackFlag = 0;
    mSwimTime = mSwimState == 1 ? mSwimTime + dt : 0.0f;
    mLastPusher = nullptr;

    TraceStep(this, 11);
    mMeasuredVelocity = (mCentre - mPrevCentre) * (60.0f * InverseFrameScale());
}

// Step 8: an enemy that was hit plays its hit animation while the push
// decays toward 0. Busy attacks and climbs keep their own animation.
void GO_Character::UpdateHitReaction(float dt)
{
    if (mIsAI == 0 || mHitPush == 0.0f)
    {
        return;
    }
    const int32_t anim = mCurrentAnim;
    const bool attackAnim = anim == 20 || anim == 54 || anim == 55 || anim == 56;
    const bool busy = (attackAnim && mAttacking > 0.0f) || mAIAttackMode == 2.0f || (anim >= 64 && anim <= 69);
    const bool held = mClingState != 0 || mScrambling != 0 || mHoldingRope != 0 || busy;
    if (mHitPush < 0.0f)
    {
        if (!held && anim != kAnimHitForward)
        {
            PlayAnimation(kAnimHitForward, 0.1f, 0, 2.0f, 1, 0.2f, 0.25f);
        }
        mHitPush = Clamp(mHitPush + dt, -0.3f, 0.0f);
    }
    else
    {
        if (!held && anim != kAnimHitBackward)
        {
            PlayAnimation(kAnimHitBackward, 0.1f, 0, 2.0f, 1, 0.2f, 0.25f);
        }
        mHitPush = Clamp(mHitPush - dt, 0.0f, 0.3f);
    }
}

// Step 9: whether the character is on screen, with a margin that grows
// toward the heroes of the first two slots.
void GO_Character::UpdateViewTest()
{
    float margin = 1.0f;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        const Player* player = gPlayers[slot];
        if (player == nullptr || player->mCharacter == nullptr)
        {
            continue;
        }
        const Vector4 n = Vector3Normalize(player->mCharacter->mCentre - mCentre);
        const float v = Clamp(n.y, 0.0f, 1.0f) * 0.35f * mHeight + std::fabs(n.y);
        margin = slot == 0 ? v : std::max(margin, v);
    }
    mOnScreen = EditorOpen() ? 1 : (CircleInView(mCentre, mSize + margin) ? 1 : 0);
    const Player* first = gPlayers[0];
    const Vector4* rect = first != nullptr && first->mCamera != nullptr ? &first->mCamera->mViewRect : nullptr;
    mViewEdgeDistance = DistanceToViewEdge(mCentre, 0.5f * mSize, rect);
}

// Step 12: a portal holds the character at its exit for a few frames (at
// once over when the exit is on screen); the exit sound marks the end.
void GO_Character::UpdatePortalHold(float dt)
{
    TraceStep(this, 12);
    if (mTransferCooldown <= 0)
    {
        mSinceTeleport += dt;
        return;
    }
    mSinceTeleport = 0.0f;
    --mTransferCooldown;
    PlaceAt(VectorSet(mPortalExitPos[0], mPortalExitPos[1], mPosition.z, 0.0f), 0.0f);
    SetVelocity(mPortalExitVel[0], mPortalExitVel[1], 0.0f, 0.0f);
    if (CircleInView(mPosition, 0.1f))
    {
        mTransferCooldown = 0;
    }
    if (mTransferCooldown == 0 && gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundPortalExit, RandomRange(0.89f, 0.9f), &mPosition, nullptr);
    }
}

// Steps 13 to 16: jump ability, rope and power timers, the shadow.
void GO_Character::UpdateHoldsAndPowers(float dt)
{
    TraceStep(this, 13);
    if (mBurrowTimer > 0.0f)
    {
        mJumpAbility = 2;
    }
    else if (mType == kTypeCherry)
    {
        mJumpAbility = 1;
    }

    TraceStep(this, 14);
    mRopeReleaseTime += dt;
    if (mOnGround != 0 || mClingState != 0 || mRopeReleaseTime > 3.0f)
    {
        mLastRopeNumber = -1;
    }

    TraceStep(this, 15);
    mRopeHoldTime = mHoldingRope != 0 ? mRopeHoldTime + dt : 0.0f;
    CountDown(mTerrainCutTimer, dt);
    mGroundTimeThreshold = 0.18f;
    mIsAIByte = static_cast<uint8_t>(mIsAI != 0 ? 1 : 0);

    TraceStep(this, 16);
    UpdateShadow(dt);
    if (mCarried == nullptr)
    {
        mPushPullTime = 0.0f;
    }
    CountDown(mPowerLiftTime, dt);
    CountDownFrames(mCoconutPhase);
    mSpecialActive = (mSpecialState > 0 && mType == kTypeCoconut) ? 1 : 0;
}

// Steps 17 to 20: the exit, hazards, sounds, death and the health the
// player slot shares; false once the character floats into the exit.
bool GO_Character::UpdateHazardsAndHealth(float dt)
{
    TraceStep(this, 17);
    if (LevelClock() >= 0.7f)
    {
        // Characters live in the play plane.
        mPosition.z = 0.0f;
        if (mExitState != 0)
        {
            FloatToExit(dt);
            return false;
        }
    }

    TraceStep(this, 18);
    TouchHazards(dt);
    CountDownFrames(mRecentHitFrames);
    mHitVoiceTime += dt;
    UpdateSwimSounds(dt);
    UpdateSoundEvents(dt);
    if (mHealth <= 0.0f && mDead == 0)
    {
        Die();
    }
    EmitDamageJuice(dt);

    TraceStep(this, 19);
    UpdatePlayerHealth(dt);

    TraceStep(this, 20);
    if (mFlashAmount > 0.0f)
    {
        CountDown(mFlashAmount, mFlashDecay * dt);
    }
    mWasOnGround = mOnGround;
    mPreviousVelocity = mVelocity;
    mPreviousPosition = mPosition;
    mPreviousAngles = mAngles;
    UpdatePowerTimers(dt);
    mPrevCentre = mCentre;
    if (mBody != nullptr)
    {
        const dReal* b = dBodyGetPosition(mBody);
        mCentre.x = static_cast<float>(b[0]);
        mCentre.y = static_cast<float>(b[1]);
    }
    return true;
}

// Step 19: a hero's health is its slot's and heals one point a second
// below 100; an enemy never heals. Then the hero's glow runs.
void GO_Character::UpdatePlayerHealth(float dt)
{
    mLastHealth = mHealth;
    if (mIsAI != 0 || mPlayerIndex < 0 || mPlayerIndex >= kPlayerCount || gPlayers[mPlayerIndex] == nullptr)
    {
        return;
    }
    Player* player = gPlayers[mPlayerIndex];
    mHealth = player->mHeroHealth;
    if (mHealth > 0.0f && mHealth < 100.0f)
    {
        mHealth = Clamp(mHealth + dt, 0.0f, 100.0f);
        player->mHeroHealth = mHealth;
        mLastHealth = mHealth;
    }
    if (mGlowAmount <= 0.0f)
    {
        return;
    }
    if (mGlowMode == 9.9f)
    {
        mGlowAmount = Clamp(mGlowAmount - 0.3f * dt, 0.0f, mGlowAmount);
        mGlowBase = mGlowAmount;
    }
    else if (mGlowRising != 0)
    {
        mGlowAmount += dt;
        if (mGlowAmount > 0.2f)
        {
            mGlowRising = 0;
        }
    }
    else
    {
        mGlowAmount -= 0.6f * dt;
        if (mGlowAmount < 0.0f)
        {
            mGlowAmount = 0.0f;
            mGlowRising = 1;
        }
    }
}

// Step 21: the tests against the level's outlines, after the level's
// first second and outside transits and the star power.
void GO_Character::UpdateCollision(float dt)
{
    TraceStep(this, 21);
    mBumpFlag = 0;
    if (gLevel == nullptr || EditorOpen() || gLevel->mClock <= 1.0f || mTransitTimer > 0.0f ||
        mBurrowTimer > 0.0f)
    {
        mOverlapFrames = 0;
        return;
    }
    if (mInvincibleTimer <= 0.0f)
    {
        CheckSquash(dt);
    }
    if (ResolveLineOverlap(1))
    {
        ++mOverlapFrames;
    }
    else
    {
        mOverlapFrames = std::clamp(mOverlapFrames - 1, 0, 100);
        const Vector4 heading = mVelocity; // before the sweep slides it along the line
        SweepMove(1);
        NoteWallBump(heading);
    }
}

// A wall (a contact steeper than 60 degrees) met on the side the character
// heads or pushes to. The enemy AI turns away from one on the side it faces.
// Another character is no wall: two enemies meeting would turn each other
// round and round.
void GO_Character::NoteWallBump(Vector4 heading)
{
    constexpr float kWallNormalY = 0.5f;
    if (mHasContact == 0 || !(std::fabs(mContactNormal.y) < kWallNormalY) || mTouchObject == nullptr ||
        mTouchObject->mObjectKind == kObjectKindCharacter)
    {
        return;
    }
    const float side = mContactPoint.x - mCentre.x;
    if (!(side * heading.x > 0.0f) && !(side * mMoveInput.x > 0.0f))
    {
        return;
    }
    mBumpFlag = 1;
    mBumpSide = side < 0.0f ? 1.0f : -1.0f;
}

// Steps 22 to 24: air timers, the kick-off and the surface frame (ground
// normal and tangent, up and side vectors).
void GO_Character::UpdateSurfaceFrame(float dt)
{
    TraceStep(this, 22);
    mAirTime += dt;
    if (mAirTurnLock > 0.0f)
    {
        CountDown(mAirTurnLock, dt);
    }
    mPowerShotTime += dt;

    TraceStep(this, 23);
    const bool onRope = mHoldingRope != 0;
    const bool clinging = mClingState != 0;
    // A character that holds nothing keeps its cling point at its hands and
    // no surface points, so nothing drags it back to a wall it let go of.
    auto releaseSurface = [this]() {
        mAttachPoint = mHandsPoint;
        mSurfacePoints[0] = nullptr;
        mSurfacePoints[1] = nullptr;
    };
    if (mSwimState == 0 && mFlightTimer <= 0.0f && mHasJetpack <= 0.0f && mDiveTime <= 0.0f)
    {
        UpdateKickOff(dt);
        if (!clinging)
        {
            if (!onRope)
            {
                releaseSurface();
            }
            mGroundNormal = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        }
    }
    else if (!clinging && !onRope)
    {
        releaseSurface();
    }
    mGroundTangent = mFacing < 0.0f ? VectorSet(mGroundNormal.y, -mGroundNormal.x, 0.0f, 0.0f)
                                    : VectorSet(-mGroundNormal.y, mGroundNormal.x, 0.0f, 0.0f);

    TraceStep(this, 24);
    const float sign = mCurrentFacing >= 0.0f ? -1.0f : 1.0f;
    const Vector4 tilt = VectorSet(0.0f, 0.0f, mTilt, 0.0f) * sign;
    if (mHoldingRope == 1 && mDiveTime <= 0.0f)
    {
        mBodyUp = mRopeAnchorKind == 1 ? mRopeUp : VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    }
    else
    {
        mBodyUp = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), tilt);
    }
    mSide = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, mTilt - 0.5f * kPi, 0.0f) * sign);
}

// Steps 25 and 26: the feet position from the body (the x offset shrinks
// while the character turns) and the discs; false for a dead object.
bool GO_Character::UpdateBodyPosition(float dt)
{
    TraceStep(this, 25);
    const float turned = FacingBlend(*this);

    TraceStep(this, 26);
    if (gLevel != nullptr && mTransitTimer <= 0.0f && mBody != nullptr)
    {
        const dReal* b = dBodyGetPosition(mBody);
        const float lift = mHeight * mFootRatio;
        mPosition = VectorSet(static_cast<float>(b[0]) - mBodyUp.x * lift * turned,
                              static_cast<float>(b[1]) - mBodyUp.y * lift, static_cast<float>(b[2]), 1.0f);
    }
    mFrameDistance = Vector3LengthScalar(mPosition - mPreviousPosition);
    mClingForce = Vector4{};
    PlaceDiscs();
    CountDown(mJumpPressTime, dt);
    CountDown(mAirPushLock, dt);
    return !IsDead();
}

// Steps 27 to 30: the ground coupling and the reference and top points.
void GO_Character::UpdateGroundSteps(float dt)
{
    TraceStep(this, 27);
    mPrevGroundCarry = mGroundCarry;
    mGroundCarry = Vector4{};

    TraceStep(this, 28);
    if (gLevel != nullptr)
    {
        ProbeGround(dt);
    }
    if (gLevel != nullptr && mBody != nullptr && mSwimState == 0 && mFlightTimer <= 0.0f && mHasJetpack <= 0.0f)
    {
        UpdateGroundCoupling(dt);
        EnableBody(mBody);
    }

    TraceStep(this, 29);
    mAppliedGroundCarry = mGroundCarry;
    mLedgeTarget = Vector4{};

    TraceStep(this, 30);
    if (mHoldingRope == 0)
    {
        const float lift = mHeight * mFootRatio;
        mReferencePosition = mPosition + VectorSet(mBodyUp.x * lift * FacingBlend(*this), mBodyUp.y * lift, 0.0f, 0.0f);
    }
    mTopPoint = mCentre + mBodyUp * (mHeight * 0.5f);
}

// Steps 31 and 32: the facing turns toward its target; holding down is
// the only thing that keeps a player off the surfaces.
void GO_Character::UpdateTurning(float dt)
{
    TraceStep(this, 31);
    float rate = 1.0f;
    if (mSwimState >= 1)
    {
        rate = 0.3f;
    }
    else if (mFlightTimer > 0.0f || mHasJetpack > 0.0f)
    {
        rate = 0.5f;
    }
    if (mSpeedTimer > 0.0f)
    {
        rate *= 1.5f;
    }
    if (mAirTurnLock > 0.3f)
    {
        rate = 0.0f;
    }
    if (mCurrentAnim == kAnimVictory)
    {
        rate *= 0.5f;
    }
    const float scream = mFallVoiceChannel < 0 ? 1.0f : 0.35f;
    const float turn = mDef != nullptr ? mDef->mTurn : 0.0f;
    const float step = rate * turn * scream * dt;
    if (mCurrentFacing < mFacing)
    {
        mCurrentFacing = std::min(mFacing, mCurrentFacing + step);
    }
    else if (mCurrentFacing > mFacing)
    {
        mCurrentFacing = std::max(mFacing, mCurrentFacing - step);
    }

    TraceStep(this, 32);
    if (mIsAIByte == 0 && mSwimState == 0 && mFlightTimer <= 0.0f && mHasJetpack <= 0.0f && mReattachDelay > 0.0f &&
        mMoveInput.y > -0.6f)
    {
        mReattachDelay = 0.0f;
    }
}

// Steps 33 and 34: the tilt follows its target; the target returns upright
// unless something holds the character at an angle.
void GO_Character::UpdateTilt(float dt)
{
    TraceStep(this, 33);
    const bool inAir = mOnGround == 0;
    const bool transit = mTransitTimer > 0.0f;
    const bool liquidLevel = gLevel != nullptr && gLevel->mHasLiquid != 0;
    if (!(liquidLevel && mLiquidFactor > 0.0f && mLiquidFactor < 0.5f && inAir))
    {
        const float factor = mSpeedTimer > 0.0f ? 1.5f : 1.0f;
        if (inAir && mClingState == 0 && mScrambling == 0 && mHoldingRope == 0 && mSwimState == 0 && mTiltRate < 7.0f &&
            mTilt != 0.0f && !transit)
        {
            mTiltRate = 7.0f;
        }
        if (mTargetTilt > mTilt)
        {
            mTilt += factor * mTiltRate * dt;
            if (!transit)
            {
                mTiltRate += 0.3f;
                if (mTilt >= mTargetTilt)
                {
                    mTiltRate = 0.0f;
                }
            }
            mTilt = std::min(mTilt, mTargetTilt);
        }
        else if (mTargetTilt < mTilt)
        {
            mTilt -= factor * mTiltRate * dt;
            if (!transit)
            {
                mTiltRate += 0.3f;
                if (mTilt <= mTargetTilt)
                {
                    mTiltRate = 0.0f;
                }
            }
            mTilt = std::max(mTilt, mTargetTilt);
        }
    }

    TraceStep(this, 34);
    const bool swimming = mSwimState != 0;
    const bool onRope = mHoldingRope != 0;
    bool fallback = gLevel == nullptr || mFlightTimer > 0.0f || mHasJetpack > 0.0f ||
                    (inAir && mLiquidFactor < 0.2f && liquidLevel);
    if (gLevel != nullptr && swimming)
    {
        return;
    }
    if (fallback)
    {
        if (!swimming && !onRope && !transit)
        {
            mTargetTilt = 0.0f;
        }
        return;
    }
    if (onRope || mClingState == 2 || (mClingState == 1 && mOnObject != 0) || mCurrentAnim == kAnimLedgeClimb)
    {
        return;
    }
    if (mOnGround != 0)
    {
        if (mReattachDelay > 0.0f)
        {
            return;
        }
        if (!transit)
        {
            mTiltRate = 8.0f;
        }
    }
    if (!transit)
    {
        mTargetTilt = 0.0f;
    }
}

// Steps 35 to 38: the orientation, the landing, the probes and the frame's
// contact flags.
void GO_Character::UpdateOrientationAndProbes(float dt)
{
    TraceStep(this, 35);
    if (!(mHoldingRope != 0 && CountRopeAnchors(mRopeObject, 0) == 1))
    {
        const Matrix4x4 orientation =
            MatrixRotationRollPitchYawFromVector(VectorSet(mTilt, mCurrentFacing, 0.0f, 0.0f));
        SetOrientationMatrix(&orientation.m[0][0]);
    }

    TraceStep(this, 36);
    AnticipateLanding(dt);
    mFeetClearance = kNoClearance;
    CountDownFrames(mJumpFrames);

    TraceStep(this, 37);
    if (mSwimState != 0 || mFlightTimer > 0.0f)
    {
        UpdateLiquidProbe(dt);
    }
    else
    {
        UpdateGroundProbes(dt);
    }

    TraceStep(this, 38);
    mTrailIntensity = Clamp(mTrailIntensity - 6.0f * dt, 0.0f, mTrailIntensity);
    mPhysicsContact = 0;
    mLedgeCandidate = 0.0f;
    mMeshContact = 0;
}

// Step 39: the level's edges send the character back with a fifth of its
// speed reversed; a flyer also bounces off the bottom and the top.
void GO_Character::KeepInsideLevel()
{
    TraceStep(this, 39);
    if (gLevel == nullptr || mBody == nullptr || EditorOpen())
    {
        return;
    }
    const float margin = mFlightTimer > 0.0f ? 0.7f : 0.5f;
    const float width = gLevel->mLevX;
    const float height = gLevel->mLevY;
    auto push = [this](float kx, float ky) {
        const dReal* v = dBodyGetLinearVel(mBody);
        SetVelocity(kx * static_cast<float>(v[0]), ky * static_cast<float>(v[1]), 0.0f, 0.0f);
    };
    if (mCentre.x < margin)
    {
        push(-0.2f, 1.0f);
        mPrevCentre.x = std::max(mPrevCentre.x, margin);
        mCentre.x = mPrevCentre.x;
        PlaceCentreAt(mCentre);
    }
    if (mCentre.x > width - margin)
    {
        push(-0.2f, 1.0f);
        mPrevCentre.x = std::min(mPrevCentre.x, width - margin);
        mCentre.x = mPrevCentre.x;
        PlaceCentreAt(mCentre);
    }
    if (mClingState != 0 && mCentre.y + 1.0f > height - margin && mMoveInput.y >= 0.0f)
    {
        push(-0.2f, 1.0f);
        mCentre.y = mPrevCentre.y;
        PlaceCentreAt(mCentre);
    }
    if (mFlightTimer > 0.0f)
    {
        if (mCentre.y < margin)
        {
            push(0.5f, -0.5f);
            mPrevCentre.y = std::max(mPrevCentre.y, margin);
            mCentre.y = mPrevCentre.y;
            PlaceCentreAt(mCentre);
        }
        if (mCentre.y > height - 1.0f)
        {
            push(0.5f, -0.5f);
            mPrevCentre.y = std::min(mPrevCentre.y, height - margin);
            mCentre.y = mPrevCentre.y;
            PlaceCentreAt(mCentre);
        }
    }
}

// Steps 40 to 43: currents, hot surfaces, the contact copy and the trail.
void GO_Character::FinishFrame(float dt)
{
    TraceStep(this, 40);
    if (mBody != nullptr)
    {
        ApplyCurrents(dt);
        UpdateHotSurface(dt);
    }

    TraceStep(this, 41);
    mPrevLineContact = mHasContact;

    TraceStep(this, 42);
    if (mIsAI == 0)
    {
        const int32_t count = std::clamp(mTrailCount, 1, kTrailSize);
        mTrailIndex = mTrailIndex + 1 > count - 1 ? 0 : mTrailIndex + 1;
        mTrailPositions[mTrailIndex] = mCentre;
    }

    TraceStep(this, 43);
    mBounceObject = nullptr;
}
