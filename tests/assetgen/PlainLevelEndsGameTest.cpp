// Whole game: the plain levels a menu button launches keep their heroes in
// the level. Their ground stops short of the level's sides; a hero run to
// an end of it by the keys stops at a wall there, standing on the ground,
// and the level goes on. Without the walls the hero ran off the end, fell
// out of the level and the level was lost. In two-player play the fastest
// hero (the kiwi) runs first in some of them, and its partner stands to its
// right: run into it and back, the kiwi comes to the left end at full speed.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
// Long enough for the slowest hero to cross the whole ground.
constexpr int32_t kRunFrames = 60 * 12;
// A hero whose centre moved less than this over the last half second has
// come to a stop.
constexpr float kStopped = 0.1f;
constexpr int32_t kStopFrames = 30;

struct Case
{
    const char* what;
    int32_t players; // 0 one player, 1 two players
    int32_t mode;
    int32_t world;
    int32_t level;
    int32_t heroType; // the hero player 0 plays
    bool rightEnd;    // the way right is free up to the ground's end
};

const Case kCases[] = {
    {"OnePlayer", 0, 0, 0, 2, kCherry, true},
    {"TwoPlayersKiwi", 1, 0, 0, 2, kKiwi, false},
};

class PlainLevelEnds : public testing::TestWithParam<Case>
{
};

// Holds the key until player 0's hero has come to a stop, at most through
// the frames; after each frame the hero is still in play and over the
// ground's top, and the level is not lost. False, with the failure added,
// when it did not; x is the hero's centre at the end.
bool RunHeroFor(TestInputSource& keys, int scancode, int32_t frames, float& x)
{
    keys.SetKey(scancode, true);
    bool stayed = true;
    std::vector<float> track;
    for (int32_t frame = 0; frame < frames; ++frame)
    {
        RunGameFrames(1);
        const GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
        if (hero == nullptr || gRuleset == nullptr)
        {
            ADD_FAILURE() << "the level ended at frame " << frame;
            stayed = false;
            break;
        }
        x = hero->mCentre.x;
        if (hero->mPosition.y < kGroundTop - 1.0f || hero->mHealth <= 0.0f || gRuleset->mOutcome != 0)
        {
            ADD_FAILURE() << "the hero left the ground at frame " << frame << " at (" << hero->mPosition.x << ", "
                          << hero->mPosition.y << "), health " << hero->mHealth << ", outcome "
                          << gRuleset->mOutcome;
            stayed = false;
            break;
        }
        track.push_back(x);
        if (track.size() > kStopFrames && std::fabs(x - track[track.size() - 1 - kStopFrames]) < kStopped)
        {
            break;
        }
    }
    keys.SetKey(scancode, false);
    if (stayed)
    {
        RunGameFrames(30);
    }
    return stayed;
}
} // namespace

TEST_P(PlainLevelEnds, AHeroRunToAnEndOfTheGroundStopsThereStandingInTheLevel)
{
    const Case& c = GetParam();
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    gUI->mPlayers = c.players;
    gUI->LaunchLevel(c.world, c.level, c.mode, 0, 0);
    ASSERT_LE(RunUntil(600, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); }), 600)
        << "the front end handed over to the level";
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    EXPECT_EQ(gPlayers[0]->mCharacter->mType, c.heroType);
    ASSERT_LE(RunUntil(300, [] { return gPlayers[0]->mCharacter->mOnGround != 0; }), 300) << "the hero stands";
    ASSERT_LT(gPlayers[0]->mCharacter->mCentre.x, kGroundLeft + 20.0f) << "the hero starts within 20 units of the left end";

    if (c.players == 1)
    {
        // Player 0 runs right into its partner, which gives way only a
        // little, and the run back starts from there.
        float pushed = 0.0f;
        ASSERT_TRUE(RunHeroFor(keys, SDL_SCANCODE_RIGHT, 120, pushed));
    }
    float left = 0.0f;
    ASSERT_TRUE(RunHeroFor(keys, SDL_SCANCODE_LEFT, kRunFrames, left));
    EXPECT_LT(left, kGroundLeft + 3.0f) << "the hero came to the left end";
    EXPECT_NE(gPlayers[0]->mCharacter->mOnGround, 0) << "standing there";
    if (c.rightEnd)
    {
        float right = 0.0f;
        ASSERT_TRUE(RunHeroFor(keys, SDL_SCANCODE_RIGHT, kRunFrames, right));
        EXPECT_GT(right, kGroundRight - 3.0f) << "the hero came to the right end";
        EXPECT_NE(gPlayers[0]->mCharacter->mOnGround, 0) << "standing there";
    }
    SetInputSource(nullptr);
    GameShutdown();
}

INSTANTIATE_TEST_SUITE_P(Levels, PlainLevelEnds, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });
