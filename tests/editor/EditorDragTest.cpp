// The editor's object handling in a running level with its physics world,
// driven through controller 0's keyboard emulation on the injected keyboard:
// grabbing, dragging and dropping a shape, the portal drag, the joints a
// drag lets go, the joint menus, the grid cycle, moving a joint object, and
// the level held still under an open page.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorPage.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "support/KeyboardController.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/Physics.h"
#include "world/UIState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
class EditorDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a window the editor's own camera is the one it works with.
        mSavedPipe = gShaderPipe;
        gShaderPipe = nullptr;
    }
    void TearDown() override
    {
        // An editor left open would keep the players' slots switched off
        // for whatever runs next.
        if (editor().mActive)
        {
            editor().Close();
        }
        gShaderPipe = mSavedPipe;
    }

    Editor& editor() { return mWorld.mEditor; }
    // A shape with a body of its own, as a shape given a weight in the editor.
    GO_Mesh* Block(float left, float bottom, float right, float top)
    {
        return mWorld.WeightedBlock(left, bottom, right, top);
    }
    GameObject* Joint(int32_t kind, float x, float y, GameObject* a, GameObject* b)
    {
        return mWorld.JointObject(kind, x, y, a, b);
    }
    static bool Detached(const GameObject* joint)
    {
        return dJointGetBody(joint->mJoint, 0) == nullptr && dJointGetBody(joint->mJoint, 1) == nullptr;
    }
    // The editor opened with its camera looking at the point.
    void OpenAt(float x, float y)
    {
        editor().mCamera->mLookAt = VectorSet(x, y, 0.0f, 0.0f);
        editor().Open();
        editor().SelectNearestObject(nullptr, 1);
    }
    // One frame of the drawing page's object handling with the keys held.
    void Frame(std::initializer_list<int> keys, float dt = 1.0f / 60.0f)
    {
        mPad.Update(keys, dt);
        editor().UpdateObjectEditing(dt);
    }

    ShaderPipe* mSavedPipe = nullptr;
    ShapeDrawingWorld mWorld;
    KeyboardController mPad;
};
} // namespace

TEST_F(EditorDragTest, TheRightTriggerGrabsDragsAndDropsTheSelection)
{
    GO_Mesh* block = Block(0.0f, 0.0f, 2.0f, 2.0f);
    OpenAt(1.0f, 1.0f);
    ASSERT_EQ(editor().mSelected, block);

    Frame({SDL_SCANCODE_Z});
    EXPECT_EQ(editor().mDragged, block);
    EXPECT_EQ(block->mBeingDragged, 1);
    EXPECT_EQ(editor().mDragMode, 0);

    // The stick drags it at the camera's move speed and holds rotation back.
    Frame({SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT});
    const dReal* velocity = dBodyGetLinearVel(block->mBody);
    EXPECT_NEAR(velocity[0], editor().mCamera->mMoveSpeed, 1e-4);
    EXPECT_NEAR(velocity[1], 0.0, 1e-4);
    EXPECT_FALSE(editor().mRotateAllowed);
    EXPECT_EQ(mWorld.mPage->mDropCount, 0);

    // Let go, the shape is handed to the drawing page's alteration once.
    Frame({});
    EXPECT_EQ(editor().mDragged, nullptr);
    EXPECT_EQ(block->mBeingDragged, 0);
    EXPECT_TRUE(editor().mRotateAllowed);
    EXPECT_EQ(mWorld.mPage->mDropCount, 1);
    EXPECT_EQ(mWorld.mPage->mDroppedShapeUid, block->mUID);
    Frame({});
    EXPECT_EQ(mWorld.mPage->mDropCount, 1);
}

TEST_F(EditorDragTest, APortalIsPlacedByThreeHundredthsOfTheDrag)
{
    Portal portal;
    portal.mPosition = VectorSet(10.0f, 20.0f, 0.0f, 0.0f);
    const Vector4 drag = VectorSet(10.0f, -20.0f, 0.0f, 0.0f);
    editor().DragObject(&portal, &drag, 1);
    EXPECT_NEAR(portal.mPosition.x, 10.3f, 1e-5f);
    EXPECT_NEAR(portal.mPosition.y, 19.4f, 1e-5f);

    // Without a given velocity the left stick drives it at the camera's speed.
    Frame({SDL_SCANCODE_LEFT});
    editor().DragObject(&portal, nullptr, 1);
    EXPECT_NEAR(portal.mPosition.x, 10.3f - 0.03f * editor().mCamera->mMoveSpeed, 1e-4f);
    EXPECT_NEAR(portal.mPosition.y, 19.4f, 1e-5f);
}

TEST_F(EditorDragTest, ADragLetsGoTheLooseJointsItIsAskedToOrThatAreAnchored)
{
    struct Case
    {
        const char* what;
        int32_t detachJoints;
        float strength;
        int32_t anchor;
        bool detached;
    };
    const Case cases[] = {
        {"loose joint, detach", 1, 0.0f, 0, true},
        {"strong joint, detach", 1, 1.0f, 0, false},
        {"loose joint, no detach", 0, 0.0f, 0, false},
        {"loose anchored joint, no detach", 0, 0.0f, 1, true},
        {"strong anchored joint, no detach", 0, 1.0f, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        GO_Mesh* dragged = Block(0.0f, 0.0f, 2.0f, 2.0f);
        GO_Mesh* other = Block(2.0f, 0.0f, 4.0f, 2.0f);
        GameObject* joint = Joint(1, 2.0f, 1.0f, dragged, other);
        ASSERT_NE(joint, nullptr);
        ASSERT_FALSE(Detached(joint));
        joint->mJointStrength = c.strength;
        joint->mAnchor = c.anchor;
        const Vector4 drag = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        editor().DragObject(dragged, &drag, c.detachJoints);
        EXPECT_EQ(Detached(joint), c.detached);
    }
}

TEST_F(EditorDragTest, TheLeftTriggerOpensTheMenuOfTheSelectedJointsKind)
{
    struct Case
    {
        const char* what;
        int32_t kind;       // as the joint tool places it
        bool ropeFirst;     // its first link is a rope piece
        int32_t menu;
    };
    const Case cases[] = {
        {"hard joint", 0, false, 0}, {"pin", 1, false, 1}, {"engine", 2, false, 2},
        {"pin on a rope", 1, true, 3}, {"piston slider", 3, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        GO_Mesh* a = Block(0.0f, 0.0f, 2.0f, 2.0f);
        GO_Mesh* b = Block(2.5f, 0.0f, 4.5f, 2.0f);
        GameObject* joint = Joint(c.kind, 2.0f, 1.0f, a, b);
        ASSERT_NE(joint, nullptr);
        ASSERT_EQ(joint->LinkedObject(0), a);
        a->mIsRope = c.ropeFirst;
        OpenAt(2.0f, 1.0f);
        ASSERT_EQ(editor().mSelectedJoint, joint);

        Frame({SDL_SCANCODE_X});
        EXPECT_EQ(editor().mJointMenu, c.menu);
        EXPECT_EQ(editor().mDraggedJoint, joint);
        EXPECT_EQ(editor().mObjectMenu, -1);
        Frame({});
        EXPECT_EQ(editor().mJointMenu, -1);
        EXPECT_EQ(editor().mDraggedJoint, nullptr);
        editor().Close();
    }
}

TEST_F(EditorDragTest, FivePressesOfTheGridInputGoThroughEverySizeBackToOff)
{
    editor().Open();
    ASSERT_EQ(editor().mGridSize, 0.0f);
    std::vector<float> sizes;
    for (int press = 0; press < 5; ++press)
    {
        // Held for two frames: one press is one step.
        Frame({SDL_SCANCODE_S});
        Frame({SDL_SCANCODE_S});
        Frame({});
        sizes.push_back(editor().mGridSize);
    }
    EXPECT_EQ(sizes, (std::vector<float>{1.0f, 2.0f, 4.0f, 8.0f, 0.0f}));
}

TEST_F(EditorDragTest, MovingAJointObjectReexpressesItsOffsetAndMovesTheHingeOnlyForARealMove)
{
    struct Case
    {
        const char* what;
        float dx, dy;
        bool anchorFollows;
    };
    const Case cases[] = {{"zero move", 0.0f, 0.0f, false}, {"sideways", 0.5f, 0.0f, true}, {"up", 0.0f, -0.25f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        editor().Open();
        GO_Mesh* held = Block(0.0f, 0.0f, 2.0f, 2.0f);
        // A pin holding the shape to the world: one link only.
        GameObject* pin = Joint(1, 2.0f, 1.0f, held, nullptr);
        ASSERT_NE(pin, nullptr);
        ASSERT_EQ(pin->mObjects.size(), 1u);
        ASSERT_EQ(dJointGetType(pin->mJoint), dJointTypeHinge);
        // The shape has moved on under the joint since it was placed.
        held->mPosition.x += 3.0f;
        dBodySetPosition(held->mBody, dReal(held->mPosition.x), dReal(held->mPosition.y), 0);
        const Vector4 unchanged = VectorSet(7.0f, 7.0f, 7.0f, 7.0f);
        pin->mJointOffset1 = unchanged;
        dVector3 before;
        dJointGetHingeAnchor(pin->mJoint, before);
        const Vector4 start = pin->mPosition;

        editor().MoveObject(pin, VectorSet(c.dx, c.dy, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(pin->mPosition.x, start.x + c.dx);
        EXPECT_FLOAT_EQ(pin->mPosition.y, start.y + c.dy);
        const Vector4 expected = held->OffsetInFrame(pin->mPosition);
        EXPECT_NEAR(pin->mJointOffset0.x, expected.x, 1e-5f);
        EXPECT_NEAR(pin->mJointOffset0.y, expected.y, 1e-5f);
        EXPECT_EQ(pin->mJointOffset1.x, unchanged.x);
        EXPECT_EQ(pin->mJointOffset1.w, unchanged.w);
        dVector3 after;
        dJointGetHingeAnchor(pin->mJoint, after);
        if (c.anchorFollows)
        {
            EXPECT_NEAR(after[0], pin->mPosition.x, 1e-4);
            EXPECT_NEAR(after[1], pin->mPosition.y, 1e-4);
        }
        else
        {
            EXPECT_NEAR(after[0], before[0], 1e-9);
            EXPECT_NEAR(after[1], before[1], 1e-9);
        }
        editor().Close();
    }
}

TEST_F(EditorDragTest, WithAGridTheRestingStickPullsTheClustersCornerOntoTheGridThenAllowsRotation)
{
    GO_Mesh* block = Block(0.3f, 0.3f, 2.3f, 2.3f);
    // A pin far off: a cluster drag needs a selected joint.
    GO_Mesh* a = Block(40.0f, 0.0f, 42.0f, 2.0f);
    GO_Mesh* b = Block(42.5f, 0.0f, 44.5f, 2.0f);
    GameObject* pin = Joint(1, 42.0f, 1.0f, a, b);
    ASSERT_NE(pin, nullptr);
    editor().Open();
    // The grid input three times: a grid of 4.
    for (int press = 0; press < 3; ++press)
    {
        Frame({SDL_SCANCODE_S});
        Frame({});
    }
    ASSERT_EQ(editor().mGridSize, 4.0f);
    editor().mCamera->mLookAt = VectorSet(1.3f, 1.3f, 0.0f, 0.0f);
    editor().SelectNearestObject(nullptr, 1);
    ASSERT_EQ(editor().mSelected, block);
    ASSERT_EQ(editor().mSelectedJoint, pin);

    // The physics and the shape's own update follow each frame, as in the
    // level's frame.
    constexpr float kDt = 1.0f / 60.0f;
    auto step = [&](std::initializer_list<int> keys) {
        Frame(keys, kDt);
        gStateGame->mPhysics->Step(kDt);
        block->Update(kDt);
    };
    // Both triggers with the stick to the right: the cluster drag moves the
    // shape and chooses the corner to settle.
    const float startX = block->mPosition.x;
    for (int frame = 0; frame < 6; ++frame)
    {
        step({SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_RIGHT});
    }
    EXPECT_EQ(editor().mDragMode, 1);
    EXPECT_EQ(editor().mBothTriggers, 1);
    EXPECT_GT(block->mPosition.x, startX + 0.1f);
    EXPECT_FALSE(editor().mRotateAllowed);
    const Vector4 corner = editor().mSnapCorner;
    EXPECT_EQ(std::fmod(corner.x, 4.0f), 0.0f);
    EXPECT_EQ(std::fmod(corner.y, 4.0f), 0.0f);

    // The stick at rest, the triggers still held: the corner is pulled on.
    int32_t frames = 0;
    while (!editor().mRotateAllowed && frames < 600)
    {
        step({SDL_SCANCODE_Z, SDL_SCANCODE_X});
        ++frames;
    }
    EXPECT_TRUE(editor().mRotateAllowed) << "after " << frames << " frames";
    const Vector4 left = editor().GetCornerDelta();
    EXPECT_LT(std::sqrt(left.x * left.x + left.y * left.y), 0.001f);
    EXPECT_GT(frames, 1) << "the corner was pulled over frames, not placed";
}

namespace
{
// A page with nothing on it, for the editor to hold the level still under.
class BlankPage : public EditorPage
{
public:
    BlankPage() : EditorPage(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1) {}
    bool LoadContent() override { return true; }
};
} // namespace

TEST_F(EditorDragTest, AnOpenPageHoldsBodiesStillSleepsStillCharactersAndStepsMovingOnesRightOfTheOrigin)
{
    FileSystem::Instance()->InitAssetsPath();
    LoadCharacterDefinitions(0, 0);
    const int32_t savedLevelId = gCurrentLevelId;
    gCurrentLevelId = 1;
    editor().RegisterPage(u"Static Editor", new BlankPage());

    GO_Mesh* block = Block(0.0f, 0.0f, 2.0f, 2.0f);
    dBodySetLinearVel(block->mBody, 2, 3, 0);
    dBodySetAngularVel(block->mBody, 0, 0, 1);

    struct Case
    {
        const char* what;
        float x;
        float vx;
        bool asleep;
        bool stepped;
    };
    const Case cases[] = {
        {"standing exactly still", 10.0f, 0.0f, true, false},
        {"moving, right of the origin", 20.0f, 1.5f, false, true},
        {"moving, left of the origin", -5.0f, 1.5f, false, false},
    };
    constexpr int32_t kFirstSlot = 10;
    std::vector<std::unique_ptr<GO_Character>> characters;
    GO_Character* saved[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        characters.push_back(std::make_unique<GO_Character>(0, kFirstSlot + i, true));
        GO_Character* character = characters.back().get();
        ASSERT_NE(character->mBody, nullptr);
        character->PlaceAt(VectorSet(cases[i].x, 30.0f, 0.0f, 0.0f), 1.0f);
        dBodySetLinearVel(character->mBody, cases[i].vx, 0, 0);
        saved[i] = gCharacters[kFirstSlot + i];
        gCharacters[kFirstSlot + i] = character;
    }
    float clocks[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        clocks[i] = characters[i]->mClock;
    }

    editor().Open();
    ASSERT_NE(editor().mCurrentPage, nullptr);
    editor().Update(1.0f / 60.0f);

    const dReal* v = dBodyGetLinearVel(block->mBody);
    const dReal* w = dBodyGetAngularVel(block->mBody);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(w[2], 0.0);
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].what);
        GO_Character& character = *characters[i];
        EXPECT_EQ(dBodyIsEnabled(character.mBody) == 0, cases[i].asleep);
        if (!cases[i].asleep)
        {
            EXPECT_EQ(dBodyGetLinearVel(character.mBody)[0], 0.0);
        }
        EXPECT_NEAR(character.mClock - clocks[i], cases[i].stepped ? 0.01f : 0.0f, 1e-6f);
    }

    editor().Close();
    for (int32_t i = 0; i < 3; ++i)
    {
        gCharacters[kFirstSlot + i] = saved[i];
    }
    characters.clear();
    gCurrentLevelId = savedLevelId;
}

TEST_F(EditorDragTest, TheHeldObjectOpensTheMenuOfWhatItIs)
{
    struct Case
    {
        const char* what;
        bool bothTriggers;
        int32_t partOfBracket;
        int32_t pathObject;
        int32_t deviceType;
        float pistonNumber;
        int32_t menu;
    };
    const Case cases[] = {
        {"both triggers, a plain shape: its surfaces", true, 0, 0, -1, 0.0f, 3},
        {"both triggers, a rod", true, 1, 0, -1, 0.0f, 4},
        {"both triggers, a piston half", true, 0, 0, -1, 1.0f, -1},
        {"both triggers, a liquid generator", true, 0, 0, 11, 0.0f, -1},
        {"grab, a path object", false, 0, 1, -1, 0.0f, 1},
        {"grab, a liquid generator", false, 0, 0, 11, 0.0f, 2},
        {"grab, a plain shape", false, 0, 0, -1, 0.0f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        GO_Mesh* shape = Block(0.0f, 0.0f, 2.0f, 2.0f);
        shape->mPartOfBracket = c.partOfBracket;
        shape->mPathObject = c.pathObject;
        shape->mDeviceType = c.deviceType;
        shape->mPistonNumber = c.pistonNumber;
        // A pin elsewhere, so that a joint is selected too.
        GameObject* pin = Joint(1, 22.0f, 1.0f, Block(20.0f, 0.0f, 22.0f, 2.0f), Block(22.5f, 0.0f, 24.5f, 2.0f));
        ASSERT_NE(pin, nullptr);
        OpenAt(1.0f, 1.0f);
        ASSERT_EQ(editor().mSelected, shape);
        ASSERT_EQ(editor().mSelectedJoint, pin);
        if (c.bothTriggers)
        {
            Frame({SDL_SCANCODE_Z, SDL_SCANCODE_X});
        }
        else
        {
            Frame({SDL_SCANCODE_Z});
        }
        EXPECT_EQ(editor().mObjectMenu, c.menu);
        EXPECT_EQ(editor().mDragged, shape);
        Frame({});
        EXPECT_EQ(editor().mObjectMenu, -1) << "let go, the menu closes";
        editor().Close();
    }
}

TEST_F(EditorDragTest, TheLeftTriggerMovesTheSelectedJointFasterTheLongerItIsHeld)
{
    GO_Mesh* held = Block(0.0f, 0.0f, 2.0f, 2.0f);
    GameObject* pin = Joint(1, 2.0f, 1.0f, held, nullptr);
    ASSERT_NE(pin, nullptr);
    OpenAt(2.0f, 1.0f);
    ASSERT_EQ(editor().mSelectedJoint, pin);
    const float startX = pin->mPosition.x;
    // Each frame the speed grows by the acceleration (0.02 a frame at 60 a
    // second) from its start of 0.15, and the joint moves by it.
    float expectedX = startX;
    float speed = editor().mDragSpeedStart;
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame({SDL_SCANCODE_X, SDL_SCANCODE_RIGHT});
        speed += editor().mDragAccel;
        expectedX += speed;
        EXPECT_NEAR(editor().mDragSpeed, speed, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(pin->mPosition.x, expectedX, 1e-4f) << "frame " << frame;
    }
    // Its offset follows it in the held shape's frame.
    const Vector4 offset = held->OffsetInFrame(pin->mPosition);
    EXPECT_NEAR(pin->mJointOffset0.x, offset.x, 1e-4f);
    // Let go, the speed starts over.
    Frame({});
    EXPECT_EQ(editor().mDragSpeed, editor().mDragSpeedStart);
    EXPECT_NEAR(pin->mPosition.x, expectedX, 1e-4f);

    // A strong joint holding a rope piece stays where it is.
    pin->mJointStrength = 1.0f;
    held->mIsRope = true;
    const float ropeX = pin->mPosition.x;
    Frame({SDL_SCANCODE_X, SDL_SCANCODE_RIGHT});
    EXPECT_EQ(pin->mPosition.x, ropeX);
}

TEST_F(EditorDragTest, PinsAndEnginesOfALevelKeepTheirKindWhenTheEditorOpens)
{
    GO_Mesh* a = Block(0.0f, 0.0f, 2.0f, 2.0f);
    GO_Mesh* b = Block(2.5f, 0.0f, 4.5f, 2.0f);
    GO_Mesh* c = Block(5.0f, 0.0f, 7.0f, 2.0f);
    GameObject* pin = Joint(1, 2.0f, 1.0f, a, b);
    GameObject* engine = Joint(2, 4.5f, 1.0f, b, c);
    GameObject* hard = Joint(0, 7.0f, 1.0f, c, nullptr);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(hard, nullptr);
    // The mode is not saved: joints read from a level file start at 0.
    for (GameObject* joint : {pin, engine, hard})
    {
        joint->mJointMode = 0;
    }
    OpenAt(1.0f, 1.0f);
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame({});
    }
    const std::vector<GameObject*>& objects = gLevel->mObjects;
    for (GameObject* joint : {pin, engine, hard})
    {
        EXPECT_NE(std::find(objects.begin(), objects.end(), joint), objects.end()) << "not re-created";
    }
    EXPECT_EQ(pin->mJointType, 0);
    EXPECT_EQ(pin->mJointMode, 1);
    EXPECT_EQ(engine->mJointMode, 2);
    EXPECT_EQ(hard->mJointMode, 0);

    // A kind changed in the joint menu still takes effect.
    pin->mJointMode = 0;
    Frame({});
    EXPECT_EQ(std::find(objects.begin(), objects.end(), pin), objects.end()) << "the pin became a hard joint";
}

namespace
{
// The drawing page as the editor opens it, keeping the navigation codes the
// editor's frame sends it.
class NavigationRecordingPage : public EditorPage_Static
{
public:
    bool HandleInput(int32_t code) override
    {
        codes.push_back(code);
        return EditorPage_Static::HandleInput(code);
    }
    std::vector<int32_t> codes;
};

// The editor driven by its own frame in one of the player's own levels: the
// toggle opens it on the drawing page, whose update runs the object handling.
class EditorOpenFrameTest : public EditorDragTest
{
protected:
    void SetUp() override
    {
        EditorDragTest::SetUp();
        // Without a resource cache the page leaves the texture tables alone.
        ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
        mPage = new NavigationRecordingPage();
        editor().RegisterPage(u"Static Editor", mPage);
        editor().mStaticPage = mPage;
    }
    // One game frame: the input, then the editor's frame, with the frame
    // time the game's frame publishes (the free camera's pan speed grows by it).
    void EditorFrame(std::initializer_list<int> keys, float dt = 1.0f / 60.0f)
    {
        Globals::gElapsedTime = dt;
        mPad.Update(keys, dt);
        editor().Update(dt);
    }
    // The same after the level's own joint upkeep, as the game's frame runs them.
    void LevelAndEditorFrame(std::initializer_list<int> keys, float dt = 1.0f / 60.0f)
    {
        Globals::gElapsedTime = dt;
        mPad.Update(keys, dt);
        gLevel->RebindJointParts(0);
        editor().Update(dt);
    }
    // Backspace opens the editor; its camera then looks at the point.
    void OpenThroughTheToggle(float x, float y)
    {
        EditorFrame({SDL_SCANCODE_BACKSPACE});
        ASSERT_TRUE(editor().mActive);
        ASSERT_EQ(editor().mCurrentPage, mPage);
        editor().mCamera->mPosition.x = x;
        editor().mCamera->mPosition.y = y;
        EditorFrame({});
        editor().mSelected = nullptr;
        editor().SelectNearestObject(nullptr, 1);
    }

    ScopedGlobal<int32_t> mOwnLevel{gCurrentLevelId, 1};
    ScopedGlobal<float> mFrameTime{Globals::gElapsedTime, 0.0f};
    NavigationRecordingPage* mPage = nullptr;
};
} // namespace

TEST_F(EditorOpenFrameTest, AnOpenPropertyMenuKeepsTheDpadFromThePage)
{
    struct Case
    {
        const char* what;
        int32_t jointKind;      // the joint placed at the selection
        int32_t pathObject;     // the selected shape's "mPathObject"
        std::vector<int> keys;  // held with Ctrl+Right
        int32_t jointMenu;
        int32_t objectMenu;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {"no menu", 1, 0, {}, -1, -1, {6}},
        {"pin menu", 1, 0, {SDL_SCANCODE_X}, 1, -1, {}},
        {"piston menu", 3, 0, {SDL_SCANCODE_X}, 4, -1, {}},
        {"hard joint menu (row 0 is no menu above 0)", 0, 0, {SDL_SCANCODE_X}, 0, -1, {6}},
        {"path object menu", 1, 1, {SDL_SCANCODE_Z}, -1, 1, {}},
        {"surface menu of both triggers", 1, 0, {SDL_SCANCODE_Z, SDL_SCANCODE_X}, -1, 3, {}},
        {"pin menu, Space still confirms", 1, 0, {SDL_SCANCODE_X, SDL_SCANCODE_SPACE}, 1, -1, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (editor().mActive)
        {
            EditorFrame({SDL_SCANCODE_BACKSPACE});
            ASSERT_FALSE(editor().mActive);
            EditorFrame({});
        }
        mWorld.NewLevel();
        GO_Mesh* shape = Block(0.0f, 0.0f, 2.0f, 2.0f);
        shape->mPathObject = c.pathObject;
        GO_Mesh* other = Block(2.5f, 0.0f, 4.5f, 2.0f);
        GameObject* joint = Joint(c.jointKind, 2.2f, 1.0f, shape, other);
        ASSERT_NE(joint, nullptr);
        OpenThroughTheToggle(1.0f, 1.0f);
        ASSERT_EQ(editor().mSelected, shape);
        ASSERT_EQ(editor().mSelectedJoint, joint);

        // Held through the repeat delay: no code at all while the menu is open.
        std::vector<int> keys = c.keys;
        keys.push_back(SDL_SCANCODE_LCTRL);
        keys.push_back(SDL_SCANCODE_RIGHT);
        mPage->codes.clear();
        for (int key : keys)
        {
            mPad.keys.SetKey(key, true);
        }
        mPad.Update();
        editor().Update(1.0f / 60.0f);
        EXPECT_EQ(editor().mJointMenu, c.jointMenu);
        EXPECT_EQ(editor().mObjectMenu, c.objectMenu);
        EXPECT_EQ(mPage->codes, c.codes);
        if (c.codes.empty())
        {
            for (int frame = 0; frame < 30; ++frame)
            {
                mPad.Update();
                editor().Update(1.0f / 60.0f);
            }
            EXPECT_TRUE(mPage->codes.empty()) << "no repeat either";
        }
        mPad.keys.ReleaseAll();
        EditorFrame({});
    }
}

TEST_F(EditorOpenFrameTest, TheLeftTriggerBringsTheCameraOverTheSelectedJoint)
{
    GO_Mesh* shape = Block(0.0f, 0.0f, 2.0f, 2.0f);
    GO_Mesh* other = Block(2.5f, 0.0f, 4.5f, 2.0f);
    GameObject* pin = Joint(1, 2.2f, 1.0f, shape, other);
    ASSERT_NE(pin, nullptr);
    // The camera looks a little way off the joint, which stays the nearest.
    OpenThroughTheToggle(5.0f, 3.0f);
    ASSERT_EQ(editor().mSelectedJoint, pin);
    Camera* camera = editor().mCamera;
    const Vector4 before = camera->mPosition;
    const Vector4 look = camera->mLookDirection;
    ASSERT_NE(before.x, pin->mPosition.x);

    EditorFrame({SDL_SCANCODE_X});
    EXPECT_NEAR(camera->mPosition.x, pin->mPosition.x + look.x * before.z, 1e-4f);
    EXPECT_NEAR(camera->mPosition.y, pin->mPosition.y + look.y * before.z, 1e-4f);
    EXPECT_NEAR(camera->mPosition.z, pin->mPosition.z + look.z * before.z, 1e-4f);
    EXPECT_NEAR(camera->mPosition.z, before.z, 1e-4f) << "the camera keeps its distance from the play plane";
    EXPECT_EQ(editor().mDraggedJoint, pin);
}

TEST_F(EditorDragTest, TheStickPushesARopePieceAlongItsChainAndMovesAShapeItself)
{
    struct Case
    {
        const char* what;
        bool rope;
    };
    const Case cases[] = {{"a rope piece", true}, {"a shape", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld.NewLevel();
        std::vector<GO_Mesh*> pieces;
        for (int32_t i = 0; i < 3; ++i)
        {
            const float x = static_cast<float>(i) * 1.0f;
            pieces.push_back(Block(x, 0.0f, x + 0.8f, 0.3f));
            pieces.back()->mIsRope = c.rope;
        }
        for (int32_t i = 0; i + 1 < 3; ++i)
        {
            const Vector4 at = VectorSet(static_cast<float>(i) + 0.9f, 0.15f, 0.0f, 0.0f);
            ASSERT_NE(mWorld.mPage->AddLink(1, at, nullptr, pieces[i], pieces[i + 1], 0, 0, 1), nullptr);
        }
        OpenAt(1.4f, 0.15f);
        ASSERT_EQ(editor().mSelected, pieces[1]);
        for (GO_Mesh* piece : pieces)
        {
            piece->SetForce(0.0f, 0.0f, 0);
        }

        // The first frame of the grab with the stick to the right.
        Frame({SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT});
        const float v = editor().mCamera->mMoveSpeed;
        ASSERT_GT(v, 0.0f);
        const dReal* velocity = dBodyGetLinearVel(pieces[1]->mBody);
        if (c.rope)
        {
            // Pushed, not carried: a force of 0.15 v (at most 5), shared on.
            EXPECT_NEAR(pieces[1]->mLastForce.x, std::min(0.15f * v, 5.0f), 1e-4f);
            EXPECT_NEAR(velocity[0], 0.0, 1e-6);
            EXPECT_GT(pieces[0]->mLastForce.x, 0.0f);
            EXPECT_GT(pieces[2]->mLastForce.x, 0.0f);
            EXPECT_LT(pieces[2]->mLastForce.x, pieces[1]->mLastForce.x);
        }
        else
        {
            EXPECT_NEAR(velocity[0], v, 1e-4);
            EXPECT_EQ(pieces[1]->mLastForce.x, 0.0f);
            EXPECT_EQ(pieces[0]->mLastForce.x, 0.0f);
        }
        Frame({});
        editor().Close();
    }
}

TEST_F(EditorDragTest, ADraggedCharacterIsCarriedByTheStickAndStepsOnce)
{
    FileSystem::Instance()->InitAssetsPath();
    LoadCharacterDefinitions(0, 0);
    auto character = std::make_unique<GO_Character>(0, 12, true);
    ASSERT_NE(character->mBody, nullptr);
    character->PlaceAt(VectorSet(10.0f, 30.0f, 0.0f, 0.0f), 1.0f);
    dBodyDisable(character->mBody);
    editor().Open();
    const float clock = character->mClock;

    mPad.Update({SDL_SCANCODE_RIGHT});
    editor().DragObject(character.get(), nullptr, 1);
    EXPECT_NE(dBodyIsEnabled(character->mBody), 0);
    EXPECT_NEAR(character->mClock - clock, 0.0167f, 1e-6f) << "stepped once";
    EXPECT_GT(dBodyGetLinearVel(character->mBody)[0], 0.5 * editor().mCamera->mMoveSpeed);

    // A given velocity is its own, the stick aside.
    const Vector4 drag = VectorSet(-4.0f, 0.0f, 0.0f, 0.0f);
    editor().DragObject(character.get(), &drag, 1);
    EXPECT_NEAR(character->mClock - clock, 2 * 0.0167f, 1e-5f);
    EXPECT_LT(dBodyGetLinearVel(character->mBody)[0], -2.0);
    editor().Close();
}

// A welded shape grabbed alone is a linked part: its cluster is dragged in
// the second mode, and the loose joints on it, which the level binds again
// every frame, let go of it only when the drag may move it, or when no end
// joint holds the cluster in place.
TEST_F(EditorOpenFrameTest, AWeldedShapeHeldByAnEndJointKeepsItsJointsWhileItOnlyTurns)
{
    struct Case
    {
        const char* what;
        bool endPin;
        bool stick;
        bool detached;
    };
    const Case cases[] = {
        {"end pin, stick at rest", true, false, false},
        {"end pin, stick pushed", true, true, true},
        {"no end pin, stick at rest", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (editor().mActive)
        {
            EditorFrame({SDL_SCANCODE_BACKSPACE});
            EditorFrame({});
        }
        mWorld.NewLevel();
        GO_Mesh* shape = Block(0.0f, 0.0f, 2.0f, 2.0f);
        GO_Mesh* neighbour = Block(2.0f, 0.0f, 4.0f, 2.0f);
        // A weld stud dropped on the seam joins the two shapes it sits on.
        ASSERT_NE(mWorld.mPage->AddLink(0, VectorSet(2.0f, 1.0f, 0.0f, 0.0f), nullptr, nullptr, nullptr, 0, 0, 0),
                  nullptr);
        gLevel->RefreshJointAttachments();
        ASSERT_GT(shape->mWelded, 0);
        ASSERT_GT(neighbour->mWelded, 0);
        // A pin where the shape overlaps one below it.
        GO_Mesh* below = Block(0.5f, -1.5f, 1.5f, 0.5f);
        GameObject* loose = Joint(1, 1.0f, 0.25f, shape, below);
        ASSERT_NE(loose, nullptr);
        if (c.endPin)
        {
            ASSERT_NE(Joint(1, 0.2f, 1.0f, shape, nullptr), nullptr);
        }
        OpenThroughTheToggle(1.0f, 1.0f);
        ASSERT_EQ(editor().mSelected, shape);
        ASSERT_NE(editor().mSelectedJoint, nullptr);
        // The level's frame binds its parts again once the editor has been
        // open a moment.
        for (int frame = 0; frame < 15; ++frame)
        {
            LevelAndEditorFrame({});
        }
        ASSERT_FALSE(Detached(loose));

        // The grab's first frame takes hold; the next ones drag the cluster
        // (the first of them turns the end pin into the engine that turns it).
        LevelAndEditorFrame({SDL_SCANCODE_Z});
        for (int frame = 0; frame < 3; ++frame)
        {
            LevelAndEditorFrame(c.stick ? std::initializer_list<int>{SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT}
                                        : std::initializer_list<int>{SDL_SCANCODE_Z});
        }
        EXPECT_EQ(editor().mDragMode, 2);
        EXPECT_EQ(editor().mDragged, shape);
        EXPECT_EQ(shape->mClusterMark, 1);
        EXPECT_EQ(neighbour->mClusterMark, 1) << "the welded neighbour goes with it";
        EXPECT_EQ(below->mClusterMark, 0);
        EXPECT_EQ(Detached(loose), c.detached);
        LevelAndEditorFrame({});
    }
}

// A piston half is a linked part: grabbed, it is dragged in the second mode
// and each half brings the joints it holds along as it goes.
TEST_F(EditorOpenFrameTest, ADraggedPistonBringsItsBracketJointsAlong)
{
    GameObject* first = mWorld.mPage->CreatePiston(VectorSet(20.0f, 20.0f, 0, 0), VectorSet(28.0f, 20.0f, 0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->mPistonBrother.empty());
    GameObject* second = first->mPistonBrother[0]->mObject;
    ASSERT_NE(second, nullptr);
    // Both halves given a weight, as in the editor, and joined again.
    for (GameObject* half : {first, second})
    {
        half->mMass = 1.0f;
        AsMesh(half)->CreatePhysics(0);
        ASSERT_NE(half->mBody, nullptr);
    }
    gLevel->RebindJointParts(1);
    OpenThroughTheToggle(first->mPosition.x, first->mPosition.y);
    ASSERT_EQ(editor().mSelected, first);
    ASSERT_NE(editor().mSelectedJoint, nullptr);
    // The joints each half holds, where the half holds them.
    auto heldJoints = [](GameObject* bar) {
        std::vector<GameObject*> joints;
        for (const ObjectLink* link : bar->mJointsLinked)
        {
            if (link->mObject != nullptr && link->mObject->mJointType == 4)
            {
                joints.push_back(link->mObject);
            }
        }
        return joints;
    };
    ASSERT_FALSE(heldJoints(first).empty());
    ASSERT_FALSE(heldJoints(second).empty());

    constexpr float kDt = 1.0f / 60.0f;
    const float startX = first->mPosition.x;
    LevelAndEditorFrame({SDL_SCANCODE_Z});
    for (int frame = 0; frame < 8; ++frame)
    {
        LevelAndEditorFrame({SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT});
        gStateGame->mPhysics->Step(kDt);
    }
    // The last step's move is taken up by one more frame of the drag.
    LevelAndEditorFrame({SDL_SCANCODE_Z});
    EXPECT_EQ(editor().mDragMode, 2);
    EXPECT_EQ(first->mClusterMark, 1);
    EXPECT_GT(first->mPosition.x, startX + 0.1f);
    for (GameObject* bar : {first, second})
    {
        const dReal* body = dBodyGetPosition(bar->mBody);
        EXPECT_NEAR(bar->mPosition.x, body[0], 1e-4);
        EXPECT_NEAR(bar->mPosition.y, body[1], 1e-4);
        for (GameObject* joint : heldJoints(bar))
        {
            const Vector4 held = bar->mPosition + RotateVectorByAngles(joint->mBracketOffset, bar->mAngles);
            EXPECT_NEAR(joint->mPosition.x, held.x, 1e-3f);
            EXPECT_NEAR(joint->mPosition.y, held.y, 1e-3f);
        }
    }
    LevelAndEditorFrame({});
}
