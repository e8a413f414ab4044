// The drawing page's placed parts: hinges, pistons and rods with their
// joint objects on the bar's axis, the object limit that refuses them,
// the shortening of ropes and the trails of emitters along a path.

#include "support/ShapeDrawingWorld.h"
#include "support/ShapeParticleWorld.h"

#include "core/geometry/Geometry2D.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Chains.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Fixture whose helpers read the level through gLevel, so the same checks work after NewLevel has
// put another level in place. The builders return a single object, and the tests find the
// remaining parts by their place in gLevel->mObjects, their material number or the link lists.
class BracketBuildersTest : public ::testing::Test
{
protected:
    // Compares object pointers, so an equal-looking part does not count, and an empty list gives
    // false. Links run in both directions, so the tests ask this once from each side.
    static bool Holds(const ObjectLinkList& list, const GameObject* other)
    {
        return std::any_of(list.begin(), list.end(), [&](const ObjectLink* link) { return link->mObject == other; });
    }
    // Only ever adds: a level that already holds count objects or more is left as it is. The tests
    // use it to stand a few objects short of the limit.
    static void FillLevel(size_t count)
    {
        while (gLevel->mObjects.size() < count)
        {
            gLevel->AddGameObject(new GameObject());
        }
    }
    // The joint objects (material 26) listed with the bar.
    static std::vector<GameObject*> BarJoints(const GameObject* bar)
    {
        std::vector<GameObject*> joints;
        for (const ObjectLink* link : bar->mJointsLinked)
        {
            // A link may have no object, so the null test must come before the material is read.
            // The material test leaves out whatever else is linked to the bar, such as the piston
            // link of material 29.
            if (link->mObject != nullptr && link->mObject->mMaterialType == 26)
            {
                joints.push_back(link->mObject);
            }
        }
        return joints;
    }
    // How far the point lies off the line through a and b.
    static float OffLine(Vector4 p, Vector4 a, Vector4 b)
    {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // The cross product divided by the segment's length, so a and b must differ. For a = (20,
        // 20), b = (26, 28) and p = (20, 21) it is |0 * 8 - 1 * 6| / 10 = 0.6.
        return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
    }
    // Where the level keeps a bracket's joint while the bar moves.
    static Vector4 HeldAt(const GameObject* bar, const GameObject* joint)
    {
        // The offset is in the bar's own frame, so it is turned by the bar's angles before the
        // position is added. Adding it unturned would be right only for a bar with no rotation.
        return bar->mPosition + RotateVectorByAngles(joint->mBracketOffset, bar->mAngles);
    }

    ShapeDrawingWorld world;
    // Bound from world, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    EditorPage_Static& page = *world.mPage;
};

TEST_F(BracketBuildersTest, AHingeIsTwoPlatesJoinedByALinkAtItsMiddle)
{
    world.DrawPath(ShapeDrawingWorld::Rectangle(0.0f, 0.0f, 1.0f, 1.0f));
    page.mPath = world.mPath;
    // The page's list now holds these same points, so the world's list lets go of them without
    // freeing. CreateHinge is then expected to empty the page's list.
    world.mPath.clear();
    const Vector4 end1 = VectorSet(20.0f, 20.0f, 0.0f, 0.0f);
    const Vector4 end2 = VectorSet(26.0f, 28.0f, 0.0f, 0.0f);
    GameObject* first = page.CreateHinge(end1, end2);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(page.mPath.empty());
    // Stops the test here if a part is missing, since the next lines index the list. The order is
    // part of the check: plate at end1, plate at end2, then the link.
    ASSERT_EQ(gLevel->mObjects.size(), 3u);
    GameObject* second = gLevel->mObjects[1];
    GameObject* link = gLevel->mObjects[2];
    EXPECT_EQ(gLevel->mObjects[0], first);
    for (GameObject* plate : {first, second})
    {
        EXPECT_EQ(plate->mMaterialType, 30);
        EXPECT_EQ(plate->mEditorAttachable, 1);
        EXPECT_TRUE(Holds(plate->mJointsLinked, link));
        EXPECT_TRUE(Holds(link->mJointsLinked, plate));
        // Along the segment: half its length of 10.
        const Vector4 extent = ShapeWorkbench::PathExtent(static_cast<GO_Mesh*>(plate)->mlinepoints);
        // The larger extent is taken so that the check does not depend on which axis of its own
        // frame the plate's length lies along.
        EXPECT_NEAR(std::max(extent.x, extent.y), 5.0f, 0.05f);
    }
    EXPECT_TRUE(Holds(first->mPistonBrother, second));
    EXPECT_TRUE(Holds(second->mPistonBrother, first));
    // The numbers run against the building order: the plate nearer end1 is part 2, the one nearer
    // end2 is part 1.
    EXPECT_EQ(first->mHingePart, 2);
    EXPECT_EQ(second->mHingePart, 1);
    // The plates are centred a quarter and three quarters along the segment: 20 + 6 * 0.25 = 21.5
    // and 20 + 8 * 0.25 = 22 for the first, 24.5 and 26 for the second. The link sits halfway, at
    // (23, 24).
    EXPECT_NEAR(first->mPosition.x, 21.5f, 1e-3f);
    EXPECT_NEAR(first->mPosition.y, 22.0f, 1e-3f);
    EXPECT_NEAR(second->mPosition.x, 24.5f, 1e-3f);
    EXPECT_NEAR(second->mPosition.y, 26.0f, 1e-3f);
    EXPECT_EQ(link->mMaterialType, 29);
    EXPECT_FLOAT_EQ(link->mJointStrength, 2.0f);
    EXPECT_EQ(link->mJointType, 0);
    EXPECT_NEAR(link->mPosition.x, 23.0f, 1e-3f);
    EXPECT_NEAR(link->mPosition.y, 24.0f, 1e-3f);
}

// One bar builder on a segment.
struct BarCase
{
    const char* name;
    bool piston;
    Vector4 end1;
    Vector4 end2;
};

// The segments rise, fall, stand upright and run leftward, so a wrong sign or a swapped axis in
// the bar's angle shows up in at least one of them. All are 10 long but the upright one, which is
// 6.
TEST_F(BracketBuildersTest, RodAndPistonJointsSitOnTheBarsAxisAtTheirBracketOffsets)
{
    const BarCase cases[] = {
        {"diagonal rod", false, VectorSet(20.0f, 20.0f, 0, 0), VectorSet(26.0f, 28.0f, 0, 0)},
        {"falling rod", false, VectorSet(20.0f, 28.0f, 0, 0), VectorSet(28.0f, 22.0f, 0, 0)},
        {"upright rod", false, VectorSet(20.0f, 20.0f, 0, 0), VectorSet(20.0f, 26.0f, 0, 0)},
        {"diagonal piston", true, VectorSet(20.0f, 20.0f, 0, 0), VectorSet(26.0f, 28.0f, 0, 0)},
        {"leftward piston", true, VectorSet(30.0f, 20.0f, 0, 0), VectorSet(22.0f, 26.0f, 0, 0)},
    };
    for (const BarCase& c : cases)
    {
        world.NewLevel();
        // A material unlike those of the bars (31 and 34), so the check after the build notices if
        // the builder leaves its own material set on the page.
        page.mMaterial = 4;
        GameObject* made = c.piston ? page.CreatePiston(c.end1, c.end2) : page.CreateRod(c.end1, c.end2);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(page.mMaterial, 4) << c.name;
        const float length = std::hypot(c.end2.x - c.end1.x, c.end2.y - c.end1.y);
        std::vector<GameObject*> bars;
        for (GameObject* object : gLevel->mObjects)
        {
            if (object->mMaterialType == (c.piston ? 31 : 34))
            {
                bars.push_back(object);
            }
        }
        ASSERT_EQ(bars.size(), c.piston ? 2u : 1u) << c.name;
        std::vector<float> alongs;
        for (GameObject* bar : bars)
        {
            EXPECT_EQ(bar->mPartOfBracket, 1) << c.name;
            const std::vector<GameObject*> joints = BarJoints(bar);
            // A rod carries both joints itself, while each piston half carries one. Either way two
            // distances are collected for the segment.
            ASSERT_EQ(joints.size(), c.piston ? 1u : 2u) << c.name;
            for (GameObject* joint : joints)
            {
                EXPECT_TRUE(Holds(joint->mJointsLinked, bar)) << c.name;
                EXPECT_EQ(joint->mJointType, 4) << c.name;
                // On the bar's axis in its own frame, and there in the level.
                EXPECT_NEAR(joint->mBracketOffset.x, 0.0f, 1e-4f) << c.name;
                const Vector4 held = HeldAt(bar, joint);
                EXPECT_NEAR(joint->mPosition.x, held.x, 1e-3f) << c.name;
                EXPECT_NEAR(joint->mPosition.y, held.y, 1e-3f) << c.name;
                // Agreeing with the bracket offset is not enough, as bar and joint could be
                // misplaced together. This ties the joint to the segment that was asked for.
                EXPECT_LT(OffLine(joint->mPosition, c.end1, c.end2), 1e-3f) << c.name;
                // Measured from end1 along the segment.
                const float along = ((joint->mPosition.x - c.end1.x) * (c.end2.x - c.end1.x) +
                                     (joint->mPosition.y - c.end1.y) * (c.end2.y - c.end1.y)) /
                                    length;
                // The projection on the segment's direction. On the upright rod a joint at (20,
                // 20.4) gives 0.4 * 6 / 6 = 0.4.
                alongs.push_back(along);
            }
        }
        // Sorted so that the order in which the joints were made does not matter. The expected
        // pair is 0.4 and 9.6 for a length of 10, and 0.4 and 5.6 for the upright rod.
        std::sort(alongs.begin(), alongs.end());
        // Each joint 0.4 inside the outer ends.
        ASSERT_EQ(alongs.size(), 2u) << c.name;
        EXPECT_NEAR(alongs.front(), 0.4f, 1e-3f) << c.name;
        EXPECT_NEAR(alongs.back(), length - 0.4f, 1e-3f) << c.name;
        if (c.piston)
        {
            EXPECT_FLOAT_EQ(bars[0]->mPistonNumber, 1.0f) << c.name;
            EXPECT_FLOAT_EQ(bars[1]->mPistonNumber, 2.0f) << c.name;
            EXPECT_TRUE(Holds(bars[0]->mPistonBrother, bars[1])) << c.name;
            // The link joining the halves is made after them and their joints, so it is the
            // level's last object.
            const GameObject* link = gLevel->mObjects.back();
            EXPECT_EQ(link->mMaterialType, 29) << c.name;
            EXPECT_EQ(link->mJointType, 1) << c.name;
            EXPECT_FLOAT_EQ(link->mJointMotorTorque, 100.0f) << c.name;
        }
        else
        {
            EXPECT_EQ(bars[0]->mRodType, 0) << c.name;
        }
    }
}

TEST_F(BracketBuildersTest, HingesAndPistonsAreRefusedAtTheObjectLimitWithoutALooseHalf)
{
    world.mEditor.mActive = true;
    // With the editor open the limit is 300. A piston adds five objects, so even 296 would end at
    // 301. A hinge adds three: 297 ends exactly at 300 and fits, 298 would reach 301.
    for (const size_t before : {296u, 297u, 298u})
    {
        world.NewLevel();
        FillLevel(before);
        page.mMaterial = 8;
        // Two halves and their joints would pass the open editor's limit
        // before the piston link is made.
        EXPECT_EQ(page.CreatePiston(VectorSet(20, 20, 0, 0), VectorSet(26, 28, 0, 0)), nullptr) << before;
        // A refused piston must leave nothing behind. The hinge below also relies on this, since
        // its own result depends on the count still being before.
        EXPECT_EQ(gLevel->mObjects.size(), before) << before;
        EXPECT_EQ(page.mMaterial, 8) << before;
        const bool hingeFits = before <= 297;
        EXPECT_EQ(page.CreateHinge(VectorSet(20, 20, 0, 0), VectorSet(26, 28, 0, 0)) != nullptr, hingeFits)
            << before;
        EXPECT_EQ(gLevel->mObjects.size(), before + (hingeFits ? 3u : 0u)) << before;
    }
    // With the editor closed the limit is higher, so the piston refused above at 297 is now built:
    // two halves, two joints and the link make 302.
    world.mEditor.mActive = false;
    world.NewLevel();
    FillLevel(297);
    EXPECT_NE(page.CreatePiston(VectorSet(20, 20, 0, 0), VectorSet(26, 28, 0, 0)), nullptr);
    EXPECT_EQ(gLevel->mObjects.size(), 302u);
}

TEST_F(BracketBuildersTest, ShorteningARopeTakesItsEndsInTurn)
{
    world.DrawPath({VectorSet(40, 20, 0, 0), VectorSet(41, 20, 0, 0), VectorSet(42, 20, 0, 0),
                    VectorSet(43, 20, 0, 0), VectorSet(44, 20, 0, 0), VectorSet(45, 20, 0, 0)});
    page.mPath = world.mPath;
    world.mPath.clear();
    page.TrimRopePath(page.mPath);
    ASSERT_NE(page.CreateRope(), nullptr);
    FreeLinePoints(page.mPath);
    // Reads the level anew on each call. Sorting by x puts the rope's two ends at the front and
    // back; the six path points give five pieces, centred at 40.5 to 44.5.
    auto pieces = [] {
        std::vector<float> xs;
        for (GameObject* object : gLevel->mObjects)
        {
            if (object->mIsRope)
            {
                xs.push_back(object->mPosition.x);
            }
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    ASSERT_EQ(pieces().size(), 5u);
    // A link in the middle of the rope is what the player holds.
    GameObject* middle = nullptr;
    for (GameObject* object : gLevel->mObjects)
    {
        if (IsRopeJoint(object) && std::fabs(object->mPosition.x - 43.0f) < 0.01f)
        {
            middle = object;
        }
    }
    ASSERT_NE(middle, nullptr);
    std::vector<float> taken;
    for (int32_t i = 0; i < 2; ++i)
    {
        // Set again for each round, so both calls start from the same link whatever the first one
        // left selected. With one piece gone from each end, 43 still has rope on both sides.
        world.mEditor.mSelected = middle;
        const std::vector<float> before = pieces();
        page.ShortenRope();
        const std::vector<float> after = pieces();
        ASSERT_EQ(after.size(), before.size() - 1) << i;
        // If the smallest x changed, the left end went; otherwise the right end is taken to have
        // gone. Losing 40.5, for example, moves the front to 41.5.
        taken.push_back(before.front() != after.front() ? before.front() : before.back());
    }
    // One from each end.
    EXPECT_NE(taken[0], taken[1]);
    // Which end goes first is left open; only the alternation is fixed.
    EXPECT_TRUE(taken[0] == 40.5f || taken[0] == 44.5f);
    EXPECT_TRUE(taken[1] == 40.5f || taken[1] == 44.5f);

    // With nothing selected there is no rope to shorten, and the level must stay as it was.
    world.mEditor.mSelected = nullptr;
    const size_t count = gLevel->mObjects.size();
    page.ShortenRope();
    EXPECT_EQ(gLevel->mObjects.size(), count);
}

// One trail: its kind, the points' spacing and count, and what starts.
struct TrailCase
{
    const char* name;
    int32_t kind;
    float spacing;
    size_t points;
    // The emitter id expected for the kind. Small kinds are translated, such as 0 to 132, while
    // 150 is passed through unchanged.
    int32_t behaviour;
    size_t emitters;
};

TEST(ParticleTrailTest, ATrailStartsEmittersAlongItsPathWithRunningPhases)
{
    ShapeParticleWorld scene;
    EditorPage_Static& page = *scene.world.mPage;
    const TrailCase cases[] = {
        // 10 units in steps of 0.5: at 0, then past 2.0 at 2.5, 5.0, 7.5.
        {"ten units", 0, 0.5f, 21, 132, 4},
        {"kind 5", 5, 0.5f, 21, 138, 4},
        {"kind 11", 11, 1.0f, 11, 185, 4},
        {"behaviour itself", 150, 0.5f, 21, 150, 4},
        {"two points", 7, 5.0f, 2, 181, 1},
        {"one point", 0, 1.0f, 1, 132, 0},
    };
    for (const TrailCase& c : cases)
    {
        // The scene is shared by all the cases, so emitters from earlier trails may still be
        // running. Those active now are noted, and only slots that become active afterwards count
        // as this trail's.
        std::vector<ParticleEmitter*> before;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            if (scene.particles.mEmitters[i].mActive > 0)
            {
                before.push_back(&scene.particles.mEmitters[i]);
            }
        }
        std::vector<LinePoint*> points;
        for (size_t i = 0; i < c.points; ++i)
        {
            LinePoint* p = AllocLinePoint(nullptr);
            p->mPos = VectorSet(30.0f + c.spacing * static_cast<float>(i), 20.0f, 0.0f, 0.0f);
            points.push_back(p);
        }
        EXPECT_EQ(page.CreateParticleTrail(c.kind, points), static_cast<int32_t>(c.emitters)) << c.name;
        std::vector<ParticleEmitter*> started;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter* e = &scene.particles.mEmitters[i];
            if (e->mActive > 0 && std::find(before.begin(), before.end(), e) == before.end())
            {
                started.push_back(e);
            }
        }
        ASSERT_EQ(started.size(), c.emitters) << c.name;
        // Slots need not be filled in path order, so the emitters are put in order along x before
        // neighbours are compared.
        std::sort(started.begin(), started.end(),
                  [](const ParticleEmitter* a, const ParticleEmitter* b) { return a->mPosition.x < b->mPosition.x; });
        for (size_t k = 0; k < started.size(); ++k)
        {
            const ParticleEmitter* e = started[k];
            EXPECT_EQ(e->mId, c.behaviour) << c.name;
            EXPECT_EQ(e->mPickup, 1) << c.name;
            EXPECT_FLOAT_EQ(e->mPulsePeriod, 1.1f) << c.name;
            // Recovers the path point from the position, as the phase follows the point's index
            // and not the emitter's. An emitter 2.5 along with spacing 0.5 is at point 5 of 21, so
            // its phase is 5 / 21 * 1.1, about 0.262.
            const size_t index = static_cast<size_t>(std::lround((e->mPosition.x - 30.0f) / c.spacing));
            EXPECT_NEAR(e->mPulseTime,
                        static_cast<float>(index) / static_cast<float>(c.points) * 1.1f, 1e-4f)
                << c.name;
            if (k > 0)
            {
                // The tolerance covers the coarser path too: with points 1.0 apart, the first one
                // past 2.0 is at 3.0, which is 0.5 more than on the finer paths.
                EXPECT_NEAR(e->mPosition.x - started[k - 1]->mPosition.x, 2.5f, 0.51f) << c.name;
            }
        }
        // The one-point path starts no emitter, so there may be no front to look at.
        if (!started.empty())
        {
            EXPECT_NEAR(started.front()->mPosition.x, 30.0f, 1e-4f) << c.name;
        }
        // The trail's points went back to the pool.
        for (LinePoint* p : points)
        {
            EXPECT_EQ(p->mFree, 1) << c.name;
        }
    }
}
} // namespace
