// The generated character level (two heroes and an enemy) played whole on
// the test clock with every character's move input set each frame. With two
// players both heroes and the enemy run: each stays inside the level, faces
// the way it moves, keeps its discs at its body, and a hero's trail ring
// advances every frame. With one player the level loop runs player 0's hero
// and the enemy only; the second hero has neither a player nor the AI switch,
// so nothing updates it, and nothing of it shows or hangs at its start.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "render/Camera.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kFrames = 600;

// The character the test expects in each of the level's start slots.
struct Expected
{
    int32_t slot;
    int32_t type;
    int32_t isAI;
    bool runs; // the level loop updates it
};

bool BoundToActivePlayer(const GO_Character& c)
{
    return c.mPlayerIndex >= 0 && c.mPlayerIndex < kPlayerCount && gPlayers[c.mPlayerIndex] != nullptr &&
           gPlayers[c.mPlayerIndex]->mActive != 0 && gPlayers[c.mPlayerIndex]->mCharacter == &c;
}

// The checks of one running character after a frame.
void ExpectRunningCharacterFollowsItsBody(const GO_Character& c, float width, float height)
{
    EXPECT_GE(c.mCentre.x, 0.5f - 1e-3f);
    EXPECT_LE(c.mCentre.x, width - 0.5f + 1e-3f);
    EXPECT_GT(c.mCentre.y, -2.0f);
    EXPECT_LT(c.mCentre.y, height + 2.0f);
    // Facing angles: -pi/2 faces +x.
    if (std::fabs(c.mMeasuredVelocity.x) > 0.5f && c.mCurrentFacing == c.mFacing)
    {
        EXPECT_LT(c.mFacing * c.mMeasuredVelocity.x, 0.0f) << "turned the way it moves";
    }
    ASSERT_NE(c.mBodyDisc, nullptr);
    const float lift = c.mHeight * c.mFootRatio;
    EXPECT_NEAR(c.mBodyDisc->mPosition.x, c.mPosition.x + c.mBodyUp.x * lift, 1e-3f);
    EXPECT_NEAR(c.mBodyDisc->mPosition.y, c.mPosition.y + c.mBodyUp.y * lift, 1e-3f);
}

struct Case
{
    const char* what;
    int32_t playMode;
    Expected characters[3];
};

// Each case boots a game of its own, so the cases run side by side.
const Case kCases[] = {
    {"TwoPlayers", 2, {{0, 2, 0, true}, {1, 0, 0, true}, {4, 8, 1, true}}},
    {"OnePlayer", 0, {{0, 2, 0, true}, {1, 0, 0, false}, {4, 8, 1, true}}},
};

class CharacterLevelPlay : public testing::TestWithParam<Case>
{
};
} // namespace

TEST_P(CharacterLevelPlay, EveryCharacterTheLoopRunsStaysInTheLevelFacingItsWayWithDiscsAndTrailsFollowing)
{
    const Case& run = GetParam();
    ScopedUserRoot user;
    BootToFrontEnd();
    gUI->mPlayMode = run.playMode;
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    gUI->mPlayMode = 0;
    ASSERT_NE(gLevel, nullptr);
    int32_t present = 0;
    for (const GO_Character* c : gCharacters)
    {
        present += c != nullptr ? 1 : 0;
    }
    ASSERT_EQ(present, 3) << "two heroes and an enemy";
    GO_Character* characters[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        const Expected& e = run.characters[i];
        characters[i] = gCharacters[e.slot];
        ASSERT_NE(characters[i], nullptr) << "slot " << e.slot;
        EXPECT_EQ(characters[i]->mType, e.type);
        EXPECT_EQ(characters[i]->mIsAI, e.isAI) << "the loader switches an enemy's AI on";
        EXPECT_EQ(BoundToActivePlayer(*characters[i]), e.isAI == 0 && e.runs) << "slot " << e.slot;
    }

    const float width = gLevel->mLevX;
    const float height = gLevel->mLevY;
    int32_t advances[3] = {};
    const float idleAge[3] = {characters[0]->mAgeTimer, characters[1]->mAgeTimer, characters[2]->mAgeTimer};
    for (int32_t frame = 0; frame < kFrames; ++frame)
    {
        int32_t trail[3] = {};
        for (int32_t i = 0; i < 3; ++i)
        {
            characters[i]->mMoveInput.x = frame % 200 < 100 ? 1.0f : -1.0f;
            trail[i] = characters[i]->mTrailIndex;
        }
        RunGameFrames(1);
        ASSERT_NE(gLevel, nullptr);
        for (int32_t i = 0; i < 3; ++i)
        {
            const Expected& e = run.characters[i];
            const GO_Character& c = *characters[i];
            SCOPED_TRACE(testing::Message() << "slot " << e.slot << " frame " << frame);
            ASSERT_EQ(gCharacters[e.slot], &c) << "still in its slot";
            ASSERT_EQ(c.mDead, 0);
            if (e.runs)
            {
                ExpectRunningCharacterFollowsItsBody(c, width, height);
            }
            else
            {
                EXPECT_EQ(c.mAgeTimer, idleAge[i]) << "the loop leaves a hero without a player alone";
            }
            if (e.isAI == 0)
            {
                advances[i] += c.mTrailIndex != trail[i] ? 1 : 0;
                if (e.runs)
                {
                    EXPECT_EQ(c.mTrailPositions[c.mTrailIndex].x, c.mCentre.x);
                }
            }
        }
        if (HasFailure())
        {
            break;
        }
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const Expected& e = run.characters[i];
        if (e.isAI == 0)
        {
            EXPECT_EQ(advances[i], e.runs ? kFrames : 0) << "slot " << e.slot << ": the ring moves each frame it runs";
        }
    }

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}

INSTANTIATE_TEST_SUITE_P(Players, CharacterLevelPlay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// One player on the level with two hero starts: the player plays the first
// hero; the second start only makes the coconut one the player may change
// into, and its hero stays in the level (its start is saved with it). Nothing
// of that hero is seen or simulated: the air over its start stays empty
// while the game runs, where a body left there showed its health and magic
// bars frozen in mid-air.
TEST(CharacterLevelPlay, WithOnePlayerNothingOfTheSecondHeroHangsInTheAirAtItsStart)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mPlayMode, 0) << "one player";
    RunGameFrames(120);
    GO_Character* played = gPlayers[0]->mCharacter;
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played, gCharacters[0]);
    EXPECT_NE(played->mBody, nullptr);
    GO_Character* second = gCharacters[1];
    ASSERT_NE(second, nullptr) << "the second start keeps its hero";
    EXPECT_EQ(second->mType, 0);
    EXPECT_NEAR(second->mPosition.x, kHeroBX, 1e-3f);
    EXPECT_EQ(gLevel->mAvailableCharacters[0], 1) << "the player may change into it";
    EXPECT_EQ(second->mBody, nullptr) << "nothing of it takes part in the play";

    const Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::vector<uint32_t> window = RunFrameAndReadWindow();
        int32_t drawn = 0;
        int32_t inside = 0;
        // The hero's height over its start and the bars' place under it.
        for (float x = kHeroBX - 1.5f; x <= kHeroBX + 1.5f; x += 0.25f)
        {
            for (float y = kCharacterStartY - 1.5f; y <= kCharacterStartY + 3.0f; y += 0.25f)
            {
                const WindowPixel pixel = PixelAt(window, *camera, x, y);
                inside += pixel.inside ? 1 : 0;
                drawn += pixel.inside && pixel.value != kPlayingClearRed ? 1 : 0;
            }
        }
        EXPECT_GT(inside, 100) << "the start is in view";
        EXPECT_EQ(drawn, 0) << "pixels drawn in the air at the second hero's start";
        RunGameFrames(30);
    }

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
