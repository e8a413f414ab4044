/*
 * Tests the per-frame rewrites of a shape's vertex buffers: the outline band, the two edge strips
 * (rim and wall) and the top strip of grass, bramble or spikes. Each shape goes through the game's
 * own build, then a test sets edge, heat, dent, scorch or blade values on its line points, asks
 * for a rewrite and reads the buffers' CPU copies. The rewrites also change the points, since
 * dents recover, blades burn down and welds break or mend, so many checks look at both. The frames
 * left over from a build force rewrites, so tests about resting strips must run those out first.
 * The editor, the level, the water process, the point grid and the frame time are shared globals
 * that a test has to set and hand back.
 */
#include "core/base/FrameTime.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshVertexLayout.h"
#include "meshes/MeshGLTest.h"
#include "render/RenderMesh.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using MeshVertex::kA;
using MeshVertex::kFloats;
using MeshVertex::kP;
using MeshVertex::kT0;
using MeshVertex::kT1;
// An edge strip vertex's glow and edge class, beside its front coordinate.
constexpr int32_t kGlow = kA + 2;
// The two floats before these, at kA and kA + 1, hold the front coordinate on an edge strip, and
// the rewrite must leave them as built. On the outline band the same two floats carry the point's
// velocity instead.
constexpr int32_t kEdgeClass = kA + 3;

// Shapes built and finished as a loaded level builds them; the test then
// asks for the per-frame rewrites and reads the buffers' CPU copies.
class MeshUpkeepTest : public MeshGLTest
{
protected:
    // The point grid is global and outlives a test, so it is emptied here as well; points left by
    // an earlier shape could otherwise pass for a weld's partner.
    void SetUp() override
    {
        MeshGLTest::SetUp();
        ClearPointGrid();
        mSavedElapsed = Globals::gElapsedTime;
        gEditor = nullptr;
    }
    // The editor and water process are locals of the test bodies and are gone by now, so their
    // globals are cleared before the meshes are destroyed. The meshes go before the base fixture
    // is torn down.
    void TearDown() override
    {
        gEditor = nullptr;
        gWaterProcess = nullptr;
        mMeshes.clear();
        ClearPointGrid();
        Globals::gElapsedTime = mSavedElapsed;
        MeshGLTest::TearDown();
    }
    // Cells and counts are cleared together so that they keep agreeing.
    static void ClearPointGrid()
    {
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    }

    // Builds the outline into a static shape at the position and runs the
    // finishing. Blades stored before the build (as a level file stores
    // them) are kept by it.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, int32_t material, int32_t edgeIndex = 0,
                   Vector4 position = VectorSet(0, 0, 0, 0), const std::vector<float>& storedBlades = {})
    {
        // The fixture owns the shape. The returned pointer stays good when more shapes are added,
        // because growing the vector moves the unique_ptr and not the mesh.
        mMeshes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* mesh = mMeshes.back().get();
        mesh->mDepth = 1.2f;
        mesh->mMaterialType = material;
        mesh->mTopTexEdgeIndex = edgeIndex;
        mesh->mMass = 0.0f;
        mesh->mPosition = position;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corners[i];
            // The list may be shorter than the outline; points past its end keep the value
            // AllocLinePoint gave them.
            if (i < storedBlades.size())
            {
                point->mDirection.w = storedBlades[i];
            }
            mesh->mlinepoints.push_back(point);
        }
        const int32_t n = static_cast<int32_t>(corners.size());
        mesh->BuildFromLinePoints(kMeshStatic, n, mesh->mlinepoints, false, false, nullptr, false);
        // EXPECT is used because ASSERT can't return from a function that has a result.
        EXPECT_TRUE(mesh->FinishBuild(true));
        EXPECT_TRUE(mesh->mMesh != nullptr && mesh->mMesh->HasBuffers());
        return mesh;
    }

    // Finds a vertex by its index in the whole buffer. The outline band and the top strip have two
    // vertices per point, so point 4 owns 8 and 9; an edge strip has four per segment, so segment
    // 2 starts at 8.
    static float* Vertex(GO_Mesh* mesh, int32_t buffer, int32_t index)
    {
        return static_cast<float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(index) * kFloats;
    }

    // Runs the mesh's own update until the frames after its build are over.
    static void SettleBuild(GO_Mesh* mesh)
    {
        // The limit of ten updates turns a counter that doesn't run down into a failed check
        // instead of an endless loop.
        for (int32_t k = 0; k < 10 && (mesh->mRefreshFrames > 0 || mesh->mFreshFrames > 0); ++k)
        {
            mesh->Update(0.016f);
        }
        ASSERT_EQ(mesh->mRefreshFrames, 0);
    }

    float mSavedElapsed = 0.0f;
};

// Point 0 is the lower left corner and point 2 the upper right one in both directions; only points
// 1 and 3 trade places. Clockwise, point 1 is therefore the upper left corner.
std::vector<Vector4> Square(bool clockwise, float half = 1.0f)
{
    std::vector<Vector4> ccw = {VectorSet(-half, -half, 0, 0), VectorSet(half, -half, 0, 0),
                                VectorSet(half, half, 0, 0), VectorSet(-half, half, 0, 0)};
    if (clockwise)
    {
        return {ccw[0], ccw[3], ccw[2], ccw[1]};
    }
    return ccw;
}

// A slab whose top runs over five points, counter-clockwise: points 2 to 6
// form the top, point 4 stands in its middle.
std::vector<Vector4> Slab()
{
    return {VectorSet(-4, -1, 0, 0), VectorSet(4, -1, 0, 0), VectorSet(4, 1, 0, 0), VectorSet(2, 1, 0, 0),
            VectorSet(0, 1, 0, 0),   VectorSet(-2, 1, 0, 0), VectorSet(-4, 1, 0, 0)};
}

// Without a level the expected motion is worked out for clock 0.
float CurrentLevelClock()
{
    return gLevel != nullptr ? gLevel->mClock : 0.0f;
}
} // namespace

// Segment 0 runs from point 0 to point 1, so setting mEdge on these two decides the classes of its
// four vertices. Clockwise, 1.5 and 0 read as 1 and 0, while 2 and 1.5 read as 2 at both ends.
// Counter-clockwise, 2 and 1.5 are first swapped to 1.5 and 2, which read as 1 and 1.
TEST_F(MeshUpkeepTest, TheRimShowsTheEdgeClassOfBothEndsOfASegment)
{
    struct Case
    {
        bool clockwise;
        float p;      // mEdge of the segment's first point
        float q;      // and of its next point
        float near;   // edge class read at the first end (x + a)
        float far;    // and at the other (x + b)
    };
    const Case cases[] = {
        // A clockwise ring reads its welds as they are.
        {true, 2.0f, 1.5f, 2.0f, 2.0f},
        {true, 1.5f, 0.0f, 1.0f, 0.0f},
        {true, 0.0f, 1.5f, 0.0f, 1.0f},
        {true, -2.0f, -1.5f, -2.0f, -2.0f},
        {true, -1.5f, 0.0f, -1.0f, 0.0f},
        {true, 2.0f, 1.0f, 1.0f, 1.0f},
        {true, 1.0f, 2.0f, 1.0f, 1.0f},
        {true, -2.0f, -1.0f, -1.0f, -1.0f},
        {true, -1.0f, -2.0f, -1.0f, -1.0f},
        // A broken weld shows 2 above its class at both ends: a = 1, x = 2.
        {true, 3.5f, 0.0f, 3.0f, 2.0f},
        {true, 4.0f, 0.0f, 4.0f, 2.0f},
        // Counter-clockwise, a first point above 1 trades places with the next.
        {false, 2.0f, 0.0f, 0.0f, 2.0f},
        {false, 2.0f, 1.5f, 1.0f, 1.0f},
        {false, 1.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " edges " << c.p << ", " << c.q);
        GO_Mesh* mesh = Shape(Square(c.clockwise), kMaterialWood);
        // A negative winding means clockwise. The expected classes depend on the direction, so a
        // ring that was turned round by the build would make the row meaningless.
        ASSERT_EQ(mesh->mWinding < 0.0f, c.clockwise);
        mesh->mlinepoints[0]->mEdge = c.p;
        mesh->mlinepoints[1]->mEdge = c.q;
        for (int32_t side : {0, 1})
        {
            const int32_t buffer = side == 0 ? kMeshEdgeVertices0 : kMeshEdgeVertices1;
            // Read before the rewrite and compared exactly afterwards: the values have to stay
            // untouched, not merely come out nearly the same.
            const float frontU = Vertex(mesh, buffer, 0)[kA];
            const float frontV = Vertex(mesh, buffer, 0)[kA + 1];
            mesh->UpdateEdgeStripVertices(buffer, 0, side);
            // The build's front-texture coordinate stays beside the class.
            EXPECT_EQ(Vertex(mesh, buffer, 0)[kA], frontU);
            EXPECT_EQ(Vertex(mesh, buffer, 0)[kA + 1], frontV);
            // Vertices 0 and 1 belong to the segment's first end, 2 and 3 to its other end, and
            // both edge buffers must agree.
            EXPECT_FLOAT_EQ(Vertex(mesh, buffer, 0)[kEdgeClass], c.near) << "side " << side;
            EXPECT_FLOAT_EQ(Vertex(mesh, buffer, 1)[kEdgeClass], c.near) << "side " << side;
            EXPECT_FLOAT_EQ(Vertex(mesh, buffer, 2)[kEdgeClass], c.far) << "side " << side;
            EXPECT_FLOAT_EQ(Vertex(mesh, buffer, 3)[kEdgeClass], c.far) << "side " << side;
        }
    }
}

TEST_F(MeshUpkeepTest, TheOutlineBandCarriesEdgeValuesAndVelocitiesUnlessPinned)
{
    GO_Mesh* mesh = Shape(Square(true), kMaterialWood);
    LinePoint* broken = mesh->mlinepoints[0];
    LinePoint* seam = mesh->mlinepoints[1];
    broken->mEdge = 3.0f;
    broken->mEdgeShift = 0.5f;
    broken->mVel = VectorSet(0.2f, -0.3f, 0, 0);
    seam->mEdge = 1.0f;
    seam->mEdgeShift = 0.5f;
    mesh->UpdateOutlineVertices(kMeshMainVertices);
    // Both vertices of a point carry the same values. The broken weld gives 3.0 - 1.4 = 1.6, where
    // adding its shift would give 3.5; the seam at point 1 gives 1.0 + 0.5 = 1.5.
    for (int32_t v : {0, 1})
    {
        // A broken weld pulls its value back instead of shifting it on.
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, v)[kT1], 3.0f - 1.4f);
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, v)[kA], 0.2f);
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, v)[kA + 1], -0.3f);
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 2 + v)[kT1], 1.5f);
    }

    // Once the build's frames are over a pinned shape keeps its band...
    SettleBuild(mesh);
    mesh->mPinned = 1;
    // A rewrite would now give 1.0 + 0.5 = 1.5, so finding the old 1.6 shows that the band was
    // skipped.
    broken->mEdge = 1.0f;
    mesh->UpdateOutlineVertices(kMeshMainVertices);
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 0)[kT1], 3.0f - 1.4f);
    // ... until the editor alters it.
    mesh->mAlterMark = 1;
    mesh->UpdateOutlineVertices(kMeshMainVertices);
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 0)[kT1], 1.5f);
    mesh->mAlterMark = 0;
    mesh->mPinned = 0;
    // With both marks off again the band follows its points: 0.0 + 0.5 = 0.5.
    broken->mEdge = 0.0f;
    mesh->UpdateOutlineVertices(kMeshMainVertices);
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshMainVertices, 0)[kT1], 0.5f);
}

TEST_F(MeshUpkeepTest, GlowGrowsWithHeatAndDentsRecoverAtPointThreePerSecond)
{
    // The expected glow divides by this cap, so the material must have one.
    const float cap = gMaterialTypes[kMaterialWood].maxHeat;
    ASSERT_GT(cap, 0.0f);
    // Starts below 0 so that the glow of 0 at heat 0 also counts as growth.
    float last = -1.0f;
    for (float heat : {0.0f, 1.0f, 2.0f, 4.0f})
    {
        SCOPED_TRACE(testing::Message() << "heat " << heat);
        // Scorch builds up on a point with each rewrite, so every heat gets a new shape that
        // starts without any.
        GO_Mesh* mesh = Shape(Square(true), kMaterialWood);
        mesh->mlinepoints[0]->mHeat = heat;
        mesh->mlinepoints[1]->mHeat = heat;
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices1, 0, 1);
        // The point scorches a little before it glows.
        const float scorch = heat * 0.0003f;
        // Heat 4 leaves 0.0012 of scorch after one rewrite, and half of that, 0.0006, is taken off
        // the glow of 8 / cap.
        EXPECT_FLOAT_EQ(mesh->mlinepoints[0]->mScorch, scorch);
        const float glow = Vertex(mesh, kMeshEdgeVertices1, 1)[kGlow];
        EXPECT_NEAR(glow, heat * 2.0f / cap - 0.5f * scorch, 1e-5f);
        EXPECT_GT(glow, last);
        // The wall glows at both its ends.
        EXPECT_FLOAT_EQ(Vertex(mesh, kMeshEdgeVertices1, 0)[kGlow], glow);
        last = glow;
    }

    // At 0.05 seconds a frame, one rewrite brings a dent back by 0.05 * 0.3 = 0.015.
    Globals::gElapsedTime = 0.05f;
    GO_Mesh* mesh = Shape(Square(true), kMaterialWood);
    LinePoint* dented = mesh->mlinepoints[0];
    dented->mDent = -3.0f;
    // The glow is taken from the dent as it was before this rewrite's recovery: 3.1 + 3.0, not 3.1
    // + 2.985.
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    // A dent glows by its depth on the rim's outer edge; the inner edge shows 3.
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshEdgeVertices0, 1)[kGlow], 3.1f + 3.0f);
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshEdgeVertices0, 0)[kGlow], 3.0f);
    EXPECT_NEAR(dented->mDent, -3.0f + 0.05f * 0.3f, 1e-6f);
    // Counting starts at 1 because one rewrite has already run. A hundred steps of 0.015 make 1.5,
    // which leaves the dent at -1.5; the wider tolerance allows for the summed rounding.
    for (int32_t k = 1; k < 100; ++k)
    {
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    }
    EXPECT_NEAR(dented->mDent, -1.5f, 1e-4f);
    // These steps add up to 2.25 while only 1.5 is left to recover, so without a stop the dent
    // would end at 0.75.
    for (int32_t k = 0; k < 150; ++k)
    {
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    }
    EXPECT_EQ(dented->mDent, 0.0f) << "recovery stops at 0";
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    EXPECT_FLOAT_EQ(Vertex(mesh, kMeshEdgeVertices0, 0)[kGlow], 0.0f) << "no dent, no inner glow";
}

// The dent serves as the probe: a strip that is rewritten moves it by 0.015, and one that rests
// leaves it exactly at -3.
TEST_F(MeshUpkeepTest, StripsRestOnceTheBuildsFramesAreOverUnlessTheEditorIsOpen)
{
    Globals::gElapsedTime = 0.05f;
    GO_Mesh* mesh = Shape(Square(true), kMaterialWood);
    SettleBuild(mesh);
    LinePoint* dented = mesh->mlinepoints[0];
    dented->mDent = -3.0f;
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    EXPECT_EQ(dented->mDent, -3.0f) << "nothing on the mesh changes: the strip is left alone";

    Editor editor;
    // The strip is rewritten again because the editor is active, although the frames after the
    // build have run out.
    editor.mActive = true;
    gEditor = &editor;
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    EXPECT_GT(dented->mDent, -3.0f) << "the open editor keeps the strips up to date";
}

TEST_F(MeshUpkeepTest, AConveyorScrollsItsRimAgainstItsEngine)
{
    struct Case
    {
        bool linked;
        float engineSpeed;
        float step;
    };
    // Only the engine's direction shows in the step: speed 3 scrolls by -0.075 and speed -3 by
    // 0.075. An engine at rest scrolls like no engine at all.
    const Case cases[] = {{false, 0.0f, 0.075f}, {true, 3.0f, -0.075f}, {true, -3.0f, 0.075f}, {true, 0.0f, 0.075f}};
    // Keeps the engines alive past the loop, because the shapes made in it stay linked to them.
    std::vector<std::unique_ptr<GameObject>> engines;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "linked " << c.linked << " speed " << c.engineSpeed);
        GO_Mesh* mesh = Shape(Square(true), kMaterialSharp);
        if (c.linked)
        {
            engines.push_back(std::make_unique<GameObject>());
            engines.back()->mEngineSpeed = c.engineSpeed;
            mesh->AddLink(engines.back().get());
        }
        // With the build's frames used up, the scrolling has to come from the conveyor itself; a
        // plain wooden strip would rest here.
        SettleBuild(mesh);
        float before[4];
        for (int32_t v = 0; v < 4; ++v)
        {
            // Vertices 4 to 7 are segment 1, so the check also shows that the scroll runs along
            // the ring and not just on its first segment.
            before[v] = Vertex(mesh, kMeshEdgeVertices0, 4 + v)[kT0];
        }
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
        for (int32_t v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(Vertex(mesh, kMeshEdgeVertices0, 4 + v)[kT0] - before[v], c.step, 1e-6f) << "vertex " << v;
        }
    }
    // The shapes are linked to engines that die at the end of this test, so they must go now and
    // not in TearDown.
    mMeshes.clear();
}

TEST_F(MeshUpkeepTest, AWeldShowsBrokenWhileItsPartnerIsAwayWithTheEdgeToolOn)
{
    WaterProcess water;
    gWaterProcess = &water;
    GO_Mesh* left = Shape(Square(true), kMaterialWood, 0, VectorSet(50, 50, 0, 0));
    GO_Mesh* right = Shape(Square(true), kMaterialWood, 0, VectorSet(52, 50, 0, 0));
    // The left shape's point 2 sits at (51, 51), on the right shape's point 1.
    LinePoint* weld = left->mlinepoints[2];
    // Adding the shapes to the water process enters their points into the grid and brings their
    // world positions up to date. The grid is emptied first, as the right shape's points would
    // otherwise still be found at their old place.
    auto placeRight = [&](float x) {
        right->mPosition.x = x;
        ClearPointGrid();
        water.AddObject(left);
        water.AddObject(right);
    };
    placeRight(52.0f);
    ASSERT_NEAR(weld->mWorldPos.x, 51.0f, 1e-5f);
    ASSERT_NEAR(weld->mWorldPos.y, 51.0f, 1e-5f);

    struct Step
    {
        bool editor;
        float rightX;
        // Passed on as the rewrite's full flag, under which a broken weld isn't mended.
        int32_t full;
        float before;
        float after;
    };
    // The partner point lies 1 to the left of the right shape's centre. At x = 52.6 it is at 51.6,
    // which is 0.6 from the weld and past the reach of 0.5; at 52.3 it is 0.3 away and in reach.
    // Breaking adds 2 to the edge value and mending takes it off, so a half weld comes back as 1.5
    // and not as 2.
    const Step steps[] = {
        {true, 52.0f, 0, 2.0f, 2.0f},  // partner there: the weld holds
        {true, 52.6f, 0, 2.0f, 4.0f},  // moved 0.6 away: broken
        {true, 52.6f, 0, 4.0f, 4.0f},  // stays broken
        {true, 52.0f, 0, 4.0f, 2.0f},  // back: mended
        {true, 52.0f, 1, 4.0f, 4.0f},  // a full rewrite keeps a broken weld
        {true, 52.6f, 0, 1.5f, 3.5f},  // a half weld breaks the same way
        {true, 52.3f, 0, 3.5f, 1.5f},  // and mends within 0.5
        {true, 52.6f, 0, 1.0f, 0.0f},  // a seam without its partner goes
        {false, 52.6f, 0, 2.0f, 2.0f}, // without an editor nothing is followed
    };
    Editor editor;
    editor.mEdgeTool = 1;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "editor " << s.editor << " x " << s.rightX << " full " << s.full
                                        << " edge " << s.before);
        gEditor = s.editor ? &editor : nullptr;
        placeRight(s.rightX);
        // Each row sets its own starting value, so no row depends on what the one before it left.
        weld->mEdge = s.before;
        left->UpdateEdgeStripVertices(kMeshEdgeVertices0, s.full, 0);
        // Vertex 8, checked next, starts segment 2, whose first end is the weld's point. Its depth
        // is the same in every row, even where the seam has just dropped to 0.
        EXPECT_FLOAT_EQ(weld->mEdge, s.after);
        // A welded end of the rim sinks behind the face.
        EXPECT_FLOAT_EQ(Vertex(left, kMeshEdgeVertices0, 8)[kP + 2], -0.5f);
    }
    // The edge tool off: a weld does not follow its partner.
    gEditor = &editor;
    // The partner is 0.6 away, just as in the row where a weld of 2 broke to 4, so the tool alone
    // makes the difference.
    editor.mEdgeTool = 0;
    placeRight(52.6f);
    weld->mEdge = 2.0f;
    left->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    EXPECT_FLOAT_EQ(weld->mEdge, 2.0f);
}

TEST_F(MeshUpkeepTest, GrassBurnsDownToAStubAndSwaysSpikesNeverBurn)
{
    GO_Mesh* grass = Shape(Slab(), kMaterialWood, 1);
    LinePoint* middle = grass->mlinepoints[4];
    ASSERT_NEAR(middle->mDirection.w, 1.3f, 1e-5f) << "an upright blade of a flat run";
    const float neighbourBlade = grass->mlinepoints[3]->mDirection.w;
    // The neighbour must stand taller than a stub, or the later check that it kept its blade would
    // prove nothing.
    ASSERT_GT(neighbourBlade, 0.7f);
    // At heat 3 one rewrite burns 0.015 off the blade.
    middle->mHeat = 3.0f;
    grass->UpdateTopStripVertices(kMeshSecondVertices);
    EXPECT_NEAR(middle->mDirection.w, 1.3f - 0.015f, 1e-5f);
    EXPECT_FLOAT_EQ(middle->mDirection.z, middle->mDirection.w);
    // The swaying blade of mode 1 from its point, at the level's clock.
    const float t = CurrentLevelClock() * 3.0f;
    const float dx = std::sin(t) * 0.3f + 0.2f;
    const float dy = std::sin(t) * 0.02f;
    // Read after the rewrite, because the tip stands on the burnt length: 1.285 here. At clock 0
    // the tip is at x = 0.2 and y = 2.285.
    const float length = middle->mDirection.w;
    // Point 4 owns these two vertices. The lower one is expected at 1 - 0.8 * 1.3 = -0.04 and
    // doesn't follow the burning, as a length of 1.285 would put it at -0.028.
    const float* lower = Vertex(grass, kMeshSecondVertices, 8);
    const float* upper = Vertex(grass, kMeshSecondVertices, 9);
    EXPECT_NEAR(lower[kP], 0.0f, 1e-5f);
    EXPECT_NEAR(lower[kP + 1], 1.0f - 0.8f * 1.0f * 1.3f, 1e-5f);
    EXPECT_NEAR(upper[kP], dx, 1e-5f);
    EXPECT_NEAR(upper[kP + 1], 1.0f + length + dy, 1e-5f);
    // From 1.3 to 0.7 takes forty steps of 0.015, so a hundred run well past the point where
    // burning must stop.
    for (int32_t k = 0; k < 100; ++k)
    {
        grass->UpdateTopStripVertices(kMeshSecondVertices);
    }
    EXPECT_FLOAT_EQ(middle->mDirection.w, 0.7f) << "burnt down to a stub";
    EXPECT_FLOAT_EQ(grass->mlinepoints[3]->mDirection.w, neighbourBlade) << "a cold neighbour keeps its blade";

    GO_Mesh* spikes = Shape(Slab(), kMaterialWood, 9);
    LinePoint* spike = spikes->mlinepoints[4];
    ASSERT_FLOAT_EQ(spike->mDirection.w, 1.2f);
    spike->mHeat = 3.0f;
    // Grass would lose 0.15 in these ten rewrites.
    for (int32_t k = 0; k < 10; ++k)
    {
        spikes->UpdateTopStripVertices(kMeshSecondVertices);
    }
    EXPECT_FLOAT_EQ(spike->mDirection.w, 1.2f) << "spikes never burn";
}

TEST_F(MeshUpkeepTest, ANegativeBladeAndASeamCollapseOntoTheirPoint)
{
    struct Case
    {
        const char* what;
        float stored; // the blade a level file stored for the middle point
        float edge;
    };
    const Case cases[] = {{"negative blade", -0.5f, 0.0f}, {"seam", 0.0f, 1.0f}, {"weld", 0.0f, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One entry for each of the slab's seven points. A stored 0 leaves the blade to the build,
        // while the negative value is kept by it.
        std::vector<float> stored(7, 0.0f);
        stored[4] = c.stored;
        GO_Mesh* mesh = Shape(Slab(), kMaterialWood, 1, VectorSet(0, 0, 0, 0), stored);
        LinePoint* point = mesh->mlinepoints[4];
        // Set after the build, so in the seam and weld rows it is the rewrite that has to turn the
        // blade negative.
        point->mEdge = c.edge;
        mesh->UpdateTopStripVertices(kMeshSecondVertices);
        EXPECT_LT(point->mDirection.w, 0.0f);
        // With both vertices on the point the blade has no height, so nothing of it shows there.
        for (int32_t v : {8, 9})
        {
            EXPECT_FLOAT_EQ(Vertex(mesh, kMeshSecondVertices, v)[kP], point->mPos.x) << "vertex " << v;
            EXPECT_FLOAT_EQ(Vertex(mesh, kMeshSecondVertices, v)[kP + 1], point->mPos.y) << "vertex " << v;
        }
        // Its neighbour keeps a standing blade (a short one beside a
        // negative blade).
        EXPECT_GT(Vertex(mesh, kMeshSecondVertices, 7)[kP + 1], mesh->mlinepoints[3]->mPos.y + 0.05f);
    }
    // The end spikes of a run point inward and lie flat on their points.
    GO_Mesh* spikes = Shape(Slab(), kMaterialWood, 9);
    spikes->UpdateTopStripVertices(kMeshSecondVertices);
    EXPECT_FLOAT_EQ(Vertex(spikes, kMeshSecondVertices, 1)[kP], spikes->mlinepoints[0]->mPos.x);
    EXPECT_FLOAT_EQ(Vertex(spikes, kMeshSecondVertices, 1)[kP + 1], spikes->mlinepoints[0]->mPos.y);
}

TEST_F(MeshUpkeepTest, PartMaterialsGlowWithoutANaN)
{
    Globals::gElapsedTime = 0.05f;
    // A material without a heat cap would make heat / cap infinite or NaN, so the glow needs a
    // path that avoids the division.
    for (int32_t material = 26; material <= 34; ++material)
    {
        SCOPED_TRACE(testing::Message() << "material " << material);
        GO_Mesh* mesh = Shape(Slab(), material, 1);
        // Heat on every point, with a dent and a weld besides, sends the rewrites through their
        // heat, dent and edge cases at once.
        for (LinePoint* point : mesh->mlinepoints)
        {
            point->mHeat = 5.0f;
        }
        mesh->mlinepoints[2]->mDent = -1.0f;
        mesh->mlinepoints[3]->mEdge = 2.0f;
        mesh->UpdateOutlineVertices(kMeshMainVertices);
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 1, 0);
        mesh->UpdateEdgeStripVertices(kMeshEdgeVertices1, 0, 1);
        mesh->UpdateTopStripVertices(kMeshSecondVertices);
        const int32_t n = static_cast<int32_t>(mesh->mlinepoints.size());
        // A closed ring has as many segments as points, so the slab's seven points give 14
        // vertices in the band and top strip and 28 in each edge strip.
        const struct
        {
            int32_t buffer;
            int32_t count;
        } buffers[] = {{kMeshMainVertices, 2 * n}, {kMeshSecondVertices, 2 * n}, {kMeshEdgeVertices0, 4 * n},
                       {kMeshEdgeVertices1, 4 * n}};
        for (const auto& b : buffers)
        {
            for (int32_t v = 0; v < b.count; ++v)
            {
                const float* vertex = Vertex(mesh, b.buffer, v);
                // The whole vertex is checked, since a bad value in any of its floats would spoil
                // what is drawn.
                for (int32_t f = 0; f < kFloats; ++f)
                {
                    ASSERT_TRUE(std::isfinite(vertex[f])) << "buffer " << b.buffer << " vertex " << v << " float " << f;
                }
            }
        }
        // Being finite is not enough: a glow forced to 0 would pass the loop above.
        EXPECT_GT(Vertex(mesh, kMeshEdgeVertices1, 1)[kGlow], 0.0f) << "a hot part glows";
    }
}

TEST_F(MeshUpkeepTest, AMeshWithoutBuffersIsLeftAlone)
{
    GO_Mesh mesh;
    LinePoint* point = AllocLinePoint(&mesh);
    point->mDent = -2.0f;
    point->mEdge = 2.0f;
    mesh.mlinepoints.push_back(point);
    // Pending build frames and a top edge ask for the rewrites, so the lack of buffers is what has
    // to stop them. The blade staying 0 shows that the top strip made none.
    mesh.mRefreshFrames = 5;
    mesh.mTopTexEdgeIndex = 1;
    mesh.UpdateOutlineVertices(kMeshMainVertices);
    mesh.UpdateEdgeStripVertices(kMeshEdgeVertices0, 1, 0);
    mesh.UpdateTopStripVertices(kMeshSecondVertices);
    EXPECT_EQ(point->mDent, -2.0f);
    EXPECT_EQ(point->mDirection.w, 0.0f);
}

TEST_F(MeshUpkeepTest, TheRubberRimStandsOnItsBlades)
{
    GO_Mesh* mesh = Shape(Square(true), kMaterialRubber);
    // Changed after the build, so the rewrite has to work out the texture coordinates again.
    mesh->mTextureOffset = VectorSet(0.5f, -0.25f, 0, 0);
    const LinePoint* p = mesh->mlinepoints[0];
    const LinePoint* q = mesh->mlinepoints[1];
    // The outer vertices are expected 1.2 normals out, which is this blade's length.
    ASSERT_FLOAT_EQ(p->mDirection.z, 1.2f) << "the top strip gave the rubber its blades";
    // The shape spans -1 to 1, so adding 1 measures from its left or lower side: x = -1 gives 0.5,
    // the bare offset, and x = 1 gives 0.078 more.
    auto tile = [&](float x, float y, float* v) {
        EXPECT_NEAR(v[kT1], (1.0f + x) * 0.039f + 0.5f, 1e-5f);
        EXPECT_NEAR(v[kT1 + 1], (1.0f + y) * 0.039f - 0.25f, 1e-5f);
    };
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, 0, 0);
    const LinePoint* ends[2] = {p, q};
    for (int32_t end = 0; end < 2; ++end)
    {
        SCOPED_TRACE(testing::Message() << "end " << end);
        const LinePoint* e = ends[end];
        // The rim reaches from 0.75 normals inside the outline to 1.2 outside it, with the inner
        // edge slightly behind the outer one.
        float* inner = Vertex(mesh, kMeshEdgeVertices0, 2 * end);
        float* outer = Vertex(mesh, kMeshEdgeVertices0, 2 * end + 1);
        EXPECT_NEAR(inner[kP], e->mPos.x - 0.75f * e->mNormal.x, 1e-5f);
        EXPECT_NEAR(inner[kP + 1], e->mPos.y - 0.75f * e->mNormal.y, 1e-5f);
        EXPECT_FLOAT_EQ(inner[kP + 2], -0.01f);
        EXPECT_NEAR(outer[kP], e->mPos.x + 1.2f * e->mNormal.x, 1e-5f);
        EXPECT_NEAR(outer[kP + 1], e->mPos.y + 1.2f * e->mNormal.y, 1e-5f);
        EXPECT_FLOAT_EQ(outer[kP + 2], 0.0f);
        tile(inner[kP], inner[kP + 1], inner);
        tile(outer[kP], outer[kP + 1], outer);
    }
    mesh->UpdateEdgeStripVertices(kMeshEdgeVertices1, 0, 1);
    for (int32_t end = 0; end < 2; ++end)
    {
        SCOPED_TRACE(testing::Message() << "wall end " << end);
        const LinePoint* e = ends[end];
        float* low = Vertex(mesh, kMeshEdgeVertices1, 2 * end);
        float* high = Vertex(mesh, kMeshEdgeVertices1, 2 * end + 1);
        // The wall stands straight on the rim's outer edge, so its two vertices differ in depth
        // but not in x or y.
        for (float* v : {low, high})
        {
            EXPECT_NEAR(v[kP], e->mPos.x + 1.2f * e->mNormal.x, 1e-5f);
            EXPECT_NEAR(v[kP + 1], e->mPos.y + 1.2f * e->mNormal.y, 1e-5f);
        }
        EXPECT_FLOAT_EQ(low[kP + 2], -0.2f);
        EXPECT_FLOAT_EQ(high[kP + 2], 3.3f);
        tile(low[kP], low[kP + 1], low);
        // The wall's top tiles from a point 0.6 further out.
        tile(e->mPos.x + 1.8f * e->mNormal.x, e->mPos.y + 1.8f * e->mNormal.y, high);
    }
}

TEST_F(MeshUpkeepTest, BrambleWavesAndScorchDarkensTheTop)
{
    GO_Mesh* bramble = Shape(Slab(), kMaterialWood, 7);
    LinePoint* middle = bramble->mlinepoints[4];
    bramble->UpdateTopStripVertices(kMeshSecondVertices);
    const float clock = CurrentLevelClock();
    // The sine is moved into 0 to 1 and scaled, which keeps the scorch between 0 and 0.8. The
    // middle point is at x = 0, so at clock 0 it gets 0.4 and its two vertices -0.1 and 0.32.
    const float wave = (std::sin(clock * 7.0f + middle->mPos.x * 0.06f) * 0.5f + 0.5f) * 0.8f;
    EXPECT_FLOAT_EQ(middle->mScorch, wave);
    EXPECT_FLOAT_EQ(Vertex(bramble, kMeshSecondVertices, 8)[kA], -0.25f * wave);
    EXPECT_FLOAT_EQ(Vertex(bramble, kMeshSecondVertices, 9)[kA], 0.8f * wave);
    // The waving blade: its sway follows the clock.
    const float dx = std::sin(0.9f * middle->mPos.x + clock) * 0.1f;
    EXPECT_NEAR(Vertex(bramble, kMeshSecondVertices, 9)[kP], middle->mPos.x + dx, 1e-5f);

    GO_Mesh* grass = Shape(Slab(), kMaterialWood, 1);
    LinePoint* scorched = grass->mlinepoints[4];
    // The point is cold, so this scorch is neither raised by heat nor replaced by a wave. It
    // darkens both ends of the blade: -0.2 below and -0.22 above.
    scorched->mScorch = 0.4f;
    grass->UpdateTopStripVertices(kMeshSecondVertices);
    EXPECT_FLOAT_EQ(Vertex(grass, kMeshSecondVertices, 8)[kA], -0.5f * 0.4f);
    EXPECT_FLOAT_EQ(Vertex(grass, kMeshSecondVertices, 9)[kA], -0.55f * 0.4f);
    EXPECT_FLOAT_EQ(scorched->mScorch, 0.4f) << "scorch only falls on waving strips";
}

TEST_F(MeshUpkeepTest, TheLevelsUpkeepRewritesSeenShapesAndTheFullFlagKeepsBrokenWelds)
{
    WaterProcess water;
    gWaterProcess = &water;
    // The level made here is a local, so the earlier one is put back before the test ends.
    Level* savedLevel = gLevel;
    auto level = std::make_unique<Level>();
    gLevel = level.get();
    GO_Mesh* left = Shape(Square(true), kMaterialWood, 0, VectorSet(50, 50, 0, 0));
    GO_Mesh* right = Shape(Square(true), kMaterialWood, 0, VectorSet(52.6f, 50, 0, 0));
    GO_Mesh* conveyor = Shape(Square(true), kMaterialSharp, 0, VectorSet(20, 20, 0, 0));
    for (GO_Mesh* mesh : {left, right, conveyor})
    {
        // Settled first, so that the rewrites seen later come from the level's upkeep and not from
        // frames left by the build.
        SettleBuild(mesh);
        water.AddObject(mesh);
        gLevel->mShapeDrawList.push_back(mesh);
    }
    Editor editor;
    editor.mEdgeTool = 1;
    gEditor = &editor;
    LinePoint* weld = left->mlinepoints[2];

    // The first upkeep after an edit rewrites the rim in full: a broken weld
    // stays broken even with its partner back.
    weld->mEdge = 4.0f;
    // Moves the partner point back onto the weld at (51, 51). The grid is then filled anew so that
    // the weld finds it there.
    right->mPosition.x = 52.0f;
    ClearPointGrid();
    water.AddObject(left);
    water.AddObject(right);
    editor.mActive = true;
    const float scrollBefore = Vertex(conveyor, kMeshEdgeVertices0, 0)[kT0];
    // The flag is still set after the settling updates: the upkeep clears it, not the mesh's own
    // update.
    ASSERT_EQ(left->mEdgeRefresh, 1);
    gLevel->UpdateMeshVertices();
    EXPECT_FLOAT_EQ(weld->mEdge, 4.0f);
    EXPECT_EQ(left->mEdgeRefresh, 0);
    // The next one mends it, and a dent comes back by 0.3 per second of
    // frame time though both strips are rewritten.
    Globals::gElapsedTime = 0.05f;
    LinePoint* dented = left->mlinepoints[0];
    dented->mDent = -3.0f;
    gLevel->UpdateMeshVertices();
    EXPECT_FLOAT_EQ(weld->mEdge, 2.0f);
    // One recovery gives -2.985. If each of the two strips brought the dent back, it would be at
    // -2.97.
    EXPECT_NEAR(dented->mDent, -3.0f + 0.3f * 0.05f, 1e-6f);
    // Two upkeeps have run since the start value was read, each scrolling the rim by 0.075.
    EXPECT_NEAR(Vertex(conveyor, kMeshEdgeVertices0, 0)[kT0] - scrollBefore, 2 * 0.075f, 1e-6f);

    // An unseen shape's strips are left alone.
    conveyor->mVisible = 0;
    // A third scroll would bring the total to 0.225.
    gLevel->UpdateMeshVertices();
    EXPECT_NEAR(Vertex(conveyor, kMeshEdgeVertices0, 0)[kT0] - scrollBefore, 2 * 0.075f, 1e-6f);

    // The draw list holds plain pointers, so it is emptied before the shapes are destroyed. They
    // in turn go while the level, editor and water process of this test still exist.
    gLevel->mShapeDrawList.clear();
    mMeshes.clear();
    gLevel = savedLevel;
}
