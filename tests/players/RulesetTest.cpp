// The rule set (pause menu, resets, losing, the spaceship's new lives), the
// round banner, the throw preview and character select.

#include "PlayerFixture.h"

#include "game/StateManager.h"
#include "editor/Editor.h"
#include "meshes/GO_Mesh.h"
#include "players/RoundMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs the rule set one frame at a time on chosen button presses and checks the pause state, the
// outcome, the end countdown and the banner. Step feeds the pads and calls the rule set's Update;
// the banner's text is written by Render, so a test renders before it compares a line. The banner,
// the throw preview and character select are also driven directly, without Step. SetRuleset gives
// a loop a fresh start, while the level, the heroes and the UI keep their values until a test
// changes them.
struct Rules : PlayerFixture
{
    Rules()
    {
        // Created once and left in place, so later tests reuse it. The pause menu test reads the
        // requested state from it.
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
    }

    // One update of the rule set with the buttons newly pressed on controller 0.
    void Step(uint16_t buttons)
    {
        // The empty state comes first so that the same button counts as a new press in two Steps
        // running. Step(0) is a frame without any press.
        Pads(Buttons(0));
        Pads(Buttons(buttons));
        gRuleset->Update(kFrame);
    }

    static std::u16string Line(const RoundMessage& banner) { return std::u16string(banner.mText); }
};

TEST_F(Rules, PauseMenuFrames)
{
    Hero(0, 0, 0);
    struct Row
    {
        const char* what;
        float clock;
        int32_t stateBefore;
        uint16_t buttons;
        int32_t stateAfter;
        int32_t outcome;
        int32_t waitJump;
    };
    // The pause state is 0 while playing, 1 once the pause is asked for and 2 with the menu up.
    // Start therefore takes two updates to show the menu.
    const Row rows[] = {
        {"Start before 1.1 s does nothing", 1.0f, 0, kPadStart, 0, 0, 0},
        {"a reset works from the first frame", 0.2f, 0, kPadRightThumb, 0, 1, 0},
        {"Start asks for the pause", 2.0f, 0, kPadStart, 1, 0, 0},
        {"the next update brings the menu up", 2.0f, 1, 0, 2, 0, 0},
        {"Start with the menu up closes it; A is not read", 2.0f, 2, kPadStart | kPadA, 0, 0, 0},
        {"A keeps playing and latches the jump", 2.0f, 2, kPadA, 0, 0, 1},
        {"B asks for the front end; the menu stays", 2.0f, 2, kPadB, 2, 0, 0},
        {"X unpauses and restarts", 2.0f, 2, kPadX, 0, 1, 0},
        {"a reset while paused does nothing", 2.0f, 2, kPadRightThumb, 2, 0, 0},
    };
    for (const Row& r : rows)
    {
        SetRuleset(0);
        gStateManager->mRequested = nullptr;
        gLevel->mClock = r.clock;
        gRuleset->mPauseState = r.stateBefore;
        players[0].mWaitJumpRelease = 0;
        // Set beforehand so that the B row can show it being cleared and the other rows can show
        // it left alone.
        ui.mLaunching = 1;
        Step(r.buttons);
        EXPECT_EQ(gRuleset->mPauseState, r.stateAfter) << r.what;
        EXPECT_EQ(gRuleset->mOutcome, r.outcome) << r.what;
        EXPECT_EQ(players[0].mWaitJumpRelease, r.waitJump) << r.what;
        const bool menu = r.buttons == kPadB;
        EXPECT_EQ(gStateManager->mRequested != nullptr, menu) << r.what;
        EXPECT_EQ(ui.mLaunching, menu ? 0 : 1) << r.what;
        // A fresh rule set starts this time at 1.0, and one unpaused frame adds kFrame. A frame
        // that begins paused leaves 0, even if it closes the menu, and slot input is held back
        // from there for 0.1 s.
        EXPECT_FLOAT_EQ(gRuleset->mUnpausedTime, r.stateBefore > 0 ? 0.0f : 1.0f + kFrame)
            << r.what;
    }
    gStateManager->mRequested = nullptr;
}

TEST_F(Rules, LossesResetsAndTheBanner)
{
    GO_Character* hero = Hero(0, 0, 0);
    // A single-player reset: half a second, the first quip, "YOU RESET IT!".
    Step(kPadRightThumb);
    EXPECT_EQ(gRuleset->mOutcome, 1);
    // The countdown is set and already reduced by one frame within the same update.
    EXPECT_FLOAT_EQ(gRuleset->mEndCountdown, 0.5f - kFrame);
    EXPECT_EQ(gRuleset->mRoundMessage->mPick, 0);
    EXPECT_EQ(gRuleset->mRoundMessage->mVisible, 1);
    gRuleset->Render();
    EXPECT_EQ(Line(*gRuleset->mRoundMessage), u"YOU RESET IT!");

    // With the editor open a reset only marks the banner; a later death
    // then reads as the reset.
    SetRuleset(0);
    world.mEditor.mActive = true;
    Step(kPadRightThumb);
    world.mEditor.mActive = false;
    EXPECT_EQ(gRuleset->mOutcome, 0);
    EXPECT_EQ(gRuleset->mRoundMessage->mWasReset, 1);
    hero->mHealth = 0.0f;
    Step(0);
    EXPECT_EQ(gRuleset->mOutcome, 1);
    // The countdown is the 1.0 of a death and not the 0.5 of a reset; only the banner's text
    // follows the earlier reset.
    EXPECT_FLOAT_EQ(gRuleset->mEndCountdown, 1.0f - kFrame);
    gRuleset->Render();
    EXPECT_EQ(Line(*gRuleset->mRoundMessage), u"YOU RESET IT!");

    // Swap play and two players: any slot's dead hero loses, with the
    // first quip of the cause's row.
    for (int32_t mode : {1, 2})
    {
        SetRuleset(0);
        // The first hero is made healthy again so that the death in slot 1 is what ends the round.
        hero->mHealth = 100.0f;
        gLevel->mPlayMode = mode;
        GO_Character* second = Hero(1, 1, 1);
        second->mHealth = 0.0f;
        // Cause 8 chooses the row of quips, and the pick within that row is 0 here.
        gRuleset->mRoundMessage->mCause = 8;
        Step(0);
        EXPECT_EQ(gRuleset->mOutcome, 1) << mode;
        EXPECT_FLOAT_EQ(gRuleset->mEndCountdown, 1.0f - kFrame);
        gRuleset->Render();
        EXPECT_EQ(Line(*gRuleset->mRoundMessage), u"Slice n Dice!") << mode;
        // The hero is deleted and both pointers to it are cleared, so the next mode does not meet
        // a freed hero.
        delete second;
        gCharacters[1] = nullptr;
        players[1].mCharacter = nullptr;
    }
}

TEST_F(Rules, TheSpaceshipGivesNewLivesInTurn)
{
    ui.mSpaceLevel = 1;
    gLevel->mLives = 4;
    for (int32_t t = 0; t < 4; ++t)
    {
        gLevel->mAvailableCharacters[t] = 1;
    }
    Hero(2, 0, 0);
    // The level's spaceship, mid-attack on the dying hero.
    GO_Mesh ship;
    ship.mDeviceType = 13;
    gLevel->mSpaceship = &ship;
    // Each new life steps one type down and wraps from 0 to 3: from type 2 come 1, 0, 3 and 2.
    // Type 0 still gets its turn on the second life although its flag was cleared after the first,
    // so the turn does not depend on that flag.
    for (int32_t expected : {1, 0, 3, 2})
    {
        GO_Character* dying = players[0].mCharacter;
        ship.mTarget = dying;
        ship.mBeamFiring = 1;
        ship.mArcActive = 1;
        ship.mAttackState = 4.3f;
        dying->mHealth = 0.0f;
        Step(0);
        EXPECT_EQ(ship.mTarget, nullptr) << "the ship lets go of the hero";
        EXPECT_EQ(ship.mBeamFiring, 0);
        EXPECT_EQ(ship.mArcActive, 0) << "its arc ends";
        EXPECT_EQ(ship.mAttackState, 0.0f) << "its roulette spins again";
        EXPECT_EQ(gRuleset->mOutcome, 0) << "no banner on a new life";
        ASSERT_NE(dying->mChangePartner, nullptr);
        EXPECT_EQ(dying->mChangePartner->mType, expected);
        EXPECT_NEAR(dying->mChangePartner->mInvincibleTimer, 5.0f, 0.02f) << "five seconds, less the power timers of its first frame";
        EXPECT_EQ(gLevel->mAvailableCharacters[0], 0) << "the coconut's flag is cleared after every new life";
        // The slot keeps the dying hero until the hand-over, so the spin is run to its end before
        // the next pass reads the slot's hero.
        while (players[0].mCharacter == dying)
        {
            players[0].ChangeSpin(kFrame);
        }
        // Skips the spin-in and the invincible time, so the next pass starts from a hero in its
        // normal state.
        players[0].mCharacter->mSwapMarker = 0.0f;
        players[0].mCharacter->mInvincibleTimer = 0.0f;
    }
    EXPECT_EQ(gLevel->mLives, 0);
    players[0].mCharacter->mHealth = 0.0f;
    // The four lives are used up by the four passes above, so this fifth death is the first that
    // sets an outcome.
    Step(0);
    EXPECT_EQ(gRuleset->mOutcome, 1) << "with no lives left death loses";
    // The ship is a local of this test, so the level must let go of it before it goes out of
    // scope.
    gLevel->mSpaceship = nullptr;
    ui.mSpaceLevel = 0;
}

TEST_F(Rules, BannerTextsAndGrowth)
{
    RoundMessage banner;
    // A new banner starts with cause 11, the row that gives the time-out line when no hit has set
    // another cause.
    EXPECT_EQ(banner.mCause, 11);
    EXPECT_EQ(banner.mQuipCount, 10);
    banner.SetVisible(1);
    EXPECT_FLOAT_EQ(banner.mScale, 0.4f);
    banner.Render(1);
    EXPECT_EQ(Line(banner), u"Time's up!") << "a loss without a killing hit reads as a time-out";
    banner.mCause = 1;
    banner.mPick = 3;
    banner.Render(1);
    EXPECT_EQ(Line(banner), u"Failed the Acid Tes") << "19 characters";
    banner.Render(2);
    EXPECT_EQ(Line(banner), u"YOU WIN!");
    // Sixty frames are one second, in which the scale grows from 0.4 by about 1.02.
    for (int32_t i = 0; i < 60; ++i)
    {
        banner.Update(kFrame);
    }
    EXPECT_NEAR(banner.mScale, 1.42f, 0.02f);
    banner.SetVisible(0);
    // A new cause would give a different line if Render wrote one; the text staying the same shows
    // that a hidden banner writes nothing.
    banner.mCause = 0;
    banner.Render(1);
    EXPECT_EQ(Line(banner), u"YOU WIN!") << "hidden, the line is left alone";
}

TEST_F(Rules, ThrowPreviewArc)
{
    GO_Character* hero = Hero(0, 0, 0);
    Player& p = players[0];
    const Vector4 start = VectorSet(40.0f, 32.0f, 0.0f, 0.0f);
    // No aim, no arc.
    p.ComputeThrowPath(start, 0.5f, 0.999f);
    EXPECT_EQ(p.mThrowPathValid, 0);
    EXPECT_EQ(hero->mThrowCameraOffset[0], 0.0f);

    hero->mMoveInput.x = 1.0f;
    hero->mMoveInput.y = 0.0f;
    for (int32_t i = 0; i < 10; ++i)
    {
        p.ComputeThrowPath(start, 0.5f, 0.999f);
    }
    EXPECT_EQ(p.mThrowPathValid, 1);
    // The count of 498 is also the index of the far point compared with point 1 below.
    EXPECT_EQ(p.mThrowPathCount, 498);
    EXPECT_GT(p.mThrowVelocity.x, 0.0f);
    EXPECT_GT(hero->mThrowCameraOffset[0], 0.0f) << "the arc above the hero leans the camera its way";
    EXPECT_NEAR(p.mThrowPower, 0.5f, 1e-5f);
    // Reversed, the arc snaps to the other side at once rather than turning
    // through the middle.
    hero->mMoveInput.x = -1.0f;
    p.ComputeThrowPath(start, 0.5f, 0.999f);
    // A single call after the reversal already gives the full -1, and by point 10 the path lies
    // left of the start.
    EXPECT_FLOAT_EQ(p.mThrowVelocity.x, -1.0f);
    EXPECT_LT(p.mThrowPath[10].x, start.x);
    // Gravity bends it.
    EXPECT_LT(p.mThrowPath[498].y, p.mThrowPath[1].y);
    // It fades out along about 140 of its segments.
    EXPECT_NEAR(p.DrawThrowPath(), 140, 1);
}

TEST_F(Rules, CharacterSelectPhase)
{
    GO_Character* hero = Hero(0, 0, 0);
    GO_Character* other = Hero(1, 1, 1);
    gLevel->mStartPoints[0] = VectorSet(30.0f, 30.0f, 0.0f, 0.0f);
    ui.mLevel = 6;
    players[0].BeginCharacterSelect();
    EXPECT_EQ(players[0].mSelectActive, 1);
    EXPECT_EQ(players[0].mSelectNeeded, 2);
    // Both the hero list and the slot are checked, since a slot still pointing at a deleted hero
    // would be used on its next update.
    EXPECT_EQ(gCharacters[1], nullptr) << "the other heroes go";
    EXPECT_EQ(players[1].mCharacter, nullptr) << "and no slot keeps one that went";
    (void)other;
    for (int32_t t = 0; t < 4; ++t)
    {
        EXPECT_EQ(gLevel->mAvailableCharacters[t], 0);
    }

    // A jump in the phase's first second is ignored.
    Pads(Buttons(0));
    Pads(Buttons(kPadA));
    players[0].UpdateCharacterSelect(0.5f);
    EXPECT_EQ(players[0].mSelectCount, 0);

    // Right twice: kiwi, cherry; the first choice makes the start hero.
    for (int32_t i = 0; i < 2; ++i)
    {
        // The two passes of 0.3 s follow the first 0.5 s, which brings the phase to 1.1 s. The
        // next jump is therefore past the ignored first second.
        Pads(Buttons(0, 1.0f));
        ui.mInputTimer = 0.3f;
        players[0].UpdateCharacterSelect(0.3f);
    }
    EXPECT_EQ(players[0].mSelectCursor, 2);
    Pads(Buttons(0));
    Pads(Buttons(kPadA));
    players[0].UpdateCharacterSelect(0.1f);
    EXPECT_EQ(players[0].mSelectCount, 1);
    ASSERT_NE(gCharacters[0], nullptr);
    EXPECT_EQ(gCharacters[0]->mType, 2);
    EXPECT_EQ(players[0].mCharacter, gCharacters[0]);
    EXPECT_EQ(gLevel->mStartCharacter, 2);
    EXPECT_EQ(players[0].mSelectCursor, 3) << "the cursor moves on to the next free type";
    (void)hero;

    // Left from the carrot skips the taken cherry to the kiwi; the second
    // choice only adds to the available list.
    Pads(Buttons(0, -1.0f));
    ui.mInputTimer = 0.3f;
    players[0].UpdateCharacterSelect(0.1f);
    // Going left from 3 the next type is 2, which is taken, so the cursor stops on 1.
    EXPECT_EQ(players[0].mSelectCursor, 1);
    GO_Character* start = gCharacters[0];
    Pads(Buttons(0));
    Pads(Buttons(kPadA));
    players[0].UpdateCharacterSelect(0.1f);
    // The second choice meets the two needed, which ends the phase.
    EXPECT_EQ(players[0].mSelectActive, 0) << "two chosen";
    EXPECT_EQ(gCharacters[0], start) << "the second choice keeps the start hero";
    EXPECT_EQ(gLevel->mAvailableCharacters[1], 1);
    EXPECT_EQ(gLevel->mAvailableCharacters[2], 1);
    EXPECT_EQ(gLevel->mStartCharacter, 2);
}
} // namespace
