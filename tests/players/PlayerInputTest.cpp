// Player slots: controller binding, swaps, character changes and the
// per-frame input, driven by pad states written as a pad would fill them.

#include "PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
// Feeds hand-written pad states to the player slots and checks what the slots, their heroes and
// their cameras hold afterwards. A test places heroes with Hero, sets one frame of pads with Pads
// and then runs a slot's Update or UpdateInput, in that order. An empty Pads call before one with
// a button makes a new press. Heroes, level, slots and the quit flag are shared state, so tests
// that loop over cases delete their heroes or reset the fields they read between cases.
struct PlayerInput : PlayerFixture
{
};

TEST_F(PlayerInput, TwoControllersLeaveSlotsTwoAndThreeWithoutInput)
{
    EXPECT_NE(players[0].mController, nullptr);
    EXPECT_NE(players[1].mController, nullptr);
    EXPECT_EQ(players[2].mController, nullptr);
    EXPECT_EQ(players[3].mController, nullptr);

    // An index outside 0..3 changes nothing.
    for (int32_t bad : {-1, 4, 99})
    {
        players[1].SetController(bad);
        // Slot 1 starts bound to controller 1; the pointer and the index are both checked so that
        // a rejected call cannot change one without the other.
        EXPECT_EQ(players[1].mController, input.GetController(1)) << bad;
        EXPECT_EQ(players[1].mControllerIndex, 1) << bad;
    }

    // Slot 2 runs its hero's update but reads no input.
    GO_Character* hero = Hero(1, 2, 2);
    players[2].mInputIndex = 2;
    Pads(Buttons(0, 1.0f), Buttons(0, 1.0f));
    // The clock is kept from before the update so that its growth proves the update ran. Otherwise
    // a zero move input could simply mean that nothing happened.
    const float clock = hero->mClock;
    players[2].Update(kFrame);
    EXPECT_GT(hero->mClock, clock) << "the character update ran";
    EXPECT_EQ(hero->mMoveInput.x, 0.0f) << "but no input";
}

TEST_F(PlayerInput, SwapRotatesHeroesGlowsAfterTheFirstSecondAndLocksInput)
{
    struct Case
    {
        float clock;
        float lock;
        bool glow;
    };
    // The glow test is strict: a level clock of exactly 1.0 gives no glow, 1.5 does. The middle
    // case also covers a lock of zero.
    for (const Case& c : {Case{0.5f, 0.3f, false}, Case{1.0f, 0.0f, false}, Case{1.5f, 0.3f, true}})
    {
        GO_Character* a = Hero(0, 0, 0);
        GO_Character* b = Hero(3, 1, 1);
        // Slot 0 still takes the type 3 hero out of the inactive slot 1, so the rotation looks at
        // heroes beyond those of the slots taking part.
        players[1].mActive = 0; // only slot 0 takes part
        gLevel->mClock = c.clock;
        SwapPlayerCharacters(c.lock);
        EXPECT_EQ(players[0].mCharacter, b);
        for (const Player& p : players)
        {
            EXPECT_NE(p.mCharacter, a) << "the old hero is dropped from every slot";
        }
        EXPECT_EQ(gLevel->mStartCharacter, 3);
        EXPECT_EQ(players[0].mCamera->mTarget, b);
        EXPECT_FLOAT_EQ(b->mInputDelay, c.lock);
        EXPECT_FLOAT_EQ(b->mGlowAmount, c.glow ? 0.2f : 0.0f) << c.clock;
        EXPECT_FLOAT_EQ(b->mGlowBase, c.glow ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(b->mGlowMode, c.glow ? 20.0f : 0.0f);
        EXPECT_FLOAT_EQ(b->mSpeedTimer, c.glow ? 0.15f : 0.0f);
        // After the swap no slot holds the old hero, so both heroes are deleted through
        // gCharacters. The slot pointers are cleared next, before the following case builds new
        // heroes.
        for (int32_t slot : {0, 1})
        {
            delete gCharacters[slot];
            gCharacters[slot] = nullptr;
        }
        for (Player& p : players)
        {
            p.mCharacter = nullptr;
        }
    }
}

// Runs the change spin of slot 0 until the hand-over, one frame at a time.
int32_t SpinUntilHandOver(Player& player, GO_Character* old)
{
    int32_t frames = 0;
    // The hand-over shows as a changed hero pointer in the slot. The cap of 100 frames ends the
    // loop if that change does not come, and the caller's frame count then fails.
    while (player.mCharacter == old && frames < 100)
    {
        player.ChangeSpin(kFrame);
        ++frames;
    }
    return frames;
}

TEST_F(PlayerInput, ChangeHandsOverAfterAFullTurnAndRepointsEveryReference)
{
    GO_Character* old = Hero(0, 0, 0);
    // Health is kept in both the slot and the hero, so both start at 57 and must still agree after
    // the hand-over.
    players[0].mHeroHealth = 57.0f;
    old->mHealth = 57.0f;
    old->mMagic = 40.0f;
    old->mFlightTimer = 3.0f;
    // What holds the old hero: a carried object, the camera's focus list,
    // an emitter it owns, one aimed at it and a seeker aimed at it.
    auto* box = new GO_Mesh();
    gLevel->mObjects.push_back(box);
    old->mCarried = box;
    old->mCarrying = 1;
    box->mCarrier = old;
    gLevel->mNearObjects[3] = old;
    ParticleEmitter* owned = Emitter(100, old);
    ParticleEmitter* aimed = Emitter(100, old);
    ParticleEmitter* seeker = Emitter(161, old);
    ASSERT_TRUE(owned != nullptr && aimed != nullptr && seeker != nullptr);
    owned->mOwner = old;
    aimed->mTarget = old;
    seeker->mTarget = old;
    for (ParticleEmitter* e : {owned, aimed, seeker})
    {
        e->mLife = 5.0f;
    }

    players[0].ChangeCharacter(2);
    ASSERT_EQ(players[0].mCharacter, old) << "the slot keeps the old hero until the hand-over";
    GO_Character* hero = old->mChangePartner;
    ASSERT_NE(hero, nullptr);
    // The sign of the marker tells the two heroes of a change apart: negative on the one leaving,
    // positive on the one coming in. Zero means that no spin is left to run.
    EXPECT_FLOAT_EQ(old->mSwapMarker, -0.001f);
    EXPECT_FLOAT_EQ(hero->mSwapMarker, 0.001f);
    EXPECT_EQ(hero->mType, 2);
    EXPECT_NE(hero->mBody, old->mBody) << "each hero has its own body";
    EXPECT_NE(hero->mBodyDisc, old->mBodyDisc);

    // At 60 frames a second each frame turns 30 / 60 = 0.5 rad, and 6.2831853 / 0.5 = 12.57, so
    // the hand-over falls on frame 13.
    const int32_t frames = SpinUntilHandOver(players[0], old);
    // 30 rad/s: a full turn in about 0.21 s.
    EXPECT_EQ(frames, static_cast<int32_t>(std::ceil(6.2831853f / (30.0f * kFrame))));
    EXPECT_EQ(players[0].mCharacter, hero);
    EXPECT_EQ(gCharacters[0], hero);
    EXPECT_NEAR(players[0].mHeroHealth, 57.0f, 1e-3f);
    EXPECT_NEAR(hero->mHealth, 57.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hero->mMagic, 40.0f);
    EXPECT_FLOAT_EQ(hero->mBurrowTimer, 3.0f) << "the coconut's flight becomes the cherry's star power";
    EXPECT_FLOAT_EQ(hero->mFlightTimer, 0.0f);
    EXPECT_EQ(box->mCarrier, hero) << "the carried object follows the new hero";
    EXPECT_EQ(hero->mCarried, box);
    EXPECT_EQ(gLevel->mNearObjects[3], hero);
    EXPECT_EQ(owned->mOwner, hero);
    EXPECT_EQ(aimed->mTarget, hero);
    // The emitter made with 161 loses its target at the hand-over, while the one made with 100 is
    // aimed at the new hero.
    EXPECT_EQ(seeker->mTarget, nullptr);
    EXPECT_EQ(players[0].mCamera->mTarget, hero);
    EXPECT_GE(hero->mSpeedTimer, 0.1f);
}

TEST_F(PlayerInput, AChangeEndsTheGoingHerosGrassLoop)
{
    // The going hero ran on earth in its last frame; the change's own pass
    // of its sound events finds it no longer running.
    GO_Character* old = Hero(2, 0, 0);
    auto* earth = new GO_Mesh();
    gLevel->mObjects.push_back(earth);
    earth->mMaterialType = 0;
    old->mGroundObject = earth;
    old->mMoveRequested = 1;
    old->UpdateSoundEvents(kFrame);
    // A channel of 0 or more means the loop is playing. This has to hold first, or the later check
    // for -1 would pass without a loop ever having started.
    ASSERT_GE(old->mSoundChannels[GO_Character::kGrassLoopChannel], 0);
    players[0].ChangeCharacter(1);
    // No spin frame has run yet, so the loop ends as the change begins and not at the hand-over.
    EXPECT_EQ(old->mMoveRequested, 0);
    EXPECT_EQ(old->mSoundChannels[GO_Character::kGrassLoopChannel], -1);
    ASSERT_NE(old->mChangePartner, nullptr);
    EXPECT_EQ(old->mChangePartner->mSoundChannels[GO_Character::kGrassLoopChannel], -1) << "the new hero starts silent";
}

TEST_F(PlayerInput, NewHeroSpinsInAndAQueuedRequestIsServedRightAfter)
{
    gLevel->mAvailableCharacters[0] = 1;
    gLevel->mAvailableCharacters[1] = 1;
    // The waiting request is made by type 1 and looks for the next type, so type 2 must be
    // available for it to have somewhere to go.
    gLevel->mAvailableCharacters[2] = 1;
    GO_Character* old = Hero(0, 0, 0);
    players[0].ChangeCharacter(1);
    SpinUntilHandOver(players[0], old);
    GO_Character* kiwi = players[0].mCharacter;
    ASSERT_EQ(kiwi->mType, 1);
    ASSERT_GT(kiwi->mSwapMarker, 0.0f);

    // The character key during the spin-in waits.
    Pads(Buttons(kPadY));
    players[0].UpdateInput(kFrame);
    EXPECT_FLOAT_EQ(players[0].mChangeQueued, 1.0f);
    int32_t frames = 1;
    // UpdateInput advances the spin-in by itself here; ChangeSpin is not called directly as it is
    // before the hand-over.
    while (kiwi->mSwapMarker != 0.0f && frames < 100)
    {
        Pads(Buttons(0));
        players[0].UpdateInput(kFrame);
        ++frames;
    }
    // The spin ends on the first frame at or past 3.7699 rad. With steps of 0.5 rad it can
    // overshoot by less than one step, so it stops below about 4.27.
    EXPECT_GE(kiwi->mChangeSpin, 3.7699f) << "the spin-in turns 1.2 pi";
    EXPECT_LT(kiwi->mChangeSpin, 3.7699f + 30.0f * kFrame);
    // The next frame serves the waiting request.
    Pads(Buttons(0));
    players[0].UpdateInput(kFrame);
    EXPECT_FLOAT_EQ(players[0].mChangeQueued, 0.0f);
    ASSERT_NE(kiwi->mChangePartner, nullptr);
    EXPECT_EQ(kiwi->mChangePartner->mType, 2);
}

TEST_F(PlayerInput, MorphKeyFindsTheNextAvailableTypeOrDoesNothing)
{
    struct Case
    {
        int32_t from;
        int32_t available[5];
        int32_t to; // -1 none
    };
    // The search goes upwards and wraps: from 3 it passes 4 and reaches 0, from 0 it passes 1 and
    // 2 and reaches 3. Type 4 is not chosen even when available. In the last row the hero's own
    // type is unavailable too, so the search cannot count on meeting an available type to stop.
    const Case cases[] = {
        {3, {1, 0, 0, 1, 0}, 0},  // carrot -> coconut
        {0, {1, 0, 0, 1, 0}, 3},  // coconut -> carrot
        {0, {1, 0, 0, 0, 1}, -1}, // only banana besides the hero
        {0, {0, 0, 0, 0, 0}, -1}, // none at all: the search still ends
    };
    for (const Case& c : cases)
    {
        for (int32_t t = 0; t < 5; ++t)
        {
            gLevel->mAvailableCharacters[t] = c.available[t];
        }
        GO_Character* hero = Hero(c.from, 0, 0);
        // The empty state releases Y from the case before; without it the key would count as held
        // and not as pressed.
        Pads(Buttons(0));
        Pads(Buttons(kPadY));
        players[0].UpdateInput(kFrame);
        if (c.to < 0)
        {
            EXPECT_EQ(hero->mChangePartner, nullptr) << c.from;
        }
        else
        {
            ASSERT_NE(hero->mChangePartner, nullptr) << c.from;
            EXPECT_EQ(hero->mChangePartner->mType, c.to);
            // The test stops before the hand-over, so the new hero is reached through
            // mChangePartner and has to be deleted separately from the old one.
            delete hero->mChangePartner;
        }
        delete hero;
        gCharacters[0] = nullptr;
    }
}

TEST_F(PlayerInput, FramesOfInputGates)
{
    GO_Character* hero = Hero(0, 0, 0);

    // The chord quits, even with a dead hero.
    hero->mDead = 1;
    Pads(Buttons(kPadLeftShoulder | kPadRightShoulder));
    // The triggers are written straight into the pad state that controller 0 refers to by its
    // index, after Pads has filled in the shoulders.
    input.mPadStates[input.mControllers[0]->mIndex].mLeftTrigger = 255;
    input.mPadStates[input.mControllers[0]->mIndex].mRightTrigger = 255;
    players[0].UpdateInput(kFrame);
    EXPECT_EQ(gQuitRequested, 1);
    // The flag is global and would otherwise stay set for whatever runs next.
    gQuitRequested = 0;
    hero->mDead = 0;

    // Nothing for 0.1 s after an unpause, nor while the swap lock runs.
    struct Gate
    {
        float unpaused;
        float lock;
        bool moves;
    };
    for (const Gate& g : {Gate{0.05f, 0.0f, false}, Gate{0.5f, 0.2f, false}, Gate{0.5f, 0.0f, true}})
    {
        gRuleset->mUnpausedTime = g.unpaused;
        hero->mInputDelay = g.lock;
        // Cleared for each case so that movement left by an earlier one cannot be taken for new
        // input.
        hero->mMoveInput.x = 0.0f;
        Pads(Buttons(0, 1.0f));
        players[0].UpdateInput(kFrame);
        EXPECT_EQ(hero->mMoveInput.x != 0.0f, g.moves) << g.unpaused << " " << g.lock;
    }

    // The jump that closed the pause menu is ignored until let go.
    hero->mJumpFrames = 0;
    players[0].mWaitJumpRelease = 1;
    Pads(Buttons(kPadA));
    players[0].UpdateInput(kFrame);
    EXPECT_EQ(hero->mJumpPressTime, 0.0f);
    EXPECT_EQ(hero->mJumpFrames, 0) << "no jump";
    Pads(Buttons(0));
    players[0].UpdateInput(kFrame);
    // Seeing A released for one frame clears the flag; that frame does not jump, and the next
    // press does.
    EXPECT_EQ(players[0].mWaitJumpRelease, 0);
    Pads(Buttons(kPadA));
    players[0].UpdateInput(kFrame);
    // The jump start takes the press time back to 0.
    EXPECT_EQ(hero->mJumpFrames, 5) << "a new press jumps";
    EXPECT_EQ(hero->mJumping, 1);
}

TEST_F(PlayerInput, HeldJumpRepeatsForSlotZeroOnlyAndNotWithX)
{
    struct Case
    {
        int32_t slot;
        uint16_t extra;
        bool repeats;
        bool jumpsAgain;
    };
    // Slot 0 holding A has its press time taken back and jumps again. Holding X as well still
    // takes the time back but starts no jump. Slot 1 gets neither.
    for (const Case& c : {Case{0, 0, true, true}, Case{0, kPadX, true, false}, Case{1, 0, false, false}})
    {
        GO_Character* hero = Hero(0, c.slot, c.slot);
        players[c.slot].mInputIndex = c.slot;
        hero->mJumpPressTime = 0.2f;
        hero->mJumpFrames = 0;
        hero->mOnGround = 1;
        PadState s = Buttons(kPadA | c.extra);
        Pads(c.slot == 0 ? s : PadState{}, c.slot == 1 ? s : PadState{});
        // Held, not pressed: the latch is already set by an earlier frame.
        input.mControllers[c.slot]->mLatched[33] = 1;
        players[c.slot].UpdateInput(kFrame);
        // The press time starts at 0.2, so a smaller value afterwards shows that the repeat has
        // fired.
        EXPECT_EQ(hero->mJumpPressTime < 0.2f, c.repeats) << c.slot << " " << c.extra;
        EXPECT_EQ(hero->mJumpFrames > 0, c.jumpsAgain) << c.slot << " " << c.extra;
        delete hero;
        gCharacters[c.slot] = nullptr;
        players[c.slot].mCharacter = nullptr;
    }
}

TEST_F(PlayerInput, SwapPlayOnlyOnControllerZero)
{
    gLevel->mPlayMode = 1;
    GO_Character* a = Hero(0, 0, 0);
    GO_Character* b = Hero(1, 1, 1);
    players[1].mInputIndex = 0;
    // Y on the second controller: nothing.
    Pads(Buttons(0), Buttons(kPadY));
    // Both slots are updated so that neither of them can react to the second controller.
    players[0].UpdateInput(kFrame);
    players[1].UpdateInput(kFrame);
    EXPECT_EQ(players[0].mCharacter, a);
    // Y on controller 0 swaps.
    Pads(Buttons(kPadY), Buttons(0));
    // Slot 0's update alone moves both heroes; slot 1 is not updated before it is checked.
    players[0].UpdateInput(kFrame);
    EXPECT_EQ(players[0].mCharacter, b);
    EXPECT_EQ(players[1].mCharacter, a);
}

TEST_F(PlayerInput, IdleZoomClosesInToFortyOverFiveSeconds)
{
    GO_Character* hero = Hero(0, 0, 0);
    Camera* camera = players[0].mCamera;
    const float base = camera->mDefaultMinDistance;
    hero->mVelocity = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    int32_t frame = 0;
    auto runTo = [&](float seconds) {
        // The frame count lives outside the lambda, so each call carries on from the last:
        // runTo(12.5f) adds 150 frames to the first 600. The 0.5 rounds to the nearest frame, 912
        // for 15.2 s.
        while (frame < static_cast<int32_t>(seconds * 60.0f + 0.5f))
        {
            Pads(Buttons(0));
            players[0].UpdateInput(kFrame);
            ++frame;
        }
    };
    runTo(10.0f);
    EXPECT_NEAR(players[0].mIdleTime, 10.0f, 0.05f);
    EXPECT_NEAR(camera->mMinDistance, base, 1.0f) << "the zoom starts after 10 s";
    runTo(12.5f);
    // Halfway through the five seconds the distance is half of base, not the midpoint between base
    // and 40. The 40 is a floor under the fall and not the value it aims for.
    EXPECT_NEAR(camera->mMinDistance, 0.5f * base, 1.0f);
    runTo(15.2f);
    EXPECT_FLOAT_EQ(camera->mMinDistance, 40.0f);
}

TEST_F(PlayerInput, ShoulderTargetsAndTheDistanceCap)
{
    Hero(0, 0, 0);
    Camera* camera = players[0].mCamera;
    const float base = camera->mDefaultMinDistance;
    // Right shoulder five times: +40 each, no further than base + 160.
    for (int32_t i = 0; i < 5; ++i)
    {
        Pads(Buttons(0));
        Pads(Buttons(kPadRightShoulder));
        players[0].UpdateInput(kFrame);
    }
    // Four presses already reach +160, so the fifth has to change nothing.
    EXPECT_FLOAT_EQ(camera->mZoomOutLimit, base + 160.0f);
    for (int32_t i = 0; i < 6; ++i)
    {
        Pads(Buttons(0));
        Pads(Buttons(kPadLeftShoulder));
        players[0].UpdateInput(kFrame);
    }
    // The limit goes back no lower than the default distance, however many left presses follow.
    EXPECT_FLOAT_EQ(camera->mZoomOutLimit, base);

    struct Cap
    {
        float width;
        float height;
        float cap;
    };
    // The caps fit the larger of 1.49625 times the width and 2.8 times the height: 1000 wide gives
    // 1496.25 over 280, 600 high gives 1680 over 149.6, and 40 by 20 gives 59.85 over 56.
    for (const Cap& c : {Cap{1000.0f, 100.0f, 1496.25f}, Cap{100.0f, 600.0f, 1680.0f}, Cap{40.0f, 20.0f, 59.85f}})
    {
        gLevel->mLevX = c.width;
        gLevel->mLevY = c.height;
        // Starts far above all three caps, so a single update has to pull the distance down.
        camera->mMinDistance = 5000.0f;
        players[0].mZoomTimer = 0.0f;
        Pads(Buttons(0));
        players[0].UpdateInput(kFrame);
        EXPECT_NEAR(camera->mMinDistance, c.cap, 0.01f);
    }
}

TEST_F(PlayerInput, LookOffsetStaysWithinTheStickAndMagicFullTimerIsKept)
{
    GO_Character* hero = Hero(0, 0, 0);
    // The bounds are checked on every frame, so an offset that overshoots and then settles would
    // fail too. With the stick held, it ends exactly on the bound.
    for (int32_t i = 0; i < 120; ++i)
    {
        PadState s = Buttons(0);
        s.mRightX = 0.5f;
        s.mRightY = -1.0f;
        Pads(s);
        players[0].UpdateInput(kFrame);
        EXPECT_LE(players[0].mLookOffset.x, 4.0f);
        EXPECT_GE(players[0].mLookOffset.y, -5.5f);
    }
    EXPECT_FLOAT_EQ(players[0].mLookOffset.x, 4.0f);
    EXPECT_FLOAT_EQ(players[0].mLookOffset.y, -5.5f);
    // One frame with the stick released is enough to bring the offset to 0; there is no gradual
    // return.
    Pads(Buttons(0));
    players[0].UpdateInput(kFrame);
    EXPECT_EQ(players[0].mLookOffset.x, 0.0f) << "released, the offset is held at 0";

    // The magic-full clock: 0 on each rise to 100, -1 below.
    players[0].mEnabled = 0;
    Player& p = players[0];
    p.mEnabled = 1;
    // Without a controller Update still runs the hero but reads no input, so only the magic value
    // drives the timer here.
    p.mController = nullptr;
    hero->mMagic = 100.0f;
    p.Update(kFrame);
    EXPECT_FLOAT_EQ(p.mMagicFullTimer, 0.0f);
    p.Update(kFrame);
    EXPECT_NEAR(p.mMagicFullTimer, kFrame, 1e-6f);
    hero->mMagic = 50.0f;
    p.Update(kFrame);
    // With -1 for not full, a timer of 0 can mean that the magic filled up on this very frame.
    EXPECT_FLOAT_EQ(p.mMagicFullTimer, -1.0f);
}
} // namespace
