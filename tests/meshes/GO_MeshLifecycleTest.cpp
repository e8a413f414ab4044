// A drawn shape's life in the level: what it starts with, what it gives back
// when it goes, and what it clears in the portals, riders and loose pieces
// that refer to it.

#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/RenderMesh.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"
#include "world/Level.h"
#include "world/WorldFixture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Goes into mDeviceType for the removal test below. The test that calls ClearPortalReferences
// directly leaves mDeviceType alone, so only the path through the level is tried with this value.
constexpr int32_t kPortalDisruptor = 7;

// Counts over the whole shared pool, whoever holds the records, so a result means something only
// as a difference: take one count before the step under test and compare it with one taken after.
int32_t FreePoolRecords()
{
    int32_t free = 0;
    for (const LinePoint& point : gLinePointPool)
    {
        free += point.mFree != 0 ? 1 : 0;
    }
    return free;
}

// Looks at every slot of every cell and ignores gLinePointGridCount, so a pointer left behind past
// a cell's count is still found. Only addresses are compared; the point itself is never read, so a
// freed one may be asked about.
bool GridHolds(const LinePoint* point)
{
    for (int y = 0; y < kLinePointGridRows; ++y)
    {
        for (int x = 0; x < kLinePointGridColumns; ++x)
        {
            for (int i = 0; i < kLinePointGridCellPoints; ++i)
            {
                if (gLinePointGrid[y][x][i] == point)
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// The grid is global and outlives any one level. Pointers and counts are wiped together, as a
// count without its pointers would announce entries that are not there.
void ClearGrid()
{
    std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
}

// A level in the shared world fixture (physics, closed editor, sound
// manager), with a water process and particle records installed as the
// game's own; the level owns what is added to it.
struct MeshLifecycleTest : WorldFixture
{
    // The members below are built before this body runs, so the water process and the particle
    // manager are already installed when the level is made.
    MeshLifecycleTest()
    {
        level = new Level();
        gLevel = level;
        ClearGrid();
    }
    // This body runs before the members are destroyed, so the level and the objects it owns go
    // while gWaterProcess, gParticleManager and gLevel still point at live objects. The grid is
    // wiped last, so that the next test does not meet this level's points.
    ~MeshLifecycleTest() override
    {
        delete level;
        gLevel = nullptr;
        ClearGrid();
    }

    // A square shape of the given half size around the position, with its
    // outline taken from the pool.
    GO_Mesh* Square(float x, float y, float half, int32_t meshType)
    {
        // The caller owns the shape until it is added to the level. A test that does not add it
        // has to delete it itself.
        auto* mesh = new GO_Mesh();
        mesh->mMeshType = meshType;
        mesh->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        // Corners are relative to mPosition and run counter-clockwise from the lower left: half 3
        // around (10, 10) gives an outline from 7 to 13 on both axes.
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (const auto& c : corners)
        {
            // One pool record per corner, which is why a square lowers FreePoolRecords by 4.
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = VectorSet(c[0], c[1], 0.0f, 0.0f);
            mesh->mlinepoints.push_back(point);
        }
        return mesh;
    }

    // Sets only the emitter's side of the link. A test that needs the shape to know its beam also
    // stores the result in mArcs. The emitter takes a pool point of its own, which shows up in the
    // record counts.
    ParticleEmitter* Beam(GO_Mesh* source, GameObject* target)
    {
        ParticleEmitter* beam = particles.AddEmitter(106, source->mPosition, VectorSet(0.0f, 1.0f, 0.0f, 0.0f), 1.0f,
                                                     1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        beam->mSource = source;
        beam->mArcTarget = target;
        return beam;
    }

    // A new portal starts with mDisrupted at 0, so it is raised to 1 here; otherwise a later check
    // for 0 would pass without anything having been cleared.
    Portal* AddPortal(GO_Mesh* disruptor)
    {
        auto* portal = new Portal();
        portal->mDisruptor = disruptor;
        portal->mDisrupted = 1;
        level->AddGameObject(portal);
        return portal;
    }

    Level* level = nullptr;
    WaterProcess water;
    ScopedShippedAssets shipped; // the behaviours file the manager reads
    ParticleManager particles;
    // Order matters in this list: these two come after the objects they install, and are therefore
    // undone first, before the water process and the particle manager are destroyed.
    ScopedGlobal<WaterProcess*> installWater{gWaterProcess, &water};
    ScopedGlobal<ParticleManager*> installParticles{gParticleManager, &particles};
};
} // namespace

TEST(MeshConstructionTest, AFreshShapeStartsWithItsDefaults)
{
    // Must stand before the shape is constructed, since one of the expected values, the front
    // texture slot, is the one given when there is no level.
    ScopedGlobal<Level*> noLevel(gLevel, nullptr);
    GO_Mesh mesh;
    Portal portal;

    struct Value
    {
        const char* name;
        float actual;
        float expected;
    };
    // Whole-number fields are cast to float so that one table and one comparison serve them all;
    // values this small convert exactly.
    const Value values[] = {
        {"mPicFrameCount", static_cast<float>(mesh.mPicFrameCount), 1.0f},
        {"mFrameStep", mesh.mFrameStep, 0.016f},
        {"mAim.x", mesh.mAim.x, 0.0f},
        {"mAim.y", mesh.mAim.y, 1.0f},
        {"mAim.z", mesh.mAim.z, 0.0f},
        {"mAim.w", mesh.mAim.w, 0.0f},
        {"mSweep", mesh.mSweep, 1.0f},
        {"mObjectKind", static_cast<float>(mesh.mObjectKind), 0.0f},
        {"mWinding", mesh.mWinding, 0.0f},
        {"mass", mesh.mMass, 1.0f},
        {"mFrontTextureSlot without a level", static_cast<float>(mesh.mFrontTextureSlot), 0.0f},
        {"portal mObjectKind", static_cast<float>(portal.mObjectKind), 11.0f},
        {"portal mDisrupted", static_cast<float>(portal.mDisrupted), 0.0f},
    };
    for (const Value& v : values)
    {
        EXPECT_FLOAT_EQ(v.actual, v.expected) << v.name;
    }
    for (int32_t i = 0; i < GO_Mesh::kSoundChannelCount; ++i)
    {
        EXPECT_EQ(mesh.mSoundChannels[i], -1) << "sound channel " << i;
    }
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(mesh.mRotation.m[r][c], r == c ? 1.0f : 0.0f) << "rotation " << r << c;
        }
    }
    for (const ParticleEmitter* arc : mesh.mArcs)
    {
        EXPECT_EQ(arc, nullptr);
    }
    EXPECT_EQ(portal.mDisruptor, nullptr);
    // Nothing has been added to this shape's outline, and the answer expected for that is null
    // rather than a point.
    EXPECT_EQ(mesh.EmitPoint(VectorSet(1.0f, 2.0f, 0.0f, 0.0f), VectorSet(0.0f, 1.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1.0f),
              nullptr);
}

TEST(MeshOffsetsTest, OffsetsFromANewTopLeftCornerFollowTheirOwnRuleOnEachAxis)
{
    GO_Mesh mesh;
    mesh.SetPosition(13.0f, 14.0f, 0.5f, 1.0f);
    mesh.mGridTopLeft = VectorSet(10.0f, 20.0f, 0.0f, 0.0f); // where the line object was made
    mesh.mCreationOffset = VectorSet(1.0f, 2.0f, 0.0f, 0.0f);
    mesh.mCreationOffset2 = VectorSet(3.0f, 4.0f, 0.0f, 0.0f);
    // The sevens and nines are markers that show which components get written: mTopLeftOffset2
    // must keep its 7 in x but turn to -5 in y, and mTextureOffset must keep its 9 in z while x
    // becomes 1.5.
    mesh.mTopLeftOffset2 = VectorSet(7.0f, 7.0f, 7.0f, 7.0f);
    mesh.mTextureOffset = VectorSet(9.0f, 9.0f, 9.0f, 9.0f);
    // mStartPosition is not set above, so the call itself has to fill it from the current
    // position, (13, 14, 0.5). The difference between the old corner (10, 20) and the new one (8,
    // 25) can be seen in the table as 2 in x and -5 in y.
    mesh.UpdateOffsets(VectorSet(8.0f, 25.0f, 0.0f, 0.0f), VectorSet(0.5f, 0.25f, 0.0f, 0.0f), 1);

    struct Value
    {
        const char* name;
        float actual;
        float expected;
    };
    // x measures from the origin, y partly from the position: the same
    // numbers give different signs and sizes on the two axes.
    const Value values[] = {
        {"start_x", mesh.mStartPosition.x, 13.0f},
        {"start_y", mesh.mStartPosition.y, 14.0f},
        {"start_z", mesh.mStartPosition.z, 0.5f},
        {"mTopLeftOffset_x", mesh.mTopLeftOffset.x, 2.0f},
        {"mCreationOffset_x", mesh.mCreationOffset.x, -3.0f},
        {"mTextureOffset2_x", mesh.mTextureOffset2.x, 1.0f},
        {"mTextureOffset_x", mesh.mTextureOffset.x, 1.5f},
        {"mTopLeftOffset2_y", mesh.mTopLeftOffset2.y, -5.0f},
        {"mCreationOffset2_y", mesh.mCreationOffset2.y, 6.0f},
        {"mTextureOffset2_y", mesh.mTextureOffset2.y, 9.0f},
        {"mCreationOffset_y", mesh.mCreationOffset.y, -6.0f},
        {"mTopLeftOffset_y", mesh.mTopLeftOffset.y, -17.0f},
        {"mTextureOffset_y", mesh.mTextureOffset.y, -18.75f},
        // What the rules do not name stays.
        {"mTopLeftOffset2_x", mesh.mTopLeftOffset2.x, 7.0f},
        {"mCreationOffset2_x", mesh.mCreationOffset2.x, 3.0f},
        {"mTextureOffset_z", mesh.mTextureOffset.z, 9.0f},
    };
    for (const Value& v : values)
    {
        EXPECT_FLOAT_EQ(v.actual, v.expected) << v.name;
    }
}

TEST_F(MeshLifecycleTest, ClearingPortalReferencesFreesThePortalsAndEndsOnlyTheBeamsOnThem)
{
    GO_Mesh* disruptor = Square(5.0f, 5.0f, 1.0f, kMeshStatic);
    GO_Mesh* otherDisruptor = Square(40.0f, 5.0f, 1.0f, kMeshStatic);
    level->AddGameObject(disruptor);
    level->AddGameObject(otherDisruptor);
    // The exit portal hangs on the level's own pointer and is not passed to AddGameObject, unlike
    // the portals from AddPortal, so clearing has to reach portals held in both ways.
    level->mExitPortal = new Portal();
    level->mExitPortal->mDisruptor = disruptor;
    level->mExitPortal->mDisrupted = 1;
    Portal* held = AddPortal(disruptor);
    Portal* heldByOther = AddPortal(otherDisruptor);
    GO_Mesh* plain = Square(20.0f, 5.0f, 1.0f, kMeshStatic);
    level->AddGameObject(plain);

    struct Slot
    {
        int32_t index;
        GameObject* target;
        bool ends;
    };
    // The used slots have gaps between them: slot 3 must be cleared although 1 and 2 are empty, so
    // the walk may not stop at the first null.
    const Slot slots[] = {
        {0, level->mExitPortal, true},
        {3, held, true},
        {5, heldByOther, false}, // the portal is held by another disruptor
        {7, plain, false},       // not a portal
    };
    for (const Slot& s : slots)
    {
        disruptor->mArcs[s.index] = Beam(disruptor, s.target);
    }
    // Copied before the call, because the slots that end are null afterwards and their emitters
    // could no longer be reached through the shape.
    std::vector<ParticleEmitter*> beams;
    for (const Slot& s : slots)
    {
        beams.push_back(disruptor->mArcs[s.index]);
    }

    // Two different rules apply in one call: mDisruptor is cleared only where it names this shape,
    // but mDisrupted drops to 0 on the other disruptor's portal too. Whether a beam ends follows
    // the first rule, so slot 5 keeps its beam.
    disruptor->ClearPortalReferences();

    EXPECT_EQ(level->mExitPortal->mDisruptor, nullptr);
    EXPECT_EQ(level->mExitPortal->mDisrupted, 0);
    EXPECT_EQ(held->mDisruptor, nullptr);
    EXPECT_EQ(held->mDisrupted, 0);
    EXPECT_EQ(heldByOther->mDisruptor, otherDisruptor);
    EXPECT_EQ(heldByOther->mDisrupted, 0) << "every portal stops being disrupted";
    for (size_t i = 0; i < std::size(slots); ++i)
    {
        const Slot& s = slots[i];
        SCOPED_TRACE("slot " + std::to_string(s.index));
        EXPECT_EQ(disruptor->mArcs[s.index], s.ends ? nullptr : beams[i]);
        // Both directions of the link have to agree: an ended beam loses its source as well as its
        // slot, and a kept one still names the disruptor.
        EXPECT_EQ(beams[i]->mSource, s.ends ? nullptr : disruptor);
    }
    // Counts all the slots, not just the four filled above: the two beams that stay, in 5 and 7,
    // must be the only ones left.
    int32_t heldSlots = 0;
    for (const ParticleEmitter* arc : disruptor->mArcs)
    {
        heldSlots += arc != nullptr ? 1 : 0;
    }
    EXPECT_EQ(heldSlots, 2);
}

TEST_F(MeshLifecycleTest, ADisruptorLeavingTheLevelLeavesNoPortalPointingAtIt)
{
    GO_Mesh* disruptor = Square(5.0f, 5.0f, 1.0f, kMeshStatic);
    disruptor->mDeviceType = kPortalDisruptor;
    level->AddGameObject(disruptor);
    Portal* held = AddPortal(disruptor);
    ParticleEmitter* beam = Beam(disruptor, held);
    disruptor->mArcs[0] = beam;

    // The same clearing must happen here without the test asking for it. From this line on only
    // the portal and the beam are read, not the disruptor.
    level->RemoveGameObject(disruptor, true, true);

    EXPECT_EQ(held->mDisruptor, nullptr);
    EXPECT_EQ(held->mDisrupted, 0);
    EXPECT_EQ(beam->mSource, nullptr);
}

TEST_F(MeshLifecycleTest, DestructionStopsTheLoopsAndGivesEverythingBack)
{
    const int32_t freeBefore = FreePoolRecords();
    // Never added to the level, so the test may delete it directly; a shape the level owned would
    // be deleted a second time with it.
    GO_Mesh* blade = Square(30.0f, 30.0f, 1.0f, kMeshStatic);
    EXPECT_EQ(FreePoolRecords(), freeBefore - 4);
    // With no mass the shape is built as fixed collision: it gets a geometry and triangle data,
    // and a body is expected only after the weight is set further down.
    blade->mMass = 0.0f;
    blade->BuildFromLinePoints(kMeshStatic, 4, blade->mlinepoints, false, false, nullptr, false);
    blade->CreatePhysics(-1);
    ASSERT_NE(blade->mGeom, nullptr);
    ASSERT_NE(blade->mTriMeshData, nullptr);
    // Taken with the fixed geometry already in the space. The rebuild must therefore leave the
    // number unchanged, and deleting the blade must lower it by exactly one.
    const int geoms = dSpaceGetNumGeoms(physics->mSpace);
    // Given a weight, the fixed blade is made again: its fixed collision
    // goes, so that nothing in the space outlives it.
    blade->mMass = 0.5f;
    blade->CreatePhysics(0);
    ASSERT_NE(blade->mBody, nullptr);
    EXPECT_EQ(dSpaceGetNumGeoms(physics->mSpace), geoms);
    for (int i = 0; i < dSpaceGetNumGeoms(physics->mSpace); ++i)
    {
        const dGeomID geom = dSpaceGetGeom(physics->mSpace, i);
        if (dGeomGetData(geom) == blade)
        {
            EXPECT_EQ(geom, blade->mGeom) << "one geometry names the blade";
        }
    }

    // The hum and the grinding loop play for the blade, another loop beside
    // them for nobody.
    const int32_t other = sound.Play(215, 0.5f, nullptr, nullptr);
    blade->mSoundChannels[GO_Mesh::kSoundHum] = sound.Play(353, 0.5f, &blade->mPosition, blade);
    blade->mSoundChannels[GO_Mesh::kSoundGrind] = sound.Play(352, 0.99f, &blade->mPosition, blade);
    ASSERT_GE(other, 0);
    ASSERT_GE(blade->mSoundChannels[GO_Mesh::kSoundHum], 0);
    ASSERT_GE(blade->mSoundChannels[GO_Mesh::kSoundGrind], 0);
    // The channel numbers are kept in locals because the blade that stores them is gone when they
    // are checked.
    const int32_t hum = blade->mSoundChannels[GO_Mesh::kSoundHum];
    const int32_t grind = blade->mSoundChannels[GO_Mesh::kSoundGrind];
    // Aimed at nothing, since only the link back to the blade matters here. It is made after the
    // first pool counts and holds one record, the 1 in the count after deletion.
    ParticleEmitter* beam = Beam(blade, nullptr);
    blade->mArcs[9] = beam;

    delete blade;

    EXPECT_EQ(Mix_Playing(hum), 0);
    EXPECT_EQ(Mix_Playing(grind), 0);
    EXPECT_NE(Mix_Playing(other), 0) << "only the channels the shape played on are stopped";
    for (const PlayingSound* record : sound.mPlaying)
    {
        // The blade's pointer is stale by now, so it serves purely as an address to compare and is
        // never followed.
        EXPECT_NE(static_cast<const void*>(record->mOwner), static_cast<const void*>(blade)) << "no record names it";
    }
    EXPECT_EQ(FreePoolRecords(), freeBefore - 1) << "all the shape's points; the beam's own point stays with the "
                                                     "loose pieces until they are pruned";
    EXPECT_EQ(dSpaceGetNumGeoms(physics->mSpace), geoms - 1);
    EXPECT_EQ(beam->mSource, nullptr) << "a beam must not point back at a deleted shape";
}

TEST_F(MeshLifecycleTest, FreeingTheLoosePiecesEndsTheirEmittersAndEmptiesTheOutline)
{
    GO_Mesh pieces;
    pieces.mMeshType = kMeshLoosePieces;
    const int32_t freeBefore = FreePoolRecords();
    struct Piece
    {
        bool withEmitter;
        float tag;
    };
    // Pieces with and without an emitter, under differing tags: all of them must be freed alike,
    // whatever the tag.
    const Piece kinds[] = {{true, 1.0f}, {false, 4.0f}, {true, 4.0f}, {false, 0.0f}};
    std::vector<ParticleEmitter*> emitters;
    std::vector<LinePoint*> points;
    for (const Piece& kind : kinds)
    {
        // An emitter and its loose piece point at each other from its start.
        ParticleEmitter* emitter =
            kind.withEmitter ? particles.AddEmitter(110, VectorSet(10.0f, 10.0f, 0.0f, 0.0f),
                                                    VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                                                    VectorSet(1.0f, 1.0f, 1.0f, 1.0f))
                             : nullptr;
        // An emitter brings its own point, so only a piece without one allocates here. Either way
        // each piece takes one record, and all four must be back for the count to match
        // freeBefore.
        LinePoint* point = emitter != nullptr ? emitter->mPoint : AllocLinePoint(&pieces);
        ASSERT_NE(point, nullptr);
        ASSERT_TRUE(emitter == nullptr || point->mEmitter == emitter);
        point->mTag = kind.tag;
        emitters.push_back(emitter);
        points.push_back(point);
        pieces.mlinepoints.push_back(point);
    }
    // Shows that the emitter was alive before, so that the -1 found later comes from the freeing.
    ASSERT_GT(emitters[0]->mLife, 0.0f);

    pieces.FreeLinePoints(false);

    EXPECT_TRUE(pieces.mlinepoints.empty());
    EXPECT_EQ(FreePoolRecords(), freeBefore);
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE("piece " + std::to_string(i));
        // Freed records stay in the pool array, so the old pointers can still be read; only mFree
        // tells that they are no longer held.
        EXPECT_EQ(points[i]->mFree, 1);
        if (emitters[i] != nullptr)
        {
            EXPECT_EQ(emitters[i]->mPoint, nullptr) << "the emitter would move a point someone else holds next";
            EXPECT_EQ(emitters[i]->mActive, 0);
            EXPECT_FLOAT_EQ(emitters[i]->mLife, -1.0f);
        }
    }
}

TEST_F(MeshLifecycleTest, FreeingWithTheWaterRerunLeavesNoPointOfTheShapeInTheGrid)
{
    GO_Mesh* shape = Square(12.0f, 12.0f, 2.0f, kMeshStatic);
    level->AddGameObject(shape);
    // A copy, as freeing empties the shape's own list and the points must still be looked up
    // afterwards.
    const std::vector<LinePoint*> points = shape->mlinepoints;
    for (const LinePoint* point : points)
    {
        // Without this the later check would prove nothing, as a point that was never entered is
        // also not found.
        ASSERT_TRUE(GridHolds(point)) << "the level enters the outline into the grid";
    }

    shape->FreeLinePoints(true);

    EXPECT_TRUE(shape->mlinepoints.empty());
    for (const LinePoint* point : points)
    {
        // A freed record can be handed to another shape, and an entry left in the grid would then
        // point at a stranger's point.
        EXPECT_FALSE(GridHolds(point));
        EXPECT_EQ(point->mFree, 1);
    }
}

TEST_F(MeshLifecycleTest, RidersOfARemovedPathLeaveItAndTheirLoadHangsWhereTheyStopped)
{
    GO_Mesh* path = Square(10.0f, 10.0f, 3.0f, kMeshStatic);
    path->mPathObject = 1;
    GO_Mesh* otherPath = Square(30.0f, 10.0f, 3.0f, kMeshStatic);
    otherPath->mPathObject = 1;
    level->AddGameObject(path);
    level->AddGameObject(otherPath);

    // A hinge rider towing a body, and one on the other path.
    auto rider = [&](GO_Mesh* on, float x, float y) {
        // The load sits 2 below its rider, which lets the anchor check at the end tell the rider's
        // position from the load's.
        GO_Mesh* load = Square(x, y - 2.0f, 0.5f, kMeshStatic);
        load->mBody = dBodyCreate(physics->mWorld);
        load->SetPosition(x, y - 2.0f, 0.0f, 1.0f);
        level->AddGameObject(load);
        auto* part = new GO_Mesh();
        part->mMeshType = kMeshPart;
        part->mJointType = 0;
        part->mJointStrength = 0.0f;
        part->mPosition = VectorSet(x, y, 0.0f, 1.0f);
        // The hinge starts attached to no body at all. That is how the untouched rider is
        // recognised later, and why finding the load on the other one shows that the release
        // attached it.
        part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
        part->LinkMutual(load);
        part->mOnPath = 1;
        part->mPath = on;
        level->AddGameObject(part);
        return std::make_pair(part, load);
    };
    // The path spans 7 to 13 in x and y, so (13, 11) lies on its right side. The second rider sits
    // at the matching place on the other path, whose right side is at 33.
    const auto [riding, load] = rider(path, 13.0f, 11.0f);
    GO_Mesh* stays = rider(otherPath, 33.0f, 11.0f).first;

    // Only riders whose mPath is this shape are let go. The path itself stays in the level; the
    // call just breaks the riders' ties to it.
    path->ReleasePathFollowers();

    EXPECT_EQ(riding->mOnPath, 0);
    EXPECT_EQ(riding->mPath, nullptr);
    EXPECT_EQ(riding->mPathPoint, nullptr);
    EXPECT_EQ(dJointGetBody(riding->mJoint, 0), load->mBody);
    // In ODE a joint with a null second body is tied to the static world, so the load swings from
    // a point that does not move.
    EXPECT_EQ(dJointGetBody(riding->mJoint, 1), nullptr) << "the load hangs from a fixed pin";
    dVector3 anchor;
    dJointGetHingeAnchor(riding->mJoint, anchor);
    // The pin is where the rider stopped, (13, 11), and not the load's own position, (13, 9).
    EXPECT_NEAR(anchor[0], 13.0, 1e-5);
    EXPECT_NEAR(anchor[1], 11.0, 1e-5);
    EXPECT_NEAR(anchor[2], 0.0, 1e-5);

    EXPECT_EQ(stays->mOnPath, 1);
    EXPECT_EQ(stays->mPath, otherPath);
    EXPECT_EQ(dJointGetBody(stays->mJoint, 0), nullptr) << "a rider of another path is left alone";
}
