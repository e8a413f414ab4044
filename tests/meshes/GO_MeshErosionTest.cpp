// Erosion of damaged shapes: small ones burn away, larger ones lose their
// worst stretch and are rebuilt as new meshes that keep look and motion.

#include "support/ShapeDrawingWorld.h"

#include "ai/Navigation.h"
#include "characters/GO_Character.h"
#include "core/tables/MaterialTypes.h"
#include "core/math/Random.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Checks how a hot, damaged GO_Mesh wears away through UpdateDamage. The tests draw an outline,
// enter it into the water process, put damage into mMelt on chosen outline points and then let
// three calls pass, since the work falls on the third. A burnt shape only gets its remove code,
// while an eroded one also returns 1 and hands out a new mesh, which the caller must add to the
// level. The old mesh stays in the level until its purge. Level, point pool, navigation areas and
// rope freeze counter are globals, so the tests reset or compare them around each run.
constexpr float kFrame = 1.0f / 60.0f;

// Scans the whole global pool rather than one mesh, so two calls around a piece of work differ by
// exactly the points that were taken and not given back.
int32_t FreePoolPoints()
{
    return static_cast<int32_t>(std::count_if(std::begin(gLinePointPool), std::end(gLinePointPool),
                                              [](const LinePoint& p) { return p.mFree == 1; }));
}

struct MeshErosionTest : ::testing::Test
{
    // The counter is global and outlives a single test, and the erosion test expects exactly one
    // area, so it has to start from zero here.
    MeshErosionTest() { gNavDirtyAreaCount = 0; }
    // The body runs before the member world is destroyed, so both counters are cleared while the
    // world still stands.
    ~MeshErosionTest() override
    {
        gNavDirtyAreaCount = 0;
        gRopeFreezeFrames = 0;
    }

    // A drawn shape placed in the world as the water process places it,
    // with heat come in from outside.
    GO_Mesh* Shape(const std::vector<Vector4>& corners, int32_t material)
    {
        // DrawPath has to come first because CreateLineObject takes its outline from world.mPath.
        // The mesh gets points of its own, so the drawing's points stay in the path and must be
        // freed separately by a test that counts the pool.
        world.DrawPath(corners);
        GO_Mesh* mesh = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, material, -1);
        world.mWater.AddObject(mesh);
        mesh->mHeatState = 1;
        return mesh;
    }

    // Places the corners counter-clockwise from angle 0 and stops one step short of the full turn,
    // so the start is not repeated. With 13 corners and radius 3 neighbours lie about 1.44 apart,
    // with 20 about 0.94.
    static std::vector<Vector4> Ring(int32_t count, float cx, float cy, float radius)
    {
        std::vector<Vector4> corners;
        for (int32_t i = 0; i < count; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            corners.push_back(VectorSet(cx + radius * std::cos(a), cy + radius * std::sin(a), 0.0f, 0.0f));
        }
        return corners;
    }

    // The third call does the work; the first two only count.
    static int32_t ThirdCall(GO_Mesh* mesh, GO_Mesh** piece)
    {
        // The count is kept on the mesh, so this works only when the mesh stands at the start of a
        // round of three. A second use on the same mesh stays in step, as the tunnelling test
        // relies on.
        mesh->UpdateDamage(kFrame, piece);
        mesh->UpdateDamage(kFrame, piece);
        return mesh->UpdateDamage(kFrame, piece);
    }

    ShapeDrawingWorld world;
};
} // namespace

// The first two rows bracket the share of damage that burns a small shape: 10 of 13 (77 percent)
// goes, 9 of 13 (69 percent) is rebuilt. The last row shows that the share alone does not decide,
// as 20 points with all of them damaged still erode.
TEST_F(MeshErosionTest, SmallShapesMostlyDamagedBurnAwayOthersErodeOnEveryThirdCallWhileHot)
{
    struct Case
    {
        const char* name;
        int32_t points;
        int32_t damaged;
        int32_t heatState;
        int32_t removeCode;
        bool rebuilt;
    };
    const Case cases[] = {
        {"13 points, 10 damaged", 13, 10, 1, 1, false},
        {"13 points, 9 damaged", 13, 9, 1, 2, true},
        {"13 points, 9 damaged, cold", 13, 9, 0, 0, false},
        {"20 points, all damaged", 20, 20, 2, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases draw at the same spot, so a fresh level keeps the mesh and the replacement of
        // one case away from the next.
        world.NewLevel();
        GO_Mesh* mesh = Shape(Ring(c.points, 30.0f, 30.0f, 3.0f), kMaterialWood);
        ASSERT_EQ(static_cast<int32_t>(mesh->mlinepoints.size()), c.points);
        // Shape has already set the heat to 1, so the case's own value must be written after it,
        // or the cold row would erode.
        mesh->mHeatState = c.heatState;
        for (int32_t i = 0; i < c.damaged; ++i)
        {
            mesh->mlinepoints[i]->mMelt = 0.1f;
        }
        GO_Mesh* piece = nullptr;
        EXPECT_EQ(mesh->UpdateDamage(kFrame, &piece), 0);
        EXPECT_EQ(mesh->UpdateDamage(kFrame, &piece), 0);
        EXPECT_EQ(mesh->mRemoveCode, 0) << "nothing before the third call";
        EXPECT_EQ(mesh->mDamageTick, c.heatState != 0 ? 2 : 0) << "a cold shape does not even count";
        const int32_t result = mesh->UpdateDamage(kFrame, &piece);
        EXPECT_EQ(result, c.rebuilt ? 1 : 0);
        EXPECT_EQ(piece != nullptr, c.rebuilt);
        EXPECT_EQ(mesh->mRemoveCode, c.removeCode);
        // The freeze is set both when the shape burns away and when it is rebuilt; only the cold
        // shape leaves it at 0.
        EXPECT_EQ(gRopeFreezeFrames, c.heatState != 0 ? 1 : 0);
        if (piece != nullptr)
        {
            EXPECT_NE(piece->mUID, mesh->mUID);
            // UpdateDamage only hands the new mesh out. Adding it passes it to the level, which
            // then holds it like its other objects.
            gLevel->AddGameObject(piece);
        }
        // Without this the cold case, which expects 0, would still read the 1 left by the case
        // before it.
        gRopeFreezeFrames = 0;
    }
}

// With points 5 to 16 damaged, the run is cut off after ten, at point 14. Points 15 and 16 keep
// their damage for a later step, while the cut marks start two points ahead of the run, at point
// 3.
TEST_F(MeshErosionTest, AWorstRunOfTwelveDamagedPointsErodesOnlyItsFirstTen)
{
    GO_Mesh* mesh = Shape(ShapeDrawingWorld::DenseRectangle(20.0f, 20.0f, 30.0f, 24.0f), kMaterialWood);
    const size_t n = mesh->mlinepoints.size();
    ASSERT_GT(n, 30u);
    // Twelve damaged points from the sixth on; the walk starts at point 0.
    for (size_t i = 5; i < 17; ++i)
    {
        mesh->mlinepoints[i]->mMelt = 0.05f;
    }
    // Position and normal are copied before the erosion, from a point in the middle of the run, so
    // that the expected place does not depend on what the step does to the old outline.
    const Vector4 before = mesh->mlinepoints[10]->mWorldPos;
    const Vector4 normal = mesh->mlinepoints[10]->mWorldNormal;
    GO_Mesh* piece = nullptr;
    ASSERT_EQ(ThirdCall(mesh, &piece), 1);
    ASSERT_NE(piece, nullptr);
    for (size_t i = 0; i < n; ++i)
    {
        const LinePoint* p = mesh->mlinepoints[i];
        const bool inRun = i >= 5 && i < 15;
        const bool bitten = i >= 3 && i < 15; // the twelve points before the run's closing point
        EXPECT_EQ(p->mCutMark, bitten ? 1 : 0) << "point " << i;
        // The condition is true for eroded points and for those never damaged, which both read 0.
        // Only points 15 and 16 fall through to 0.05.
        EXPECT_FLOAT_EQ(p->mMelt, inRun || !(i >= 5 && i < 17) ? 0.0f : 0.05f) << "point " << i;
    }
    // The damaged points moved inward by 4 x their damage.
    const Vector4 moved = before - normal * 0.2f;
    // The new outline need not number its points like the old one, so any match counts. The piece
    // has not been entered into the water process yet, so its world places are worked out from the
    // local positions. The tolerance of 0.05 is a quarter of the 0.2 shift, so an unmoved point 10
    // would not pass.
    const bool found = std::any_of(piece->mlinepoints.begin(), piece->mlinepoints.end(), [&](const LinePoint* p) {
        const Vector4 w = piece->PointAtOffset(p->mPos);
        return std::fabs(w.x - moved.x) < 0.05f && std::fabs(w.y - moved.y) < 0.05f;
    });
    EXPECT_TRUE(found) << "the bitten edge runs " << 0.2f << " inside the old one";
    EXPECT_EQ(gNavDirtyAreaCount, 1) << "the eroded spot is handed to the navigation";
    EXPECT_GT(gNavDirtyAreas[0].mRadius, 0.0f);
    EXPECT_EQ(gLevel->mTerrainCutCountdown, 10);
    gLevel->AddGameObject(piece);
}

TEST_F(MeshErosionTest, APointThatTunnelledThroughAnotherOutlineQueuesACutInstead)
{
    Shape(ShapeDrawingWorld::DenseRectangle(40.0f, 40.0f, 50.0f, 41.0f), kMaterialEarth);
    GO_Mesh* mesh = Shape(ShapeDrawingWorld::DenseRectangle(44.0f, 41.5f, 46.0f, 44.0f), kMaterialWood);
    // Its lowest points took damage; one of them was last entered into the
    // grid below the floor's top, so it passed through the floor since.
    for (LinePoint* p : mesh->mlinepoints)
    {
        // The wood's bottom edge lies at 41.5, so this limit takes that edge and leaves the upper
        // outline undamaged.
        if (p->mWorldPos.y < 41.6f)
        {
            p->mMelt = 0.1f;
        }
    }
    LinePoint* tunnelled = mesh->mlinepoints[0];
    for (LinePoint* p : mesh->mlinepoints)
    {
        if (p->mWorldPos.y < 41.6f && std::fabs(p->mWorldPos.x - 45.0f) < 0.01f)
        {
            tunnelled = p;
        }
    }
    // Moves the stored grid place from 41.5 down to 40.5, inside the floor that spans 40 to 41.
    // The way from there to the present place then crosses the floor's top at 41.
    tunnelled->mGridPos = tunnelled->mWorldPos - VectorSet(0.0f, 1.0f, 0.0f, 0.0f);

    GO_Mesh* piece = nullptr;
    EXPECT_EQ(ThirdCall(mesh, &piece), 0) << "the crossing stops the erosion";
    EXPECT_EQ(piece, nullptr);
    EXPECT_EQ(mesh->mRemoveCode, 0);
    // The request goes to the crossing point and both its neighbours, so three points are waiting
    // before the next round.
    EXPECT_FLOAT_EQ(tunnelled->mCutRequest, 0.0167f);
    EXPECT_FLOAT_EQ(tunnelled->mNext->mCutRequest, 0.0167f);
    EXPECT_FLOAT_EQ(tunnelled->mPrev->mCutRequest, 0.0167f);
    EXPECT_EQ(gLevel->mTerrainCutCount, 0);

    // Three calls later the first requesting point in outline order
    // becomes a cut of radius 0.15 where it is.
    LinePoint* first = *std::find_if(mesh->mlinepoints.begin(), mesh->mlinepoints.end(),
                                     [](const LinePoint* p) { return p->mCutRequest > 0.0f; });
    // The heat is set on the point that will be taken, which may be the neighbour before the
    // tunnelled one; it is what the cut's point damage of 10 is checked against.
    first->mHeat = 1.0f;
    EXPECT_EQ(ThirdCall(mesh, &piece), 0);
    ASSERT_EQ(gLevel->mTerrainCutCount, 1);
    const TerrainCut& cut = gLevel->mTerrainCuts[0];
    EXPECT_FLOAT_EQ(cut.mRadius, 0.15f);
    EXPECT_FLOAT_EQ(cut.mCentre.x, first->mWorldPos.x);
    EXPECT_FLOAT_EQ(cut.mCentre.y, first->mWorldPos.y);
    EXPECT_EQ(cut.mEnd.w, 0.0f) << "a round cut";
    EXPECT_EQ(cut.mAlterId, kMaterialWood);
    EXPECT_EQ(cut.mAlterOption, 1);
    EXPECT_FLOAT_EQ(cut.mPointDamage, 10.0f) << "a hot point cuts hot";
    EXPECT_EQ(gLevel->mTerrainCutCountdown, 10);
    const int32_t waiting = static_cast<int32_t>(std::count_if(
        mesh->mlinepoints.begin(), mesh->mlinepoints.end(), [](const LinePoint* p) { return p->mCutRequest > 0.0f; }));
    EXPECT_FLOAT_EQ(first->mCutRequest, 0.0f);
    // Three requests were waiting and one became a cut, so two remain for later rounds.
    EXPECT_EQ(waiting, 2) << "one request per erosion step";
}

TEST_F(MeshErosionTest, TheReplacementIsANewMeshWithTheOldLookMotionAndCarrier)
{
    GO_Mesh* beam = Shape(ShapeDrawingWorld::DenseRectangle(60.0f, 30.0f, 66.0f, 31.0f), kMaterialWood);
    beam->mTopTexIndex = 2;
    beam->mMass = 0.5f;
    beam->CreatePhysics(0);
    ASSERT_NE(beam->mBody, nullptr);
    world.mEditor.RotateObject(beam, Vector4{}, 0, 0.3f);
    // Shape entered the beam before it was turned, so it is entered again to bring its outline's
    // world places up to date. The far point below is read from them.
    world.mWater.AddObject(beam);
    beam->SetVelocity2D(1.5f, -2.0f);
    dBodySetAngularVel(beam->mBody, 0, 0, 0.7);
    // A kiwi holds the beam.
    GO_Character kiwi(1, 4, false);
    // The hold is linked from both sides, carrier to beam and beam to carrier, and the grip also
    // points at single outline points. All of these have to be moved or dropped when the beam is
    // replaced.
    beam->mCarrier = &kiwi;
    kiwi.mCarried = beam;
    kiwi.mGrabSegment[0] = beam->mlinepoints[0];
    kiwi.mGrabSegment[1] = beam->mlinepoints[1];
    for (size_t i = 2; i < 8; ++i)
    {
        beam->mlinepoints[i]->mMelt = 0.05f;
    }
    const int32_t oldUid = beam->mUID;
    // Half the outline away from point 0 lies well clear of the damaged points 2 to 7, so this
    // place should survive the rebuilding.
    const Vector4 farPoint = beam->mlinepoints[beam->mlinepoints.size() / 2]->mWorldPos;

    GO_Mesh* piece = nullptr;
    ASSERT_EQ(ThirdCall(beam, &piece), 1);
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(piece->mUID, oldUid);
    EXPECT_EQ(piece->mMaterialType, kMaterialWood);
    EXPECT_EQ(piece->mTopTexIndex, 2);
    EXPECT_FLOAT_EQ(piece->mAngles.z, 0.3f);
    ASSERT_NE(piece->mBody, nullptr);
    const dReal* v = dBodyGetLinearVel(piece->mBody);
    const dReal* w = dBodyGetAngularVel(piece->mBody);
    EXPECT_NEAR(v[0], 1.5, 1e-5);
    EXPECT_NEAR(v[1], -2.0, 1e-5);
    EXPECT_NEAR(w[2], 0.7, 1e-5);
    EXPECT_EQ(piece->mHeatState, 1) << "the heat goes on on the new shape";
    EXPECT_EQ(piece->mFreshFrames, 5);
    EXPECT_EQ(piece->mCarrier, &kiwi);
    EXPECT_EQ(beam->mCarrier, nullptr);
    EXPECT_EQ(kiwi.mCarried, piece);
    EXPECT_EQ(kiwi.mGrabSegment[0], nullptr) << "no grip on points of the old outline";
    // The untouched side stays where it was in the world.
    world.mWater.AddObject(piece);
    const bool kept = std::any_of(piece->mlinepoints.begin(), piece->mlinepoints.end(), [&](const LinePoint* p) {
        return std::fabs(p->mWorldPos.x - farPoint.x) < 0.02f && std::fabs(p->mWorldPos.y - farPoint.y) < 0.02f;
    });
    EXPECT_TRUE(kept);
    // The old one is only marked; the level's purge deletes it.
    EXPECT_EQ(beam->mRemoveCode, 2);
    EXPECT_NE(std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), beam), gLevel->mObjects.end());
    gLevel->AddGameObject(piece);
    // The kiwi is a local and is destroyed before the fixture's world, so the piece held by the
    // level must not keep a pointer to it.
    piece->mCarrier = nullptr;
}

TEST_F(MeshErosionTest, TheWorldWalkAddsEachReplacementAndThePointPoolBalances)
{
    // Taken before the shape is drawn, so the final count covers the drawing, the meshes and all
    // their replacements.
    const int32_t freeAtStart = FreePoolPoints();
    GO_Mesh* mesh = Shape(ShapeDrawingWorld::DenseRectangle(80.0f, 50.0f, 90.0f, 53.0f), kMaterialWood);
    FreeLinePoints(world.mPath); // the drawing's own points
    std::vector<int32_t> uids = {mesh->mUID};
    for (int32_t round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Looked up by id because the mesh of the round before may have been deleted by the purge,
        // which would leave a stored pointer dangling. No new heat is needed, since a replacement
        // keeps the heat state.
        GO_Mesh* current = AsMesh(FindObjectById(uids.back()));
        ASSERT_NE(current, nullptr);
        for (size_t i = 0; i < 6 && i < current->mlinepoints.size(); ++i)
        {
            current->mlinepoints[i]->mMelt = 0.05f;
        }
        const size_t objects = gLevel->mObjects.size();
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            gLevel->UpdateWorld(kFrame);
        }
        // The old mesh was purged; its replacement took its place.
        EXPECT_EQ(gLevel->mObjects.size(), objects);
        GO_Mesh* replacement = AsMesh(gLevel->mObjects.back());
        ASSERT_NE(replacement, nullptr);
        EXPECT_EQ(replacement->mRemoveCode, 0);
        EXPECT_NE(replacement->mUID, uids.back());
        EXPECT_EQ(std::count(gLevel->mObjects.begin(), gLevel->mObjects.end(), replacement), 1);
        uids.push_back(replacement->mUID);
    }
    // The last replacement still holds points, so the level has to be replaced before the pool is
    // counted.
    world.NewLevel();
    EXPECT_EQ(FreePoolPoints(), freeAtStart) << "every point taken by bites and copies came back";
}

TEST_F(MeshErosionTest, AnErodedIceShapeMeltsIntoWaterWhereItsBitesWere)
{
    // The liquid grid without its images: the brush still marks the level
    // as holding liquid before it paints.
    WaterGrib* saved = gWaterGrib;
    {
        WaterGrib grid;
        struct Case
        {
            int32_t material;
            int32_t liquid;
        };
        // Wood goes through the same erosion and is the counter-check: the liquid must come from
        // the material, not from the bite itself.
        const Case cases[] = {{kMaterialIce, 1}, {kMaterialWood, 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.material);
            world.NewLevel();
            GO_Mesh* mesh = Shape(ShapeDrawingWorld::DenseRectangle(20.0f, 60.0f, 26.0f, 62.0f), c.material);
            for (size_t i = 0; i < 5; ++i)
            {
                mesh->mlinepoints[i]->mMelt = 0.05f;
            }
            GO_Mesh* piece = nullptr;
            ASSERT_EQ(ThirdCall(mesh, &piece), 1);
            // The melt water waits until the grid's obstacles show the bite.
            EXPECT_EQ(gLevel->mHasLiquid, 0);
            grid.Update(kFrame);
            grid.Update(kFrame);
            EXPECT_EQ(gLevel->mHasLiquid, c.liquid);
            gLevel->AddGameObject(piece);
        }
    }
    // Put back only after the block has closed, so the local grid is already destroyed when the
    // global gets its old value.
    gWaterGrib = saved;
}

TEST_F(MeshErosionTest, ASmallShapeBurningAwayScattersDebrisTwiceItsPointsTimesTheAmount)
{
    // The particle manager with the shipped behaviours, looking at the shape.
    ScopedGlobal<uint32_t> random{gRandomState, 1u};
    Camera camera;
    camera.mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
    ShaderPipe pipe;
    pipe.SetCamera(&camera);
    ScopedGlobal<ShaderPipe*> installPipe{gShaderPipe, &pipe};
    ScopedGlobal<UIState*> noUI{gUIState, nullptr};
    GO_Mesh pieces;
    pieces.mMeshType = kMeshLoosePieces;
    pieces.mlinepoints.reserve(kLinePointPoolSize);
    ScopedGlobal<GO_Mesh*> installPieces{gParticleMesh, &pieces};
    ScopedShippedAssets shipped;
    {
        // The manager lives in an inner block so that it is gone before the points of the particle
        // mesh are freed below.
        ParticleManager particles;
        ScopedGlobal<ParticleManager*> installParticles{gParticleManager, &particles};

        GO_Mesh* mesh = Shape(Ring(13, 30.0f, 30.0f, 3.0f), kMaterialWood);
        for (int32_t i = 0; i < 10; ++i)
        {
            mesh->mlinepoints[i]->mMelt = 0.1f;
        }
        GO_Mesh* piece = nullptr;
        EXPECT_EQ(ThirdCall(mesh, &piece), 0);
        EXPECT_EQ(mesh->mRemoveCode, 1);
        int32_t dust = 0;
        int32_t debris = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = particles.mEmitters[i];
            dust += e.mActive > 0 && e.mId == 131 ? 1 : 0;
            debris += e.mActive > 0 && e.mId == 105 ? 1 : 0;
        }
        EXPECT_EQ(dust, 13) << "2 x 13 points x 0.5";
        EXPECT_GT(debris, 0);
        // A fifth of 13 is about 2.6, so the bounds only demand that some, but not all, of the
        // dust brings debris.
        EXPECT_LT(debris, 13) << "a fifth of them on average";
    }
    FreeLinePoints(pieces.mlinepoints);
}
