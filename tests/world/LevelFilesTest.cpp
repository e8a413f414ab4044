// The level container and the level XML: names by level id, save and
// reload, the template of a new level, damaged containers, the liquid
// block and the reader's edge cases.

#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "world/Chains.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/LightManager.h"
#include "render/RenderMesh.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/LineObjects.h"
#include "world/Physics.h"
#include "workshop/Workshop.h"

#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Callers index the result as one flat container with IntAt, or compare two of them byte for byte.
std::string ReadBytes(const std::string& path)
{
    return ReadFileToString(path);
}

// A failing ASSERT_TRUE returns from this helper and not from the test that called it, so the test
// runs on with whatever the file held before.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteFileReplacing(path, bytes.data(), bytes.size()));
}

// Copies the four bytes with memcpy because an offset may fall on any alignment, and takes them in
// the byte order of the machine. There is no bounds check: offset + 4 must lie inside the bytes,
// which callers assert or know from the layout.
int32_t IntAt(const std::string& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Overwrites four bytes in place and does not lengthen the string, so a caller adding a field
// appends four zero bytes first. It also plants float bit patterns, such as the one for a value
// that is no number.
void PutInt(std::string& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// The container with the top-strip placement of every point (its blade and
// strip coordinate, record bytes 16 to 35) cleared: a load's finishing gives
// the shapes' top strips a new random placement, all else comes back as saved.
std::string WithoutTopPlacement(std::string bytes)
{
    // The layout is written out here: a count, one owner id per line object, then for each line
    // object its point count and 48-byte records.
    constexpr size_t kRecord = 48;
    const int32_t lines = IntAt(bytes, 0);
    // The first point count follows the line count and the owner ids: with 2 line objects it is at
    // 4 + 4 * 2 = 12.
    size_t at = 4 + 4 * static_cast<size_t>(lines);
    // Both loops also stop at the end of the bytes, so a count larger than the data cannot lead
    // the memset outside the string. The liquid block and the level text behind the outlines stay
    // as they are and still take part in the comparison.
    for (int32_t line = 0; line < lines && at + 4 <= bytes.size(); ++line)
    {
        const int32_t points = IntAt(bytes, at);
        at += 4;
        for (int32_t i = 0; i < points && at + kRecord <= bytes.size(); ++i, at += kRecord)
        {
            // The four direction floats fill bytes 16 to 31 of a record and the top-strip
            // coordinate bytes 32 to 35, 20 bytes together. The position before them and the edge
            // value after them are kept.
            std::memset(bytes.data() + at + 16, 0, 20);
        }
    }
    return bytes;
}

// Gives each test its own asset and user folders, a running physics world and an empty level
// reached through gLevel. A round trip is Save, DropLevel, NewLevel, LoadLineObjectsOneFile, then
// Level::Load. The globals point into members of this fixture, so the destructor takes them back
// before the members go.
struct LevelFiles : ::testing::Test
{
    LevelFiles()
    {
        // Both roots end in a slash because the tests build paths by plain concatenation.
        assets = folder / "Assets/";
        user = folder / "User/";
        std::filesystem::create_directories(assets + "Levels");
        std::filesystem::create_directories(user + "UserLevels");
        FileSystem::Instance()->SetPaths(assets, user);
        // Created by the first test that needs it and kept for the later ones; the destructor
        // leaves it alone.
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        // Physics has to run before a level is loaded, since loading gives shapes their geoms and
        // bodies. The destructor shuts it down after the level is gone.
        gStateGame->mPhysics->Initialize();
        gStateGame->mEditorTestLevel = 0;
        gUI = &ui;
        // Story levels of 1 UP Adventure, world 0, level 0.
        ui.mPlayers = 0;
        ui.mMode = 0;
        ui.mWorld = 0;
        ui.mLevel = 0;
        gParticleManager = &particles;
        if (gWaterGrib == nullptr)
        {
            gWaterGrib = new WaterGrib();
        }
        // The water grid outlives a single test, so it is reset here to keep one test's liquid out
        // of the next.
        gWaterGrib->Reset(1);
        // Without a world the saved text has no LevelBackground element, which the start point
        // test checks.
        gCurrentWorld = nullptr;
        // Id 1 sends saves to UserLevels/lev0_0, the path UserContainer gives. Tests of shipped
        // levels set the id to 0, and their saves go into the assets.
        gCurrentLevelId = 1;
        NewLevel();
    }
    ~LevelFiles() override
    {
        // The level and the characters go first, while the UI, the particle manager and the
        // physics world they were made with are still there.
        DropLevel();
        gUI = nullptr;
        gParticleManager = nullptr;
        gStateGame->mPhysics->Shutdown();
        // A container load leaves the level's text in these globals, and Level::Load can work from
        // it without the XML file. Left filled, they could feed one test's level to the next.
        gLevelXmlText.clear();
        gLevelXmlName.clear();
    }

    // Replaces the pointers without deleting what they held, so DropLevel comes first whenever a
    // level exists. The exit portal is added by hand because the tests read and write its
    // position.
    void NewLevel()
    {
        level = new Level();
        gLevel = level;
        level->mExitPortal = new Portal();
    }

    // Clears everything a reload must bring back by itself: the characters, the level and the
    // stored outlines. Each character slot is set to null after its delete, so a second call, as
    // from the destructor, finds nothing to free twice.
    void DropLevel()
    {
        for (GO_Character*& character : gCharacters)
        {
            delete character;
            character = nullptr;
        }
        delete level;
        level = nullptr;
        gLevel = nullptr;
        ClearLineObjects();
    }

    // A drawn shape with its outline stored as a line object under its UID.
    GO_Mesh* AddShape(int32_t uid, int32_t meshType, float x, float y, float half, float mass)
    {
        auto* mesh = new GO_Mesh();
        mesh->mUID = uid;
        mesh->mMeshType = meshType;
        mesh->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        mesh->mMass = mass;
        // Corners are offsets from the shape's position and run around the square, so a side is
        // twice half: 10 gives sides of 20 units and 1.5 sides of 3.
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        auto* stored = new std::vector<LinePoint*>();
        for (int i = 0; i < 4; ++i)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = VectorSet(corners[i][0], corners[i][1], 0.0f, 0.0f);
            // Each corner gets values of its own so that a reload can show fields or points out of
            // place. Corner 2 has direction x 0.25 * 2 = 0.5, top coordinate 0.2 and edge 1.5, the
            // numbers the round trip test looks for.
            point->mDirection = VectorSet(0.25f * i, 1.0f, 0.0f, -1.0f);
            point->mTopU = 0.1f * i;
            point->mEdge = i == 2 ? 1.5f : 0.0f;
            mesh->mlinepoints.push_back(point);
            LinePoint* copy = AllocLinePoint(mesh);
            // The assignment below copies the whole point, its pool index included. The copy's own
            // index is put back afterwards; otherwise two live points would name the same pool
            // slot.
            const int32_t slot = copy->mPoolIndex;
            *copy = *point;
            copy->mPoolIndex = slot;
            stored->push_back(copy);
        }
        // The outlines and their owner ids are parallel lists: entry i of one belongs to entry i
        // of the other, so both are pushed together.
        gLineObjects.push_back(stored);
        gLineObjectOwnerIds.push_back(new int32_t(uid));
        level->mObjects.push_back(mesh);
        return mesh;
    }

    // The slot must be empty, as the pointer in it is overwritten without a delete. DropLevel
    // frees the character.
    void AddCharacter(int32_t slot, int32_t type, float x, float y)
    {
        auto* character = new GO_Character(type, slot, false);
        character->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        gCharacters[slot] = character;
    }

    // Characters stand where the start points say, as the game state places them.
    void PlaceCharactersFromStartPoints()
    {
        for (int32_t i = 0; i < 30; ++i)
        {
            // A negative type marks a start point that is not in use.
            if (level->mStartTypes[i] >= 0)
            {
                AddCharacter(i, level->mStartTypes[i], level->mStartPoints[i].x, level->mStartPoints[i].y);
            }
        }
    }

    // A level with two shapes, a portal pair member, a hero and an enemy.
    void BuildSampleLevel()
    {
        // These two are the shapes of the sample level with a stored outline, and each has four
        // points. The offsets the damage tests compute rest on exactly that: 2 line objects of 4
        // records. The portal adds no outline.
        AddShape(3, kMeshStatic, 64.0f, 4.0f, 10.0f, 0.0f);
        AddShape(5, kMeshStatic, 70.0f, 20.0f, 1.5f, 0.5f);
        auto* portal = new Portal();
        portal->mUID = 9;
        portal->mMeshType = kMeshPortal;
        portal->mPortalNumber = 1;
        portal->mFacing = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
        level->mObjects.push_back(portal);
        AddCharacter(0, 2, 20.0f, 10.0f);
        // Slot and start point number differ for this one: it stands in slot 1 and is saved as
        // start point 4, where the enemies begin.
        AddCharacter(1, 9, 40.0f, 10.0f);
        level->mExitPortal->mPosition = VectorSet(90.0f, 12.0f, 0.0f, 0.0f);
        level->mLevX = 120.0f;
        level->mLevY = 60.0f;
        level->mLevTime = 75.0f;
        level->mLightManager->mFogColor = VectorSet(0.1f, 0.2f, 0.3f, 0.4f);
        level->mAvailableCharacters[2] = 1;
    }

    std::string UserContainer() const { return user + "UserLevels/lev0_0.txt.le"; }

    TempFolder folder;
    std::string assets;
    std::string user;
    UI ui;
    ScopedShippedAssets shipped; // the behaviours file the manager reads
    // Declared after shipped because members are built in this order and the manager reads its
    // behaviours while it is constructed.
    ParticleManager particles;
    Level* level = nullptr;
};

// Pins how an id turns into file names, and that the XML and the container of a level lie under
// the same root.
TEST_F(LevelFiles, NamesFollowTheLevelId)
{
    World world;
    world.mTheme = 2;
    gCurrentWorld = &world;
    ui.mPlayers = 0;
    ui.mMode = 1;
    ui.mWorld = 2;
    ui.mLevel = 3;
    struct Case
    {
        int32_t id;
        bool copySlot;
        const char* xml;
        const char* xmlPath;
        const char* container;
        bool inAssets;
    };
    // A positive id counts from 1 and its file from 0, so 3 gives lev2_2. A negative id is a user
    // level: -5 gives userlevel4. Id 0 takes its name from the players, mode, world and level of
    // the UI, with players 0 written as p1. The copy slot overrides the id, as its two cases with
    // ids 0 and 3 show.
    const Case cases[] = {
        {3, false, "lev2_2.xml", "UserLevels/lev2_2.xml", "UserLevels/lev2_2.txt.le", false},
        {-1, false, "userlevel0.xml", "UserLevels/userlevel0.xml", "UserLevels/userlevel0.txt.le", false},
        {-5, false, "userlevel4.xml", "UserLevels/userlevel4.xml", "UserLevels/userlevel4.txt.le", false},
        {0, false, "p1_mode_1_world_2_level_3.xml", "Levels/p1_mode_1_world_2_level_3.xml",
         "Levels/p1_mode_1_world_2_level_3_lines.txt.le", true},
        {0, true, "world_99_level_99.xml", "UserLevels/world_99_level_99.xml",
         "UserLevels/world_99_level_99_lines.txt.le", false},
        {3, true, "world_99_level_99.xml", "UserLevels/world_99_level_99.xml",
         "UserLevels/world_99_level_99_lines.txt.le", false},
    };
    for (const Case& c : cases)
    {
        const LevelFileNames names = GetLevelFileNames(c.id, c.copySlot);
        EXPECT_EQ(names.mXmlName, c.xml) << c.id;
        EXPECT_EQ(names.mXmlPath, c.xmlPath) << c.id;
        EXPECT_EQ(names.mContainerPath, c.container) << c.id;
        EXPECT_EQ(names.mContainerInAssets, c.inAssets) << c.id;
        EXPECT_EQ(names.mXmlInAssets, c.inAssets) << c.id;
    }
    // The world is a local of this test, so the global must let go of it before it is destroyed.
    gCurrentWorld = nullptr;
}

// Saves three times. The first file holds the outlines as drawn, the second the denser ones the
// load made of them, and the third must equal the second, which shows that loading and saving
// settle after one round.
TEST_F(LevelFiles, SaveThenReloadGivesTheSameObjectsAndTheSameBytes)
{
    BuildSampleLevel();
    // A character's attached oval carries a line object of its own.
    GO_Mesh* oval = AddShape(7, kMeshStatic, 20.0f, 10.0f, 0.7f, 0.0f);
    // The mark keeps the oval out of the save: its outline is in gLineObjects, yet the container
    // counts 2 line objects and the reloaded level has 3 objects, the two shapes and the portal.
    oval->mCharacterMeshMark = 1;

    level->Save();
    const std::string first = ReadBytes(UserContainer());
    ASSERT_TRUE(Exists(user + "UserLevels/lev0_0.xml"));
    EXPECT_FALSE(Exists(assets + "Levels/fluiddata.xml")) << "a player's save leaves the shipped files alone";
    EXPECT_FALSE(Exists(assets + "FX/particle_behaviors.xml"));

    // Line objects 3 and 5 are written; the oval's never is.
    ASSERT_EQ(IntAt(first, 0), 2);
    // The owner ids follow the count directly, in the order of the line objects.
    EXPECT_EQ(IntAt(first, 4), 3);
    EXPECT_EQ(IntAt(first, 8), 5);

    DropLevel();
    NewLevel();
    // The container has to be read before Level::Load: it supplies the outlines, and a mesh whose
    // UID has none is left out of the level.
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    ASSERT_EQ(gLineObjects.size(), 2u);
    // Corner 2 of shape 3, the one point with an edge value other than 0. It is checked before
    // Level::Load, while the outline still has its four stored points.
    const LinePoint* loaded = (*gLineObjects[0])[2];
    EXPECT_FLOAT_EQ(loaded->mPos.x, 10.0f);
    EXPECT_FLOAT_EQ(loaded->mDirection.x, 0.5f);
    EXPECT_FLOAT_EQ(loaded->mDirection.w, -1.0f);
    EXPECT_FLOAT_EQ(loaded->mTopU, 0.2f);
    EXPECT_FLOAT_EQ(loaded->mEdge, 1.5f);

    level->Load("lev0_0.xml", 1);
    ASSERT_EQ(level->mObjects.size(), 3u);
    auto* ground = dynamic_cast<GO_Mesh*>(level->mObjects[0]);
    auto* box = dynamic_cast<GO_Mesh*>(level->mObjects[1]);
    auto* portal = dynamic_cast<Portal*>(level->mObjects[2]);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(ground->mUID, 3);
    // Drawn through its corners only, its 20-unit edges come back with a
    // point every 0.5 as the drawing tools space them (the 3-unit box's too).
    EXPECT_EQ(ground->mlinepoints.size(), 160u);
    // Four sides of 3 units with a point every 0.5 make 4 * 6 = 24 points; the ground has 4 * 40 =
    // 160.
    EXPECT_EQ(box->mlinepoints.size(), 24u);
    EXPECT_NE(ground->mGeom, nullptr);
    EXPECT_EQ(ground->mBody, nullptr) << "a shape without mass is fixed";
    // Whether a body is made depends on the mass in the file, here 0.5. The finishing that follows
    // replaces the mass by the material's, so the mass checked further down says nothing about the
    // body.
    EXPECT_NE(box->mBody, nullptr) << "a shape with mass moves";
    // Finished by the load, with buffers (CPU copies alone: nothing draws here).
    for (const GO_Mesh* shape : {ground, box})
    {
        ASSERT_NE(shape->mMesh, nullptr);
        EXPECT_TRUE(shape->mMesh->HasBuffers()) << shape->mUID;
        EXPECT_EQ(shape->mRebuildState, -1) << shape->mUID;
        EXPECT_TRUE(shape->mDrawnShape) << shape->mUID;
    }
    EXPECT_FLOAT_EQ(box->mPosition.y, 20.0f);
    EXPECT_EQ(portal->mPortalNumber, 1);
    EXPECT_FLOAT_EQ(portal->mFacing.x, -1.0f);
    EXPECT_EQ(level->mStartTypes[0], 2);
    EXPECT_FLOAT_EQ(level->mStartPoints[0].x, 20.0f);
    EXPECT_EQ(level->mStartTypes[4], 9) << "enemies start at 4";
    EXPECT_FLOAT_EQ(level->mLevX, 120.0f);
    EXPECT_FLOAT_EQ(level->mLevTime, 75.0f);
    EXPECT_FLOAT_EQ(level->mTimeLeft, 75.0f);
    EXPECT_FLOAT_EQ(level->mExitPortal->mPosition.x, 90.0f);
    EXPECT_FLOAT_EQ(level->mLightManager->mFogColor.w, 0.4f);
    EXPECT_EQ(level->mRebindCountdown, 4);

    // The load's finishing paints every shape, which gives it its
    // material's mass (at least 0.002), friction and bounce.
    EXPECT_FLOAT_EQ(box->mMass, 0.002f);
    EXPECT_EQ(box->mSurfaceFriction, gMaterialTypes[box->mMaterialType].friction);
    EXPECT_EQ(box->mSurfaceBounce, gMaterialTypes[box->mMaterialType].bounce);

    // Start points are written from the characters in play and not from the loaded start points.
    // Without this step the second file would lack them.
    PlaceCharactersFromStartPoints();
    level->Save();
    const std::string second = ReadBytes(UserContainer());
    // The binary part before the level text and its length: the outlines
    // come back with the points their long edges were given.
    const size_t firstText = first.find("<Level");
    ASSERT_NE(firstText, std::string::npos);
    // The text may start later only by the points that were added: (160 - 4) + (24 - 4) = 176
    // records. Any other shift would mean a further change in the binary part.
    ASSERT_EQ(second.find("<Level"), firstText + (160u - 4u + 24u - 4u) * kLinePointRecordSize);
    EXPECT_FALSE(second == first);

    // From then on a reload and a save write the same bytes.
    DropLevel();
    NewLevel();
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    level->Load("lev0_0.xml", 1);
    PlaceCharactersFromStartPoints();
    level->Save();
    const std::string third = ReadBytes(UserContainer());
    // The sizes are compared first, so a difference in length is reported with its two numbers.
    // The contents are compared inside EXPECT_TRUE, which keeps gtest from printing both
    // containers.
    ASSERT_EQ(third.size(), second.size());
    EXPECT_TRUE(WithoutTopPlacement(third) == WithoutTopPlacement(second))
        << "a third save writes the same bytes, but for the top strips' new placement";
}

// Follows a pair through the file: in memory the brothers are pointers, in the XML they are a
// count and UIDs, and the load turns them back into pointers in both directions.
TEST_F(LevelFiles, APortalPairSavesItsOwnAttributesFirstAndComesBackLinked)
{
    Portal* first = nullptr;
    Portal* second = nullptr;
    // The helper makes the two portals with UIDs 12 and 13, but the test adds them to the level
    // itself; the save writes the level's objects.
    Portal::MakeEditorPair(VectorSet(40.0f, 20.0f, 0.0f, 0.0f), 12, 13, &first, &second);
    first->mPortalColorNumber = 4;
    second->mPortalColorNumber = 4;
    level->mObjects.push_back(first);
    level->mObjects.push_back(second);
    level->Save();

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile((user + "UserLevels/lev0_0.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement("FlipPortal");
    ASSERT_NE(element, nullptr);
    // tinyxml2 keeps attributes in document order, so walking on from the first one checks the
    // order as well as the names.
    const char* const order[] = {"mPortalType", "mPortalNumber", "mFacingx", "mFacingy", "mPortalColorNumber"};
    const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
    for (const char* name : order)
    {
        ASSERT_NE(attribute, nullptr);
        EXPECT_STREQ(attribute->Name(), name);
        attribute = attribute->Next();
    }
    EXPECT_STREQ(element->Attribute("mPortalBrother_count"), "1");
    EXPECT_STREQ(element->Attribute("mPortalBrother_UID0"), "13");

    DropLevel();
    NewLevel();
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    level->Load("lev0_0.xml", 1);
    ASSERT_EQ(level->mObjects.size(), 2u);
    auto* a = dynamic_cast<Portal*>(level->mObjects[0]);
    auto* b = dynamic_cast<Portal*>(level->mObjects[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Brother(), b);
    EXPECT_EQ(b->Brother(), a);
    EXPECT_EQ(a->mPortalType, 1);
    EXPECT_EQ(b->mPortalNumber, 1);
    EXPECT_FLOAT_EQ(a->mFacing.x, -1.0f);
    EXPECT_FLOAT_EQ(b->mFacing.x, 1.0f);
    EXPECT_EQ(a->mMeshType, kMeshPortal);
    EXPECT_EQ(b->mPortalColorNumber, 4);
}

// A brother is optional. The level is loaded straight from its XML, which is enough because a
// portal needs no outline from a container.
TEST_F(LevelFiles, AFlipPortalWithoutABrotherLoadsAndCarriesNothing)
{
    WriteText(user + "UserLevels/lone.xml", R"(<Level>
  <FlipPortal mPortalType="1" mPortalNumber="0" mFacingx="-1" mFacingy="0" mPortalColorNumber="99" UID="3" mesh_type="7" x="40" y="20"/>
</Level>)");
    level->Load("lone.xml", 1);
    ASSERT_EQ(level->mObjects.size(), 1u);
    auto* portal = dynamic_cast<Portal*>(level->mObjects[0]);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->Brother(), nullptr);
    EXPECT_EQ(portal->mPortalColorNumber, 99) << "kept as the file says; its colour falls back when drawn";
    // Transport with no brother must return without carrying anything, but it still updates the
    // portal's own opening, which is centred on x 40.
    portal->Transport(1.0f / 60.0f, 0);
    EXPECT_FLOAT_EQ(portal->mOpeningA.x, 40.0f) << "its own frame is kept, nothing is carried";
}

TEST_F(LevelFiles, AUserLevelNeverSavedStartsFromACopyOfTheTemplate)
{
    AddShape(1, kMeshStatic, 64.0f, 4.0f, 10.0f, 0.0f);
    AddCharacter(0, 2, 20.0f, 10.0f);
    level->Save();
    const std::string templateBytes = ReadBytes(UserContainer());
    // A level saved a moment ago serves as the template, so the copy can be compared with known
    // bytes.
    WriteBytes(assets + "Levels/empty_level.txt.le", templateBytes);
    DropLevel();
    NewLevel();

    // Id 5 stands for lev0_4, for which no file exists yet. Reading it first copies the template
    // into the user folder, then loads the copy and writes its XML beside it.
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_4.xml", 5));
    EXPECT_EQ(ReadBytes(user + "UserLevels/lev0_4.txt.le"), templateBytes) << "the copy stays in the user folder";
    EXPECT_TRUE(Exists(user + "UserLevels/lev0_4.xml"));
    EXPECT_EQ(gLineObjects.size(), 1u);
    level->Load("lev0_4.xml", 5);
    EXPECT_EQ(level->mObjects.size(), 1u);

    // An empty user file counts as never saved.
    WriteBytes(user + "UserLevels/lev0_5.txt.le", "");
    EXPECT_TRUE(LoadLineObjectsOneFile("lev0_5.xml", 6));
    EXPECT_EQ(ReadBytes(user + "UserLevels/lev0_5.txt.le"), templateBytes);

    // A container that exists but cannot be read is reported, never replaced.
    std::filesystem::create_directories(user + "UserLevels/lev0_6.txt.le");
    // A folder in the file's place exists but cannot be read as a file. That must not count as
    // never saved, or the template would take the place of a player's level.
    EXPECT_FALSE(LoadLineObjectsOneFile("lev0_6.xml", 7));
    EXPECT_TRUE(std::filesystem::is_directory(user + "UserLevels/lev0_6.txt.le"));
}

TEST_F(LevelFiles, SavingAShippedLevelWritesTheParticleBehavioursWithIt)
{
    // The fixture makes only the Levels folder, and the behaviours file needs this one.
    std::filesystem::create_directories(assets + "FX");
    gCurrentLevelId = 0;
    AddShape(1, kMeshStatic, 64.0f, 4.0f, 10.0f, 0.0f);
    // The developers' particle page tuned a behaviour while editing.
    particles.mBehaviors[107].mGravity = -0.25f;
    // Copies behaviour 107 onto 108, so both must carry the new gravity in the file; behaviour 5
    // stands for those that were not touched.
    particles.CopyBehavior(107, 108);
    level->Save();
    ASSERT_TRUE(Exists(assets + "Levels/fluiddata.xml"));
    ASSERT_TRUE(Exists(assets + "FX/particle_behaviors.xml"));

    // What a later start reads back.
    ParticleManager reread;
    EXPECT_FLOAT_EQ(reread.mBehaviors[107].mGravity, -0.25f);
    EXPECT_FLOAT_EQ(reread.mBehaviors[108].mGravity, -0.25f);
    EXPECT_FLOAT_EQ(reread.mBehaviors[5].mStartSize, particles.mBehaviors[5].mStartSize);
}

TEST_F(LevelFiles, AStoryLevelIsReadFromItsContainerWithoutWritingIntoTheAssets)
{
    gCurrentLevelId = 0;
    AddShape(1, kMeshStatic, 64.0f, 4.0f, 10.0f, 0.0f);
    level->Save();
    const std::string xml = assets + "Levels/p1_mode_0_world_0_level_0.xml";
    ASSERT_TRUE(Exists(assets + "Levels/p1_mode_0_world_0_level_0_lines.txt.le"));
    // With the XML gone, the text can come only from the container. The load below shows that it
    // is taken from memory, and the check before it that the file is not written again.
    std::filesystem::remove(xml);
    DropLevel();
    NewLevel();

    ASSERT_TRUE(LoadLineObjectsOneFile("p1_mode_0_world_0_level_0.xml", 0));
    EXPECT_FALSE(Exists(xml));
    level->Load("p1_mode_0_world_0_level_0.xml", 0);
    EXPECT_EQ(level->mObjects.size(), 1u);

    // A missing story container creates nothing in the assets.
    ui.mLevel = 7;
    // For id 0 the path follows the UI's numbers, so the level is changed there as well as in the
    // name passed in.
    EXPECT_FALSE(LoadLineObjectsOneFile("p1_mode_0_world_0_level_7.xml", 0));
    EXPECT_FALSE(Exists(assets + "Levels/p1_mode_0_world_0_level_7_lines.txt.le"));
}

TEST_F(LevelFiles, ALevelWithoutLineObjectsWritesACountOfZero)
{
    level->Save();
    const std::string bytes = ReadBytes(UserContainer());
    // The smallest header is 12 bytes: the line count, the -1 that stands for no liquid, and the
    // text length. With no line objects there are no owner ids between them.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(IntAt(bytes, 0), 0);
    EXPECT_EQ(IntAt(bytes, 4), -1) << "no liquid";
    EXPECT_EQ(static_cast<size_t>(IntAt(bytes, 8)), bytes.size() - 12);
    EXPECT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    EXPECT_TRUE(gLineObjects.empty());
}

// Damages a good container in one place at a time. A refusal has to leave nothing half loaded, and
// the good file must still load at the end.
TEST_F(LevelFiles, DamagedContainersAreRefusedWhole)
{
    BuildSampleLevel();
    level->Save();
    const std::string good = ReadBytes(UserContainer());
    const size_t lines = 4 + 2 * 4;                // count and two owner ids
    const size_t firstPoints = lines;              // P of line object 0
    // Each line object takes 4 + 4 * 48 = 196 bytes. The point counts are therefore at 12 and 208,
    // the liquid block at 404 and the text length at 408.
    const size_t secondPoints = lines + 4 + 4 * 48;
    const size_t liquid = secondPoints + 4 + 4 * 48;
    const size_t text = liquid + 4;
    // These two checks prove the offsets above against the real file. If the layout changed, the
    // patches would otherwise hit other fields and be refused for the wrong reason.
    ASSERT_EQ(IntAt(good, liquid), -1);
    ASSERT_EQ(static_cast<size_t>(IntAt(good, text)), good.size() - text - 4);

    // The outlines, their owner ids and the name of the held text must all be empty after a
    // refusal, so that a following Level::Load cannot use part of a damaged file.
    auto refused = [&](const std::string& bytes, const std::string& what) {
        WriteBytes(UserContainer(), bytes);
        EXPECT_FALSE(LoadLineObjectsOneFile("lev0_0.xml", 1)) << what;
        EXPECT_TRUE(gLineObjects.empty()) << what;
        EXPECT_TRUE(gLineObjectOwnerIds.empty()) << what;
        EXPECT_TRUE(gLevelXmlName.empty()) << what;
    };
    // Every cut of the file ends before something it announces (an empty
    // file would be taken for a level never saved).
    for (size_t length = 1; length < good.size(); length += (length < text + 8 ? 1 : 211))
    {
        // Up to eight bytes past the text offset each length is tried, so a cut falls inside every
        // count, id and record. The text itself is sampled in steps of 211 bytes, since any cut
        // there breaks its announced length in the same way.
        refused(good.substr(0, length), "cut at " + std::to_string(length));
    }
    struct Patch
    {
        size_t offset;
        int32_t value;
        const char* what;
    };
    // The large point count also guards the size arithmetic: 0x40000000 records of 48 bytes are 12
    // times 2 to the 32nd, which would wrap to 0 in 32 bits and seem to fit the file.
    const Patch patches[] = {
        {0, -1, "negative line count"},
        {0, 501, "more line objects than the reader takes"},
        {0, 0x7fffffff, "a line count beyond the file"},
        {firstPoints, -1, "negative point count"},
        {firstPoints, 5001, "more points than a line object holds"},
        {secondPoints, 0x40000000, "a point count beyond the file"},
        {firstPoints + 4, 0x7fc00000, "a point position that is not a number"},
        {firstPoints + 8, 0x7f000000, "a point far outside any level"},
        {text, -5, "negative text length"},
        {text, 0x7fffffff, "text longer than the file"},
    };
    for (const Patch& patch : patches)
    {
        // Each patch starts from the good bytes, so a refusal is due to that one value.
        std::string bytes = good;
        PutInt(bytes, patch.offset, patch.value);
        refused(bytes, patch.what);
    }
    // Liquid blocks that do not fit the grid.
    for (const std::pair<int32_t, int32_t>& size : {std::pair<int32_t, int32_t>{513, 1}, {1, 257}, {2, -1}})
    {
        std::string bytes = good.substr(0, liquid);
        // Makes room for the width and height that PutInt then writes; a block with liquid holds
        // both where the dry level has a single -1.
        bytes.append(8, '\0');
        PutInt(bytes, liquid, size.first);
        PutInt(bytes, liquid + 4, size.second);
        // Data for four cells at three 4-byte values each, 48 bytes. The good length and text
        // follow, so the rest of the file stays well formed.
        bytes.append(static_cast<size_t>(4 * 3 * 4), '\0');
        bytes += good.substr(text);
        refused(bytes, "liquid block " + std::to_string(size.first) + " x " + std::to_string(size.second));
    }

    // The good file still loads after all of them.
    WriteBytes(UserContainer(), good);
    EXPECT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    EXPECT_EQ(gLineObjects.size(), 2u);
}

// A damaged level that loads anyway says so: every value the readers
// refuse, clamp or leave dry, every object they cannot build and every link
// that names nothing gets one error or warning line naming the file.
TEST_F(LevelFiles, ADamagedLevelThatLoadsNamesItsFileForEveryRepair)
{
    // Captures from here on; the lines are read at the end, after both the container and the level
    // text have been loaded.
    LogCapture log;

    // The sample level with liquid; without a window its block is saved
    // whole and dry (the liquid tests on the images check the cells).
    BuildSampleLevel();
    level->mHasLiquid = 1;
    level->Save();
    const std::string good = ReadBytes(UserContainer());
    const size_t firstPoints = 4 + 2 * 4;
    const size_t liquid = firstPoints + 2 * (4 + 4 * 48);
    const int32_t width = IntAt(good, liquid);
    // The damage below goes into liquid cell 1, so the grid must have more than one cell in its
    // first row.
    ASSERT_GT(width, 1);
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(IntAt(good, liquid + 4));
    // After the width and height come three 4-byte values for each cell, then the text length.
    const size_t text = liquid + 8 + 3 * 4 * cells;
    ASSERT_EQ(static_cast<size_t>(IntAt(good, text)), good.size() - text - 4);

    // A top-strip coordinate and a water amount that are no numbers, and a
    // level text with damage of every kind.
    std::string bytes = good.substr(0, text);
    // The 4 skips the point count and the 32 leads to the top-strip coordinate of the first record
    // of shape 3.
    PutInt(bytes, firstPoints + 4 + 32, 0x7fc00000);
    // The 8 skips the width and height; the amounts come first in the block, so 4 * 1 is the
    // amount of cell 1.
    PutInt(bytes, liquid + 8 + 4 * 1, 0x7fc00000);
    // Each element carries at least one fault that must not stop the load: values that are no
    // numbers or out of range, a pickup before its count, a start point past the last, links past
    // their count or to no object, a joint type that makes no joint, a mesh without an outline and
    // an unknown element. UIDs 3 and 5 have outlines in the container, so these two objects
    // remain.
    const std::string xml = R"(<Level>
  <Level_Dimensions levx="nan" levy="60"/>
  <LevelRate therate="99999999999"/>
  <Pickup0 x="5" y="5" ptype="150"/>
  <Pickup_count numpickups="0"/>
  <Start_Point31 x="30" y="20" chtype="1"/>
  <GO_Mesh UID="3" mesh_type="1" x="64" y="4" mass="heavy" materialtype="999" mObjects_count="1" mObjects_UID0="77" mObjects_UID4="5"/>
  <GO_Mesh UID="5" mesh_type="3" joint_type="7" x="70" y="20" mPistonBrother_count="2" mPistonBrother_UID0="3"/>
  <GO_Mesh UID="99" mesh_type="1" x="10" y="10"/>
  <Weather kind="rain"/>
</Level>)";
    // Room for the text length, which PutInt writes at the offset where the old one stood.
    bytes.append(4, '\0');
    PutInt(bytes, text, static_cast<int32_t>(xml.size()));
    bytes += xml;
    WriteBytes(UserContainer(), bytes);
    DropLevel();
    NewLevel();

    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    // A bad strip coordinate is repaired to 0, while a bad point position, as in the test above,
    // refuses the whole container.
    EXPECT_EQ((*gLineObjects[0])[0]->mTopU, 0.0f) << "read as 0";
    level->Load("lev0_0.xml", 1);
    ASSERT_EQ(level->mObjects.size(), 2u);
    // "heavy" reads as atof reads it, 0: no body; the finishing then gives
    // the painted shape its material's mass.
    EXPECT_EQ(level->mObjects[0]->mBody, nullptr) << "read as atof reads it";
    EXPECT_GE(level->mObjects[0]->mMass, 0.002f);
    // The nan is refused and the size the new level came with stays.
    EXPECT_EQ(level->mLevX, 256.0f);

    struct Expected
    {
        const char* file;
        const char* text;
    };
    const Expected expected[] = {
        {"UserLevels/lev0_0.txt.le", "1 outline points with a top-strip coordinate or edge value that is no number"},
        {"UserLevels/lev0_0.txt.le", "1 liquid cells whose amount or extra value is no number left dry"},
        {"UserLevels/lev0_0.xml", "Level_Dimensions levx=\"nan\" is not a finite number; keeping 256"},
        {"UserLevels/lev0_0.xml", "LevelRate therate=\"99999999999\" is not a whole number an int holds"},
        {"UserLevels/lev0_0.xml", "Pickup0 comes before Pickup_count or beyond its count of 0; ignored"},
        {"UserLevels/lev0_0.xml", "Start_Point31: only the first 30 start points are read"},
        {"UserLevels/lev0_0.xml", "GO_Mesh 3: mass=\"heavy\" is not a number; read as 0"},
        {"UserLevels/lev0_0.xml", "GO_Mesh 3: materialtype 999 is outside the material table"},
        {"UserLevels/lev0_0.xml", "GO_Mesh 3: 1 mObjects_UID entries beyond its count of 1"},
        {"UserLevels/lev0_0.xml", "object 3 links to UID 77, which names no object"},
        {"UserLevels/lev0_0.xml", "GO_Mesh 5: mPistonBrother_count is 2 but only 1 of its entries are there"},
        {"UserLevels/lev0_0.xml", "part 5: joint_type 7 makes no joint"},
        {"UserLevels/lev0_0.xml", "GO_Mesh 99: no outline of three points or more in the container; left out"},
        {"UserLevels/lev0_0.xml", "element Weather is not part of a level; ignored"},
    };
    const std::vector<std::string> lines = log.Lines();
    for (const Expected& e : expected)
    {
        int found = 0;
        for (const std::string& line : lines)
        {
            if (line.find(e.text) == std::string::npos)
            {
                continue;
            }
            ++found;
            // A captured line begins with its severity digit and a space; 1 and 2 are the errors
            // and warnings.
            const bool severe = line.rfind("1 ", 0) == 0 || line.rfind("2 ", 0) == 0;
            EXPECT_TRUE(severe) << line;
            // The file's name has to start at index 2, right after the digit and the space, and
            // end in a colon.
            EXPECT_EQ(line.find(std::string(e.file) + ": "), 2u) << line;
        }
        // Exactly one line for each repair: none would hide the damage, and a second would mean
        // the same fault is reported twice.
        EXPECT_EQ(found, 1) << e.text;
    }
}

// A level size at or below 0 or beyond any grid keeps the value the level
// had, named with the file; a document whose root is not <Level> is no
// level and is refused, named likewise.
TEST_F(LevelFiles, ALevelSizeOutsideItsRangeAndAForeignRootAreRefusedAndNamed)
{
    struct SizeCase
    {
        const char* levx;
        float expected;
        const char* logged; // the line's text after the file, or null
    };
    // The range leaves out 0 and includes 4096. The logged number is the parsed value, so 1e30
    // appears as 1e+30.
    const SizeCase cases[] = {
        {"200", 200.0f, nullptr},
        {"4096", 4096.0f, nullptr},
        {"-40", 256.0f, "Level_Dimensions levx -40 is outside 0 to 4096; keeping 256"},
        {"0", 256.0f, "Level_Dimensions levx 0 is outside 0 to 4096; keeping 256"},
        {"1e30", 256.0f, "Level_Dimensions levx 1e+30 is outside 0 to 4096; keeping 256"},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.levx);
        // A new capture for each case, so the counts below hold the lines of one load.
        LogCapture log;
        // The same level is used for all cases. Without this the size a good case left behind
        // would be the one a refused case keeps.
        level->mLevX = 256.0f;
        WriteText(user + "UserLevels/size.xml",
                  std::string("<Level>\n  <Level_Dimensions levx=\"") + c.levx + "\" levy=\"-1\"/>\n</Level>");
        level->Load("size.xml", 1);
        EXPECT_EQ(level->mLevX, c.expected);
        EXPECT_EQ(level->mLevY, 128.0f) << "levy -1 keeps the size the level had";
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.LinesWith(std::string("1 UserLevels/size.xml: ") + c.logged).size(), 1u);
        }
        EXPECT_EQ(log.LinesWith("levy -1 is outside").size(), 1u);
        // The levy of -1 is refused in each case and gives one line; a refused levx adds the
        // second.
        EXPECT_EQ(log.LinesWith("Level_Dimensions").size(), c.logged != nullptr ? 2u : 1u);
    }

    LogCapture log;
    WriteText(user + "UserLevels/other.xml", "<Progress><Level_Dimensions levx=\"100\"/></Progress>");
    // A refused document is reported by throwing a string, as are the broken and missing files of
    // the next test.
    EXPECT_THROW(level->Load("other.xml", 1), const char*);
    EXPECT_EQ(log.LinesWith("1 UserLevels/other.xml: the root element is <Progress>, not <Level>; the level is not "
                            "loaded")
                  .size(),
              1u);
}

TEST_F(LevelFiles, TheLevelReaderTakesWhatItKnowsAndLeavesTheRest)
{
    // Only the outline of UID 4 is among the line objects.
    GO_Mesh* shape = AddShape(4, kMeshStatic, 10.0f, 10.0f, 1.0f, 0.0f);
    // The mesh is removed from the level before it is deleted, so the level keeps no dangling
    // pointer. Its outline stays in gLineObjects, which is all this test wants of it.
    level->mObjects.clear();
    delete shape;
    level->mLightManager->mFogColor = VectorSet(0.5f, 0.5f, 0.5f, 1.0f);
    // The order and spelling of the elements matter here: one pickup stands before the count and
    // one after it, Start_Point03 must not replace Start_Point3, and Start_Point30 is one past the
    // last index, 29.
    WriteText(user + "UserLevels/edge.xml", R"(<Level>
  <Pickup0 x="5" y="5" ptype="150" ptime="1" ptimemax="2"/>
  <Pickup_count numpickups="2"/>
  <Pickup1 x="7" y="8" ptype="182" ptime="3" ptimemax="4"/>
  <Available_Characters hotdog="1" meatball="1"/>
  <Start_Point3 x="30" y="20" chtype="1"/>
  <Start_Point03 x="31" y="21" chtype="2"/>
  <Start_Point30 x="32" y="22" chtype="3"/>
  <GO_Mesh UID="4" mesh_type="1" x="10" y="10"/>
  <GO_Mesh UID="5" mesh_type="3" joint_type="7" x="70" y="20" mPistonBrother_count="2" mPistonBrother_UID0="3"/>
  <GO_Mesh UID="99" mesh_type="1" x="10" y="10"/>
  <GO_Mesh UID="4" mesh_type="0" x="10" y="10"/>
  <Level_Dimensions levx="nan" levy="50"/>
</Level>)");
    level->Load("edge.xml", 1);
    EXPECT_EQ(level->mAvailableCharacters[2], 1) << "a level without fruit gets cherry";
    EXPECT_EQ(level->mAvailableCharacters[6], 1);
    EXPECT_EQ(level->mStartTypes[3], 1);
    EXPECT_FLOAT_EQ(level->mStartPoints[3].x, 30.0f);
    // UIDs 5 and 99 have no outline here, and the second element with UID 4 has mesh type 0 and
    // adds no object.
    EXPECT_EQ(level->mObjects.size(), 1u) << "only the mesh whose outline is in the container";
    EXPECT_FLOAT_EQ(level->mLevX, 256.0f) << "a number that is not finite is ignored";
    EXPECT_FLOAT_EQ(level->mLevY, 50.0f);
    int32_t placed = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& emitter = particles.mEmitters[i];
        if (emitter.mActive != 0 && emitter.mPickup != 0)
        {
            ++placed;
            EXPECT_EQ(emitter.mId, 182);
            EXPECT_FLOAT_EQ(emitter.mPulseTime, 3.0f);
            EXPECT_FLOAT_EQ(emitter.mPulsePeriod, 4.0f);
        }
    }
    // Pickup1 is taken because its index is below the count of 2 already read; Pickup0 came while
    // no count was known.
    EXPECT_EQ(placed, 1) << "a pickup before its count is ignored";
    EXPECT_EQ(level->mHasSpecialPickup, 1);
    EXPECT_FLOAT_EQ(level->mLightManager->mFogColor.x, 0.5f) << "a document without fog keeps the fog";
    level->LoadLighting("edge.xml", 1);
    // Load and LoadLighting treat a document without fog differently: the first leaves the light
    // manager's colour alone, the second sets its last component to 0.
    EXPECT_FLOAT_EQ(level->mLightManager->mFogColor.w, 0.0f) << "the lighting alone clears it";

    WriteText(user + "UserLevels/broken.xml", "<Level><LevelRate");
    EXPECT_THROW(level->Load("broken.xml", 1), const char*);
    EXPECT_THROW(level->Load("missing.xml", 1), const char*);
    EXPECT_THROW(level->LoadLighting("missing.xml", 1), const char*);
}

// Every float of a level file is read by the rule its objects' elements
// always had, which stored files rely on: as atof reads it, text that holds
// no number as 0, and what no float can hold refused; the level's own
// elements follow it too, and a second reading of the lights says nothing.
TEST_F(LevelFiles, TheLevelsOwnNumbersFollowTheRuleOfItsObjects)
{
    struct Case
    {
        const char* text;
        float expected;
        const char* line; // the end of the one line a damaged value gets
    };
    const Case cases[] = {
        {"heavy", 0.0f, "is not a number; read as 0.000000"},
        {"12abc", 12.0f, "is not a number; read as 12.000000"},
        {" 7 ", 7.0f, nullptr},
        {"0x10", 16.0f, nullptr},
        {"1e40", 120.0f, "is not a finite number; keeping 120.000000"},
        {"nan", 120.0f, "is not a finite number; keeping 120.000000"},
    };
    // Runs each text through three readers, an object's mass, the level's time and the fog's red,
    // and expects the same number from all three.
    for (const Case& c : cases)
    {
        const std::string quoted = std::string("=\"") + c.text + "\"";
        tinyxml2::XMLDocument document;
        const std::string element = "<GO_Mesh UID=\"3\" mass" + quoted + "/>";
        ASSERT_EQ(document.Parse(element.c_str()), tinyxml2::XML_SUCCESS);
        GameObject object;
        // All three start at 120, so a refused value shows as 120 and cannot be mistaken for the 0
        // that text without a number gives.
        object.mMass = 120.0f;
        object.ReadXmlAttributes(document.FirstChildElement());

        WriteText(user + "UserLevels/numbers.xml",
                  "<Level><LevelTime levtime" + quoted + "/><fog r" + quoted + "/></Level>");
        DropLevel();
        NewLevel();
        ASSERT_FLOAT_EQ(level->mLevTime, 120.0f);
        level->mLightManager->mFogColor.x = 120.0f;
        // Starts after the object has been read, so the object's own line for the same text is not
        // counted.
        LogCapture log;
        level->Load("numbers.xml", 1);
        EXPECT_EQ(level->mLevTime, object.mMass) << c.text;
        EXPECT_EQ(level->mLevTime, c.expected) << c.text;
        // The load has already set the fog, so it goes back to 120 to show that the second reading
        // sets it by itself.
        level->mLightManager->mFogColor.x = 120.0f;
        level->LoadLighting("numbers.xml", 1);
        EXPECT_EQ(level->mLightManager->mFogColor.x, c.expected) << c.text;

        const size_t lines = c.line != nullptr ? 1 : 0;
        const std::string levtime = "LevelTime levtime" + quoted + " ";
        const std::string fog = "fog r" + quoted + " ";
        EXPECT_EQ(log.LinesWith(levtime).size(), lines) << c.text;
        // Counted after both readings: one line in all means that Load reported the value and
        // LoadLighting did not repeat it.
        EXPECT_EQ(log.LinesWith(fog).size(), lines) << c.text << ": the lighting read alone says nothing";
        if (c.line != nullptr)
        {
            EXPECT_EQ(log.LinesWith(levtime + c.line).size(), 1u) << c.text;
        }
    }
}

// A save with a publish request also fills the workshop's buffers with the file just written and
// the level's image, and moves gWorkshopState from 0 to 1.
TEST_F(LevelFiles, PublishingHandsTheSavedLevelAndAPaddedImageToTheWorkshop)
{
    AddShape(1, kMeshStatic, 64.0f, 4.0f, 10.0f, 0.0f);
    level->mName = "lev0_0";
    level->mTitle = "Hill";
    level->mPublishRequest = 1;
    WriteText(user + "UserLevels/lev0_0_image.txt", "abc");
    gWorkshopState = 0;
    level->Save();
    EXPECT_EQ(gWorkshopState, 1) << "publishing was requested";
    EXPECT_EQ(gPublishFileName, "UserLevels/lev0_0.txt.le");
    EXPECT_EQ(gPublishImageName, "UserLevels/lev0_0_image.txt");
    EXPECT_EQ(gPublishTitle, "Hill");
    const std::string saved = ReadBytes(UserContainer());
    EXPECT_TRUE(std::string(gFileTransferBuffer.begin(), gFileTransferBuffer.end()) == saved);
    // A short image is handed over as far as it goes, the rest cleared.
    ASSERT_EQ(gPublishImageBuffer.size(), static_cast<size_t>(kPublishImageSize));
    // The image file holds 3 bytes, so indices 0 to 2 carry it and everything from 3 on must be 0,
    // with nothing left over from an earlier image.
    EXPECT_EQ(gPublishImageBuffer[0], 'a');
    EXPECT_EQ(gPublishImageBuffer[2], 'c');
    EXPECT_EQ(gPublishImageBuffer[3], 0);
    EXPECT_EQ(gPublishImageBuffer.back(), 0);

    // Without an image the thumbnail is blank, and the level still goes.
    std::filesystem::remove(user + "UserLevels/lev0_0_image.txt");
    // The state goes back to 0 so that the next 1 comes from the second save. The request is still
    // set on the level and needs no renewal.
    gWorkshopState = 0;
    level->Save();
    EXPECT_EQ(gWorkshopState, 1) << "publishing was requested";
    EXPECT_EQ(gPublishImageBuffer[0], 0);
    // This global outlives the fixture, so it is put back for the tests that follow.
    gWorkshopState = 0;
}

TEST_F(LevelFiles, StartPointsAreWrittenInsideTheAreaAndAtMostThirty)
{
    AddCharacter(0, 2, 256.0f, 10.0f); // on the right edge: not written
    AddCharacter(1, 3, 10.0f, 0.0f);   // on the bottom edge: not written
    AddCharacter(2, 1, 12.0f, 12.0f);
    for (int32_t slot = 3; slot < 30; ++slot)
    {
        // Fills slots 3 to 29 with 27 enemies at x 13 to 39, all inside the area. Enemies are
        // numbered from 4 and the last number is 29, so 26 of them fit and the 27th is dropped.
        AddCharacter(slot, 8, 10.0f + slot, 20.0f);
    }
    level->Save();
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    const std::string& xml = gLevelXmlText;
    EXPECT_EQ(xml.find("<LevelBackground"), std::string::npos) << "no world, no background";
    EXPECT_NE(xml.find("<Start_Point0 x=\"12.000000\""), std::string::npos);
    // The two characters on the edges use up no number: the third character becomes Start_Point0,
    // and no other hero follows.
    EXPECT_EQ(xml.find("<Start_Point1 "), std::string::npos);
    EXPECT_NE(xml.find("<Start_Point4 "), std::string::npos);
    EXPECT_NE(xml.find("<Start_Point29 "), std::string::npos);
    EXPECT_EQ(xml.find("<Start_Point30 "), std::string::npos) << "the reader keeps 30; more are not written";
}

// Placed pickups come back from a save where they were, with their pulse;
// the sparkles a pulsing pickup throws off and the ones a magic pickup
// sends into its taker are no pickups of the level and are not written.
TEST_F(LevelFiles, PlacedPickupsRoundTripWithoutTheirSparkles)
{
    const float saved = Globals::gElapsedTime;
    // The emitters need a frame time to advance by; it matches the step passed to Update below and
    // is restored once the frames have run.
    Globals::gElapsedTime = 1.0f / 60.0f;
    const struct
    {
        int32_t id;
        float x;
        float y;
        float time;
        float period;
    } placed[] = {{132, 20.0f, 10.0f, 0.0f, 2.0f}, {133, 30.0f, 12.0f, 1.0f, 2.0f}, {136, 40.0f, 9.0f, 0.5f, 2.0f},
                  {182, 50.0f, 11.0f, 0.0f, 0.0f}};
    for (const auto& p : placed)
    {
        ParticleEmitter* pickup = AddEffect(p.id, VectorSet(p.x, p.y, 0.0f, 0.0f));
        pickup->mPulseTime = p.time;
        pickup->mPulsePeriod = p.period;
    }
    // The taker must outlive the update loop, because the magic pickup keeps a pointer to it.
    GO_Character taker(2, 0, false);
    taker.mCentre = VectorSet(60.0f, 10.0f, 0.0f, 0.0f);
    ParticleEmitter* magic = AddEffect(133, VectorSet(61.0f, 10.0f, 0.0f, 0.0f));
    magic->mTarget = &taker;
    // The pulsing pickups sparkle; the magic pickup is granted.
    int32_t sparkles = 0;
    // Stops at the first frame with a sparkle, so sparkles are still alive when the level is
    // saved. The limit of 120 frames is 2 seconds, one full pulse period.
    for (int32_t frame = 0; frame < 120 && sparkles == 0; ++frame)
    {
        particles.Update(1.0f / 60.0f);
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = particles.mEmitters[i];
            // Sparkles carry mPickup 1 just as placed pickups do, so the flag alone cannot keep
            // them out of a save; the test tells them apart by their id.
            sparkles += e.mActive > 0 && e.mId == 171 && e.mPickup == 1 ? 1 : 0;
        }
    }
    // Restored before the first ASSERT that can end the test, so a failure does not leave the
    // changed frame time to later tests.
    Globals::gElapsedTime = saved;
    ASSERT_GT(sparkles, 0);
    ASSERT_EQ(magic->mActive, 0) << "granted";
    std::vector<ParticleEmitter> expected;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = particles.mEmitters[i];
        if (e.mActive > 0 && e.mId != 171)
        {
            // Copies the emitter, because the load afterwards uses the same pool and would change
            // it behind a pointer. The pulse times are those after the frames above, the ones the
            // save writes.
            expected.push_back(e);
        }
    }
    ASSERT_EQ(expected.size(), std::size(placed));

    level->Save();
    DropLevel();
    NewLevel();
    ASSERT_TRUE(LoadLineObjectsOneFile("lev0_0.xml", 1));
    level->Load("lev0_0.xml", 1);
    std::vector<const ParticleEmitter*> loaded;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        if (particles.mEmitters[i].mActive > 0)
        {
            loaded.push_back(&particles.mEmitters[i]);
        }
    }
    // Equal counts mean that no sparkle was saved and that no emitter from before the load is left
    // beside the loaded ones.
    ASSERT_EQ(loaded.size(), expected.size());
    for (const ParticleEmitter& e : expected)
    {
        SCOPED_TRACE(e.mId);
        // Matches by id and position, since a reloaded pickup need not sit in the same slot of the
        // pool.
        const auto match = std::find_if(loaded.begin(), loaded.end(), [&](const ParticleEmitter* l) {
            return l->mId == e.mId && l->mPickup == 1 && std::fabs(l->mPosition.x - e.mPosition.x) < 1e-4f &&
                   std::fabs(l->mPosition.y - e.mPosition.y) < 1e-4f;
        });
        // An ASSERT, because the iterator is dereferenced right after it.
        ASSERT_NE(match, loaded.end());
        EXPECT_NEAR((*match)->mPulseTime, e.mPulseTime, 1e-5f);
        EXPECT_NEAR((*match)->mPulsePeriod, e.mPulsePeriod, 1e-5f);
    }
    EXPECT_EQ(level->mHasSpecialPickup, 1) << "the token";
}
} // namespace
