#include "editor/Editor.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Shapes and joint objects linked both ways, without physics.
struct ClusterGraph
{
    GameObject* Shape(float x, float mass)
    {
        objects.push_back(std::make_unique<GameObject>());
        GameObject* shape = objects.back().get();
        shape->mMeshType = kMeshStatic;
        shape->mPosition = VectorSet(x, 0.0f, 0.0f, 1.0f);
        shape->mMass = mass;
        return shape;
    }
    GameObject* Joint(int32_t type, GameObject* a, GameObject* b)
    {
        objects.push_back(std::make_unique<GameObject>());
        GameObject* joint = objects.back().get();
        joint->mMeshType = kMeshPart;
        joint->mJointType = type;
        joint->mPosition = a->mPosition;
        joint->LinkMutual(a);
        joint->LinkMutual(b);
        return joint;
    }
    std::vector<std::unique_ptr<GameObject>> objects;
    Editor editor;
};
} // namespace

TEST(EditorCluster, MassAndCentreOfWhatIsReachable)
{
    ClusterGraph g;
    GameObject* a = g.Shape(0.0f, 1.0f);
    GameObject* b = g.Shape(4.0f, 2.0f);
    GameObject* pin = g.Joint(0, a, b);
    pin->mPosition = VectorSet(2.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(a, nullptr, 1), 3.0f);
    EXPECT_FLOAT_EQ(a->mClusterCentre.x, 2.0f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(a, pin, 1), 1.0f);
    EXPECT_FLOAT_EQ(a->mClusterCentre.x, 0.0f);

    // A tiny mass is lifted to 0.04; none stays 0.
    GameObject* light = g.Shape(9.0f, 0.01f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(light, nullptr, 1), 0.04f);
    GameObject* none = g.Shape(9.0f, 0.0f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(none, nullptr, 1), 0.0f);

    // A cluster anchored by a one-ended hard joint weighs nothing to a drive,
    // but its whole mass when asked for the whole cluster.
    GameObject* weld = g.Joint(4, a, nullptr);
    ASSERT_EQ(weld->mObjects.size(), 1u);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(a, nullptr, 0), 0.0f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(a, nullptr, 1), 3.0f);
}

TEST(EditorCluster, AnchoringAndPinningThroughHardJoints)
{
    ClusterGraph g;
    GameObject* held = g.Shape(0.0f, 1.0f);
    GameObject* neighbour = g.Shape(2.0f, 1.0f);
    GameObject* free = g.Shape(9.0f, 1.0f);
    GameObject* weld = g.Joint(4, held, nullptr);
    g.Joint(4, held, neighbour);

    EXPECT_EQ(g.editor.GetClusterAnchoring(held), 2);
    EXPECT_EQ(held->mFixedHeld, 1);
    EXPECT_EQ(g.editor.GetClusterAnchoring(neighbour), 1);
    EXPECT_EQ(neighbour->mFixedHeld, 0);
    EXPECT_EQ(g.editor.IsClusterPinned(neighbour), 1);
    EXPECT_EQ(g.editor.GetClusterAnchoring(free), 0);
    EXPECT_EQ(g.editor.IsClusterPinned(free), 0);

    // A pin lets the neighbour turn: anchored, but not pinned through it.
    GameObject* swinging = g.Shape(-2.0f, 1.0f);
    g.Joint(0, held, swinging);
    EXPECT_EQ(g.editor.GetClusterAnchoring(swinging), 0);
    EXPECT_EQ(g.editor.IsClusterPinned(swinging), 0);
}
