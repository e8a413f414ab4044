/*
 * Builds small graphs of shapes and joint objects by hand and checks what the editor's cluster
 * queries answer about them: mass and centre, anchoring, pinning, links and end joints. Each graph
 * owns its objects and its own Editor, so a test starts from an editor no other test has touched.
 * Shapes are made first, then joined through mutual links, then queried; some results are read
 * back from fields on the shape or the editor instead of the return value. The character slots are
 * global, so a guard object empties them and restores them around the test that needs them.
 */
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "meshes/LinePoint.h"
#include "support/AllocationCount.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Shapes and joint objects linked both ways, without physics.
struct ClusterGraph
{
    GameObject* Shape(float x, float mass)
    {
        // Each object has its own heap allocation, so the raw pointers handed out stay valid while
        // the vector grows; they die with the graph.
        objects.push_back(std::make_unique<GameObject>());
        GameObject* shape = objects.back().get();
        shape->mMeshType = kMeshStatic;
        shape->mPosition = VectorSet(x, 0.0f, 0.0f, 1.0f);
        shape->mMass = mass;
        return shape;
    }
    // The type goes straight into mJointType, where the tests here use 4 for a hard joint, 0 for a
    // pin and 1 for a slider. Passing null for b makes a one-ended joint, but a must exist because
    // its position is copied.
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
    // A half of a piston: a shape with its piston number.
    GameObject* PistonHalf(float x)
    {
        GameObject* half = Shape(x, 1.0f);
        half->mPistonNumber = 1.0f;
        return half;
    }
    // Declared before the editor, so the objects are destroyed after it.
    std::vector<std::unique_ptr<GameObject>> objects;
    Editor editor;
};

// The 30 character slots, emptied for the test and given back after it.
class CharacterSlots
{
public:
    CharacterSlots()
    {
        for (int32_t i = 0; i < kMaxCharacters; ++i)
        {
            mSaved[i] = gCharacters[i];
            gCharacters[i] = nullptr;
        }
    }
    // This body runs before mOwned is destroyed, so the global slots have stopped pointing at the
    // test's characters by the time those are freed.
    ~CharacterSlots()
    {
        for (int32_t i = 0; i < kMaxCharacters; ++i)
        {
            gCharacters[i] = mSaved[i];
        }
    }
    // A copy would write the saved pointers back a second time, at the end of its own lifetime.
    CharacterSlots(const CharacterSlots&) = delete;
    CharacterSlots& operator=(const CharacterSlots&) = delete;

    // The slot must lie in 0 to kMaxCharacters - 1, as nothing checks it here. The guard keeps
    // ownership, so the returned pointer is good until the guard goes out of scope.
    GO_Character* Place(int32_t slot, float mass, float health)
    {
        mOwned.push_back(std::make_unique<GO_Character>());
        GO_Character* character = mOwned.back().get();
        character->mMass = mass;
        character->mHealth = health;
        gCharacters[slot] = character;
        return character;
    }

private:
    GO_Character* mSaved[kMaxCharacters] = {};
    std::vector<std::unique_ptr<GO_Character>> mOwned;
};

// One question to the two link queries: the pair, the mode and what each
// query should answer.
struct LinkQuery
{
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    int32_t mode = 0;
};

struct LinkCase
{
    const char* name;
    // Run on a fresh graph for each case; the pointers in the returned query belong to that graph
    // and must not outlive it.
    std::function<LinkQuery(ClusterGraph&)> build;
    bool linked;
    bool rigid;
};
} // namespace

TEST(EditorCluster, MassAndCentreOfWhatIsReachable)
{
    ClusterGraph g;
    GameObject* a = g.Shape(0.0f, 1.0f);
    GameObject* b = g.Shape(4.0f, 2.0f);
    GameObject* pin = g.Joint(0, a, b);
    pin->mPosition = VectorSet(2.0f, 0.0f, 0.0f, 1.0f);
    // The centre is a plain average, not one weighted by mass: shapes at 0 and 4 give 2, whereas
    // weights of 1 and 2 would give 8 / 3. The pin sits at 2 so that it cannot shift the average.
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(a, nullptr, 1), 3.0f);
    EXPECT_FLOAT_EQ(a->mClusterCentre.x, 2.0f);
    // The second argument is a joint the walk must not cross. Without the pin, b is out of reach,
    // which leaves a's own mass of 1 and its own position as the centre.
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

    // The answer tells how the object is held: 2 when the one-ended hard joint is on the object
    // itself, 1 when it is reached through another hard joint, 0 when there is none.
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
    // The held shape itself answers 2, but the search does not carry on across the pin, so the
    // swinging shape gets 0 and not 1.
    EXPECT_EQ(g.editor.GetClusterAnchoring(swinging), 0);
    EXPECT_EQ(g.editor.IsClusterPinned(swinging), 0);
}

TEST(EditorCluster, LinkedAndRigidlyLinkedByJointKind)
{
    const LinkCase cases[] = {
        {"an object alone with itself", [](ClusterGraph& g) {
             // Being the same object is not enough to count as linked: a path has to lead back to
             // it, as the next case shows.
             GameObject* a = g.Shape(0.0f, 1.0f);
             return LinkQuery{a, a, 0};
         }, false, false},
        {"an object with itself, reached back through its joint", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             g.Joint(4, a, g.Shape(2.0f, 1.0f));
             return LinkQuery{a, a, 0};
         }, true, true},
        {"a hard joint", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             g.Joint(4, a, b);
             return LinkQuery{a, b, 0};
         }, true, true},
        {"a pin", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             g.Joint(0, a, b);
             return LinkQuery{a, b, 0};
         }, true, false},
        {"a link of strength 2 holds rigidly", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             // The joint is still a pin, so the strength alone turns the rigid answer from false
             // to true.
             g.Joint(0, a, b)->mJointStrength = 2.0f;
             return LinkQuery{a, b, 0};
         }, true, true},
        {"a slider", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             g.Joint(1, a, b);
             return LinkQuery{a, b, 0};
         }, true, false},
        {"through a piston half", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             // Both joints here are hard, so the half in the middle is what breaks the rigid link
             // while the plain link survives.
             GameObject* half = g.PistonHalf(2.0f);
             GameObject* b = g.Shape(4.0f, 1.0f);
             g.Joint(4, a, half);
             g.Joint(4, half, b);
             return LinkQuery{a, b, 0};
         }, true, false},
        {"through a rope piece", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* rope = g.Shape(2.0f, 0.1f);
             rope->mIsRope = true;
             GameObject* b = g.Shape(4.0f, 1.0f);
             g.Joint(4, a, rope);
             g.Joint(4, rope, b);
             return LinkQuery{a, b, 0};
         }, true, false},
        {"a weld partner of flag 0, mode 0", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             g.Joint(4, a, b);
             b->mWeldLink = 1;
             return LinkQuery{a, b, 0};
         }, true, true},
        {"a weld partner of flag 0, mode 1", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             g.Joint(4, a, b);
             b->mWeldLink = 1;
             // The graph is the same as in the case before; mode 1 alone turns both answers to
             // false.
             return LinkQuery{a, b, 1};
         }, false, false},
        {"a path object in the chain", [](ClusterGraph& g) {
             GameObject* a = g.Shape(0.0f, 1.0f);
             GameObject* b = g.Shape(2.0f, 1.0f);
             // The mark is on the joint, not on a shape, and it stops both queries even though the
             // joint is hard.
             g.Joint(4, a, b)->mPathObject = 1;
             return LinkQuery{a, b, 0};
         }, false, false},
    };
    for (const LinkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new graph and editor for each case, so no links or walk state carry over from the case
        // before.
        ClusterGraph g;
        const LinkQuery q = c.build(g);
        EXPECT_EQ(g.editor.AreLinked(q.a, q.b, q.mode), c.linked);
        EXPECT_EQ(g.editor.AreRigidlyLinked(q.a, q.b, q.mode), c.rigid);
    }
}

// A dragged piston half must come off what holds it fast, but stays joined
// to a wall that is only anchored.
TEST(EditorCluster, PistonSelectionIsNeverLinkedToWhatHoldsItFast)
{
    for (const bool bracketWall : {false, true})
    {
        SCOPED_TRACE(bracketWall ? "wall anchored, not fixed-held" : "wall fixed-held");
        ClusterGraph g;
        GameObject* moving = g.PistonHalf(0.0f);
        GameObject* fixed = g.PistonHalf(2.0f);
        GameObject* wall = g.Shape(4.0f, 1.0f);
        // The halves are linked directly to each other, with no joint object between them. The
        // full chain is moving, fixed, hard joint, wall, and the wall has a one-ended hard joint
        // of its own.
        moving->LinkMutual(fixed);
        g.Joint(4, fixed, wall);
        g.Joint(4, wall, nullptr);
        // A wall that is part of a bracket is held, but not fixed-held.
        wall->mPartOfBracket = bracketWall ? 1 : 0;
        // Both walls answer 2, so mFixedHeld is the difference that decides the link queries
        // below. It is read after this query, as in the anchoring test.
        ASSERT_EQ(g.editor.GetClusterAnchoring(wall), 2);
        ASSERT_EQ(wall->mFixedHeld, bracketWall ? 0 : 1);

        g.editor.mSelected = moving;
        // Asked from both ends, because the rule must hold whichever object the walk starts from.
        EXPECT_EQ(g.editor.AreLinked(moving, wall, 0), bracketWall);
        EXPECT_EQ(g.editor.AreLinked(wall, moving, 0), bracketWall);
        // Without the piston in hand the rule does not apply.
        g.editor.mSelected = nullptr;
        EXPECT_TRUE(g.editor.AreLinked(moving, wall, 0));
    }
}

// A character weighs on a shape at each of its points there: its ground
// contact and the rope point it hangs from.
TEST(EditorCluster, CharactersWeighOnAShapeAtEachOfTheirPoints)
{
    ClusterGraph g;
    CharacterSlots slots;
    GameObject* shape = g.Shape(0.0f, 1.0f);
    GameObject* other = g.Shape(5.0f, 1.0f);
    // Outline points as the pool hands them to the two shapes.
    std::vector<LinePoint*> points = {AllocLinePoint(shape), AllocLinePoint(shape), AllocLinePoint(other)};
    ASSERT_TRUE(points[0] != nullptr && points[1] != nullptr && points[2] != nullptr);
    LinePoint& ground = *points[0];
    LinePoint& edge = *points[1];
    LinePoint& elsewhere = *points[2];

    // The masses are distinct powers of two, so a wrong total shows which character was counted,
    // left out or counted twice.
    GO_Character* standing = slots.Place(0, 0.5f, 100.0f);
    standing->mGroundObject = shape;
    GO_Character* hanging = slots.Place(4, 0.25f, 100.0f);
    hanging->mGroundObject = shape;
    hanging->mSurfacePoints[0] = &edge;
    hanging->mHoldingRope = 1;
    // Meets the shape by ground and by rope like the hanging one, but with health 0 it must add
    // nothing; counted, it would add at least 8.
    GO_Character* dead = slots.Place(7, 8.0f, 0.0f);
    dead->mGroundObject = shape;
    dead->mHoldingRope = 1;
    dead->mSurfacePoints[0] = &ground;
    GO_Character* away = slots.Place(29, 16.0f, 100.0f);
    away->mSurfacePoints[0] = &elsewhere;
    away->mHoldingRope = 1;
    // A rope point kept after letting go, and a point back in the pool,
    // weigh nothing.
    GO_Character* letGo = slots.Place(12, 32.0f, 100.0f);
    letGo->mSurfacePoints[0] = &edge;
    GO_Character* onFreed = slots.Place(13, 64.0f, 100.0f);
    onFreed->mHoldingRope = 1;
    onFreed->mSurfacePoints[0] = FreeLinePoint(AllocLinePoint(shape));
    away->mGroundObject = other;

    // The shape's own 1, the standing character's 0.5 once and the hanging one's 0.25 twice make
    // 2. The other shape carries 16 twice, through ground and rope, which makes 33.
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(shape, nullptr, 1), 1.0f + 0.5f + 2.0f * 0.25f);
    EXPECT_FLOAT_EQ(g.editor.ComputeClusterMass(other, nullptr, 1), 1.0f + 2.0f * 16.0f);
    FreeLinePoints(points);
}

TEST(EditorCluster, EndJointsAreTheOneEndedHardJointsAndPins)
{
    ClusterGraph g;
    GameObject* first = g.Shape(0.0f, 1.0f);
    GameObject* second = g.Shape(3.0f, 1.0f);
    g.Joint(4, first, nullptr);
    g.Joint(0, first, second);
    GameObject* endPin = g.Joint(0, second, nullptr);
    g.Joint(1, second, nullptr); // a one-ended slider is no end joint
    GameObject* loose = g.Shape(9.0f, 1.0f);

    // The walk starts at the first shape and crosses the pin to the second, finding the hard joint
    // on one and the end pin on the other. The pin between them has two ends and is not counted.
    EXPECT_EQ(g.editor.CountEndJoints(first), 2);
    EXPECT_EQ(g.editor.mLinkCount, 2);
    // The editor keeps the last end joint found. The query on the loose shape must clear it again,
    // or a caller would read a joint from an earlier cluster.
    EXPECT_EQ(g.editor.mLinkFound, endPin);
    EXPECT_EQ(g.editor.CountEndJoints(loose), 0);
    EXPECT_EQ(g.editor.mLinkFound, nullptr);
}

// The contact filter asks these for every touching pair: no walk allocates.
TEST(EditorCluster, WalksAllocateNothing)
{
    ClusterGraph g;
    GameObject* a = g.Shape(0.0f, 1.0f);
    GameObject* b = g.Shape(2.0f, 1.0f);
    GameObject* c = g.Shape(4.0f, 1.0f);
    g.Joint(4, a, b);
    g.Joint(0, b, c);
    g.Joint(4, c, nullptr);
    // Started after the graph is built, since making shapes and links allocates. There is no
    // warm-up call, so even the first round must allocate nothing.
    AllocationWatch watch(true);
    for (int32_t i = 0; i < 50; ++i)
    {
        // The chain mixes a hard joint, a pin and an anchor, so the walks have joints to follow,
        // to refuse and to count. The answers are ignored here; the other tests check them.
        g.editor.AreRigidlyLinked(a, c, 0);
        g.editor.AreLinked(a, c, 1);
        g.editor.ComputeClusterMass(a, nullptr, 0);
        g.editor.GetClusterAnchoring(a);
        g.editor.IsClusterPinned(a);
        g.editor.CountEndJoints(a);
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
}
