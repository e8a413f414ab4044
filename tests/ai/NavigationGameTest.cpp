// The navigation graph in the running game, switched on by the test: the
// generated navigation level's steps, wall and rope get their nodes and
// links in the production frame, and the debug pass draws them.

#include "StoryLevelLayout.h"
#include "ai/Navigation.h"
#include "core/input/InputSource.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace StoryLevelLayout;

namespace
{
bool Green(uint32_t pixel)
{
    const uint32_t r = pixel & 0xFFu;
    const uint32_t g = (pixel >> 8) & 0xFFu;
    const uint32_t b = (pixel >> 16) & 0xFFu;
    return g > 200u && r < 60u && b < 60u;
}

int32_t CountGreen(const std::vector<uint32_t>& pixels)
{
    int32_t count = 0;
    for (uint32_t p : pixels)
    {
        count += Green(p) ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(NavigationGame, TheNavLevelGetsStandingWallAndRopeNodesLinkedAndDrawn)
{
    ScopedUserRoot user;
    ScopedGlobal<int32_t> enabled(gNavEnabled, 1);
    ScopedGlobal<int32_t> debug(gNavDebugLevel, 0);
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kNavLevelWorld, kNavLevelIndex, 0);
    RunGameFrames(20);
    ASSERT_NE(gLevel, nullptr);

    // Every shape with a table row is built. The rope's pieces lie closer
    // than their spacing, so some of them leave the nodes to their neighbours.
    for (int32_t uid = 0; uid <= kNavRopeFirst + kNavRopePieces - 1; ++uid)
    {
        const GO_Mesh* mesh = MeshByUid(uid);
        ASSERT_NE(mesh, nullptr) << "uid " << uid;
        EXPECT_EQ(mesh->mNavState, 3) << "uid " << uid;
        EXPECT_TRUE(uid >= kNavRopeFirst || gNavNodeCounts[uid] > 0) << "uid " << uid;
    }
    int32_t standingOnSteps = 0;
    int32_t walls = 0;
    int32_t ropeNodes = 0;
    int32_t ropeLinked = 0;
    int32_t stepsUp = 0;
    int32_t slotLinks[kNavLinkSlots] = {};
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
        {
            const NavNode* n = gNavNodes[uid][i];
            ASSERT_NE(n, nullptr);
            standingOnSteps += uid >= kNavStepLow && uid <= kNavStepHigh && n->mKind == kNavStanding;
            walls += uid == kNavWallBlock && n->mKind == kNavWall;
            ropeNodes += n->mOnRope;
            for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
            {
                const NavNode* f = n->mLinks[slot];
                if (f == nullptr)
                {
                    continue;
                }
                ++slotLinks[slot];
                ropeLinked += n->mOnRope;
                stepsUp += slot == kNavStepRight && f->mOwnerUid != uid && f->mOwnerUid >= kNavStepLow &&
                           f->mOwnerUid <= kNavStepHigh && f->mPos.y > n->mPos.y + 0.5f;
            }
        }
    }
    EXPECT_GE(standingOnSteps, 3);
    EXPECT_GE(walls, 2);
    EXPECT_GT(ropeNodes, 0);
    EXPECT_GT(ropeLinked, 0);
    EXPECT_GE(stepsUp, 2) << "steps link up the staircase";
    EXPECT_GT(slotLinks[kNavStepLeft] + slotLinks[kNavStepRight], 0);
    EXPECT_GT(slotLinks[kNavAlongBackward] + slotLinks[kNavAlongForward], 0);
    EXPECT_GT(slotLinks[kNavJumpUpLeft] + slotLinks[kNavJumpUpRight], 0);
    bool stepObjectLinked = false;
    for (int32_t link : gNavObjectLinks[kNavStepMiddle])
    {
        stepObjectLinked = stepObjectLinked || link == kNavStepLow || link == kNavStepHigh;
    }
    EXPECT_TRUE(stepObjectLinked) << "the middle step's object links name a neighbouring step";

    // The debug pass draws the node squares and step links over the level.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const int32_t without = CountGreen(RunFrameAndReadWindow());
    gNavDebugLevel = 2;
    const int32_t with = CountGreen(RunFrameAndReadWindow());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(with - without, 100) << "green node squares and step links appear";
    RunGameFrames(5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Warm frames with the graph drawn and a dirty area re-placing the
    // wall's nodes allocate nothing.
    const int64_t allocations = AllocationCount();
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        NavAddDirtyArea(MeshByUid(kNavWallBlock)->mPosition, 1.0f);
        RunGameFrames(1);
    }
    EXPECT_EQ(AllocationCount() - allocations, 0) << "warm frames with the graph on allocated";
    gNavDebugLevel = 0;

    // Water poured between the top step and the wall settles over the
    // ground's nodes there: once still, they are marked; erased, unmarked.
    // The beam's nodes high above stay dry.
    const NavNode* low = nullptr;
    for (int32_t uid = 0; uid < kGroundPieces; ++uid)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
        {
            const NavNode* n = gNavNodes[uid][i];
            if (n->mKind == kNavStanding && n->mPos.x > 42.0f && n->mPos.x < 47.0f && n->mPos.y < kGroundTop + 2.0f)
            {
                low = n;
            }
        }
    }
    ASSERT_NE(low, nullptr);
    ASSERT_GT(gNavNodeCounts[kNavBeam], 0);
    const NavNode* high = gNavNodes[kNavBeam][0];
    const float basin = (kNavStairsLeft + 3.0f * kNavStairWidth + kNavWallLeft) * 0.5f;
    for (float y : {kGroundTop + 2.0f, kGroundTop + 5.0f})
    {
        gWaterGrib->AddFluid(0, Vector4{}, VectorSet(basin, y, 0.0f, 0.0f), 5, 1.0f);
    }
    RunGameFrames(120);
    EXPECT_LE(RunUntil(120, [&] { return low->mFlooded == 1.0f; }), 120) << "the still water marks the node";
    EXPECT_EQ(high->mFlooded, 0.0f);
    gWaterGrib->EraseFluid(VectorSet(basin, kGroundTop + 2.0f, 0.0f, 0.0f), 30);
    EXPECT_LE(RunUntil(120, [&] { return low->mFlooded == 0.0f; }), 120) << "the mark goes with the water";
}
