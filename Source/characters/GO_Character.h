#pragma once

#include "ai/Navigation.h"
#include "core/math/Vector4.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cstdint>
#include <string>

class CharacterDef;
class GO_Mesh;
class ParticleEmitter;
class Player;
class RenderMesh;
class Texture;
struct LinePoint;

// The side of a character's off-screen picture, in texels.
constexpr int32_t kCharacterPictureSize = 256;
// The stencil value the body pass leaves on the pixels it draws.
constexpr int32_t kBodyStencil = 1;

// A box of the character's picture in its target's pixels, rows counted as
// GL counts them (from the first row), half-open; empty when x1 <= x0 or
// y1 <= y0. The picture's post passes draw only inside such boxes.
struct PictureBox
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    // Grown by reach texels on every side, kept inside a size x size picture.
    PictureBox Grown(int32_t reach, int32_t size) const;
    // Where a full-picture screen rectangle whose texels reach this far
    // around the ones they sample writes from a picture holding only this
    // box: the rectangle's first texture row lands on the target's last
    // row, so each such pass turns the picture upside down.
    PictureBox PassOutput(int32_t reach, int32_t size) const;
};

// Limits drawing (and blits) to the box until EndPictureScissor.
void ScissorToPictureBox(const PictureBox& box);
// While it lives, a picture's post passes read texture units 0 and 1 (or
// the first units of the count given, at most three) with their addresses
// clamped to the edge: a picture is never tiled, and a body cut by the
// picture's edge must not lend its outline or glow to the opposite edge,
// whatever addressing an earlier draw left on the units. It puts the units'
// addressing back as it found it, so the draws after it sample as they did
// before (a unit left clamped also makes the software rasteriser build the
// later draws' programs again for the other addressing).
class ClampedPictureSampling
{
public:
    static constexpr uint32_t kMaxUnits = 3;
    explicit ClampedPictureSampling(uint32_t units = 2);
    ~ClampedPictureSampling();
    ClampedPictureSampling(const ClampedPictureSampling&) = delete;
    ClampedPictureSampling& operator=(const ClampedPictureSampling&) = delete;

private:
    uint32_t mUnits = 0;
    int32_t mWrap[kMaxUnits][2] = {};
};
void EndPictureScissor();

// One climbing probe: where it starts, where it ended or hit, the hit
// normal and object, and whether it hit. Index 0 low front, 1 high front,
// 2 low back, 3 high back.
struct ClimbProbe
{
    Vector4 mOrigin = {};
    Vector4 mPoint = {};
    Vector4 mNormal = {};
    GameObject* mObject = nullptr;
    uint8_t mHit = 0;
};

// The ledge a climb goes for: its point, the top's normal y (1.0 for a flat
// top; the scramble's strength), how its outline point moves per frame and
// the ledge object's material.
struct CharacterLedge
{
    Vector4 mPoint = {};
    float mFlag = 0.0f;
    Vector4 mMotion = {};
    int32_t mMaterial = 0;
};

// Everything a character keeps for one life. GO_Character::Reset starts a
// life by assigning a fresh record, so a member added here is cleared by
// every reset without anyone listing it; the few non-zero starts are set by
// Reset itself.
struct CharacterLife
{
    static constexpr int32_t kSoundChannelCount = 13;
    static constexpr int32_t kProbeCount = 10;

    int32_t mDead = 0;          // set once the character has died
    int32_t mBodyBuilt = 0;     // 1 once a body exists or should exist

    // Body frame in the world.
    Vector4 mCentre = {};       // the body centre (the body's position)
    Vector4 mPrevCentre = {};   // the centre one step earlier
    Vector4 mTopPoint = {};     // top of the body
    Vector4 mBodyUp = {};       // the body's up direction
    Vector4 mSide = {};         // its side direction
    Vector4 mGroundNormal = {}; // the surface under the feet
    Vector4 mGroundTangent = {};
    Vector4 mSlopeNormal = {};  // the slope ground movement follows
    Vector4 mSlopeTangent = {};
    Vector4 mRopeUp = {};       // up along the held rope
    Vector4 mThrowAimDirection = {};

    // Points taken from the skeleton after each pose, in the world.
    Vector4 mFeetPoint = {};
    Vector4 mRightHandPoint = {};
    Vector4 mLeftHandPoint = {};
    // Between the hands, rewritten at every pose: where carried things and
    // ropes are held and where the heroes' powers leave from. An enemy's AI
    // moves it onto its muzzle just before a shot; the next pose puts it back.
    Vector4 mHandsPoint = {};
    Vector4 mHandsOffset = {};  // mHandsPoint minus the position, x and y only

    // Facing and tilt. Facing angles: -pi/2 faces +x, +pi/2 faces -x.
    float mFacing = 0.0f;        // the target facing
    float mCurrentFacing = 0.0f; // the facing that turns toward it
    float mTargetTilt = 0.0f;
    float mTilt = 0.0f;
    float mTiltRate = 0.0f;
    float mFacingLockTimer = 0.0f; // facing may not change while positive
    uint8_t mCeilingTurnDone = 0;  // a rope climber under a ceiling has turned round for this push up
    int32_t mFallVoiceChannel = 0; // the falling scream's channel, -1 none; locks facing while playing
    float mTurnPending = 0.0f;     // seconds since the facing last changed; the AI adds the frame time

    // Timers and power state, in seconds.
    float mTransitTimer = 0.0f; // portal or kiwi-power transit left; the body is carried along
    float mSpeedTimer = 0.0f;
    float mInvincibleTimer = 0.0f;
    float mBurrowTimer = 0.0f;      // the cherry's star power: burrowing
    float mFlightTimer = 0.0f;      // the coconut's star power
    // Power-up timers, burrowing and transit: the rest of the timed powers
    // and what their steps keep between frames.
    float mCarrotStarTimer = 0.0f;      // the carrot's star power
    float mLiftTimer = 0.0f;            // extra lift while the jump button is held
    float mTournamentPowerTimer = 0.0f; // the tournament's power-up
    float mTransitSpread = 0.0f;        // the transit followers' summed distances from their anchors
    float mCarrierHeight = 999.9f;      // the transit carrier's height over a body below it, 999.9 none
    float mTransportClock = 999.9f;     // seconds since a portal last moved the character
    float mGlowStrength = 0.0f;         // the shown power's body glow (mGlowSpread is its spread)
    float mGlowRate = 0.0f;
    float mGlowRate2 = 0.0f;
    // Any of the four heroes' star powers running (the "SPECIAL" pickup's).
    bool HasStarPower() const
    {
        return mFlightTimer + mTransitTimer + mBurrowTimer + mCarrotStarTimer > 0.0f;
    }
    int32_t mSpecialState = 0; // 0 off, 1 on, 2 just started
    float mFlashAmount = 0.0f; // the flash a hero's power starts, drawn as a tint
    int32_t mFlashKind = 0;    // 1 after the carrot's fire blast, 2 after the cherry's power
    float mFlashDecay = 0.0f;  // per second
    float mLastHealth = 0.0f;  // health of the previous frame
    float mShadowStrength = 0.0f;
    float mShadowPhase = 0.0f;

    // Carry, rope and climb state.
    uint8_t mCarrying = 0;
    GameObject* mCarried = nullptr;
    uint8_t mHoldingRope = 0;          // 1 while hanging on a rope or vine
    GameObject* mRopeObject = nullptr; // that rope
    int32_t mClingState = 0;           // 0 free, 1 or 2 clinging to a surface
    int32_t mScrambling = 0;           // 1 during a wall scramble
    uint8_t mOnGround = 0;
    RayHit mProbeHits[kProbeCount];    // the collision probes' results

    // Channels of the character's looping sounds, -1 free.
    int32_t mSoundChannels[kSoundChannelCount] = {};

    // Starts that Reset gives the movement, collision, damage and AI steps.
    float mClingMass = 0.0f;
    int32_t mJumpFrames = 0;
    float mAirTime = 0.0f;
    float mKickTime = 0.0f;
    float mHazardTime = 0.0f;
    float mStompTime = 0.0f;
    float mTransitEndTime = 0.0f;
    float mContactTime = 0.0f;
    float mTerrainSpeedFactor = 0.0f; // burrowing speed factor
    float mLiquidFactor = 0.0f;       // seconds since the character last swam
    float mVelocityLead = 0.0f;
    float mGroundTimeThreshold = 0.0f; // feet clearance under which the character stands
    float mDrawFade = 0.0f;
    int32_t mGlowRising = 0;
    int32_t mBurrowState = 0;
    float mHasJetpack = 0.0f;
    int32_t mLastDamageKind = 0;
    float mAccumulatedDamage = 0.0f; // the space level's damage, taken apart from the health
    Vector4 mMuzzlePoint = {};       // where the power's shots leave, and its previous frame's place
    Vector4 mPrevMuzzlePoint = {};
    float mVictoryDelay = 0.0f;       // an enemy celebrates while the result countdown is above it
    float mAIDecisionTimer = 0.0f;
    float mWaitTimer = 0.0f;          // seconds an enemy stands and looks around
    float mTurnImpulse = 0.0f;        // +-2 after a turn, decays toward 0

    // What the contact rules, the level's removal and the overlay pass keep.
    float mSwapMarker = 0.0f;          // +-0.001 on the two characters of a player's character change
    GameObject* mLastPusher = nullptr; // the object whose outline last pushed the character out
    Vector4 mLaunchPoint = {};         // 0.5 below the last kick-off position
    float mLaunchTimer = 1.0f;         // seconds since the last launch
    float mAgeTimer = 1.0f;            // seconds since the last reset, from 1.0
    GameObject* mAttachedSurface = nullptr; // the surface the character clings to
    int32_t mCarryMode = 0;            // 0 none, 1 or 2 by the kind of object carried
    int32_t mCarryWords[2] = {};
    int32_t mCarryAttached = 0;
    GameObject* mGroundObject = nullptr; // what the character stands on
    GameObject* mTouchMesh = nullptr;
    Vector4 mMeshContactPoint = {};
    int32_t mMeshContact = 0;
    float mKnockBack = 0.0f;          // side of the last explosion push, -1..1
    float mDirectionFactor = 1.0f;    // kept by the character's update
    float mTerrainCutTimer = 0.0f;    // 0.3 after the level cut terrain for this character
    float mSpawnTimer = 0.0f;         // seconds since the character appeared
    float mClock = 0.0f;              // seconds of the character's life
    float mGridContacts[3] = {};      // set to 1 by the grid job: liquid touch, speed hazard, deadly cell
    int32_t mGridContactFlag = 0;
    Vector4 mInputDirection = {};
    float mSpecialInput = 0.0f;       // the special-power input
    float mWalkInput = 0.0f;
    float mNearestPickupDistance = 999.9f;
    GameObject* mNearestPickup = nullptr;
    float mGroundVelocityX = 0.0f;    // x velocity of the object under the character
    int32_t mSwimState = 0;           // 0 out of liquid
    float mThrowCameraOffset[2] = {};
    float mFireTimer = 0.0f;
    int32_t mExitState = 0;           // 1 entering the exit portal, 2 gone in
    int32_t mAIState = 0;             // non-zero while the AI pursues something
    int32_t mFrameFlag = 0;           // set by liquid and attack code, cleared every update
    float mHitFlashTimer = 0.0f;
    float mSpeedGlow = 0.0f;
    Vector4 mHue = {1.0f, 1.0f, 1.0f, 1.0f};
    // Distance factor of the off-screen camera (the eye sits at -15 times it),
    // kept every frame by the level's overlay pass.
    float mRenderDistance = 1.0f;
    float mScreenSize = 0.0f;
    float mAppearFactor = 1.0f;
    float mBounceBoost = 0.0f;
    float mTransitDistance = 0.0f;
    float mGlowAmount = 0.0f;         // set by StartGlow, lowered by the overlay pass
    int32_t mDetach = 0;              // 1 while the carried object is let go of its edge
    // The outline segment of the carried object the hands hold (the point
    // nearest them and the next one) and the held point's world position.
    LinePoint* mGrabSegment[2] = {};
    Vector4 mGrabPoint = {};
    // Carrying, pushing and throwing: the numbers of the next throw, kept
    // every frame a lifted object is held (the throw preview reads the speed).
    float mThrowPower = 0.0f;         // impulse factor of a throw
    float mThrowSpeed = 0.0f;         // power per unit of the object's mass plus an aim term
    float mThrowScale = 0.0f;         // 1.0 while lifting, 0.5 while pushing or pulling

    // Kept by the per-frame update (GO_Character::UpdateCharacter).
    Vector4 mMeasuredVelocity = {};   // measured centre motion per second
    float mFrameDistance = 0.0f;      // how far the position moved this frame
    float mUnderwaterBlend = 0.0f;    // 0..1, how far the character's look is tinted as under water
    float mSwimSoundTime = 0.0f;      // seconds since the last swim splash sound
    float mLandSoundTime = 0.0f;      // seconds since the last landing sound
    float mPowerShotTime = 0.0f;      // seconds since the last power shot or enemy attack
    float mHitStun = 0.0f;            // 2.0 when a damaging emitter hits, counted down; read by the AI
    float mInputDelay = 0.0f;         // the player's input is ignored while positive
    float mHitPush = 0.0f;            // signed push of an enemy hit; its sign picks the hit animation
    float mAiming = 0.0f;             // 1 while an enemy's attack is under way (aiming, punching, rolling)
    float mAttacking = 0.0f;          // 1 for a computer-controlled character while it asks to attack
    float mAIAttackMode = 0.0f;       // 0, 1 or 2; 2 keeps the hit animations off
    int32_t mCoconutPhase = 0;        // frames of the coconut's power phase
    float mPortalExitPos[2] = {};     // where a portal put the character, held for its exit frames
    float mPortalExitVel[2] = {};     // and the velocity it gave
    Vector4 mDiscPoint = {};          // the body centre handed to the body disc
    Vector4 mClingForce = {};         // the cling spring's force this frame
    int32_t mPhysicsContact = 0;      // set by the contact rules, cleared every frame
    GameObject* mBounceObject = nullptr; // the mushroom that launched the character this frame
    float mLedgeCandidate = 0.0f;     // set by the ledge test, cleared every frame

    // Timers the update counts (seconds unless marked).
    float mAttachTime = 0.0f;
    float mClingTime = 0.0f;
    float mSinceScramble = 0.0f;
    float mScrambleTime = 0.0f;
    int32_t mScrambleFrames = 0;      // frames, 0..5
    float mClimbTime = 0.0f;
    float mHitVoiceTime = 0.0f;
    float mRopeReleaseTime = 0.0f;
    float mRopeHoldTime = 0.0f;
    float mSinceTeleport = 0.0f;
    float mKickoffSoundDelay = 0.0f;
    float mJumpPress = 0.0f;          // 1 on jump input, falling 2 per second
    float mJumpPressTime = 0.0f;      // 0.25 when the player pressed jump, counted down
    float mAirPushLock = 0.0f;        // the air push is skipped while positive
    float mAirTurnLock = 0.0f;
    float mAirborneTime = 0.0f;
    float mReattachDelay = 0.0f;      // keeps the character off surfaces while positive
    float mTrailIntensity = 0.0f;     // strength of the speed trail
    int32_t mRecentHitFrames = 0;
    float mPushPullTime = 0.0f;
    int32_t mSpecialActive = 0;       // 1 while the coconut's special runs

    // Ground, surface and contact state the update keeps.
    int32_t mPrevLineContact = 0;     // last frame's mHasContact
    float mLineContactAge = 0.0f;     // seconds since the last line contact
    uint8_t mWasOnGround = 0;         // last frame's mOnGround
    uint8_t mIsAIByte = 0;            // a copy of mIsAI taken every frame
    int32_t mOnObject = 0;            // standing on an object with a body
    int32_t mLastRopeNumber = -1;     // the rope last let go of; -1 lets any rope be grabbed
    int32_t mOverlapFrames = 0;       // frames in a row the outlines pushed the character out
    float mDiveTime = 0.0f;
    float mFeetClearance = 999.0f;    // height of the feet above the ground found; 999 none
    Vector4 mAttachPoint = {};        // the cling point
    Vector4 mGroundCarry = {};        // velocity handed on by moving ground
    Vector4 mPrevGroundCarry = {};
    Vector4 mAppliedGroundCarry = {};
    Vector4 mLedgeTarget = {};        // where a ledge climb ends; cleared every frame
    int32_t mRopeAnchorKind = 0;      // 1: the rope's own up direction is the body's
    float mGlowMode = 0.0f;           // 9.9 fades the glow out, anything else pulses it
    float mGlowBase = 0.0f;

    // Line collision and the ground under the feet.
    LinePoint* mGroundPoint = nullptr;    // the outline point under the feet, null when none
    Vector4 mGroundVelocity = {};         // velocity of the ground under the feet
    // The segment under the feet: its two points, the hit's distance from
    // the first and whether the segment is held across frames.
    LinePoint* mGroundSegment[2] = {};
    float mGroundSegmentDistance = 0.0f;
    int32_t mGroundSegmentHeld = 0;
    // The two static outline points nearest the cling point, found once per attachment.
    LinePoint* mSurfacePoints[2] = {};
    int32_t mSurfacePointsFound = 0;
    float mPushCooldown = 0.0f;           // 0.12 s after a push-out
    int32_t mHazardTouch = 0;             // set by the water process on a deadly liquid
    int32_t mHotSurface = 0;              // 1 while standing on a hot point
    GO_Character* mChangePartner = nullptr; // the character that replaced this one at the last change
    uint8_t mJumping = 0;                 // set when a jump starts, cleared on landing
    int32_t mMoveRequested = 0;           // 1 when the character moved on the ground this frame
    int32_t mOnIce = 0;
    float mOnRubber = 0.0f;
    float mOnMushroom = 0.0f;

    // The ground probes and the coupling to what is under, beside and above.
    uint8_t mFrontGround = 0;             // walkable ground under the front and back probes
    uint8_t mBackGround = 0;
    uint8_t mCeilingFound = 0;
    Vector4 mCeilingPoint = {};
    Vector4 mCeilingNormal = {};
    float mSlipperyContact = 0.0f;        // 1 when the ceiling probe hit ice or rubber
    float mLandingPush = 0.0f;            // downward push on the moving object stood on
    Vector4 mLastVelocity = {};           // the velocity at the end of the probes
    Vector4 mMoveVelocity = {};
    int32_t mGroundDriven = 0;

    // The animation gate and the ground movement.
    Vector4 mMoveInput = {};          // x left/right, y up/down, each -1..1, as the steering wrote it
    int32_t mAnimPriority = 0;        // priority of the animation last started; 0 for ordinary moves
    float mIdleLookTime = 0.0f;       // no stand animation while positive
    float mSneakTime = 0.0f;          // how long the stick has been held gently
    float mLandRecovery = 0.0f;       // no ground movement while above 0.4
    int32_t mPushing = 0;             // the push or the pull animation was chosen this frame
    int32_t mPulling = 0;
    uint8_t mThrowFlag = 0;           // set by the player's input around its throw
    int32_t mWadeState = 0;           // 0 dry, 1 wading, 2 deep
    float mGlowSpread = 0.0f;

    // Jumping, wall kick-offs, ledge climbs and stomps.
    int32_t mKickLaunched = 0;        // 0 armed (or idle), 1 launched
    Vector4 mKickForce = {};          // the armed kick-off's force, x and y
    Vector4 mKickPoint = {};          // 0.5 below where the wall was met
    int32_t mKickMaterial = 0;        // that wall's material
    CharacterLedge mLedgeStart;       // the ledge of the climb under way
    int32_t mLedgeHeld = 0;           // 1 while the ledge test still finds it during the climb
    ClimbProbe mClimbProbes[4];       // rebuilt by every climbing step
    Vector4 mLedgePoint = {};         // the ledge point of the ledge climb under way
    int32_t mClimbMoving = 0;         // 1 while a climber moves: a surface point was taken, or the tilt still turns
    int32_t mClimbSide = 0;           // the side a fresh cling searches along: +1 toward +x, -1 toward -x
    ParticleEmitter* mTransitCarrier = nullptr; // the particle a transit rides on
    int32_t mRopePieceCount = 0;      // rope pieces between the hands and the rope's fixed link

    // Ropes and vines: the held segment and how the hold began.
    float mAttachDistance = 0.0f;     // mAttachPoint's distance from the first surface point along the segment
    int32_t mSurfaceFound = 0;        // 1 once the line search took a point
    Vector4 mRopeGrabVelocity = {};   // the velocity at the grab, then the swing's measured motion
    Vector4 mRopeAnchorDir = {};      // unit direction between the fixed ends of a rope held at both ends
    int32_t mClingMayGrabRope = 0;    // set by the climb: a clinging character may take a rope

    // Drawing, the power looks and the voices.
    float mPowerRunTime = 0.0f;       // seconds the current power has run; the cherry swells with it
    Vector4 mGlowParams = {};         // this draw's look: x invincible, y glow mode, z clock, w glow aux
    float mInvincibleShown = 0.0f;    // 1 when the last image was drawn with the invincible look
    PictureBox mPictureBox;           // where the last image can hold anything but clear (set by each pass)
    float mGlowAux = 0.0f;
    float mVoiceTimer = 0.0f;         // seconds since the last voice line

    // --- Enemy AI: targets, patrol, looking around and the hot dog's flight ---
    static constexpr int32_t kFlightTrailSize = 200;
    Vector4 mHomePosition = {};       // the centre at the first AI step, z 0; x 0 until then
    float mAlert = 0.0f;              // 1 while a target is held
    int32_t mSeenTarget = 0;          // a player stands in front: set by the target search each step
    Vector4 mSeenDirection = {};
    float mSeenDistance = 0.0f;
    int32_t mAllyInLine = 0;          // another enemy stands on the line to the target
    float mWalking = 0.0f;            // 1 while patrolling on foot
    int32_t mReachResult = 0;         // 0 none, 1 target out of reach, 2 a steak's far but reachable target
    float mCanFly = 0.0f;             // 1 for the hot dog
    int32_t mFlightState = 0;         // 0 on foot, 1 to the goal, 2 hold, 3 turn back, 4 home, 5 retrace
    Vector4 mFlightTrail[kFlightTrailSize] = {}; // ring of past positions, for the way back
    int32_t mFlightTrailIndex = 0;
    Vector4 mFlightGoal = {};         // the target's centre at the last attack
    Vector4 mFlightHeading = {};      // and its direction of motion
    // The flight states' own clock: mFlightTimer is the coconut's star power,
    // counted down for every character, which would cancel this one.
    float mFlightStateTimer = 0.0f;
    float mAltitude = 0.0f;           // height above the ground found below
    float mWeaponCharge = 0.0f;       // 0..4: a wet weapon only sputters
    int32_t mAttackFlag = 0;          // set by ChargeAttack, cleared by the character update
    int32_t mStandFlag = 0;           // an idle or victory clip keeps the enemy standing
    float mBumpClock = 0.0f;          // seconds since the wait last ran long
    int32_t mBumpFlag = 0;            // this frame's movement met a wall on the side mBumpSide
    float mBumpSide = 0.0f;           // in the facing's sign: +1 the wall lies toward -x, -1 toward +x
    int32_t mLifting = 0;             // the coconut's beam holds something (on the lifted: 2 boosted)
    float mSwimTime = 0.0f;           // seconds in swim state 1
    // The character's navigation path; it stays empty while the graph is switched off.
    NavNode* mNavPath[kNavPathLength] = {};
    int32_t mNavPathCount = 0;
    int32_t mNavPathIndex = 0;
    int32_t mNavPathKind = 0;
    float mNavSegmentTime = 0.0f;
    float mNavReplanTime = 0.0f;
    int32_t mNavJumped = 0;
    int32_t mNavSwitch = 0;           // the type's navigation switch: 0 for every type
    Vector4 mAIGoal = {};             // where the last re-planned path ends
    int32_t mAIGoalValid = 0;         // 1 while mAIGoal holds a path's end
    float mFleeValue = 0.0f;          // the flee search's side (sign) and depth (size)

    // --- Enemy weapons and melee: the aim, the bursts and the strikes ---
    Vector4 mAimDir = {};             // the direction of the next shot
    float mGunTime = 0.0f;            // seconds into the burst under way; 0 between bursts
    float mHitCooldown = 0.0f;        // a roll or a punch cannot strike this character while above 0

    // --- Damage, liquids, death and swimming ---
    float mHitReactTime = 0.0f;       // 10 when a computer-controlled cheese wedge is hit; read by the AI
    Vector4 mKnockDirection = {};     // from a stomped enemy toward player 0's character
    int32_t mKnocked = 0;             // 1 after a stomp on an enemy; read and cleared by the AI
    float mSwimMoveTime = 0.0f;       // seconds at the surface with move input
    float mSwimIdleTime = 0.0f;       // and without
    float mSplashTime = 0.0f;         // 1.0 when a fast fall into liquid lies ahead, counted down
    int32_t mLiquidBelow = 0;         // the cell 2 units below the feet holds liquid
    Vector4 mLiquidFlow = {};         // flow of the liquid at the body while swimming
    int32_t mStirredLiquid = 0;       // the last wake met liquid; read by the AI
    int32_t mAIBusy = 0;              // 1 after an enemy drowned in liquid; read by the AI
    Vector4 mAimPoint = {};           // the coconut power's aim point and its velocity
    Vector4 mAimVelocity = {};
    float mLandClock = 0.0f;          // falls with mLandRecovery
    float mExitTimer = 0.0f;          // seconds counted by the float into the exit
    float mHoverTime = 0.0f;          // seconds the flight hovered without input
};

// The numbered steps each character's update ran, in order, for tests of
// the update's order. The update records only while gCharacterStepTrace
// points at a record; a full record keeps its first entries.
struct CharacterStepTrace
{
    static constexpr int32_t kMaxSteps = 128;
    int32_t mSteps[kMaxSteps] = {};
    const GO_Character* mCharacters[kMaxSteps] = {};
    int32_t mCount = 0;
};
extern CharacterStepTrace* gCharacterStepTrace;

// While set, the heroes' powers drain no magic (false in play).
extern bool gUnlimitedMagic;

// Every hero and every enemy: a GameObject parameterised by its type and the
// type's definition, with a sphere body held in the play plane and two
// discs in the level that let outline tests find it.
class GO_Character : public GameObject, public CharacterLife
{
public:
    static constexpr int32_t kTrailSize = 20;

    // Type 13 or more builds a gorgonzola. slot is the character's index in
    // gCharacters; createBody gives it its discs and its body in the game's
    // physics world (characters that are only drawn have neither).
    GO_Character(int32_t type, int32_t slot, bool createBody);
    // A coconut of slot 0 without a body.
    GO_Character() : GO_Character(0, 0, false) {}
    ~GO_Character() override;
    GO_Character(const GO_Character&) = delete;
    // Copies every member, raw pointers included: the players' character
    // swap moves a player's state into a new character this way.
    GO_Character& operator=(const GO_Character& other) = default;

    // Lifetime.
    // Every per-life default; constructing also clears the discs and the
    // animation state, a level restart keeps them and applies the
    // proportions again.
    void Reset(bool constructing);
    void ResetAnimationState();
    // Height, size, foot ratio and the cling and jump abilities of the type.
    void ApplyTypeProportions();
    // The sphere body, its mass and its play-plane joint.
    void CreateBody();
    // The body disc and the foot disc, made through the editor's drawing page.
    void CreateHelperMeshes();
    // A hero that a level kept without a body while no player took it gets
    // its discs and its body when a player does.
    void TakeIntoPlay();
    void DestroyBody() override;
    void StopSounds();
    // The ring of off-screen images the character is drawn into; count 0 is 20.
    void CreateTrailTextures(int32_t count);
    void FreeTrailTextures();

    // Physics access; none of it touches the body during a transit.
    Matrix4x4 GetWorldMatrix() override;
    void SetVelocity2D(float vx, float vy) override;
    void SetVelocity(float x, float y, float z, float w) override;
    // Force setters scaled by mode (0 none, 1 InverseFrameScale, 2 FrameScale).
    virtual void SetForce(float fx, float fy, int32_t mode);
    // Nothing at all for a zero force.
    virtual void AddForce(float fx, float fy, int32_t mode);

    // Level XML and the editor.
    void AppendEditorProperties(std::vector<EditorProperty*>& list) override;
    void SaveXml(tinyxml2::XMLElement* parent) override;
    void WriteXmlAttributes(tinyxml2::XMLElement* element) override;
    void LoadXml(tinyxml2::XMLElement* element) override;
    // The render mesh named by mTypeName; true when one was loaded.
    bool LoadTypeMesh();
    // Writes the type's definition file (the tuning page's save button);
    // false when it could not be written.
    bool SaveDefinition();

    // Placement. Moves the position toward p by the fraction of the way (the
    // whole way for a fraction of 0 or less, or when p is nearer than the
    // fraction), then the body, centre and hands with it.
    void PlaceAt(Vector4 p, float fraction);
    // Places the body centre at c.
    void PlaceCentreAt(Vector4 c);

    // Facing and tilt.
    void SetFacing(float angle, bool immediate);
    // 0 faces -x, 2 turns round, anything else faces +x.
    void FaceSide(int32_t side);
    Vector4 GetFacingVector() const;
    void SetTargetTilt(float angle, bool immediate);
    void SetTiltRate(float rate);

    // The current animation id, which is also the character's move state.
    int32_t GetCurrentAnim() const { return mCurrentAnim; }

    // Skeleton points in the world (see BoneOffset).
    Vector4 GetFeetPosition();
    Vector4 GetRightHandPosition();
    Vector4 GetLeftHandPosition();
    Vector4 GetHandsPosition() const;
    // p when the straight line from the centre reaches it, else the centre.
    Vector4 GetVisiblePoint(Vector4 p);

    // Per-frame steps the level's character passes call. flag 1: a
    // character that only poses in the front end (timers and orientation).
    void UpdateCharacter(float dt, int32_t flag);
    // Puts the discs at the body and the feet.
    void PlaceDiscs();
    // Juice emitters for the health lost since the last frame.
    void EmitDamageJuice(float dt);
    void UpdateSwimSounds(float dt);
    // Shadow strength from the feet's clearance.
    void UpdateShadow(float dt);
    // Pushes from the current emitters of the level's grid cells.
    void ApplyCurrents(float dt);

    // Operations of the other character steps that the update calls at
    // their place in the frame.
    void UpdateStompDamage(float dt);
    void UpdateFreeFall();
    void UpdateIdleLook(float dt);
    void FloatToExit(float dt);
    void UpdateSoundEvents(float dt);
    void Die();
    void UpdatePowerTimers(float dt);
    // The glow, light and sparkles of the power that shows (UpdatePowerTimers' last step).
    void ShowActivePower();
    void UpdateKickOff(float dt);
    void AnticipateLanding(float dt);
    // How many ends of the rope through the link are fixed: 0 none (the
    // character lets go), 1 one end (the rope swings), 2 both ends or a
    // short hang near the fixed end. side (may be null) tells the direction
    // of the (last) fixed end found, -1 none.
    int32_t CountRopeAnchors(GameObject* link, int32_t* side);
    // Keeps the attach point on the held segment as the rope or the
    // platform moves; a hold whose segment was lost lets go.
    void FollowRopePoint();

    // --- Ropes and vines: hanging, swinging and climbing along a rope ---
    // Each frame while a rope is held: weight on the piece under the hands,
    // pumping, climbing, facing along the rope, stepping off.
    void UpdateRopeHang();
    // Turns the body along the rope (mode 0 one fixed end, 1 otherwise).
    void OrientOnRope(int32_t side, int32_t mode);
    void ClimbRopeUp();
    void ClimbRopeDown();
    // How far one climbing step along the rope reaches this frame.
    float RopeClimbStep() const;
    // Where the hands hang: the attach point moved onto the held piece's line.
    Vector4 GetRopeHangPoint();
    // The next point to hold along a line from `from` toward `direction`
    // (see GO_CharacterRopeSearch.cpp); `from` itself when none is taken.
    Vector4 FindLineAttachPoint(Vector4 from, Vector4 direction, float reach, int32_t neighbourMode,
                                int32_t ropesOnly, int32_t alongDirection, int32_t aimGate);
    // Whether the hands can get to the outline point: no lever tops, ice or
    // rubber, head room on the way, not covered, below the level's top.
    bool IsLedgeReachable(LinePoint* point);

    void ProbeGround(float dt);
    void UpdateAI(float dt);
    void UpdateSpecialPower(float dt);
    // The animation gate: starts animId unless a fixed rule refuses it.
    // next: the AnimId chained to when the clip ends, -1 loop, -2 hold;
    // priority: kept in mAnimPriority (IsBusy compares against it);
    // nextBlend: the cross-fade into the chained clip. True when started.
    bool PlayAnimation(int32_t animId, float blend, int32_t next, float speed, int32_t priority, float startTime,
                       float nextBlend);
    // A move of higher priority plays, or a rope is held.
    bool IsBusy(int32_t priority) const;
    // The idle choice of a character standing on the ground (the frame time is not read).
    void UpdateStandAnimation(float dt);
    // Turns the move input (always mMoveInput) into forces, velocity, facing
    // and the run animations; factor is the full-stick acceleration (1.0).
    void MoveOnGround(Vector4 input, float dt, float factor);
    // Bounces off rubber underfoot; true when it bounced.
    bool BounceOnRubber(int32_t unused);
    void SlideOnIce(float speedFactor, Vector4 push);
    // Clinging to a surface (mode 1 or 2) and letting go; ReleaseSurface(1)
    // keeps the cling while the facing still turns and then returns false.
    void AttachToSurface(int32_t clingMode);
    bool ReleaseSurface(int32_t keepWhileTurning);
    void StartScramble();
    void StopScramble();
    void SetAttachPoint(float x, float y, float z, float w);
    void SetReattachDelay(float seconds);
    // The liquid at the body (the world update calls these in this order,
    // inside its lock of the liquid grid).
    void UpdateLiquidImmersion(float dt);
    void TakeLiquidDamage(float dt);
    void StirLiquid(float dt);
    void PullLiquid(float dt);
    // Every harm and heal of the character (a negative amount heals); kind
    // is the damage kind, also the round message's cause. False only when
    // health was already below 0; source is not read.
    bool ApplyDamage(float amount, int32_t kind, GameObject* source);
    // The round scores a death earns in a tournament.
    void CreditTournamentKill();
    // Swimming and the coconut's flight (block C of the update).
    void MoveInLiquid(float dt);
    void SteerSwimming(float dt);
    void UpdateSwimAnimation(float dt);
    // Drops whatever the character carries.
    void ClearCarry();

    // Carrying, pushing and throwing (GO_CharacterCarry*.cpp).
    // mode 1 only asks whether something in front could be taken; any other
    // mode takes the nearest such object, lifted or held at the side. 1 when
    // something was found or taken.
    int32_t PickUp(int32_t mode, int32_t playAnimation);
    // Each frame of a hold: the lifted object follows the hands; a heavy one
    // is pushed or pulled along the ground with the move input.
    void HoldObject(float dt);
    void PushPull(float dt);
    void MoveCarriedToHands(float dt);
    // refine 1 may move the grab to a better outline point; 0 only keeps it.
    void UpdateGrabPoint(int32_t refine);
    // Lets go: a throw along the move input, or a drop without one.
    void Throw(float dt);
    void ThrowObject(float unused);
    // The object is held, or was let go of and is still leaving the hands:
    // it passes through this character (its carrier) or reaches into it.
    bool IsInOrLeavingHands(const GameObject* object) const;
    // The slope ground movement follows, from the centre and front probes.
    void UpdateGroundSlope();
    // Scales the standing pull toward the ground: always 0.
    float GetGroundSlideFactor() const;
    void SetOnGround(bool onGround);
    // Line collision: the swept test and its slide, the push-out, crushing
    // and squashing, heat of touched surfaces, emitter points and the
    // clearance ahead. Results as the callers read them: 1 when it acted.
    int32_t SweepMove(int32_t mode);
    void SlideAlongLine(LinePoint* point, Vector4 contact, Vector4 normal, Vector4 direction, int32_t mode);
    int32_t ResolveLineOverlap(int32_t flag);
    int32_t TestMovingLineContact(LinePoint* point);
    int32_t TestCrush(LinePoint* a, LinePoint* b);
    int32_t CheckSquash(float dt);
    void UpdateHotSurface(float dt);
    void TouchHazards(float dt);
    bool IsFrontClear();
    // The ground coupling of the per-frame update (after ProbeGround): moving
    // ground, sliding, the velocity limits, leaving the level and the cling
    // spring; then the ten probes with standing and landing; the liquid
    // probe replaces those while swimming or flying.
    void UpdateGroundCoupling(float dt);
    void UpdateGroundProbes(float dt);
    void UpdateLiquidProbe(float dt);
    // Lets go of the rope with a kick-off; reattach 1 clings to a surface
    // instead (the hold comes back when the cling fails). Always true.
    bool ReleaseRope(int32_t reattach);

    // The glow always fades (mode 9.9) whatever mode is asked for.
    void StartGlow(float amount, float mode);

    // Jumping, wall kick-offs, ledge climbs and stomps. Jump picks the kind
    // of jump for the situation (strength 1.0 for an ordinary request;
    // allowLedge 1 lets it step up or climb; bounce 1 for a mushroom's
    // launch). The reach pointers may be null for the default reach.
    void Jump(float strength, int32_t allowLedge, int32_t bounce);
    void StartJump(float unused);
    bool TryClimbLedge(Vector4 direction, float heightFactor, const float* reach);
    bool TestLedge(Vector4 direction, float heightFactor, int32_t climbing, const float* reach);
    bool StartStomp(int32_t unused);
    // Pushes a climbing character over its ledge and ends the climb.
    void UpdateLedgeScramble(Vector4 direction, float heightFactor);

    // Drawing, sounds and voices.
    // The entry of mSoundChannels that holds the acid or lava burn loop.
    static constexpr int32_t kBurnLoopChannel = 2;
    // Entries of mSoundChannels: the hot dog's jetpack loop, the running
    // hero's grass loop, a star power's loop and its second loop (the
    // material a burrowing cherry cuts, or the coconut's flight).
    static constexpr int32_t kJetpackLoopChannel = 0;
    static constexpr int32_t kGrassLoopChannel = 7;
    static constexpr int32_t kStarLoopChannel = 8;
    static constexpr int32_t kStarFxChannel = 9;
    // What the feet stand on: the moving object stood on, else the fixed
    // terrain the centre probe found below (fixed terrain has no body, so it
    // is never the object stood on); null when neither.
    GameObject* FootSurface() const;
    // 1: the top shadow, 0: the bottom shadow.
    void DrawShadow(int32_t top);
    // The ground shadow's sprite: from start to end, false when none is drawn.
    bool ShadowSegment(Vector4* start, Vector4* end);
    // Renders the character into the bound 256 x 256 target (pass 0: through
    // the editor's off-screen camera, post-processed and copied into the
    // current trail texture). menuIndex is 0 in the level, a front-end
    // scene's slot + 1 elsewhere; scale is 1 in the level.
    // Steps the picture, then draws it.
    virtual void DrawCharacter(int32_t pass, int32_t menuIndex, float scale);
    // The picture's step of a frame, apart from its drawing: advances the
    // animation, poses the type's shared skeleton for this character (its
    // hand and foot points with it) and chooses its power look. The level
    // takes it every frame whether the picture is drawn or not, so the
    // play and the random draws do not hang on what is in view. False when
    // the character draws nothing (dead or exited). The skeleton is the
    // type's, so this pose is drawn before another character steps.
    bool StepPicture(int32_t menuIndex);
    // The drawing of the pose and look StepPicture left (DrawCharacter's
    // description).
    virtual void DrawPicture(int32_t pass, int32_t menuIndex, float scale);
    // The power look of this draw, with its random blink in the last two
    // seconds; the draw binds what it names.
    struct PowerLook
    {
        bool mReplacesBase = false;    // mBase goes on stage 0 (nothing when it is missing)
        Texture* mBase = nullptr;
        Texture* mMaterial = nullptr;  // the touched material on stage 2 (star power)
        bool mInvincible = false;
        bool mStarMaterial = false;
    };
    PowerLook ChoosePowerLook();
    PowerLook mPowerLook; // the look the last StepPicture chose
    // The base texture of stage 0: the front end's picture of the type, the
    // colours its skinned mesh reads, in the level, a menu scene and on the
    // results page alike; null for a type without one.
    Texture* BaseTexture() const;
    // The body's tilt and facing as the skinning shader turns it.
    Matrix4x4 BodyTurn() const;
    // The eye's distance of the off-screen camera: -15 x mRenderDistance,
    // nearer while the cherry's power swells it.
    float RenderEyeDistance(float scale) const;
    // The least distance factor of the off-screen camera that frames the
    // character whole: 1, more for a tall character.
    float FramingDistance() const { return mHeight / 3.0f > 1.0f ? mHeight / 3.0f : 1.0f; }
    // What the character asked the sound manager to play.
    struct SoundRequest
    {
        int32_t mSoundId = -1; // -1: nothing played
        float mVolume = 0.0f;
        bool mPositional = false;
        Vector4 mPosition = {};
        int32_t mChannel = -1;
    };
    // The heavy landing, then the impact sound of the material of what the
    // feet meet (FootSurface); nothing over no surface.
    struct LandingSounds
    {
        SoundRequest mHeavy;
        SoundRequest mMaterial;
    };
    LandingSounds PlayLandingSound(float volume);
    // A voice line of the event (1..19) at the character's position.
    SoundRequest PlayVoice(int32_t event, float volume);
    void DrawNavPath();
    void DrawDebugMarkers();

    // Identity and definition.
    int32_t mType = 0;                // CharacterType; types above 4 are enemies
    CharacterDef* mDef = nullptr;     // the type's entry of gCharacterDefs
    int32_t mCharacterSlot = 0;       // the slot of gCharacters it was made for
    std::string mTypeName;            // "Type" of the level XML
    RenderMesh* mTypeMesh = nullptr;  // the mesh of that name, owned by the resource cache
    // 1 for a computer-controlled character: the level loader sets it for
    // every enemy type (the game state's "enemy" mark is this same member).
    int32_t mIsAI = 0;
    int32_t mPlayerIndex = -1;        // the player steering it, -1 none

    // Menu portraits: the highlight of the information-page button that
    // shows the character, given by the button each frame it draws.
    float mMenuHighlight = 0.0f;

    // Walking to a point on foot: the menu scene's enemies stroll with it.
    // Walk state -1 re-enter from beside the view, 0 pick a new target,
    // 1 turn toward the target, 2 walk straight; the direction's w holds
    // the heading toward the target.
    int32_t mWalkState = -1;
    Vector4 mWalkStart = {};
    Vector4 mWalkTarget = {};
    Vector4 mWalkDirection = {};
    float mWalkDistance = 0.0f;

    // Body and proportions (the body height is the GameObject's mHeight).
    float mSize = 0.0f;               // the collision sphere has radius 0.7 x mSize
    float mFootRatio = 0.0f;          // body centre above the feet, as a part of the height
    int32_t mClingAbility = 0;        // 0 cannot cling
    int32_t mJumpAbility = 0;
    dMass mBodyMass = {};
    float mBaseMass = 0.0f;           // the mass the body was built with
    GO_Mesh* mBodyDisc = nullptr;
    GO_Mesh* mFootDisc = nullptr;

    // Decorated top edges under the character: the grid job clears and sets
    // these every pass (edge pictures 5 and 7, and the once-a-pass slow-down
    // of a spiked edge).
    int32_t mEdgeContact5 = 0;
    int32_t mEdgeContact7 = 0;
    float mEdgeBounced = 0.0f;

    // Animation state, kept through a level restart.
    int32_t mCurrentAnim = 0;
    int32_t mClipSlot = 0;
    int32_t mPrevClipSlot = 0;
    int32_t mLayerRing = 0;
    int32_t mBlendLayer = 0;
    int32_t mNextAnim = 0;            // AnimId to chain to, -1 loop, -2 hold
    float mAnimSpeed = 0.0f;
    float mAnimTime = 0.0f;
    float mPrevAnimTime = 0.0f;       // the clip time of the previous frame
    float mAnimPhase = 0.0f;
    float mPrevAnimPhase = 0.0f;
    float mBlendRate = 0.0f;
    float mBlendClock = 0.0f;
    float mBlendStart = 0.0f;
    float mBlendEnd = 0.0f;
    float mChainBlend = 0.0f;
    float mBlendRemaining = 0.0f;
    float mBlendProgress = 0.0f;
    // Set when a holding clip reached its end; each character holds its own
    // clip, so others of the type go on animating.
    bool mAnimHolding = false;
    int32_t mTouchedMaterial = 0; // material whose texture the skinned drawing puts on unit 2

    // The trail ring the character is drawn into.
    Texture* mTrailTextures[kTrailSize] = {};
    Texture* mTrailExtraTexture = nullptr;
    Vector4 mTrailPositions[kTrailSize] = {};
    int32_t mTrailIndex = 0;
    int32_t mTrailCount = 0;

    // --- What the player slots' input and character change use ---
    // The player's input turns into these calls.
    // One frame of climbing for a character with a cling ability (every
    // caller passes mode 0): the wall probes, then attaching, moving along
    // the surface, turning, starting a ledge climb or letting go
    // (GO_CharacterClimb.cpp, GO_CharacterClimbMove.cpp).
    void UpdateClimb(int32_t mode);
    // A clinging player pushes away from the wall it holds.
    int32_t WantsToLetGo();
    // Fed each frame of a ledge climb with the held point; ends the climb's
    // hold at 0.9 s of the clip.
    void SetLedgeClimbTarget(Vector4 target);
    // Takes the nearest rope in reach; force lets the rope just let go of
    // be taken again at once.
    bool GrabRope(int32_t force);
    // A transit of the given seconds carried by the partner (1000 ends one).
    // With t >= 0 a running transit goes on by t seconds (1000 ends it at
    // once); with t < 0 and none running a transit of -t seconds starts.
    // newOwner takes the carrier particles when the transit ends.
    void UpdateTransit(float t, GO_Character* newOwner);
    // A transit of the seconds begins: the timer and the 300-particle cloud.
    void StartTransit(float seconds);
    // The transit is over: set down at the carrier, the cloud handed on.
    void EndTransit(GO_Character* newOwner);
    // The cherry's digging (speedScale 0: one cut at the centre) or the
    // carrot's debris trail, by the star power that runs.
    void UpdateBurrowing(float speedScale);
    // Dust thrown up by the character's speed, tinted by the ground.
    void EmitSpeedParticles(float countScale, float spread, float size);

    Vector4 mPrevAim = {};             // last frame's move input (x, y)
    float mJumpCooldown = 0.0f;        // 1.0 when the player presses jump
    float mRopeGrabWindow = 0.0f;      // above 0 while a jump may grab a rope
    float mRunTime = 0.0f;             // seconds of running; 0 with the stick centred
    int32_t mGroundHistory[2] = {};    // on-ground flags of the last two input frames, older first
    float mLiquidTimer = 0.0f;         // no stomp while positive
    // Cleared by the input before its climbing step, which lets a carried
    // object go unless this is set and the hero does not cling; the
    // climbing itself never sets it.
    uint8_t mClimbFlag = 0;
    uint8_t mPushFlag = 0;             // set by PickUp, cleared before a push or pull
    GO_Mesh* mNearestLever = nullptr;  // the lever in reach, kept by the devices
    float mNearestLeverDistance = 999.9f;
    // Devices: the bouncy mushroom nearest the character, kept by the mushrooms.
    GO_Mesh* mNearestMushroom = nullptr;
    // A character change: the facing to end on and the spin turned so far.
    // The change's clock is mSwapMarker (negative on the hero going, positive
    // on the one coming), its partner mChangePartner and the swap lock
    // mInputDelay.
    float mChangeFacing = 0.0f;
    float mChangeSpin = 0.0f;

    // --- Enemy AI (its steps live in Source/ai) ---
    // The target search from the eye: the nearest player's hero in reach and
    // in sight, or null.
    GO_Character* FindNearestPlayer(Vector4 eye);
    // Waits 0.2 s longer and turns to the other side (from the camera to -x).
    void TurnAround();
    // A wet weapon charges instead of firing; false for the types without one.
    bool ChargeAttack(float dt);
    void EmitJetpackFlames(float dt, float k);
    // The attacks of an enemy with its target (null: none this step); true
    // when a weapon fired.
    bool RangedAttack(GO_Character* target, float dt);
    bool MeleeAttack(GO_Character* target, float dt);
    // The weapon loops stop in a step without a shot.
    void StopWeaponSounds();

    // --- Enemy weapons and melee (Source/ai/EnemyWeapons*.cpp, EnemyMelee.cpp) ---
    // Entries of mSoundChannels: the ham shank's gun loop, and the loop of
    // the hot dog's flames or the meatball's roll.
    static constexpr int32_t kGunLoopChannel = 10;
    static constexpr int32_t kEnemyLoopChannel = 11;
    // A wet weapon's sputter at the hand point, c its strength.
    void EmitChargeEffect(float dt, float c);
    // The shots: each leaves the hand point along mAimDir with this enemy as owner.
    void FireUziGun(float dt, float speed);
    void FireMissile(float dt, float speed);
    void TossWedge(float dt, float speed);
    void GorgonzolaAttack(float dt, float speed);
    void SprayFlames(float dt, float speed);
    // The flat ground under the feet that a meatball waits for before it rolls.
    bool OnFloor() const;
    // The material type of what the character stands on (0 with nothing under it).
    int32_t GroundMaterial() const;
    // The hot dog's flight states, one step (UpdateAI's step 12).
    void UpdateFlight(float dt);
    bool FacingLocked() const;
    bool FacingSettled() const { return mCurrentFacing == mFacing; }
    // The clip time is above t now and was t or less in the previous frame.
    bool ClipTimePassed(float t) const { return mAnimTime > t && mPrevAnimTime <= t; }

    // Pickup grants: the HUD's health flash (0..1, set by a health pickup).
    float mHealthFlash = 0.0f;

    // --- Hero special powers (GO_CharacterPower*.cpp) ---
    // Entries of mSoundChannels: the power's own loop, the magic loop, and
    // the invincibility and speed music.
    static constexpr int32_t kPowerLoopChannel = 3;
    static constexpr int32_t kMagicLoopChannel = 4;
    static constexpr int32_t kShieldMusicChannel = 5;
    static constexpr int32_t kSpeedBeatChannel = 6;
    // Facing and aim for this frame: the shooters aim along the stick from
    // the hand, the coconut steers its aim point with it.
    void AimSpecial(float dt);
    // One frame of the coconut's beam; release 1 flings what it holds.
    void CoconutPower(float dt, int32_t release);
    void KiwiPower(float dt);
    void CherryPower(float dt);
    // The carrot's fire: a blast each interval, or at once on a fresh press.
    void CarrotFireBlast(float speedScale);
    float mMagicDrainFlag = 0.0f;     // 1.0 in each frame a power drains magic
    Vector4 mPrevAimPoint = {};       // the aim point of the previous frame
    float mAimSpeed = 0.0f;           // the coconut's aim point speed, grown by the type's acceleration
    float mAimFollowSkip = 0.0f;      // above 0: the aim point does not follow the hero for one frame

private:
    // UpdateSoundEvents' steps, in its order.
    void StopEnemyMoveLoops();
    void PlayFootsteps();
    void StopGrassLoop();
    void UpdateStarPowerLoops();
    void UpdateBurrowLoop();
    void UpdateFlightLoop();
    void StopPowerLoops();
    void UpdateNoMagicCue(float dt);
    void StopBurnLoop();
    // UpdateSpecialPower's steps.
    void UpdatePowerMusic();
    void RunSpecialPower(float dt);
    void StartSpecialPress(float dt);
    void SetUpAimPoint(float facing);
    void HoldSpecialPower(float dt);
    void EndSpecialPower(float dt);
    void FizzleAtHand();
    void TurnDuringFail();
    // The coconut's beam: the gather through the object grid, the objects
    // and the characters it holds, and its look.
    void GatherBeam(float dt, float boost);
    void HoldBeamObjects(float dt, int32_t release);
    void HoldBeamCharacters(int32_t release);
    void DrawBeam();
    void GlowAtAimPoint(float dt);
    // The cherry's pull of its ground material out of the earth below it.
    void DrawOutGround(Vector4 colour, int32_t material);
    // UpdateAI's steps.
    bool AIHeldByBeam();
    bool AICelebrate();
    GO_Character* AIFilterTarget(GO_Character* target);
    bool IceTargetHolds(const GO_Character* target);
    bool AIPushReaction(GO_Character* target);
    bool AINavigation(GO_Character* target, float dt);
    void AINavigationTarget(const GO_Character* hero, float dt);
    void AIWithTarget(GO_Character* target, float dt);
    bool AIObstacleProbes();
    void AIIdle();
    void AIPatrol(float dt);
    void AIStandAndLook(float dt);
    void AILookAround();
    void AIAttack(GO_Character* target, float dt);
    // The hot dog's flight: the trail and the steering.
    void AdvanceFlightTrail();
    void SteerFlight(Vector4 direction);
    bool FlightHomeInSight();
    void LandingTurn();
    // The hot dog's part of an attack: its goal, heading and altitude and the
    // flight at the target; true when it walks instead and the step ends.
    bool HotdogAttackFlight(GO_Character* target);
    // The ranged attack's aim and shot with a settled facing, its throw
    // animation, and the cheddar chunk's missile window; true when fired.
    bool AimAndFire(Vector4 n, float d, Vector4 eye, float dt);
    void PlayFireAnimation(Vector4 n, float d, float dt);
    bool FireCheddarMissile(float dt);
    // The meatball's roll while AnimId 65 plays (the roll speed), its start,
    // ride and end with a target, and the strike of the roll.
    float RollStep(GO_Character* target);
    void MeatballAttack(GO_Character* target, float rollSpeed);
    bool EndRoll(float rollSpeed);
    void RollStrike(GO_Character* target);
    // The steak's combo: the next punch, and the blow when the fist lands.
    void SteakPunches(GO_Character* target);
    void ChoosePunch(float dist);
    void LandPunch(GO_Character* target, Vector4 fist);
    // A ray of the AI's sight and probes from start along the direction.
    bool AIRay(Vector4 start, Vector4 direction, float length, RayHit* hit);

    // A bone's offset from the position in the character's own frame: the
    // translation of its global matrix in the type's skeleton. False when
    // the skeleton has no such bone.
    bool BoneOffset(const char* bone, Vector4* offset) const;
    // The bone's offset turned by tilt and facing, from the position; the
    // position itself, with one log line per type, when a bone is missing.
    Vector4 BonePoint(const char* bone);
    void ScaleForce(float fx, float fy, int32_t mode, float* kx, float* ky) const;
    // The blocks of UpdateCharacter, in frame order; false ends the frame.
    bool UpdateFrameStart(float dt, int32_t flag);
    void UpdateTimers(float dt);
    void UpdateHitReaction(float dt);
    void UpdateViewTest();
    void UpdatePortalHold(float dt);
    void UpdateHoldsAndPowers(float dt);
    bool UpdateHazardsAndHealth(float dt);
    void UpdatePlayerHealth(float dt);
    void UpdateCollision(float dt);
    void NoteWallBump(Vector4 heading);
    void UpdateSurfaceFrame(float dt);
    bool UpdateBodyPosition(float dt);
    void UpdateGroundSteps(float dt);
    void UpdateTurning(float dt);
    void UpdateTilt(float dt);
    void UpdateOrientationAndProbes(float dt);
    void KeepInsideLevel();
    void FinishFrame(float dt);
    // DrawCharacter's steps.
    void AimOffscreenCamera(float eyeDistance);
    void SendBodyConstants();
    void PostProcessImage();
    // One disc of CreateHelperMeshes: an oval of the radius, kind 2 body, 1 foot.
    GO_Mesh* MakeDisc(float radius, int32_t kind);
    // The push-out's steps: the outline point the centre leaves by (null
    // when it is inside nothing) and the velocity taken from the pusher.
    LinePoint* FindOverlapCandidate();
    void TakeOverPusherVelocity(const LinePoint* candidate, GameObject* owner);
    // The surface points of a new cling (ProbeGround's last step).
    void FindSurfacePoints();
    // TouchHazards' judgement of one emitter point, and a pickup's touch.
    void TouchEmitterPoint(LinePoint* point, float dt);
    void CollectPickup(ParticleEmitter* emitter);
    // Steps of the ground coupling and the probes.
    void StandOnGround();
    void LimitVelocity();
    void HoldOnWall(float dt);
    void ProbeCentre();
    void LandOnMovingGround(const Vector4& v);
    void UpdateAirAnimation(float dt);
    void ProbeFrontAndBack();
    void ProbeCeiling();
    void NoteProbeMaterial(const GameObject* owner);
    // Steps of MoveOnGround and the mass swaps of clinging.
    struct MoveStick;
    bool ReadMoveStick(float dt, float factor, MoveStick* stick);
    bool MoveCarryingLifted(MoveStick* stick);
    bool MayMoveOnGround(float* mass);
    Vector4 GroundDirection();
    void DriveOnGround(const MoveStick& stick, Vector4 d, float m, float dt);
    void PushInAir(const MoveStick& stick, float m);
    void RunAlongWall();
    void ChooseRunAnimation(const MoveStick& stick);
    // Sets the target facing toward x beyond the threshold, unless locked.
    void TurnToward(float x, float threshold);
    // The body takes this mass (nothing for a mass of 0 or less or no body).
    void GiveBodyMass(float mass);
    // The state every jump start leaves: off the ground, jumping, the start
    // frames and the air push lock given, the press and air clocks zeroed.
    void BeginJumpState(int32_t frames, float airPushLock);
    // The cases of Jump, in the order it tries them.
    bool LeavesLiquidAhead();
    void SwimStroke();
    void LetGoOfClungWall();
    void KickOffClungWall();
    bool JumpInTransit(float strength, LinePoint* surface);
    void JumpFromWall(float strength, int32_t allowLedge);
    void ArmWallKickOff(const RayHit& hit, float upSpeed);
    void JumpFromGround(float strength, int32_t bounce);
    void PushJump(float strength, int32_t bounce, bool ropeJump, float side, float k);
    // The static outline point a boost or a transit jump pushes off from.
    LinePoint* FindJumpSurfacePoint();
    // Ropes and vines (GO_CharacterRope*.cpp).
    // Step 10 of the per-frame ground coupling: the body hangs at the hang point.
    void HangFromRope();
    // One climbing step along the rope; up refuses under a ceiling without cling ability.
    void ClimbRope(bool up);
    // The climb's search from the attach point along dir, and how far it moved toward the input.
    Vector4 TryRopeClimb(Vector4 dir, float step, float* moved);
    // Sets the target facing toward the move input unless facing is locked.
    void FaceMoveInput();
    // The hang's two ways: swinging or climbing below one fixed end, and
    // pushing or climbing a rope held taut; each leaves the animation to play.
    void HangFromOneEnd(int32_t side, GameObject* piece, float k, float mass, bool noAnchorNear, int32_t* animId,
                        float* animSpeed);
    void HangTaut(GameObject* piece, float k, float mass, int32_t* animId, float* animSpeed);
    // Stepping off the rope onto terrain beside the hands (step 12 of the hang).
    void StepOffRopeOntoTerrain(Vector4 aim, GameObject* piece);
    // UpdateClimb's steps, in its order; ClimbStep is what one call keeps
    // between them. The steps returning bool end the call on false.
    struct ClimbStep;
    bool PassClimbGate(ClimbStep* step);
    bool StartClimbOverLedge();
    bool CastClimbProbes(ClimbStep* step);
    void ChooseClimbWall(ClimbStep* step);
    bool AttachToClimbWall(ClimbStep* step);
    void MoveAlongSurface(ClimbStep* step);
    void ChooseClimbAnimation();
    void GrabEdgeFromGround();
    void LetGoOfSurface();
    // A facing change of the climbing code: only while the facing is free,
    // and it clears the AI's turn marker.
    void FaceForClimb(float angle);
    // Up, (0, 1), turned by the tilt as the body's up is turned.
    Vector4 UpTurnedBy(float tilt) const;
    // Turning round under a ceiling that stops the climb.
    void TurnUnderCeiling(Vector4 aim);
    // The first pass of the line search: the nearest qualifying point to q.
    struct LineSearch;
    LinePoint* FindFirstLinePoint(const LineSearch& search);
    LinePoint* FindSecondLinePoint(const LineSearch& search, LinePoint* first);
    Vector4 CommitLinePoint(const LineSearch& search, LinePoint* a, LinePoint* b, Vector4 result, float t,
                            float threshold);

    // TestLedge's probes and its climb start.
    bool ProbeLedge(Vector4 direction, float heightFactor, const float* reach, RayHit* ledge, int32_t* ledgeProbe);
    bool MayStartClimb(int32_t ledgeProbe);
    void StartLedgeClimb(const RayHit& ledge);
    // UpdateLedgeScramble's push and its end rules.
    void PushOverLedge(Vector4 motion, Vector4 aim, float side, float w);
    bool ScrambleEnds(Vector4 motion, float side);
    // Steps of damage, liquids and death.
    Player* SharedHealthSlot() const;
    void PlayHurtVoice(float amount, int32_t kind);
    void BurstJuice();
    struct LiquidCells;
    void ReadLiquidCells(LiquidCells* cells) const;
    void DecideImmersion(const LiquidCells& cells, float dt);
    void DrownEnemy();
    void SplashAhead();
    void ArriveAtExit(Vector4 exit, float dist);
    void FreeFallScream();
    void SwimWithInput(Vector4 input, bool flying, int32_t mode);
};

// The row of a material in the tables of sounds that go by the ground's
// kind: 0 earth (material 0 or 48), else by the material's editor category
// 1 wood, 2 metal, 3 anything else (rock). A negative material reads the
// first material's row.
int32_t MaterialSoundRow(int32_t material);
// The scramble loop a ledge of this material sounds: earth 966, wood 967,
// metal 965, rock 968.
int32_t ScrambleSoundFor(int32_t material);
