// The editor's selection over a level of shapes made by the drawing page,
// the property rows of the selection, and what happens to the editor's
// pointers when the objects they point at leave the level.

#include "characters/GO_Character.h"
#include "core/input/InputManager.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include <limits>
#include <string>
#include <vector>

namespace
{
// A page that shows nothing of its own: the property rows land on it.
class PanelPage : public EditorPage
{
public:
    PanelPage() : EditorPage(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1) {}
    bool LoadContent() override
    {
        ++loads;
        if (gEditor != nullptr)
        {
            gEditor->RefreshPropertyPanel();
        }
        return true;
    }
    std::vector<std::u16string> Labels() const
    {
        std::vector<std::u16string> labels;
        for (const UIElement* element : mElements)
        {
            labels.push_back(element->mText);
        }
        return labels;
    }
    template <typename Row>
    const Row* Find(const std::u16string& label) const
    {
        for (UIElement* element : mElements)
        {
            if (element->mText == label)
            {
                return dynamic_cast<const Row*>(element);
            }
        }
        return nullptr;
    }
    int loads = 0;
};

// A drawn shape with one record of each kind on its property panel, and one
// of a kind the panel does not know.
class PropertyShape : public GO_Mesh
{
public:
    PropertyShape()
    {
        mMeshType = kMeshStatic;
        mObjectKind = kObjectKindMesh;
    }
    void AppendEditorProperties(std::vector<EditorProperty*>& list) override
    {
        list.push_back(new EditorProperty(u"speed", &speed, 0, 0.5f, 4.0f, 1.0f));
        auto* count = new EditorProperty(u"count", &number, 1, 0.0f, 0.0f, 0.0f);
        count->mIntSettings[0] = 9; // maximum
        count->mIntSettings[1] = 2; // minimum
        count->mIntSettings[2] = 3; // step
        list.push_back(count);
        list.push_back(new EditorProperty(u"offset", &offset, 2, 0.0f, 0.0f, 0.0f));
        list.push_back(new EditorProperty(u"tint", &tint, 3, 0.0f, 0.0f, 0.0f));
        list.push_back(new EditorProperty(u"lit", &lit, 4, 0.0f, 0.0f, 0.0f));
        list.push_back(new EditorProperty(u"mystery", &speed, 9, 0.0f, 0.0f, 0.0f));
    }
    float speed = 2.0f;
    int32_t number = 5;
    Vector4 offset = {};
    Vector4 tint = {};
    bool lit = false;
};

// The drawing world with the editor's camera at the origin and an input
// manager whose mouse is off unless a test turns it on.
struct SelectionWorld : ShapeDrawingWorld
{
    // The character table is the world's own for the test: characters an
    // earlier level of the program left there (its level owns them) are
    // put aside and back, never taken as this world's nor deleted.
    SelectionWorld() : input(gInputManager, &inputManager)
    {
        mEditor.mCamera->mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
        for (size_t i = 0; i < std::size(gCharacters); ++i)
        {
            savedCharacters[i] = gCharacters[i];
            gCharacters[i] = nullptr;
        }
    }
    ~SelectionWorld()
    {
        for (size_t i = 0; i < std::size(gCharacters); ++i)
        {
            delete gCharacters[i];
            gCharacters[i] = savedCharacters[i];
        }
    }
    GO_Character* savedCharacters[std::size(gCharacters)] = {};
    GO_Character* Character(int32_t slot, float x, float y)
    {
        auto* character = new GO_Character(0, slot, false);
        character->mCentre = VectorSet(x, y, 0.0f, 1.0f);
        gCharacters[slot] = character;
        return character;
    }
    void Mouse(float x, float y, bool leftHeld)
    {
        inputManager.mMouseActive = 1;
        inputManager.mMouseWorld = VectorSet(x, y, 0.0f, 1.0f);
        inputManager.mLeftHeld = leftHeld ? 1 : 0;
    }
    InputManager inputManager;
    ScopedGlobal<InputManager*> input;
};

// The selection world with the editor installed as the game's, a page to
// hold the property rows as the current page, and a shape with a record of
// each kind at the point.
struct PanelWorld : SelectionWorld
{
    explicit PanelWorld(float x) : current(gEditorState, &mEditor)
    {
        mEditor.mCurrentPage = &page;
        shape = new PropertyShape();
        shape->mPosition = VectorSet(x, 0.0f, 0.0f, 1.0f);
        gLevel->AddGameObject(shape);
    }
    // The page goes before the level: the editor lets go of it first.
    ~PanelWorld()
    {
        mEditor.mCurrentPage = nullptr;
        mEditor.mPanelPage = nullptr;
        mEditor.mPanelObject = nullptr;
    }
    ScopedGlobal<EditorState*> current;
    PanelPage page;
    PropertyShape* shape = nullptr;
};
} // namespace

TEST(EditorSelection, TheNearestShapeJointCharacterOrPortalIsSelectedByTheRulesOfTies)
{
    SelectionWorld world;
    Editor& editor = world.mEditor;

    // Nothing selectable: the selection stays, the joint is cleared.
    GameObject earlier;
    GameObject earlierJoint;
    editor.mSelected = &earlier;
    editor.mSelectedJoint = &earlierJoint;
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, &earlier);
    EXPECT_EQ(editor.mSelectedJoint, nullptr);

    GO_Mesh* near = world.StaticBlock(2.0f, -1.0f, 4.0f, 1.0f);
    GO_Mesh* far = world.StaticBlock(8.0f, -1.0f, 10.0f, 1.0f);
    world.Weld(far, 0.0f);
    ASSERT_NEAR(near->mPosition.x, 3.0f, 1e-4f);
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, near);
    ASSERT_NE(editor.mSelectedJoint, nullptr);
    EXPECT_EQ(editor.mSelectedJoint->mMeshType, kMeshPart);
    // The excluded object and objects on their way out are passed over.
    editor.SelectNearestObject(near, 1);
    EXPECT_EQ(editor.mSelected, far);
    near->mRemoveCode = 1;
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, far);
    near->mRemoveCode = 0;

    // A character exactly as near as the best shape is not taken; a nearer one is.
    // The mirror image of the shape's centre is exactly as far.
    GO_Character* tie = world.Character(4, -near->mPosition.x, -near->mPosition.y);
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, near);
    tie->mCentre.x += 0.5f;
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, tie);
    tie->mHealth = 0.0f;
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, near) << "a dead character is not selected";

    // In mouse mode a held left button keeps everything as it is.
    world.Mouse(9.0f, 0.0f, true);
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, near);
    world.Mouse(9.0f, 0.0f, false);
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, far) << "the mouse is the reference in mouse mode";
    EXPECT_EQ(world.inputManager.mEditorPicked, 1) << "the mouse is over the shape";
}

TEST(EditorSelection, ThePointerPicksTheFirstShapeHoldingItAndPathsNeverTakeItNearTheExit)
{
    SelectionWorld world;
    Editor& editor = world.mEditor;

    // Two shapes hold the mouse point; the later one's centre is nearer, the
    // first in the list is picked.
    GO_Mesh* wide = world.StaticBlock(-6.0f, -6.0f, 6.0f, 6.0f);
    GO_Mesh* small = world.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    world.Mouse(1.5f, 1.5f, false);
    editor.PickShapeUnderMouse();
    EXPECT_EQ(editor.mSelected, wide);
    EXPECT_EQ(world.inputManager.mEditorPicked, 1);
    world.Mouse(30.0f, 30.0f, false);
    editor.mSelected = nullptr;
    editor.PickShapeUnderMouse();
    EXPECT_EQ(editor.mSelected, nullptr);
    EXPECT_EQ(world.inputManager.mEditorPicked, 0);
    (void)small;

    // A path object whose outline passes nearer than the exit portal: within
    // 3.5 of the portal the portal keeps the selection, farther the path takes it.
    world.NewLevel();
    world.inputManager.mMouseActive = 0;
    // Its centre lies 20 away; its outline passes within 0.2 of the camera.
    GO_Mesh* path = world.StaticBlock(0.0f, 0.2f, 40.0f, 0.6f);
    path->mPathObject = 1;
    auto* portal = new Portal();
    portal->mObjectKind = kObjectKindExitPortal;
    gLevel->mExitPortal = portal;
    for (const auto& [portalX, selected] : {std::pair<float, GameObject*>{3.0f, portal}, {-3.0f, portal},
                                            {1.0f, portal}, {4.0f, path}})
    {
        portal->mPosition = VectorSet(portalX, 0.0f, 0.0f, 1.0f);
        editor.mSelected = nullptr;
        editor.SelectNearestObject(nullptr, 1);
        EXPECT_EQ(editor.mSelected, selected) << "portal at x " << portalX;
    }
}

TEST(EditorSelection, ThePropertyRowsStandBetweenTwoDashedRowsAndUnknownRecordsAreLeftOut)
{
    PanelWorld world(10.0f);
    Editor& editor = world.mEditor;
    PanelPage& page = world.page;
    PropertyShape* shape = world.shape;

    LogCapture log;
    editor.mSelected = shape;
    page.Reload();
    const std::u16string dashes = u"------------------------";
    const std::vector<std::u16string> expected = {dashes,     u"speed", u"count", u"offsetX", u"offsetY", u"offsetZ",
                                                  u"tintR",   u"tintG", u"tintB", u"tintA",   u"lit",     dashes};
    EXPECT_EQ(page.Labels(), expected);
    EXPECT_EQ(log.LinesWith("mystery").size(), 1u) << "the unknown record is named in the log";

    const auto* speed = page.Find<EditorButtonFloat>(u"speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->mValue, &shape->speed);
    EXPECT_EQ(speed->mStep, 0.5f);
    EXPECT_EQ(speed->mMax, 4.0f);
    EXPECT_EQ(speed->mMin, 1.0f);
    const auto* count = page.Find<EditorButtonInt>(u"count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->mValue, &shape->number);
    EXPECT_EQ(count->mMax, 9);
    EXPECT_EQ(count->mMin, 2);
    EXPECT_EQ(count->mStep, 3);
    const float largest = std::numeric_limits<float>::max();
    for (const auto& [label, value, step] :
         {std::tuple<const char16_t*, float*, float>{u"offsetX", &shape->offset.x, 1.0f},
          {u"offsetZ", &shape->offset.z, 1.0f}, {u"tintR", &shape->tint.x, 0.025f}, {u"tintA", &shape->tint.w, 0.025f}})
    {
        const auto* row = page.Find<EditorButtonFloat>(label);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->mValue, value);
        EXPECT_EQ(row->mStep, step);
        EXPECT_EQ(row->mMax, largest);
        EXPECT_EQ(row->mMin, -largest);
    }
    ASSERT_NE(page.Find<EditorButtonBool>(u"lit"), nullptr);
    EXPECT_EQ(page.Find<EditorButtonBool>(u"lit")->mValue, &shape->lit);

    // A character has no rows of its own: an empty panel.
    GO_Character* character = world.Character(5, 0.0f, 0.0f);
    editor.mSelected = character;
    page.Reload();
    EXPECT_EQ(page.Labels(), (std::vector<std::u16string>{dashes, dashes}));
    // Without a selection there is no panel at all.
    editor.mSelected = nullptr;
    editor.mCurrentPage = nullptr;
    page.Reload();
    EXPECT_TRUE(page.mElements.empty());
}

TEST(EditorSelection, AnObjectLeavingTheLevelTakesEveryEditorPointerAndItsPropertyRowsWithIt)
{
    PanelWorld world(1.0f);
    Editor& editor = world.mEditor;
    PanelPage& page = world.page;
    PropertyShape* shape = world.shape;
    GO_Character* hero = world.Character(4, 30.0f, 0.0f);

    // The shape is selected, its rows point into it; a drag holds it.
    editor.SelectNearestObject(nullptr, 1);
    ASSERT_EQ(editor.mSelected, shape);
    ASSERT_NE(page.Find<EditorButtonFloat>(u"speed"), nullptr);
    editor.mDragged = shape;
    editor.mNearest = shape;
    editor.mCurrentObject = shape;
    editor.mFirstSelection = shape;
    editor.mHoveredPart = shape;

    // Its cluster is deleted: the selection moves on at once, to the hero,
    // which is no drawn shape, so nothing rebuilds the rows yet.
    editor.MarkCluster(0, 0, 0);
    EXPECT_EQ(shape->mClusterMark, 1);
    editor.DeleteMarkedCluster();
    EXPECT_EQ(shape->mRemoveCode, 1);
    EXPECT_EQ(editor.mSelected, hero) << "a selection marked for deletion is dropped";
    ASSERT_NE(page.Find<EditorButtonFloat>(u"speed"), nullptr);

    // The purge frees the shape: every pointer to it goes, and the page that
    // holds its rows builds them anew.
    const int loadsBefore = page.loads;
    PurgeDeletedObjects();
    for (GameObject* held : {editor.mSelected, editor.mSelectedJoint, editor.mDragged, editor.mDraggedJoint,
                             editor.mNearest, editor.mCurrentObject, editor.mFirstSelection,
                             editor.mSecondSelection, editor.mHoveredPart, editor.mPrevSelected})
    {
        EXPECT_NE(held, static_cast<GameObject*>(shape));
    }
    EXPECT_EQ(editor.mDragged, nullptr);
    EXPECT_EQ(editor.mHoveredPart, nullptr);
    EXPECT_EQ(page.loads, loadsBefore + 1);
    EXPECT_EQ(page.Find<EditorButtonFloat>(u"speed"), nullptr);
    // What is on the page now is live: stepping it and selecting again reads
    // no freed memory (the sanitizer build checks this).
    page.Update(1.0f);
    page.HandleInput(6);
    page.Render(150.0f, 50.0f, 1.0f);
    editor.SelectNearestObject(nullptr, 1);
    EXPECT_EQ(editor.mSelected, hero);

    // With the editor closed, a dragged shape and joint leave the level by
    // the level's own removal.
    editor.mCurrentPage = nullptr;
    editor.mActive = false;
    GO_Mesh* other = world.StaticBlock(20.0f, -1.0f, 22.0f, 1.0f);
    world.Weld(other, 1.0f);
    GameObject* weld = gLevel->mObjects.back();
    editor.mSelected = other;
    editor.mDragged = other;
    editor.mDraggedJoint = weld;
    editor.mSelectedJoint = weld;
    gLevel->RemoveGameObject(other, true, true);
    EXPECT_EQ(editor.mDragged, nullptr);
    EXPECT_EQ(editor.mSelected, nullptr);
    if (std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), weld) != gLevel->mObjects.end())
    {
        gLevel->RemoveGameObject(weld, true, true);
    }
    EXPECT_EQ(editor.mDraggedJoint, nullptr);
    EXPECT_EQ(editor.mSelectedJoint, nullptr);

    // A character the level lets go (a removed enemy), and a shape that goes
    // with the level.
    editor.mSelected = hero;
    editor.mDragged = hero;
    hero->mIsAI = 1;
    hero->ReleaseReferences(1);
    ScopedGlobal<int32_t> count(gCharacterCount, 5);
    gLevel->UpdateCharacters(1.0f / 60.0f, 0);
    ASSERT_EQ(gCharacters[4], nullptr);
    EXPECT_EQ(editor.mSelected, nullptr);
    EXPECT_EQ(editor.mDragged, nullptr);
    GO_Mesh* last = world.StaticBlock(0.0f, 0.0f, 2.0f, 2.0f);
    editor.mSelected = last;
    editor.mNearest = last;
    world.NewLevel();
    EXPECT_EQ(editor.mSelected, nullptr);
    EXPECT_EQ(editor.mNearest, nullptr);
}
