// The navigation graph in the running game, switched on by the test: the
// generated navigation level's steps, wall and rope get their nodes and
// links in the production frame, and the debug pass draws them; an enemy
// with its navigation switch set plans its way to the hero over steps and a
// gap and walks it, its path drawn at debug level 1. Left at their defaults
// the switches leave the navigation level playing the same twice.

#include "StoryLevelLayout.h"
#include "ai/Navigation.h"
#include "characters/GO_Character.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "game/Game.h"
#include "game/LevelDigest.h"
#include "core/input/InputSource.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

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

// The path's line: magenta.
int32_t CountMagenta(const std::vector<uint32_t>& pixels)
{
    int32_t count = 0;
    for (uint32_t p : pixels)
    {
        const uint32_t r = p & 0xFFu;
        const uint32_t g = (p >> 8) & 0xFFu;
        const uint32_t b = (p >> 16) & 0xFFu;
        count += r > 200u && b > 200u && g < 80u ? 1 : 0;
    }
    return count;
}

// The chase level: the ground with two steps on it, then a gap of 3 to
// higher ground where the hero stands; the steak starts left of the steps.
constexpr int32_t kChaseLevelId = 47; // clear of every story level's number
constexpr float kChaseGroundTop = 8.0f;
constexpr float kGapLeft = 60.0f;
constexpr float kGapRight = 63.0f;
constexpr float kHighTop = 10.0f;
constexpr float kSteakX = 15.0f;
constexpr float kChaseHeroX = 80.0f;
constexpr int32_t kChaseHeroType = 1;
constexpr int32_t kChaseSteakType = 10;

void AddChaseShapes()
{
    // Numbered from 0 as in a fresh level, whatever an earlier level of this
    // run left in the stored outlines: only UIDs below 10 carry nodes.
    ClearLineObjects();
    AddCornerShape(ShapeDrawingWorld::DenseRectangle(10.0f, 2.0f, kGapLeft, kChaseGroundTop));
    AddCornerShape(ShapeDrawingWorld::DenseRectangle(24.0f, kChaseGroundTop, 32.0f, kChaseGroundTop + 1.0f));
    AddCornerShape(ShapeDrawingWorld::DenseRectangle(32.0f, kChaseGroundTop, 40.0f, kChaseGroundTop + 2.0f));
    AddCornerShape(ShapeDrawingWorld::DenseRectangle(kGapRight, 2.0f, 110.0f, kHighTop));
}

// The game booted to the menus with the graph switched on; shut down after.
struct GameWithGraph
{
    GameWithGraph()
    {
        SetInputSource(&keys);
        BootToFrontEnd();
    }
    ~GameWithGraph()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }

    ScopedUserRoot user;
    ScopedGlobal<int32_t> enabled{gNavEnabled, 1};
    ScopedGlobal<int32_t> debug{gNavDebugLevel, 0};
    TestInputSource keys;
};

GO_Character* FirstOfType(int32_t type)
{
    for (int32_t i = 0; i < kMaxCharacters; ++i)
    {
        if (gCharacters[i] != nullptr && gCharacters[i]->mType == type)
        {
            return gCharacters[i];
        }
    }
    return nullptr;
}
} // namespace

TEST(NavigationGame, TheNavLevelGetsStandingWallAndRopeNodesLinkedAndDrawn)
{
    GameWithGraph game;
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
    RunGameFramesPastTheLevelTitle();
    AllocationWatch watch(true);
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        NavAddDirtyArea(MeshByUid(kNavWallBlock)->mPosition, 1.0f);
        RunGameFrames(1);
    }
    const int64_t heapCalls = watch.Count();
    const std::string sources = watch.Sources();
    EXPECT_EQ(heapCalls, 0) << "warm frames with the graph on allocated:" << sources;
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

// With the graph on and the steak's switch set, the steak plans a path to the
// hero, walks up the steps, jumps the gap onto the higher ground and comes to
// the hero; with debug level 1 its path shows as a line in the frame.
TEST(NavigationGame, AnEnemyOnItsPathTakesTheStepsJumpsTheGapAndReachesTheHero)
{
    GameWithGraph game;
    SaveUserLevel(kChaseLevelId, 0,
                  {{kChaseHeroType, kChaseHeroX, kHighTop + 0.5f},
                   {-1, 0.0f, 0.0f},
                   {-1, 0.0f, 0.0f},
                   {-1, 0.0f, 0.0f},
                   {kChaseSteakType, kSteakX, kChaseGroundTop + 0.5f}},
                  AddChaseShapes);
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kChaseLevelId));
    RunGameFrames(1);
    GO_Character* steak = FirstOfType(kChaseSteakType);
    GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    ASSERT_NE(steak, nullptr);
    ASSERT_NE(hero, nullptr);
    steak->mNavSwitch = 1;

    int32_t nodes = 0;
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        nodes += gNavNodeCounts[uid];
    }
    EXPECT_GT(nodes, 20) << "the chase level's shapes carry nodes";

    bool planned = false;
    bool jumped = false;
    bool inAirOverGap = false;
    bool onTopStep = false;
    int32_t drawn = -1;
    const int32_t frames = RunUntil(1800, [&] {
        planned = planned || steak->mNavPathCount >= 2;
        jumped = jumped || steak->mNavJumped != 0;
        inAirOverGap = inAirOverGap || (steak->mOnGround == 0 && steak->mCentre.x > kGapLeft &&
                                        steak->mCentre.x < kGapRight);
        onTopStep = onTopStep || (steak->mCentre.x > 33.0f && steak->mCentre.x < 39.0f &&
                                  steak->mPosition.y > kChaseGroundTop + 1.5f);
        if (drawn < 0 && steak->mNavPathCount >= 2)
        {
            const int32_t without = CountMagenta(RunFrameAndReadWindow());
            gNavDebugLevel = 1;
            drawn = CountMagenta(RunFrameAndReadWindow()) - without;
            gNavDebugLevel = 0;
        }
        return steak->mCentre.x > kGapRight && std::fabs(steak->mCentre.x - hero->mCentre.x) < 6.0f &&
               steak->mCentre.y > kHighTop;
    });
    EXPECT_LT(frames, 1800) << "the steak reached the hero; it stands at " << steak->mCentre.x << ", "
                            << steak->mCentre.y;
    EXPECT_TRUE(planned);
    EXPECT_TRUE(onTopStep) << "its way went over the steps";
    EXPECT_TRUE(jumped) << "its path asked for a jump";
    EXPECT_TRUE(inAirOverGap) << "it crossed the gap in the air";
    EXPECT_GT(drawn, 50) << "the path's line shows at debug level 1";
    EXPECT_EQ(steak->mNavSwitch, 1);
}

// Left at their defaults, the switches keep every path empty, and the
// navigation level plays the same twice from the same start.
TEST(NavigationGame, WithTheSwitchesAtTheirDefaultsTheLevelPlaysTheSameTwice)
{
    ASSERT_EQ(gNavEnabled, 0);
    ASSERT_EQ(gNavDebugLevel, 0);
    ScopedUserRoot user;
    ScopedGlobal<uint32_t> random(gRandomState, gRandomState);
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    uint64_t digests[2] = {};
    for (uint64_t& digest : digests)
    {
        ASSERT_TRUE(StartLevelFromTheMenus(kNavLevelWorld, kNavLevelIndex));
        RunGameFrames(240);
        for (int32_t i = 0; i < kMaxCharacters; ++i)
        {
            if (gCharacters[i] != nullptr)
            {
                EXPECT_EQ(gCharacters[i]->mNavPathCount, 0);
            }
        }
        digest = LevelDigest();
    }
    EXPECT_EQ(digests[0], digests[1]);
    SetInputSource(nullptr);
    GameShutdown();
}
