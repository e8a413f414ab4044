// The editor's operations on whole clusters, in a running level with its
// physics world: marking, turning, pushing rope chains, re-creating joint
// objects and snapping a cluster's corner to the grid.

#include "editor/Editor.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
class ClusterEditTest : public ::testing::Test
{
protected:
    // A shape with a body of its own, as a shape given a weight in the editor.
    GO_Mesh* Block(float left, float bottom, float right, float top)
    {
        return mWorld.WeightedBlock(left, bottom, right, top);
    }
    // A joint object of the kind (0 hard, 1 pin, 2 engine, 3 slider), as the
    // drawing page places one.
    GameObject* Joint(int32_t kind, float x, float y, GameObject* a, GameObject* b)
    {
        return mWorld.JointObject(kind, x, y, a, b);
    }
    static bool Detached(const GameObject* joint)
    {
        return dJointGetBody(joint->mJoint, 0) == nullptr && dJointGetBody(joint->mJoint, 1) == nullptr;
    }
    static bool InLevel(const GameObject* object)
    {
        const std::vector<GameObject*>& list = gLevel->mObjects;
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    static std::vector<GameObject*> Marked()
    {
        std::vector<GameObject*> marked;
        for (GameObject* object : gLevel->mObjects)
        {
            if (object->mClusterMark != 0)
            {
                marked.push_back(object);
            }
        }
        return marked;
    }
    static void ClearMarks()
    {
        for (GameObject* object : gLevel->mObjects)
        {
            object->mClusterMark = 0;
        }
    }
    Editor& editor() { return mWorld.mEditor; }

    ShapeDrawingWorld mWorld;
};

std::vector<GameObject*> Sorted(std::vector<GameObject*> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

// A shape welded to the selection, a pinned one, and a bracket bar held by a
// bracket joint.
TEST_F(ClusterEditTest, MarkClusterByWeldsFilterAndBrackets)
{
    GO_Mesh* selected = Block(0.0f, 0.0f, 2.0f, 2.0f);
    GO_Mesh* welded = Block(2.0f, 0.0f, 4.0f, 2.0f);
    GO_Mesh* pinned = Block(0.0f, 2.0f, 2.0f, 4.0f);
    GO_Mesh* bar = Block(-3.0f, 0.0f, 0.0f, 1.0f);
    welded->mWelded = 1;
    bar->mPartOfBracket = 1;
    GameObject* weld = Joint(0, 2.0f, 1.0f, selected, welded);
    GameObject* pin = Joint(1, 1.0f, 2.0f, selected, pinned);
    GameObject* bracket = Joint(0, 0.0f, 0.5f, bar, selected);
    bracket->mPartOfBracket = 1;
    GO_Mesh* apart = Block(20.0f, 0.0f, 22.0f, 2.0f);
    (void)apart;

    struct Case
    {
        const char* name;
        int32_t filtered, weldedOnly, detach, dragMode;
        std::vector<GameObject*> marked;
        std::vector<GameObject*> detached;
    };
    const Case cases[] = {
        {"welded only, detaching", 0, 1, 1, 0, {selected, welded}, {weld, pin, bracket}},
        {"welded only", 0, 1, 0, 0, {selected, welded}, {}},
        {"everything linked", 0, 0, 0, 0, {selected, welded, pinned, bar, weld, pin, bracket}, {}},
        {"filtered: bracket parts", 1, 0, 0, 0, {selected, bar, bracket}, {}},
        {"linked part: the bracket only by its joint", 0, 0, 0, 2, {selected, welded, pinned, weld, pin, bracket},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearMarks();
        for (GameObject* joint : {weld, pin, bracket})
        {
            dJointAttach(joint->mJoint, joint->LinkedObject(0)->mBody, joint->LinkedObject(1)->mBody);
        }
        editor().mSelected = selected;
        editor().mDragMode = c.dragMode;
        editor().MarkCluster(c.filtered, c.weldedOnly, c.detach);
        EXPECT_EQ(Sorted(Marked()), Sorted(c.marked));
        for (GameObject* joint : {weld, pin, bracket})
        {
            const bool expected = std::find(c.detached.begin(), c.detached.end(), joint) != c.detached.end();
            EXPECT_EQ(Detached(joint), expected);
        }
    }
}

// A piston's halves are bracket parts: dragging one as a linked part takes
// its other half and the joints on the two, not the bars those hold; both
// triggers on it let go of the joints that tie it to what is held fast.
TEST_F(ClusterEditTest, MarkClusterAroundAPiston)
{
    GO_Mesh* moving = Block(0.0f, 0.0f, 1.0f, 3.0f);
    GO_Mesh* fixed = Block(0.0f, 3.0f, 1.0f, 6.0f);
    GO_Mesh* bar = Block(1.0f, 5.0f, 4.0f, 6.0f);
    GO_Mesh* wall = Block(-5.0f, 0.0f, -1.0f, 6.0f);
    for (GO_Mesh* half : {moving, fixed})
    {
        half->mPistonNumber = 1.0f;
        half->mPartOfBracket = 1;
    }
    bar->mPartOfBracket = 1;
    moving->AddToLinkList(fixed->mPistonBrother);
    fixed->AddToLinkList(moving->mPistonBrother);
    GameObject* slide = Joint(3, 0.5f, 3.0f, moving, fixed);
    GameObject* barJoint = Joint(0, 1.0f, 5.5f, fixed, bar);
    slide->mPartOfBracket = 1;
    barJoint->mPartOfBracket = 1;
    GameObject* tie = Joint(1, -1.0f, 1.0f, wall, moving);
    Joint(0, -3.0f, 3.0f, wall, nullptr);
    editor().GetClusterAnchoring(wall);
    ASSERT_EQ(wall->mFixedHeld, 1);

    editor().mSelected = moving;
    editor().mDragMode = 2;
    editor().MarkCluster(0, 0, 0);
    std::vector<GameObject*> marked = Marked();
    EXPECT_NE(std::find(marked.begin(), marked.end(), fixed), marked.end());
    EXPECT_NE(std::find(marked.begin(), marked.end(), slide), marked.end());
    EXPECT_NE(std::find(marked.begin(), marked.end(), barJoint), marked.end());
    EXPECT_EQ(std::find(marked.begin(), marked.end(), bar), marked.end());
    EXPECT_FALSE(Detached(tie));

    // The piston is never linked to the fixed-held wall, so the wall stays
    // out even with both triggers, and the tie to it lets go.
    ClearMarks();
    editor().mDragMode = 1;
    editor().MarkCluster(0, 0, 0);
    marked = Marked();
    EXPECT_EQ(std::find(marked.begin(), marked.end(), wall), marked.end());
    EXPECT_NE(std::find(marked.begin(), marked.end(), bar), marked.end());
    EXPECT_TRUE(Detached(tie));
}

TEST_F(ClusterEditTest, RotateToAnAngleSetsThePitchUnlessHeld)
{
    GO_Mesh* block = Block(0.0f, 0.0f, 2.0f, 1.0f);
    editor().RotateObject(block, Vector4{}, 0, 0.5f);
    EXPECT_FLOAT_EQ(block->mAngles.z, 0.5f);
    EXPECT_FLOAT_EQ(block->mStartRotation, 0.5f);
    EXPECT_FLOAT_EQ(editor().mLastRotateStep, 0.5f);
    // The body turns with it: its x axis now points at the angle.
    const dReal* r = dBodyGetRotation(block->mBody);
    EXPECT_NEAR(std::atan2(r[4], r[0]), 0.5, 1e-5);

    struct Held
    {
        const char* name;
        float grid;
        bool allowed;
        int32_t kind;
        int32_t freshFrames;
        bool turns;
    };
    const Held cases[] = {
        {"a grid while rotation is not allowed", 2.0f, false, kObjectKindMesh, 0, false},
        {"a grid while rotation is allowed", 2.0f, true, kObjectKindMesh, 0, true},
        {"the level's portal", 0.0f, false, kObjectKindExitPortal, 0, false},
        {"a freshly rebuilt mesh", 0.0f, false, kObjectKindMesh, 3, false},
    };
    for (const Held& c : cases)
    {
        SCOPED_TRACE(c.name);
        block->SetRotationEuler(0.0f, 0.0f, 0.25f, 0.0f);
        editor().mGridSize = c.grid;
        editor().mRotateAllowed = c.allowed;
        block->mObjectKind = c.kind;
        block->mFreshFrames = c.freshFrames;
        editor().RotateObject(block, Vector4{}, 0, 1.0f);
        EXPECT_FLOAT_EQ(block->mAngles.z, c.turns ? 1.0f : 0.25f);
    }
}

// Turning a shape held by a single joint: the joint becomes an engine for
// the turn (keeping its own mode, so that the joint upkeep turns it back),
// and the shape spins.
TEST_F(ClusterEditTest, RotatingAShapeOnOneJointDrivesItWithAnEngine)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t material;
        int32_t mode;
    };
    const Case cases[] = {{"hard joint", 0, 26, 0}, {"pin", 1, 27, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mWorld.NewLevel();
        GO_Mesh* block = Block(0.0f, 0.0f, 4.0f, 4.0f);
        GameObject* joint = Joint(c.kind, 2.0f, 2.0f, block, nullptr);
        joint->mPinLoose = 3.0f;
        joint->mPinRetract = 1.5f;
        editor().mSelected = block;
        editor().mDragMode = 0;
        editor().mGridSize = 0.0f;
        editor().mDraggedJoint = nullptr;
        editor().mSavedPinLoose = 0.0f;
        editor().mSavedPinRetract = 0.0f;

        editor().RotateObject(block, Vector4{}, 1, 0.2f);
        ASSERT_EQ(block->mObjects.size(), 1u);
        GameObject* engine = block->LinkedObject(0);
        ASSERT_NE(engine, nullptr);
        EXPECT_FALSE(InLevel(joint) && engine == joint);
        EXPECT_EQ(engine->mJointType, 0);
        EXPECT_GT(engine->mJointMotorTorque, 0.0f);
        EXPECT_EQ(engine->mMaterialType, c.material);
        EXPECT_EQ(engine->mJointMode, c.mode);
        EXPECT_NEAR(dBodyGetAngularVel(block->mBody)[2], 0.2 * -80.0, 1e-4);
        EXPECT_FLOAT_EQ(block->mAngles.z, 0.2f);
        if (c.kind == 1)
        {
            // The pin's settings wait in the editor for its return.
            EXPECT_FLOAT_EQ(editor().mSavedPinLoose, 3.0f);
            EXPECT_FLOAT_EQ(editor().mSavedPinRetract, 1.5f);
            EXPECT_FLOAT_EQ(engine->mPinLoose, 3.0f);
        }

        // The upkeep brings the joint back to its mode.
        editor().ReexpressJointModes(1);
        ASSERT_EQ(block->mObjects.size(), 1u);
        GameObject* back = block->LinkedObject(0);
        EXPECT_EQ(back->mJointType, c.kind == 0 ? 4 : 0);
        EXPECT_EQ(back->mJointMotorTorque, 0.0f);
        EXPECT_EQ(back->mJointMode, c.mode);
    }
}

// Each pass of the upkeep re-creates the first joint whose kind its mode
// does not match, and otherwise lets the mode follow the joint.
TEST_F(ClusterEditTest, JointModesAreExpressedOneJointPerCall)
{
    GO_Mesh* block = Block(0.0f, 0.0f, 8.0f, 2.0f);
    GameObject* hard = Joint(0, 1.0f, 1.0f, block, nullptr);
    GameObject* pin = Joint(1, 3.0f, 1.0f, block, nullptr);
    GameObject* engine = Joint(2, 5.0f, 1.0f, block, nullptr);
    GameObject* motorless = Joint(1, 7.0f, 1.0f, block, nullptr);
    hard->mJointMode = 1;          // wants a pin
    pin->mJointMode = 1;           // is one
    engine->mJointMode = 2;        // is one
    motorless->mJointMotorMax = 50.0f; // a pin with a motor limit but no torque
    motorless->mJointMode = 1;
    const size_t count = gLevel->mObjects.size();

    editor().ReexpressJointModes(1);
    EXPECT_FALSE(InLevel(hard));
    EXPECT_TRUE(InLevel(pin) && InLevel(engine) && InLevel(motorless));
    EXPECT_EQ(gLevel->mObjects.size(), count);
    // The mode of the pin with a motor limit followed it, not yet.
    EXPECT_EQ(motorless->mJointMode, 1);

    editor().ReexpressJointModes(1);
    EXPECT_TRUE(InLevel(motorless));
    EXPECT_EQ(motorless->mJointMode, 2);
    EXPECT_EQ(pin->mJointMode, 1);
    EXPECT_EQ(engine->mJointMode, 2);

    // Now it wants an engine and gets one.
    editor().ReexpressJointModes(1);
    EXPECT_FALSE(InLevel(motorless));
    int32_t engines = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        engines += object->mMeshType == kMeshPart && object->mJointMotorTorque > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(engines, 2);
}

TEST_F(ClusterEditTest, ReplaceJointObjectKeepsBracketAndMode)
{
    GO_Mesh* block = Block(0.0f, 0.0f, 4.0f, 4.0f);
    GO_Mesh* bar = Block(4.0f, 0.0f, 8.0f, 1.0f);
    GameObject* old = Joint(1, 2.0f, 2.0f, block, nullptr);
    old->mPartOfBracket = 1;
    old->mBracketOffset = VectorSet(0.5f, -1.0f, 0.25f, 2.0f);
    old->mPistonNumber = 3.0f;
    old->mJointMode = 2;
    bar->AddToLinkList(old->mJointsLinked);
    old->AddToLinkList(bar->mJointsLinked);
    editor().mDraggedJoint = nullptr;
    editor().mSavedPinLoose = 4.0f;
    editor().mSavedPinRetract = 0.5f;

    GameObject* fresh = editor().ReplaceJointObject(old, 0, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(InLevel(old));
    EXPECT_TRUE(InLevel(fresh) && InLevel(bar));
    EXPECT_EQ(fresh->mJointType, 4);
    EXPECT_FLOAT_EQ(fresh->mPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(fresh->mPosition.y, 2.0f);
    EXPECT_EQ(fresh->LinkedObject(0), block);
    EXPECT_EQ(fresh->mPartOfBracket, 1);
    EXPECT_EQ(fresh->mBracketOffset.x, 0.5f);
    EXPECT_EQ(fresh->mBracketOffset.y, -1.0f);
    EXPECT_EQ(fresh->mBracketOffset.z, 0.25f);
    EXPECT_EQ(fresh->mBracketOffset.w, 2.0f);
    EXPECT_EQ(fresh->mPistonNumber, 3.0f);
    EXPECT_EQ(fresh->mJointMode, 2);
    ASSERT_EQ(fresh->mJointsLinked.size(), 1u);
    EXPECT_EQ(fresh->mJointsLinked[0]->mObject, bar);
    ASSERT_EQ(bar->mJointsLinked.size(), 1u);
    EXPECT_EQ(bar->mJointsLinked[0]->mObject, fresh);
    // No joint was dragged: the saved pin settings apply.
    EXPECT_FLOAT_EQ(fresh->mPinLoose, 4.0f);
    EXPECT_FLOAT_EQ(fresh->mPinRetract, 0.5f);
    // The selection is taken again, and the new joint is the one dragged.
    EXPECT_EQ(editor().mSelectedJoint, fresh);
    EXPECT_EQ(editor().mDraggedJoint, fresh);

    // Keeping the selection, a pointer to the removed joint is let go.
    editor().mDraggedJoint = fresh;
    editor().mSelectedJoint = fresh;
    fresh->mPinLoose = 1.0f;
    GameObject* again = editor().ReplaceJointObject(fresh, 1, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(editor().mSelectedJoint, nullptr);
    EXPECT_EQ(editor().mDraggedJoint, nullptr);
    // A joint was being dragged: the new one keeps its own pin settings.
    EXPECT_FLOAT_EQ(again->mPinLoose, 5.0f);

    LogCapture log;
    EXPECT_EQ(editor().ReplaceJointObject(again, 7, 1), nullptr);
    EXPECT_TRUE(InLevel(again));
    EXPECT_FALSE(log.LinesWith("ReplaceJointObject").empty());
}

// A push on one piece of a rope passes along the chain both ways, a share of
// it to each piece and less to each further one.
TEST_F(ClusterEditTest, PushRopeChainDecaysAlongBothWays)
{
    std::vector<GO_Mesh*> pieces;
    for (int32_t i = 0; i < 5; ++i)
    {
        const float x = static_cast<float>(i) * 1.0f;
        GO_Mesh* piece = Block(x, 0.0f, x + 0.8f, 0.3f);
        piece->mIsRope = true;
        pieces.push_back(piece);
    }
    for (int32_t i = 0; i + 1 < 5; ++i)
    {
        const Vector4 at = VectorSet(static_cast<float>(i) + 0.9f, 0.15f, 0.0f, 0.0f);
        ASSERT_NE(mWorld.mPage->AddLink(1, at, nullptr, pieces[i], pieces[i + 1], 0, 0, 1), nullptr);
    }
    GO_Mesh* beyond = Block(-3.0f, 0.0f, -2.0f, 1.0f);
    ASSERT_NE(mWorld.mPage->AddLink(1, VectorSet(-1.0f, 0.0f, 0.0f, 0.0f), nullptr, beyond, pieces[0], 0, 0, 0),
              nullptr);

    struct Push
    {
        const char* name;
        float dx, dy;
    };
    const Push pushes[] = {{"a small push", 10.0f, 0.0f}, {"a push over the cap", 100.0f, 0.0f},
                           {"a diagonal push over the cap", -40.0f, 40.0f}};
    for (const Push& p : pushes)
    {
        SCOPED_TRACE(p.name);
        for (GO_Mesh* piece : pieces)
        {
            piece->SetForce(0.0f, 0.0f, 0);
        }
        beyond->SetForce(0.0f, 0.0f, 0);
        editor().PushRopeChain(pieces[2], p.dx, p.dy);

        float c = p.dx * 0.15f;
        float d = p.dy * 0.15f;
        const float m = std::fabs(c) + std::fabs(d);
        const float length = std::sqrt(c * c + d * d);
        if (m > 5.0f)
        {
            c = c / length * 5.0f;
            d = d / length * 5.0f;
        }
        EXPECT_LE(std::hypot(pieces[2]->mLastForce.x, pieces[2]->mLastForce.y), 5.0f + 1e-4f);
        EXPECT_NEAR(pieces[2]->mLastForce.x, c, 1e-4f);
        EXPECT_NEAR(pieces[2]->mLastForce.y, d, 1e-4f);
        const float share = std::min(std::max(m * 0.09f, 0.0f), 0.45f);
        const float k = share + 0.5f;
        const float part = share + 0.2f;
        // One and two pieces away, on either side.
        for (const int32_t step : {1, 2})
        {
            const float expectedX = part * c * std::pow(k, static_cast<float>(step));
            const float expectedY = part * d * std::pow(k, static_cast<float>(step));
            for (GO_Mesh* piece : {pieces[2 - step], pieces[2 + step]})
            {
                EXPECT_NEAR(piece->mLastForce.x, expectedX, 1e-4f);
                EXPECT_NEAR(piece->mLastForce.y, expectedY, 1e-4f);
            }
        }
        // The push stops where the rope ends.
        EXPECT_EQ(beyond->mLastForce.x, 0.0f);
    }
}

TEST_F(ClusterEditTest, SnapToGridRoundsHalfDown)
{
    struct Snap
    {
        float grid, x, snapped;
    };
    const Snap cases[] = {{2.0f, 3.2f, 4.0f}, {2.0f, 2.9f, 2.0f}, {2.0f, 1.0f, 0.0f}, {2.0f, 1.1f, 2.0f},
                          {4.0f, 9.9f, 8.0f}, {8.0f, 12.5f, 16.0f}, {1.0f, 0.5f, 0.0f}, {1.0f, 5.75f, 6.0f}};
    for (const Snap& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "grid " << c.grid << " x " << c.x);
        editor().mGridSize = c.grid;
        const Vector4 s = mWorld.mPage->SnapToGrid(c.x, c.x + c.grid);
        EXPECT_FLOAT_EQ(s.x, c.snapped);
        EXPECT_FLOAT_EQ(s.y, c.snapped + c.grid);
        EXPECT_NEAR(s.z, c.snapped - c.x, 1e-5f);
        EXPECT_NEAR(s.w, c.snapped + c.grid - (c.x + c.grid), 1e-5f);
    }
}

// Which side of the dragged box settles on the grid, for each row of the
// side table: the move's sign and the residuals of the two sides.
TEST_F(ClusterEditTest, ResizeCornerChoosesTheSideByMoveAndResiduals)
{
    struct Corner
    {
        const char* row;
        float low, high; // left and right (x), or bottom and top (y)
        float move;
        float side;      // 0 left or top, 1 right or bottom
    };
    // Grid 1: a side at n + f snaps to the nearer whole number.
    const Corner cases[] = {
        {"move+, rL>0, |rR|>|rL|", 0.8f, 5.6f, 0.001f, 0.0f},
        {"move+, rL>0, rR>0", 0.7f, 5.9f, 0.001f, 1.0f},
        {"move+, rL>0, rR<=0", 0.6f, 5.2f, 0.001f, 0.0f},
        {"move+, rL<=0, rR>0", 0.2f, 5.7f, 0.001f, 1.0f},
        {"move+, both <=0, |rR|>|rL|", 0.1f, 5.3f, 0.001f, 0.0f},
        {"move+, both <=0, |rR|<=|rL|", 0.4f, 5.2f, 0.001f, 1.0f},
        {"move-, rL<0, |rR|>|rL|", 0.1f, 5.6f, -0.001f, 0.0f},
        {"move-, rL<0, rR<0", 0.4f, 5.1f, -0.001f, 1.0f},
        {"move-, rL<0, rR>=0", 0.4f, 5.8f, -0.001f, 0.0f},
        {"move-, rL>=0, rR<0", 0.8f, 5.3f, 0.0f, 1.0f},
        {"move-, both >=0, |rR|>|rL|", 0.9f, 5.7f, -0.001f, 0.0f},
        {"move-, both >=0, |rR|<=|rL|", 0.6f, 5.9f, -0.001f, 1.0f},
    };
    for (const bool yAxis : {false, true})
    {
        for (const Corner& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (yAxis ? "y " : "x ") << c.row);
            mWorld.NewLevel();
            editor().mGridSize = 1.0f;
            // Along y the table's first side is the top: the box runs from
            // the second value (shifted down by whole units) up to the first
            // (shifted up), so that the same residuals meet the same rows.
            const float first = yAxis ? c.low + 10.0f : c.low;
            const float second = yAxis ? c.high - 5.0f : c.high;
            GO_Mesh* box = yAxis ? Block(0.3f, second, 2.6f, first) : Block(first, 0.3f, second, 2.6f);
            box->mClusterMark = 1;
            const Vector4 corner = yAxis ? editor().GetResizeCornerOffset(0.0f, c.move, 0.0f, 0.0f)
                                         : editor().GetResizeCornerOffset(c.move, 0.0f, 0.0f, 0.0f);
            EXPECT_EQ(yAxis ? corner.w : corner.z, c.side);
            EXPECT_FLOAT_EQ(yAxis ? corner.y : corner.x, std::round(c.side == 0.0f ? first : second));
        }
    }
}

TEST_F(ClusterEditTest, CornerDeltaMeasuresTheChosenCorner)
{
    editor().mGridSize = 2.0f;
    GO_Mesh* box = Block(1.0f, 2.0f, 5.5f, 3.5f);
    box->mClusterMark = 1;
    // The box of the shape's outline as it lies in the world.
    float left = 1.0e9f, right = -1.0e9f, bottom = 1.0e9f, top = -1.0e9f;
    for (const LinePoint* point : box->mlinepoints)
    {
        const Vector4 p = LocalToWorld(&point->mPos, box);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    ASSERT_NEAR(right - left, 4.5f, 0.1f);
    mWorld.mPage->ComputeMarkedBounds();
    EXPECT_NEAR(mWorld.mPage->mSelectionSize.x, right - left, 1e-5f);
    EXPECT_NEAR(mWorld.mPage->mSelectionSize.y, top - bottom, 1e-5f);
    EXPECT_NEAR(mWorld.mPage->mSelectionCentre.x, (left + right) * 0.5f, 1e-5f);
    EXPECT_NEAR(mWorld.mPage->mSelectionCentre.y, (bottom + top) * 0.5f, 1e-5f);
    EXPECT_EQ(mWorld.mPage->mSelectionCentre.z, 0.0f);

    struct Pair
    {
        float xSide, ySide;
        float cornerX, cornerY;
        bool valid;
    };
    const Pair pairs[] = {{0.0f, 0.0f, left, top, true},     {1.0f, 0.0f, right, top, true},
                          {0.0f, 1.0f, left, bottom, true},  {1.0f, 1.0f, right, bottom, true},
                          {2.0f, 0.0f, 0.0f, 0.0f, false},   {0.0f, 0.5f, 0.0f, 0.0f, false}};
    for (const Pair& p : pairs)
    {
        SCOPED_TRACE(testing::Message() << "flags " << p.xSide << ", " << p.ySide);
        editor().mSnapCorner = VectorSet(6.0f, 4.0f, p.xSide, p.ySide);
        const Vector4 d = editor().GetCornerDelta();
        EXPECT_NEAR(d.x, p.valid ? 6.0f - p.cornerX : 0.0f, 1e-5f);
        EXPECT_NEAR(d.y, p.valid ? 4.0f - p.cornerY : 0.0f, 1e-5f);
        EXPECT_EQ(d.z, 0.0f);
        EXPECT_EQ(d.w, 0.0f);
    }

    // A dragged character is measured as a box of 4 about its place.
    GameObject character;
    character.mObjectKind = kObjectKindCharacter;
    character.mPosition = VectorSet(-7.0f, 9.0f, 0.0f, 0.0f);
    editor().mDragged = &character;
    mWorld.mPage->ComputeMarkedBounds();
    editor().mDragged = nullptr;
    EXPECT_FLOAT_EQ(mWorld.mPage->mSelectionSize.x, 4.0f);
    EXPECT_FLOAT_EQ(mWorld.mPage->mSelectionCentre.x, -7.0f);
    EXPECT_FLOAT_EQ(mWorld.mPage->mSelectionCentre.y, 9.0f);
}
