// Whole game: the characters of a generated level get their bodies and
// discs, stand on the ground in the play plane and leave nothing behind.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
int32_t FreePoolPoints()
{
    int32_t count = 0;
    for (const LinePoint& point : gLinePointPool)
    {
        count += point.mFree == 1 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(CharacterLevel, AGeneratedLevelsCharactersCarryTheirDiscsStandOnTheGroundAndLeaveNothingBehind)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    const int32_t freeBefore = FreePoolPoints();

    // The slope with the box: a hero and an enemy at their start points.
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(150);
    ASSERT_NE(gLevel, nullptr);

    int32_t characters = 0;
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        ++characters;
        SCOPED_TRACE(testing::Message() << "slot " << character->mCharacterSlot << " type " << character->mType);
        ASSERT_NE(character->mBody, nullptr);
        const dReal* body = dBodyGetPosition(character->mBody);
        EXPECT_NEAR(body[2], 0.0, 1e-4) << "in the play plane";
        EXPECT_NE(character->mOnGround, 0) << "standing, as its ground probes find it";

        // Both discs are in the level, the character's own.
        for (const GO_Mesh* disc : {character->mBodyDisc, character->mFootDisc})
        {
            ASSERT_NE(disc, nullptr);
            EXPECT_EQ(std::count(gLevel->mObjects.begin(), gLevel->mObjects.end(), disc), 1);
            EXPECT_EQ(disc->mOwnerCharacter, character);
            EXPECT_EQ(disc->mMeshType, kMeshNoPhysics);
            EXPECT_EQ(disc->mBody, nullptr);
        }
    }
    EXPECT_EQ(characters, 2);
    EXPECT_EQ(gLevel->mObjects.size(), LevelFileObjectCount() + 2u * characters);

    // Quitting to the front end frees every disc and body with the level.
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gLevel, nullptr);
    // (Points an earlier run in this process left to the front end may be
    // freed with the level's load too, so the pool ends at least as free.)
    EXPECT_GE(FreePoolPoints(), freeBefore) << "every outline point is back in the pool";
    GameShutdown();
}
