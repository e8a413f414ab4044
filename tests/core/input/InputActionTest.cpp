// The input actions answered from a controller's pad state: thresholds,
// button bits, the flick hold-off and the once-per-press latch.

#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/input/PadState.h"
#include "core/input/KeyboardAlone.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
// Checks how action ids are answered from a pad state, by two routes. The table tests write
// straight into the controller's state and query it with no update in between, since an update
// fills the state again from the keyboard. The hold-off, latch and index tests set keys in the
// fixture's source and call Update, which turns them into pad state and moves the hold-off clock.
// Queries can change what later queries answer, so their order within a test matters.
class InputActionTest : public KeyboardAloneTest
{
protected:
    // Asks every id with a delay of 0, because a flick asked with a longer one would block the ids
    // after it: with the right stick at 0.31, action 41 is asked before 45 and both must be found.
    std::set<int> HeldActions()
    {
        std::set<int> held;
        for (InputAction action = 0; action < kInputActionCount; ++action)
        {
            if (mController->IsActionDown(action, 0.0f))
            {
                held.insert(action);
            }
        }
        return held;
    }
};

struct ActionCase
{
    const char* name;
    std::function<void(PadState&)> set;
    // The complete set, not a sample: an action held in addition fails the case just like a
    // missing one.
    std::set<int> held;
};
} // namespace

TEST_F(InputActionTest, EachPadStateHoldsExactlyItsActions)
{
    // Values come in pairs around each limit. The left stick does nothing at 0.24 and answers at
    // 0.25; -0.95 gives only 2, while -0.96 adds 27. The right stick at 0.3 gives 45 alone, and
    // 0.31 adds the flick 41. The d-pad shares actions 0 to 3 with the left stick and adds 15 to
    // 18.
    const ActionCase cases[] = {
        {"idle", [](PadState&) {}, {}},
        {"left x full right", [](PadState& s) { s.mLeftX = 1.0f; }, {3, 28}},
        {"left x half right", [](PadState& s) { s.mLeftX = 0.5f; }, {3}},
        {"left x on the threshold", [](PadState& s) { s.mLeftX = 0.24f; }, {}},
        {"left x beyond -0.95", [](PadState& s) { s.mLeftX = -0.96f; }, {2, 27}},
        {"left x at -0.95", [](PadState& s) { s.mLeftX = -0.95f; }, {2}},
        {"left y up", [](PadState& s) { s.mLeftY = 0.25f; }, {0}},
        {"left y full down", [](PadState& s) { s.mLeftY = -1.0f; }, {1, 26}},
        {"right x on the flick threshold", [](PadState& s) { s.mRightX = 0.3f; }, {45}},
        {"right x flick", [](PadState& s) { s.mRightX = 0.31f; }, {41, 45}},
        {"right x full left", [](PadState& s) { s.mRightX = -1.0f; }, {31, 42, 46}},
        {"right y full up", [](PadState& s) { s.mRightY = 1.0f; }, {29, 44}},
        {"right y half down", [](PadState& s) { s.mRightY = -0.5f; }, {43}},
        {"right trigger at 30", [](PadState& s) { s.mRightTrigger = 30; }, {}},
        {"right trigger at 31", [](PadState& s) { s.mRightTrigger = 31; }, {39}},
        {"right trigger with left stick up",
         [](PadState& s) {
             s.mRightTrigger = 255;
             s.mLeftY = 1.0f;
         },
         {0, 6, 25, 39}},
        {"right trigger with left stick down",
         [](PadState& s) {
             // Action 7 needs trigger and stick together: the stick fully down gives only 1 and
             // 26. Half way down, 26 drops out and 7 stays.
             s.mRightTrigger = 255;
             s.mLeftY = -0.5f;
         },
         {1, 7, 39}},
        {"right trigger with left stick left",
         [](PadState& s) {
             s.mRightTrigger = 200;
             s.mLeftX = -1.0f;
         },
         {2, 8, 27, 39}},
        {"right trigger with left stick right",
         [](PadState& s) {
             s.mRightTrigger = 200;
             s.mLeftX = 0.5f;
         },
         {3, 9, 39}},
        {"left trigger with A",
         [](PadState& s) {
             // A pull of 31 is already enough here. 40 comes from the trigger, 11 and 33 from A,
             // and 13 only from the two together.
             s.mLeftTrigger = 31;
             s.mButtons = kPadA;
         },
         {11, 13, 33, 40}},
        {"left trigger with B",
         [](PadState& s) {
             s.mLeftTrigger = 255;
             s.mButtons = kPadB;
         },
         {12, 14, 34, 40}},
        {"d-pad up", [](PadState& s) { s.mButtons = kPadDpadUp; }, {0, 15}},
        {"d-pad down", [](PadState& s) { s.mButtons = kPadDpadDown; }, {1, 16}},
        {"d-pad left", [](PadState& s) { s.mButtons = kPadDpadLeft; }, {2, 17}},
        {"d-pad right", [](PadState& s) { s.mButtons = kPadDpadRight; }, {3, 18}},
        {"start", [](PadState& s) { s.mButtons = kPadStart; }, {4}},
        {"back", [](PadState& s) { s.mButtons = kPadBack; }, {5}},
        {"left stick press", [](PadState& s) { s.mButtons = kPadLeftThumb; }, {19}},
        {"right stick press", [](PadState& s) { s.mButtons = kPadRightThumb; }, {10, 20}},
        {"X", [](PadState& s) { s.mButtons = kPadX; }, {35}},
        {"Y", [](PadState& s) { s.mButtons = kPadY; }, {36}},
        {"right shoulder", [](PadState& s) { s.mButtons = kPadRightShoulder; }, {37}},
        {"left shoulder", [](PadState& s) { s.mButtons = kPadLeftShoulder; }, {38}},
    };
    for (const ActionCase& c : cases)
    {
        *mController->mState = PadState{};
        // The state is shared by all cases, so each setter must start from a cleared one or the
        // sticks and triggers of earlier cases would add their actions.
        c.set(*mController->mState);
        EXPECT_EQ(HeldActions(), c.held) << c.name;
    }
}

TEST_F(InputActionTest, ActionsOutsideTheTableAndAxisIdsAreNeverHeld)
{
    PadState& s = *mController->mState;
    // All sixteen button bits, with triggers and sticks at their maximum, so a false answer below
    // cannot come from an idle pad.
    s.mButtons = 0xFFFF;
    s.mLeftTrigger = s.mRightTrigger = 255;
    s.mLeftX = s.mLeftY = s.mRightX = s.mRightY = 1.0f;
    for (InputAction action : {-1, 21, 22, 23, 24, 47, 1000})
    {
        EXPECT_FALSE(mController->IsActionDown(action, 0.0f)) << action;
        EXPECT_FALSE(mController->IsActionPressed(action)) << action;
        EXPECT_FALSE(mInput.IsActionDown(action, -1)) << action;
    }
}

TEST_F(InputActionTest, AxisIdsReadTheSticks)
{
    PadState& s = *mController->mState;
    // Four different values with mixed signs show up a swapped axis or a lost sign. 0.1 and -0.2
    // lie below the limit for stick actions, yet the axis still returns them.
    s.mLeftX = 0.1f;
    s.mLeftY = -0.2f;
    s.mRightX = 0.3f;
    s.mRightY = -0.4f;
    EXPECT_FLOAT_EQ(mController->GetAxis(kAxisLeftX), 0.1f);
    EXPECT_FLOAT_EQ(mController->GetAxis(kAxisLeftY), -0.2f);
    EXPECT_FLOAT_EQ(mController->GetAxis(kAxisRightX), 0.3f);
    EXPECT_FLOAT_EQ(mInput.GetAxis(kAxisRightY, 0), -0.4f);
    // 20 and 25 lie just outside the axis ids and read 0 although no stick is at rest.
    EXPECT_EQ(mController->GetAxis(20), 0.0f);
    EXPECT_EQ(mController->GetAxis(25), 0.0f);
    EXPECT_EQ(mInput.GetAxis(kAxisLeftX, 3), 0.0f);
}

TEST_F(InputActionTest, FlickStartsAHoldOffThatBlocksEveryActionUntilItRunsOut)
{
    // Shift with the arrows drives the right stick from the keyboard.
    mSource.SetKey(SDL_SCANCODE_LSHIFT, true);
    mSource.SetKey(SDL_SCANCODE_RIGHT, true);
    // Space gives action 11, which has nothing to do with the stick, to show that the hold-off
    // reaches other actions.
    mSource.SetKey(SDL_SCANCODE_SPACE, true);
    mInput.Update(0.016f);

    EXPECT_TRUE(mController->IsActionDown(45, 0.5f)); // not a flick: no hold-off
    // The flick itself still answers true, then blocks the controller for 0.5 seconds, even for
    // queries with a delay of 0.
    EXPECT_TRUE(mController->IsActionDown(41, 0.5f));
    EXPECT_FALSE(mController->IsActionDown(45, 0.0f));
    EXPECT_FALSE(mController->IsActionDown(11, 0.0f));
    EXPECT_FALSE(mInput.IsActionDown(11, 0));
    EXPECT_FALSE(mController->IsActionPressed(11));

    // 0.3 of the 0.5 seconds are gone, so 11 is still blocked; the next update makes it 0.6 and
    // frees it.
    mInput.Update(0.3f);
    EXPECT_FALSE(mController->IsActionDown(11, 0.0f));
    mInput.Update(0.3f);
    EXPECT_TRUE(mController->IsActionDown(11, 0.0f));

    // A flick asked with no delay leaves nothing blocked.
    EXPECT_TRUE(mController->IsActionDown(41, 0.0f));
    EXPECT_TRUE(mController->IsActionDown(11, 0.0f));
}

TEST_F(InputActionTest, PressAnswersOnceUntilReleased)
{
    mSource.SetKey(SDL_SCANCODE_SPACE, true);
    mInput.Update(0.016f);
    EXPECT_TRUE(mController->IsActionPressed(11));
    EXPECT_FALSE(mController->IsActionPressed(11));
    EXPECT_TRUE(mController->IsActionDown(11, 0.0f)); // held is still held
    EXPECT_TRUE(mController->IsActionPressed(33));    // each action has its own latch

    // A new frame with the key still down does not free the latch.
    mInput.Update(0.016f);
    EXPECT_FALSE(mController->IsActionPressed(11));

    mSource.SetKey(SDL_SCANCODE_SPACE, false);
    mInput.Update(0.016f);
    EXPECT_FALSE(mController->IsActionPressed(11));

    mSource.SetKey(SDL_SCANCODE_SPACE, true);
    mInput.Update(0.016f);
    // Through the manager, index -1 finds the press on controller 0 and uses up its latch, so the
    // second ask is false.
    EXPECT_TRUE(mInput.IsActionPressed(11, -1));
    EXPECT_FALSE(mInput.IsActionPressed(11, -1));
}

TEST_F(InputActionTest, ControllerIndexOutsideTheCountAnswersFalse)
{
    mSource.SetKey(SDL_SCANCODE_SPACE, true);
    mInput.Update(0.016f);
    // The indices below lie outside only while the count is 1.
    ASSERT_EQ(mInput.GetControllerCount(), 1);
    EXPECT_TRUE(mInput.IsActionDown(11, 0));
    EXPECT_TRUE(mInput.IsActionDown(11, -1));
    // 1 is the first index past the count, and -2 shows that -1 is the only negative one tried
    // that finds the key.
    for (int32_t index : {1, 4, -2})
    {
        EXPECT_FALSE(mInput.IsActionDown(11, index)) << index;
        EXPECT_FALSE(mInput.IsActionPressed(11, index)) << index;
    }
}

TEST_F(InputActionTest, TheQuitChordNeedsBothShouldersAndBothTriggersAtOnce)
{
    constexpr uint16_t kShoulders = kPadLeftShoulder | kPadRightShoulder;
    const struct
    {
        const char* name;
        uint16_t buttons;
        uint8_t left;
        uint8_t right;
        bool quits;
    } cases[] = {
        {"all four", kShoulders, 255, 255, true},
        {"triggers just pulled", kShoulders, 31, 31, true},
        {"no left trigger", kShoulders, 0, 255, false},
        {"no right trigger", kShoulders, 255, 0, false},
        {"no left shoulder", kPadRightShoulder, 255, 255, false},
        {"no right shoulder", kPadLeftShoulder, 255, 255, false},
        {"nothing", 0, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        *mController->mState = PadState{};
        mController->mState->mButtons = c.buttons;
        mController->mState->mLeftTrigger = c.left;
        mController->mState->mRightTrigger = c.right;
        EXPECT_EQ(mInput.QuitChordHeld(), c.quits) << c.name;
    }
}
