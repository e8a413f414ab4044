/*
 * Runs a Level frame by frame through its device, character and world updates and checks what one
 * frame hands on to the next. The physics world, the editor and the sound come from the base
 * fixture; the UI, the players and the level are added here. Helpers push shapes, rope pieces and
 * joint parts straight into the level's object list, while characters go into gCharacters. Two
 * chains are followed most closely: levers set channels that joint parts then read, and parts that
 * find the shapes around them and attach their ODE joints to those bodies.
 */
#include "WorldFixture.h"

#include "characters/GO_Character.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "core/math/MathUtil.h"
#include "meshes/Outline.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "world/HingeDrive.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// An object that writes its updates into a shared trace.
class TracedObject : public GO_Mesh
{
public:
    // The trace is borrowed and touched only by Update, so the object may outlive the vector as
    // long as no update runs any more.
    TracedObject(std::vector<std::string>* trace, std::string name) : mTrace(trace), mName(std::move(name)) {}
    void Update(float dt) override
    {
        // The suffix records whether the settle countdown was still running at the moment of this
        // very update.
        mTrace->push_back(mName + (gPhysicsSettleFrames > 0 ? " settling" : ""));
        // Names GameObject explicitly, so anything GO_Mesh adds to the update does not run.
        GameObject::Update(dt);
    }
    std::vector<std::string>* mTrace;
    std::string mName;
};

// A running level with its physics world, a closed editor, four players
// and a front end; the level owns its objects, gCharacters the characters.
struct LevelUpdateFixture : WorldFixture
{
    LevelUpdateFixture()
    {
        // Without gravity a body moves only through what the test does to it, so positions can be
        // compared with fixed numbers.
        gGravity = 0.0f;
        gUI = &ui;
        for (Player*& player : gPlayers)
        {
            player = new Player();
        }
        level = new Level();
        gLevel = level;
    }
    // The level's objects go here, before the base shuts the world down.
    ~LevelUpdateFixture() override
    {
        for (GO_Character*& character : gCharacters)
        {
            delete character;
            character = nullptr;
        }
        gCharacterCount = 0;
        delete level;
        gLevel = nullptr;
        for (Player*& player : gPlayers)
        {
            delete player;
            player = nullptr;
        }
        gUI = nullptr;
        // Some tests switch tournament mode on and leave it on, so the globals are reset here for
        // the next one.
        gTournamentMode = 0;
        gTournament.mRoundOver = 0;
    }

    // Goes into mObjects directly, bypassing AddGameObject. The shape has no ODE body and no
    // outline, so no point counts as inside it.
    GO_Mesh* Shape(float x, float y)
    {
        auto* mesh = new GO_Mesh();
        mesh->mMeshType = kMeshStatic;
        mesh->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        mesh->mRadius = 2.0f;
        level->mObjects.push_back(mesh);
        return mesh;
    }

    // A shape that is flagged as rope and has a light body. The position is set again through
    // SetPosition once the body exists, so that the mesh and the body start at the same place.
    GO_Mesh* RopePiece(float x, float y)
    {
        GO_Mesh* piece = Shape(x, y);
        piece->mIsRope = true;
        piece->mMass = 0.1f;
        piece->mBody = dBodyCreate(physics->mWorld);
        dMass m;
        dMassSetSphereTotal(&m, dReal(0.1), dReal(0.5));
        dBodySetMass(piece->mBody, &m);
        piece->SetPosition(x, y, 0.0f, 1.0f);
        return piece;
    }

    // Puts a strong hinge part halfway between two objects and links it to both. The ODE joint
    // itself is created without bodies: the links say what it should hold, and the code under test
    // has to do the attaching.
    GO_Mesh* Joint(GameObject* a, GameObject* b)
    {
        auto* part = new GO_Mesh();
        part->mMeshType = kMeshPart;
        part->mJointType = 0;
        part->mJointStrength = 2.0f;
        part->mPosition = (a->mPosition + b->mPosition) * 0.5f;
        part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
        part->LinkMutual(a);
        part->LinkMutual(b);
        level->mObjects.push_back(part);
        return part;
    }

    // A hinge part without strength at the point, holding nothing yet.
    GO_Mesh* HingePart(float x, float y)
    {
        auto* part = new GO_Mesh();
        part->mMeshType = kMeshPart;
        part->mRadius = 0.5f;
        part->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
        level->mObjects.push_back(part);
        return part;
    }

    // The level is not given the character; it lives in gCharacters until the fixture or the
    // level's update deletes it.
    GO_Character* Character(int32_t slot, float x, float y, bool ai)
    {
        auto* character = new GO_Character(0, slot, false);
        character->mIsAI = ai ? 1 : 0;
        character->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        gCharacters[slot] = character;
        // The count is the highest used slot plus one, not the number of characters: a lone
        // character in slot 3 makes it 4.
        gCharacterCount = std::max(gCharacterCount, slot + 1);
        return character;
    }

    // A shape with a square outline of points one unit apart, with a body
    // unless it is fixed.
    GO_Mesh* Square(float x0, float y0, float x1, float y1, float depth, bool fixed = false)
    {
        GO_Mesh* mesh = Shape(0.0f, 0.0f);
        mesh->mDepth = depth;
        // Large enough that no coarse check by distance rules the shape out, so the outline alone
        // decides what is inside.
        mesh->mRadius = 1000.0f;
        const Vector4 corners[4] = {VectorSet(x0, y0, 0, 0), VectorSet(x1, y0, 0, 0), VectorSet(x1, y1, 0, 0),
                                    VectorSet(x0, y1, 0, 0)};
        for (int c = 0; c < 4; ++c)
        {
            const Vector4 a = corners[c];
            const Vector4 b = corners[(c + 1) % 4];
            // Adding 0.5 before the cast rounds the length to the nearest whole number. A side of
            // 4 gives 4 points at offsets 0 to 3, and its end corner is left to the next side, so
            // a 4 by 4 square has 16 points and none twice.
            const int steps = static_cast<int>(Vector3LengthScalar(b - a) + 0.5f);
            for (int k = 0; k < steps; ++k)
            {
                LinePoint* point = AllocLinePoint(mesh);
                point->mPos = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
                mesh->mlinepoints.push_back(point);
            }
        }
        ComputeOutlineNormals(mesh->mlinepoints);
        for (LinePoint* point : mesh->mlinepoints)
        {
            // The mesh sits at the origin unrotated, so its world outline equals the local one. It
            // is copied by hand, after the normals are computed, because no update runs to do it.
            point->mWorldPos = point->mPos;
            point->mWorldNormal = point->mNormal;
            point->mWorldEdgeNormal = point->mEdgeNormal;
        }
        if (!fixed)
        {
            mesh->mBody = dBodyCreate(physics->mWorld);
        }
        return mesh;
    }

    UI ui;
    Level* level = nullptr;
};
} // namespace

// A channel without any lever stays at -1, which keeps it apart from 0, a channel whose levers are
// not all on. Channel 0 is on without a lever.
TEST_F(LevelUpdateFixture, LeverChannelsAreOnOnlyWhileEveryLeverIsOn)
{
    level->UpdateDevices(kFrame);
    EXPECT_EQ(level->mElectricChannels[0], 1);
    for (int32_t c = 1; c < kElectricChannelCount; ++c)
    {
        EXPECT_EQ(level->mElectricChannels[c], -1) << c;
    }

    GO_Mesh* first = Shape(0.0f, 0.0f);
    GO_Mesh* second = Shape(5.0f, 0.0f);
    for (GO_Mesh* lever : {first, second})
    {
        lever->mDeviceType = 6;
        lever->mPicIndex = 1;
        lever->mElectricColor = 3.0f;
    }
    struct Case
    {
        float first;
        float second;
        int32_t channel;
    };
    // A lever at 0.5 does not count as on. Switching on, off and on again shows that the channel
    // is worked out afresh each frame and does not stick.
    for (const Case& c : {Case{1.0f, 0.5f, 0}, Case{1.0f, 1.0f, 1}, Case{0.0f, 0.0f, 0}, Case{1.0f, 1.0f, 1}})
    {
        first->mElectricState = c.first;
        second->mElectricState = c.second;
        level->UpdateDevices(kFrame);
        EXPECT_EQ(level->mElectricChannels[3], c.channel) << c.first << " " << c.second;
    }
    EXPECT_EQ(level->mElectricChannels[4], -1);

    // A channel number outside the table is ignored, not written.
    first->mElectricColor = 12.0f;
    // The second lever alone still drives channel 3, and it was left at 1 by the last case, so the
    // channel stays on.
    level->UpdateDevices(kFrame);
    EXPECT_EQ(level->mElectricChannels[3], 1);
}

TEST_F(LevelUpdateFixture, MetersDecayAndTheClockRunsOnlyWithTime)
{
    level->mScoreMeter = 2.0f;
    level->mTimeGlow = 1.0f;
    level->UpdateDevices(kFrame);
    // The meter loses 3 percent and then 0.1 per second: 2.0 becomes 1.94 and then about 1.93833
    // after a sixtieth of a second. The glow follows the same pattern with 2 percent and 0.05.
    EXPECT_NEAR(level->mScoreMeter, 2.0f * (1.0f - 0.03f) - 0.1f / 60.0f, 1e-5f);
    EXPECT_NEAR(level->mTimeGlow, (1.0f - 0.02f) - 0.05f / 60.0f, 1e-5f);
    EXPECT_NEAR(level->mClock, kFrame, 1e-7f);
    EXPECT_TRUE(level->mFirstUpdateDone);

    // A frame of no time changes neither the clock nor the meters, and no
    // object update divides by it.
    GO_Mesh* box = Shape(1.0f, 1.0f);
    // With a velocity of 1, any time passing would show as a change of x.
    box->mVelocity = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
    const float meter = level->mScoreMeter;
    const float clock = level->mClock;
    // The global and the arguments are both zero, so the frame has no length whichever of them the
    // code reads.
    Globals::gElapsedTime = 0.0f;
    level->UpdateDevices(0.0f);
    level->UpdateWorld(0.0f);
    EXPECT_EQ(level->mScoreMeter, meter);
    EXPECT_EQ(level->mClock, clock);
    EXPECT_EQ(box->mPosition.x, 1.0f);
    EXPECT_FALSE(std::isnan(box->mAngles.z));
}

// The part is listed ahead of the shape but must be traced after it, so the order follows the kind
// of object and not the list. The object with a removal code is not updated and never appears in
// the trace.
TEST_F(LevelUpdateFixture, ObjectsUpdateBeforePartsAfterTheSettleCountdown)
{
    std::vector<std::string> trace;
    auto* part = new TracedObject(&trace, "part");
    part->mMeshType = kMeshPart;
    part->mJointType = 7;
    level->mObjects.push_back(part);
    auto* shape = new TracedObject(&trace, "shape");
    shape->mMeshType = kMeshStatic;
    level->mObjects.push_back(shape);
    auto* removed = new TracedObject(&trace, "removed");
    removed->mRemoveCode = 1;
    level->mObjects.push_back(removed);

    // The countdown falls before the objects update: from 2 the first frame sees 1 and still
    // settles, and the second sees 0 and does not.
    gPhysicsSettleFrames = 2;
    level->UpdateDevices(kFrame);
    level->UpdateDevices(kFrame);
    const std::vector<std::string> expected = {"shape settling", "part settling", "shape", "part"};
    EXPECT_EQ(trace, expected);

    // The open editor keeps the physics settling.
    editor.mActive = true;
    level->UpdateDevices(kFrame);
    // The countdown had already run down to 0; the open editor sets it back to 5.
    EXPECT_EQ(gPhysicsSettleFrames, 5);
}

TEST_F(LevelUpdateFixture, TheTimeLimitRunsOutUntilTheExitIsReached)
{
    GO_Character* hero = Character(0, 0.0f, 0.0f, false);
    gPlayers[0]->mCharacter = hero;
    level->mLevTime = 60.0f;
    // Less than one frame of a sixtieth of a second, so a single update is enough to run the time
    // out.
    level->mTimeLeft = 0.01f;

    ui.mGameType = 1; // no time limit in this game type
    level->UpdateDevices(kFrame);
    EXPECT_FLOAT_EQ(level->mTimeLeft, 0.01f);

    ui.mGameType = 2;
    level->UpdateDevices(kFrame);
    EXPECT_LE(hero->mHealth, 0.0f);

    hero->mHealth = 100.0f;
    // In a tournament the same expiry ends the round and spares the hero, whose health was
    // refilled to show the difference.
    gTournamentMode = 1;
    level->UpdateDevices(kFrame);
    EXPECT_EQ(gTournament.mRoundOver, 1);
    EXPECT_FLOAT_EQ(hero->mHealth, 100.0f);

    level->mExitPortal = new Portal();
    // Once players have gone through the exit, the remaining time no longer falls and is copied to
    // gTimeLeftAtExit.
    level->mExitPortal->mPlayersThrough = 2;
    level->mTimeLeft = 7.0f;
    level->UpdateDevices(kFrame);
    EXPECT_FLOAT_EQ(level->mTimeLeft, 7.0f);
    EXPECT_FLOAT_EQ(gTimeLeftAtExit, 7.0f);
}

// Characters are updated in two passes, 0 for those carrying something and 1 for the rest. Both
// passes run over all characters here, and the clocks show that each is updated in exactly one of
// them.
TEST_F(LevelUpdateFixture, CharactersUpdateInThePassOfWhatTheyCarry)
{
    GO_Character* carrier = Character(4, 0.0f, 5.0f, true);
    GO_Character* walker = Character(5, 2.0f, 5.0f, true);
    GO_Mesh* crate = Shape(0.0f, 6.0f);
    carrier->mCarried = crate;
    level->UpdateCharacters(kFrame, 0);
    EXPECT_FLOAT_EQ(carrier->mClock, kFrame);
    EXPECT_FLOAT_EQ(walker->mClock, 0.0f);
    level->UpdateCharacters(kFrame, 1);
    EXPECT_FLOAT_EQ(carrier->mClock, kFrame);
    EXPECT_FLOAT_EQ(walker->mClock, kFrame);

    // With the editor open the enemies stand still and show.
    editor.mActive = true;
    walker->mVisible = 0;
    level->UpdateCharacters(kFrame, 0);
    EXPECT_EQ(walker->mVisible, 1);
    EXPECT_FLOAT_EQ(walker->mClock, kFrame);
}

// The limit is at y = -10 and is strict: -10.01 has fallen out, while exactly -10 has not.
TEST_F(LevelUpdateFixture, AFallenEnemyIsDeletedAndForgottenEverywhere)
{
    GO_Character* fallen = Character(4, 0.0f, -10.01f, true);
    GO_Character* edge = Character(5, 0.0f, -10.0f, true);
    GO_Mesh* crate = Shape(0.0f, 0.0f);
    // From here on the fallen character is entered in six places that hold a plain pointer to it.
    // Any of them not cleared would point at freed memory after the deletion.
    crate->mCarrier = fallen;
    crate->mTouchingCharacter = fallen;
    crate->mHolder = fallen;
    level->mNearObjects[7] = fallen;
    edge->mLastPusher = fallen;
    editor.mSelected = fallen;

    level->UpdateCharacters(kFrame, 1);
    EXPECT_EQ(gCharacters[4], nullptr);
    EXPECT_EQ(gCharacters[5], edge);
    EXPECT_FLOAT_EQ(edge->mClock, kFrame);
    EXPECT_EQ(crate->mCarrier, nullptr);
    EXPECT_EQ(crate->mTouchingCharacter, nullptr);
    EXPECT_EQ(crate->mHolder, nullptr);
    EXPECT_EQ(level->mNearObjects[7], nullptr);
    EXPECT_EQ(edge->mLastPusher, nullptr);
    EXPECT_EQ(editor.mSelected, nullptr);

    // An enemy marked for removal goes at the next pass, a hero does not.
    edge->mRemoveCode = 1;
    GO_Character* hero = Character(0, 0.0f, 0.0f, false);
    hero->mRemoveCode = 1;
    // The removal code takes effect for the enemy only; the hero carries the same code and keeps
    // its slot.
    level->UpdateCharacters(kFrame, 0);
    EXPECT_EQ(gCharacters[5], nullptr);
    EXPECT_EQ(gCharacters[0], hero);
}

// The characters are in slots 1 and 3 and are bound to players 0 and 1, so the players have no
// gaps although the slots do. The characters stay where they are, and mPlayerIndex names the
// player, not the slot.
TEST_F(LevelUpdateFixture, PlayersTakeTheHeroSlotsPacked)
{
    GO_Character* one = Character(1, 3.0f, 4.0f, false);
    GO_Character* three = Character(3, 5.0f, 6.0f, false);
    // Active without a character left for it, so the binding has to switch this player off.
    gPlayers[3]->mActive = 1;
    BindPlayersToCharacters();
    EXPECT_EQ(gPlayers[0]->mCharacter, one);
    EXPECT_EQ(gPlayers[1]->mCharacter, three);
    EXPECT_EQ(gPlayers[2]->mCharacter, nullptr);
    EXPECT_EQ(gPlayers[3]->mActive, 0);
    EXPECT_EQ(gPlayers[1]->mActive, 1);
    EXPECT_EQ(gPlayers[1]->mInputIndex, 1);
    EXPECT_EQ(three->mPlayerIndex, 1);
    EXPECT_EQ(level->mNumBoundPlayers, 2);
    EXPECT_FLOAT_EQ(three->mPosition.x, 5.0f);
}

TEST_F(LevelUpdateFixture, TheEndFadeAdvancesTheLevelWithinTheTable)
{
    struct Case
    {
        int32_t level;
        int32_t next;
    };
    // Level 18 still moves on to 19. Level 19 wraps round to 1, and so does 20, which keeps the
    // number from running on past the table.
    for (const Case& c : {Case{3, 4}, Case{18, 19}, Case{19, 1}, Case{20, 1}})
    {
        ui.mLevel = c.level;
        // Shorter than one frame, so the fade ends within a single update; afterwards -1 says that
        // no fade is running.
        level->mFadeOutTimer = 0.01f;
        level->UpdateWorld(kFrame);
        EXPECT_EQ(level->mFadeOutTimer, -1.0f);
        EXPECT_EQ(ui.mLevel, c.next) << c.level;
    }
}

// Neither part lies inside the shape, as a shape without an outline contains nothing. The strong
// one keeps its link all the same, and only the loose one lets go.
TEST_F(LevelUpdateFixture, UnlinkedPartsLetGoAndVanishAfterThreeFrames)
{
    GO_Mesh* shape = Shape(0.0f, 0.0f);
    auto* loose = new GO_Mesh();
    loose->mMeshType = kMeshPart;
    loose->mPosition = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    loose->LinkMutual(shape); // the shape has no outline, so the part is not inside it
    level->mObjects.push_back(loose);
    auto* strong = new GO_Mesh();
    strong->mMeshType = kMeshPart;
    strong->mJointStrength = 2.0f;
    strong->LinkMutual(shape);
    level->mObjects.push_back(strong);

    level->RebindJointParts(1);
    EXPECT_TRUE(loose->mObjects.empty());
    EXPECT_EQ(strong->mObjects.size(), 1u);

    level->RebindJointParts(2);
    // The call with 1 has already counted one frame without links, so this one makes it 2, and the
    // third removes the part from the level.
    EXPECT_EQ(loose->mUnlinkedFrames, 2);
    EXPECT_NE(std::find(level->mObjects.begin(), level->mObjects.end(), loose), level->mObjects.end());
    level->RebindJointParts(2);
    EXPECT_EQ(std::find(level->mObjects.begin(), level->mObjects.end(), loose), level->mObjects.end());

    // The open editor keeps them.
    auto* kept = new GO_Mesh();
    kept->mMeshType = kMeshPart;
    level->mObjects.push_back(kept);
    editor.mActive = true;
    for (int i = 0; i < 5; ++i)
    {
        level->RebindJointParts(2);
    }
    EXPECT_EQ(kept->mUnlinkedFrames, 0);
}

// Starting from r, the pieces are set 0.96 apart in a straight line: f goes from y 2 to 0.96, and
// last goes from (3, 5) to (0, 1.92). Only then are the joints attached, so that they take the
// straightened positions as their rest position.
TEST_F(LevelUpdateFixture, ARopeChainIsStraightenedAndItsJointsAttached)
{
    GO_Mesh* r = RopePiece(0.0f, 0.0f);
    GO_Mesh* f = RopePiece(0.0f, 2.0f);
    GO_Mesh* last = RopePiece(3.0f, 5.0f);
    GO_Mesh* first = Joint(r, f);
    GO_Mesh* second = Joint(f, last);
    dJointAttach(second->mJoint, nullptr, nullptr);

    level->AttachRopeJoint(r);
    for (GO_Mesh* piece : {r, f, last})
    {
        EXPECT_EQ(piece->mRopeStage, 4);
    }
    EXPECT_NEAR(f->mPosition.y, 0.96f, 1e-5f);
    EXPECT_NEAR(last->mPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(last->mPosition.y, 1.92f, 1e-5f);
    // The ODE body has to move along with the mesh, or the joint would be attached to the old
    // place.
    EXPECT_NEAR(dBodyGetPosition(last->mBody)[1], 1.92, 1e-5);
    EXPECT_EQ(dJointGetBody(second->mJoint, 0), f->mBody);
    EXPECT_EQ(dJointGetBody(second->mJoint, 1), last->mBody);
    dVector3 anchor;
    dJointGetHingeAnchor(first->mJoint, anchor);
    // The anchor lies halfway between the first two pieces, at 0.96 / 2 = 0.48.
    EXPECT_NEAR(anchor[1], 0.48, 1e-5);

    // A piece whose joint holds something else is only marked.
    GO_Mesh* hook = Shape(9.0f, 9.0f);
    GO_Mesh* tail = RopePiece(9.0f, 8.0f);
    Joint(tail, hook);
    level->AttachRopeJoint(tail);
    EXPECT_EQ(tail->mRopeStage, 1);
    EXPECT_FLOAT_EQ(tail->mPosition.y, 8.0f);

    // A closed ring of pieces, which a level file can hold, is walked once
    // per stage and ends.
    GO_Mesh* ring[3] = {RopePiece(20.0f, 0.0f), RopePiece(20.0f, 1.0f), RopePiece(21.0f, 1.0f)};
    for (int i = 0; i < 3; ++i)
    {
        // The modulo joins the last piece to the first, so a walk along the joints never meets an
        // end. Only the stage marked on each piece tells the walk that it has been there.
        Joint(ring[i], ring[(i + 1) % 3]);
    }
    level->AttachRopeJoint(ring[0]);
    for (GO_Mesh* piece : ring)
    {
        EXPECT_EQ(piece->mRopeStage, 4);
    }
}

TEST_F(LevelUpdateFixture, SharpObjectsHumAndEndTheirGrindingWhenTheCutTimerRunsOut)
{
    GO_Mesh* blade = Shape(0.0f, 0.0f);
    blade->mMaterialType = 25;
    GO_Mesh* sharpRope = Shape(4.0f, 0.0f);
    sharpRope->mMaterialType = 25;
    sharpRope->mIsRope = true;

    // A rope with the sharp material is turned into material 11, so the blade is the only object
    // left to hum.
    level->UpdateSharpObjects();
    EXPECT_EQ(sharpRope->mMaterialType, 11);
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 353);
    const int32_t hum = blade->mSoundChannels[GO_Mesh::kSoundHum];
    ASSERT_GE(hum, 0) << "the mixer gave the hum a channel";
    // The count of sound records is taken before the second update, to show that a hum already
    // playing is not started again.
    const int32_t plays = sound.CountRecords(-1);
    level->UpdateSharpObjects();
    EXPECT_EQ(sound.CountRecords(-1), plays);

    // A cut's grinding loop runs until the cut timer runs out.
    blade->mCutTimer = 0.06f;
    const int32_t grind = sound.Play(352, 0.99f, &blade->mPosition, blade);
    ASSERT_GE(grind, 0);
    blade->mSoundChannels[GO_Mesh::kSoundGrind] = grind;
    level->UpdateSharpObjects();
    EXPECT_NEAR(blade->mCutTimer, 0.01f, 1e-5f);
    EXPECT_EQ(blade->mSoundChannels[GO_Mesh::kSoundGrind], grind);
    level->UpdateSharpObjects();
    EXPECT_EQ(sound.NewestRecord()->mSoundId, 354);
    EXPECT_EQ(Mix_Playing(grind), 0);
    EXPECT_NE(Mix_Playing(hum), 0);
    EXPECT_EQ(blade->mSoundChannels[GO_Mesh::kSoundGrind], -1);
}

// The point (12, 12) lies inside both outlines. The thick wall (1.2) becomes the first link and
// the first body of the joint, the thin plank (0.5) the second.
TEST_F(LevelUpdateFixture, APartJoinsTheThickAndTheThinShapeItSitsIn)
{
    GO_Mesh* wall = Square(10.0f, 10.0f, 14.0f, 14.0f, 1.2f);
    GO_Mesh* plank = Square(11.0f, 11.0f, 16.0f, 13.0f, 0.5f);
    GO_Mesh* part = HingePart(12.0f, 12.0f);

    level->RebindJointParts(1);
    ASSERT_EQ(part->mObjects.size(), 2u);
    EXPECT_EQ(part->mObjects[0]->mObject, wall);
    EXPECT_EQ(part->mObjects[1]->mObject, plank);
    EXPECT_EQ(dJointGetBody(part->mJoint, 0), wall->mBody);
    EXPECT_EQ(dJointGetBody(part->mJoint, 1), plank->mBody);

    // Out of its shapes, the part lets go of both.
    part->mPosition = VectorSet(30.0f, 30.0f, 0.0f, 1.0f);
    level->RebindJointParts(1);
    EXPECT_TRUE(part->mObjects.empty());
    EXPECT_TRUE(wall->mObjects.empty());

    // A part in three shapes joins none of them.
    Square(11.5f, 11.5f, 12.5f, 12.5f, 1.2f);
    part->mPosition = VectorSet(12.0f, 12.0f, 0.0f, 1.0f);
    level->RebindJointParts(1);
    EXPECT_TRUE(part->mObjects.empty());

    // The outline points come from the shared pool and are handed back here, while the level still
    // holds its meshes.
    for (GameObject* object : level->mObjects)
    {
        if (auto* mesh = dynamic_cast<GO_Mesh*>(object))
        {
            FreeLinePoints(mesh->mlinepoints);
        }
    }
}

TEST_F(LevelUpdateFixture, APartOnTheEdgeOfAFixedShapeHoldsTheOtherShapeToTheWorldThere)
{
    // A plank hinged on a post's top edge, linked to both as a level file
    // holds it. A point on an edge is not inside the shape: the post is let
    // go and the joint holds the plank to the world at that point, which
    // the fixed post never leaves.
    GO_Mesh* post = Square(9.0f, 0.0f, 11.0f, 10.0f, 1.2f, true);
    GO_Mesh* plank = Square(2.0f, 9.0f, 18.0f, 11.0f, 1.2f);
    GO_Mesh* part = HingePart(10.0f, 10.0f);
    part->LinkMutual(post);
    part->LinkMutual(plank);
    // The joint starts with the world as its first side and the plank as its second. Afterwards
    // the plank is first, which shows that the rebinding attached it anew.
    dJointAttach(part->mJoint, nullptr, plank->mBody);

    level->RebindJointParts(1);
    ASSERT_EQ(part->mObjects.size(), 1u);
    EXPECT_EQ(part->mObjects[0]->mObject, plank);
    EXPECT_TRUE(post->mObjects.empty());
    EXPECT_EQ(dJointGetBody(part->mJoint, 0), plank->mBody);
    EXPECT_EQ(dJointGetBody(part->mJoint, 1), nullptr);
    dVector3 anchor;
    // With no second body this reads the anchor's fixed place in the world, so it shows where the
    // plank is pinned.
    dJointGetHingeAnchor2(part->mJoint, anchor);
    EXPECT_NEAR(anchor[0], 10.0, 1e-6);
    EXPECT_NEAR(anchor[1], 10.0, 1e-6);
}

TEST_F(LevelUpdateFixture, APartInsideAFixedAndAMovingShapeKeepsHoldingTheMovingOne)
{
    // Both shapes are thick and hold the point strictly inside, the fixed one
    // listed first: the rebinding offers the fixed shape alone. The joint must
    // not end up holding nothing, or the hinge drive reads a loose anchor.
    GO_Mesh* post = Square(9.0f, 0.0f, 11.0f, 12.0f, 1.2f, true);
    GO_Mesh* plank = Square(2.0f, 9.0f, 18.0f, 11.0f, 1.2f);
    GO_Mesh* part = HingePart(10.0f, 10.0f);
    part->LinkMutual(post);
    part->LinkMutual(plank);
    dJointAttach(part->mJoint, nullptr, plank->mBody);

    // Each rebinding starts from the links and the joint the last one left, so a part that loses
    // its hold in steps would show up only after several frames.
    for (int frame = 0; frame < 3; ++frame)
    {
        level->RebindJointParts(1);
        const dBodyID held[2] = {dJointGetBody(part->mJoint, 0), dJointGetBody(part->mJoint, 1)};
        // The plank may be on either side of the joint; what matters is that one side still holds
        // it.
        EXPECT_TRUE(held[0] == plank->mBody || held[1] == plank->mBody) << "frame " << frame;
        DriveHinge(part);
        EXPECT_TRUE(std::isfinite(part->mPosition.x) && std::isfinite(part->mPosition.y)) << "frame " << frame;
    }
}

TEST_F(LevelUpdateFixture, AJointPartRunsByItsChannelAndAPistonHandsItsSwitchToItsFirstHalf)
{
    GO_Mesh* a = Shape(0.0f, 2.0f);
    GO_Mesh* b = Shape(0.0f, 0.0f);
    a->mRadius = 3.0f;
    GO_Mesh* piston = Joint(a, b);
    piston->mJointType = 1;
    piston->mJointMotorTorque = 1.0f;
    piston->mElectricColor = 4.0f;
    GO_Mesh* engine = Joint(Shape(6.0f, 0.0f), Shape(6.0f, 2.0f));
    engine->mJointMotorMax = 5.0f;
    engine->mElectricColor = 4.0f;
    GO_Mesh* lever = Shape(10.0f, 0.0f);
    lever->mDeviceType = 6;
    lever->mPicIndex = 1;
    lever->mElectricColor = 4.0f;

    // The parts read the state of channel 4, which its lever switches;
    // each frame keeps the state of the one before.
    struct Case
    {
        float lever;
        float state;
        float previous;
    };
    // Two equal frames follow each switch, so the previous state is seen both lagging behind and
    // catching up. A lever at -1 reads as channel state 0.
    for (const Case& c : {Case{1.0f, 1.0f, 0.0f}, Case{1.0f, 1.0f, 1.0f}, Case{-1.0f, 0.0f, 1.0f},
                          Case{-1.0f, 0.0f, 0.0f}, Case{1.0f, 1.0f, 0.0f}})
    {
        lever->mElectricState = c.lever;
        level->UpdateDevices(kFrame);
        SCOPED_TRACE(testing::Message() << "lever " << c.lever << " previous " << c.previous);
        for (const GO_Mesh* part : {piston, engine})
        {
            EXPECT_EQ(part->mElectricState, c.state);
            EXPECT_EQ(part->mPreviousElectricState, c.previous);
        }
        // The first object linked to the piston receives both its channel and its state; nothing
        // is claimed here about the second half.
        EXPECT_EQ(a->mElectricColor, 4.0f);
        EXPECT_EQ(a->mElectricState, c.state);
    }
    // The offset points down from a by its radius less 1.2, here 3 - 1.2 = 1.8.
    EXPECT_FLOAT_EQ(a->mParticleOffset[0].y, -(3.0f - 1.2f));
    EXPECT_FLOAT_EQ(a->mParticleOffset[0].x, 0.03f);

    // Channel 0 is always on; from channel 10 up a part is off.
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f}, Case{10.0f, 0.0f, 1.0f}})
    {
        piston->mElectricColor = c.lever;
        level->UpdateDevices(kFrame);
        EXPECT_EQ(piston->mElectricState, c.state) << "channel " << c.lever;
    }

    // Dragged in the editor, the piston runs as if switched on; its half
    // keeps the channel's state.
    piston->mElectricColor = 4.0f;
    // The lever is off, so the piston's state of 1 can come only from the dragging. The 0 on its
    // half confirms that the channel itself is off.
    lever->mElectricState = -1.0f;
    editor.mDraggedJoint = piston;
    level->UpdateDevices(kFrame);
    EXPECT_EQ(piston->mElectricState, 1.0f);
    EXPECT_EQ(a->mElectricState, 0.0f);
}
