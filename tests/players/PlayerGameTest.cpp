// The players' input in the running game: the generated character level
// (a cherry and a coconut on the ground) driven through the injected
// keyboard and a virtual pad, and a two-player level's two heroes through
// two pads, on the test clock, through the production frame.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputManager.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/HudPixels.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace StoryLevelLayout;

namespace
{
// Near-white pixels in a box round the middle of the window (the banner's place).
int CountWhiteAtCentre(const std::vector<uint32_t>& pixels)
{
    int count = 0;
    for (int y = kWindowHeight / 2 - 60; y < kWindowHeight / 2 + 60; ++y)
    {
        for (int x = kWindowWidth / 2 - 300; x < kWindowWidth / 2 + 300; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * kWindowWidth + x];
            const bool white = (p & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && ((p >> 16) & 0xFF) > 230;
            count += white ? 1 : 0;
        }
    }
    return count;
}
} // namespace

TEST(PlayerGame, KeyboardRunsAndJumpsTheHeroZoomsAndChangesIt)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(80);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, 2) << "the level's first hero is the cherry";
    EXPECT_EQ(gPlayers[0]->mInputIndex, 0);

    // Right arrow: the hero runs right.
    const float x0 = hero->mCentre.x;
    HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 40);
    EXPECT_GT(hero->mCentre.x, x0 + 3.0f) << "the hero ran";
    EXPECT_LT(hero->mFacing, 0.0f) << "facing +x";
    RunGameFrames(30);

    // Space: it jumps.
    const float y0 = hero->mCentre.y;
    HoldKeys(keys, {SDL_SCANCODE_SPACE}, 1);
    float top = y0;
    for (int i = 0; i < 20; ++i)
    {
        RunGameFrames(1);
        top = std::max(top, hero->mCentre.y);
    }
    EXPECT_GT(top, y0 + 1.0f) << "the hero jumped";
    RunGameFrames(60);

    // Z pulls the right trigger: the camera moves out.
    Camera* camera = gPlayers[0]->mCamera;
    const float d0 = camera->mMinDistance;
    HoldKeys(keys, {SDL_SCANCODE_Z}, 20);
    EXPECT_GT(camera->mMinDistance, d0 + 50.0f);
    EXPECT_GT(gPlayers[0]->mZoomTimer, 0.0f);
    RunGameFrames(30);

    // Home is the character key: the cherry spins out, the coconut spins in.
    HoldKeys(keys, {SDL_SCANCODE_HOME}, 1);
    EXPECT_EQ(gPlayers[0]->mCharacter, hero) << "the old hero spins first";
    EXPECT_LT(hero->mSwapMarker, 0.0f);
    int32_t frames = 1;
    while (gPlayers[0]->mCharacter == hero && frames < 60)
    {
        RunGameFrames(1);
        ++frames;
    }
    GO_Character* coconut = gPlayers[0]->mCharacter;
    ASSERT_NE(coconut, hero);
    EXPECT_EQ(coconut->mType, 0);
    EXPECT_EQ(gCharacters[0], coconut);
    EXPECT_EQ(camera->mTarget, coconut);
    EXPECT_GT(frames, 5) << "a full turn of spin first";
    RunGameFrames(20);
    EXPECT_EQ(coconut->mSwapMarker, 0.0f) << "the spin-in is over";
    EXPECT_NE(coconut->mBody, nullptr);

    SetInputSource(nullptr);
    GameShutdown();
}

// Two pads take the game's two controllers, and each steers its own
// player's hero: a two-player level launched from the front end's level
// list, whose load binds its two heroes to players 1 and 2 with their own
// controllers; a stick held or A pressed on one pad runs or jumps that
// pad's hero alone.
TEST(PlayerGame, EachOfTwoPadsRunsAndJumpsItsOwnPlayersHero)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    VirtualPad pads[2];
    if (!pads[0].Attached() || !pads[1].Attached())
    {
        GTEST_SKIP() << "SDL refused a virtual pad or a real joystick is attached";
    }
    RunGameFrames(1);
    ASSERT_EQ(gInputManager->GetControllerCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(gInputManager->GetController(i)->mPad, nullptr) << "controller " << i << " has a pad";
        EXPECT_EQ(gPlayers[i]->mController, gInputManager->GetController(i)) << "player " << i + 1;
    }
    // The first level of the first world for two players.
    gUI->mPlayers = 1;
    gUI->LaunchLevel(0, 1, 0, 0, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_LE(RunUntil(300, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); }), 300)
        << "the front end handed over to the level";
    EXPECT_EQ(gLevel->mPlayMode, 2) << "two players";
    GO_Character* heroes[2] = {gPlayers[0]->mCharacter, gPlayers[1]->mCharacter};
    ASSERT_NE(heroes[0], nullptr);
    ASSERT_NE(heroes[1], nullptr);
    ASSERT_NE(heroes[0], heroes[1]);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(gPlayers[i]->mInputIndex, i) << "player " << i + 1 << " asks its own controller";
    }
    RunUntil(300, [&] { return heroes[0]->mOnGround != 0 && heroes[1]->mOnGround != 0; });
    RunGameFrames(30);
    ASSERT_TRUE(heroes[0]->mOnGround != 0 && heroes[1]->mOnGround != 0) << "both heroes stand on the ground";
    // The first hero stands left of the second: each runs away from the
    // other, then jumps where it stands.
    ASSERT_LT(heroes[0]->mCentre.x, heroes[1]->mCentre.x);

    const struct
    {
        int pad;
        float stick;
        bool jump;
    } kMoves[] = {{1, 1.0f, false}, {0, -1.0f, false}, {1, 0.0f, true}, {0, 0.0f, true}};
    for (const auto& move : kMoves)
    {
        const int other = 1 - move.pad;
        const Vector4 start = heroes[move.pad]->mCentre;
        const Vector4 otherStart = heroes[other]->mCentre;
        float top = start.y;
        float otherMoved = 0.0f;
        pads[move.pad].LeftStick(move.stick, 0.0f);
        pads[move.pad].Button(SDL_CONTROLLER_BUTTON_A, move.jump);
        for (int frame = 0; frame < 40; ++frame)
        {
            RunGameFrames(1);
            pads[move.pad].Button(SDL_CONTROLLER_BUTTON_A, false);
            top = std::max(top, heroes[move.pad]->mCentre.y);
            otherMoved = std::max(otherMoved, std::fabs(heroes[other]->mCentre.x - otherStart.x) +
                                                  std::fabs(heroes[other]->mCentre.y - otherStart.y));
        }
        pads[move.pad].LeftStick(0.0f, 0.0f);
        if (move.jump)
        {
            EXPECT_GT(top, start.y + 1.0f) << "pad " << move.pad + 1 << " jumped its hero";
        }
        else
        {
            EXPECT_GT((heroes[move.pad]->mCentre.x - start.x) * move.stick, 3.0f)
                << "pad " << move.pad + 1 << " ran its hero";
        }
        EXPECT_LT(otherMoved, 0.5f) << "pad " << move.pad + 1 << ": the other hero stood";
        // The next move starts with both heroes at rest: a hero that landed
        // from its jump settles onto the ground over about a second.
        Vector4 last[2] = {heroes[0]->mCentre, heroes[1]->mCentre};
        RunUntil(120, [&] {
            bool still = true;
            for (int32_t i = 0; i < 2; ++i)
            {
                still = still && std::hypot(heroes[i]->mCentre.x - last[i].x, heroes[i]->mCentre.y - last[i].y) < 2.0e-3f;
            }
            last[0] = heroes[0]->mCentre;
            last[1] = heroes[1]->mCentre;
            return still;
        });
        RunGameFrames(10);
    }
    gUI->mPlayers = 0;

    pads[0].Detach();
    pads[1].Detach();
    SetInputSource(nullptr);
    GameShutdown();
}

// Both triggers and both shoulders of a pad held at once quit: the loop
// ends after the frame that sees the fourth.
TEST(PlayerGame, TheFourButtonChordEndsTheLoopAfterTheFrame)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "SDL refused a virtual pad or a real joystick is attached";
    }
    RunGameFrames(2);
    ASSERT_NE(gInputManager->GetController(0)->mPad, nullptr) << "the pad went to the first controller";
    pad.Triggers(1.0f, 1.0f);
    pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    // Three of the four do nothing.
    RunGameFrames(3);
    EXPECT_EQ(gQuitRequested, 0);
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    gGameTestTicks += 16;
    EXPECT_FALSE(GameRunFrame()) << "the chord ends the loop";
    EXPECT_EQ(gQuitRequested, 1);

    pad.Detach();
    SetInputSource(nullptr);
    GameShutdown();
}

TEST(PlayerGame, PauseResumeRestartAndLoseTheLevel)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(80);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);

    // Escape asks for the pause: the game runs exactly one more frame.
    HoldKeys(keys, {SDL_SCANCODE_ESCAPE}, 1);
    ASSERT_EQ(gRuleset->mPauseState, 1);
    const float clock = gLevel->mClock;
    RunGameFrames(1);
    EXPECT_GT(gLevel->mClock, clock) << "one more frame ran";
    EXPECT_EQ(gRuleset->mPauseState, 2);
    const float frozen = gLevel->mClock;
    RunGameFrames(10);
    EXPECT_FLOAT_EQ(gLevel->mClock, frozen) << "then the game froze";

    // A ("Keep Playing", the space bar) resumes; held on, it does not jump.
    keys.SetKey(SDL_SCANCODE_SPACE, true);
    RunGameFrames(1);
    EXPECT_EQ(gRuleset->mPauseState, 0);
    RunGameFrames(15);
    keys.SetKey(SDL_SCANCODE_SPACE, false);
    EXPECT_GT(gLevel->mClock, frozen);
    EXPECT_EQ(hero->mJumpPressTime, 0.0f) << "the hero did not jump";
    EXPECT_EQ(hero->mJumpFrames, 0);
    RunGameFrames(5);

    // X ("Restart Level", Delete) from the menu unpauses and restarts.
    HoldKeys(keys, {SDL_SCANCODE_ESCAPE}, 1);
    RunGameFrames(2);
    ASSERT_EQ(gRuleset->mPauseState, 2);
    HoldKeys(keys, {SDL_SCANCODE_DELETE}, 1);
    EXPECT_EQ(gRuleset->mPauseState, 0);
    EXPECT_EQ(gRuleset->mOutcome, 1);
    EXPECT_EQ(gRuleset->mRoundMessage->mWasReset, 1);
    const Level* before = gLevel;
    int32_t frames = 0;
    while (gLevel == before && gLevel->mClock > 1.0f && frames < 120)
    {
        RunGameFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2) << "reloaded half a second after the reset";
    ASSERT_NE(gLevel, nullptr);
    EXPECT_LT(gLevel->mClock, 1.0f);
    EXPECT_EQ(gRuleset->mOutcome, 0);

    // The hero dies: the banner grows with a quip of the cause and the level
    // reloads a second later.
    RunGameFrames(80);
    hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const int whiteBefore = CountWhiteAtCentre(RunFrameAndReadWindow());
    hero->ApplyDamage(500.0f, 6, nullptr);
    RunGameFrames(1);
    ASSERT_EQ(gRuleset->mOutcome, 1);
    const RoundMessage* banner = gRuleset->mRoundMessage;
    EXPECT_EQ(banner->mVisible, 1);
    EXPECT_EQ(banner->mCause, 6);
    const float small = banner->mScale;
    RunGameFrames(30);
    EXPECT_GT(banner->mScale, small + 0.3f) << "the banner grows";
    EXPECT_EQ(std::u16string(banner->mText), std::u16string(banner->mQuips[6][banner->mPick]));
    EXPECT_GT(CountWhiteAtCentre(RunFrameAndReadWindow()), whiteBefore + 300) << "the white line shows in the middle";
    before = gLevel;
    frames = 32; // the damage frame, 30 more and the one read off the window
    while (gLevel->mClock > 1.0f && frames < 200)
    {
        RunGameFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 62, 3) << "reloaded a second after the loss";
    EXPECT_EQ(gRuleset->mOutcome, 0);

    SetInputSource(nullptr);
    GameShutdown();
}

// A level left through the pause menu while the camera zooms and a second
// character change waits: the next level begins as the first after the boot
// did, with no zoom, no change and the HUD at full strength.
TEST(PlayerGame, ALevelLeftMidZoomAndChangeLeavesTheNextOneAsAfterBoot)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    struct LevelStart
    {
        float distance;
        int32_t heroType;
        bool portrait; // shown at full strength
    };
    const auto launch = [&] {
        LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
        // The hero's portrait in its panel at full strength.
        const std::vector<uint32_t> pixels = RunFrameAndReadWindow();
        EXPECT_EQ(gPlayers[0]->mZoomTimer, 0.0f);
        EXPECT_EQ(gPlayers[0]->mChangeQueued, 0.0f);
        const GO_Character* hero = gPlayers[0]->mCharacter;
        const int32_t type = hero != nullptr ? hero->mType : -1;
        return LevelStart{gPlayers[0]->mCamera->mMinDistance, type, PanelShowsPortrait(pixels, type)};
    };
    const LevelStart fresh = launch();
    ASSERT_EQ(fresh.heroType, 2) << "the level's first hero is the cherry";
    EXPECT_TRUE(fresh.portrait);

    // Zoom out with the right trigger, ask for a change and for a second one
    // while the first still spins, then pause and go back to the menu.
    RunGameFrames(60);
    HoldKeys(keys, {SDL_SCANCODE_Z}, 20);
    HoldKeys(keys, {SDL_SCANCODE_HOME}, 1);
    RunGameFrames(1);
    HoldKeys(keys, {SDL_SCANCODE_HOME}, 1);
    ASSERT_EQ(gPlayers[0]->mChangeQueued, 1.0f) << "the second change waits";
    HoldKeys(keys, {SDL_SCANCODE_ESCAPE}, 1);
    RunGameFrames(1);
    ASSERT_EQ(gRuleset->mPauseState, 2);
    ASSERT_GT(gPlayers[0]->mZoomTimer, 0.0f) << "paused mid-zoom";
    ASSERT_EQ(gPlayers[0]->mChangeQueued, 1.0f);
    HoldKeys(keys, {SDL_SCANCODE_C}, 1);
    ASSERT_LE(RunUntil(60, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd); }), 60)
        << "B in the pause menu goes back to the menu";

    const LevelStart again = launch();
    EXPECT_EQ(again.heroType, fresh.heroType) << "no change carried over";
    EXPECT_NEAR(again.distance, fresh.distance, 0.01f) << "the camera starts at its own distance";
    EXPECT_TRUE(again.portrait) << "the HUD is not faded by an old zoom";

    SetInputSource(nullptr);
    GameShutdown();
}
