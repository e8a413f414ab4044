// Placing scenery and linking it: unique depths, the editor's links with
// their refusals, the links a loaded file keeps, children following their
// parents (tilted, dragged, riding a bending strip) and the hit test.

#include "SceneryFixture.h"
#include "WorldFileBytes.h"
#include "WorldFilesCopy.h"

#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The draw list up to its end.
std::vector<const BackgroundObject*> DrawList(const World& world)
{
    // Reading stops at the first null entry, or at the end of the array when it is full, so
    // entries left behind a null are not seen.
    std::vector<const BackgroundObject*> list;
    for (const BackgroundObject* entry : world.mDrawList)
    {
        if (entry == nullptr)
        {
            break;
        }
        list.push_back(entry);
    }
    return list;
}

int32_t SlotHolding(const BackgroundObject& parent, const BackgroundObject* child)
{
    for (int32_t slot = 0; slot < BackgroundRecord::kMaxChildren; ++slot)
    {
        if (parent.mChildren[slot] == child)
        {
            return slot;
        }
    }
    return -1;
}

// The links of the objects are mirrored and are exactly the expected
// parents (an index into objects, -1 none); the next child slot is free.
void ExpectLinks(const std::vector<BackgroundObject*>& objects, const std::vector<int32_t>& parents)
{
    // Both directions are checked for each object: its parent pointer and id, then its child
    // slots. A link written on one side only fails here.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        SCOPED_TRACE("object " + std::to_string(i));
        const BackgroundObject& object = *objects[i];
        const BackgroundObject* parent = parents[i] >= 0 ? objects[static_cast<size_t>(parents[i])] : nullptr;
        EXPECT_EQ(object.mParent, parent);
        // Ids must follow the pointers, with -1 standing for a null pointer, in the parent as in
        // the child slots.
        EXPECT_EQ(object.mParentId, parent != nullptr ? parent->mId : -1);
        int32_t children = 0;
        for (int32_t slot = 0; slot < BackgroundRecord::kMaxChildren; ++slot)
        {
            const BackgroundObject* child = object.mChildren[slot];
            EXPECT_EQ(object.mChildIds[slot], child != nullptr ? child->mId : -1) << "slot " << slot;
            if (child != nullptr)
            {
                ++children;
                EXPECT_EQ(child->mParent, &object) << "slot " << slot;
            }
        }
        // The slots alone cannot show a child that names this object as its parent but sits in
        // none of them, so the number found is held against the expected number.
        EXPECT_EQ(children, static_cast<int32_t>(std::count(parents.begin(), parents.end(), static_cast<int32_t>(i))));
        // These two stop the function rather than only record a failure, because the value is used
        // as an index just below.
        ASSERT_GE(object.mNextChildSlot, 0);
        ASSERT_LE(object.mNextChildSlot, BackgroundRecord::kMaxChildren);
        // A next slot equal to kMaxChildren is valid too and has no entry to look at.
        if (object.mNextChildSlot < BackgroundRecord::kMaxChildren)
        {
            EXPECT_EQ(object.mChildren[object.mNextChildSlot], nullptr);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Depths.

TEST_F(SceneryFixture, ObjectsPlacedAtATakenDepthStepNearerAndAreListedFarthestFirst)
{
    // Each request gives way by 0.001 until its depth is free. The second goes from 50 to 49.999,
    // the third passes 49.999 and ends at 49.998, and the last asks for the taken 49.999 and ends
    // at 49.997.
    BackgroundObject* first = Place(0, 10.0f, 10.0f, 50.0f);
    BackgroundObject* second = Place(0, 20.0f, 10.0f, 50.0f);
    BackgroundObject* third = Place(0, 30.0f, 10.0f, 50.0f);
    BackgroundObject* between = Place(0, 40.0f, 10.0f, 50.0f - 0.001f);

    EXPECT_EQ(first->mPosition.z, 50.0f);
    // The comparisons are exact, so the expected values repeat the subtraction step by step; a
    // single 50 - 0.002 could round to another float.
    EXPECT_EQ(second->mPosition.z, 50.0f - 0.001f);
    EXPECT_EQ(third->mPosition.z, 50.0f - 0.001f - 0.001f);
    EXPECT_EQ(between->mPosition.z, 50.0f - 0.001f - 0.001f - 0.001f);
    // The list runs by rising z, here 49.997, 49.998, 49.999, 50, which is the reverse of the
    // order of placing.
    EXPECT_EQ(DrawList(*mWorld), (std::vector<const BackgroundObject*>{between, third, second, first}));
}

TEST_F(SceneryFixture, AFarDepthThatASmallStepCannotChangeStillFindsAFreeOne)
{
    // Neighbouring floats near 1e9 lie 64 apart, so taking away 0.001 gives the same number back.
    // A search with only that step would never leave the taken depth.
    const float far = 1.0e9f;
    BackgroundObject* first = Place(0, 10.0f, 10.0f, far);
    BackgroundObject* second = Place(0, 20.0f, 10.0f, far);
    EXPECT_EQ(first->mPosition.z, far);
    // Only the direction is required, not the size of the step that was needed.
    EXPECT_LT(second->mPosition.z, far);
    EXPECT_EQ(DrawList(*mWorld).size(), 2u);
}

TEST(SceneryFile, EqualDepthsFromAFileListOnlyTheLowerSlot)
{
    WorldFilesCopy files;
    // Slots 0 and 1 share depth 40 and slot 2 lies at 30. The depths come straight from the file
    // and do not pass through Init, as those of placed objects do.
    WriteBytesTo(files.Path(BackgroundName(3)),
                 BackgroundBytes(3, {UsedRecord(5, 1, 40.0f), UsedRecord(6, 2, 40.0f), UsedRecord(7, 1, 30.0f)},
                                 VectorSet(0, 0, 0, 0)));
    auto world = std::make_unique<World>();
    world->LoadBackgroundData(3);
    // Slot 2 comes first with the smaller z, then slot 0. Slot 1 keeps its record but gets no
    // entry, since slot 0 already holds depth 40.
    EXPECT_EQ(DrawList(*world), (std::vector<const BackgroundObject*>{world->mObjects[2], world->mObjects[0]}));
}

// ---------------------------------------------------------------------------
// Links as the editor makes them.

struct LinkCase
{
    const char* name;
    int32_t objects;
    std::vector<std::pair<int32_t, int32_t>> before; // (child, parent) links made first, each taken
    std::pair<int32_t, int32_t> link;                // the link under test
    // The answer expected from LinkBackgroundObject. A self link that detaches counts as success,
    // so true does not mean that the child has a parent afterwards.
    bool linked;
    std::vector<int32_t> parents; // afterwards, by object; -1 none
};

// Failures name the case, not its bytes.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// Objects that no link names stay at -1, and a later link of the same child replaces the earlier
// one. Refusals and self links are not worked out here; cases that have them correct the result or
// write it out.
std::vector<int32_t> ParentsOf(int32_t count, std::vector<std::pair<int32_t, int32_t>> links)
{
    std::vector<int32_t> parents(static_cast<size_t>(count), -1);
    for (const auto& [child, parent] : links)
    {
        parents[static_cast<size_t>(child)] = parent;
    }
    return parents;
}

// Both ends are included: from 1 to 20 gives twenty links, which fills object 0.
std::vector<std::pair<int32_t, int32_t>> ChildrenOfFirst(int32_t from, int32_t to)
{
    std::vector<std::pair<int32_t, int32_t>> links;
    for (int32_t child = from; child <= to; ++child)
    {
        links.push_back({child, 0});
    }
    return links;
}

class LinkTest : public SceneryFixture, public ::testing::WithParamInterface<LinkCase>
{
};

// Makes the preparing links, tries the one under test, then checks the whole set of links and not
// just the two objects involved, since a relink or a detach also changes old parents and children.
TEST_P(LinkTest, LeavesMirroredLinks)
{
    const LinkCase& c = GetParam();
    std::vector<BackgroundObject*> objects;
    for (int32_t i = 0; i < c.objects; ++i)
    {
        // Objects stand on a grid ten to a row, 20 apart, each one unit deeper than the last, so
        // that no depth has to give way. Object 21 lands at (30, 50, 61).
        objects.push_back(Place(0, 10.0f + static_cast<float>(i % 10) * 20.0f, 10.0f + static_cast<float>(i / 10) * 20.0f,
                                40.0f + static_cast<float>(i)));
    }
    for (const auto& [child, parent] : c.before)
    {
        // A refused preparing link would leave another situation than the case describes, so the
        // test stops there.
        ASSERT_TRUE(mWorld->LinkBackgroundObject(objects[static_cast<size_t>(child)], objects[static_cast<size_t>(parent)]));
    }

    EXPECT_EQ(mWorld->LinkBackgroundObject(objects[static_cast<size_t>(c.link.first)],
                                           objects[static_cast<size_t>(c.link.second)]),
              c.linked);

    ExpectLinks(objects, c.parents);
    // Turning ends however the links run, and turns exactly the subtree.
    objects[0]->AddRotation(0.5f);
    // An object counts as below when walking up its parents meets object 0. Rotations start at 0,
    // so a child reached twice would show 1.0 and one outside the subtree anything but 0.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        bool below = i == 0;
        for (const BackgroundObject* up = objects[i]->mParent; up != nullptr && !below; up = up->mParent)
        {
            below = up == objects[0];
        }
        EXPECT_EQ(objects[i]->mRotation.z, below ? 0.5f : 0.0f) << "object " << i;
    }
}

// Relinking child 5 to its own full parent must succeed although a 21st child is refused, so the
// slot it already holds must not count against it. The two refusals of circles cover a direct
// child and one three levels down; moving up to a grandparent makes no circle and is allowed.
INSTANTIATE_TEST_SUITE_P(
    Scenery, LinkTest,
    ::testing::Values(
        LinkCase{"a_21st_child_is_refused", 22, ChildrenOfFirst(1, 20), {21, 0}, false,
                 ParentsOf(22, ChildrenOfFirst(1, 20))},
        LinkCase{"a_slot_freed_by_detaching_takes_the_next_child", 22,
                 [] {
                     // Linking object 7 to itself takes it out of the full parent and leaves a
                     // hole in the middle of the slots. Object 21 can then only be taken if that
                     // hole is found.
                     auto links = ChildrenOfFirst(1, 20);
                     links.push_back({7, 7});
                     return links;
                 }(),
                 {21, 0}, true,
                 [] {
                     auto parents = ParentsOf(22, ChildrenOfFirst(1, 20));
                     parents[7] = -1;
                     parents[21] = 0;
                     return parents;
                 }()},
        LinkCase{"a_self_link_detaches_and_releases_the_children", 4, {{1, 0}, {2, 1}, {3, 1}}, {1, 1}, true,
                 {-1, -1, -1, -1}},
        LinkCase{"relinking_moves_the_child_out_of_its_old_parent", 3, {{2, 0}}, {2, 1}, true, {-1, -1, 1}},
        LinkCase{"relinking_to_the_same_full_parent_keeps_it_there", 21, ChildrenOfFirst(1, 20), {5, 0}, true,
                 ParentsOf(21, ChildrenOfFirst(1, 20))},
        LinkCase{"a_parent_under_its_own_child_is_refused", 2, {{1, 0}}, {0, 1}, false, {-1, 0}},
        LinkCase{"a_parent_deeper_in_the_childs_subtree_is_refused", 4, {{1, 0}, {2, 1}, {3, 2}}, {0, 3}, false,
                 {-1, 0, 1, 2}},
        LinkCase{"a_grandchild_may_move_up_to_its_grandparent", 3, {{1, 0}, {2, 1}}, {2, 0}, true, {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SceneryFixture, ALinkedChildKeepsItsPlaceInItsParentsFrameAtADepthOfItsOwn)
{
    BackgroundObject* parent = Place(1, 100.0f, 60.0f, 40.0f);
    parent->AddRotation(0.3f);
    // A step of zero brings the parent up to date with its turn before the link measures against
    // it, without letting time pass.
    parent->Update(0.0f);
    BackgroundObject* child = Place(0, 108.0f, 63.0f, 70.0f);

    ASSERT_TRUE(mWorld->LinkBackgroundObject(child, parent));

    EXPECT_NEAR(child->mBasePosition.x, 108.0f, 1e-4f);
    EXPECT_NEAR(child->mBasePosition.y, 63.0f, 1e-4f);
    // The requested depth of 70 is given up: the child goes one step nearer than its parent, from
    // 40 to 39.999.
    EXPECT_EQ(child->mBasePosition.z, 40.0f - 0.001f);
    EXPECT_EQ(child->mPosition.z, child->mBasePosition.z);
    // The offset is measured along the parent's turned axes.
    const float dx = 8.0f;
    const float dy = 3.0f;
    // This turns the distance (8, 3) back by the parent's 0.3 radians and gives about (8.53,
    // 0.50). An offset kept in world axes would still read (8, 3).
    EXPECT_NEAR(child->mParentOffset.x, dx * std::cos(0.3f) + dy * std::sin(0.3f), 1e-4f);
    EXPECT_NEAR(child->mParentOffset.y, -dx * std::sin(0.3f) + dy * std::cos(0.3f), 1e-4f);
    // Turning the parent carries the child round its pivot.
    parent->AddRotation(0.4f);
    Frame(0.0f);
    // Only the 0.4 added after linking moves the child. The earlier 0.3 is already part of the
    // offset, so turning by 0.7 here would be wrong.
    const Vector4 expected = RotatePointAroundZ(VectorSet(108.0f, 63.0f, 0.0f, 0.0f), parent->mBasePosition, 0.4f);
    EXPECT_NEAR(child->mBasePosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(child->mBasePosition.y, expected.y, 1e-3f);
}

// ---------------------------------------------------------------------------
// Links from a file.

struct FileLinkCase
{
    const char* name;
    std::vector<BackgroundRecord> records;
    std::vector<int32_t> parents; // by slot after the load; -1 none
};

// Failures name the case, not its bytes.
void PrintTo(const FileLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// Parent and children are given by object id, as the file stores them, while the expected parents
// of a case are slots. Child ids fill the slots from 0 on, and a -1 among them leaves a hole.
BackgroundRecord Linked(int32_t id, float depth, int32_t parentId, std::vector<int32_t> childIds,
                        int32_t nextChildSlot)
{
    BackgroundRecord record = UsedRecord(id, 0, depth);
    record.mParentId = parentId;
    for (size_t slot = 0; slot < childIds.size(); ++slot)
    {
        record.mChildIds[slot] = childIds[slot];
    }
    record.mNextChildSlot = nextChildSlot;
    return record;
}

class FileLinkTest : public SceneryFixture, public ::testing::WithParamInterface<FileLinkCase>
{
protected:
    // Kept for the whole test, because the body writes the file, loads it, saves over it and loads
    // it once more.
    WorldFilesCopy mFiles;
};

// Loads damaged links and then uses them: turning walks down the children, linking writes at the
// next slot, and saving followed by loading shows what reaches the file.
TEST_P(FileLinkTest, KeepsNoCircleAndAFreeNextSlot)
{
    const FileLinkCase& c = GetParam();
    WriteBytesTo(mFiles.Path(BackgroundName(3)), BackgroundBytes(static_cast<int32_t>(c.records.size()), c.records,
                                                                 VectorSet(0, 0, 0, 0)));
    mWorld->LoadBackgroundData(3);

    // Records load into slots in file order, so the first slots match the expected parents index
    // by index.
    std::vector<BackgroundObject*> objects(mWorld->mObjects, mWorld->mObjects + c.records.size());
    ExpectLinks(objects, c.parents);
    for (BackgroundObject* object : objects)
    {
        object->AddRotation(0.1f); // ends: no circle is left
    }
    // A new object still links below each loaded one.
    BackgroundObject* extra = Place(1, 200.0f, 100.0f, 90.0f);
    // The same extra object moves from parent to parent, so each link also detaches it from the
    // one before.
    for (BackgroundObject* object : objects)
    {
        // Read before linking, as the link may move the next slot on. A loaded value such as -3 or
        // 99 must have been put right by now, since it is used as an index below.
        const int32_t slot = object->mNextChildSlot;
        ASSERT_TRUE(mWorld->LinkBackgroundObject(extra, object));
        EXPECT_EQ(object->mChildren[slot], extra);
        EXPECT_EQ(object->mChildIds[slot], extra->mId);
    }
    // A save writes no circle back.
    mWorld->SaveBackgroundData(3);
    // A fresh world holds nothing from the first load, so the links seen below come from the saved
    // file alone.
    auto again = std::make_unique<World>();
    again->LoadBackgroundData(3);
    for (int32_t i = 0; i < again->mObjectCount; ++i)
    {
        for (const BackgroundObject* up = again->mObjects[i]->mParent; up != nullptr; up = up->mParent)
        {
            // Stopping here also ends the walk, which would otherwise go round the circle for
            // ever.
            ASSERT_NE(up, again->mObjects[i]) << "a circle came back from the saved file";
        }
    }
}

// Where records form a circle, the link of the lowest slot to its parent is dropped and the others
// stay: ids 1, 2, 3 naming parents 3, 1, 2 become slots with parents -1, 0, 1. In the last case
// the child ids {2, -1, 3} leave slot 1 empty between two taken ones.
INSTANTIATE_TEST_SUITE_P(
    Scenery, FileLinkTest,
    ::testing::Values(
        FileLinkCase{"two_objects_holding_each_other",
                     {Linked(10, 40.0f, 11, {11}, 1), Linked(11, 41.0f, 10, {10}, 1)},
                     {-1, 0}},
        FileLinkCase{"a_circle_of_three",
                     {Linked(1, 40.0f, 3, {2}, 1), Linked(2, 41.0f, 1, {3}, 1), Linked(3, 42.0f, 2, {1}, 1)},
                     {-1, 0, 1}},
        FileLinkCase{"an_object_naming_itself", {Linked(4, 40.0f, 4, {4}, 1)}, {-1}},
        FileLinkCase{"a_next_slot_of_minus_3", {Linked(1, 40.0f, -1, {2, 3}, -3), Linked(2, 41.0f, 1, {}, 0),
                                                Linked(3, 42.0f, 1, {}, 0)},
                     {-1, 0, 0}},
        FileLinkCase{"a_next_slot_of_99", {Linked(1, 40.0f, -1, {2, -1, 3}, 99), Linked(2, 41.0f, 1, {}, 99),
                                           Linked(3, 42.0f, 1, {}, 20)},
                     {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<FileLinkCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Following a parent.

struct TiltedCase
{
    const char* name;
    bool dragged;
};

// Failures name the case, not its bytes.
void PrintTo(const TiltedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TiltedParentTest : public SceneryFixture, public ::testing::WithParamInterface<TiltedCase>
{
};

// Both cases expect the same place: under a tilted parent the child follows its offset even while
// it is the object being dragged.
TEST_P(TiltedParentTest, TheChildSitsOnTheParentsTiltedUpAxis)
{
    BackgroundObject* parent = Place(3, 120.0f, 50.0f, 60.0f);
    parent->mRotation.x = 0.6f;
    parent->Update(0.0f);
    BackgroundObject* child = Place(0, 90.0f, 80.0f, 20.0f);
    ASSERT_TRUE(mWorld->LinkBackgroundObject(child, parent));
    // The child was placed 30 units away on both axes, yet a link to a tilted parent starts it at
    // the parent's own position instead of keeping its place.
    EXPECT_EQ(child->mParentOffset.x, 0.0f);
    EXPECT_EQ(child->mParentOffset.y, 0.0f);
    // Moved along the tilted face by the editor's move, which edits the offset.
    child->mParentOffset.x = 2.0f;
    child->mParentOffset.y = 5.0f;
    if (GetParam().dragged)
    {
        OpenBackgroundPage();
        mPage.mMoveTarget = child;
        mPage.mMoving = 1;
    }

    Frame();

    // The parent's up axis, as its own corners show it.
    const Vector4 up = Vector3Normalize(parent->mCorners[0] - parent->mCorners[3]);
    // Across the face the offset counts in full, as the tilt turns about that axis. Up the face it
    // is split between y and z: with a tilt of 0.6 the 5 units give about 4.13 in y and 2.82 in
    // depth.
    EXPECT_NEAR(child->mBasePosition.x, parent->mBasePosition.x + 2.0f, 1e-4f);
    EXPECT_NEAR(child->mBasePosition.y, parent->mBasePosition.y + 5.0f * up.y, 1e-4f);
    EXPECT_NEAR(child->mBasePosition.z, parent->mBasePosition.z + 5.0f * up.z, 1e-4f);
    // Without a part in depth the check above would also pass for a child that ignores the tilt.
    EXPECT_NE(up.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Scenery, TiltedParentTest,
                         ::testing::Values(TiltedCase{"left_alone", false}, TiltedCase{"while_dragged", true}),
                         [](const ::testing::TestParamInfo<TiltedCase>& info) { return std::string(info.param.name); });

// While the child of an upright parent is dragged, the parent's turn must not pull it back. The
// frame after letting go places it from its offset again.
TEST_F(SceneryFixture, ADraggedChildOfAnUprightParentIsLeftWhereTheDragPutsIt)
{
    BackgroundObject* parent = Place(1, 120.0f, 50.0f, 60.0f);
    BackgroundObject* child = Place(0, 125.0f, 55.0f, 20.0f);
    ASSERT_TRUE(mWorld->LinkBackgroundObject(child, parent));
    OpenBackgroundPage();
    mPage.mMoveTarget = child;
    mPage.mMoving = 1;
    // Stands in for the drag by writing the position directly; the offset to the parent is not
    // touched.
    child->mBasePosition.x = 140.0f;
    parent->AddRotation(1.0f);
    Frame();
    EXPECT_EQ(child->mBasePosition.x, 140.0f);
    // Let go, it follows its parent again.
    mPage.mMoveTarget = nullptr;
    mPage.mMoving = 0;
    Frame();
    // The offset is still the (5, 5) from linking, so the dragged x of 140 is lost and the child
    // ends near (118.5, 56.9).
    const Vector4 expected = RotatePointAroundZ(VectorSet(125.0f, 55.0f, 0, 0), parent->mBasePosition, 1.0f);
    EXPECT_NEAR(child->mBasePosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(child->mBasePosition.y, expected.y, 1e-3f);
}

namespace
{
// Length along the strip's centre line from its root to the point nearest p,
// and how far p lies from that line.
std::pair<float, float> AlongTheStrip(const BackgroundStripEdges& edges, Vector4 p)
{
    float best = 1.0e9f;
    float along = 0.0f;
    float walked = 0.0f;
    for (int32_t i = 0; i + 1 < edges.mCount; ++i)
    {
        // The centre line joins the midpoints between the plus and minus edges, one for each
        // index.
        const Vector4 a = (edges.mPlus[i] + edges.mMinus[i]) * 0.5f;
        const Vector4 b = (edges.mPlus[i + 1] + edges.mMinus[i + 1]) * 0.5f;
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The share of the segment at which p is nearest, held between 0 and 1 so that points past
        // an end measure to that end.
        const float t = Clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length), 0.0f, 1.0f);
        const float distance = std::hypot(a.x + (b.x - a.x) * t - p.x, a.y + (b.y - a.y) * t - p.y);
        // With centre points (0, 0), (0, 8), (0, 16) and p at (1, 12), the first segment is about
        // 4.1 away and the second 1 away at its middle, so the answer is 8 + 4 = 12 along and 1
        // off.
        if (distance < best)
        {
            best = distance;
            along = walked + t * length;
        }
        walked += length;
    }
    return {along, best};
}
} // namespace

TEST_F(SceneryFixture, AChildRidesASwayingStripAndStaysPutBeyondItsEnd)
{
    BackgroundObject* strip = Place(3, 120.0f, 40.0f, 60.0f); // 32 x 64 texels
    // At 0.5 a texel the strip is 16 wide and 32 high, from y 24 to y 56. The rider at y 48 is
    // therefore 24 along from the root.
    strip->mSize.x = strip->mSize.y = 0.5f;
    strip->mBendSegments = 8.0f;
    strip->mBendCount = 1.0f;
    strip->mBendSway = 2.0f;
    strip->mBendToFroSpeed = 0.02f;
    strip->mBendMax = 0.4f;
    strip->Update(0.0f);
    // A quarter of the height above the quad's centre: three quarters along the strip.
    BackgroundObject* rider = Place(0, 120.0f, 40.0f + 8.0f, 20.0f);
    ASSERT_TRUE(mWorld->LinkBackgroundObject(rider, strip));

    float lowest = 1.0e9f;
    float highest = -1.0e9f;
    for (int32_t frame = 0; frame < 120; ++frame)
    {
        Frame();
        BackgroundStripEdges edges;
        // The strip is laid out afresh from its present corners in each frame, so the rider is
        // compared with the bend of that same frame.
        ASSERT_TRUE(strip->LayOutStrip(strip->mCorners[0], strip->mCorners[1], strip->mCorners[2],
                                       strip->mCorners[3], &edges, nullptr));
        const auto [along, off] = AlongTheStrip(edges, rider->mBasePosition);
        // The length along the strip stays the same however it bends. A rider placed on the
        // straight quad would drift off the centre line and fail the next check.
        EXPECT_NEAR(along, 24.0f, 0.05f) << "frame " << frame;
        EXPECT_NEAR(off, 0.0f, 0.05f) << "frame " << frame;
        lowest = std::min(lowest, rider->mBasePosition.x);
        highest = std::max(highest, rider->mBasePosition.x);
    }
    // The checks in the loop would also hold for a strip that never moves, so the rider must have
    // covered more than one unit in x during the two seconds.
    EXPECT_GT(highest - lowest, 1.0f) << "the rider sways with the strip";

    // The strip shrinks below the rider: it stays where it was.
    strip->mSize.y = 0.2f;
    // The strip is now 64 * 0.2 = 12.8 high, shorter than the 24 at which the rider sat. It is
    // neither moved to the new end nor carried along, and the comparison is exact.
    const Vector4 before = rider->mBasePosition;
    Frames(10);
    EXPECT_EQ(rider->mBasePosition.x, before.x);
    EXPECT_EQ(rider->mBasePosition.y, before.y);
}

// ---------------------------------------------------------------------------
// The hit test.

struct HitCase
{
    const char* name;
    float roll;
    float tilt;
    Vector4 pivot; // pivot offset from the quad's centre
    // Zero measures the answer from the quad's centre; 1 measures it from the pivot.
    int32_t fromPivot;
    float across; // the point, in the quad's own frame from its centre
    float up;
    Vector4 expected;
};

// Failures name the case, not its bytes.
void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HitTestTest : public SceneryFixture, public ::testing::WithParamInterface<HitCase>
{
};

// Starts from a point in the quad's own frame, turns it into the world and expects HitTest to undo
// the turn. The answer is a position, not a yes or no.
TEST_P(HitTestTest, AnswersThePointInTheObjectsFrame)
{
    const HitCase& c = GetParam();
    BackgroundObject* object = Place(1, 100.0f, 50.0f, 40.0f); // 64 x 32 texels at 0.1: 6.4 x 3.2
    object->mPivotOffset = c.pivot;
    object->mRotation.x = c.tilt;
    object->AddRotation(c.roll);
    object->Update(0.0f);
    // The point turned with the quad about its centre.
    const Vector4 point = RotatePointAroundZ(object->mPosition + VectorSet(c.across, c.up, 0.0f, 0.0f),
                                             object->mPosition, c.roll);
    // The point's depth of 43 against the object's 40 gives the expected z of 3. Its w of 1 must
    // come back as 0, since the answer is a difference.
    const Vector4 hit = object->HitTest(VectorSet(point.x, point.y, 43.0f, 1.0f), c.fromPivot);
    EXPECT_NEAR(hit.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(hit.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(hit.z, 3.0f, 1e-5f);
    EXPECT_EQ(hit.w, 0.0f);
}

// Defined ahead of the suite, because objects in one source file are initialised in order and the
// cases below copy it.
const Vector4 kNoPivot = VectorSet(0, 0, 0, 0);

// Half the quad is 3.2 by 1.6, which gives the edge and corner cases. The point at -2.5 lies below
// the quad and is still answered unclamped. The pivot case puts the point on the pivot and so
// expects zero, and the tilted one stays on the midline, where the tilt moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Scenery, HitTestTest,
    ::testing::Values(HitCase{"centre", 0.0f, 0.0f, kNoPivot, 0, 0.0f, 0.0f, VectorSet(0, 0, 3, 0)},
                      HitCase{"middle_of_the_right_edge", 0.0f, 0.0f, kNoPivot, 0, 3.2f, 0.0f, VectorSet(3.2f, 0, 3, 0)},
                      HitCase{"middle_of_the_left_edge", 0.0f, 0.0f, kNoPivot, 0, -3.2f, 0.0f, VectorSet(-3.2f, 0, 3, 0)},
                      HitCase{"top_right_corner", 0.0f, 0.0f, kNoPivot, 0, 3.2f, 1.6f, VectorSet(3.2f, 1.6f, 3, 0)},
                      HitCase{"below_the_bottom_edge", 0.0f, 0.0f, kNoPivot, 0, 1.0f, -2.5f, VectorSet(1, -2.5f, 3, 0)},
                      HitCase{"rolled_right_edge", 0.7f, 0.0f, kNoPivot, 0, 3.2f, 0.0f, VectorSet(3.2f, 0, 3, 0)},
                      HitCase{"rolled_upside_down", 3.0f, 0.0f, kNoPivot, 0, -1.0f, 1.2f, VectorSet(-1.0f, 1.2f, 3, 0)},
                      HitCase{"from_the_pivot", 0.0f, 0.0f, VectorSet(1.0f, -1.0f, 0, 0), 1, 1.0f, -1.0f,
                              VectorSet(0, 0, 3, 0)},
                      HitCase{"tilted_on_its_midline", 0.0f, 0.8f, kNoPivot, 0, 2.0f, 0.0f, VectorSet(2.0f, 0, 3, 0)}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });
