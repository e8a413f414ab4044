// The drawing page's joint objects and links: the four joint kinds, the
// three link kinds with their rope-type limits, the placed pieces, and the
// object limit that stops every one of them (and the chains grown from them).

#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"

#include "world/Chains.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Outline points are snapped to a grid of 0.05; a tolerance of one cell.
constexpr float kGridCell = 0.0501f;

// Fixture that gives each test its own drawing world and calls the page's builders directly, with
// no mouse or window. A test places blocks, calls CreateJointObject, AddLink, AddObject or
// CreateRope, then reads the result from the returned object, from gLevel->mObjects and from the
// ODE joint itself. Tests that walk a table of cases call world.NewLevel() at the start of each
// case, so object counts and links from one case do not reach the next.
class JointBuildersTest : public ::testing::Test
{
protected:
    // A shape with a body of its own, as a shape given a weight in the editor.
    GO_Mesh* Block(float left, float bottom, float right, float top)
    {
        // The mass is set before CreatePhysics, so the body is made for a shape that already has
        // its weight. The tests need this body: they compare dJointGetBody with the block's mBody
        // to see what a joint holds.
        GO_Mesh* block = world.StaticBlock(left, bottom, right, top);
        block->mMass = 1.0f;
        block->CreatePhysics(0);
        return block;
    }
    // Looks in one direction only: whether owner's links name other. A link kept by other alone
    // gives false, which is why LinkedBothWays asks twice with the arguments swapped.
    static bool Lists(const GameObject* owner, const GameObject* other)
    {
        return std::any_of(owner->mObjects.begin(), owner->mObjects.end(),
                           [&](const ObjectLink* link) { return link->mObject == other; });
    }
    static bool LinkedBothWays(const GameObject* a, const GameObject* b) { return Lists(a, b) && Lists(b, a); }
    // Searches by pointer value and never reads through the pointer, so the answer depends on the
    // level's list alone.
    static bool InLevel(const GameObject* object)
    {
        const std::vector<GameObject*>& list = gLevel->mObjects;
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    // Fills the level with plain objects up to the count.
    static void FillLevel(size_t count)
    {
        // The count is the total the level should reach, not the number to add: with one block
        // already there, filling to 10 adds 9. A level that already holds that many is left as it
        // is. The loop ends because AddGameObject lengthens this same list at once.
        while (gLevel->mObjects.size() < count)
        {
            gLevel->AddGameObject(new GameObject());
        }
    }
    // ODE reports the axis in world coordinates as dReal values, which may be doubles, so each
    // part is cast to float for the comparison with a Vector4. Calling this on a joint that is not
    // a hinge is an error in ODE, so the tests check dJointGetType first.
    static Vector4 HingeAxis(dJointID joint)
    {
        dVector3 axis;
        dJointGetHingeAxis(joint, axis);
        return VectorSet(static_cast<float>(axis[0]), static_cast<float>(axis[1]), static_cast<float>(axis[2]), 0.0f);
    }
    // The slider's counterpart of HingeAxis. ODE has a separate getter for each joint type, so the
    // caller must choose by type.
    static Vector4 SliderAxis(dJointID joint)
    {
        dVector3 axis;
        dJointGetSliderAxis(joint, axis);
        return VectorSet(static_cast<float>(axis[0]), static_cast<float>(axis[1]), static_cast<float>(axis[2]), 0.0f);
    }
    // The sign counts: an axis of (0, 0, -1) against a wanted (0, 0, 1) is off by 2 and fails,
    // although both lie on the same line. The fourth component is not compared.
    static void ExpectAxis(const Vector4& got, const Vector4& want, const char* name)
    {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << name;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << name;
        EXPECT_NEAR(got.z, want.z, 1e-4f) << name;
    }

    // The world must stay declared before the page, because members are initialised in the order
    // of declaration and the reference is bound through world.mPage. It is bound once, so the
    // tests rely on NewLevel keeping the same page object.
    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;
};

// One joint kind of the joint tools: what the object and its ODE joint hold.
struct JointKindCase
{
    int32_t kind;
    int32_t material;
    int32_t jointType;
    int odeType;
    Vector4 axis;
    float loStop;
    float hiStop;
    float motorTorque;
    float motorMax;
    float motorMaxVel;
    int32_t anchorOneBody;
    int32_t anchorTwoBodies;
};

// Runs the four kinds with one block and with two, eight joints in all, each in a new level. The
// object's fields are checked first and the ODE joint after them, so a value that is stored but
// not passed on to ODE shows up for the parameters read back.
TEST_F(JointBuildersTest, EveryJointKindHoldsItsJointLimitsMotorAndAnchor)
{
    // Kinds 1 and 3 share material 27 and differ in joint type, 0 for the hinge and 1 for the
    // slider. Kind 2 is the one that keeps its anchor at 1 when a second block is joined; the
    // others drop to 0.
    const JointKindCase cases[] = {
        {0, 26, 4, dJointTypeHinge, VectorSet(0, 1, 0, 0), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0},
        {1, 27, 0, dJointTypeHinge, VectorSet(0, 0, 1, 0), -3.5f, 3.5f, 0.0f, 0.0f, 0.0f, 1, 0},
        {2, 28, 0, dJointTypeHinge, VectorSet(0, 0, 1, 0), 0.0f, 0.0f, 10.0f, 100.0f, 1.0f, 1, 1},
        {3, 27, 1, dJointTypeSlider, VectorSet(0, 1, 0, 0), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1, 0},
    };
    for (const JointKindCase& c : cases)
    {
        for (const bool twoBodies : {false, true})
        {
            const std::string name = "kind " + std::to_string(c.kind) + (twoBodies ? " two bodies" : " one body");
            world.NewLevel();
            GO_Mesh* first = Block(10.0f, 10.0f, 14.0f, 14.0f);
            GO_Mesh* second = twoBodies ? Block(15.0f, 10.0f, 19.0f, 14.0f) : nullptr;
            // The caller's own drawing path is not the joint's to touch.
            world.DrawPath(ShapeDrawingWorld::Rectangle(0.0f, 0.0f, 3.0f, 3.0f));
            // The page borrows the same point pointers that world.mPath holds. This stands for a
            // path the user is in the middle of drawing while the joint's own outline is built.
            page.mPath = world.mPath;

            GameObject* joint = page.CreateJointObject(c.kind, 14.5f, 12.0f, 0.0f, 0.0f, first, second);
            ASSERT_NE(joint, nullptr) << name;
            auto* mesh = dynamic_cast<GO_Mesh*>(joint);
            ASSERT_NE(mesh, nullptr) << name;
            // The paths hold pointers, so equality asks for the very same points in the same
            // order, not merely points at equal places. A builder that uses the page's path for
            // its own outline has to put the old one back before it returns.
            EXPECT_EQ(page.mPath, world.mPath) << name;
            // Drops the borrowed pointers without freeing the points, which world.mPath still
            // holds.
            page.mPath.clear();

            EXPECT_TRUE(InLevel(joint)) << name;
            EXPECT_EQ(joint->mMaterialType, c.material) << name;
            EXPECT_EQ(joint->mJointType, c.jointType) << name;
            EXPECT_EQ(joint->mMeshType, kMeshPart) << name;
            EXPECT_GE(mesh->mlinepoints.size(), 4u) << name;
            EXPECT_EQ(mesh->mPhysicsKind, GO_Mesh::kPhysicsStatic) << name;
            EXPECT_NEAR(joint->mPosition.x, 14.5f, 1e-4f) << name;
            EXPECT_NEAR(joint->mPosition.y, 12.0f, 1e-4f) << name;
            EXPECT_TRUE(LinkedBothWays(joint, first)) << name;
            if (twoBodies)
            {
                EXPECT_TRUE(LinkedBothWays(joint, second)) << name;
            }
            EXPECT_EQ(joint->mAnchor, twoBodies ? c.anchorTwoBodies : c.anchorOneBody) << name;
            EXPECT_FLOAT_EQ(joint->mJointLoStop, c.loStop) << name;
            EXPECT_FLOAT_EQ(joint->mJointHiStop, c.hiStop) << name;
            EXPECT_FLOAT_EQ(joint->mJointMotorTorque, c.motorTorque) << name;
            EXPECT_FLOAT_EQ(joint->mJointMotorMax, c.motorMax) << name;
            EXPECT_FLOAT_EQ(joint->mJointMotorMaxVel, c.motorMaxVel) << name;

            ASSERT_NE(joint->mJoint, nullptr) << name;
            EXPECT_EQ(dJointGetType(joint->mJoint), c.odeType) << name;
            EXPECT_EQ(dJointGetBody(joint->mJoint, 0), first->mBody) << name;
            // With one block the second body is null, which in ODE means the joint ties the first
            // body to the fixed world.
            EXPECT_EQ(dJointGetBody(joint->mJoint, 1), twoBodies ? second->mBody : nullptr) << name;
            // A hinge has an anchor point in ODE and a slider has none, so the position is read
            // back for hinges and only the axis for sliders.
            if (c.odeType == dJointTypeHinge)
            {
                ExpectAxis(HingeAxis(joint->mJoint), c.axis, name.c_str());
                dVector3 anchor;
                dJointGetHingeAnchor(joint->mJoint, anchor);
                EXPECT_NEAR(anchor[0], 14.5, 1e-3) << name;
                EXPECT_NEAR(anchor[1], 12.0, 1e-3) << name;
            }
            else
            {
                ExpectAxis(SliderAxis(joint->mJoint), c.axis, name.c_str());
            }
            if (c.kind == 0)
            {
                // Held at its angle: both stops shut.
                EXPECT_NEAR(dJointGetHingeParam(joint->mJoint, dParamLoStop), 0.0, 1e-9) << name;
                // Kind 2 has the same zero stops in its fields, so the fields alone cannot show
                // that a hinge is held. A new ODE hinge has infinite stops, so reading 0 here
                // proves that the builder set them.
                EXPECT_NEAR(dJointGetHingeParam(joint->mJoint, dParamHiStop), 0.0, 1e-9) << name;
                EXPECT_NEAR(dJointGetHingeParam(joint->mJoint, dParamStopERP), 0.5, 1e-9) << name;
            }
            if (c.kind == 2)
            {
                // The field names and the ODE parameters do not pair up by name: the 10 in
                // mJointMotorTorque arrives as the motor's velocity, and the 100 in mJointMotorMax
                // as its greatest force.
                EXPECT_NEAR(dJointGetHingeParam(joint->mJoint, dParamVel), 10.0, 1e-9) << name;
                EXPECT_NEAR(dJointGetHingeParam(joint->mJoint, dParamFMax), 100.0, 1e-9) << name;
            }
        }
    }
}

// The kinds tried lie just outside the valid ranges: 4 and -1 for joints, which run from 0 to 3,
// and 3 for links, which run from 0 to 2. A real block is passed each time, so the kind is the
// reason for the refusal. Two joint lines are expected, so the second bad joint kind is logged as
// well as the first.
TEST_F(JointBuildersTest, AnUnknownJointOrLinkKindBuildsNothingAndLogs)
{
    LogCapture log;
    GO_Mesh* block = Block(10.0f, 10.0f, 14.0f, 14.0f);
    const size_t before = gLevel->mObjects.size();
    EXPECT_EQ(page.CreateJointObject(4, 12.0f, 12.0f, 0.0f, 0.0f, block, nullptr), nullptr);
    EXPECT_EQ(page.CreateJointObject(-1, 12.0f, 12.0f, 0.0f, 0.0f, block, nullptr), nullptr);
    EXPECT_EQ(page.AddLink(3, VectorSet(12.0f, 12.0f, 0.0f, 0.0f), nullptr, block, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(gLevel->mObjects.size(), before);
    EXPECT_EQ(log.LinesWith("unknown joint kind").size(), 2u);
    EXPECT_EQ(log.LinesWith("unknown link kind").size(), 1u);
}

// One link of the link table: the kind, rope type and parity asked for and
// what the link holds.
struct LinkCase
{
    int32_t kind;
    int32_t ropeType;
    int32_t parity;
    int32_t jointType;
    int32_t linkKind;
    int odeType;
    float loStop;
    float hiStop;
    float stopErp;
    float stopCfm;
    float bounce;
    float motorTorque;
};

TEST_F(JointBuildersTest, EveryLinkKindHoldsItsJointAndTheRopeTypesLimits)
{
    // For kind 1 each rope type has two rows, one per parity, because its sliders and hinges have
    // limits of their own. In the last row the low stop 3 lies above the high stop -3; ODE applies
    // stops only when the low one is not above the high one.
    const LinkCase cases[] = {
        {0, 0, 0, 5, 5, dJointTypeHinge, -1e-8f, 1e-8f, 1.0f, 0.0f, 0.0f, 0.0f},
        {1, 0, 1, 1, 1, dJointTypeSlider, -0.05f, 0.05f, 0.2f, 0.1f, 0.1f, 0.0f},
        {1, 0, 0, 0, 0, dJointTypeHinge, -0.3f, 0.3f, 0.1f, 0.3f, 0.1f, 0.0f},
        {1, 1, 1, 1, 1, dJointTypeSlider, -0.1f, 0.1f, 0.2f, 0.2f, 0.1f, 0.0f},
        {1, 1, 0, 0, 0, dJointTypeHinge, -0.1f, 0.1f, 0.3f, 0.3f, 0.1f, 0.0f},
        {1, 2, 1, 1, 1, dJointTypeSlider, -0.1f, 0.1f, 0.2f, 0.95f, 0.1f, 0.0f},
        {1, 2, 0, 0, 0, dJointTypeHinge, -0.1f, 0.1f, 0.15f, 0.3f, 0.1f, 0.0f},
        {1, 3, 1, 1, 1, dJointTypeSlider, -0.05f, 0.05f, 0.5f, 0.1f, 0.1f, 0.0f},
        {1, 3, 0, 0, 0, dJointTypeHinge, -1.5f, 1.5f, 0.05f, 0.7f, 0.1f, 0.0f},
        {1, 4, 1, 1, 1, dJointTypeSlider, -0.1f, 0.1f, 0.7f, 0.1f, 0.1f, 0.0f},
        {1, 4, 0, 0, 0, dJointTypeHinge, -0.1f, 0.1f, 0.3f, 0.08f, 0.1f, 0.0f},
        {1, 5, 1, 1, 1, dJointTypeSlider, -0.02f, 0.02f, 0.1f, 0.3f, 0.1f, 0.0f},
        {1, 5, 0, 0, 0, dJointTypeHinge, -0.03f, 0.03f, 0.7f, 0.15f, 0.1f, 0.0f},
        // A rope type from a bad file links as a plain rope.
        {1, 17, 0, 0, 0, dJointTypeHinge, -0.3f, 0.3f, 0.1f, 0.3f, 0.1f, 0.0f},
        {2, 0, 0, 1, 1, dJointTypeSlider, 3.0f, -3.0f, 0.9f, 0.0f, 0.0f, 100.0f},
    };
    // Deliberately not of unit length: it is about 1.414 long, so the slider check below also
    // shows that the axis comes out normalised.
    const Vector4 direction = VectorSet(1.0f, 1.0f, 0.0f, 0.0f);
    for (const LinkCase& c : cases)
    {
        for (const bool twoBodies : {false, true})
        {
            const std::string name = "kind " + std::to_string(c.kind) + " rope " + std::to_string(c.ropeType) +
                                     " parity " + std::to_string(c.parity) + (twoBodies ? " two" : " one");
            world.NewLevel();
            GO_Mesh* a = Block(10.0f, 10.0f, 14.0f, 14.0f);
            GO_Mesh* b = twoBodies ? Block(14.0f, 10.0f, 18.0f, 14.0f) : nullptr;
            // A value no row of the table expects, so the later check passes only if this call to
            // AddLink wrote mLinkKind, not because a previous case left the right number behind.
            page.mLinkKind = -7;
            GameObject* link = page.AddLink(c.kind, VectorSet(14.0f, 12.0f, 0.0f, 0.0f), &direction, a, b,
                                            c.ropeType, c.parity, 0);
            ASSERT_NE(link, nullptr) << name;
            auto* mesh = dynamic_cast<GO_Mesh*>(link);
            ASSERT_NE(mesh, nullptr) << name;
            EXPECT_TRUE(InLevel(link)) << name;
            EXPECT_EQ(link->mMaterialType, 29) << name;
            EXPECT_FLOAT_EQ(link->mJointStrength, 2.0f) << name;
            EXPECT_EQ(link->mMeshType, kMeshPart) << name;
            EXPECT_EQ(link->mJointType, c.jointType) << name;
            EXPECT_EQ(page.mLinkKind, c.linkKind) << name;
            // EXPECT_FLOAT_EQ allows a few units in the last place, not a fixed distance. The
            // weld's stop of -1e-8 is therefore told apart from 0, which a tolerance such as 1e-6
            // would let through.
            EXPECT_FLOAT_EQ(link->mJointLoStop, c.loStop) << name;
            EXPECT_FLOAT_EQ(link->mJointHiStop, c.hiStop) << name;
            EXPECT_FLOAT_EQ(link->mJointStopERP, c.stopErp) << name;
            EXPECT_FLOAT_EQ(link->mJointStopCFM, c.stopCfm) << name;
            EXPECT_FLOAT_EQ(link->mJointBounce, c.bounce) << name;
            EXPECT_FLOAT_EQ(link->mJointCFM, 0.0f) << name;
            EXPECT_FLOAT_EQ(link->mJointMotorTorque, c.motorTorque) << name;
            if (c.kind == 2)
            {
                EXPECT_FLOAT_EQ(link->mJointMotorMax, 1000.0f) << name;
                EXPECT_FLOAT_EQ(link->mJointMotorMaxVel, 10.0f) << name;
            }
            // The 0.6 square about the position, its corners on the 0.05 grid.
            const Vector4 extent = ShapeWorkbench::PathExtent(mesh->mlinepoints);
            EXPECT_NEAR(extent.x, 0.6f, kGridCell) << name;
            EXPECT_NEAR(extent.y, 0.6f, kGridCell) << name;
            EXPECT_TRUE(LinkedBothWays(link, a)) << name;
            if (twoBodies)
            {
                EXPECT_TRUE(LinkedBothWays(link, b)) << name;
            }

            ASSERT_NE(link->mJoint, nullptr) << name;
            EXPECT_EQ(dJointGetType(link->mJoint), c.odeType) << name;
            EXPECT_EQ(dJointGetBody(link->mJoint, 0), a->mBody) << name;
            EXPECT_EQ(dJointGetBody(link->mJoint, 1), twoBodies ? b->mBody : nullptr) << name;
            const float r = std::sqrt(0.5f);
            if (c.odeType == dJointTypeSlider)
            {
                // The slider moves along the direction passed in: (1, 1) scaled to unit length is
                // about (0.707, 0.707). Its anchor is 0 with one body too, unlike the joint tool's
                // slider, which has 1 there.
                ExpectAxis(SliderAxis(link->mJoint), VectorSet(r, r, 0.0f, 0.0f), name.c_str());
                EXPECT_EQ(link->mAnchor, 0) << name;
            }
            else
            {
                // Hinges do not follow the direction passed in. The weld, joint type 5, turns
                // about x and the others about z, whatever way the link is laid.
                ExpectAxis(HingeAxis(link->mJoint),
                           c.jointType == 5 ? VectorSet(1.0f, 0.0f, 0.0f, 0.0f) : VectorSet(0.0f, 0.0f, 1.0f, 0.0f),
                           name.c_str());
                EXPECT_EQ(link->mAnchor, twoBodies ? 0 : 1) << name;
            }
            if (c.kind == 0)
            {
                // The weld link knows where it sits on each body.
                const Vector4 offset = a->OffsetInFrame(link->mPosition);
                EXPECT_NEAR(link->mJointOffset0.x, offset.x, 1e-4f) << name;
                EXPECT_NEAR(link->mJointOffset0.y, offset.y, 1e-4f) << name;
            }
            // Turned along (1, 1): a quarter turn clockwise from straight up.
            EXPECT_NEAR(link->mAngles.z, -0.25f * 3.14159265f, 1e-4f) << name;
        }
    }
}

// The last argument of 1 asks for a replacing link. The second body starts out listing other and
// then third; afterwards it still has two entries, the new link and then other, so third has made
// way. Code that reads LinkedObject(0) on that body therefore finds the new link.
TEST_F(JointBuildersTest, AReplacingLinkComesFirstOnItsSecondBody)
{
    GO_Mesh* a = Block(10.0f, 10.0f, 14.0f, 14.0f);
    GO_Mesh* b = Block(14.0f, 10.0f, 18.0f, 14.0f);
    GO_Mesh* other = Block(18.0f, 10.0f, 22.0f, 14.0f);
    GO_Mesh* third = Block(22.0f, 10.0f, 26.0f, 14.0f);
    b->LinkMutual(other);
    b->LinkMutual(third);
    GameObject* link = page.AddLink(1, VectorSet(14.0f, 12.0f, 0.0f, 0.0f), nullptr, a, b, 0, 0, 1);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(b->mObjects.size(), 2u);
    EXPECT_EQ(b->LinkedObject(0), link);
    EXPECT_EQ(b->LinkedObject(1), other);
    EXPECT_TRUE(LinkedBothWays(link, a));
    EXPECT_TRUE(Lists(link, b));
}

// One placed piece: the kind, rope type and palette material asked for,
// and the piece's size and joint.
struct PieceCase
{
    const char* name;
    int32_t kind;
    int32_t ropeType;
    int32_t material;
    float width;
    float height;
    int32_t jointType; // -1 no joint
    float loStop;
    float stopErp;
    float cfm;
};

TEST_F(JointBuildersTest, PlacedPiecesTakeTheirRopeTypesSizeAndTheirMaterialsJoint)
{
    // For kind 1 the rope type decides the size, and the unknown type 23 gets the plain rope's 0.8
    // by 1.0. For kind 3 the size stays 1 by 1 and the palette material decides the joint: 4 gives
    // a slider, while 11, 7 and 1 give hinges with different limits.
    const PieceCase cases[] = {
        {"rope piece", 1, 0, 11, 0.8f, 1.0f, -1, 0, 0, 0},
        {"vine piece", 1, 1, 11, 0.8f, 1.04f, -1, 0, 0, 0},
        {"rubber piece", 1, 2, 11, 0.5f, 1.0f, -1, 0, 0, 0},
        {"chain piece", 1, 3, 7, 0.6f, 1.08f, -1, 0, 0, 0},
        {"type 4 piece", 1, 4, 11, 0.8f, 0.96f, -1, 0, 0, 0},
        {"bamboo piece", 1, 5, 13, 0.8f, 1.1f, -1, 0, 0, 0},
        {"unknown rope piece", 1, 23, 11, 0.8f, 1.0f, -1, 0, 0, 0},
        {"rope link piece", 3, 0, 11, 1.0f, 1.0f, 0, -1.4f, 0.2f, 0.9f},
        {"stiff link piece", 3, 0, 7, 1.0f, 1.0f, 0, -0.01f, 0.08f, 0.9f},
        {"held link piece", 3, 0, 1, 1.0f, 1.0f, 0, 0.0f, 0.8f, 0.0001f},
        {"sliding link piece", 3, 0, 4, 1.0f, 1.0f, 1, 3.0f, 0.9f, 0.0f},
    };
    for (const PieceCase& c : cases)
    {
        world.NewLevel();
        GO_Mesh* a = Block(10.0f, 10.0f, 14.0f, 14.0f);
        // AddObject has no material argument and reads it from the page, so this has to be set
        // before the call. A kind 1 piece keeps the material; a kind 3 piece uses it to choose the
        // joint and then carries 29.
        page.mMaterial = c.material;
        GameObject* piece = page.AddObject(c.kind, VectorSet(20.0f, 12.0f, 0.0f, 0.0f), nullptr, a, nullptr,
                                           c.ropeType);
        ASSERT_NE(piece, nullptr) << c.name;
        auto* mesh = dynamic_cast<GO_Mesh*>(piece);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_TRUE(InLevel(piece)) << c.name;
        // The rectangle of the piece's size, its corners on the 0.05 grid.
        const Vector4 extent = ShapeWorkbench::PathExtent(mesh->mlinepoints);
        // Some sizes are not multiples of the 0.05 grid. A height of 1.04, for example, may come
        // out as 1.00 or 1.05 once the corners are snapped, and both are within one cell of it.
        EXPECT_NEAR(extent.x, c.width, kGridCell) << c.name;
        EXPECT_NEAR(extent.y, c.height, kGridCell) << c.name;
        EXPECT_NEAR(piece->mPosition.x, 20.0f, 1e-3f) << c.name;
        EXPECT_NEAR(piece->mPosition.y, 12.0f, 1e-3f) << c.name;
        if (c.kind == 1)
        {
            EXPECT_EQ(piece->mMaterialType, c.material) << c.name;
            EXPECT_TRUE(piece->mIsRope) << c.name;
            EXPECT_EQ(piece->mRopeType, c.ropeType) << c.name;
            EXPECT_EQ(piece->mJoint, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(piece->mMaterialType, 29) << c.name;
        EXPECT_FLOAT_EQ(piece->mJointStrength, 2.0f) << c.name;
        EXPECT_EQ(piece->mMeshType, kMeshPart) << c.name;
        EXPECT_TRUE(LinkedBothWays(piece, a)) << c.name;
        EXPECT_EQ(piece->mJointType, c.jointType) << c.name;
        EXPECT_FLOAT_EQ(piece->mJointLoStop, c.loStop) << c.name;
        EXPECT_FLOAT_EQ(piece->mJointStopERP, c.stopErp) << c.name;
        EXPECT_FLOAT_EQ(piece->mJointCFM, c.cfm) << c.name;
        ASSERT_NE(piece->mJoint, nullptr) << c.name;
        EXPECT_EQ(dJointGetType(piece->mJoint), c.jointType == 1 ? dJointTypeSlider : dJointTypeHinge) << c.name;
        EXPECT_EQ(piece->mAnchor, c.jointType == 1 ? 0 : 1) << c.name;
    }
}

// The limit differs with the editor open and closed, so both states are tried. A refusal must
// return null and leave the object count unchanged, with nothing half made left in the level.
TEST_F(JointBuildersTest, LinksAndPiecesStopAtTheObjectLimit)
{
    for (const bool editorOpen : {false, true})
    {
        world.NewLevel();
        GO_Mesh* a = Block(10.0f, 10.0f, 14.0f, 14.0f);
        world.mEditor.mActive = editorOpen;
        const size_t limit = editorOpen ? kShapeLimitEditorOpen : kShapeLimitEditorClosed;
        FillLevel(limit);
        // With exactly limit objects one more is still accepted; the refusals start once the count
        // is above the limit. A full level therefore holds limit + 1 objects, and the rope tests
        // below count their room from that number.
        EXPECT_NE(page.AddLink(1, VectorSet(14.0f, 12.0f, 0.0f, 0.0f), nullptr, a, nullptr, 0, 0, 0), nullptr);
        const size_t full = gLevel->mObjects.size();
        EXPECT_EQ(page.AddLink(1, VectorSet(14.0f, 12.0f, 0.0f, 0.0f), nullptr, a, nullptr, 0, 0, 0), nullptr);
        EXPECT_EQ(page.AddObject(1, VectorSet(20.0f, 12.0f, 0.0f, 0.0f), nullptr, nullptr, nullptr, 0), nullptr);
        EXPECT_EQ(page.AddObject(3, VectorSet(20.0f, 12.0f, 0.0f, 0.0f), nullptr, a, nullptr, 0), nullptr);
        EXPECT_EQ(gLevel->mObjects.size(), full);
    }
    world.mEditor.mActive = false;
}

// The rope's pieces and links in the level, in the order they were made.
struct RopeParts
{
    std::vector<GameObject*> pieces;
    std::vector<GameObject*> links;
};

// Splits the level's objects from index start onwards, keeping their order. Whatever is not a rope
// piece is taken for a link, so start must lie past any blocks or filler objects; 0 is right only
// when the level holds nothing but the rope.
RopeParts PartsAfter(size_t start)
{
    RopeParts parts;
    for (size_t i = start; i < gLevel->mObjects.size(); ++i)
    {
        GameObject* object = gLevel->mObjects[i];
        (object->mIsRope ? parts.pieces : parts.links).push_back(object);
    }
    return parts;
}

// A path across the level at height y from x0, a point every unit.
std::vector<Vector4> Across(float x0, float y, size_t points)
{
    std::vector<Vector4> corners;
    for (size_t i = 0; i < points; ++i)
    {
        corners.push_back(VectorSet(x0 + static_cast<float>(i), y, 0.0f, 0.0f));
    }
    return corners;
}

// The path runs from x 12.2, inside the left block (10 to 14), to 26.2, inside the right one (24
// to 28). TrimRopePath has to cut both ends back into the gap and note the block on each end
// point, and CreateRope then welds where it finds a block noted.
TEST_F(JointBuildersTest, ARopeBetweenTwoShapesIsWeldedAtBothEndsAndAlternatesItsInnerLinks)
{
    GO_Mesh* left = world.StaticBlock(10.0f, 10.0f, 14.0f, 14.0f);
    GO_Mesh* right = world.StaticBlock(24.0f, 10.0f, 28.0f, 14.0f);
    const size_t before = gLevel->mObjects.size();
    world.DrawPath(Across(12.2f, 12.0f, 15));
    page.mPath = world.mPath;
    // The points now belong to page.mPath, which FreeLinePoints empties later. If world.mPath kept
    // its copies, it would be left pointing at freed points.
    world.mPath.clear();
    page.TrimRopePath(page.mPath);

    // Both ends lie on the shapes' faces, 0.3 and a little off them.
    ASSERT_GE(page.mPath.size(), 3u);
    EXPECT_EQ(page.mPath.front()->mAttached, left);
    EXPECT_EQ(page.mPath.back()->mAttached, right);
    for (size_t i = 1; i + 1 < page.mPath.size(); ++i)
    {
        EXPECT_EQ(page.mPath[i]->mAttached, nullptr) << i;
    }
    EXPECT_GT(page.mPath.front()->mPos.x, 14.0f);
    EXPECT_LT(page.mPath.front()->mPos.x, 15.0f);
    EXPECT_LT(page.mPath.back()->mPos.x, 24.0f);
    EXPECT_GT(page.mPath.back()->mPos.x, 23.0f);

    page.mRopeTool = kRopeToolChain;
    // A material the chain does not use: its pieces must come out as 7 while the page still shows
    // 5 afterwards, so CreateRope may change the palette choice only for the time of the call.
    page.mMaterial = 5;
    // Counted before the path is freed, because the expected numbers of pieces and links depend on
    // the trimmed path and not on the 15 points drawn.
    const size_t points = page.mPath.size();
    GameObject* rope = page.CreateRope();
    FreeLinePoints(page.mPath);
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(page.mMaterial, 5);

    const RopeParts parts = PartsAfter(before);
    ASSERT_EQ(parts.pieces.size(), points - 1);
    // One link for each point: the inner points give points - 2, and the two welds make up the
    // rest. A trimmed path of 10 points would give 9 pieces and 10 links.
    ASSERT_EQ(parts.links.size(), points);
    EXPECT_EQ(rope, parts.pieces.front());
    for (GameObject* piece : parts.pieces)
    {
        EXPECT_EQ(piece->mMaterialType, 7);
        EXPECT_EQ(piece->mRopeType, kRopeToolChain);
        EXPECT_EQ(piece->mEditorAttachable, 1);
        // A rope that starts on a shape takes that shape's id as its number. A rope in the open
        // takes the id of its own first piece instead, as the next rope test checks.
        EXPECT_EQ(piece->mRopeNumber, left->mUID);
    }
    // In the order made: the weld to the left shape, the links at the
    // inner points, the weld to the right shape.
    for (size_t k = 0; k < parts.links.size(); ++k)
    {
        GameObject* link = parts.links[k];
        EXPECT_EQ(link->mRopeNumber, left->mUID) << k;
        if (k == 0 || k + 1 == parts.links.size())
        {
            EXPECT_EQ(link->mJointType, 5) << k;
            EXPECT_FLOAT_EQ(link->mJointStrength, 1.0f) << k;
            continue;
        }
        // The link at point k joins pieces k - 1 and k; odd points slide.
        EXPECT_EQ(link->mJointType, (k + 1) % 2 == 1 ? 1 : 0) << k;
        // Traced through: links[1] gives 2 % 2 = 0, a hinge, and links[2] gives 3 % 2 = 1, a
        // slider, so the two kinds take turns along the rope. The ODE joint is checked as well as
        // the stored type.
        EXPECT_EQ(dJointGetType(link->mJoint), (k + 1) % 2 == 1 ? dJointTypeSlider : dJointTypeHinge) << k;
        EXPECT_FLOAT_EQ(link->mJointStrength, 2.0f) << k;
        EXPECT_TRUE(LinkedBothWays(link, parts.pieces[k - 1])) << k;
        EXPECT_TRUE(LinkedBothWays(link, parts.pieces[k])) << k;
    }
    EXPECT_TRUE(Lists(parts.links.front(), parts.pieces.front()));
    EXPECT_TRUE(Lists(parts.links.back(), parts.pieces.back()));
}

// One rope drawn in the open: its type, points and what it makes.
struct OpenRopeCase
{
    const char* name;
    int32_t ropeType;
    size_t points;
    int32_t material;
};

TEST_F(JointBuildersTest, ARopeInTheOpenIsPiecesAndLinksOfItsTypesMaterial)
{
    const OpenRopeCase cases[] = {
        {"two-point rope", kRopeToolRope, 2, 11},
        {"short rope type 4", kRopeToolUnused, 2, 11},
        {"bamboo", kRopeToolBamboo, 5, 13},
        {"rubber", kRopeToolRubber, 4, 11},
        {"unknown type", 42, 3, 11},
        {"one point", kRopeToolRope, 1, -1},
    };
    // No shape is near the path, so trimming must keep each point and attach neither end. A single
    // point has no segment to put a piece on, so CreateRope returns null, adds nothing and still
    // leaves the palette material alone.
    for (const OpenRopeCase& c : cases)
    {
        world.NewLevel();
        world.DrawPath(Across(40.0f, 20.0f, c.points));
        page.mPath = world.mPath;
        world.mPath.clear();
        page.TrimRopePath(page.mPath);
        ASSERT_EQ(page.mPath.size(), c.points) << c.name;
        EXPECT_EQ(page.mPath.front()->mAttached, nullptr) << c.name;
        EXPECT_EQ(page.mPath.back()->mAttached, nullptr) << c.name;
        page.mRopeTool = c.ropeType;
        page.mMaterial = 3;
        GameObject* rope = page.CreateRope();
        FreeLinePoints(page.mPath);
        EXPECT_EQ(page.mMaterial, 3) << c.name;
        const RopeParts parts = PartsAfter(0);
        if (c.material < 0)
        {
            EXPECT_EQ(rope, nullptr) << c.name;
            EXPECT_TRUE(gLevel->mObjects.empty()) << c.name;
            continue;
        }
        ASSERT_NE(rope, nullptr) << c.name;
        // A first piece on the first segment, then one per further point.
        ASSERT_EQ(parts.pieces.size(), c.points == 2 ? 1u : c.points - 1) << c.name;
        // Without welds there are links at the inner points only: five points give four pieces and
        // three links, and two points give one piece and no link.
        EXPECT_EQ(parts.links.size(), parts.pieces.size() - 1) << c.name;
        for (GameObject* piece : parts.pieces)
        {
            EXPECT_EQ(piece->mMaterialType, c.material) << c.name;
            EXPECT_EQ(piece->mRopeNumber, rope->mUID) << c.name;
        }
        for (GameObject* link : parts.links)
        {
            EXPECT_EQ(link->mRopeNumber, rope->mUID) << c.name;
            EXPECT_NE(link->mJointType, 5) << c.name;
        }
    }
}

// Eight points would need 7 pieces and 6 links, 13 parts in all, so with room for at most 4 each
// run meets the limit part way. What was built before the refusal must remain a usable rope.
TEST_F(JointBuildersTest, ARopeStartedAtTheObjectLimitStopsAtTheFirstRefusal)
{
    for (const size_t room : {0u, 1u, 2u, 3u, 4u})
    {
        world.NewLevel();
        // A full level holds limit + 1 objects, so leaving out room of them lets exactly that many
        // parts in. With room 0 even the first piece is refused.
        FillLevel(kShapeLimitEditorClosed + 1 - room);
        const size_t before = gLevel->mObjects.size();
        world.DrawPath(Across(40.0f, 20.0f, 8));
        page.mPath = world.mPath;
        world.mPath.clear();
        page.TrimRopePath(page.mPath);
        page.mRopeTool = kRopeToolVine;
        page.mMaterial = 9;
        GameObject* rope = page.CreateRope();
        FreeLinePoints(page.mPath);
        EXPECT_EQ(page.mMaterial, 9) << room;
        const RopeParts parts = PartsAfter(before);
        EXPECT_EQ(parts.pieces.size() + parts.links.size(), room) << room;
        // The test for room 0 also keeps front() from being called on an empty list.
        EXPECT_EQ(rope, room == 0 ? nullptr : parts.pieces.front()) << room;
        if (room == 0)
        {
            continue;
        }
        // The last piece made can be grabbed, and every part carries the
        // rope number; every link joins two pieces that exist.
        EXPECT_EQ(parts.pieces.back()->mEditorAttachable, 1) << room;
        for (GameObject* part : gLevel->mObjects)
        {
            if (part->mIsRope || part->mMaterialType == 29)
            {
                EXPECT_EQ(part->mRopeNumber, rope->mUID) << room;
            }
        }
        for (GameObject* link : parts.links)
        {
            // An assertion rather than an expectation, so a link with a missing end stops the
            // test. Two ends that are both in the level show that no link was made for a piece
            // that was refused.
            ASSERT_EQ(link->mObjects.size(), 2u) << room;
            for (const ObjectLink* end : link->mObjects)
            {
                EXPECT_TRUE(InLevel(end->mObject)) << room;
            }
            EXPECT_NE(link->mJoint, nullptr) << room;
        }
    }
}

// ExtendChain adds to a rope that already exists, so it meets the same limit by another way than
// CreateRope. The palette material is checked after growing and after being refused, because
// neither may change the user's choice.
TEST_F(JointBuildersTest, AChainGrownAtTheObjectLimitStops)
{
    world.DrawPath(Across(40.0f, 20.0f, 4));
    page.mPath = world.mPath;
    world.mPath.clear();
    page.TrimRopePath(page.mPath);
    GameObject* rope = page.CreateRope();
    FreeLinePoints(page.mPath);
    ASSERT_NE(rope, nullptr);
    const RopeParts parts = PartsAfter(0);
    ASSERT_FALSE(parts.links.empty());
    page.mMaterial = 6;
    // Below the limit the chain grows by a piece and a link.
    size_t before = gLevel->mObjects.size();
    ExtendChain(parts.links.front());
    EXPECT_EQ(gLevel->mObjects.size(), before + 2);
    EXPECT_EQ(page.mMaterial, 6);

    // Fills the level to one above the limit, the first count at which a new object is refused,
    // and counts the parts the chain has just gained.
    FillLevel(kShapeLimitEditorClosed + 1);
    before = gLevel->mObjects.size();
    ExtendChain(parts.links.front());
    // A second call on the same link shows that a refused one leaves the chain in a state that can
    // be asked again, still without adding anything.
    ExtendChain(parts.links.front());
    EXPECT_EQ(gLevel->mObjects.size(), before);
    EXPECT_EQ(page.mMaterial, 6);
}
} // namespace
