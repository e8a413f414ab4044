// The generated ground-movement level played whole on the test clock: the
// hero, driven by a game pad's stick read through the game's own input,
// floats until the level's first second, then sneaks, runs up to its speed
// cap, turns, stops, stands and looks around, slides on the ice and bounces
// off the rubber. The ground is fixed terrain all along.

#include "StoryLevelLayout.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/GamePad.h"
#include "core/input/InputManager.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kStand = 0;
constexpr int32_t kRun = 1;
constexpr int32_t kSneak = 3;
constexpr int32_t kJumpStart = 8;
constexpr int32_t kFloating = 45;
constexpr int32_t kLook1 = 57;
constexpr float kFacesRight = -1.5707964f; // facing angles: -pi/2 faces +x

// One frame with the pad's stick held at x (a gentle stick sneaks).
struct Drive
{
    VirtualPad& pad;

    void Frame(float x)
    {
        pad.LeftStick(x, 0.0f);
        RunGameFrames(1);
    }
};
} // namespace

TEST(GroundMoveLevel, AHeroDrivenByItsMoveInputSneaksRunsTurnsStandsLooksAroundSlidesAndBounces)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kGroundMoveLevelWorld, kGroundMoveLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mIsAI, 0);
    const float maxSpeed = hero->mDef->mMaxSpeed;
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    Drive drive{pad};
    drive.Frame(0.0f);
    ASSERT_NE(gInputManager->GetController(0)->mPad, nullptr) << "the pad went to the first controller";

    // Before the first second a player's character only floats, whatever it is asked.
    int32_t heldFrames = 0;
    while (gLevel->mClock < 1.0f)
    {
        drive.Frame(1.0f);
        if (gLevel->mClock < 1.0f)
        {
            ASSERT_EQ(hero->mCurrentAnim, kFloating) << "clock " << gLevel->mClock;
            ++heldFrames;
        }
    }
    EXPECT_GT(heldFrames, 10);
    for (int32_t frame = 0; frame < 60 && (hero->mOnGround == 0 || gLevel->mClock < 1.3f); ++frame)
    {
        drive.Frame(0.0f);
    }
    ASSERT_NE(hero->mOnGround, 0) << "landed on the run";

    // A gentle stick sneaks at a quarter of the speed.
    bool sneaked = false;
    float fastest = 0.0f;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        drive.Frame(0.5f);
        sneaked = sneaked || hero->mCurrentAnim == kSneak;
        fastest = std::max(fastest, std::fabs(hero->mVelocity.x));
    }
    EXPECT_TRUE(sneaked);
    EXPECT_GT(fastest, 0.5f);
    EXPECT_LE(fastest, 0.25f * maxSpeed + 1e-3f);

    // A full stick runs up to the cap and not past it; running frames
    // allocate nothing once warm.
    bool ran = false;
    fastest = 0.0f;
    int64_t allocations = 0;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        const int64_t before = AllocationCount();
        drive.Frame(1.0f);
        allocations += frame >= 10 ? AllocationCount() - before : 0;
        ran = ran || hero->mCurrentAnim == kRun;
        fastest = std::max(fastest, std::fabs(hero->mVelocity.x));
        ASSERT_EQ(hero->mMoveRequested, 1) << "moved on the ground this frame";
    }
    EXPECT_EQ(allocations, 0) << "the running frames allocated";
    EXPECT_TRUE(ran);
    EXPECT_FLOAT_EQ(hero->mFacing, kFacesRight);
    EXPECT_NEAR(fastest, maxSpeed, 1e-3f) << "capped at the max speed";

    // Turning back.
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        drive.Frame(-1.0f);
    }
    EXPECT_FLOAT_EQ(hero->mFacing, -kFacesRight);
    EXPECT_FLOAT_EQ(hero->mCurrentFacing, hero->mFacing) << "the turn completed";
    EXPECT_LT(hero->mVelocity.x, -0.5f * maxSpeed);

    // Letting go on earth stops the hero and it stands.
    bool stood = false;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        drive.Frame(0.0f);
        stood = stood || hero->mCurrentAnim == kStand;
        ASSERT_EQ(hero->mMoveRequested, 0) << "the character loop clears the move request";
    }
    EXPECT_TRUE(stood);
    EXPECT_LT(std::fabs(hero->mVelocity.x), 0.5f);
    // Standing on, it looks around now and then (one frame in a hundred).
    bool looked = false;
    for (int32_t frame = 0; frame < 400 && !looked; ++frame)
    {
        drive.Frame(0.0f);
        looked = hero->mCurrentAnim == kLook1;
    }
    EXPECT_TRUE(looked);

    // Onto the ice: letting go there, the hero slides on.
    for (int32_t frame = 0; frame < 400 && hero->mPosition.x < kIcePatchLeft + 5.0f; ++frame)
    {
        drive.Frame(1.0f);
    }
    ASSERT_NE(hero->mOnIce, 0) << "on the ice at x " << hero->mPosition.x;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        drive.Frame(0.0f);
    }
    EXPECT_GT(hero->mVelocity.x, 1.5f) << "still sliding";
    EXPECT_NE(hero->mOnIce, 0);

    // On to the rubber, which throws the hero up.
    bool bounced = false;
    for (int32_t frame = 0; frame < 300 && !bounced; ++frame)
    {
        drive.Frame(1.0f);
        bounced = hero->mCurrentAnim == kJumpStart && hero->mVelocity.y > 5.0f;
    }
    ASSERT_TRUE(bounced);
    EXPECT_GT(hero->mPosition.x, kRubberPatchLeft - 3.0f);
    EXPECT_LT(hero->mPosition.x, kRubberPatchRight + 3.0f);

    pad.Detach();
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
