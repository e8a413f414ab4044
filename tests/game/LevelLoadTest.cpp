// Boots the game, launches a generated story level through the game state,
// lets its objects fall and settle under the physics job and returns to the
// front end.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "world/Level.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
uint64_t gLevelTestTicks = 5000;
uint64_t LevelTestClock()
{
    return gLevelTestTicks;
}

struct BodyState
{
    double y = 0.0;
    double speed = 0.0;
};

BodyState StateOf(dBodyID body)
{
    const dReal* p = dBodyGetPosition(body);
    const dReal* v = dBodyGetLinearVel(body);
    return {p[1], std::sqrt(v[0] * v[0] + v[1] * v[1])};
}

// Frames of the game loop as it runs them, 16 ms apart on the test clock.
void RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gLevelTestTicks += 16;
        ASSERT_TRUE(GameRunFrame());
    }
}

double DistanceFrom(dBodyID body, double x, double y)
{
    const dReal* p = dBodyGetPosition(body);
    return std::hypot(p[0] - x, p[1] - y);
}

// The slope with a dynamic box, as the level menu launches it: its objects,
// a cherry for player 0 and a meatball enemy at its start point.
void LoadTheSlopeLevel(GO_Mesh** boxOut)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = 1;
    gUI->mLevel = 1;
    gCurrentLevelId = 0;
    gGravityScale = 1.0f;
    gStateManager->RequestState(kStateGame);
    ASSERT_TRUE(gStateGame->LoadLevel(0));

    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gLevel, gStateGame->mLevel);
    ASSERT_EQ(LevelFileObjectCount(), 13u) << "two ground pieces, slope, box and nine decorated shapes";
    EXPECT_EQ(gLineObjects.size(), gLevel->mObjects.size()) << "one per object, the characters' discs included";
    auto* box = dynamic_cast<GO_Mesh*>(gLevel->mObjects[3]);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->mBody, nullptr);
    EXPECT_EQ(gLevel->mObjects[0]->mBody, nullptr) << "the ground is fixed";
    EXPECT_EQ(gLevel->mObjects[1]->mBody, nullptr);

    ASSERT_NE(gCharacters[0], nullptr);
    EXPECT_EQ(gCharacters[0]->mType, 2);
    EXPECT_EQ(gCharacters[0]->mIsAI, 0);
    ASSERT_NE(gCharacters[4], nullptr);
    EXPECT_EQ(gCharacters[4]->mType, 8);
    EXPECT_EQ(gCharacters[4]->mIsAI, 1);
    EXPECT_EQ(gCharacterCount, 5);
    EXPECT_EQ(gPlayers[0]->mCharacter, gCharacters[0]);
    EXPECT_EQ(gPlayers[0]->mActive, 1);
    EXPECT_EQ(gPlayers[1]->mActive, 0);
    EXPECT_FLOAT_EQ(gCharacters[0]->mPosition.x, 20.0f);
    EXPECT_NE(gRuleset, nullptr);
    EXPECT_EQ(gStateGame->mEditorTestLevel, 0);
    EXPECT_FLOAT_EQ(gUI->mSnapShotPosition.z, -60.0f);
    *boxOut = box;
}

// The world waits for the rebinding countdown and the start freeze; then the
// hero and the box fall, and earth on earth grips the box where it came to
// rest on the slope.
void ExpectTheHeroAndTheBoxToSettle(GO_Mesh* box)
{
    const BodyState boxStart = StateOf(box->mBody);
    const BodyState heroStart = StateOf(gCharacters[0]->mBody);
    ASSERT_NO_FATAL_FAILURE(RunFrames(1));
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    EXPECT_DOUBLE_EQ(StateOf(box->mBody).y, boxStart.y);
    ASSERT_NO_FATAL_FAILURE(RunFrames(149));
    EXPECT_EQ(gLevel->mRebindCountdown, 0);
    const BodyState heroEnd = StateOf(gCharacters[0]->mBody);
    EXPECT_LT(heroEnd.y, heroStart.y - 0.5) << "the hero fell";
    EXPECT_GT(heroEnd.y, 7.0) << "and stands on the ground";
    EXPECT_LT(heroEnd.speed, 0.5) << "at rest";
    const BodyState boxOnSlope = StateOf(box->mBody);
    EXPECT_LT(boxOnSlope.y, boxStart.y - 1.0) << "the box fell onto the slope";
    EXPECT_GT(boxOnSlope.y, 12.0) << "and lies on it, above the ground";
    EXPECT_LT(boxOnSlope.speed, 0.05);

    const dReal* rest = dBodyGetPosition(box->mBody);
    const double restX = rest[0];
    const double restY = rest[1];
    ASSERT_NO_FATAL_FAILURE(RunFrames(120));
    EXPECT_LT(DistanceFrom(box->mBody, restX, restY), 0.05) << "resting on the slope";
    // The box is square: it lies flat on the slope on whichever face it landed.
    EXPECT_NEAR(std::remainder(box->mAngles.z - std::atan(0.25), 0.5 * 3.14159265358979), 0.0, 0.02)
        << "flat on the slope";
    EXPECT_FLOAT_EQ(box->mContactFriction, 7.5f) << "the grip of earth";
}

// Physics holds still while the freeze timer runs.
void ExpectTheFreezeToHoldPhysics(GO_Mesh* box)
{
    gUI->mFreezeTimer = 1.0f;
    const BodyState frozen = StateOf(gCharacters[0]->mBody);
    const dReal* boxBefore = dBodyGetPosition(box->mBody);
    const double boxFrozenX = boxBefore[0];
    const double boxFrozenY = boxBefore[1];
    ASSERT_NO_FATAL_FAILURE(RunFrames(1));
    EXPECT_DOUBLE_EQ(StateOf(gCharacters[0]->mBody).y, frozen.y);
    EXPECT_EQ(DistanceFrom(box->mBody, boxFrozenX, boxFrozenY), 0.0);
}

// Back in the front end, the level, its characters and its physics are gone.
void ExpectTheFrontEndToClearTheLevel()
{
    gStateManager->RequestState(kStateFrontEnd);
    gLevelTestTicks += 16;
    ASSERT_TRUE(GameRunFrame());
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gStateGame->mLevel, nullptr);
    for (GO_Character* character : gCharacters)
    {
        EXPECT_EQ(character, nullptr);
    }
    EXPECT_EQ(gPlayers[0]->mCharacter, nullptr);
    EXPECT_EQ(gStateGame->mPhysics->mWorld, nullptr);
}

// The hinged plank: its joint part joins the post and the plank. The menus'
// frame keeps the selection to the page shown, so the level's selection is
// made again as its level button would.
void ExpectTheHingedPlankToHoldAndTurn()
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = 1;
    gUI->mLevel = 2;
    gStateManager->RequestState(kStateGame);
    ASSERT_TRUE(gStateGame->LoadLevel(0));
    ASSERT_EQ(LevelFileObjectCount(), 5u) << "two ground pieces, post, plank and joint part";
    GameObject* part = gLevel->mObjects[4];
    EXPECT_EQ(part->mMeshType, kMeshPart);
    ASSERT_EQ(part->mObjects.size(), 2u);
    EXPECT_EQ(part->mObjects[0]->mObject, gLevel->mObjects[2]) << "links resolved from their UIDs";
    EXPECT_EQ(part->mObjects[1]->mObject, gLevel->mObjects[3]);
    EXPECT_NE(part->mJoint, nullptr);

    // The hinge sits on the post's top edge: the rebinding lets the post go
    // and the joint holds the plank to the world at that point. The plank
    // stays on its hinge and never fights the post it rests on.
    GameObject* plank = gLevel->mObjects[3];
    ASSERT_NE(plank->mBody, nullptr);
    const double anchorX = part->mPosition.x;
    const double anchorY = part->mPosition.y;
    double farthest = 0.0;
    double fastestSpin = 0.0;
    for (int i = 0; i < 240; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
        farthest = std::max(farthest, DistanceFrom(plank->mBody, anchorX, anchorY));
        fastestSpin = std::max(fastestSpin, std::fabs(dBodyGetAngularVel(plank->mBody)[2]));
    }
    ASSERT_EQ(part->mObjects.size(), 1u);
    EXPECT_EQ(part->mObjects[0]->mObject, plank);
    EXPECT_LT(farthest, 0.05) << "the plank stays on its hinge";
    EXPECT_LT(fastestSpin, 0.5) << "and does not rattle";

    // A motor (the editor's settings, switched on as a lever channel would)
    // turns the plank round its hinge.
    part->mJointMotorMax = 1.0f;
    part->mJointMotorMaxVel = 4.0f;
    part->mElectricState = 1.0f;
    double turned = 0.0;
    float lastAngle = plank->mAngles.z;
    for (int i = 0; i < 240; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(RunFrames(1));
        farthest = std::max(farthest, DistanceFrom(plank->mBody, anchorX, anchorY));
        // The pitch is kept within one turn: count the change the short way round.
        turned += std::remainder(static_cast<double>(plank->mAngles.z - lastAngle), 2.0 * M_PI);
        lastAngle = plank->mAngles.z;
    }
    EXPECT_GT(std::fabs(turned), 2.0 * M_PI) << "a whole turn at least";
    EXPECT_LT(farthest, 0.05) << "still on its hinge";
    gStateGame->Exit();
    EXPECT_TRUE(gLineObjects.empty()) << "the ended level's outlines go with it";
}

// Levels of the player's own under each play mode: start points of types 4
// and 5 and an enemy (id 1), and an enemy alone (id 2).
void ExpectUserLevelsToPlaceTheirHeroes()
{
    SaveUserLevel(1, 0, {8, 4, 5});
    SaveUserLevel(2, 0, {8});
    struct PlayCase
    {
        int32_t playMode;
        int32_t levelId;
        int32_t heroTypes[7]; // type per slot 0..6, -1 empty
        int32_t boundPlayers;
    };
    const PlayCase playCases[] = {
        {0, 1, {0, -1, -1, -1, 8, -1, -1}, 0},
        {2, 1, {-1, -1, -1, -1, 8, 4, 5}, 1},
        {0, 2, {0, -1, -1, -1, 8, -1, -1}, 0},
        {1, 2, {0, 1, -1, -1, 8, -1, -1}, 2},
        {2, 2, {0, 1, -1, -1, 8, -1, -1}, 2},
    };
    for (const PlayCase& c : playCases)
    {
        SCOPED_TRACE("play mode " + std::to_string(c.playMode) + ", level " + std::to_string(c.levelId));
        gUI->mPlayMode = c.playMode;
        gCurrentLevelId = c.levelId;
        ASSERT_TRUE(gStateGame->LoadLevel(c.levelId));
        for (int32_t slot = 0; slot < 7; ++slot)
        {
            if (c.heroTypes[slot] < 0)
            {
                EXPECT_EQ(gCharacters[slot], nullptr) << slot;
                continue;
            }
            ASSERT_NE(gCharacters[slot], nullptr) << slot;
            EXPECT_EQ(gCharacters[slot]->mType, c.heroTypes[slot]) << slot;
        }
        ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
        EXPECT_EQ(gPlayers[0]->mCharacter->mIsAI, 0) << "player 0 never steers an enemy";
        if (c.playMode > 0)
        {
            EXPECT_EQ(gLevel->mNumBoundPlayers, c.boundPlayers);
            EXPECT_EQ(gPlayers[1]->mActive, c.boundPlayers > 1 ? 1 : 0);
            if (c.boundPlayers > 1)
            {
                EXPECT_EQ(gPlayers[1]->mCharacter, gCharacters[1]);
                EXPECT_EQ(gPlayers[1]->mViewIndex, c.playMode == 2 ? 1 : 0);
            }
        }
        gStateGame->Exit();
    }
    gUI->mPlayMode = 0;
    gCurrentLevelId = 0;
}

// A level whose container is missing loads empty, with a default hero, and exits cleanly.
void ExpectAMissingContainerToLoadEmpty()
{
    gUI->mLevel = 17;
    EXPECT_FALSE(gStateGame->LoadLevel(0));
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(LevelFileObjectCount(), 0u);
    ASSERT_NE(gCharacters[0], nullptr);
    EXPECT_EQ(gPlayers[0]->mCharacter, gCharacters[0]);
    gStateGame->Exit();
    EXPECT_EQ(gLevel, nullptr);

}
} // namespace

TEST(LevelLoad, AStoryLevelLoadsSettlesUnderPhysicsAndExitsToTheFrontEnd)
{
    ScopedUserRoot user;
    gTickSource = LevelTestClock;
    GameStartup();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    gLevelTestTicks += 16;
    ASSERT_TRUE(GameRunFrame());
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

    GO_Mesh* box = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadTheSlopeLevel(&box));
    ASSERT_NO_FATAL_FAILURE(ExpectTheHeroAndTheBoxToSettle(box));
    ASSERT_NO_FATAL_FAILURE(ExpectTheFreezeToHoldPhysics(box));
    ASSERT_NO_FATAL_FAILURE(ExpectTheFrontEndToClearTheLevel());
    ASSERT_NO_FATAL_FAILURE(ExpectTheHingedPlankToHoldAndTurn());
    ASSERT_NO_FATAL_FAILURE(ExpectUserLevelsToPlaceTheirHeroes());
    ASSERT_NO_FATAL_FAILURE(ExpectAMissingContainerToLoadEmpty());

    GameShutdown();
}
