// The navigation entries as they run with the graph switched off: the reset
// of the tables, the walk test of the reach question, the dirty list emptied
// every frame, and the graph's own entries doing nothing.

#include "ai/Navigation.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kFloorTop = 8.0f;
constexpr int32_t kSteak = 10;

struct Navigation : ::testing::Test
{
    Navigation()
    {
        FileSystem::Instance()->InitAssetsPath();
        LoadCharacterDefinitions(kSteak, 0);
    }
    ~Navigation() override
    {
        gNavDirtyAreaCount = 0;
        NavReset();
    }

    GO_Mesh* Block(float left, float bottom, float right, float top)
    {
        return world.StaticBlock(left, bottom, right, top);
    }

    ShapeDrawingWorld world;
};
} // namespace

TEST_F(Navigation, TheResetFreesEveryCellAndEmptiesEveryList)
{
    gNavCellNodes[7][30].mKind = kNavStanding;
    gNavCellNodes[7][30].mOwnerUid = 2;
    gNavCellNodes[7][30].mPos = VectorSet(30.2f, 7.9f, 0.0f, 0.0f);
    gNavCellNodes[127][255].mFlooded = 1.0f;
    gNavCellNodes[127][255].mLinks[3] = &gNavCellNodes[7][30];
    gNavNodes[2][0] = &gNavCellNodes[7][30];
    gNavNodeCounts[2] = 1;
    gNavObjectLinks[9][49] = 4;
    NavReset();
    int32_t wrong = 0;
    for (const auto& row : gNavCellNodes)
    {
        for (const NavNode& node : row)
        {
            bool linked = node.mNext != nullptr || node.mPrev != nullptr;
            for (NavNode* link : node.mLinks)
            {
                linked = linked || link != nullptr;
            }
            wrong += (node.mKind != kNavFree || node.mIndex != -1 || node.mOwnerUid != -1 || node.mPos.x != 0.5f ||
                      node.mPos.y != 0.5f || node.mNormal.y != 0.0f || linked || node.mFlooded != 0.0f ||
                      node.mOnRope != 0)
                         ? 1
                         : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    for (int32_t object = 0; object < kNavObjects; ++object)
    {
        EXPECT_EQ(gNavNodeCounts[object], 0);
        for (NavNode* node : gNavNodes[object])
        {
            EXPECT_EQ(node, nullptr);
        }
        for (int32_t link : gNavObjectLinks[object])
        {
            EXPECT_EQ(link, -1);
        }
    }
}

// The walk test casts down every 2 units from 3 above the walker's centre:
// a gap wider than the spacing fails, a wall with ground under it does not.
TEST_F(Navigation, TheWalkTestNeedsGroundUnderEveryStep)
{
    struct Case
    {
        const char* name;
        float gap;   // width of a gap in the floor between them (0 none)
        bool wall;   // a wall on the floor between them
        bool reaches;
    };
    const Case cases[] = {
        {"flat floor", 0.0f, false, true},
        {"a gap of 1", 1.0f, false, true},
        {"a gap of 4", 4.0f, false, false},
        {"a wall with ground below", 0.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        // Between the casts at 30 and 32, so a gap narrower than their spacing falls between two.
        const float middle = 31.0f;
        if (c.gap > 0.0f)
        {
            ASSERT_NE(Block(5.0f, 2.0f, middle - c.gap * 0.5f, kFloorTop), nullptr);
            ASSERT_NE(Block(middle + c.gap * 0.5f, 2.0f, 60.0f, kFloorTop), nullptr);
        }
        else
        {
            ASSERT_NE(Block(5.0f, 2.0f, 60.0f, kFloorTop), nullptr);
        }
        if (c.wall)
        {
            ASSERT_NE(Block(middle - 0.5f, kFloorTop, middle + 0.5f, kFloorTop + 2.5f), nullptr);
        }
        GO_Character self(kSteak, 4, false);
        self.PlaceAt(VectorSet(20.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
        GO_Character target(kSteak, 5, false);
        target.PlaceAt(VectorSet(40.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
        EXPECT_EQ(NavCanReach(&self, &target), c.reaches);
    }

    // No ground at all: a target elsewhere fails, one at the same place
    // needs no cast.
    world.NewLevel();
    GO_Character self(kSteak, 4, false);
    self.PlaceAt(VectorSet(20.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
    GO_Character there(kSteak, 5, false);
    there.PlaceAt(VectorSet(20.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
    EXPECT_TRUE(NavCanReach(&self, &there));
    there.PlaceAt(VectorSet(21.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
    EXPECT_FALSE(NavCanReach(&self, &there));
}

// Switched off, the frame's update only empties the dirty list, a full list
// refuses, and the graph's entries leave everything as it was.
TEST_F(Navigation, SwitchedOffOnlyTheDirtyListIsSpent)
{
    ASSERT_EQ(gNavEnabled, 0);
    NavReset();
    for (int32_t i = 0; i < kNavMaxDirtyAreas; ++i)
    {
        EXPECT_TRUE(NavAddDirtyArea(VectorSet(10.0f + i, 20.0f, 0.0f, 0.0f), 2.0f));
    }
    EXPECT_FALSE(NavAddDirtyArea(VectorSet(5.0f, 5.0f, 0.0f, 0.0f), 1.0f)) << "a full list refuses";
    EXPECT_EQ(gNavDirtyAreaCount, kNavMaxDirtyAreas);
    NavUpdateMovedObjects(nullptr, 0.0f);
    EXPECT_EQ(gNavDirtyAreaCount, 0);

    GO_Mesh* floor = Block(5.0f, 2.0f, 60.0f, kFloorTop);
    ASSERT_NE(floor, nullptr);
    GO_Mesh* other = Block(70.0f, 2.0f, 80.0f, kFloorTop);
    ASSERT_NE(other, nullptr);
    NavMarkFloodedNodes();
    NavTransferNodes(floor, other);
    NavDrawDebug();
    EXPECT_EQ(other->mNavState, 0);
    EXPECT_EQ(floor->mNavTransferred, 0);
    GO_Character self(kSteak, 4, false);
    EXPECT_FALSE(NavFindPath(&self, VectorSet(50.0f, 9.0f, 0.0f, 0.0f), true));
    EXPECT_FALSE(NavFindEscapePath(&self));
    EXPECT_FALSE(NavFindPathAwayFromPoint(&self, VectorSet(50.0f, 9.0f, 0.0f, 0.0f)));
    EXPECT_EQ(NavFollowPath(&self), 0);
    EXPECT_EQ(self.mNavPathCount, 0);
    for (const auto& row : gNavCellNodes)
    {
        for (const NavNode& node : row)
        {
            ASSERT_EQ(node.mKind, kNavFree);
        }
    }
}
