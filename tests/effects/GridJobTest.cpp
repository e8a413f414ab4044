// The grid job over small scenes of a running level: loose pieces link and
// share heat, emitter points record what they touch, top edges bend, static
// shapes exchange heat and form seams; and the prune that removes dead
// pieces, breaks their joints and turns ice into small shapes.

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// One frame's length in seconds. The fixture installs it as the global elapsed time and passes it
// to the emitters' update, so the grid job and the particles run on the same step.
constexpr float kFrame = 1.0f / 60.0f;
// The behaviour slot the scene's emitters use. A touched shape must report this same number in
// mLastTouchId, so contact checks can tell an emitter's touch from the 0 they reset it to.
constexpr int kEmitterId = 150;

// A running level with the editor closed, the loose-piece mesh linked into
// the water process and the shipped behaviours, in which shapes are drawn
// through the drawing page and emitters started through the manager.
class GridScene : public ::testing::Test
{
protected:
    GridScene()
    {
        // The mesh's type is set and its point list given room for the whole pool before the water
        // process receives it. Up to that size the vector never moves its storage while pieces are
        // added.
        mPieces.mMeshType = kMeshLoosePieces;
        mPieces.mlinepoints.reserve(kLinePointPoolSize);
        world.mWater.mPieceMesh = &mPieces;
        mCamera.mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
        mPipe.SetCamera(&mCamera);
        // Tanks for types 0 to 6 are added before the first emitter is started.
        for (int type = 0; type < 7; ++type)
        {
            mParticles->AddTank(type, "FX\\toon_spark.png");
        }
        // A plain behaviour whose colour doesn't change. Its mCollideable of 2 is the same number
        // Emitter() expects as the collision state after one update.
        ParticleBehavior b;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        b.mCollideable = 2.0f;
        mParticles->mBehaviors[kEmitterId] = b;
    }
    ~GridScene() override
    {
        // Order matters here: the emitters are cleared first, the prune then takes out the points
        // they leave behind, and whatever still sits in the mesh's list is freed last. The members
        // are still alive while this body runs, so the water process and the mesh can be used.
        mParticles->Clear();
        world.mWater.PruneDeadPieces();
        FreeLinePoints(mPieces.mlinepoints);
    }

    // A static shape of the material over the rectangle, drawn with a point
    // every half unit.
    GO_Mesh* Shape(float left, float bottom, float right, float top, int32_t material)
    {
        // A missing shape is recorded with EXPECT because the fatal ASSERT macros can't be used in
        // a function that returns a value. The null then goes back to the caller, so a crash right
        // after this failure has its cause here.
        GO_Mesh* mesh = world.StaticBlock(left, bottom, right, top, material);
        EXPECT_NE(mesh, nullptr);
        return mesh;
    }

    // The same shape given a weight, as the editor's mass setting does: a
    // body, which joints hold.
    GO_Mesh* Body(float left, float bottom, float right, float top)
    {
        GO_Mesh* mesh = Shape(left, bottom, right, top, kMaterialWood);
        // The mass comes before CreatePhysics, which must leave the mesh with a body. Joint tests
        // depend on that body.
        mesh->SetMass(0.5f);
        mesh->CreatePhysics(0);
        EXPECT_NE(mesh->mBody, nullptr);
        return mesh;
    }

    // A collidable emitter at rest at the position: its first update makes
    // it collidable, as the game's does.
    ParticleEmitter* Emitter(Vector4 at)
    {
        ParticleEmitter* e = mParticles->AddEmitter(kEmitterId, at, Vector4{}, 1.0f, 1.0f, 0.0f, VectorSet(1, 1, 1, 1));
        // The phase is set one step past the global frame phase and wrapped into 0 to 5: a global
        // phase of 0 gives 1, and 5 gives 0.
        e->mPhase = (gFramePhase + 1) % 6;
        // This update is part of the set-up: tests may run the grid job right after, and they need
        // the emitter to be collidable by then.
        e->Update(kFrame);
        EXPECT_EQ(e->mCollisionState, 2);
        return e;
    }

    // A loose piece of the type: an emitter's point handed to the water
    // process as a piece.
    LinePoint* Piece(Vector4 at, float type)
    {
        // The point stays tied to its emitter. A test moves the piece through mEmitter->mPosition
        // and ends it by setting mEmitter->mLife to 0, not by writing to the point's own place.
        LinePoint* point = Emitter(at)->mPoint;
        point->mTag = type;
        return point;
    }

    // The game's order: the rebuild, the emitters' update, the grid job.
    void Pass(int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            // The prune is not called from here, so tests that mark a piece for removal call
            // PruneDeadPieces themselves. Nothing in this loop advances the frame phase or the
            // level clock either; a test that needs another value sets it.
            world.mWater.Update();
            mParticles->Update(kFrame);
            world.mWater.RunGridJob();
        }
    }

    static bool Linked(const LinePoint* a, const LinePoint* b)
    {
        // Looks at one side only: a link from a to b says nothing about b's slots. Tests therefore
        // ask in both directions.
        return std::find(std::begin(a->mPieceLinks), std::end(a->mPieceLinks), b) != std::end(a->mPieceLinks);
    }

    static int LinkCount(const LinePoint* a)
    {
        // A piece has eight link slots and an empty one is null, so the count is eight less the
        // nulls: three nulls mean five links. Slots need not be filled from the front.
        return static_cast<int>(8 - std::count(std::begin(a->mPieceLinks), std::end(a->mPieceLinks), nullptr));
    }

    static float HeatSum(const GO_Mesh* a, const GO_Mesh* b)
    {
        float sum = 0.0f;
        for (const GO_Mesh* mesh : {a, b})
        {
            for (const LinePoint* p : mesh->mlinepoints)
            {
                sum += p->mHeat;
            }
        }
        return sum;
    }

    static bool InLevel(const GameObject* object)
    {
        // Compares addresses, so it suits objects that should still exist. For shapes expected to
        // be deleted use HasUid.
        return std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), object) != gLevel->mObjects.end();
    }

    // A deleted object's address may be handed out again at once, so the
    // shapes that go are looked for by their UIDs.
    static bool HasUid(int32_t uid)
    {
        return std::any_of(gLevel->mObjects.begin(), gLevel->mObjects.end(),
                           [uid](const GameObject* o) { return o->mUID == uid; });
    }

    static long JointParts(int32_t jointType)
    {
        // Counts the drawn parts of joints by the part's own mJointType. That number differs from
        // the kind given to AddLink: a hinge is added as kind 1 and counted here as type 0.
        return std::count_if(gLevel->mObjects.begin(), gLevel->mObjects.end(), [jointType](const GameObject* o) {
            return o->mMeshType == kMeshPart && o->mJointType == jointType;
        });
    }

    // Declaration order is the teardown order reversed. Each scoped global comes after the object
    // it points to, so the old pointer is given back before that object is destroyed; the particle
    // manager and its global at the end follow the same rule.
    ShapeDrawingWorld world;
    GO_Mesh mPieces;
    ScopedGlobal<GO_Mesh*> mInstallPieces{gParticleMesh, &mPieces};
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<int32_t> mPhase{gFramePhase, 0};
    ShaderPipe mPipe;
    Camera mCamera;
    ScopedGlobal<ShaderPipe*> mInstallPipe{gShaderPipe, &mPipe};
    ScopedGlobal<UIState*> mNoUI{gUIState, nullptr};
    ScopedShippedAssets mShipped;
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
    ScopedGlobal<ParticleManager*> mInstallParticles{gParticleManager, mParticles.get()};
};
} // namespace

TEST_F(GridScene, PiecesLinkWithinReachAndALinkBreaksBeyondIt)
{
    struct Case
    {
        float apart;
        bool linked;
    };
    // The two distances bracket the reach: 0.6 must link and 0.7 must not, so a change of the
    // reach past either number fails here.
    const Case cases[] = {{0.6f, true}, {0.7f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.apart << " apart");
        LinePoint* a = Piece(VectorSet(20.2f, 20.5f, 0, 0), 1.0f);
        LinePoint* b = Piece(VectorSet(20.2f + c.apart, 20.5f, 0, 0), 1.0f);
        Pass();
        EXPECT_EQ(Linked(a, b), c.linked);
        EXPECT_EQ(Linked(b, a), c.linked);
        // Both pieces are ended and pruned so the next case, which starts at the same spot,
        // doesn't find the earlier pair within reach.
        a->mEmitter->mLife = 0.0f;
        b->mEmitter->mLife = 0.0f;
        world.mWater.PruneDeadPieces();
    }

    // Linked at 0.6, then drawn apart to 0.7: both sides let go.
    LinePoint* a = Piece(VectorSet(30.2f, 20.5f, 0, 0), 1.0f);
    LinePoint* b = Piece(VectorSet(30.8f, 20.5f, 0, 0), 1.0f);
    Pass();
    ASSERT_TRUE(Linked(a, b));
    // The gap grows from 0.6 to 0.7 by moving the emitter; its point follows when the next pass
    // updates the particles. Here a link that already exists has to be dropped, unlike the 0.7
    // case above, where none had formed.
    b->mEmitter->mPosition = VectorSet(30.9f, 20.5f, 0, 0);
    Pass();
    EXPECT_FALSE(Linked(a, b));
    EXPECT_FALSE(Linked(b, a));
}

TEST_F(GridScene, AFullPieceDropsTheLinkWithTheLargestMarginForANearerNewcomer)
{
    const Vector4 centre = VectorSet(40.5f, 20.5f, 0, 0);
    LinePoint* p = Piece(centre, 1.0f);
    std::vector<LinePoint*> ring;
    // Eight pieces at steps of 45 degrees fill all the centre's slots. Their radii grow by 0.02
    // from 0.45 to 0.59, all inside the linking reach, so ring[7] is the single farthest partner
    // and the choice of which link to drop has no tie.
    for (int i = 0; i < 8; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        const float r = 0.45f + 0.02f * static_cast<float>(i);
        ring.push_back(Piece(VectorSet(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0, 0), 1.0f));
    }
    Pass();
    ASSERT_EQ(LinkCount(p), 8);
    // The newcomer lies about 0.22 from the centre, nearer than the closest ring piece at 0.45, so
    // it must win a slot although none is free.
    LinePoint* newcomer = Piece(VectorSet(centre.x - 0.2f, centre.y + 0.1f, 0, 0), 1.0f);
    Pass();
    EXPECT_TRUE(Linked(p, newcomer));
    EXPECT_TRUE(Linked(newcomer, p));
    EXPECT_FALSE(Linked(p, ring[7])) << "the farthest partner goes";
    EXPECT_FALSE(Linked(ring[7], p)) << "on both sides";
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(Linked(p, ring[static_cast<size_t>(i)])) << "partner " << i;
    }
}

TEST_F(GridScene, EmittersRecordOutlineContactsWithinReach)
{
    GO_Mesh* block = Shape(10.0f, 10.0f, 14.0f, 12.0f, kMaterialWood);
    struct Case
    {
        float height;
        bool touches;
    };
    // Heights are measured from the block's top edge at y = 12. With outline points every half
    // unit there is one straight below the emitter at x = 12, so the contact reach lies between
    // 0.75 and 0.85.
    const Case cases[] = {{0.75f, true}, {0.85f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        // The block is shared by both cases. Without this reset the id left by the touching case
        // would still be there when the second case expects 0.
        block->mLastTouchId = 0;
        ParticleEmitter* e = Emitter(VectorSet(12.0f, 12.0f + c.height, 0, 0));
        Pass();
        // Contacts fill up to 16 slots and may be null, so each is checked before its owner is
        // read.
        const LinePoint* const* contacts = e->mPoint->mContacts;
        const bool touched = std::any_of(contacts, contacts + 16, [&](const LinePoint* q) {
            return q != nullptr && q->mOwner == block;
        });
        EXPECT_EQ(touched, c.touches);
        EXPECT_EQ(block->mLastTouchId, c.touches ? kEmitterId : 0);
        e->mLife = 0.0f;
        world.mWater.PruneDeadPieces();
    }
}

TEST_F(GridScene, JoinWeightsFallEachPassAndTheJoinEnds)
{
    ParticleEmitter* upper = Emitter(VectorSet(50.5f, 21.0f, 0, 0));
    ParticleEmitter* lower = Emitter(VectorSet(50.5f, 20.0f, 0, 0));
    // The join is written by hand on the upper emitter alone, with weight and count kept in step
    // with the slot.
    upper->mJoins[0] = lower;
    upper->mJoinWeights[0] = 0.05f;
    upper->mJoinCount = 1;
    // At rest, straight above: each pass takes 0.02 - 0.003.
    Pass();
    EXPECT_NEAR(upper->mJoinWeights[0], 0.033f, 1e-5f);
    Pass();
    EXPECT_NEAR(upper->mJoinWeights[0], 0.016f, 1e-5f);
    EXPECT_EQ(upper->mJoinCount, 1);
    // The weight stands at 0.016 and a pass takes 0.017, which would leave it below zero. Instead
    // it ends at exactly 0, the slot is emptied and the count drops, so a finished join leaves no
    // stale pointer.
    Pass();
    EXPECT_EQ(upper->mJoinWeights[0], 0.0f);
    EXPECT_EQ(upper->mJoins[0], nullptr);
    EXPECT_EQ(upper->mJoinCount, 0);
}

TEST_F(GridScene, MoltenPointsStartHotOnlyInALevelsFirstSecond)
{
    struct Case
    {
        float clock;
        float heat;
    };
    // The same shape is made at two level clocks: at 0.5 seconds its points start at heat 10, at 2
    // seconds at 0.01. In both cases the mesh must still report a heat state other than 0.
    const Case cases[] = {{0.5f, 10.0f}, {2.0f, 0.01f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock);
        world.NewLevel();
        gLevel->mClock = c.clock;
        GO_Mesh* lava = Shape(10.0f, 10.0f, 12.0f, 12.0f, kMaterialMolten);
        Pass();
        for (const LinePoint* p : lava->mlinepoints)
        {
            EXPECT_NEAR(p->mHeat, c.heat, 1e-6f);
        }
        EXPECT_NE(lava->mHeatState, 0);
    }
}

TEST_F(GridScene, HeatMovesBetweenTouchingStaticShapesAndItsSumIsKept)
{
    GO_Mesh* hot = Shape(10.0f, 10.0f, 12.0f, 12.0f, kMaterialMolten);
    GO_Mesh* cold = Shape(12.3f, 10.0f, 14.3f, 12.0f, kMaterialWood);
    Pass();
    // The sum is taken after one pass because that pass gives the molten points their starting
    // heat. Measured earlier, the total would seem to grow.
    const float sum = HeatSum(hot, cold);
    ASSERT_GT(sum, 0.0f);
    Pass(30);
    float gained = 0.0f;
    for (const LinePoint* p : cold->mlinepoints)
    {
        gained += p->mHeat;
    }
    EXPECT_GT(gained, 0.1f) << "heat crossed";
    // The tolerance is a ten-thousandth of the sum, so it scales with the starting heat: a total
    // of 200 may drift by 0.02 over the 30 passes.
    EXPECT_NEAR(HeatSum(hot, cold), sum, sum * 1e-4f);
}

TEST_F(GridScene, ARubberTopEdgeUnderABodyReboundsWithADampedWobble)
{
    GO_Mesh* rubber = Shape(10.0f, 10.0f, 14.0f, 12.0f, kMaterialRubber);
    // The mesh update sets this while the shape lies in the liquid grid's
    // active area, which covers every level of these scenes.
    rubber->mInLiquidArea = 1;
    // The body's underside is at 12.1, which is 0.1 above the rubber's top edge at 12. That gap is
    // the height the pressed edge must take below.
    GO_Mesh* body = Shape(11.5f, 12.1f, 12.5f, 13.0f, kMaterialWood);
    LinePoint* top = nullptr;
    // Picks the top edge's point at x = 12, under the middle of the body, so the body's ends don't
    // affect the result.
    for (LinePoint* p : rubber->mlinepoints)
    {
        if (std::fabs(p->mWorldPos.x - 12.0f) < 0.01f && std::fabs(p->mWorldPos.y - 12.0f) < 0.01f)
        {
            top = p;
        }
    }
    ASSERT_NE(top, nullptr);
    const float rest = top->mTopRest;
    ASSERT_GT(rest, 0.1f);
    Pass();
    EXPECT_NEAR(top->mTopNow, 0.1f, 1e-4f) << "pressed down to the body";
    EXPECT_FLOAT_EQ(top->mWobbleTime, 1.0f);

    // Lifting the body 20 units takes it out of the edge's way, and the wobble starts from the
    // pressed height.
    body->mPosition.y += 20.0f;
    std::vector<float> offsets;
    // Seventy frames are about 1.17 seconds, enough for the wobble time to run from 1 down to 0
    // with some passes to spare.
    for (int i = 0; i < 70; ++i)
    {
        Pass();
        offsets.push_back(top->mTopNow - rest);
    }
    int signChanges = 0;
    for (size_t i = 1; i < offsets.size(); ++i)
    {
        // Zero counts as not positive, so settling from 0.02 to exactly 0 would look like a
        // crossing. The second test leaves that out, and only real swings past the rest height are
        // counted.
        signChanges += (offsets[i] > 0.0f) != (offsets[i - 1] > 0.0f) && offsets[i] != 0.0f ? 1 : 0;
    }
    EXPECT_GE(signChanges, 3) << "it swings about its rest height";
    auto peak = [&](size_t from, size_t to) {
        float m = 0.0f;
        for (size_t i = from; i < to; ++i)
        {
            m = std::max(m, std::fabs(offsets[i]));
        }
        return m;
    };
    // Compares the largest swing of passes 30 to 44 with that of the first 15. The end index is
    // exclusive.
    EXPECT_LT(peak(30, 45), peak(0, 15)) << "and the swing dies down";
    EXPECT_EQ(offsets.back(), 0.0f) << "back at rest once the wobble has run out";
    EXPECT_EQ(top->mWobbleTime, 0.0f);
}

TEST_F(GridScene, SeamsFormBetweenTouchingStaticShapesOnlyInLiquid)
{
    struct Case
    {
        int32_t liquid;
        int32_t device;
        bool seam;
    };
    // The shapes stand 0.2 apart in all three cases. The first forms a seam, the second takes the
    // liquid away, and the third keeps the liquid but gives the right shape device type 6, which
    // must stop the seam on both shapes.
    const Case cases[] = {{1, -1, true}, {0, -1, false}, {1, 6, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "liquid " << c.liquid << " device " << c.device);
        world.NewLevel();
        // Set after NewLevel, as the flag belongs to the level the shapes are about to be drawn
        // in.
        gLevel->mHasLiquid = c.liquid;
        GO_Mesh* left = Shape(10.0f, 10.0f, 12.0f, 12.0f, kMaterialWood);
        GO_Mesh* right = Shape(12.2f, 10.0f, 14.2f, 12.0f, kMaterialWood);
        right->mDeviceType = c.device;
        Pass();
        auto seamed = [](const GO_Mesh* mesh) {
            // The exact comparison with 1.8 picks out points whose seam was set in this pass; a
            // value that has begun counting down no longer matches.
            return std::count_if(mesh->mlinepoints.begin(), mesh->mlinepoints.end(),
                                 [](const LinePoint* p) { return p->mSeam == 1.8f; });
        };
        EXPECT_EQ(seamed(left) > 0, c.seam);
        EXPECT_EQ(seamed(right) > 0, c.seam);
        // The points far from the other shape only count down.
        EXPECT_LT(left->mlinepoints.front()->mSeam, 0.0f);
    }
}

TEST_F(GridScene, ThePruneRemovesMarkedAndDeadPiecesAndGivesTheirPointsBack)
{
    ParticleEmitter* hit = Emitter(VectorSet(20.5f, 20.5f, 0, 0));
    ParticleEmitter* live = Emitter(VectorSet(22.5f, 20.5f, 0, 0));
    ParticleEmitter* dying = Emitter(VectorSet(24.5f, 20.5f, 0, 0));
    ParticleEmitter* last = Emitter(VectorSet(26.5f, 20.5f, 0, 0));
    // The points are kept in variables of their own because the prune clears an emitter's mPoint,
    // and the freed points are examined afterwards.
    LinePoint* hitPoint = hit->mPoint;
    LinePoint* dyingPoint = dying->mPoint;
    LinePoint* loose = Piece(VectorSet(28.5f, 20.5f, 0, 0), 3.0f);
    Pass();
    hitPoint->mRemoval = 10;
    loose->mRemoval = 11; // counts down to 10 in the next pass
    dying->mLife = 0.0f;
    Pass();
    world.mWater.PruneDeadPieces();
    // Both ways out are covered: a removal mark of 10, and an emitter whose life has run out. The
    // two survivors stay in the order they were added.
    EXPECT_EQ(mPieces.mlinepoints, (std::vector<LinePoint*>{live->mPoint, last->mPoint})) << "order kept";
    for (const LinePoint* gone : {hitPoint, dyingPoint, loose})
    {
        EXPECT_EQ(gone->mFree, 1);
        // The grid is indexed by row, then column, and only the first count entries of a cell are
        // in use. The search stops there, since entries beyond the count mean nothing.
        const int32_t used = gLinePointGridCount[gone->mGridY][gone->mGridX];
        EXPECT_EQ(std::count(gLinePointGrid[gone->mGridY][gone->mGridX],
                             gLinePointGrid[gone->mGridY][gone->mGridX] + used, gone),
                  0)
            << "it left its grid slot";
    }
    EXPECT_EQ(hit->mActive, 0);
    EXPECT_EQ(hit->mPoint, nullptr);
    EXPECT_EQ(live->mPoint->mFree, 0);
}

TEST_F(GridScene, OnlyTheFirstPieceMarkedNineOfAPruneBecomesASmallShapeAndLinksAreCutOnBothSides)
{
    // Two pieces will carry mark 9 in the same prune, the ice first in the list. The partner sits
    // 0.5 above the ice, within linking reach, so there is a link to cut.
    LinePoint* ice = Piece(VectorSet(20.5f, 20.5f, 0, 0), 0.0f);
    LinePoint* molten = Piece(VectorSet(30.5f, 20.5f, 0, 0), 2.0f);
    LinePoint* partner = Piece(VectorSet(20.5f, 21.0f, 0, 0), 1.0f);
    Pass();
    ASSERT_TRUE(Linked(partner, ice));
    ice->mHeat = 0.25f;
    ice->mRemoval = 9;
    molten->mRemoval = 9;
    const size_t before = gLevel->mObjects.size();
    world.mWater.PruneDeadPieces();
    // Exactly one object is added for the two marked pieces. It is appended, so back() is the new
    // shape.
    ASSERT_EQ(gLevel->mObjects.size(), before + 1);
    auto* shape = AsMesh(gLevel->mObjects.back());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->mMaterialType, kMaterialIce);
    EXPECT_NEAR(shape->mPosition.x, 20.5f, 0.1f);
    ASSERT_FALSE(shape->mlinepoints.empty());
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const LinePoint* p : shape->mlinepoints)
    {
        // The shape's points take over the piece's heat of 0.25 instead of starting at a
        // material's own value.
        EXPECT_EQ(p->mHeat, 0.25f);
        left = std::min(left, p->mWorldPos.x);
        right = std::max(right, p->mWorldPos.x);
        bottom = std::min(bottom, p->mWorldPos.y);
        top = std::max(top, p->mWorldPos.y);
    }
    // An oval of radii 0.6 and 0.4 around the piece, wherever in the level it froze.
    EXPECT_NEAR(right - left, 1.2f, 0.1f);
    EXPECT_NEAR(top - bottom, 0.8f, 0.1f);
    EXPECT_NEAR((right + left) / 2, 20.5f, 0.05f);
    EXPECT_NEAR((top + bottom) / 2, 20.5f, 0.05f);
    EXPECT_EQ(world.mPage->mMaterial, 0) << "the page keeps its own material";
    EXPECT_EQ(ice->mFree, 1);
    EXPECT_EQ(molten->mFree, 1);
    EXPECT_EQ(LinkCount(partner), 0) << "the partner's side of the link is cut";
}

namespace
{
// Two shapes joined by a joint object (kind 1: a hinge; kind 0: a weld),
// with a piece tied to it.
struct Tied
{
    GO_Mesh* a;
    GO_Mesh* b;
    GameObject* joint;
    LinePoint* piece;
};
} // namespace

TEST_F(GridScene, JointsTiedToPiecesBreakByHeatForceAndDistance)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        float heat;
        float gap; // between the two shapes' centres
        int32_t removal;
        bool broken;
    };
    // The cases come in pairs around each limit: a hinge holds at heat 0.4 and breaks at 0.6, a
    // weld holds at 8.9 and breaks at 9.1. A removal mark of 10 breaks even a cold hinge, and a
    // cold weld breaks once its shapes are 1.5 apart, though it holds at 1.3.
    const Case cases[] = {
        {"hinge, cool", 1, 0.4f, 1.2f, 0, false},  {"hinge, warm", 1, 0.6f, 1.2f, 0, true},
        {"hinge, removed", 1, 0.0f, 1.2f, 10, true}, {"weld, hot", 0, 8.9f, 1.3f, 0, false},
        {"weld, hotter", 0, 9.1f, 1.3f, 0, true},   {"weld, far apart", 0, 0.0f, 1.5f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.NewLevel();
        GO_Mesh* a = Body(20.0f, 20.0f, 20.4f, 20.4f);
        GO_Mesh* b = Body(20.0f + c.gap, 20.0f, 20.4f + c.gap, 20.4f);
        GO_Mesh* anchor = Body(20.0f, 24.0f, 20.4f, 24.4f);
        EditorPage_Static& page = *world.mPage;
        // The joint sits midway between the two centres: with a gap of 1.2 that is x = 20.8.
        GameObject* joint = page.AddLink(c.kind, VectorSet(20.2f + c.gap * 0.5f, 20.2f, 0, 0), nullptr, a, b, -1, 0, 0);
        ASSERT_NE(joint, nullptr);
        // Each shape holds a second link, to the anchor, so the joint is whole.
        page.AddLink(0, VectorSet(20.2f, 22.0f, 0, 0), nullptr, a, anchor, -1, 0, 0);
        page.AddLink(0, VectorSet(20.2f + c.gap, 22.0f, 0, 0), nullptr, b, anchor, -1, 0, 0);
        LinePoint* piece = Piece(VectorSet(40.5f, 40.5f, 0, 0), 4.0f);
        // This is the tie: the prune finds the joint through the piece's owner, and the piece's
        // own heat and mark decide whether it breaks.
        piece->mOwner = joint;
        piece->mHeat = c.heat;
        // The ids are read before the prune, since a broken weld deletes both shapes and their
        // pointers must not be followed afterwards.
        const int32_t uidA = a->mUID;
        const int32_t uidB = b->mUID;
        piece->mRemoval = c.removal;
        world.mWater.PruneDeadPieces();
        if (c.kind == 1)
        {
            // The two links to the anchor don't enter this count, so a whole hinge gives 1 and a
            // broken one 0.
            EXPECT_EQ(JointParts(0), c.broken ? 0 : 1);
        }
        else
        {
            // A broken weld takes both of its shapes.
            EXPECT_EQ(HasUid(uidA), !c.broken);
            EXPECT_EQ(HasUid(uidB), !c.broken);
        }
        // A piece marked for removal goes back to the pool in the prune, so its owner is checked
        // only when it stays. A broken joint must leave that owner null, not pointing at a deleted
        // object.
        if (c.removal == 0)
        {
            EXPECT_EQ(piece->mOwner, c.broken ? nullptr : joint);
        }
        mParticles->Clear();
        world.mWater.PruneDeadPieces();
    }
}

TEST_F(GridScene, AReJoinReplacesTheTwoJoinedShapesByOneLinkBetweenTheirPartners)
{
    EditorPage_Static& page = *world.mPage;
    // The chain runs partnerA, a, b, partnerB from left to right, with a hinge at each end and a
    // weld in the middle. The shapes a and b are 0.5 apart between centres.
    GO_Mesh* partnerA = Body(16.0f, 20.0f, 18.0f, 22.0f);
    GO_Mesh* a = Body(19.0f, 20.0f, 19.4f, 20.4f);
    GO_Mesh* b = Body(19.5f, 20.0f, 19.9f, 20.4f);
    GO_Mesh* partnerB = Body(21.0f, 20.0f, 23.0f, 22.0f);
    ASSERT_NE(page.AddLink(1, VectorSet(18.5f, 20.2f, 0, 0), nullptr, partnerA, a, -1, 0, 0), nullptr);
    ASSERT_NE(page.AddLink(1, VectorSet(20.5f, 20.2f, 0, 0), nullptr, b, partnerB, -1, 0, 0), nullptr);
    GameObject* weld = page.AddLink(0, VectorSet(19.45f, 20.2f, 0, 0), nullptr, a, b, -1, 0, 0);
    ASSERT_NE(weld, nullptr);
    LinePoint* piece = Piece(VectorSet(40.5f, 40.5f, 0, 0), 4.0f);
    piece->mOwner = weld;

    GameObject* found[2] = {};
    // Asked before the prune, while a and b still exist. The partners come back in the order of
    // the shapes given: a's first, then b's.
    ASSERT_TRUE(world.mWater.FindRejoinPartners(a, b, &found[0], &found[1]));
    EXPECT_EQ(found[0], partnerA);
    EXPECT_EQ(found[1], partnerB);

    const int32_t uidA = a->mUID;
    const int32_t uidB = b->mUID;
    world.mWater.PruneDeadPieces();
    // The new link is a drawn part of its own and may take a freed id again.
    const auto shapeWithUid = [](int32_t uid) {
        return std::any_of(gLevel->mObjects.begin(), gLevel->mObjects.end(),
                           [uid](const GameObject* o) { return o->mUID == uid && o->mGlueHelper != 3; });
    };
    EXPECT_FALSE(shapeWithUid(uidA));
    EXPECT_FALSE(shapeWithUid(uidB));
    ASSERT_TRUE(InLevel(partnerA));
    ASSERT_TRUE(InLevel(partnerB));
    const auto glued = std::count_if(gLevel->mObjects.begin(), gLevel->mObjects.end(),
                                     [](const GameObject* o) { return o->mGlueHelper == 3; });
    EXPECT_EQ(glued, 1) << "one link object";
    // The piece that was tied to the weld must now own the new link, so heat or a removal mark on
    // that piece can act on the link later.
    GameObject* link = piece->mOwner;
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(InLevel(link));
    EXPECT_EQ(link->mGlueHelper, 3);
    EXPECT_EQ(link->mJointStrength, 1.0f);
    EXPECT_EQ(link->LinkedObject(0), partnerA);
    EXPECT_EQ(link->LinkedObject(1), partnerB);
}

TEST_F(GridScene, TheSteamLoopStopsAtTheFirstUpdateWithoutEvaporation)
{
    // The sound manager and a living hero in player slot 0 are installed first, because the steam
    // loop depends on whether the hero can hear it.
    ScopedGlobal<SoundManager*> sound{gSoundManager, &LoadedSounds()};
    Player player;
    GO_Character hero(0, 5, false);
    hero.mHealth = 10.0f;
    player.mCharacter = &hero;
    ScopedGlobal<Player*> slot{gPlayers[0], &player};
    WaterProcess& water = world.mWater;

    water.mSteamCount = 25; // capped at 20
    water.mSteamDistance = 40.0f;
    water.Update();
    // The count of 25 is first cut to 20, then this update uses up one, which leaves 19.
    EXPECT_EQ(water.mSteamCount, 19);
    EXPECT_EQ(gSoundManager->CountRecords(215), 1);
    ASSERT_GE(water.mSteamChannel, 0);
    // With a count of 1 the update still plays and brings the count to 0. The loop ends one update
    // later, when it finds the count already at 0, and the distance then returns to 1000.
    water.mSteamCount = 1;
    water.Update();
    EXPECT_EQ(gSoundManager->CountRecords(215), 1) << "it plays on without starting again";
    EXPECT_EQ(water.mSteamCount, 0);
    water.Update();
    EXPECT_EQ(water.mSteamChannel, -1) << "stopped";
    EXPECT_EQ(water.mSteamDistance, 1000.0f);

    // A dead hero hears no steam.
    water.mSteamCount = 5;
    hero.mHealth = 0.0f;
    water.Update();
    EXPECT_EQ(water.mSteamChannel, -1);
    // The count is cleared at once, not lowered from 5 to 4, so steam gathered while the hero is
    // dead doesn't start the loop afterwards.
    EXPECT_EQ(water.mSteamCount, 0);
}
