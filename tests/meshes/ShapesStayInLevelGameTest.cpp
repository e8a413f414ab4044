// Whole game: shapes with bodies stay in the level however fast they fall.
// A fixed shape collides only through its side walls, so a small shape
// falling fast could pass a wall wholly within one step, meet nothing and
// fall on through the solid ground out of the level.

#include "StoryLevelLayout.h"
#include "core/tables/MaterialTypes.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
// The busy level's shapes with bodies, by UID, each with where it was last
// seen and the fastest it went.
struct Watched
{
    Vector4 last;
    float fastest = 0.0f;
    bool present = true;
};

std::map<int32_t, Watched> BodiedShapes()
{
    std::map<int32_t, Watched> shapes;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = dynamic_cast<const GO_Mesh*>(object);
        if (mesh != nullptr && mesh->mBody != nullptr && !IsCharacterDisc(mesh))
        {
            shapes[mesh->mUID] = Watched{mesh->mPosition};
        }
    }
    return shapes;
}
} // namespace

// The busy level's field drops some two hundred shapes of mixed sizes into a
// basin, its lift throws them, and small ones reach 50 units a second and
// more; in 900 frames none leaves the level's box: a shape that goes (lava
// melts some) goes from inside it.
TEST(ShapesStayInLevelGame, NoShapeWithABodyLeavesTheBusyLevelIn900Frames)
{
    using namespace StoryLevelLayout;
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kBusyLevelWorld, kBusyLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    std::map<int32_t, Watched> shapes = BodiedShapes();
    ASSERT_GT(shapes.size(), 200u);
    const auto inside = [](const Vector4& p) {
        return p.x > 0.0f && p.x < kBusyLevelWidth && p.y > 0.0f && std::isfinite(p.y);
    };
    for (int32_t frame = 0; frame < 900; ++frame)
    {
        RunGameFrames(1);
        for (auto& [uid, shape] : shapes)
        {
            if (!shape.present)
            {
                continue;
            }
            const GO_Mesh* mesh = MeshByUid(uid);
            if (mesh == nullptr)
            {
                shape.present = false;
                EXPECT_TRUE(inside(shape.last)) << "shape " << uid << " left the level at frame " << frame << " from ("
                                                << shape.last.x << ", " << shape.last.y << ")";
                continue;
            }
            shape.last = mesh->mPosition;
            shape.fastest = std::max(shape.fastest, std::hypot(mesh->mVelocity.x, mesh->mVelocity.y));
            EXPECT_TRUE(inside(shape.last)) << "shape " << uid << " at (" << shape.last.x << ", " << shape.last.y
                                            << ") at frame " << frame;
            if (!inside(shape.last))
            {
                shape.present = false; // said once
            }
        }
    }
    int32_t fast = 0;
    for (const auto& [uid, shape] : shapes)
    {
        fast += shape.fastest > 45.0f ? 1 : 0;
    }
    EXPECT_GT(fast, 10) << "shapes fell as fast as the fault needs";
}

namespace
{
constexpr int32_t kFastLevelId = 9;
constexpr float kGround = 12.0f; // the top of a ground ten units thick
constexpr float kGravity = 53.0f;
constexpr float kColumnStep = 6.0f;

struct Drop
{
    float speed; // at the ground's top
    float half;  // of the square shape
};
// Speeds round the one that was seen to fall through (48) and past it, and
// sizes from a pebble to a crate; each column falls alone.
const Drop kDrops[] = {
    {20.0f, 0.15f}, {20.0f, 0.3f}, {20.0f, 0.6f}, {48.0f, 0.15f},  {48.0f, 0.3f},  {48.0f, 0.6f},
    {80.0f, 0.15f}, {80.0f, 0.3f}, {80.0f, 0.6f}, {120.0f, 0.15f}, {120.0f, 0.3f}, {120.0f, 0.6f},
};
constexpr size_t kDropCount = sizeof(kDrops) / sizeof(kDrops[0]);

float ColumnX(size_t i)
{
    return 20.0f + kColumnStep * static_cast<float>(i);
}

// The height over the ground's top that a fall from rest turns into the speed.
float DropHeight(const Drop& drop)
{
    return drop.speed * drop.speed / (2.0f * kGravity);
}

// A thick slab of ground and, over it, a column of small metal squares
// falling from the heights of the table; the hero stands off to the right.
// Each square is given a weight (the level file's mass makes it a body).
std::vector<int32_t> SaveFastFallLevel()
{
    std::vector<int32_t> uids;
    const float right = ColumnX(kDropCount) + 20.0f;
    SaveUserLevel(kFastLevelId, 0, {{0, right - 8.0f, kGround + 1.0f}}, [&] {
        EditorPage_Static page;
        std::vector<LinePoint*> ground;
        for (const auto& [x, y] : {std::pair{10.0f, kGround - 10.0f}, {right, kGround - 10.0f}, {right, kGround},
                                   {10.0f, kGround}})
        {
            LinePoint* point = AllocLinePoint(nullptr);
            point->mPos = VectorSet(x, y, 0.0f, 0.0f);
            ground.push_back(point);
        }
        ASSERT_NE(page.CreateLineObject(ground, nullptr, kMeshStatic, 4.0f, kMaterialEarth, -1), nullptr);
        FreeLinePoints(ground);
        for (size_t i = 0; i < kDropCount; ++i)
        {
            const Drop& drop = kDrops[i];
            GO_Mesh* square =
                AddLooseSquare(ColumnX(i), kGround + DropHeight(drop) + drop.half, drop.half, 0.5f, kMaterialMetal);
            ASSERT_NE(square, nullptr);
            uids.push_back(square->mUID);
        }
    });
    return uids;
}
} // namespace

TEST(ShapesStayInLevelGame, ASmallFastShapeDroppedOnThickGroundStaysOnItsTop)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    const std::vector<int32_t> uids = SaveFastFallLevel();
    ASSERT_EQ(uids.size(), kDropCount);
    gUI->mPlayMode = 0;
    ASSERT_TRUE(StartSelectedLevel(kFastLevelId));
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    std::vector<float> fastest(kDropCount, 0.0f);
    std::vector<float> lowest(kDropCount, 1.0e9f);
    for (int32_t frame = 0; frame < 360; ++frame)
    {
        RunGameFrames(1);
        for (size_t i = 0; i < kDropCount; ++i)
        {
            const GO_Mesh* square = MeshByUid(uids[i]);
            if (square != nullptr)
            {
                fastest[i] = std::max(fastest[i], std::hypot(square->mVelocity.x, square->mVelocity.y));
                lowest[i] = std::min(lowest[i], square->mPosition.y);
            }
        }
    }
    for (size_t i = 0; i < kDropCount; ++i)
    {
        const Drop& drop = kDrops[i];
        SCOPED_TRACE(::testing::Message() << "speed " << drop.speed << ", half size " << drop.half);
        const GO_Mesh* square = MeshByUid(uids[i]);
        EXPECT_NE(square, nullptr) << "still in the level";
        if (square == nullptr)
        {
            continue;
        }
        EXPECT_GT(fastest[i], 0.9f * drop.speed) << "it fell as fast as the case says";
        EXPECT_GT(lowest[i], kGround) << "its centre never went into the ground";
        EXPECT_NEAR(square->mPosition.x, ColumnX(i), 0.5f * kColumnStep) << "it stayed in its column";
        EXPECT_GT(square->mPosition.y, kGround) << "it rests on the ground's top";
        EXPECT_LT(square->mPosition.y, kGround + 2.0f * drop.half + 0.5f);
        EXPECT_LT(std::hypot(square->mVelocity.x, square->mVelocity.y), 1.0f) << "at rest";
    }
}
