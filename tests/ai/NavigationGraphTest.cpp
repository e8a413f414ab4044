// The navigation graph switched on: nodes placed along drawn shapes on the
// real object grid and ray casts, their kinds, their links by slot, the
// local rebuilds and the hand-over of nodes between meshes.

#include "ai/Navigation.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

float Dist(Vector4 a, Vector4 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Box
{
    float left, bottom, right, top;
};

// Distance from a point to a box's outline.
float ToOutline(Vector4 p, const Box& b)
{
    const float dx = std::max({b.left - p.x, 0.0f, p.x - b.right});
    const float dy = std::max({b.bottom - p.y, 0.0f, p.y - b.top});
    if (dx > 0.0f || dy > 0.0f)
    {
        return std::hypot(dx, dy);
    }
    return std::min({p.x - b.left, b.right - p.x, p.y - b.bottom, b.top - p.y});
}

// Whether the segment a-b passes through the inside of the box.
bool Crosses(Vector4 a, Vector4 b, const Box& box)
{
    for (int32_t i = 1; i < 100; ++i)
    {
        const float t = static_cast<float>(i) / 100.0f;
        const float x = a.x + (b.x - a.x) * t;
        const float y = a.y + (b.y - a.y) * t;
        if (x > box.left + 0.05f && x < box.right - 0.05f && y > box.bottom + 0.05f && y < box.top - 0.05f)
        {
            return true;
        }
    }
    return false;
}

std::vector<NavNode*> NodesOf(const GO_Mesh* mesh)
{
    std::vector<NavNode*> nodes;
    for (int32_t i = 0; i < gNavNodeCounts[mesh->mUID]; ++i)
    {
        nodes.push_back(gNavNodes[mesh->mUID][i]);
    }
    return nodes;
}

struct NavigationGraph : ::testing::Test
{
    NavigationGraph() { NavReset(); }
    ~NavigationGraph() override
    {
        gNavDirtyAreaCount = 0;
        NavReset();
    }

    GO_Mesh* Block(const Box& b, int32_t material = -1)
    {
        boxes.push_back(b);
        return world.StaticBlock(b.left, b.bottom, b.right, b.top, material);
    }

    // One frame's update of the graph, after the object grid's rebuild.
    void Frame()
    {
        world.mWater.Update();
        NavUpdateMovedObjects(nullptr, 0.0f);
    }

    ScopedGlobal<int32_t> enabled{gNavEnabled, 1};
    ShapeDrawingWorld world;
    std::vector<Box> boxes;
};
} // namespace

// Nodes float 1.5 off the outline, at least the spacing apart, clear of
// every outline and of each other, out of the margin, one per cell.
TEST_F(NavigationGraph, PlacementKeepsItsDistances)
{
    struct Case
    {
        const char* name;
        bool rope;
        float spacing;
    };
    const Case cases[] = {{"shape", false, 3.0f}, {"rope", true, 2.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavReset();
        world.NewLevel();
        boxes.clear();
        // A block at the bottom edge: its lower nodes would lie in the margin.
        GO_Mesh* mesh = Block({1.0f, 1.0f, 30.0f, 12.0f});
        ASSERT_NE(mesh, nullptr);
        GO_Mesh* other = Block({40.0f, 20.0f, 60.0f, 24.0f});
        ASSERT_NE(other, nullptr);
        mesh->mIsRope = c.rope;
        Frame();
        EXPECT_EQ(mesh->mNavState, 3);
        EXPECT_EQ(other->mNavState, 3);
        const std::vector<NavNode*> nodes = NodesOf(mesh);
        ASSERT_GE(nodes.size(), 10u);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const NavNode* n = nodes[i];
            const Vector4 foot = n->mPos - n->mNormal * 1.5f;
            EXPECT_LT(ToOutline(foot, boxes[0]), 0.01f) << "1.5 off the outline, node " << i;
            float nearestOutline = 1e9f;
            for (const Box& b : boxes)
            {
                nearestOutline = std::min(nearestOutline, ToOutline(n->mPos, b));
            }
            EXPECT_GE(nearestOutline, 1.35f - 0.01f) << "node " << i;
            EXPECT_GE(static_cast<int32_t>(n->mPos.x), 3);
            EXPECT_GE(static_cast<int32_t>(n->mPos.y), 3);
            EXPECT_EQ(NavCellRecord(n->mPos), n) << "a node is its cell's record";
            EXPECT_EQ(n->mOwnerUid, mesh->mUID);
            EXPECT_EQ(n->mIndex, static_cast<int32_t>(i));
            EXPECT_EQ(n->mObjectNodeCount, static_cast<int32_t>(nodes.size()));
            EXPECT_EQ(n->mOnRope, c.rope ? 1 : 0);
            if (i > 0)
            {
                EXPECT_GE(Dist(n->mPos, nodes[i - 1]->mPos), c.spacing - 0.01f) << "along the outline, node " << i;
            }
            for (size_t j = 0; j < i; ++j)
            {
                EXPECT_GE(Dist(n->mPos, nodes[j]->mPos), 0.6f * c.spacing - 0.01f);
            }
        }
    }
}

// Standing with ground close below; otherwise the normal makes a wall or a
// ceiling, with their own kinds on ice.
TEST_F(NavigationGraph, KindsFollowTheGroundAndTheNormal)
{
    struct Case
    {
        const char* name;
        int32_t material;
        Vector4 at; // near this point
        int32_t kind;
    };
    // A slab lifted far off the floor, and a low block standing on the floor.
    const Case cases[] = {
        {"top of the slab", -1, VectorSet(40.0f, 51.5f, 0, 0), kNavStanding},
        {"side of the slab", -1, VectorSet(28.5f, 45.0f, 0, 0), kNavWall},
        {"under the slab", -1, VectorSet(40.0f, 38.5f, 0, 0), kNavCeiling},
        {"side of the ice slab", kMaterialIce, VectorSet(28.5f, 45.0f, 0, 0), kNavWallOnIce},
        {"under the ice slab", kMaterialIce, VectorSet(40.0f, 38.5f, 0, 0), kNavCeilingOnIce},
        {"top of the ice slab", kMaterialIce, VectorSet(40.0f, 51.5f, 0, 0), kNavStanding},
        {"side of the low block, floor within 3.3", -1, VectorSet(68.5f, 13.0f, 0, 0), kNavStanding},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavReset();
        world.NewLevel();
        boxes.clear();
        ASSERT_NE(Block({5.0f, 5.0f, 120.0f, 10.0f}), nullptr);
        ASSERT_NE(Block({30.0f, 40.0f, 50.0f, 50.0f}, c.material), nullptr);
        ASSERT_NE(Block({70.0f, 10.0f, 80.0f, 16.0f}), nullptr);
        Frame();
        const NavNode* best = nullptr;
        for (int32_t uid = 0; uid < kNavObjects; ++uid)
        {
            for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
            {
                const NavNode* n = gNavNodes[uid][i];
                if (best == nullptr || Dist(n->mPos, c.at) < Dist(best->mPos, c.at))
                {
                    best = n;
                }
            }
        }
        ASSERT_NE(best, nullptr);
        ASSERT_LT(Dist(best->mPos, c.at), 2.0f);
        EXPECT_EQ(best->mKind, c.kind);
    }
}

// At most 199 nodes an object; objects outside the UID rows get none, and a
// hand-over to or from one, or its end, changes no table.
TEST_F(NavigationGraph, FullListsAndUidsOutsideTheTables)
{
    GO_Mesh* big = Block({4.0f, 20.0f, 250.0f, 120.0f});
    ASSERT_NE(big, nullptr);
    GO_Mesh* far = Block({10.0f, 5.0f, 14.0f, 9.0f});
    ASSERT_NE(far, nullptr);
    far->mUID = 12; // UIDs come from level files and splits
    Frame();
    EXPECT_EQ(gNavNodeCounts[big->mUID], kNavNodesPerObject - 1);
    EXPECT_EQ(gNavNodes[big->mUID][kNavNodesPerObject - 1], nullptr);
    EXPECT_EQ(far->mNavState, 3);
    for (int32_t y = 0; y < 12; ++y)
    {
        for (int32_t x = 0; x < 20; ++x)
        {
            EXPECT_EQ(gNavCellNodes[y][x].mKind, kNavFree) << "the UID 12 block got a node at " << x << "," << y;
        }
    }

    const std::vector<NavNode*> before(&gNavNodes[0][0], &gNavNodes[0][0] + kNavObjects * kNavNodesPerObject);
    std::vector<int32_t> counts(gNavNodeCounts, gNavNodeCounts + kNavObjects);
    std::vector<int32_t> links(&gNavObjectLinks[0][0], &gNavObjectLinks[0][0] + kNavObjects * kNavObjectLinkCount);
    auto unchanged = [&] {
        return std::equal(before.begin(), before.end(), &gNavNodes[0][0]) &&
               std::equal(counts.begin(), counts.end(), gNavNodeCounts) &&
               std::equal(links.begin(), links.end(), &gNavObjectLinks[0][0]);
    };
    NavTransferNodes(big, far);
    EXPECT_TRUE(unchanged()) << "a hand-over to UID 12";
    EXPECT_EQ(big->mNavTransferred, 0);
    NavTransferNodes(far, big);
    EXPECT_TRUE(unchanged()) << "a hand-over from UID 12";
    gLevel->RemoveGameObject(far, true, true);
    EXPECT_TRUE(unchanged()) << "the end of the UID 12 block";
}

// Every link meets its slot's acceptance, none crosses a shape, steps link
// a staircase, wall nodes climb, and a ledge drops to the floor below.
TEST_F(NavigationGraph, LinksOnStairsGapAndWall)
{
    // Floor, three steps of 1.0, a tall wall, a gap to a second floor, and
    // a ledge high above the first floor.
    const Box scene[] = {
        {5.0f, 5.0f, 100.0f, 10.0f},   // floor
        {20.0f, 10.0f, 40.0f, 11.0f},  // steps
        {26.0f, 11.0f, 40.0f, 12.0f},
        {32.0f, 12.0f, 40.0f, 13.0f},
        {55.0f, 10.0f, 58.0f, 22.0f},  // wall
        {106.0f, 5.0f, 160.0f, 10.0f}, // beyond a gap of 6 with no bottom
        {64.0f, 24.0f, 84.0f, 26.0f},  // ledge over the floor
    };
    for (const Box& b : scene)
    {
        ASSERT_NE(Block(b), nullptr);
    }
    Frame();
    int32_t stepUp = 0;
    int32_t climbs = 0;
    int32_t ledgeDrops = 0;
    int32_t links = 0;
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
        {
            const NavNode* n = gNavNodes[uid][i];
            for (int32_t slot = 0; slot < kNavLinkSlots; ++slot)
            {
                const NavNode* f = n->mLinks[slot];
                if (f == nullptr)
                {
                    continue;
                }
                ++links;
                SCOPED_TRACE(testing::Message() << "slot " << slot << " from " << n->mPos.x << "," << n->mPos.y
                                                << " to " << f->mPos.x << "," << f->mPos.y);
                ASSERT_NE(f->mKind, kNavFree);
                ASSERT_NE(f, n);
                // A probe's own link is a straight way; a fallback's is the
                // fall or the jump arc its casts followed.
                for (const Box& b : scene)
                {
                    EXPECT_FALSE(n->mLinkProbe[slot] == 0 && Crosses(n->mPos, f->mPos, b)) << "a link through a shape";
                }
                const Vector4 u = Vector3Normalize(VectorSet(f->mPos.x - n->mPos.x, f->mPos.y - n->mPos.y, 0, 0));
                EXPECT_FALSE(n->mPos.x < 103.0f && f->mPos.x > 103.0f && slot <= kNavAlongForward &&
                             n->mLinkProbe[slot] == 0)
                    << "a walk over the bottomless gap";
                if (slot <= kNavStepRight && n->mLinkProbe[slot] == 0)
                {
                    EXPECT_TRUE(n->mKind == kNavStanding || f->mKind == kNavStanding);
                    EXPECT_LT(u.y, 0.8f);
                    EXPECT_TRUE(f->mKind == kNavStanding || f->mKind == kNavWall);
                }
                if (slot == kNavAlongBackward || slot == kNavAlongForward)
                {
                    EXPECT_TRUE((n->mKind >= kNavWall) || (f->mKind >= kNavWall));
                    EXPECT_LE(f->mKind, kNavCeiling);
                }
                if (slot >= kNavJumpUpLeft)
                {
                    EXPECT_LE(f->mKind, kNavWallOnIce);
                }
                if (slot == kNavJumpUpLeft && n->mLinkProbe[slot] == 0)
                {
                    EXPECT_LE(u.x, 0.0f);
                }
                if (slot == kNavJumpUpRight && n->mLinkProbe[slot] == 0)
                {
                    EXPECT_GE(u.x, 0.0f);
                }
                if ((slot == kNavStraightUp || slot == kNavStraightDown) && n->mLinkProbe[slot] == 0)
                {
                    EXPECT_LE(std::fabs(u.x), 0.3f);
                }
                stepUp += slot == kNavStepRight && n->mKind == kNavStanding && f->mPos.y > n->mPos.y + 0.5f &&
                          n->mPos.x > 15.0f && f->mPos.x < 42.0f;
                climbs += slot == kNavStraightUp && n->mPos.x > 57.0f && n->mPos.x < 61.0f && f->mPos.x > 57.0f &&
                          f->mPos.y > n->mPos.y;
                ledgeDrops += slot <= kNavStepRight && n->mPos.y > 25.0f && f->mPos.y < 13.0f &&
                              n->mLinkProbe[slot] >= 1;
            }
        }
    }
    EXPECT_GT(links, 50);
    EXPECT_GE(stepUp, 2) << "the stairs link step by step";
    EXPECT_GE(climbs, 1) << "the wall's nodes link straight up";
    EXPECT_GE(ledgeDrops, 1) << "the ledge drops to the floor by a fallback";
}

// A link found by a fallback means the slot's own probe found no node and
// its cast hit nothing: probing again says so.
TEST_F(NavigationGraph, FallbacksRunOnlyWhenTheSlotProbeFoundAndHitNothing)
{
    const Box scene[] = {
        {5.0f, 5.0f, 100.0f, 10.0f},
        {30.0f, 24.0f, 50.0f, 26.0f},
        {60.0f, 18.0f, 70.0f, 20.0f},
        {50.0f, 10.0f, 52.0f, 14.0f},
    };
    for (const Box& b : scene)
    {
        ASSERT_NE(Block(b), nullptr);
    }
    Frame();
    int32_t fallbacks = 0;
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        for (int32_t i = 0; i < gNavNodeCounts[uid]; ++i)
        {
            NavNode* n = gNavNodes[uid][i];
            for (int32_t slot : {kNavStepLeft, kNavStepRight, kNavJumpUpLeft, kNavJumpUpRight, kNavStraightDown})
            {
                if (n->mLinks[slot] == nullptr || n->mLinkProbe[slot] == 0)
                {
                    continue;
                }
                ++fallbacks;
                bool hit = true;
                EXPECT_EQ(NavProbeLink(n, slot, false, nullptr, nullptr, &hit), nullptr);
                EXPECT_FALSE(hit);
                if (slot <= kNavStepRight)
                {
                    EXPECT_EQ(NavProbeLink(n, slot, true, nullptr, nullptr, &hit), nullptr);
                    EXPECT_FALSE(hit);
                }
            }
        }
    }
    EXPECT_GT(fallbacks, 0);
}

// Moves and turns past the limits re-place an object, smaller ones do not;
// ropes have wider limits.
TEST_F(NavigationGraph, OnlyMovesPastTheLimitsReplace)
{
    struct Case
    {
        float move;
        float turn;
        bool rope;
        bool replaced;
    };
    const Case cases[] = {
        {0.71f, 0.0f, false, true}, {0.69f, 0.0f, false, false}, {0.0f, 0.11f, false, true},
        {0.0f, 0.09f, false, false}, {1.01f, 0.0f, true, true},  {0.99f, 0.0f, true, false},
        {0.0f, 0.91f, true, true},   {0.0f, 0.89f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "move " << c.move << " turn " << c.turn << (c.rope ? " rope" : ""));
        NavReset();
        world.NewLevel();
        GO_Mesh* mesh = Block({20.0f, 20.0f, 30.0f, 24.0f});
        ASSERT_NE(mesh, nullptr);
        mesh->mIsRope = c.rope;
        Frame();
        const Vector4 built = mesh->mNavBuildPos;
        mesh->mPosition.x += c.move;
        mesh->mAngles.z += c.turn;
        NavUpdateMovedObjects(nullptr, 0.0f);
        EXPECT_EQ(mesh->mNavBuildPos.x != built.x || mesh->mNavBuildAngle != 0.0f, c.replaced);
        EXPECT_EQ(mesh->mNavState, 3);
    }
}

// A dirty area re-places only the nodes near it; the others keep their
// links, and objects far from it are not touched. The list holds 100.
TEST_F(NavigationGraph, DirtyAreasRebuildLocally)
{
    GO_Mesh* floor = Block({5.0f, 5.0f, 100.0f, 10.0f});
    GO_Mesh* far = Block({150.0f, 5.0f, 200.0f, 10.0f});
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(far, nullptr);
    Frame();
    struct Saved
    {
        NavNode* node;
        Vector4 pos;
        NavNode* links[kNavLinkSlots];
    };
    std::vector<Saved> saved;
    for (NavNode* n : NodesOf(floor))
    {
        Saved s{n, n->mPos, {}};
        std::memcpy(s.links, n->mLinks, sizeof(s.links));
        saved.push_back(s);
    }
    const std::vector<NavNode*> farNodes = NodesOf(far);
    NavNode* probe = farNodes.at(3);
    probe->mLinks[kNavStepLeft] = nullptr; // left alone, a far object keeps even this

    const Vector4 centre = VectorSet(50.0f, 10.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < kNavMaxDirtyAreas; ++i)
    {
        ASSERT_TRUE(NavAddDirtyArea(centre, 1.0f));
    }
    EXPECT_FALSE(NavAddDirtyArea(VectorSet(170.0f, 10.0f, 0.0f, 0.0f), 1.0f)) << "the 101st area is dropped";
    NavUpdateMovedObjects(nullptr, 0.0f);
    EXPECT_EQ(gNavDirtyAreaCount, 0);
    EXPECT_EQ(probe->mLinks[kNavStepLeft], nullptr) << "the dropped area re-placed nothing";
    int32_t kept = 0;
    int32_t near = 0;
    for (const Saved& s : saved)
    {
        const float d = Dist(s.pos, centre);
        if (d < 1.0f + 8.0f)
        {
            ++near;
            continue;
        }
        if (d > 1.0f + 8.0f + 8.0f)
        {
            ++kept;
            EXPECT_NE(s.node->mKind, kNavFree);
            EXPECT_EQ(std::memcmp(s.links, s.node->mLinks, sizeof(s.links)), 0) << "node at " << s.pos.x;
        }
    }
    EXPECT_GT(kept, 10);
    EXPECT_GT(near, 2);
    // The nodes near the area are there again, linked.
    int32_t nearAgain = 0;
    for (NavNode* n : NodesOf(floor))
    {
        if (Dist(n->mPos, centre) < 9.0f)
        {
            ++nearAgain;
            EXPECT_TRUE(n->mKind != kNavStanding || n->mLinks[kNavStepLeft] != nullptr ||
                        n->mLinks[kNavStepRight] != nullptr)
                << "a standing node at " << n->mPos.x << " walks on";
        }
        EXPECT_EQ(n->mMark, 0);
    }
    EXPECT_EQ(nearAgain, near);
}

// A split's hand-over: the replacing mesh takes the nodes and is linked
// again; the giving mesh's end then frees nothing of them. A mesh that ends
// with its own nodes frees them.
TEST_F(NavigationGraph, HandOverAndEnd)
{
    GO_Mesh* from = Block({10.0f, 5.0f, 40.0f, 10.0f});
    GO_Mesh* to = Block({60.0f, 5.0f, 90.0f, 10.0f});
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    Frame();
    const std::vector<NavNode*> given = NodesOf(from);
    const std::vector<NavNode*> own = NodesOf(to);
    ASSERT_FALSE(given.empty());
    ASSERT_FALSE(own.empty());
    NavTransferNodes(from, to);
    EXPECT_EQ(NodesOf(to), given);
    EXPECT_EQ(gNavNodeCounts[from->mUID], 0);
    EXPECT_EQ(to->mNavState, 1);
    EXPECT_EQ(from->mNavTransferred, 1);
    gLevel->RemoveGameObject(from, true, true);
    for (NavNode* n : given)
    {
        EXPECT_NE(n->mKind, kNavFree) << "handed-over nodes live on";
    }
    gLevel->RemoveGameObject(to, true, true);
    for (NavNode* n : given)
    {
        EXPECT_EQ(n->mKind, kNavFree);
    }
    EXPECT_EQ(gNavNodeCounts[1], 0);
}

// A split through the mesh's own erosion: the spot goes to the dirty list,
// the replacement takes the old nodes and is placed again near the spot and
// linked in the next update; the old mesh's end leaves the nodes alive.
TEST_F(NavigationGraph, AnErodedShapeHandsItsNodesToItsReplacement)
{
    GO_Mesh* floor = Block({5.0f, 5.0f, 40.0f, 10.0f});
    GO_Mesh* block = Block({20.0f, 20.0f, 40.0f, 26.0f}, kMaterialWood);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(block, nullptr);
    block->mHeatState = 1;
    Frame();
    const std::vector<NavNode*> given = NodesOf(block);
    ASSERT_FALSE(given.empty());
    for (size_t i = 5; i < 17; ++i)
    {
        block->mlinepoints[i]->mMelt = 0.05f;
    }
    GO_Mesh* piece = nullptr;
    for (int32_t call = 0; call < 3; ++call)
    {
        block->UpdateDamage(1.0f / 60.0f, &piece);
    }
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(NavHasRow(piece->mUID));
    EXPECT_NE(piece->mUID, block->mUID);
    EXPECT_EQ(gNavDirtyAreaCount, 1);
    EXPECT_EQ(NodesOf(piece), given) << "the replacement holds the old nodes";
    EXPECT_EQ(gNavNodeCounts[block->mUID], 0);
    EXPECT_EQ(piece->mNavState, 1);
    EXPECT_EQ(block->mNavTransferred, 1);
    gLevel->AddGameObject(piece);
    gLevel->RemoveGameObject(block, true, true);
    for (NavNode* n : given)
    {
        EXPECT_NE(n->mKind, kNavFree) << "the old mesh's end frees none of them";
    }
    Frame();
    EXPECT_EQ(piece->mNavState, 3);
    EXPECT_EQ(gNavDirtyAreaCount, 0);
    const std::vector<NavNode*> now = NodesOf(piece);
    ASSERT_FALSE(now.empty());
    for (NavNode* n : now)
    {
        EXPECT_NE(n->mKind, kNavFree);
        for (NavNode* link : n->mLinks)
        {
            EXPECT_TRUE(link == nullptr || link->mKind != kNavFree) << "no link to a freed node";
        }
    }
}
