// A shape the render buffer sets cannot hold is refused whole: no object in
// the level, no line object, no collision, no points kept from the pool, a
// log line naming it; the level goes on and a shape made once a set is free
// again is whole.

#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"

#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "world/Level.h"
#include "world/LineObjects.h"
#include "world/Physics.h"
#include "world/GameStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

int32_t FreePoolPoints()
{
    return static_cast<int32_t>(std::count_if(std::begin(gLinePointPool), std::end(gLinePointPool),
                                              [](const LinePoint& p) { return p.mFree == 1; }));
}

template <int32_t Count>
int32_t FreeSets(const MeshBufferPool<Count>& pool)
{
    return static_cast<int32_t>(std::count(std::begin(pool.mFree), std::end(pool.mFree), 1));
}

// What a refused shape could leave behind.
struct Traces
{
    size_t objects;
    size_t lineObjects;
    int geoms;
    int32_t freePoints;
    bool operator==(const Traces&) const = default;
};

Traces Take()
{
    return {gLevel->mObjects.size(), gLineObjects.size(), dSpaceGetNumGeoms(GameStatePhysics()->mSpace),
            FreePoolPoints()};
}

// A square as the drawing page makes one, in a grid of them.
GO_Mesh* Square(ShapeDrawingWorld& world, int32_t i)
{
    const float x = 10.0f + 3.0f * static_cast<float>(i % 40);
    const float y = 10.0f + 3.0f * static_cast<float>(i / 40);
    world.DrawPath(ShapeDrawingWorld::Rectangle(x, y, x + 2.0f, y + 2.0f));
    return world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1);
}
} // namespace

TEST(ShapePool, AShapeNoBufferSetCanHoldIsRefusedWholeAndTheLevelGoesOn)
{
    ShapeDrawingWorld world;
    LogCapture log;
    ASSERT_NE(GameStatePhysics(), nullptr);
    // Fixed shapes as the drawing page makes them, with their collision as
    // a level file gives it, until the level takes no more.
    GO_Mesh* first = nullptr;
    int32_t drawn = 0;
    for (GO_Mesh* block = Square(world, 0); block != nullptr; block = Square(world, ++drawn))
    {
        ASSERT_NE(block->mMesh, nullptr);
        ASSERT_TRUE(block->mMesh->HasBuffers());
        block->mMass = 0.0f;
        block->CreatePhysics(0);
        ASSERT_NE(block->mGeom, nullptr);
        first = first != nullptr ? first : block;
        ASSERT_LT(drawn, 1000);
    }
    ASSERT_NE(first, nullptr);
    // Joint parts (welds to the first shape) take the sets that are left
    // until one finds none.
    Traces before{};
    int32_t joints = 0;
    for (; joints < 1000; ++joints)
    {
        before = Take();
        GameObject* joint = world.JointObject(0, 13.0f, 13.0f, first, nullptr);
        if (joint == nullptr)
        {
            break;
        }
        const auto* part = dynamic_cast<const GO_Mesh*>(joint);
        ASSERT_NE(part, nullptr);
        ASSERT_NE(part->mMesh, nullptr);
        ASSERT_TRUE(part->mMesh->HasBuffers()) << "joint " << joints << " was made without buffers";
    }
    ASSERT_LT(joints, 1000) << "the sets never ran out";
    EXPECT_EQ(FreeSets(gMeshBufferPool), 0);
    // The refused part left nothing: no object, no line object, no geometry,
    // every point back in the pool.
    EXPECT_EQ(Take(), before);
    const std::vector<std::string> lines = log.LinesWith("the shape is refused");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GO_Mesh "), std::string::npos) << lines[0];

    // The level plays on, its shapes whole.
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        gLevel->UpdateWorld(kFrame);
    }
    EXPECT_NE(first->mGeom, nullptr);

    // A shape gone frees its set: the next one drawn is whole again.
    GO_Mesh* last = AsMesh(gLevel->mObjects.back());
    ASSERT_NE(last, nullptr);
    gLevel->RemoveGameObject(last, true, true);
    GameObject* again = world.JointObject(0, 13.0f, 13.0f, first, nullptr);
    ASSERT_NE(again, nullptr);
    const auto* part = dynamic_cast<const GO_Mesh*>(again);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->mMesh, nullptr);
    EXPECT_TRUE(part->mMesh->HasBuffers());
    EXPECT_EQ(log.LinesWith("the shape is refused").size(), 1u);
}
