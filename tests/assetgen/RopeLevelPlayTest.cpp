// The generated rope level played whole on the test clock: the hero, driven
// by a game pad read through the game's own input, grabs the rope that hangs
// from one fixed end, pumps a swing with the stick (the rope's lower piece
// moves), climbs up and lets go.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputManager.h"
#include "core/tables/Globals.h"
#include "players/Player.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include "support/FreshProcess.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>

using namespace StoryLevelLayout;

namespace
{
// The lowest piece of the rope hanging at x.
GameObject* LowestRopePiece(float x)
{
    GameObject* lowest = nullptr;
    for (GameObject* o : gLevel->mObjects)
    {
        if (o->mIsRope && std::fabs(o->mStartPosition.x - x) < 0.5f &&
            (lowest == nullptr || o->mStartPosition.y < lowest->mStartPosition.y))
        {
            lowest = o;
        }
    }
    return lowest;
}
} // namespace

TEST(RopeLevelPlay, TheHeroGrabsTheHangingRopeSwingsClimbsAndLetsGo)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        LaunchStoryLevel(kRopeLevelWorld, kRopeLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_NE(gPlayers[0], nullptr);
        GO_Character* hero = gPlayers[0]->mCharacter;
        ASSERT_NE(hero, nullptr);
        VirtualPad pad;
        if (!pad.Attached())
        {
            GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
        }
        RunGameFrames(60);
        GameObject* bottom = LowestRopePiece(kHangingRopeX);
        ASSERT_NE(bottom, nullptr);
        EXPECT_GT(bottom->mPosition.y, kGroundTop + 1.5f) << "the rope hangs from its fixed end";
        EXPECT_NEAR(bottom->mPosition.x, kHangingRopeX, 0.5f);

        // Walk left under the rope with the stick up and take it.
        pad.LeftStick(-1.0f, 0.0f);
        const int32_t under = RunUntil(120, [&] { return hero->mCentre.x < kHangingRopeX + 0.6f; });
        ASSERT_LE(under, 120) << "walked under the rope";
        pad.LeftStick(0.0f, 1.0f);
        const int32_t grabbed = RunUntil(60, [&] { return hero->mHoldingRope != 0; });
        ASSERT_LE(grabbed, 60) << "took the rope";
        EXPECT_NE(hero->mRopeObject, nullptr);

        // Pump the swing with the stick across.
        const float restX = bottom->mPosition.x;
        float farthest = 0.0f;
        for (int32_t frame = 0; frame < 180; ++frame)
        {
            pad.LeftStick((frame / 30) % 2 == 0 ? 1.0f : -1.0f, 0.0f);
            RunGameFrames(1);
            farthest = std::fmax(farthest, std::fabs(bottom->mPosition.x - restX));
        }
        EXPECT_EQ(hero->mHoldingRope, 1) << "still hanging after the swing";
        EXPECT_GT(farthest, 0.3f) << "the rope's lower piece swung";

        // Climb up.
        pad.LeftStick(0.0f, 0.0f);
        RunGameFrames(90);
        const float before = hero->mAttachPoint.y;
        pad.LeftStick(0.0f, 1.0f);
        RunGameFrames(60);
        EXPECT_EQ(hero->mHoldingRope, 1);
        EXPECT_GT(hero->mAttachPoint.y, before + 0.5f) << "climbed up the rope";

        // Let go with the jump button.
        pad.LeftStick(0.0f, 0.0f);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        RunGameFrames(1);
        pad.Button(SDL_CONTROLLER_BUTTON_A, false);
        const int32_t released = RunUntil(30, [&] { return hero->mHoldingRope == 0; });
        EXPECT_LE(released, 30) << "let go";
        EXPECT_EQ(hero->mRopeObject, nullptr);
        pad.Detach();
    });
}

// Climbing the hanging rope to its top with the stick held up: the beam
// above stops the climb, and the kiwi (which cannot cling) turns round under
// it once; it does not spin round and round while the stick stays up.
TEST(RopeLevelPlay, AtTheTopWithTheStickHeldUpTheHeroTurnsRoundOnlyOnce)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        LaunchStoryLevel(kRopeLevelWorld, kRopeLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_NE(gPlayers[0], nullptr);
        GO_Character* hero = gPlayers[0]->mCharacter;
        ASSERT_NE(hero, nullptr);
        VirtualPad pad;
        if (!pad.Attached())
        {
            GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
        }
        RunGameFrames(60);
        pad.LeftStick(-1.0f, 0.0f);
        ASSERT_LE(RunUntil(120, [&] { return hero->mCentre.x < kHangingRopeX + 0.6f; }), 120) << "walked under the rope";
        pad.LeftStick(0.0f, 1.0f);
        ASSERT_LE(RunUntil(60, [&] { return hero->mHoldingRope != 0; }), 60) << "took the rope";
        // The run swings the rope out; swinging past the beam's end, the hero
        // would climb over onto the beam. Hanging still, the swing dies out.
        pad.LeftStick(0.0f, 0.0f);
        ASSERT_LE(RunUntil(900,
                           [&] {
                               return std::fabs(hero->mCentre.x - kHangingRopeX) < 0.5f &&
                                      std::fabs(hero->mVelocity.x) < 0.5f;
                           }),
                  900)
            << "the swing died out";
        pad.LeftStick(0.0f, 1.0f);

        // Up the rope until the beam stops the climb.
        ASSERT_LE(RunUntil(400, [&] { return hero->mCeilingFound != 0; }), 400) << "climbed up under the beam";
        EXPECT_GT(hero->mAttachPoint.y, kRopeBeamBottom - 2.5f) << "at the top of the rope";

        // The stick stays up for three seconds.
        int32_t turns = 0;
        float facing = hero->mFacing;
        for (int32_t frame = 0; frame < 180; ++frame)
        {
            RunGameFrames(1);
            if (hero->mFacing != facing)
            {
                ++turns;
                facing = hero->mFacing;
            }
        }
        EXPECT_EQ(hero->mHoldingRope, 1) << "still on the rope";
        EXPECT_LE(turns, 1) << "turned round " << turns << " times under the beam";
        EXPECT_EQ(hero->mFacing, hero->mCurrentFacing) << "the facing has settled";

        // Let go of the stick and push up again: one more turn, no more.
        pad.LeftStick(0.0f, 0.0f);
        RunGameFrames(30);
        pad.LeftStick(0.0f, 1.0f);
        turns = 0;
        facing = hero->mFacing;
        for (int32_t frame = 0; frame < 120; ++frame)
        {
            RunGameFrames(1);
            if (hero->mFacing != facing)
            {
                ++turns;
                facing = hero->mFacing;
            }
        }
        EXPECT_EQ(hero->mHoldingRope, 1);
        EXPECT_EQ(turns, 1) << "a fresh push up under the beam turns the hero round once";
        pad.Detach();
    });
}
