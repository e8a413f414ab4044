/*
 * Turns one slot's controller state into its hero's actions, and also handles the camera zoom, the
 * quit request and the change of hero. UpdateInput runs a fixed chain: the gates come first and
 * may end the update, then the zoom, then the hero's moves. These steps pass data on through the
 * hero's fields, and the stick is copied into mMoveInput before the stomp, run and ledge steps
 * read it. The jump step's result goes on to the rope step. The change of hero comes last, because
 * it can alter which hero the slot holds.
 */
#include "players/Player.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Ruleset.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "world/GameStates.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// Input actions.
constexpr InputAction kActionJump = 33;
constexpr InputAction kActionInteract = 35;
constexpr InputAction kActionCharacterKey = 36;
constexpr InputAction kActionRightShoulder = 37;
constexpr InputAction kActionLeftShoulder = 38;
constexpr InputAction kActionRightTrigger = 39;
constexpr InputAction kActionLeftTrigger = 40;

// Animations.
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimRun = 1;
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimJumpDown = 10;
constexpr int32_t kAnimJumpStompDown = 12;
constexpr int32_t kAnimJumpStompLand = 13;
constexpr int32_t kAnimHold = 19;
constexpr int32_t kAnimLedgeHang = 25;
constexpr int32_t kAnimSlideClimb = 30;
constexpr int32_t kAnimSpecialFail = 43;
constexpr float kChainBlend = 0.25f; // the cross-fade into a chained clip

constexpr int32_t kSoundZoomIn = 976;
constexpr int32_t kSoundZoomOut = 977;
constexpr float kZoomVolume = 1.5f;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kSpinInEnd = 3.7699f; // 1.2 pi

// Without an input manager nothing counts as held. The callers here pass an index of -1 to ask
// about any controller.
bool ActionDown(InputAction action, int32_t index)
{
    return gInputManager != nullptr && gInputManager->IsActionDown(action, index);
}

bool ActionPressed(InputAction action, int32_t index)
{
    return gInputManager != nullptr && gInputManager->IsActionPressed(action, index);
}

// The slot's own controller: its input index's, null when unbound or empty.
Controller* OwnController(int32_t inputIndex)
{
    return gInputManager != nullptr ? gInputManager->GetController(inputIndex) : nullptr;
}

// Without a ruleset this returns 1, which is past the 0.1 that PassInputGates waits for, so input
// is not held back.
float UnpausedTime()
{
    return gRuleset != nullptr ? gRuleset->mUnpausedTime : 1.0f;
}

// The channel is set back to -1, the mark for no sound, so a second call does nothing and
// UpdateZoomSounds may start the sound again.
void StopChannel(int32_t* channel)
{
    if (*channel != -1)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Stop(*channel);
        }
        *channel = -1;
    }
}

// With no sound manager the result is -1, the same value as an idle channel.
int32_t PlaySound(int32_t id)
{
    return gSoundManager != nullptr ? gSoundManager->Play(id, kZoomVolume, nullptr, nullptr) : -1;
}

// Moves value toward target by at most step, never past it.
float MoveToward(float value, float target, float step)
{
    // On arrival the target itself is returned, not a sum close to it. UpdateZoom relies on that
    // when it compares the two with ==.
    if (value < target)
    {
        return std::min(value + step, target);
    }
    return std::max(value - step, target);
}

// One turn at most is taken off, which is enough for a facing within pi that has just grown by a
// small step: 3.5 becomes about -2.78.
float WrapFacing(float facing)
{
    return facing > kPi ? facing - kTwoPi : facing;
}
} // namespace

void Player::UpdateInput(float dt)
{
    // The order matters: UpdateQuitAndLook returns true only if the hero, the controller and its
    // state exist, and PassInputGates and the later steps use them without checking again.
    if (!UpdateQuitAndLook(dt) || !PassInputGates(dt))
    {
        return;
    }
    UpdateIdleTime(dt);
    bool jumpPressed = false;
    // This comes before the selection check below, so that a jump still waiting for its release
    // can be cleared while the selection is open.
    ReadJumpPress(&jumpPressed);

    // The triggers and shoulders of any controller drive the zoom.
    const bool rightPressed = ActionPressed(kActionRightTrigger, -1);
    const bool leftPressed = ActionPressed(kActionLeftTrigger, -1);
    const bool rightShoulderPressed = ActionPressed(kActionRightShoulder, -1);
    const bool leftShoulderPressed = ActionPressed(kActionLeftShoulder, -1);
    const bool rightHeld = ActionDown(kActionRightTrigger, -1);
    const bool leftHeld = ActionDown(kActionLeftTrigger, -1);
    UpdateZoomSounds(rightPressed, rightHeld, leftPressed);
    UpdateZoom(dt, rightHeld, leftHeld, rightShoulderPressed, leftShoulderPressed);
    // While slot 0's selection is active the zoom above still works, but the hero gets no new
    // input.
    if (gPlayers[0] != nullptr && gPlayers[0]->mSelectActive == 1)
    {
        return;
    }

    UpdateSpecialInput();
    GO_Character* hero = mCharacter;
    const PadState& pad = *mController->mState;
    // The old aim has to be saved before the stick overwrites it, since UpdateStompInput compares
    // the two to notice a fresh push downward.
    hero->mPrevAim = VectorSet(hero->mMoveInput.x, hero->mMoveInput.y, 0.0f, 0.0f);
    hero->mMoveInput.x = pad.mLeftX;
    hero->mMoveInput.y = pad.mLeftY;
    const float length = std::sqrt(hero->mMoveInput.x * hero->mMoveInput.x + hero->mMoveInput.y * hero->mMoveInput.y);
    // A stick in the corner can be longer than 1: (0.8, 0.8) has length 1.13 and becomes about
    // (0.71, 0.71). Shorter deflections keep their strength.
    if (length > 0.99f)
    {
        hero->mMoveInput.x /= length;
        hero->mMoveInput.y /= length;
    }
    // Just after a teleport the direction is ignored, while the buttons still work.
    if (hero->mSinceTeleport < 0.1f)
    {
        hero->mMoveInput.x = 0.0f;
        hero->mMoveInput.y = 0.0f;
    }
    // The jump comes before the run and rope steps because it releases the surface the hero clings
    // to, and because the rope step needs to know whether the hero jumped.
    const int32_t jumped = UpdateJumpInput(dt, jumpPressed);
    UpdateStompInput();
    UpdateRunInput(dt);
    UpdateCarryInput(dt);
    UpdateRopeAndLedgeInput(jumped);
    UpdateCharacterKey();
    // The slot's hero is read again instead of using the local pointer, because UpdateCharacterKey
    // may have put another one in its place.
    if (mCharacter != nullptr && mCharacter->mSwapMarker != 0.0f)
    {
        ChangeSpin(dt);
    }
}

// Steps 1 to 4: the quit chord, the right stick's look offset and the
// passengers of swap play. False ends the update.
bool Player::UpdateQuitAndLook(float dt)
{
    // Holding both shoulders and both triggers quits, whatever the hero's state.
    if (gInputManager != nullptr && gInputManager->QuitChordHeld())
    {
        gQuitRequested = 1;
    }
    // With no level loaded the mode counts as 0.
    const int32_t playMode = gLevel != nullptr ? gLevel->mPlayMode : 0;
    if (playMode == 0 && mController != nullptr && mController->mState != nullptr)
    {
        const float rx = mController->mState->mRightX;
        const float ry = mController->mState->mRightY;
        float& x = mLookOffset.x;
        float& y = mLookOffset.y;
        x = rx > 0.1f ? x + dt * 20.0f : (rx < -0.1f ? x - dt * 20.0f : x * 0.9f);
        // The limit follows the stick's deflection, so holding it halfway allows 4 units to the
        // side and a full push 8. The vertical axis moves at half the speed and is limited to 5.5.
        x = Clamp(x, -8.0f * std::fabs(rx), 8.0f * std::fabs(rx));
        y = ry > 0.1f ? y + dt * 10.0f : (ry < -0.1f ? y - dt * 10.0f : y * 0.9f);
        y = Clamp(y, -5.5f * std::fabs(ry), 5.5f * std::fabs(ry));
    }
    if (playMode == 1 && gPlayers[0] != nullptr && this != gPlayers[0])
    {
        // Swap play: only slot 0 steers; the others' heroes stand.
        if (mCharacter != nullptr)
        {
            mCharacter->mMoveInput.x = 0.0f;
            mCharacter->mMoveInput.y = 0.0f;
            // A passenger caught in the run clip is put back to standing, as the steps that would
            // do so are not reached for it.
            if (mCharacter->GetCurrentAnim() == kAnimRun)
            {
                mCharacter->UpdateStandAnimation(dt);
            }
        }
        return false;
    }
    // The later steps depend on this result for their use of mCharacter, mController and mState.
    return mCharacter != nullptr && mController != nullptr && mController->mState != nullptr;
}

// Step 5: nothing right after an unpause, while the swap lock runs or while
// the level is finishing.
bool Player::PassInputGates(float)
{
    // While the block is set the unpaused time is held at zero, so after it ends the next gate
    // still waits until that time has reached 0.1.
    if (mInputBlock != 0.0f)
    {
        if (gRuleset != nullptr)
        {
            gRuleset->mUnpausedTime = 0.0f;
        }
        return false;
    }
    if (UnpausedTime() < 0.1f || mCharacter->mInputDelay > 0.0f)
    {
        return false;
    }
    // Once a player has gone through the exit portal, the slot takes no more input.
    return !(gLevel != nullptr && gLevel->mExitPortal != nullptr && gLevel->mExitPortal->mPlayersThrough > 0);
}

// Step 7: the jump that closed the pause menu counts only once let go.
bool Player::ReadJumpPress(bool* jumpPressed)
{
    // The jump is read from the slot's own controller, unlike the zoom, so another player's button
    // does not make this hero jump.
    Controller* own = OwnController(mInputIndex);
    *jumpPressed = own != nullptr && own->IsActionPressed(kActionJump);
    const bool jumpHeld = own != nullptr && own->IsActionDown(kActionJump);
    // While the flag is set and the button is still down, its press is dropped. The first frame
    // with the button up clears the flag, and the next press counts again.
    if (mWaitJumpRelease != 0)
    {
        if (!jumpHeld)
        {
            mWaitJumpRelease = 0;
        }
        else
        {
            *jumpPressed = false;
        }
    }
    return jumpHeld;
}

// Step 8.
void Player::UpdateZoomSounds(bool rightPressed, bool rightHeld, bool leftPressed)
{
    // A new press cuts off both zoom sounds before it starts its own, so they do not overlap.
    if (rightPressed)
    {
        StopChannel(&mZoomInChannel);
        StopChannel(&mZoomOutChannel);
        mZoomOutChannel = PlaySound(kSoundZoomOut);
    }
    else if (mZoomOutChannel != -1 && !rightHeld)
    {
        // The zoom-out sound lasts no longer than the trigger is held.
        StopChannel(&mZoomOutChannel);
    }
    // Once the trigger is let go and the camera is on its way back, the zoom-in sound starts. The
    // channel then differs from -1, which keeps it from being started again in each following
    // frame.
    if (mZoomTimer > 0.0f && !rightHeld && mZoomInChannel == -1)
    {
        mZoomInChannel = PlaySound(kSoundZoomIn);
    }
    const float clock = gLevel != nullptr ? gLevel->mClock : 0.0f;
    // Early in the level the sound also marks the moment the camera passes z = -150: a move from
    // -151 to -149 triggers it, and later frames do not, as the previous position is then already
    // past the mark.
    if (clock < 2.0f && mCamera != nullptr && mCamera->mPosition.z > -150.0f &&
        mCamera->mPreviousPosition.z <= -150.0f && !rightHeld && mZoomInChannel == -1)
    {
        mZoomInChannel = PlaySound(kSoundZoomIn);
    }
    if (leftPressed)
    {
        StopChannel(&mZoomInChannel);
        mZoomInChannel = PlaySound(kSoundZoomIn);
    }
}

// Step 9: the zoom works on slot 0's camera: its current distance
// (mMinDistance), base distance (mDefaultMinDistance) and target distance
// (mZoomOutLimit).
void Player::UpdateZoom(float dt, bool rightHeld, bool leftHeld, bool rightShoulder, bool leftShoulder)
{
    // The camera being moved belongs to slot 0, while the idle and opening branches take their
    // base distance from this player's own camera.
    Player* first = gPlayers[0];
    Camera* p0 = first != nullptr ? first->mCamera : nullptr;
    if (p0 == nullptr || mCamera == nullptr)
    {
        return;
    }
    const float fs = FrameScale();
    const float ownBase = mCamera->mDefaultMinDistance;
    const float clock = gLevel != nullptr ? gLevel->mClock : 0.0f;
    const float startTime = gUIState != nullptr && gUIState->mLevelIntro == 1 ? 8.2f : 7.0f;
    const float snapshotW = gUIState != nullptr ? gUIState->mSnapShotPosition.w : 0.0f;
    // The branches are ordered by priority and one at most runs per call. Holding the right
    // trigger or an open selection outranks all others, and both trigger branches reset the target
    // to the base distance, so the camera returns there afterwards.
    if (rightHeld || first->mSelectActive != 0)
    {
        mZoomTimer = Clamp(mZoomTimer + dt, 0.0f, 1.0f);
        p0->mMinDistance += 5.0f * fs;
        p0->mZoomOutLimit = p0->mDefaultMinDistance;
    }
    else if (leftHeld)
    {
        mZoomTimer = Clamp(mZoomTimer + dt, 0.0f, 1.0f);
        // The current distance serves as the upper bound, so the floor of 40 is the limit that
        // counts here: 50 goes to 45 and then stays at 40 with a frame scale of 1.
        p0->mMinDistance = Clamp(p0->mMinDistance - 5.0f * fs, 40.0f, p0->mMinDistance);
        p0->mZoomOutLimit = p0->mDefaultMinDistance;
    }
    else if (mIdleTime > mIdleLimit)
    {
        // Standing still, the camera closes in to 40 over five seconds.
        const float k = Clamp((mIdleTime - mIdleLimit) * 0.2f, 0.0f, 1.0f);
        // With a base of 100 and 2.5 seconds past the idle limit, k is 0.5 and the distance 50.
        p0->mMinDistance = Clamp((1.0f - k) * ownBase, 40.0f, ownBase);
        p0->mZoomOutLimit = p0->mDefaultMinDistance;
    }
    else if (clock < startTime && std::fabs(snapshotW) <= 160.0f)
    {
        // The opening moves out quickly and then slows down. With a start time of 7 and a base of
        // 200 the distance is 40 at clock 0 and 190 at 3.5, and it reaches the full 200 at about
        // 3.9, where the upper bound holds it.
        const float u = 1.0f - clock / startTime;
        const float e = 1.0f - u * u;
        p0->mMinDistance = Clamp(ownBase * e + ownBase * 0.2f, 40.0f, ownBase);
        p0->mZoomOutLimit = ownBase;
    }
    else if (rightShoulder || leftShoulder)
    {
        // A shoulder press moves just the target; the timer set here lets the last branch carry
        // the camera there in later frames. From a base of 100, presses of the right shoulder lead
        // through 140, 180 and 220 up to 260.
        mZoomTimer = 1.0f;
        const float step = rightShoulder ? 40.0f : -40.0f;
        p0->mZoomOutLimit = Clamp(p0->mZoomOutLimit + step, p0->mDefaultMinDistance, p0->mDefaultMinDistance + 160.0f);
    }
    else if (mZoomTimer > 0.0f)
    {
        p0->mMinDistance = MoveToward(p0->mMinDistance, p0->mZoomOutLimit, 4.0f * fs);
        // The timer is kept at 0.02 or more until the camera arrives, because at zero this branch
        // would stop running and leave it halfway. Arrival sets it to exactly 0, which also hides
        // the lever links.
        mZoomTimer = p0->mMinDistance == p0->mZoomOutLimit ? 0.0f : Clamp(mZoomTimer - dt, 0.02f, 1.0f);
    }
    const float levelWidth = gLevel != nullptr ? gLevel->mLevX : 256.0f;
    const float levelHeight = gLevel != nullptr ? gLevel->mLevY : 128.0f;
    // The larger of the two limits wins. With the fallback size of 256 by 128 they are about 358
    // and 383, so the cap is 383.
    const float cap = std::max(levelHeight * 2.8f, levelWidth * 2.66f * 0.5625f);
    // The cap is applied after all branches, so holding the right trigger cannot push the distance
    // beyond it.
    if (p0->mMinDistance > cap)
    {
        p0->SetMinDistance(cap);
    }
}

// Step 11: button B runs the special power, or the no-magic cue.
void Player::UpdateSpecialInput()
{
    GO_Character* hero = mCharacter;
    // From rest with magic left, mSpecialState goes 2 on the first frame, 1 while B is held, -1 on
    // the frame of release and then 0. Without magic it stays at 2 while B is held, so the cue
    // below is given once per press.
    const bool b = (mController->mState->mButtons & kPadB) != 0;
    if (b && hero->mSpecialState == 0)
    {
        hero->mSpecialState = 2;
        if (hero->mMagic <= 0.0f)
        {
            const float blend = hero->GetCurrentAnim() == kAnimSpecialFail ? -0.2f : 0.2f;
            // A swimming or clinging hero keeps its current clip, but the sound countdown is still
            // set.
            if (hero->mSwimState == 0 && hero->mClingState == 0)
            {
                hero->PlayAnimation(kAnimSpecialFail, blend, kAnimStand, 1.0f, 0, 0.0f, kChainBlend);
            }
            if (gSoundManager != nullptr)
            {
                gSoundManager->mNoMagicCountdown = 0.3f;
            }
        }
    }
    else if (b)
    {
        if (hero->mMagic > 0.0f)
        {
            hero->mSpecialState = 1;
        }
    }
    else
    {
        hero->mSpecialState = hero->mSpecialState > 0 ? -1 : 0;
    }
}

// Steps 13 and 14: the jump, the held jump of slot 0 and the extra lift.
// Returns whether the hero jumped this frame.
int32_t Player::UpdateJumpInput(float dt, bool jumpPressed)
{
    GO_Character* hero = mCharacter;
    const uint16_t buttons = mController->mState->mButtons;
    int32_t jumped = 0;
    mJumpHeldAny = ActionDown(kActionJump, -1) ? 1 : 0;
    // Half of the missing gravity is made up for: a gravity scale of 1 gives 1, 0.5 gives about
    // 1.33 and 0 gives 2.
    const float scale = 1.0f / (1.0f - (1.0f - gGravityScale) * 0.5f);
    const bool onRope = hero->mHoldingRope != 0;
    if (jumpPressed)
    {
        // On a rope Jump is still called, but the frame does not count as a jump and no window for
        // repeats is opened.
        if (!onRope)
        {
            jumped = 1;
            hero->mJumpPressTime = 0.25f;
        }
        hero->Jump(scale, 1, 0);
        hero->mJumpCooldown = 1.0f;
        hero->ReleaseSurface(0);
        hero->SetReattachDelay(0.0f);
    }
    else if (hero->mJumpPressTime > 0.0f && !onRope && gPlayers[0] != nullptr && hero == gPlayers[0]->mCharacter)
    {
        // For slot 0's hero a press goes on acting for 0.25 seconds, and these frames count as
        // jumps too. Holding X suppresses the repeated Jump call, but the time still runs down and
        // the surface is still released.
        jumped = 1;
        hero->mJumpPressTime -= dt;
        if ((buttons & kPadX) == 0)
        {
            hero->Jump(scale, 1, 0);
        }
        hero->ReleaseSurface(0);
        hero->SetReattachDelay(0.0f);
    }
    if ((buttons & kPadA) != 0 && hero->mJumpPress > 0.0f && hero->mDef != nullptr)
    {
        // Holding A adds lift in proportion to mJumpPress: at 0.5 it is a tenth of the hero's jump
        // strength per call.
        hero->AddForce(0.0f, hero->mDef->mJump * hero->mJumpPress * 0.2f, 0);
    }
    return jumped;
}

// Steps 15 and 16: the stomp and its cancel.
void Player::UpdateStompInput()
{
    GO_Character* hero = mCharacter;
    const uint16_t buttons = mController->mState->mButtons;
    const bool bHeld = (buttons & kPadB) != 0;
    const bool airborne = hero->mOnGround == 0;
    const bool onRope = hero->mHoldingRope != 0;
    const int32_t anim = hero->GetCurrentAnim();
    const float aimY = hero->mMoveInput.y;
    if (hero->mClingState == 0)
    {
        // The fresh push is what counts: going from -0.5 to -1 starts a stomp in the air, while a
        // stick that was already down in the last frame does not.
        const bool triggerA = airborne && aimY < -0.9f && hero->mPrevAim.y >= -0.9f && !onRope;
        // With the burrow timer running in the air, or with a stomp clip already playing, holding
        // the stick down is enough and no fresh push is needed.
        const bool triggerB = ((hero->mBurrowTimer > 0.0f && airborne) || anim == kAnimJumpStompDown ||
                               anim == kAnimJumpStompLand) &&
                              aimY < -0.9f && !onRope;
        // The stomp is refused in flight, in water or liquid and while B is held. A reattach delay
        // blocks it just for heroes with a cling ability.
        if ((triggerA || triggerB) && hero->mFlightTimer <= 0.0f && hero->mSwimState == 0 &&
            !(hero->mReattachDelay != 0.0f && hero->mClingAbility != 0) && hero->mLiquidTimer <= 0.0f && !bHeld)
        {
            hero->StartStomp(aimY);
        }
    }
    // The clip is asked for again because StartStomp may have changed it. The raw stick is used
    // instead of mMoveInput, which is zeroed after a teleport and would cancel the stomp.
    if (hero->GetCurrentAnim() == kAnimJumpStompDown && (mController->mState->mLeftY >= -0.9f || bHeld))
    {
        hero->PlayAnimation(kAnimJumpDown, 0.2f, -1, 1.0f, 0, 0.0f, kChainBlend);
    }
}

// Steps 17 and 18: the ground history, then run or stand.
void Player::UpdateRunInput(float dt)
{
    GO_Character* hero = mCharacter;
    // The horizontal part alone decides this, so pushing straight up or down resets the run time
    // as well.
    if (std::fabs(hero->mMoveInput.x) <= 0.1f)
    {
        hero->mRunTime = 0.0f;
    }
    // Entry 0 is the last frame and entry 1 the current one, so the shift must come before the
    // write. A landing shows as 0 followed by 1.
    hero->mGroundHistory[0] = hero->mGroundHistory[1];
    hero->mGroundHistory[1] = hero->mOnGround != 0 ? 1 : 0;
    const bool onRope = hero->mHoldingRope != 0;
    const float aim = std::sqrt(hero->mMoveInput.x * hero->mMoveInput.x + hero->mMoveInput.y * hero->mMoveInput.y);
    if (aim > 0.1f && hero->mJumpFrames <= 0 && hero->mSwimState == 0 && hero->mFlightTimer <= 0.0f &&
        hero->mHasJetpack <= 0.0f && hero->mSpecialState == 0)
    {
        // With the stick pushed, a hero on a rope or a surface gets neither the run nor the stand
        // clip here, which leaves its present animation alone.
        if (!onRope && hero->mClingState == 0)
        {
            hero->MoveOnGround(VectorSet(hero->mMoveInput.x, hero->mMoveInput.y, 0.0f, 0.0f), dt, 1.0f);
        }
    }
    else if (hero->mOnGround != 0 && hero->mClingState == 0 && hero->mReattachDelay <= 0.0f && !onRope)
    {
        // A hero with something in its hands stands in the hold clip, as the stand animation would
        // replace it.
        if (hero->mCarrying == 0)
        {
            hero->UpdateStandAnimation(dt);
        }
        else
        {
            hero->PlayAnimation(kAnimHold, 0.2f, -1, 1.0f, 0, 0.0f, kChainBlend);
        }
    }
}

// Steps 19 and 20: the lever, then pick up, push and pull, hold and throw.
void Player::UpdateCarryInput(float dt)
{
    GO_Character* hero = mCharacter;
    Controller* own = OwnController(mInputIndex);
    // The lever has to be within 6 units, and the press must come from the slot's own controller.
    if (own != nullptr && own->IsActionPressed(kActionInteract) && hero->mNearestLeverDistance < 6.0f &&
        hero->mNearestLever != nullptr)
    {
        // The lever swings to the other side.
        GO_Mesh* lever = hero->mNearestLever;
        // The sign picks the side. A state of exactly 0 goes to the positive one.
        lever->mLeverGoToState = lever->mLeverGoToState > 0.0f ? -0.001f : 0.001f;
    }
    if (hero->mSwimState != 0 || hero->mFlightTimer > 0.0f || hero->mHasJetpack > 0.0f)
    {
        return;
    }
    const bool x = (mController->mState->mButtons & kPadX) != 0;
    const bool onRope = hero->mHoldingRope != 0;
    const bool onGround = hero->mOnGround != 0;
    // On the ground PickUp is not asked at all. In the air an empty answer rules out taking hold,
    // but the branches for pushing, holding and throwing are still tried.
    const bool skipPickUp = !onGround && hero->PickUp(1, 1) == 0;
    if (!skipPickUp && x && hero->mCarrying == 0 && (!onRope || onGround) && hero->mClingState == 0)
    {
        // Mode 0 takes hold (mode 1 would only ask whether something is there).
        hero->PickUp(0, 1);
    }
    else if (hero->mCarryMode == 1 && x && hero->mCarrying == 1 && !onRope)
    {
        hero->mPushFlag = 0;
        // In carry mode 1 the object is pushed or pulled for as long as X is held, and this has to
        // be tested before the general hold below, whose condition would also match.
        hero->PushPull(dt);
    }
    else if ((x || hero->mThrowFlag != 0) && hero->mCarrying != 0 && (!onRope || onGround))
    {
        hero->HoldObject(dt);
    }
    else if (!x && hero->mCarrying == 1)
    {
        // The flag is up only during the Throw call. Left set, it would satisfy the hold branch in
        // the next frame, which is tested first.
        hero->mThrowFlag = 1;
        hero->Throw(dt);
        hero->mThrowFlag = 0;
    }
}

// Step 21: ropes and ledges.
void Player::UpdateRopeAndLedgeInput(int32_t jumped)
{
    GO_Character* hero = mCharacter;
    const uint16_t buttons = mController->mState->mButtons;
    const bool x = (buttons & kPadX) != 0;
    const bool a = (buttons & kPadA) != 0;
    const bool onRope = hero->mHoldingRope != 0;
    const Vector4 facing = hero->GetFacingVector();
    if (hero->mFlightTimer > 0.0f || hero->mBurrowTimer > 0.0f || hero->mHasJetpack > 0.0f)
    {
        // During a star power or the jetpack only a swimmer climbs out.
        if (hero->mSwimState > 0)
        {
            // A swimmer with no cling ability goes straight for the ledge, while one with it tries
            // to climb first and needs a swim state above 1.
            if (hero->mClingAbility == 0)
            {
                hero->TryClimbLedge(facing, 1.0f, nullptr);
            }
            else if (hero->mClingAbility > 0 && hero->mSwimState > 1)
            {
                hero->UpdateClimb(0);
                if (hero->mClingState == 0 && !x)
                {
                    hero->TryClimbLedge(facing, 1.0f, nullptr);
                }
            }
            if (hero->mHoldingRope == 0 && hero->mCarrying == 0)
            {
                hero->GrabRope(0);
            }
        }
        return;
    }
    // A hero who is pushing or pulling passes only with the stick above 0.8, so a strong push
    // upward still reaches the ropes and ledges.
    if (hero->mSpecialState > 0 || hero->mCarryMode > 1 || (hero->mCarryMode == 1 && hero->mMoveInput.y <= 0.8f))
    {
        return;
    }
    if (x && hero->mReattachDelay > 0.0f && hero->mOnGround == 0 && !onRope &&
        hero->GetCurrentAnim() != kAnimSlideClimb)
    {
        hero->PlayAnimation(kAnimLedgeHang, 0.2f, -1, 1.0f, 0, 0.0f, kChainBlend);
    }
    if (!onRope && hero->mCarrying == 0)
    {
        // This turns the grab window into a yes or no: a window of 0.001 is scaled far above 1 and
        // clamped to 1, while 0 becomes 0.01 and is cut to 0. The jump is passed on only in the
        // first case.
        const int32_t window = static_cast<int32_t>(Clamp(hero->mRopeGrabWindow * 99999.9f, 0.01f, 1.0f));
        hero->GrabRope(window >= 1 ? jumped : 0);
    }
    // The flag is cleared first, so that the test after UpdateClimb does not see a value from an
    // earlier frame.
    hero->mClimbFlag = 0;
    if (hero->mClingAbility == 0 && !x)
    {
        hero->TryClimbLedge(facing, 1.0f, nullptr);
    }
    else
    {
        if (hero->mClingAbility > 0)
        {
            hero->UpdateClimb(0);
            // A set flag without a hold on the surface puts off the next attempt by 0.1; in the
            // other cases what is being carried is cleared.
            if (hero->mClimbFlag != 0 && hero->mClingState == 0)
            {
                hero->SetReattachDelay(0.1f);
            }
            else
            {
                hero->ClearCarry();
            }
        }
        else
        {
            // A hero without a cling ability who holds X lets go of any surface and may reattach
            // without delay.
            hero->ReleaseSurface(0);
            hero->SetReattachDelay(0.0f);
        }
        if (hero->mClingState == 0 && !x)
        {
            hero->TryClimbLedge(facing, 1.0f, nullptr);
        }
    }
    // On a rope and a surface at once, A chooses the rope: the surface is released and the hero's
    // motion is stopped.
    if (hero->mHoldingRope != 0 && a && hero->mClingState > 0)
    {
        hero->ReleaseSurface(0);
        hero->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        hero->SetForce(0.0f, 0.0f, 0);
    }
    // Without A the surface wins and the rope is let go. This must follow the block above, which
    // may just have ended the cling.
    if (hero->mClingState > 0 && hero->mHoldingRope != 0)
    {
        hero->ReleaseRope(1);
    }
}

// Step 22: the character key changes the hero in morph play and swaps the
// heroes in swap play.
void Player::UpdateCharacterKey()
{
    GO_Character* hero = mCharacter;
    const int32_t playMode = gLevel != nullptr ? gLevel->mPlayMode : 0;
    // A running tournament takes this path in any play mode.
    if (playMode == 0 || gTournamentMode > 0)
    {
        Controller* own = OwnController(mInputIndex);
        const bool pressed = own != nullptr && own->IsActionPressed(kActionCharacterKey);
        // A queued request counts like a press, so the change starts once the running one has
        // ended.
        if (!pressed && mChangeQueued <= 0.0f)
        {
            return;
        }
        if (hero->mSwapMarker != 0.0f)
        {
            // A change is running: the request waits for its end.
            mChangeQueued = 1.0f;
            return;
        }
        mChangeQueued = 0.0f;
        int32_t next = -1;
        if (gTournamentMode > 0)
        {
            // The tournament steps through four types in a ring, so 3 is followed by 0, without
            // asking the level which are available.
            next = (hero->mType + 1) % 4;
        }
        else
        {
            // Each of the five types is tried once; with none available the
            // key does nothing.
            int32_t candidate = hero->mType;
            for (int32_t tries = 0; tries < 5 && next < 0; ++tries)
            {
                // The search starts after the current type and wraps around: from type 1, with 0
                // and 3 available, it tries 2 and stops at 3. The current type comes up last.
                candidate = (candidate + 1) % 5;
                if (gLevel == nullptr || gLevel->mAvailableCharacters[candidate] != 0)
                {
                    next = candidate;
                }
            }
        }
        // A result with the hero's own name is dropped, so no spin starts when there is no other
        // type to change to.
        if (next >= 0 && next <= 3 && hero->mDef != nullptr && hero->mDef->name != gCharacterDefs[next].name)
        {
            ChangeCharacter(next);
        }
        return;
    }
    // Swap play listens to controller 0 alone, since slot 0 is the one that steers.
    if (playMode == 1 && ActionPressed(kActionCharacterKey, 0))
    {
        // Skip dead heroes: at most a full turn of the four slots.
        for (int32_t i = 0; i < 4; ++i)
        {
            // At least one swap takes place, and it is repeated while slot 0 ends up with a dead
            // hero. An empty slot 0 ends the loop too.
            SwapPlayerCharacters(0.0f);
            const GO_Character* first = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
            if (first == nullptr || first->mDead == 0)
            {
                break;
            }
        }
    }
}

// The sign of mSwapMarker tells the phase: negative for the old hero spinning out, positive for
// the new one spinning in, and zero when no change is running, in which case UpdateInput does not
// call this.
void Player::ChangeSpin(float dt)
{
    GO_Character* hero = mCharacter;
    const float t = hero->mSwapMarker;
    if (t < 0.0f)
    {
        // The old hero spins out; after a full turn the new one takes over.
        hero->mSwapMarker = t - dt;
        hero->mCurrentFacing = WrapFacing(hero->mCurrentFacing + dt * 30.0f);
        // The turn is added up separately because the facing wraps at pi and could not show a full
        // turn. At 30 radians per second one turn takes about 0.21 seconds.
        hero->mChangeSpin += dt * 30.0f;
        hero->SetFacing(hero->mCurrentFacing, false);
        hero->PlayAnimation(35, 0.05f, -1, 1.0f, 0, 0.0f, kChainBlend);
        // Without a partner there is no handover, and the hero goes on spinning.
        if (hero->mChangeSpin > kTwoPi && hero->mChangePartner != nullptr)
        {
            HandOverCharacter();
        }
        // mCharacter is read again since the handover may have replaced the hero held in the local
        // pointer. The timer is raised to 0.1 if lower, and a longer one is kept.
        if (mCharacter->mSpeedTimer < 0.1f)
        {
            mCharacter->mSpeedTimer = 0.1f;
        }
        return;
    }
    // The new hero spins in for 1.2 pi and ends on the old hero's facing.
    hero->mSwapMarker = t + dt;
    hero->mCurrentFacing = WrapFacing(hero->mCurrentFacing + dt * 30.0f);
    hero->mChangeSpin += dt * 30.0f;
    hero->SetFacing(hero->mCurrentFacing, false);
    int32_t anim = kAnimStand;
    if (hero->mOnGround != 0)
    {
        anim = hero->mMoveInput.x > 0.1f ? kAnimRun : kAnimStand;
    }
    else
    {
        anim = hero->mVelocity.y > 0.0f ? kAnimJumpUp : kAnimJumpDown;
    }
    hero->PlayAnimation(anim, 0.2f, -1, 1.0f, 0, 0.0f, kChainBlend);
    if (hero->mChangeSpin > kSpinInEnd)
    {
        // Zero ends the change, which stops the calls from UpdateInput and lets UpdateCharacterKey
        // act on a queued request.
        hero->mSwapMarker = 0.0f;
        if (hero->mCurrentFacing > 0.5f * kPi)
        {
            hero->mCurrentFacing -= kTwoPi;
        }
        hero->SetFacing(hero->mChangeFacing, false);
    }
}

// The result is false if slot 0 has no player or no hero, and centre is then left as it was.
bool PlayerOnePointerCentre(Vector4& centre)
{
    if (gPlayers[0] == nullptr || gPlayers[0]->mCharacter == nullptr)
    {
        return false;
    }
    centre = gPlayers[0]->mCharacter->mPosition;
    return true;
}
