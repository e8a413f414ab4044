/*
 * Exercises a running Level together with ODE bodies, the editor's drawing page and the water
 * process. The fixture puts these behind the global pointers before it builds the Level and takes
 * them away only after the Level is deleted. A test then fills the level with objects, calls one
 * operation on it, such as a removal, joint creation, an explosion or a terrain cut, and reads the
 * outcome from the object list, the links, the force on a body or the page's fields. Meshes are
 * handed to the level, whereas characters, players and worlds are locals of the test that the
 * level reaches through globals.
 */
#include "audio/SoundManager.h"
#include "support/LoadedSounds.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A running level with the physics world, the editor's drawing page and the
// water process, as the game state has them.
struct LevelFixture : ::testing::Test
{
    // The Level comes last because its constructor already works on the globals:
    // NewLevelStartsWithItsDefaultsAndResetsTheLevelTallies shows it resetting the water's steam
    // count and the current world's award.
    LevelFixture()
    {
        // The first test to run creates the state manager. The fixture never deletes it, so later
        // tests share the instance.
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        physics = gStateGame->mPhysics;
        physics->Initialize();
        // The grid is global and outlives a test, so both the counts and the cells are zeroed, or
        // a level would start with the line points of the test before.
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
        // The water, the page and the editor are members of the fixture, so these globals are
        // valid only as long as the fixture is; the destructor sets them back to null.
        gWaterProcess = &water;
        editor.mStaticPage = &page;
        gEditor = &editor;
        Globals::gElapsedTime = 1.0f / 60.0f; // InverseFrameScale 1
        level = new Level();
        gLevel = level;
    }
    // Takes things down in the reverse of the constructor's order. The level goes first and the
    // physics world last, because ODE frees a world's bodies along with the world, and objects
    // deleted after that would hold dead handles.
    ~LevelFixture() override
    {
        delete level;
        gLevel = nullptr;
        // The points on both paths come from a shared pool, so they are handed back here instead
        // of being left to the page.
        FreeLinePoints(page.mPath);
        FreeLinePoints(page.mOutlinePath);
        // Only the slots are emptied, nothing is deleted: the tests in this suite put the
        // addresses of local characters here.
        for (GO_Character*& character : gCharacters)
        {
            character = nullptr;
        }
        gEditor = nullptr;
        gWaterProcess = nullptr;
        physics->Shutdown();
    }

    // Numbers the meshes from 1 upwards so that each uid is found once. The mesh goes through
    // AddGameObject and not straight into mObjects, because that call also gives it a front
    // texture slot, which the texture ring test reads. The fixture does not delete the mesh
    // itself.
    GO_Mesh* Add(int32_t meshType, float x = 0.0f, float y = 0.0f)
    {
        auto* mesh = new GO_Mesh();
        mesh->mMeshType = meshType;
        mesh->mUID = nextUid++;
        mesh->SetPosition(x, y, 0.0f, 0.0f);
        level->AddGameObject(mesh);
        return mesh;
    }

    // Makes a mesh that can be pushed: a dynamic object with an ODE body of total mass 1.
    GO_Mesh* AddBody(float x, float y)
    {
        GO_Mesh* mesh = Add(kMeshDynamic, x, y);
        mesh->mBody = dBodyCreate(physics->mWorld);
        dMass mass;
        dMassSetSphereTotal(&mass, dReal(1), dReal(0.5));
        dBodySetMass(mesh->mBody, &mass);
        // Set a second time because Add placed the mesh before it had a body, and ODE creates a
        // new body at the origin.
        mesh->SetPosition(x, y, 0.0f, 0.0f);
        return mesh;
    }

    // Compares addresses and never follows the pointer, so it can be asked about an object that
    // the level has already deleted.
    bool InLevel(const GameObject* object) const
    {
        return std::find(level->mObjects.begin(), level->mObjects.end(), object) != level->mObjects.end();
    }

    // Makes a one-sided link: the object linked to gets no entry in return, unlike with
    // LinkMutual, which enters each object in the other's mObjects.
    static void Link(ObjectLinkList& list, GameObject* object) { list.push_back(new ObjectLink{object, object->mUID}); }

    // Borrowed from the game state: started and shut down for each test, but not deleted here.
    Physics* physics = nullptr;
    WaterProcess water;
    Editor editor;
    EditorPage_Static page;
    Level* level = nullptr;
    int32_t nextUid = 1;
};

// ODE adds up the forces on a body until a world step clears them. The tests take no step, so this
// reads exactly what the calls so far have applied.
Vector4 Force(const GameObject* object)
{
    const dReal* f = dBodyGetForce(object->mBody);
    return VectorSet(float(f[0]), float(f[1]), float(f[2]), 0.0f);
}
} // namespace

// The score, the award and the steam count get values other than zero first, so the zeros checked
// afterwards can only come from the Level constructor.
TEST_F(LevelFixture, NewLevelStartsWithItsDefaultsAndResetsTheLevelTallies)
{
    World world;
    world.mLevelAward = 3;
    gCurrentWorld = &world;
    gLevelScore = 250.0f;
    water.mSteamCount = 7;
    // A second level beside the fixture's, built while gCurrentWorld names the local world. The
    // pointer is cleared at once because that world ends with the test.
    Level fresh;
    gCurrentWorld = nullptr;

    EXPECT_EQ(gLevelScore, 0.0f);
    EXPECT_EQ(world.mLevelAward, 0);
    EXPECT_EQ(water.mSteamCount, 0);
    EXPECT_EQ(fresh.mElectricChannels[0], 1);
    EXPECT_EQ(fresh.mElectricChannels[9], -1);
    EXPECT_EQ(fresh.mLevX, 256.0f);
    EXPECT_EQ(fresh.mLevY, 128.0f);
    EXPECT_EQ(fresh.mAvailableCharacters[0], 0); // no front end: normal play mode
    EXPECT_NE(fresh.mLightManager, nullptr);
}

// The heights 9, 1 and 5 are added out of order, so a draw list that merely copied mObjects would
// fail.
TEST_F(LevelFixture, ObjectsAreFoundByUidAndDrawnBottomToTopExceptRopeLinks)
{
    GO_Mesh* high = Add(kMeshStatic, 0.0f, 9.0f);
    GO_Mesh* low = Add(kMeshStatic, 0.0f, 1.0f);
    GO_Mesh* middle = Add(kMeshStatic, 0.0f, 5.0f);
    // A drawn shape is entered in mShapeDrawList in addition to mDrawList: the first list still
    // holds three objects.
    middle->mDrawnShape = true;

    EXPECT_EQ(FindObjectById(low->mUID), low);
    EXPECT_EQ(FindObjectById(999), nullptr);
    EXPECT_EQ(FindObjectById(-1), nullptr);

    level->SortObjects(0);
    ASSERT_EQ(level->mDrawList.size(), 3u);
    EXPECT_EQ(level->mDrawList[0], low);
    EXPECT_EQ(level->mDrawList[1], middle);
    EXPECT_EQ(level->mDrawList[2], high);
    ASSERT_EQ(level->mShapeDrawList.size(), 1u);
    EXPECT_EQ(level->mShapeDrawList[0], middle);

    // A rope link never moves right past a lower neighbour.
    high->mIsRope = true;
    // With y 9 ahead of y 1 an ordinary sort would swap the two; the rope flag on high keeps it at
    // index 0.
    level->mObjects = {high, low};
    level->SortObjects(0);
    EXPECT_EQ(level->mDrawList[0], high);
    // The full list is put back so that the level's teardown reaches middle as well.
    level->mObjects = {high, low, middle};
}

// Adding the mesh already took slot 0, which is why the ring stands at 1 before the test touches
// it.
TEST_F(LevelFixture, FrontTextureRingSkipsTexturesInUseAndRefusesWhenFull)
{
    GO_Mesh* mesh = Add(kMeshStatic);
    EXPECT_EQ(mesh->mFrontTextureSlot, 0);
    ASSERT_NE(level->mFrontTextures[0], nullptr);
    EXPECT_EQ(level->mNextFrontTexture, 1);

    // Slots 2 and 3 hold textures that are in use: the ring moves past them.
    for (int32_t slot : {2, 3})
    {
        level->mFrontTextures[slot] = new Texture();
        level->mFrontTextures[slot]->mName = 100000u + slot; // never registered, so never deleted
    }
    // Slot 1 is free and is handed out. The ring then steps over 2 and 3, so the next candidate is
    // 4 and not 2.
    EXPECT_EQ(level->TakeFrontTextureSlot(), 1);
    EXPECT_EQ(level->mNextFrontTexture, 4);

    for (int32_t slot = 0; slot < kMaxFrontTextures; ++slot)
    {
        if (level->mFrontTextures[slot] == nullptr)
        {
            level->mFrontTextures[slot] = new Texture();
        }
        // Every slot now has a texture with a name other than zero, the same mark that made the
        // ring pass over slots 2 and 3, so a full turn finds nothing and the result is -1.
        level->mFrontTextures[slot]->mName = 100000u + slot;
    }
    EXPECT_EQ(level->TakeFrontTextureSlot(), -1);
}

// What happens to a part depends on its strength and its joint type, so the shape holds one part
// of each kind. The removal cascades: the shape takes the piston with it and the piston takes
// bracketPart, so a single call drops three objects from mObjects while the list is being worked
// through.
TEST_F(LevelFixture, RemovingAShapeRemovesOrUnlinksEveryJointPartOnIt)
{
    GO_Mesh* shape = Add(kMeshStatic, 5.0f, 5.0f);
    GO_Mesh* piston = Add(kMeshPart, 5.0f, 5.0f); // a strong part goes with the shape
    piston->mJointStrength = 2.0f;
    piston->mJointType = 1;
    GO_Mesh* loose = Add(kMeshPart, 5.0f, 5.0f); // a strong loose joint only lets go
    loose->mJointStrength = 2.0f;
    loose->mJointType = 5;
    GO_Mesh* weak = Add(kMeshPart, 5.0f, 5.0f); // a weak part lets go and stays
    GO_Mesh* other = Add(kMeshStatic, 8.0f, 5.0f);
    piston->LinkMutual(shape);
    loose->LinkMutual(shape);
    weak->LinkMutual(shape);
    weak->LinkMutual(other);
    // The piston also holds a part that goes when the piston goes, and that
    // part lies later in the list than the shape being scanned.
    GO_Mesh* bracketPart = Add(kMeshPart, 5.0f, 5.0f);
    Link(piston->mJointsLinked, bracketPart);

    level->RemoveGameObject(shape, true, true);

    EXPECT_FALSE(InLevel(shape));
    EXPECT_FALSE(InLevel(piston));
    EXPECT_FALSE(InLevel(bracketPart));
    // The weak part stays; left holding a single object, it lets go of that too.
    ASSERT_TRUE(InLevel(weak));
    EXPECT_TRUE(weak->mObjects.empty());
    EXPECT_TRUE(other->mObjects.empty());
    ASSERT_TRUE(InLevel(loose));
    EXPECT_TRUE(loose->mObjects.empty());
    // With no shapes around it the loose joint cannot re-attach: marked, then purged.
    EXPECT_EQ(loose->mRemoveCode, 1);
    EXPECT_EQ(gJointsDirty, 1);
    PurgeDeletedObjects();
    EXPECT_FALSE(InLevel(loose));
    EXPECT_TRUE(InLevel(other));
}

// A weak part survives the removal of an ordinary shape, as the test above shows. With
// mPartOfBracket set on the shape, the same kind of part goes with it.
TEST_F(LevelFixture, RemovingABracketShapeRemovesItsWeakParts)
{
    GO_Mesh* bracket = Add(kMeshStatic);
    bracket->mPartOfBracket = 1;
    GO_Mesh* part = Add(kMeshPart);
    part->LinkMutual(bracket);

    level->RemoveGameObject(bracket, true, true);

    EXPECT_TRUE(level->mObjects.empty());
}

// Five objects go in and only the plate is left. The part takes whatever its mJointsLinked and
// mPistonBrother lists name; of the objects in its mObjects it takes only the one that has a
// piston brother itself.
TEST_F(LevelFixture, RemovingAStrongPartTakesItsDependantsAndUnlinksTheRest)
{
    GO_Mesh* part = Add(kMeshPart, 2.0f, 2.0f);
    part->mJointStrength = 2.0f;
    GO_Mesh* held = Add(kMeshPart);
    GO_Mesh* brother = Add(kMeshPart);
    Link(part->mJointsLinked, held);
    Link(part->mPistonBrother, brother);
    GO_Mesh* pistonHalf = AddBody(1.0f, 2.0f); // has a piston brother: removed with the part
    Link(pistonHalf->mPistonBrother, brother);
    GO_Mesh* plate = AddBody(3.0f, 2.0f); // stays, without its link to the part
    part->LinkMutual(pistonHalf);
    part->LinkMutual(plate);
    part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
    dJointAttach(part->mJoint, pistonHalf->mBody, plate->mBody);
    // Two objects now hold the same ODE joint, so destroying it with the part means clearing the
    // plate's copy too, or the plate would keep a freed handle.
    plate->mJoint = part->mJoint;

    level->RemoveGameObject(part, true, true);

    ASSERT_EQ(level->mObjects.size(), 1u);
    EXPECT_EQ(level->mObjects[0], plate);
    EXPECT_TRUE(plate->mObjects.empty());
    EXPECT_EQ(plate->mJoint, nullptr); // the shared joint handle died with the part
}

// The rebinding, the lever touch and the bracket read these lists every
// frame: none of them may go on naming an object that is gone.
TEST_F(LevelFixture, RemovingAnObjectLeavesNoLinkNamingIt)
{
    struct Case
    {
        const char* what;
        // A pointer to member selects the list of the holder under test, so one loop body covers
        // each kind of link.
        ObjectLinkList GameObject::*list;
        int32_t removedType; // the mesh type of the object removed
        bool heldByCharacter;
    };
    const Case cases[] = {
        {"a shape's piston brother", &GameObject::mPistonBrother, kMeshStatic, false},
        {"a lever part's joint object", &GameObject::mJointsLinked, kMeshPart, false},
        {"a joint object's lever part", &GameObject::mJointsLinked, kMeshStatic, false},
        {"a bracket's held part", &GameObject::mJointsLinked, kMeshPart, false},
        {"a portal's brother", &GameObject::mPortalBrother, kMeshStatic, false},
        {"a one-sided link to a part", &GameObject::mObjects, kMeshPart, false},
        {"a character's link", &GameObject::mObjects, kMeshStatic, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GO_Mesh* removed = Add(c.removedType, 4.0f, 4.0f);
        // Linked in the same list as the removed object, to show that the removal drops the
        // matching entry only and does not empty the list.
        GO_Mesh* other = Add(kMeshStatic, 9.0f, 4.0f); // named too, and stays
        GO_Character character;
        // The character is not in the level's mObjects and can be reached only through
        // gCharacters, so the removal has to search both places for holders.
        GameObject* holder = c.heldByCharacter ? static_cast<GameObject*>(&character) : Add(kMeshStatic, 20.0f, 4.0f);
        if (c.heldByCharacter)
        {
            gCharacters[6] = &character;
        }
        Link(holder->*c.list, removed);
        Link(holder->*c.list, other);
        // A plain pointer outside the link lists, which the removal has to clear separately.
        holder->mPath = removed;

        level->RemoveGameObject(removed, true, true);

        ASSERT_EQ((holder->*c.list).size(), 1u);
        EXPECT_EQ((holder->*c.list)[0]->mObject, other);
        EXPECT_EQ(holder->mPath, nullptr);
        // The character is a local of this pass of the loop, so its slot is emptied before it is
        // destroyed.
        gCharacters[6] = nullptr;
    }
}

// No link list connects the character with the rope. Its raw pointers can be found only by going
// through gCharacters, and the holding flag has to fall together with the pointer.
TEST_F(LevelFixture, RopeHoldersLetGoAndCharactersForgetTheRemovedObject)
{
    GO_Mesh* rope = Add(kMeshStatic);
    GO_Character character;
    character.mRopeObject = rope;
    character.mHoldingRope = 1;
    character.mGroundObject = rope;
    gCharacters[5] = &character;

    level->RemoveGameObject(rope, true, true);

    EXPECT_EQ(character.mRopeObject, nullptr);
    EXPECT_EQ(character.mHoldingRope, 0);
    EXPECT_EQ(character.mGroundObject, nullptr);
}

// Eight objects go in and two stay: keep, which is not marked, and cutLarge, whose outline still
// has enough points. The others cover a removal code of 1, a code of 2, and the two cut results
// that lead to removal.
TEST_F(LevelFixture, PurgeRemovesMarkedAndCutAwayObjectsAlsoWhenRemovalsCascade)
{
    GO_Mesh* keep = Add(kMeshStatic);
    GO_Mesh* marked = Add(kMeshDynamic);
    marked->ReleaseReferences(1);
    GO_Mesh* cutAway = Add(kMeshStatic);
    cutAway->mAlterResult = 1;
    GO_Mesh* cutSmall = Add(kMeshStatic); // cut, with fewer than 6 outline points left
    cutSmall->mAlterResult = 2;
    GO_Mesh* cutLarge = Add(kMeshStatic);
    cutLarge->mAlterResult = 2;
    // Six points is the smallest outline that keeps a cut object, so this sits exactly on the
    // limit, while cutSmall has none.
    for (int i = 0; i < 6; ++i)
    {
        cutLarge->mlinepoints.push_back(AllocLinePoint(cutLarge));
    }
    // A marked strong part whose removal also removes a part later in the
    // list: the purge must not visit the deleted one.
    GO_Mesh* strong = Add(kMeshPart);
    strong->mJointStrength = 2.0f;
    GO_Mesh* dependant = Add(kMeshPart);
    Link(strong->mJointsLinked, dependant);
    strong->ReleaseReferences(1);
    GO_Mesh* keepTexture = Add(kMeshStatic); // code 2: removed, its front texture kept
    keepTexture->ReleaseReferences(2);

    PurgeDeletedObjects();

    EXPECT_EQ(level->mObjects.size(), 2u);
    EXPECT_TRUE(InLevel(keep));
    EXPECT_TRUE(InLevel(cutLarge));
    FreeLinePoints(cutLarge->mlinepoints);
}

// The links start with a uid and a null pointer. CreateJoints first has to find the object for
// each uid, and only then can it attach bodies.
TEST_F(LevelFixture, JointsAreMadeFromUidLinks)
{
    GO_Mesh* a = AddBody(0.0f, 0.0f);
    GO_Mesh* b = AddBody(4.0f, 0.0f);
    GO_Mesh* hinge = Add(kMeshPart, 2.0f, 0.0f);
    hinge->mObjects.push_back(new ObjectLink{nullptr, a->mUID});
    hinge->mObjects.push_back(new ObjectLink{nullptr, b->mUID});
    GO_Mesh* slider = Add(kMeshPart, 2.0f, 0.0f);
    slider->mJointType = 1;
    slider->mObjects.push_back(new ObjectLink{nullptr, a->mUID});
    slider->mObjects.push_back(new ObjectLink{nullptr, b->mUID});
    GO_Mesh* anchor = Add(kMeshPart, 0.0f, 0.0f); // one-ended: joins a to the world
    anchor->mJointType = 4;
    anchor->mObjects.push_back(new ObjectLink{nullptr, a->mUID});
    GO_Mesh* missing = Add(kMeshPart, 0.0f, 0.0f);
    // The fixture's uids count up from 1, so nothing has 777 and this link stays null.
    missing->mObjects.push_back(new ObjectLink{nullptr, 777});
    // A link outside mObjects and on a body instead of a part, to show that the other lists are
    // resolved too.
    a->mPistonBrother.push_back(new ObjectLink{nullptr, b->mUID});

    // Joint types 2, 3 and 6 and above get no joint.
    std::vector<GO_Mesh*> noJoint;
    for (int32_t type : {2, 3, 6, 9})
    {
        GO_Mesh* part = Add(kMeshPart);
        part->mJointType = type;
        part->mObjects.push_back(new ObjectLink{nullptr, a->mUID});
        noJoint.push_back(part);
    }

    // With true, parts get their joints without any mClusterMark; the next test passes false.
    level->CreateJoints(true);

    EXPECT_EQ(a->mPistonBrother[0]->mObject, b);
    EXPECT_EQ(hinge->mObjects[1]->mObject, b);
    EXPECT_EQ(missing->mObjects[0]->mObject, nullptr);

    ASSERT_NE(hinge->mJoint, nullptr);
    EXPECT_EQ(dJointGetType(hinge->mJoint), dJointTypeHinge);
    EXPECT_EQ(dJointGetBody(hinge->mJoint, 0), a->mBody);
    EXPECT_EQ(dJointGetBody(hinge->mJoint, 1), b->mBody);
    dVector3 anchorPoint;
    dJointGetHingeAnchor(hinge->mJoint, anchorPoint);
    // The anchor is at the part's own x of 2, not at either body, which are at 0 and 4.
    EXPECT_NEAR(anchorPoint[0], 2.0, 1e-5);

    ASSERT_NE(slider->mJoint, nullptr);
    EXPECT_EQ(dJointGetType(slider->mJoint), dJointTypeSlider);
    dVector3 axis;
    dJointGetSliderAxis(slider->mJoint, axis);
    // Both bodies lie on the x axis, and either direction along it describes the same sliding
    // motion, so the sign is ignored.
    EXPECT_NEAR(std::fabs(axis[0]), 1.0, 1e-5);

    ASSERT_NE(anchor->mJoint, nullptr);
    // In ODE a null body in an attached joint stands for the static world.
    EXPECT_EQ(dJointGetBody(anchor->mJoint, 1), nullptr);
    // The hinge, the slider and the anchor all name a, which has room for a single handle and ends
    // up with the anchor's.
    EXPECT_EQ(a->mJoint, anchor->mJoint);

    ASSERT_NE(missing->mJoint, nullptr); // attached to the static world
    EXPECT_EQ(dJointGetBody(missing->mJoint, 0), nullptr);
    for (GO_Mesh* part : noJoint)
    {
        EXPECT_EQ(part->mJoint, nullptr) << part->mJointType;
    }
}

// The part lists the thin body first, yet the joint gets the thick one as body 0 and the thin one
// as body 1.
TEST_F(LevelFixture, ThinFirstBodyOfAWeakJointGoesSecondAndEditorJointsWaitForTheirState)
{
    GO_Mesh* thin = AddBody(0.0f, 0.0f);
    thin->mDepth = 0.5f;
    GO_Mesh* thick = AddBody(1.0f, 0.0f);
    GO_Mesh* part = Add(kMeshPart);
    part->mObjects.push_back(new ObjectLink{nullptr, thin->mUID});
    part->mObjects.push_back(new ObjectLink{nullptr, thick->mUID});
    GO_Mesh* later = Add(kMeshPart);
    later->mObjects.push_back(new ObjectLink{nullptr, thick->mUID});

    // With false, only the part carrying this mark is handled. The other part gets no joint, and
    // its uid is not even looked up.
    part->mClusterMark = 2;
    level->CreateJoints(false);
    ASSERT_NE(part->mJoint, nullptr);
    EXPECT_EQ(dJointGetBody(part->mJoint, 0), thick->mBody);
    EXPECT_EQ(dJointGetBody(part->mJoint, 1), thin->mBody);
    EXPECT_EQ(later->mJoint, nullptr);
    EXPECT_EQ(later->mObjects[0]->mObject, nullptr); // links of untouched objects stay unresolved
}

// CreateJoints does not alter a mover in place. It deletes it, appends a new part that takes over
// the path speed and position, and points the body's link at the new part, since the old address
// is dead.
TEST_F(LevelFixture, PathMoversAreReplacedByConvertedJointObjects)
{
    GO_Mesh* body = AddBody(3.0f, 4.0f);
    GO_Mesh* mover = Add(kMeshPart, 3.0f, 4.0f);
    mover->mOnPath = 1;
    mover->mPathSpeed = 6.0f;
    mover->LinkMutual(body);

    level->CreateJoints(true);

    EXPECT_FALSE(InLevel(mover));
    ASSERT_EQ(level->mObjects.size(), 2u);
    // The body keeps index 0, so the replacement appended to the list is at index 1.
    GameObject* fresh = level->mObjects[1];
    EXPECT_EQ(fresh->mMeshType, kMeshPart);
    EXPECT_EQ(fresh->mConverted, 1);
    EXPECT_EQ(fresh->mPartType, 0);
    EXPECT_EQ(fresh->mPathSpeed, 6.0f);
    EXPECT_NEAR(fresh->mPosition.x, 3.0f, 1e-6f);
    ASSERT_EQ(body->mObjects.size(), 1u);
    EXPECT_EQ(body->mObjects[0]->mObject, fresh);
    // The converted rider holds its pin on the body, as a rider needs.
    ASSERT_NE(fresh->mJoint, nullptr);
    EXPECT_EQ(dJointGetType(fresh->mJoint), dJointTypeHinge);
    EXPECT_EQ(dJointGetBody(fresh->mJoint, 0), body->mBody);
}

// Without a page the mover cannot be converted. Leaving it in the list must not make CreateJoints
// try again forever, so the test also relies on the call returning.
TEST_F(LevelFixture, PathMoverWithoutADrawingPageIsLeftInsteadOfLooping)
{
    GO_Mesh* mover = Add(kMeshPart);
    mover->mOnPath = 1;
    editor.mStaticPage = nullptr;
    level->CreateJoints(true);
    EXPECT_TRUE(InLevel(mover));
}

// The character stands just inside the blast, 4.9 away with a radius of 5, and the second one is
// 20 away. That one is given no body, so only its distance keeps the blast from needing one.
TEST_F(LevelFixture, ExplosionPushesAndDamagesACharacterByDistance)
{
    gCharacterDefs[2].mDefense = 5.0f;
    GO_Character character;
    character.mType = 2;
    character.mMass = 0.5f;
    character.mHealth = 100.0f;
    character.mBody = dBodyCreate(physics->mWorld);
    character.mCentre = VectorSet(14.9f, 10.0f, 0.0f, 0.0f);
    character.mPosition = VectorSet(14.9f, 9.0f, 0.0f, 0.0f);
    gCharacters[4] = &character;
    GO_Character far;
    far.mCentre = VectorSet(30.0f, 10.0f, 0.0f, 0.0f);
    far.mHealth = 100.0f;
    gCharacters[5] = &far;

    level->Explode(VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 5.0f, 10.0f, nullptr);

    // Distance 4.9 of radius 5: impulse dir x 1.1 x (mass x 100 + 4).
    const Vector4 force = Force(&character);
    // The push factor is radius minus distance plus 1, here 5 - 4.9 + 1 = 1.1. The mass term is
    // 0.5 x 100 + 4 = 54, which makes 59.4 along x.
    EXPECT_NEAR(force.x, 1.1f * 54.0f, 1e-3f);
    EXPECT_NEAR(force.y, 0.0f, 1e-4f);
    // ((5 - 4.9) / 5) squared is 0.0004. With 0.2 added, times strength 10, times the 0.7 that a
    // defence of 5 leaves, the damage is 1.4028 and the health ends near 98.6.
    const float expectedDamage = (0.0004f + 0.2f) * 10.0f * (1.0f - 5.0f * 0.06f);
    EXPECT_NEAR(character.mHealth, 100.0f - expectedDamage, 1e-4f);
    // The character is also moved up by 0.3 directly, from 9.0 to 9.3, apart from the force on its
    // body.
    EXPECT_NEAR(character.mPosition.y, 9.3f, 1e-5f);
    EXPECT_EQ(character.mKnockBack, -1.0f);
    EXPECT_EQ(far.mHealth, 100.0f);
    // The test made this body itself, so it destroys it and clears the handle before the character
    // goes.
    dBodyDestroy(character.mBody);
    character.mBody = nullptr;
}

TEST_F(LevelFixture, ExplosionLiftsAGroundedCharacterAndNeverHealsAStrongOne)
{
    gCharacterDefs[3].mDefense = 20.0f; // 1 - 20 x 0.06 would be negative
    GO_Character character;
    character.mType = 3;
    character.mHealth = 50.0f;
    character.mOnGround = true;
    character.mBody = dBodyCreate(physics->mWorld);
    character.mCentre = VectorSet(13.0f, 8.0f, 0.0f, 0.0f); // below and right of the blast
    gCharacters[4] = &character;

    level->Explode(VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 5.0f, 10.0f, nullptr);

    const Vector4 dir = Vector3Normalize(VectorSet(3.0f, -2.0f, 0.0f, 0.0f));
    const float f = 5.0f - std::sqrt(13.0f) + 1.0f;
    // The factor 4 is mass x 100 + 4 for a mass of 0.
    const float ix = dir.x * f * 4.0f;
    // The blast is above the character and would press it into the ground. For a grounded
    // character the downward part is turned upwards at 0.7 of its size and a quarter of the
    // sideways push is added: ix is about 7.97, so iy is about 3.72 + 1.99 = 5.71.
    const float iy = dir.y * f * 4.0f * -0.7f + std::fabs(ix) * 0.25f;
    const Vector4 force = Force(&character);
    EXPECT_NEAR(force.x, ix, 1e-3f);
    EXPECT_NEAR(force.y, iy, 1e-3f);
    EXPECT_FALSE(character.mOnGround);
    EXPECT_EQ(character.mHealth, 50.0f);

    // The excluded character is left alone.
    dBodySetForce(character.mBody, 0, 0, 0);
    level->Explode(VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 5.0f, 10.0f, &character);
    EXPECT_EQ(Force(&character).x, 0.0f);
    dBodyDestroy(character.mBody);
    character.mBody = nullptr;
}

TEST_F(LevelFixture, ExplosionDamagesAndPushesDevicesByDistance)
{
    struct Case
    {
        int32_t device;
        float strength;
        float defence;
        float expectedDamage; // at distance 2 of radius 4: ((4 - 2) / 4)^2 = 0.25
        float impulseScale;
    };
    // A defence of 10 leaves 1 - 10 x 0.06 = 0.4 of the damage. Strength 40 therefore gives 0.25 x
    // 40 x 0.4 = 4, and strength 400 gives 40, which is past the mine's limit of 20 and becomes
    // 201.
    const Case cases[] = {
        {0, 40.0f, 10.0f, 0.25f * 40.0f * 0.4f, 1.0f}, // an ordinary device
        {4, 40.0f, 10.0f, 0.25f * 40.0f * 0.4f, 0.1f}, // Sea Mine at 4 damage: a tenth of the push
        {4, 400.0f, 10.0f, 201.0f, 1.0f},              // Sea Mine above 20: destroyed
        {0, 40.0f, 25.0f, 0.0f, 1.0f},                 // defence above 16.7 never heals
    };
    for (const Case& c : cases)
    {
        GO_Mesh* device = AddBody(12.0f, 10.0f);
        device->mDeviceType = c.device;
        device->mObjectDefence = c.defence;
        device->mHealth = 1000.0f;
        // Nearer to the blast than the device, so its distance cannot be what spares it.
        GO_Mesh* plain = AddBody(11.0f, 10.0f); // no device: untouched
        level->Explode(VectorSet(10.0f, 10.0f, 0.0f, 0.0f), 4.0f, c.strength, nullptr);
        EXPECT_NEAR(device->mHealth, 1000.0f - c.expectedDamage, 1e-3f) << c.device << " " << c.strength;
        const Vector4 force = Force(device);
        // The mine's tenth applies to the sideways push only, 3 instead of 30; the 0.1 along y is
        // the same in all four cases.
        EXPECT_NEAR(force.x, 30.0f * c.impulseScale, 1e-3f);
        EXPECT_NEAR(force.y, 0.1f, 1e-4f);
        EXPECT_EQ(plain->mHealth, 100.0f);
        EXPECT_EQ(Force(plain).x, 0.0f);
        // Both go before the next pass, so that each blast meets only its own pair.
        level->RemoveGameObject(device, true, true);
        level->RemoveGameObject(plain, true, true);
    }
}

// The player number -999 means that no player earned the points. Outside tournament mode they go
// to the level score and also fill the score meter.
TEST_F(LevelFixture, ScoresGoToTheLevelOrToTournamentPlayers)
{
    level->AddScore(50.0f, -999);
    EXPECT_EQ(gLevelScore, 50.0f);
    EXPECT_FLOAT_EQ(level->mScoreMeter, 0.5f);
    level->AddScore(500.0f, -999);
    // The meter gains a hundredth of the points: 50 gave 0.5, and 500 more would make 5.5, so it
    // is capped at 2.
    EXPECT_EQ(level->mScoreMeter, 2.0f);

    std::fill(std::begin(gRoundScores), std::end(gRoundScores), 0.0f);
    // The number -2 pays the three players other than player 1.
    level->AddPlayerScore(10.0f, -2);
    EXPECT_EQ(gRoundScores[0], 10.0f);
    EXPECT_EQ(gRoundScores[1], 0.0f);
    EXPECT_EQ(gRoundScores[2], 10.0f);
    EXPECT_EQ(gRoundScores[3], 10.0f);
    level->AddPlayerScore(5.0f, 9); // clamped to player 3
    EXPECT_EQ(gRoundScores[3], 15.0f);

    gTournamentMode = 1;
    level->AddScore(100.0f, 1);
    level->AddScore(100.0f, -999); // no player: nothing in tournament mode
    gTournamentMode = 0;
    // In tournament mode the 100 points count as 30 for player 1, and the level score stays at the
    // 550 reached before.
    EXPECT_FLOAT_EQ(gRoundScores[1], 30.0f);
    EXPECT_EQ(gLevelScore, 550.0f);
}

// Each cause is tried alone. Material 35 counts only while gLiquidEnabled is set, and a value of 2
// that is already there is not lowered to 1.
TEST_F(LevelFixture, LiquidIsDetectedFromGeneratorsWaterAndKiwi)
{
    level->DetectLiquid();
    EXPECT_EQ(level->mHasLiquid, 0);

    GO_Mesh* generator = Add(kMeshStatic);
    generator->mMaterialType = 35;
    gLiquidEnabled = 0;
    level->DetectLiquid();
    EXPECT_EQ(level->mHasLiquid, 0);
    gLiquidEnabled = 1;
    level->DetectLiquid();
    EXPECT_EQ(level->mHasLiquid, 1);

    level->mHasLiquid = 2; // lava, from the liquid grid, is kept
    level->DetectLiquid();
    EXPECT_EQ(level->mHasLiquid, 2);

    // The generator gets another material and the flag is reset, so that the available character 1
    // is the only possible cause left.
    generator->mMaterialType = 11;
    level->mHasLiquid = 0;
    level->mAvailableCharacters[1] = 1;
    level->DetectLiquid();
    EXPECT_EQ(level->mHasLiquid, 1);
}

TEST_F(LevelFixture, WorldMusicStartsOnceAfterTheIntroTime)
{
    const int32_t expected[12] = {990, 992, 996, 994, 1001, 991, 993, 995, 997, 998, 999, 1000};
    for (int32_t theme = 0; theme < 12; ++theme)
    {
        EXPECT_EQ(Level::MusicForTheme(theme), expected[theme]);
    }
    EXPECT_EQ(Level::MusicForTheme(12), -1);
    EXPECT_EQ(Level::MusicForTheme(-1), -1);

    SoundManager& sound = LoadedSounds();
    gSoundManager = &sound;
    World world;
    world.mTheme = 4;
    gCurrentWorld = &world;
    gMusicChannel = -1;

    // The clock is set by hand to either side of two seconds; before that nothing plays and the
    // channel stays at -1.
    level->mClock = 1.9f;
    level->UpdateMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(gMusicChannel, -1);
    level->mClock = 2.1f;
    level->UpdateMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_STREQ(Mix_GetMusicTitle(nullptr), "spacemusic"); // 1001
    EXPECT_EQ(Mix_VolumeMusic(-1), 25);
    EXPECT_EQ(gMusicChannel, 0);

    // The channel is updated from StopMusic before the theme changes. Theme 12 has no music,
    // MusicForTheme gives -1 for it, so the mixer has to stay silent although the intro time is
    // over.
    gMusicChannel = sound.StopMusic(gMusicChannel);
    world.mTheme = 12;
    level->UpdateMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    gCurrentWorld = nullptr;
    gSoundManager = nullptr;
}

// AddTerrainCut returns the index a cut got in the queue. Each UpdateTerrainCuts takes one cut off
// the end, so the three come back as burrowing, line, circle, and the page's fields show which one
// has just run.
TEST_F(LevelFixture, TerrainCutsRunLastInFirstOutOnePerFrame)
{
    Player player;
    gPlayers[0] = &player;
    const Vector4 zero = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 at = VectorSet(20.0f, 20.0f, 0.0f, 0.0f);
    ASSERT_EQ(level->AddTerrainCut(at, zero, 2.0f, -1, 0, 8.0f), 0);                             // circle
    // The values 3, 1 and 1.0 at the end differ from those of the other two cuts, so they can be
    // recognised again as the page's filter, option and damage.
    ASSERT_EQ(level->AddTerrainCut(at, VectorSet(24.0f, 20.0f, 0.0f, 1.0f), 5.0f, 3, 1, 1.0f), 1); // line
    ASSERT_EQ(level->AddTerrainCut(at, zero, kBurrowCutRadius, -1, 0, 2.0f), 2);                  // burrowing

    // The burrowing cut comes first and never shakes the camera.
    level->UpdateTerrainCuts();
    EXPECT_EQ(page.mAlterCount, 1);
    EXPECT_EQ(page.mAlterPathDamage, 2.0f);
    EXPECT_EQ(page.mAlterPathHeat, 0.0f) << "the damage never passes for heat";
    EXPECT_EQ(player.mCamera->mShakeStrength, 0.0f);
    EXPECT_EQ(level->mTerrainCutCount, 2);

    // The line cut: its alter id and option reach the alteration, the shake is capped.
    level->UpdateTerrainCuts();
    EXPECT_EQ(page.mAlterCount, 2);
    EXPECT_EQ(page.mAlterFilter, 3);
    EXPECT_EQ(page.mAlterOption, 1);
    EXPECT_EQ(page.mAlterPathDamage, 1.0f);
    EXPECT_EQ(page.mAlterPathHeat, 0.0f) << "the damage never passes for heat";
    EXPECT_GE(page.mAlterPathSize, 12);
    EXPECT_FLOAT_EQ(player.mCamera->mShakeStrength, 0.3f);

    level->UpdateTerrainCuts();
    EXPECT_EQ(page.mAlterCount, 3);
    EXPECT_EQ(page.mAlterPathDamage, 8.0f);
    EXPECT_EQ(page.mAlterPathHeat, 0.0f) << "the damage never passes for heat";
    EXPECT_GE(page.mAlterPathSize, 10);
    // The shake is set anew by each cut and neither added up nor kept at its highest: the circle
    // brings it from 0.3 down to 0.2.
    EXPECT_FLOAT_EQ(player.mCamera->mShakeStrength, 0.2f);

    level->UpdateTerrainCuts(); // empty queue: nothing
    EXPECT_EQ(page.mAlterCount, 3);
    // Both globals serve a running alteration and must be back at 0 once the queue is done.
    EXPECT_EQ(gAlterRetry, 0);
    EXPECT_EQ(gAlterCheckCentre, 0);
    EXPECT_TRUE(page.mPath.empty()); // the path's points went back to the pool
    gPlayers[0] = nullptr;
    delete player.mCamera;
}

// The accepted cuts return the indices 0 to kMaxTerrainCuts - 1. The one after that gets -1 and
// leaves the count as it was.
TEST_F(LevelFixture, AFullTerrainCutQueueRefusesFurtherCuts)
{
    const Vector4 zero = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < kMaxTerrainCuts; ++i)
    {
        ASSERT_EQ(level->AddTerrainCut(zero, zero, 1.0f, -1, 0, 8.0f), i);
    }
    EXPECT_EQ(level->AddTerrainCut(zero, zero, 1.0f, -1, 0, 8.0f), -1);
    EXPECT_EQ(level->mTerrainCutCount, kMaxTerrainCuts);
}
