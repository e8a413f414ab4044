// The path search and the path follower with the graph switched on, on
// graphs placed by hand: the link test by slot, node kind and climb level;
// the ring walks of the object route, the node search and the choice between
// them; the escape search; the room a path has; the follower's arrival,
// skipping ahead, re-plans and the moves it asks of the character.

#include "ai/Navigation.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kHotdog = 6;    // climb level 0, cannot jump
constexpr int32_t kMeatball = 8;  // climb level 2
constexpr int32_t kSteak = 10;    // climb level 0, jumps
constexpr int32_t kWedge = 11;    // climb level 1
constexpr float kRow = 9.5f;

Vector4 At(float x, float y)
{
    return VectorSet(x, y, 0.0f, 0.0f);
}

struct NavigationSearch : ::testing::Test
{
    NavigationSearch()
    {
        FileSystem::Instance()->InitAssetsPath();
        for (int32_t type : {kHotdog, kMeatball, kSteak, kWedge})
        {
            LoadCharacterDefinitions(type, 0);
        }
        NavReset();
    }
    ~NavigationSearch() override
    {
        NavReset();
        *search = NavSearchState();
    }

    // A node of the object placed by hand in the cell record of its position.
    NavNode* Add(int32_t uid, float x, float y, int32_t kind = kNavStanding)
    {
        NavNode* node = &gNavCellNodes[static_cast<int32_t>(y)][static_cast<int32_t>(x)];
        node->mPos = At(x, y);
        node->mNormal = At(0.0f, 1.0f);
        node->mKind = kind;
        node->mOwnerUid = uid;
        node->mIndex = gNavNodeCounts[uid];
        gNavNodes[uid][gNavNodeCounts[uid]++] = node;
        return node;
    }

    // A row of standing nodes along x, each linked to its neighbours by the
    // steps and by the ring, as flat ground is.
    std::vector<NavNode*> Row(int32_t uid, float left, int32_t count, float spacing, float y = kRow)
    {
        std::vector<NavNode*> nodes;
        for (int32_t i = 0; i < count; ++i)
        {
            nodes.push_back(Add(uid, left + spacing * static_cast<float>(i), y));
        }
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
        {
            Join(nodes[i], nodes[i + 1]);
        }
        return nodes;
    }

    static void Join(NavNode* left, NavNode* right)
    {
        left->mNext = right;
        right->mPrev = left;
        left->mLinks[kNavStepRight] = right;
        right->mLinks[kNavStepLeft] = left;
    }

    static void Cut(NavNode* left, NavNode* right)
    {
        left->mNext = nullptr;
        right->mPrev = nullptr;
        left->mLinks[kNavStepRight] = nullptr;
        right->mLinks[kNavStepLeft] = nullptr;
    }

    static void LinkObjects(int32_t uid, std::initializer_list<int32_t> others)
    {
        int32_t i = 0;
        for (int32_t other : others)
        {
            gNavObjectLinks[uid][i++] = other;
        }
    }

    std::unique_ptr<GO_Character> Character(int32_t type, Vector4 centre, int32_t slot = 4)
    {
        auto c = std::make_unique<GO_Character>(type, slot, false);
        c->PlaceCentreAt(centre);
        c->mFeetPoint = centre - At(0.0f, 1.0f);
        c->mOnGround = 1;
        return c;
    }

    ScopedGlobal<int32_t> enabled{gNavEnabled, 1};
    ShapeDrawingWorld world;
    // The search state is large; the fixture puts a fresh one back.
    NavSearchState* search = &gNavSearch;
};

std::vector<NavNode*> PathOf(const GO_Character& c)
{
    return std::vector<NavNode*>(c.mNavPath, c.mNavPath + c.mNavPathCount);
}
} // namespace

// Which links each kind of character may use.
TEST_F(NavigationSearch, TheLinkTestBySlotNodeKindAndClimbLevel)
{
    constexpr int32_t S = kNavStanding;
    constexpr int32_t W = kNavWall;
    constexpr int32_t C = kNavCeiling;
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t askSlot;  // the slot asked about (-1 any)
        int32_t linkSlot; // the slot of from that points at to (-1 none)
        int32_t fromKind;
        int32_t toKind;
        float dx, dy;     // to, from from
        int32_t aboveSlot; // to's neighbour in this slot (-1 none) lies aboveDy from to
        int32_t aboveKind;
        float aboveDy;
        bool flooded, floodedAllowed, fleeSearch;
        bool usable;
    };
    const Case cases[] = {
        {"a ceiling needs climb level 2", kWedge, 3, 3, S, C, 2, 0, -1, 0, 0, false, false, false, false},
        {"climb level 2 takes a ceiling", kMeatball, 3, 3, S, C, 2, 0, -1, 0, 0, false, false, false, true},
        {"a flooded node is refused", kMeatball, 1, 1, S, S, 2, 0, -1, 0, 0, true, false, false, false},
        {"unless flooded nodes are allowed", kMeatball, 1, 1, S, S, 2, 0, -1, 0, 0, true, true, false, true},
        {"a step onto ground", kSteak, 1, 1, S, S, 2, 0.5f, -1, 0, 0, false, false, false, true},
        {"a step onto a low wall", kSteak, 1, 1, S, W, 2, 1, -1, 0, 0, false, false, false, true},
        {"a step from a wall onto a wall", kSteak, 1, 1, W, W, 2, 1, -1, 0, 0, false, false, false, false},
        {"a step onto a steep wall", kSteak, 1, 1, S, W, 0.5f, 2, -1, 0, 0, false, false, false, false},
        {"a dry flight onto a wall", kSteak, 1, 1, S, W, 2, 1, -1, 0, 0, false, false, true, false},
        {"a climber steps anywhere", kWedge, 0, 0, W, W, 0.5f, 2, -1, 0, 0, false, false, false, true},
        {"along the outline uphill", kSteak, 3, 3, S, S, 2, 1, -1, 0, 0, false, false, false, true},
        {"along the outline up from a wall", kSteak, 3, 3, W, S, 2, 1, -1, 0, 0, false, false, false, false},
        {"along the outline down from a wall", kSteak, 2, 2, W, S, 2, -1, -1, 0, 0, false, false, false, true},
        {"along onto a blocked top", kSteak, 3, 3, S, W, 2, 0, 2, W, 2, false, false, false, false},
        {"a climber over a blocked top", kWedge, 3, 3, S, W, 2, 0, 2, W, 2, false, false, false, true},
        {"a wall going on downward is open", kSteak, 3, 3, S, W, 2, 0, 2, W, -2, false, false, false, true},
        {"a rising wall ahead blocks any node", kSteak, 3, 3, S, S, 2, 0, 3, W, 2, false, false, false, false},
        {"a jump needs the capability", kHotdog, 5, 5, S, S, 2, 2, -1, 0, 0, false, false, false, false},
        {"a jump from standing", kSteak, 5, 5, S, S, 2, 2, -1, 0, 0, false, false, false, true},
        {"a steep jump off a wall", kSteak, 5, 5, W, S, 1, 2, -1, 0, 0, false, false, false, false},
        {"a flat jump off a wall", kSteak, 5, 5, W, S, 3, 1, -1, 0, 0, false, false, false, true},
        {"a jump onto a blocked top", kSteak, 6, 6, S, W, 0, 3, 2, W, 2, false, false, false, false},
        {"a climber's jump onto it", kWedge, 6, 6, S, W, 0, 3, 2, W, 2, false, false, false, true},
        {"straight down onto ground", kHotdog, 7, 7, S, S, 0, -3, -1, 0, 0, false, false, false, true},
        {"straight down onto a wall", kHotdog, 7, 7, S, W, 0, -3, -1, 0, 0, false, false, false, false},
        {"any slot that leads there", kSteak, -1, 3, S, S, 2, 0, -1, 0, 0, false, false, false, true},
        {"no slot leads there", kSteak, -1, -1, S, S, 2, 0, -1, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavReset();
        NavNode* from = Add(0, 20.5f, 20.5f, c.fromKind);
        NavNode* to = Add(0, 20.5f + c.dx * 4.0f, 20.5f + c.dy * 4.0f, c.toKind);
        to->mFlooded = c.flooded ? 1.0f : 0.0f;
        if (c.linkSlot >= 0)
        {
            from->mLinks[c.linkSlot] = to;
        }
        if (c.aboveSlot >= 0)
        {
            to->mLinks[c.aboveSlot] = Add(0, to->mPos.x + 1.0f, to->mPos.y + c.aboveDy, c.aboveKind);
        }
        auto self = Character(c.type, At(10.0f, 10.0f));
        NavBeginSearch(self.get());
        gNavSearch.mFloodedAllowed = c.floodedAllowed;
        gNavSearch.mMode = c.fleeSearch ? kNavInDirection : kNavTowardGoal;
        EXPECT_EQ(NavCanUseLink(from, to, c.askSlot), c.usable);
    }
}

// Start and goal on one object: the path is the ring walk between them; a
// ring cut between them gives none.
TEST_F(NavigationSearch, OneObjectGivesTheRingWalkAndACutRingNone)
{
    for (const bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut" : "whole");
        NavReset();
        std::vector<NavNode*> row = Row(0, 10.5f, 6, 2.0f);
        if (cut)
        {
            Cut(row[2], row[3]);
        }
        auto self = Character(kSteak, row[0]->mPos);
        const bool found = NavFindPath(self.get(), row[5]->mPos, false);
        EXPECT_EQ(found, !cut);
        if (cut)
        {
            EXPECT_EQ(self->mNavPathCount, 0);
            continue;
        }
        EXPECT_EQ(PathOf(*self), row);
        EXPECT_EQ(self->mNavPathKind, 1) << "made from the object route";
        EXPECT_EQ(self->mNavPathIndex, 0);
        EXPECT_TRUE(NavPathIsLinked(self.get()));
    }
}

// Two objects: the route crosses at the link between them when the
// character may use it; object links outside the tables are skipped.
TEST_F(NavigationSearch, TheObjectRouteCrossesAtTheLinkItMayUse)
{
    for (const int32_t type : {kSteak, kHotdog})
    {
        SCOPED_TRACE(type);
        NavReset();
        std::vector<NavNode*> left = Row(0, 10.5f, 4, 2.0f);
        std::vector<NavNode*> right = Row(1, 20.5f, 4, 2.0f, kRow + 1.0f);
        left.back()->mLinks[kNavJumpUpRight] = right.front();
        LinkObjects(0, {12, 1, -1});
        LinkObjects(1, {-7, 0, -1});
        auto self = Character(type, left.front()->mPos);
        const bool found = NavFindPath(self.get(), right.back()->mPos, false);
        if (type == kHotdog)
        {
            EXPECT_FALSE(found) << "a character that cannot jump has no way across";
            EXPECT_EQ(self->mNavPathCount, 0);
            continue;
        }
        ASSERT_TRUE(found);
        std::vector<NavNode*> expected = left;
        expected.insert(expected.end(), right.begin(), right.end());
        EXPECT_EQ(PathOf(*self), expected);
        EXPECT_EQ(self->mNavPathKind, 1);
    }
}

// Flooded nodes after the start are never used: the node search goes round
// them by a jump; a flooded start is kept; a wet character gets no path.
TEST_F(NavigationSearch, FloodedNodesAfterTheStartAreNeverUsedAndWetCharactersGetNone)
{
    struct Case
    {
        const char* name;
        bool floodedStart;
        bool wet;
    };
    for (const Case& c : {Case{"dry start", false, false}, Case{"flooded start", true, false}, Case{"wet", false, true}})
    {
        SCOPED_TRACE(c.name);
        NavReset();
        std::vector<NavNode*> row = Row(0, 10.5f, 6, 2.0f);
        row[3]->mFlooded = 1.0f;
        row[0]->mFlooded = c.floodedStart ? 1.0f : 0.0f;
        row[2]->mLinks[kNavJumpUpRight] = row[4];
        auto self = Character(kSteak, row[0]->mPos);
        self->mSwimState = c.wet ? 1 : 0;
        const bool found = NavFindPath(self.get(), row[5]->mPos, false);
        if (c.wet)
        {
            EXPECT_FALSE(found);
            EXPECT_EQ(self->mNavPathCount, 0);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(PathOf(*self), (std::vector<NavNode*>{row[0], row[1], row[2], row[4], row[5]}));
        EXPECT_EQ(self->mNavPathKind, 2) << "the ring walk failed at the water, the node search went round";
    }
}

// The node search's route replaces the object route's path only when that
// path is empty, or holds flooded nodes (as many as the route or more)
// without being linked throughout and more than 5 nodes shorter.
TEST_F(NavigationSearch, TheNodeSearchReplacesTheObjectRouteOnlyWhenItShould)
{
    struct Case
    {
        const char* name;
        int32_t pathCount, pathFlooded;
        bool pathLinked;
        int32_t routeCount, routeFlooded;
        bool replaces;
    };
    const Case cases[] = {
        {"no object path", 0, 0, false, 9, 0, true},
        {"a dry object path stays", 6, 0, false, 4, 0, false},
        {"a flooded path gives way to a dry route", 6, 1, false, 8, 0, true},
        {"a linked path 6 shorter stays", 6, 1, true, 12, 0, false},
        {"a linked path 5 shorter gives way", 6, 1, true, 11, 0, true},
        {"a route wetter than the path", 6, 1, false, 5, 2, false},
        {"a route as wet as the path", 6, 2, false, 5, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavNodeRouteReplaces(c.pathCount, c.pathFlooded, c.pathLinked, c.routeCount, c.routeFlooded),
                  c.replaces);
    }
}

// Among candidates the fewest flooded nodes win, then the shortest; the
// first of equals stays.
TEST_F(NavigationSearch, AmongCandidatesFewestFloodedThenShortestWin)
{
    std::vector<NavNode*> row = Row(0, 10.5f, 8, 2.0f);
    row[6]->mFlooded = 1.0f;
    row[7]->mFlooded = 1.0f;
    struct List
    {
        int32_t length;
        int32_t flooded;
    };
    struct Case
    {
        const char* name;
        std::vector<List> lists;
        int32_t chosen;
    };
    const Case cases[] = {
        {"the shortest dry", {{5, 0}, {3, 0}, {3, 0}}, 1},
        {"fewer flooded though longer", {{3, 2}, {6, 1}}, 1},
        {"a dry list before a flooded one", {{4, 0}, {2, 1}}, 0},
        {"a dry list after a flooded one", {{2, 1}, {6, 0}}, 1},
        {"none", {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gNavSearch.mCandidateCount = static_cast<int32_t>(c.lists.size());
        for (size_t i = 0; i < c.lists.size(); ++i)
        {
            // Dry nodes first, then the flooded ones at the end of the row.
            const List& list = c.lists[i];
            for (int32_t n = 0; n < list.length; ++n)
            {
                const bool wet = n >= list.length - list.flooded;
                gNavSearch.mCandidates[i][n] = wet ? row[6 + (list.length - 1 - n)] : row[n];
            }
            gNavSearch.mCandidateLengths[i] = list.length;
        }
        EXPECT_EQ(NavChooseCandidate(), c.chosen);
    }
}

// The flee-direction search skips the slots going the wrong way and ends
// deeper than the flee value's size.
TEST_F(NavigationSearch, TheEscapeSearchSkipsTheSlotsOfTheWrongSide)
{
    struct Case
    {
        const char* name;
        float flee;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"fleeing toward +x", 1.0f, {2, 3, 4}},
        {"fleeing toward -x", -1.0f, {2, 1, 0}},
        {"shallower for a smaller value", 0.5f, {2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavReset();
        std::vector<NavNode*> row = Row(0, 10.5f, 5, 2.0f);
        auto self = Character(kSteak, row[2]->mPos);
        self->mFleeValue = c.flee;
        ASSERT_TRUE(NavFindEscapePath(self.get()));
        std::vector<NavNode*> expected;
        for (int32_t i : c.expected)
        {
            expected.push_back(row[i]);
        }
        EXPECT_EQ(PathOf(*self), expected);
        EXPECT_EQ(self->mNavPathKind, 2);
    }
    // Too deep for the row: no path, and the search stays in its tables.
    NavReset();
    std::vector<NavNode*> row = Row(0, 10.5f, 5, 2.0f);
    auto self = Character(kSteak, row[2]->mPos);
    self->mFleeValue = 3.0f;
    EXPECT_FALSE(NavFindEscapePath(self.get()));
}

// A path already as long as the room it has gets no node in front.
TEST_F(NavigationSearch, ANearerNeighbourIsPrependedOnlyWithRoom)
{
    for (const int32_t count : {2, kNavPathLength - 1, kNavPathLength})
    {
        SCOPED_TRACE(count);
        NavReset();
        std::vector<NavNode*> row = Row(0, 10.5f, 5, 2.0f);
        auto self = Character(kSteak, row[0]->mPos);
        NavBeginSearch(self.get());
        self->mNavPathCount = count;
        for (int32_t i = 0; i < count; ++i)
        {
            self->mNavPath[i] = row[1 + i % 4];
        }
        NavPrependNearerNeighbour(self.get());
        const bool room = count < kNavPathLength;
        EXPECT_EQ(self->mNavPathCount, room ? count + 1 : count);
        EXPECT_EQ(self->mNavPath[0], room ? row[0] : row[1]);
        EXPECT_EQ(self->mNavPath[1], room ? row[1] : row[2]);
    }
}

// A path that would outgrow its 200 nodes, or a node search deeper than
// its limit, ends without a path and never past a table.
TEST_F(NavigationSearch, LongRoutesStopAtTheRoomOfAPath)
{
    struct Case
    {
        int32_t goal;  // index along the nodes of both objects
        int32_t count; // path length, 0 none
    };
    for (const Case& c : {Case{150, 151}, Case{199, 200}, Case{200, 0}, Case{209, 0}})
    {
        SCOPED_TRACE(c.goal);
        NavReset();
        std::vector<NavNode*> nodes = Row(0, 5.5f, kNavNodesPerObject - 1, 1.0f);
        std::vector<NavNode*> more = Row(1, 5.5f + static_cast<float>(kNavNodesPerObject - 1), 11, 1.0f);
        nodes.back()->mLinks[kNavStepRight] = more.front();
        more.front()->mLinks[kNavStepLeft] = nodes.back();
        LinkObjects(0, {1, -1});
        LinkObjects(1, {0, -1});
        nodes.insert(nodes.end(), more.begin(), more.end());
        auto self = Character(kSteak, nodes[0]->mPos);
        EXPECT_EQ(NavFindPath(self.get(), nodes[c.goal]->mPos, false), c.count > 0);
        EXPECT_EQ(self->mNavPathCount, c.count);
        if (c.count > 0)
        {
            EXPECT_EQ(self->mNavPath[c.count - 1], nodes[c.goal]);
        }
    }
}

namespace
{
// The follower on a row of nodes, with player 0's hero at its right end.
struct NavigationFollow : NavigationSearch
{
    NavigationFollow()
    {
        row = Row(0, 10.5f, 6, 6.0f);
        hero = Character(kSteak, row[5]->mPos, 5);
        player.mCharacter = hero.get();
    }

    // Puts the midpoint of the character's position and centre at p.
    static void PlaceMid(GO_Character& c, Vector4 p)
    {
        const Vector4 m = (c.mPosition + c.mCentre) * 0.5f;
        c.PlaceCentreAt(c.mCentre + (p - m));
        c.mFeetPoint = c.mCentre - At(0.0f, 1.0f);
    }

    static Vector4 Mid(const GO_Character& c) { return (c.mPosition + c.mCentre) * 0.5f; }

    void SetPath(GO_Character& c, std::initializer_list<int32_t> indices)
    {
        c.mNavPathCount = 0;
        for (int32_t i : indices)
        {
            c.mNavPath[c.mNavPathCount++] = row[i];
        }
        c.mNavPathIndex = 0;
    }

    std::vector<NavNode*> row;
    std::unique_ptr<GO_Character> hero;
    Player player;
    ScopedGlobal<Player*> slot0{gPlayers[0], &player};
};
} // namespace

// B is reached within 0.5 x size + 1.0 of the midpoint of position and
// centre; the last node ends the path.
TEST_F(NavigationFollow, ArrivalWithinHalfTheSizePlusOne)
{
    struct Case
    {
        const char* name;
        float offset; // from B, in reach radii
        bool lastIsB;
        int32_t result;
        int32_t index;
    };
    const Case cases[] = {
        {"inside the reach", 0.96f, false, 0, 1},
        {"outside the reach", 1.04f, false, 0, 0},
        {"at the last node", 0.96f, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto self = Character(kSteak, row[0]->mPos);
        if (c.lastIsB)
        {
            SetPath(*self, {0, 1});
        }
        else
        {
            SetPath(*self, {0, 1, 2});
        }
        const float reach = 0.5f * self->mSize + 1.0f;
        PlaceMid(*self, row[1]->mPos - At(c.offset * reach, 0.0f));
        ASSERT_NEAR(Mid(*self).x, row[1]->mPos.x - c.offset * reach, 1e-3f);
        EXPECT_EQ(NavFollowPath(self.get()), c.result);
        EXPECT_EQ(self->mNavPathIndex, c.index);
    }
}

// In the air, a later node within 1.5 of the centre becomes the one being
// left; not on the ground, and not from farther.
TEST_F(NavigationFollow, InTheAirALaterNodeNearTheCentreIsSkippedTo)
{
    struct Case
    {
        const char* name;
        int32_t near;
        float offset;
        bool onGround;
        int32_t result;
        int32_t index;
    };
    const Case cases[] = {
        {"the node after next", 2, 1.4f, false, 0, 2},
        {"the last node", 3, 1.4f, false, 1, 3},
        {"too far from it", 2, 1.6f, false, 0, 0},
        {"on the ground", 2, 1.4f, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto self = Character(kSteak, row[c.near]->mPos + At(0.0f, c.offset));
        SetPath(*self, {0, 1, 2, 3});
        self->mOnGround = c.onGround ? 1 : 0;
        EXPECT_EQ(NavFollowPath(self.get()), c.result);
        EXPECT_EQ(self->mNavPathIndex, c.index);
    }
}

// A segment over 3 s, or a path more than 9 away after 1.5 s, is planned
// again toward the hero; a character lost in the air walks back toward the
// nearest node and holds the re-plan off for 5 s.
TEST_F(NavigationFollow, ReplansOnTimeoutDistanceAndWhenLost)
{
    struct Case
    {
        const char* name;
        float segmentTime;
        float replanTime;
        bool replanned;
    };
    const Case cases[] = {
        {"a segment over 3 s", 3.0f, 0.0f, true},
        {"far after 1.5 s", 0.0f, 1.6f, true},
        {"far before 1.5 s", 0.0f, 1.4f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto self = Character(kSteak, row[3]->mPos);
        SetPath(*self, {0, 1, 2});
        self->mNavSegmentTime = c.segmentTime + 0.01f;
        self->mNavReplanTime = c.replanTime;
        NavFollowPath(self.get());
        if (c.replanned)
        {
            EXPECT_EQ(PathOf(*self), (std::vector<NavNode*>{row[3], row[4], row[5]}));
            EXPECT_FLOAT_EQ(self->mNavReplanTime, 1.1f);
        }
        else
        {
            EXPECT_EQ(self->mNavPath[0], row[0]);
            EXPECT_FLOAT_EQ(self->mNavReplanTime, c.replanTime);
        }
    }

    // Lost: in the air, far from B and out of its sight behind a wall.
    ASSERT_NE(world.StaticBlock(24.0f, 2.0f, 26.0f, 20.0f), nullptr);
    world.mWater.Update();
    auto self = Character(kSteak, row[3]->mPos + At(2.0f, 0.0f));
    SetPath(*self, {0, 1, 2});
    self->mOnGround = 0;
    NavFollowPath(self.get());
    EXPECT_FLOAT_EQ(self->mNavReplanTime, 5.0f);
    // Toward the nearest node it sees, off that node's surface: row[3] lies
    // 2 to its left, its normal points up.
    EXPECT_NEAR(self->mMoveInput.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(self->mMoveInput.y, -0.7071f, 1e-3f);
    EXPECT_EQ(self->mNavPath[0], row[0]) << "the path is kept";
}

// The move along each kind of link goes through the character's own moves:
// walking for steps, jumping or climbing along an outline, jumps and drops
// from the take-off node.
TEST_F(NavigationFollow, EachLinkKindMovesTheCharacter)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t slot;
        float bx, by;     // B from A
        float ready;      // seconds since a rope was let go of
        float hurt;       // the AI's hurt timer: fleeing while positive
        float moveX, moveY;
        bool towardB;     // the move is toward B from the centre instead
        int32_t jumped;
        bool replanned;   // no usable slot: the re-plan timer restarts
    };
    const Case cases[] = {
        {"a step right", kSteak, kNavStepRight, 6, 0, 1, 0, 1, 0, false, 0, false},
        {"a step left", kSteak, kNavStepLeft, -6, 0, 1, 0, -1, 0, false, 0, false},
        {"along the outline by a jump", kSteak, kNavAlongForward, 6, 0, 1, 0, 0, 0, true, 1, false},
        {"a jump up to the right", kSteak, kNavJumpUpRight, 6, 3, 1, 0, 1, 0, false, 1, false},
        {"a jump up to the left", kSteak, kNavJumpUpLeft, -6, 3, 1, 0, -1, 0, false, 1, false},
        {"straight up", kSteak, kNavStraightUp, 0, 6, 1, 0, 0, 1, false, 1, false},
        {"straight down", kSteak, kNavStraightDown, 0, -6, 1, 0, 0, -1, false, 1, false},
        {"not ready to jump", kSteak, kNavJumpUpRight, 6, 3, 0.2f, 0, 0, 0, true, 0, false},
        {"no short leap while fleeing", kSteak, kNavJumpUpRight, 3, 0, 1, 10, 0, 0, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavReset();
        NavNode* a = Add(0, 30.5f, 20.5f);
        NavNode* b = Add(0, 30.5f + c.bx, 20.5f + c.by);
        a->mLinks[c.slot] = b;
        auto self = Character(c.type, a->mPos);
        PlaceMid(*self, a->mPos);
        self->mRopeReleaseTime = c.ready;
        self->mHitReactTime = c.hurt;
        self->mNavReplanTime = 0.7f;
        self->mNavPath[0] = a;
        self->mNavPath[1] = b;
        self->mNavPathCount = 2;
        EXPECT_EQ(NavFollowPath(self.get()), 0);
        EXPECT_EQ(self->mNavJumped, c.jumped);
        if (c.replanned)
        {
            EXPECT_EQ(self->mNavReplanTime, 0.0f);
            continue;
        }
        if (c.towardB)
        {
            const Vector4 d = Vector3Normalize(b->mPos - self->mCentre);
            EXPECT_NEAR(self->mMoveInput.x, d.x, 1e-4f);
            EXPECT_NEAR(self->mMoveInput.y, d.y, 1e-4f);
            continue;
        }
        EXPECT_NEAR(self->mMoveInput.x, c.moveX, 0.01f);
        EXPECT_NEAR(self->mMoveInput.y, c.moveY, 0.01f);
    }
}

// A climber climbs along the outline toward B, pressed against B's surface
// while it does not cling yet, and turns to face the way it climbs.
TEST_F(NavigationFollow, AClimberClimbsAlongTheOutline)
{
    NavReset();
    NavNode* a = Add(0, 30.5f, 20.5f, kNavStanding);
    NavNode* b = Add(0, 36.5f, 20.5f, kNavWall);
    b->mNormal = At(-1.0f, 0.0f);
    a->mLinks[kNavAlongForward] = b;
    auto self = Character(kWedge, a->mPos);
    PlaceMid(*self, a->mPos);
    self->mFacing = 1.5707964f; // facing -x, away from B
    self->mCurrentFacing = self->mFacing;
    self->mNavPath[0] = a;
    self->mNavPath[1] = b;
    self->mNavPathCount = 2;
    NavFollowPath(self.get());
    EXPECT_EQ(self->mNavJumped, 0) << "a climber does not jump along an outline";
    const Vector4 d = Vector3Normalize(b->mPos - self->mCentre);
    EXPECT_NEAR(self->mMoveInput.x, d.x + 1.0f, 0.1f + 1e-4f) << "pressed against the wall";
    EXPECT_NEAR(self->mMoveInput.y, d.y, 0.1f + 1e-4f);
    EXPECT_LT(self->mFacing, 0.0f) << "turned to face +x";
}
