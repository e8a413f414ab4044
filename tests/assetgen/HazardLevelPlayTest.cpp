// The generated hazard level played whole. With one player the hero,
// dropped from the air over the lift, lands on the platform and rides it as
// the powered piston carries it up to its longest length and back down,
// its feet at the standing level over the platform's top on the way up,
// never sinking into it, while the level shows in the window. With two
// players the second hero, dropped over the SHARP block, dies on it, which
// loses the level for both while the first stands on the platform.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr float kStandingLevel = 0.18f - 0.01f; // feet over the surface of what a character stands on
// The ride: long enough for a stroke out and back; the platform climbs by
// at least this much of the piston's stroke.
constexpr int32_t kRideFrames = 420;
constexpr float kLiftClimb = 3.0f;

// The top of the lift's platform where the rider stands.
float LiftTop(const GO_Mesh& lift)
{
    return lift.mPosition.y + kLiftHalfHeight;
}

// The level shows: the platform and the ground beside the rider are drawn,
// the air above it is the clear colour.
void ExpectTheLevelShows(const std::vector<uint32_t>& window, const GO_Character& rider, const GO_Mesh& lift)
{
    const Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);
    for (const float dx : {-2.0f, 2.0f})
    {
        const WindowPixel platform = PixelAt(window, *camera, kLiftX + dx, lift.mPosition.y);
        ASSERT_TRUE(platform.inside);
        EXPECT_NE(platform.value, kPlayingClearRed) << "the platform is drawn " << dx << " from its middle";
    }
    const WindowPixel ground = PixelAt(window, *camera, kLiftX + 6.0f, kGroundTop - 1.0f);
    ASSERT_TRUE(ground.inside);
    EXPECT_NE(ground.value, kPlayingClearRed) << "the ground is drawn";
    const WindowPixel air = PixelAt(window, *camera, kLiftX, rider.mPosition.y + 8.0f);
    ASSERT_TRUE(air.inside);
    EXPECT_EQ(air.value, kPlayingClearRed) << "nothing is drawn in empty air";
}

// Launches the hazard level with the play mode (2 for two players) and
// checks the shapes the test uses.
void LaunchHazardLevel(int32_t playMode)
{
    BootToFrontEnd();
    gUI->mPlayMode = playMode;
    LaunchStoryLevel(kHazardLevelWorld, kHazardLevelIndex, 0);
    gUI->mPlayMode = 0;
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* lift = MeshByUid(kLiftPlatform);
    const GO_Mesh* piston = MeshByUid(kLiftPiston);
    ASSERT_NE(lift, nullptr);
    ASSERT_NE(piston, nullptr);
    ASSERT_NE(lift->mBody, nullptr) << "the platform moves";
    ASSERT_NE(piston->mJoint, nullptr) << "the piston holds it on its slider";
    for (const int32_t uid : {kSharpBlock, kMoltenPatch, kLowCeiling})
    {
        ASSERT_NE(MeshByUid(uid), nullptr) << uid;
    }
    EXPECT_EQ(MeshByUid(kSharpBlock)->mMaterialType, kMaterialSharp);
    EXPECT_EQ(MeshByUid(kMoltenPatch)->mMaterialType, kMaterialMolten);
    ASSERT_NE(gCharacters[0], nullptr);
    ASSERT_NE(gCharacters[1], nullptr);
}
} // namespace

TEST(HazardLevelPlay, OnePlayersHeroLandsOnTheLiftAndRidesItUpAndDownWithoutSinkingIntoIt)
{
    ScopedUserRoot user;
    LaunchHazardLevel(0);
    if (HasFatalFailure())
    {
        return;
    }
    GO_Character* rider = gCharacters[0];
    ASSERT_EQ(gPlayers[0]->mCharacter, rider);
    GO_Mesh* lift = MeshByUid(kLiftPlatform);

    // The landing: the rider may bounce off once as the platform dips under
    // it; it has landed once it has stood on the platform for ten frames.
    int32_t frames = 0;
    int32_t standing = 0;
    while (standing < 10 && frames < 300)
    {
        RunGameFrames(1);
        ASSERT_NE(gLevel, nullptr);
        ++frames;
        standing = rider->mOnGround != 0 && rider->mGroundObject == lift ? standing + 1 : 0;
    }
    ASSERT_EQ(standing, 10) << "the rider landed on the platform within five seconds";

    // The ride. On the way up the rider stands on the platform at the
    // standing level. Where the piston turns the platform round at the top,
    // the rider's own upward speed carries it off for a moment; it comes
    // down with the platform, never sinking into it, and stands on it again
    // once the piston has turned round at the bottom.
    const Level* level = gLevel;
    const float start = lift->mPosition.y;
    float previous = start;
    float top = start;
    float bottomAfterTop = start + kLiftRise;
    bool climbing = true;
    float climbedStanding = 0.0f; // how far the rider rose standing on the climbing platform
    int32_t standingAfterDescent = 0;
    bool shown = false;
    for (int32_t frame = 0; frame < kRideFrames; ++frame)
    {
        // One frame of the ride is read off the window as it was presented.
        const std::vector<uint32_t> window = frame == 90 ? RunFrameAndReadWindow() : std::vector<uint32_t>();
        if (frame != 90)
        {
            RunGameFrames(1);
        }
        ASSERT_EQ(gLevel, level) << "the level goes on";
        SCOPED_TRACE(testing::Message() << "frame " << frame << " platform at " << lift->mPosition.y);
        ASSERT_EQ(rider->mDead, 0);
        const float y = lift->mPosition.y;
        climbing = climbing && y > previous;
        previous = y;
        top = std::max(top, y);
        climbedStanding = climbing ? top - start : climbedStanding;
        const bool onLift = rider->mOnGround != 0 && rider->mGroundObject == lift;
        if (climbing)
        {
            EXPECT_TRUE(onLift) << "it stands on the rising platform";
            EXPECT_NEAR(rider->mPosition.y - LiftTop(*lift), kStandingLevel, 0.1f) << "carried up with it";
            EXPECT_LT(rider->mFeetClearance, 0.5f) << "the clearance of the platform under it";
        }
        else if (top - start > kLiftClimb)
        {
            bottomAfterTop = std::min(bottomAfterTop, y);
            standingAfterDescent = onLift && y < start + 1.0f ? standingAfterDescent + 1 : standingAfterDescent;
        }
        EXPECT_NEAR(rider->mPosition.x, kLiftX, kLiftHalfWidth) << "over the platform";
        EXPECT_GT(rider->mPosition.y - LiftTop(*lift), kStandingLevel - 0.1f) << "never sinking into it";
        EXPECT_GT(LiftTop(*lift) - 2.0f * kLiftHalfHeight, kGroundTop) << "the slider keeps it off the ground";
        if (frame == 90)
        {
            ExpectTheLevelShows(window, *rider, *lift);
            shown = true;
        }
        if (HasFailure())
        {
            break;
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(climbedStanding, kLiftClimb) << "the piston carried the platform and its rider up";
    EXPECT_LT(bottomAfterTop - start, 1.0f) << "and back down";
    EXPECT_GE(standingAfterDescent, 10) << "where the rider stands on it again";

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}

TEST(HazardLevelPlay, WithTwoPlayersOneHeroStandsOnTheLiftTheOtherDiesOnTheSharpBlockAndTheLevelIsLost)
{
    ScopedUserRoot user;
    LaunchHazardLevel(2);
    if (HasFatalFailure())
    {
        return;
    }
    GO_Character* rider = gCharacters[0];
    GO_Character* victim = gCharacters[1];
    ASSERT_EQ(gPlayers[1]->mCharacter, victim) << "both heroes have a player, so both run";

    // The fall: the rider lands on the platform, the victim on the block.
    int32_t frames = 0;
    bool victimOverBlock = false;
    while ((rider->mOnGround == 0 || victim->mDead == 0) && frames < 300)
    {
        RunGameFrames(1);
        ASSERT_NE(gLevel, nullptr);
        ++frames;
        if (victim->mDead == 0)
        {
            victimOverBlock = victim->mCentre.x > kSharpX - kSharpHalfWidth &&
                              victim->mCentre.x < kSharpX + kSharpHalfWidth &&
                              victim->mCentre.y > kGroundTop + 2.0f * kSharpHalfHeight;
        }
    }
    ASSERT_NE(rider->mOnGround, 0) << "the rider landed within five seconds";
    EXPECT_EQ(rider->mDead, 0);
    EXPECT_EQ(rider->mGroundObject, MeshByUid(kLiftPlatform)) << "on the platform";
    EXPECT_NE(victim->mDead, 0) << "the sharp block kills";
    EXPECT_LE(victim->mHealth, 100.0f - 500.0f + 1e-3f);
    EXPECT_TRUE(victimOverBlock) << "over the block until it died";
    // Any player's dead hero loses the level for all; it restarts a second later.
    ASSERT_NE(gRuleset, nullptr);
    EXPECT_EQ(gRuleset->mOutcome, 1) << "the level is lost";

    // Until then the rider stays on the platform. Where the piston slows
    // sharply, the rider (carried up at the lift's speed) goes on a little
    // and drops back onto it: a hop of a few frames, never off the platform
    // and never into it.
    GO_Mesh* lift = MeshByUid(kLiftPlatform);
    const Level* level = gLevel;
    int32_t standing = 0;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        RunGameFrames(1);
        ASSERT_EQ(gLevel, level) << "not restarted yet";
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ASSERT_EQ(rider->mDead, 0);
        standing += rider->mOnGround != 0 && rider->mGroundObject == lift ? 1 : 0;
        const float height = rider->mPosition.y - LiftTop(*lift);
        EXPECT_GT(height, kStandingLevel - 0.1f) << "never sinking into it";
        EXPECT_LT(height, kStandingLevel + 0.5f) << "never thrown off it";
        EXPECT_LT(std::fabs(rider->mCentre.x - lift->mPosition.x), kLiftHalfWidth) << "over the platform";
    }
    EXPECT_GE(standing, 30) << "it stands on the platform";

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
