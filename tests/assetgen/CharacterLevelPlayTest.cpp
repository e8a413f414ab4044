// The generated character level (two heroes and an enemy) played whole: the
// characters the game runs, on
// the test clock with their move input set every frame, stay inside the
// level, face the way they move, keep their discs at their bodies and the
// heroes' trail rings advance.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateManager.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"
#include "players/Player.h"


#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

TEST(CharacterLevelPlay, TheCharactersItRunsStayInTheLevelFacingTheirWayWithDiscsAndTrailsFollowing)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kCharacterLevelWorld, kCharacterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    std::vector<GO_Character*> characters;
    for (GO_Character* c : gCharacters)
    {
        if (c != nullptr)
        {
            characters.push_back(c);
        }
    }
    ASSERT_EQ(characters.size(), 3u) << "two heroes and an enemy";
    // The characters the game runs: those bound to an active player and
    // the computer-controlled ones.
    std::vector<GO_Character*> running;
    for (GO_Character* c : characters)
    {
        const bool bound = c->mPlayerIndex >= 0 && gPlayers[c->mPlayerIndex] != nullptr &&
                           gPlayers[c->mPlayerIndex]->mActive != 0 && gPlayers[c->mPlayerIndex]->mCharacter == c;
        if (bound || c->mIsAI != 0)
        {
            running.push_back(c);
        }
    }
    ASSERT_GE(running.size(), 1u);
    characters = running;

    const float width = gLevel->mLevX;
    const float height = gLevel->mLevY;
    int32_t advances = 0;
    for (int32_t frame = 0; frame < 600; ++frame)
    {
        int32_t trail[kMaxCharacters] = {};
        for (size_t i = 0; i < characters.size(); ++i)
        {
            characters[i]->mMoveInput.x = frame % 200 < 100 ? 1.0f : -1.0f;
            trail[i] = characters[i]->mTrailIndex;
        }
        RunGameFrames(1);
        ASSERT_NE(gLevel, nullptr);
        for (size_t i = 0; i < characters.size(); ++i)
        {
            const GO_Character& c = *characters[i];
            SCOPED_TRACE(testing::Message() << "character " << i << " frame " << frame);
            ASSERT_EQ(gCharacters[c.mCharacterSlot], &c) << "still in its slot";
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
            if (c.mIsAI == 0)
            {
                advances += c.mTrailIndex != trail[i] ? 1 : 0;
                EXPECT_EQ(c.mTrailPositions[c.mTrailIndex].x, c.mCentre.x);
            }
        }
        if (HasFatalFailure() || HasFailure())
        {
            break;
        }
    }
    int32_t heroes = 0;
    for (const GO_Character* c : characters)
    {
        heroes += c->mIsAI == 0 ? 1 : 0;
    }
    EXPECT_EQ(advances, heroes * 600) << "each hero's ring moved on every frame";

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
