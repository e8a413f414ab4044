// The drawing page's builders and the small operations they share: the
// limits every builder keeps, portal pairs, stud marks and edge modes, the
// free place beside a cluster, path ends and extents, the material laid
// anew, the top-texture walk and the repeat gate.

#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include "core/input/InputManager.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265f;

struct ShapeBuildersTest : ::testing::Test
{
    ShapeBuildersTest() { camera.mLookAt = VectorSet(60.0f, 30.0f, 7.0f, 1.0f); }

    // Fills the level with plain objects up to the count.
    static void FillLevel(size_t count)
    {
        while (gLevel->mObjects.size() < count)
        {
            gLevel->AddGameObject(new GameObject());
        }
    }
    static size_t PortalsInLevel()
    {
        return static_cast<size_t>(std::count_if(gLevel->mObjects.begin(), gLevel->mObjects.end(),
                                                 [](GameObject* o) { return dynamic_cast<Portal*>(o) != nullptr; }));
    }

    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;
    std::vector<LinePoint*>& path = world.mPath;
    // The active camera new portals and pictures are placed at.
    ShaderPipe pipe;
    Camera camera;
    ScopedGlobal<ShaderPipe*> installPipe{gShaderPipe, &pipe};
    bool cameraSet = (pipe.SetCamera(&camera), true);
};

enum class Builder
{
    kLineObject,
    kPortalPair,
    kPictureShape,
};

// One row of the builders' edge list: what is asked of which builder in
// which level, and whether it builds.
struct EdgeCase
{
    const char* name;
    Builder builder;
    bool editorOpen;
    size_t objectsBefore;
    size_t points;    // line objects: points of the path
    int32_t meshType; // line objects
    int32_t material; // line objects and pictures; -1 the palette's
    int32_t picture;  // line objects: picture index; pictures: device type
    float portalCounter;
    bool built;
    int32_t part = 0; // pictures: the device part
};

const EdgeCase kEdgeCases[] = {
    {"three points build", Builder::kLineObject, true, 0, 3, kMeshStatic, 4, -1, 0.0f, true},
    {"two points build nothing", Builder::kLineObject, true, 0, 2, kMeshStatic, 4, -1, 0.0f, false},
    {"299 objects, editor open", Builder::kLineObject, true, 299, 4, kMeshStatic, 4, -1, 0.0f, true},
    {"300 objects, editor open", Builder::kLineObject, true, 300, 4, kMeshStatic, 4, -1, 0.0f, false},
    {"499 objects, editor closed", Builder::kLineObject, false, 499, 4, kMeshStatic, 4, -1, 0.0f, true},
    {"500 objects, editor closed", Builder::kLineObject, false, 500, 4, kMeshStatic, 4, -1, 0.0f, false},
    {"material -1 is the palette's", Builder::kLineObject, true, 0, 4, kMeshStatic, -1, -1, 0.0f, true},
    {"picture -1 is no device", Builder::kLineObject, true, 0, 4, kMeshStatic, 4, -1, 0.0f, true},
    {"picture 3 is device 3", Builder::kLineObject, true, 0, 4, kMeshStatic, 4, 3, 0.0f, true},
    {"type 5: no texture, no physics", Builder::kLineObject, true, 0, 4, kMeshNoPhysics, 4, -1, 0.0f, true},
    {"type 1: static triangle mesh", Builder::kLineObject, true, 0, 4, kMeshStatic, 4, -1, 0.0f, true},
    {"type 3: static triangle mesh, no live body", Builder::kLineObject, true, 0, 4, kMeshPart, 4, -1, 0.0f, true},
    {"portal counter 7: the eighth pair", Builder::kPortalPair, true, 0, 0, 0, 0, 0, 7.0f, true},
    {"portal counter above 7", Builder::kPortalPair, true, 0, 0, 0, 0, 0, 7.5f, false},
    {"picture shape at 298 objects", Builder::kPictureShape, true, 298, 0, 0, 7, 3, 0.0f, false},
    {"picture shape of device type 40", Builder::kPictureShape, true, 0, 0, 0, 7, 40, 0.0f, false},
    {"picture shape of part 2", Builder::kPictureShape, true, 0, 0, 0, 7, 3, 0.0f, false, 2},
};

// What a built line object must show for its row.
void ExpectLineObject(const EdgeCase& c, const GO_Mesh* mesh, int32_t paletteMaterial)
{
    EXPECT_EQ(mesh->mMaterialType, c.material < 0 ? paletteMaterial : c.material);
    EXPECT_EQ(mesh->mPicObject, c.picture);
    EXPECT_EQ(mesh->mDeviceType, c.picture);
    EXPECT_EQ(mesh->mMeshType, c.meshType);
    if (c.meshType == kMeshNoPhysics)
    {
        EXPECT_EQ(mesh->mGeom, nullptr);
        EXPECT_EQ(mesh->mBody, nullptr);
        EXPECT_NE(mesh->mRebuildState, 3) << "not painted";
        EXPECT_FALSE(mesh->mTextureDirty);
        return;
    }
    EXPECT_TRUE(mesh->mTextureDirty);
    if (c.meshType == kMeshStatic || c.meshType == kMeshPart)
    {
        ASSERT_NE(mesh->mGeom, nullptr);
        EXPECT_EQ(dGeomGetClass(mesh->mGeom), dTriMeshClass);
        EXPECT_EQ(mesh->mPhysicsKind, GO_Mesh::kPhysicsStatic);
        // A part has no body that moves: none at all, or a disabled one.
        EXPECT_TRUE(mesh->mBody == nullptr || dBodyIsEnabled(mesh->mBody) == 0);
    }
}
} // namespace

TEST_F(ShapeBuildersTest, EveryBuilderKeepsItsLimitsAndTheCallersPathStaysTheCallers)
{
    const std::vector<Vector4> square = ShapeDrawingWorld::Rectangle(10.0f, 20.0f, 12.0f, 22.0f);
    for (const EdgeCase& c : kEdgeCases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        FillLevel(c.objectsBefore);
        world.mEditor.mActive = c.editorOpen;
        gLevel->mPortalWeight = c.portalCounter;
        page.mMaterial = 9;
        LogCapture log;
        const size_t before = gLevel->mObjects.size();
        size_t added = 0;
        switch (c.builder)
        {
        case Builder::kLineObject:
        {
            world.DrawPath(std::vector<Vector4>(square.begin(), square.begin() + static_cast<std::ptrdiff_t>(c.points)));
            const std::vector<LinePoint*> drawn = path;
            GO_Mesh* mesh = page.CreateLineObject(path, nullptr, c.meshType, 4.0f, c.material, c.picture);
            EXPECT_EQ(mesh != nullptr, c.built);
            added = mesh != nullptr ? 1 : 0;
            // Built or not, the list and its points are still the caller's.
            EXPECT_EQ(path, drawn);
            for (const LinePoint* point : path)
            {
                EXPECT_EQ(point->mFree, 0);
            }
            if (mesh != nullptr)
            {
                ExpectLineObject(c, mesh, page.mMaterial);
            }
            break;
        }
        case Builder::kPortalPair:
            EXPECT_EQ(page.CreatePortalPair(), c.built ? 1 : 0);
            added = PortalsInLevel();
            EXPECT_EQ(added, c.built ? 2u : 0u);
            break;
        case Builder::kPictureShape:
        {
            GO_Mesh* mesh = page.CreatePictureShape(c.picture, c.material, c.part);
            EXPECT_EQ(mesh != nullptr, c.built);
            added = mesh != nullptr ? 1 : 0;
            // Bad input says so; the object limit refuses quietly.
            EXPECT_EQ(log.LinesWith("1 CreatePictureShape").size(), c.objectsBefore >= 298 ? 0u : 1u);
            EXPECT_TRUE(page.mPath.empty()) << "the trace's points went back to the pool";
            break;
        }
        }
        EXPECT_EQ(gLevel->mObjects.size(), before + added);
    }
}

TEST_F(ShapeBuildersTest, APortalPairStandsRoundTheCameraFocusEachTheOthersBrother)
{
    ASSERT_EQ(page.CreatePortalPair(), 1);
    ASSERT_EQ(gLevel->mObjects.size(), 2u);
    auto* first = dynamic_cast<Portal*>(gLevel->mObjects[0]);
    auto* second = dynamic_cast<Portal*>(gLevel->mObjects[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    if (first->mPortalNumber != 0)
    {
        std::swap(first, second);
    }
    struct Expected
    {
        const Portal* portal;
        int32_t number;
        float x;
        float facingX;
        float pitch;
        const Portal* brother;
    };
    const Expected expected[] = {{first, 0, 55.0f, -1.0f, kPi, second}, {second, 1, 65.0f, 1.0f, 0.0f, first}};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.number);
        const Portal& p = *e.portal;
        EXPECT_EQ(p.mPortalNumber, e.number);
        EXPECT_EQ(p.mPortalType, 1);
        EXPECT_EQ(p.mObjectKind, kObjectKindExitPortal);
        EXPECT_EQ(p.mMeshType, kMeshPortal);
        EXPECT_TRUE(p.mlinepoints.empty());
        // The focus's x, y and w; z is the play plane's.
        EXPECT_FLOAT_EQ(p.mPosition.x, e.x);
        EXPECT_FLOAT_EQ(p.mPosition.y, 30.0f);
        EXPECT_FLOAT_EQ(p.mPosition.z, 0.0f);
        EXPECT_FLOAT_EQ(p.mPosition.w, 1.0f);
        EXPECT_FLOAT_EQ(p.mFacing.x, e.facingX);
        EXPECT_FLOAT_EQ(p.mFacing.y, 0.0f);
        EXPECT_NEAR(p.mAngles.z, e.pitch, 1e-6f);
        EXPECT_EQ(p.Brother(), e.brother);
        // Its UID is the owner id of an empty line object of its own.
        const auto owner = std::find_if(gLineObjectOwnerIds.begin(), gLineObjectOwnerIds.end(),
                                        [&](const int32_t* id) { return *id == p.mUID; });
        ASSERT_NE(owner, gLineObjectOwnerIds.end());
        EXPECT_TRUE(gLineObjects[static_cast<size_t>(owner - gLineObjectOwnerIds.begin())]->empty());
    }
    EXPECT_NE(first->mUID, second->mUID);

    // Pairs made one after another in the same frame count: eight pairs
    // stand, and the ninth, asked for with the counter at 8, is refused.
    for (int32_t pair = 2; pair <= 8; ++pair)
    {
        EXPECT_EQ(page.CreatePortalPair(), 1) << "pair " << pair;
    }
    EXPECT_FLOAT_EQ(gLevel->mPortalWeight, 8.0f);
    EXPECT_EQ(page.CreatePortalPair(), 0);
    EXPECT_EQ(PortalsInLevel(), 16u);
}

TEST_F(ShapeBuildersTest, PendingStudMarksBecomePairsByWindingOrLoneSeams)
{
    struct Case
    {
        const char* name;
        bool clockwise;
        // Edge flags set on outline points by index before the call, and
        // what those points (and the ones after) hold afterwards.
        std::vector<std::pair<size_t, float>> before;
        std::vector<std::pair<size_t, float>> after;
    };
    const Case cases[] = {
        {"lone mark, plain point before it", false, {{4, 3.0f}, {6, 1.0f}}, {{4, 1.0f}, {5, 0.0f}, {6, 1.0f}}},
        {"lone mark, plain point after the next", false, {{3, 1.0f}, {4, 3.0f}}, {{3, 1.0f}, {4, 1.0f}, {5, 0.0f}}},
        {"pair, counter-clockwise", false, {{3, 1.0f}, {4, 3.0f}, {6, 1.0f}}, {{4, 1.5f}, {5, 2.0f}, {6, 1.0f}}},
        {"pair, clockwise", true, {{3, 1.0f}, {4, 3.0f}, {6, 1.0f}}, {{4, 2.0f}, {5, 1.5f}, {6, 1.0f}}},
        {"the pair's second mark is final", false, {{3, 1.0f}, {4, 3.0f}, {5, 3.0f}, {6, 1.0f}},
         {{4, 1.5f}, {5, 2.0f}}},
        {"across the ring's start", true, {{15, 1.0f}, {0, 3.0f}, {2, 1.0f}}, {{0, 2.0f}, {1, 1.5f}}},
        {"a stud pair already resolved stays", false, {{3, 2.0f}, {4, 1.5f}}, {{3, 2.0f}, {4, 1.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        std::vector<Vector4> ring = ShapeDrawingWorld::DenseRectangle(10.0f, 10.0f, 12.0f, 12.0f);
        if (c.clockwise)
        {
            std::reverse(ring.begin(), ring.end());
        }
        world.DrawPath(ring);
        GO_Mesh* shape = page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, 0, -1);
        // A moving shape's marks are not the stud resolution's business.
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(20.0f, 10.0f, 22.0f, 12.0f));
        GO_Mesh* moving = page.CreateLineObject(path, nullptr, kMeshDynamic, 4.0f, 0, -1);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(moving, nullptr);
        ASSERT_EQ(shape->mlinepoints.size(), 16u);
        ASSERT_EQ(shape->mWinding < 0.0f, c.clockwise);
        for (LinePoint* point : shape->mlinepoints)
        {
            point->mEdge = 0.0f;
        }
        for (const auto& [index, flag] : c.before)
        {
            shape->mlinepoints[index]->mEdge = flag;
        }
        moving->mlinepoints[4]->mEdge = 3.0f;

        page.ResolveEdgeFlags();

        for (const auto& [index, flag] : c.after)
        {
            EXPECT_FLOAT_EQ(shape->mlinepoints[index]->mEdge, flag) << "point " << index;
        }
        EXPECT_EQ(std::count_if(shape->mlinepoints.begin(), shape->mlinepoints.end(),
                                [](const LinePoint* p) { return p->mEdge == 3.0f; }),
                  0);
        EXPECT_FLOAT_EQ(moving->mlinepoints[4]->mEdge, 3.0f);
    }
}

TEST_F(ShapeBuildersTest, EdgeModesRewriteEveryPointAndResolveOtherShapesMarksWhenAsked)
{
    struct Case
    {
        int32_t seam;
        int32_t resolve;
        float flag;          // every point of the shape afterwards
        float otherMark;     // the other shape's pending mark afterwards
    };
    const Case cases[] = {{0, 0, 0.0f, 3.0f}, {0, 1, 1.0f, 1.0f}, {1, 0, 0.0f, 3.0f}, {1, 1, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "seam " << c.seam << ", resolve " << c.resolve);
        world.NewLevel();
        GO_Mesh* shape = world.StaticBlock(10.0f, 10.0f, 12.0f, 12.0f);
        GO_Mesh* other = world.StaticBlock(20.0f, 10.0f, 22.0f, 12.0f);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(other, nullptr);
        for (LinePoint* point : shape->mlinepoints)
        {
            point->mEdge = 2.0f;
            point->mDirection = VectorSet(0.0f, 0.0f, 0.3f, 0.7f);
        }
        // A lone pending mark on the other shape.
        other->mlinepoints[4]->mEdge = 3.0f;
        shape->mRefreshFrames = 0;

        page.SetOutlineEdgeMode(shape, c.seam, c.resolve);

        for (const LinePoint* point : shape->mlinepoints)
        {
            EXPECT_FLOAT_EQ(point->mEdge, c.flag);
            EXPECT_FLOAT_EQ(point->mDirection.z, -1.21f);
            EXPECT_FLOAT_EQ(point->mDirection.w, -1.21f);
        }
        EXPECT_GE(shape->mRefreshFrames, 1) << "the outline vertices are rebuilt";
        EXPECT_FLOAT_EQ(other->mlinepoints[4]->mEdge, c.otherMark);
    }
}

TEST_F(ShapeBuildersTest, AFreeSpotIsLookedForBesideTheClusterInItsOrder)
{
    struct Case
    {
        const char* name;
        bool tall;
        std::vector<int32_t> blocked; // candidates taken by other shapes, by name below
        int32_t expected;             // the candidate returned; -1 none
    };
    // Candidates round a box centred on (50, 40): 0 right, 1 left, 2 above, 3 below.
    const Case cases[] = {
        {"tall, all free: right", true, {}, 0},
        {"tall, right taken: left", true, {0}, 1},
        {"tall, both sides taken: above", true, {0, 1}, 2},
        {"tall, sides and above taken: below", true, {0, 1, 2}, 3},
        {"tall, all taken", true, {0, 1, 2, 3}, -1},
        {"wide, all free: above", false, {}, 2},
        {"wide, above taken: below", false, {2}, 3},
        {"wide, above and below taken: right", false, {2, 3}, 0},
        {"wide, only left free", false, {0, 2, 3}, 1},
        {"wide, all taken", false, {0, 1, 2, 3}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        const float w = c.tall ? 2.0f : 6.0f;
        const float h = c.tall ? 6.0f : 2.0f;
        GO_Mesh* cluster = world.StaticBlock(50.0f - w / 2, 40.0f - h / 2, 50.0f + w / 2, 40.0f + h / 2);
        ASSERT_NE(cluster, nullptr);
        cluster->mClusterMark = 1;
        // The box of the cluster's outline, as a drag measures it.
        page.ComputeMarkedBounds();
        ASSERT_NEAR(page.mSelectionSize.x, w, 0.1f);
        ASSERT_NEAR(page.mSelectionSize.y, h, 0.1f);
        page.mSelectionCentre.w = 1.0f;
        const Vector4 size = page.mSelectionSize;
        const Vector4 centre = page.mSelectionCentre;
        const Vector4 spots[4] = {VectorSet(centre.x + size.x + 2.0f, centre.y, 0, 1),
                                  VectorSet(centre.x - (size.x + 2.0f), centre.y, 0, 1),
                                  VectorSet(centre.x, centre.y + size.y + 2.0f, 0, 1),
                                  VectorSet(centre.x, centre.y - (size.y + 2.0f), 0, 1)};
        for (int32_t taken : c.blocked)
        {
            const Vector4 at = spots[taken];
            ASSERT_NE(world.StaticBlock(at.x - 0.5f, at.y - 0.5f, at.x + 0.5f, at.y + 0.5f), nullptr);
        }
        // The outlines enter the level's point grid as every frame enters them.
        world.mWater.Update();
        for (int32_t taken : c.blocked)
        {
            const Vector4 at = spots[taken];
            ASSERT_GT(gLinePointGridCount[static_cast<int32_t>(at.y)][static_cast<int32_t>(at.x)], 0);
        }
        const Vector4 found = page.FindFreeSpotBeside();

        const Vector4 want = c.expected < 0 ? VectorSet(0, 0, 0, 0) : spots[c.expected];
        EXPECT_NEAR(found.x, want.x, 1e-4f);
        EXPECT_NEAR(found.y, want.y, 1e-4f);
        EXPECT_FLOAT_EQ(found.z, 0.0f);
        EXPECT_FLOAT_EQ(found.w, c.expected < 0 ? 0.0f : 1.0f) << "the box's w comes along";
    }
}

TEST_F(ShapeBuildersTest, AnAreaIsFreeOnlyOnTheGridAndWithoutOutlinePoints)
{
    GO_Mesh* shape = world.StaticBlock(100.0f, 50.0f, 102.0f, 52.0f);
    ASSERT_NE(shape, nullptr);
    world.mWater.Update();
    page.mSelectionSize = VectorSet(2.0f, 2.0f, 0.0f, 0.0f);
    struct Case
    {
        float x;
        float y;
        bool free;
    };
    const Case cases[] = {
        {-0.01f, 10.0f, false}, {255.01f, 10.0f, false}, {10.0f, -0.01f, false}, {10.0f, 127.01f, false},
        {0.0f, 0.0f, true},     {255.0f, 127.0f, true},  {101.0f, 51.0f, false}, {104.0f, 51.0f, true},
        // The box reaches into the shape's cells from either side.
        {103.5f, 51.0f, false}, {100.0f, 51.0f, false},  {98.5f, 51.0f, true}, {101.0f, 54.5f, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(page.IsAreaFree(c.x, c.y), c.free) << c.x << ", " << c.y;
    }
}

TEST_F(ShapeBuildersTest, PathEndsAndExtents)
{
    const auto point = [](Vector4 world, Vector4 local, Vector4 normal) {
        LinePoint* p = AllocLinePoint(nullptr);
        p->mWorldPos = world;
        p->mPos = local;
        p->mNormal = normal;
        return p;
    };
    std::vector<LinePoint*> points = {
        point(VectorSet(12.0f, 8.0f, 0.0f, 1.0f), VectorSet(2.0f, -2.0f, 0.0f, 0.0f), VectorSet(0.0f, 1.0f, 0.0f, 0.0f)),
        point(VectorSet(30.0f, 30.0f, 0.0f, 1.0f), VectorSet(5.0f, 5.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f)),
        point(VectorSet(14.0f, 6.0f, 2.0f, 1.0f), VectorSet(-4.0f, 2.0f, 0.0f, 0.0f), VectorSet(1.0f, 0.0f, 0.0f, 0.0f)),
    };
    // Each end is its shape's origin, pushed 0.3 along its normal.
    const Vector4 mid = page.PathEndsMidpoint(points);
    EXPECT_FLOAT_EQ(mid.x, (10.0f + 18.3f) * 0.5f);
    EXPECT_FLOAT_EQ(mid.y, (10.3f + 4.0f) * 0.5f);
    EXPECT_FLOAT_EQ(mid.z, 1.0f);
    EXPECT_FLOAT_EQ(mid.w, 1.0f);
    const Vector4 none = page.PathEndsMidpoint({});
    EXPECT_FLOAT_EQ(none.x, 0.0f);

    struct Case
    {
        std::vector<LinePoint*> points;
        float width;
        float height;
    };
    const Case cases[] = {
        {points, 9.0f, 7.0f},
        {{points[1]}, 0.0f, 0.0f},
        {{}, -19999.8f, -19999.8f},
    };
    for (const Case& c : cases)
    {
        const Vector4 extent = ShapeWorkbench::PathExtent(c.points);
        EXPECT_NEAR(extent.x, c.width, 1e-3f);
        EXPECT_NEAR(extent.y, c.height, 1e-3f);
        EXPECT_FLOAT_EQ(extent.z, 0.0f);
        EXPECT_FLOAT_EQ(extent.w, 0.0f);
    }
    FreeLinePoints(points);
}

TEST_F(ShapeBuildersTest, AnAppliedMaterialReplacesTheShapesOnlyWhenAskedAndReweighsIt)
{
    GO_Mesh* shape = world.StaticBlock(10.0f, 10.0f, 14.0f, 12.0f, kMaterialEarth);
    GO_Mesh* earth = world.StaticBlock(20.0f, 10.0f, 24.0f, 12.0f, kMaterialEarth);
    GO_Mesh* metal = world.StaticBlock(30.0f, 10.0f, 34.0f, 12.0f, kMaterialMetal);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(earth, nullptr);
    ASSERT_NE(metal, nullptr);
    earth->UpdateMaterialProperties();
    metal->UpdateMaterialProperties();
    ASSERT_NE(earth->mMass, metal->mMass);
    for (LinePoint* point : shape->mlinepoints)
    {
        point->mDirection = VectorSet(0.1f, 0.2f, 0.3f, 0.4f);
    }
    world.mEditor.mSelected = shape;
    page.mMaterial = kMaterialMetal;

    page.ApplyMaterial(1);
    EXPECT_EQ(shape->mMaterialType, kMaterialMetal);
    // Repainted in the new material, the shape weighs as metal.
    EXPECT_FLOAT_EQ(shape->mMass, metal->mMass);
    for (const LinePoint* point : shape->mlinepoints)
    {
        EXPECT_FLOAT_EQ(point->mDirection.z, 0.0f);
        EXPECT_FLOAT_EQ(point->mDirection.w, 0.0f);
    }

    page.mMaterial = kMaterialWood;
    page.ApplyMaterial(0);
    EXPECT_EQ(shape->mMaterialType, kMaterialMetal) << "kept without replace";
    EXPECT_FLOAT_EQ(shape->mMass, metal->mMass);
    EXPECT_FLOAT_EQ(shape->mSurfaceFriction, gMaterialTypes[kMaterialMetal].friction);

    // Nothing happens without a selection.
    world.mEditor.mSelected = nullptr;
    page.ApplyMaterial(1);
    EXPECT_EQ(shape->mMaterialType, kMaterialMetal);
}

TEST_F(ShapeBuildersTest, TheTopTextureWalkStepsThroughTheSuitingTopsAndEndsAtNone)
{
    GO_Mesh* shape = world.StaticBlock(10.0f, 10.0f, 12.0f, 12.0f, kMaterialWood);
    ASSERT_NE(shape, nullptr);
    world.mEditor.mDragged = shape;
    const int32_t category = gMaterialTypes[kMaterialWood].category;
    // The tops that suit wood, by top index (material + 1), ascending.
    std::vector<int32_t> suiting;
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        const int32_t c = gMaterialTypes[material].category;
        if (c == category || c == 4)
        {
            suiting.push_back(material + 1);
        }
    }
    ASSERT_GE(suiting.size(), 2u);
    ASSERT_TRUE(std::any_of(suiting.begin(), suiting.end(),
                            [&](int32_t top) { return gMaterialTypes[top - 1].category == 4; }))
        << "some tops suit every material";
    ASSERT_LT(suiting.size(), 73u) << "some tops do not suit wood";

    const auto walk = [&](int32_t start, int32_t step) {
        std::vector<int32_t> visited;
        shape->mTopTexIndex = start;
        for (int32_t i = 0; i < 80; ++i)
        {
            shape->mTopTexIndex = page.NextTopTexture(step);
            visited.push_back(shape->mTopTexIndex);
            if (shape->mTopTexIndex == 0)
            {
                break;
            }
        }
        return visited;
    };
    std::vector<int32_t> up = suiting;
    up.push_back(0);
    EXPECT_EQ(walk(0, 1), up) << "upward from none through every suiting top, then none past 73";
    std::vector<int32_t> down(suiting.rbegin(), suiting.rend());
    down.push_back(0);
    EXPECT_EQ(walk(0, -1), down) << "downward from none wraps to the highest, then none at 0";
    EXPECT_EQ(walk(73, 1), std::vector<int32_t>{0}) << "stepping up past 73 without a match";
    EXPECT_EQ(walk(1000, -1), down) << "an index from a file past the table starts from its top";

    world.mEditor.mDragged = nullptr;
    EXPECT_EQ(page.NextTopTexture(1), 0);
}

TEST_F(ShapeBuildersTest, TheRepeatGateActsAtOnceThenAfterAPauseOrFasterWhileTheDpadIsHeld)
{
    InputManager input;
    input.Initialize();
    ScopedGlobal<InputManager*> installInput{gInputManager, &input};
    PadState* pad = input.GetController(0)->mState;
    ASSERT_NE(pad, nullptr);
    constexpr float kFrame = 0.016f;
    // The page's own palettes hidden and its menus closed, so that the
    // test's own question is the only one asked of the gate.
    page.mPaletteShown = 0;
    page.mPaletteShownSaved = 0;
    // The page's frames with the gate asked every frame; the times (in
    // frames from the start) at which it opened.
    const auto run = [&](int32_t frames, uint16_t buttons) {
        pad->mButtons = buttons;
        std::vector<int32_t> opened;
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            page.Update(kFrame);
            if (page.CheckRepeat(kFrame) == 1)
            {
                opened.push_back(frame);
            }
        }
        return opened;
    };
    struct Case
    {
        const char* name;
        uint16_t buttons;
        std::vector<int32_t> opened; // frames of 0.016 s
    };
    // After a pause the first step acts at once; then the timer plus the
    // frame asked ahead must pass 0.15 s (nine frames after the last step:
    // 10 x 0.016), or 0.1 s while a D-pad direction is held (six frames
    // after: 7 x 0.016).
    const Case cases[] = {
        {"nothing on the D-pad", 0, {0, 9, 18, 27}},
        {"D-pad up held", kPadDpadUp, {0, 6, 12, 18, 24}},
        {"D-pad right held", kPadDpadRight, {0, 6, 12, 18, 24}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pad->mButtons = 0;
        page.mRepeatTimer = 1.0f; // a pause
        EXPECT_EQ(run(30, c.buttons), c.opened);
    }
    // One threshold for every caller: a D-pad step lowers it for the next
    // caller too, until a call finds no direction held.
    page.mRepeatTimer = 1.0f;
    pad->mButtons = kPadDpadDown;
    ASSERT_EQ(page.CheckRepeat(0.0f), 1);
    page.mRepeatTimer = 0.12f;
    EXPECT_EQ(page.CheckRepeat(0.0f), 1) << "0.12 s passes the held threshold of 0.1";
    pad->mButtons = 0;
    page.mRepeatTimer = 0.12f;
    EXPECT_EQ(page.CheckRepeat(0.0f), 0) << "let go, the threshold is 0.15 again";
}
