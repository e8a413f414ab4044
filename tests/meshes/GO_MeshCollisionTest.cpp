// A drawn shape's per-frame steps that need the physics world: powering,
// welds, damping, leaving the level, carriers, the contact effects, the
// embedding test of joint parts, the search for linked ropes, and bodies
// kept out of the fixed shapes' solids.

#include "characters/GO_Character.h"
#include "meshes/Outline.h"
#include "core/tables/CollisionSound.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ImpactBurst.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/WorldFixture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct MeshCollisionTest : WorldFixture
{
    MeshCollisionTest()
    {
        InitMaterialTypes();
        gLevel = &level;
        ClearGrid();
    }
    ~MeshCollisionTest() override
    {
        objects.clear();
        ClearGrid();
    }

    static void ClearGrid()
    {
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    }

    // A built square shape (outline normals, ring and render mesh) of the
    // mass at the position, a point every step along its edges, its outline
    // placed in the world and the grid.
    GO_Mesh* Square(float x, float y, float half, float mass, int32_t material, float step = 0.0f)
    {
        auto owned = std::make_unique<GO_Mesh>();
        GO_Mesh* mesh = owned.get();
        objects.push_back(std::move(owned));
        mesh->mMaterialType = material;
        mesh->mMass = mass;
        mesh->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        const Vector4 corners[4] = {VectorSet(-half, -half, 0, 0), VectorSet(half, -half, 0, 0),
                                    VectorSet(half, half, 0, 0), VectorSet(-half, half, 0, 0)};
        const int32_t pieces = step > 0.0f ? static_cast<int32_t>(std::lround(2.0f * half / step)) : 1;
        for (int32_t c = 0; c < 4; ++c)
        {
            const Vector4 a = corners[c];
            const Vector4 b = corners[(c + 1) % 4];
            for (int32_t i = 0; i < pieces; ++i)
            {
                const float t = static_cast<float>(i) / static_cast<float>(pieces);
                LinePoint* point = AllocLinePoint(mesh);
                point->mPos = a + (b - a) * t;
                mesh->mlinepoints.push_back(point);
            }
        }
        mesh->BuildFromLinePoints(kMeshStatic, static_cast<int32_t>(mesh->mlinepoints.size()), mesh->mlinepoints,
                                  false, false, nullptr, false);
        mesh->CreatePhysics(-1);
        water.AddObject(mesh);
        return mesh;
    }

    GO_Character* Character()
    {
        auto owned = std::make_unique<GO_Character>();
        GO_Character* character = owned.get();
        objects.push_back(std::move(owned));
        return character;
    }

    static float Vx(const GameObject* object) { return static_cast<float>(dBodyGetLinearVel(object->mBody)[0]); }

    Level level;
    WaterProcess water;
};
} // namespace

TEST_F(MeshCollisionTest, TheUpdatePowersWeldsAndReleasesAsItsStepsSay)
{
    // Powering by switch channel: 0 and 10 name no lever, 3 follows its lever.
    level.mElectricChannels[3] = 0;
    struct Power
    {
        float color;
        float powered;
    };
    for (const Power& p : {Power{0.0f, 1.0f}, Power{10.0f, 1.0f}, Power{3.0f, 0.0f}, Power{4.0f, 0.0f}})
    {
        GO_Mesh* mesh = SphereMesh(10.0f, 10.0f, 1.0f, false);
        mesh->mElectricColor = p.color;
        mesh->mPowered = 0.5f;
        mesh->Update(kFrame);
        EXPECT_EQ(mesh->mPowered, p.powered) << "channel " << p.color;
    }
    level.mElectricChannels[3] = 1;
    GO_Mesh* switched = SphereMesh(10.0f, 10.0f, 1.0f, false);
    switched->mElectricColor = 3.0f;
    switched->Update(kFrame);
    EXPECT_EQ(switched->mPowered, 1.0f) << "the lever turned channel 3 on";

    // Welds: linked to a welded shape 1; once that link goes, 10 for good.
    GO_Mesh* shape = SphereMesh(20.0f, 10.0f, 1.0f, false);
    GO_Mesh* welded = SphereMesh(22.0f, 10.0f, 1.0f, false);
    welded->mWelded = 1;
    shape->AddLink(welded);
    const int32_t expected[] = {1, 10, 10};
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        shape->UpdateWeldState();
        EXPECT_EQ(shape->mWelded, expected[frame]) << "frame " << frame;
        shape->Unlink(welded, true);
    }
    GO_Mesh* never = SphereMesh(24.0f, 10.0f, 1.0f, false);
    never->Update(kFrame);
    EXPECT_EQ(never->mWelded, 0);

    // Leaving the level: a shape below -50 goes, a character's disc stays.
    GO_Character* owner = Character();
    struct Fall
    {
        float x;
        float y;
        bool disc;
        bool removed;
    };
    for (const Fall& f : {Fall{10.0f, -50.1f, false, true}, Fall{10.0f, -50.1f, true, false},
                          Fall{-50.1f, 10.0f, false, true}, Fall{10.0f, -49.9f, false, false}})
    {
        GO_Mesh* mesh = SphereMesh(f.x, f.y, 1.0f, false);
        mesh->mOwnerCharacter = f.disc ? owner : nullptr;
        mesh->Update(kFrame);
        EXPECT_EQ(mesh->mRemoveCode != 0, f.removed) << f.x << ", " << f.y << (f.disc ? " disc" : "");
    }
}

TEST_F(MeshCollisionTest, TheCarrierGoesWhenTheGraceRunsOutOrTheCarryEnds)
{
    GO_Character* carrier = Character();
    carrier->mCarryMode = 1;
    GO_Mesh* thrown = SphereMesh(10.0f, 10.0f, 1.0f, false);
    thrown->mCarrier = carrier;
    thrown->mCarrierIgnoreTime = 0.04f;
    // 0.04 runs out in the third frame of 1/60 s.
    const bool held[] = {true, true, false, false};
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        thrown->Update(kFrame);
        EXPECT_EQ(thrown->mCarrier == carrier, held[frame]) << "frame " << frame;
        EXPECT_GE(thrown->mCarrierIgnoreTime, 0.0f);
    }

    GO_Mesh* carried = SphereMesh(20.0f, 10.0f, 1.0f, false);
    carried->mCarrier = carrier;
    carried->Update(kFrame);
    EXPECT_EQ(carried->mCarrier, carrier) << "carried while the carrier carries";
    carrier->mCarryMode = 0;
    carried->Update(0.0f);
    EXPECT_EQ(carried->mCarrier, nullptr) << "let go, even in a frame of no time";
}

TEST_F(MeshCollisionTest, OnlyLinkedShapesAreDampedAndByHalfAPercentAFrame)
{
    GO_Mesh* free = SphereMesh(10.0f, 10.0f, 1.0f, true);
    GO_Mesh* linked = SphereMesh(20.0f, 10.0f, 1.0f, true);
    GO_Mesh* partner = SphereMesh(30.0f, 10.0f, 1.0f, false);
    linked->AddLink(partner);
    for (GO_Mesh* mesh : {free, linked})
    {
        dBodySetLinearVel(mesh->mBody, 10.0, 0.0, 0.0);
        dBodySetAngularVel(mesh->mBody, 0.0, 0.0, 2.0);
    }
    free->Update(kFrame);
    linked->Update(kFrame);
    EXPECT_FLOAT_EQ(Vx(free), 10.0f);
    EXPECT_NEAR(dBodyGetAngularVel(free->mBody)[2], 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Vx(linked), 9.95f);
    EXPECT_NEAR(dBodyGetAngularVel(linked->mBody)[2], 1.99, 1e-6);
    linked->Update(0.0f);
    EXPECT_NEAR(Vx(linked), 9.95f * 0.995f, 1e-4) << "every frame, whatever its length";
}

TEST_F(MeshCollisionTest, AContactAbove2PlaysOneImpactSoundAndSlidingStartsTwoScrapeLoops)
{
    // A point every unit: the top's points face straight up.
    GO_Mesh* ground = Square(20.0f, 10.0f, 5.0f, 0.0f, kMaterialEarth, 1.0f);
    struct Hit
    {
        Vector4 velocity;
        int32_t sounds; // impact and scrape sounds asked for
        bool slides;
    };
    const Hit hits[] = {
        {VectorSet(0.0f, -2.0f, 0.0f, 0.0f), 0, false},  // a relative speed of 2 is silent
        {VectorSet(0.0f, -2.5f, 0.0f, 0.0f), 1, false},  // straight down: one impact sound
        {VectorSet(3.0f, 0.0f, 0.0f, 0.0f), 3, true},    // along the top: the impact and two loops
        {VectorSet(1.5f, 0.0f, 0.0f, 0.0f), 0, false},   // sliding too slowly for either
    };
    for (const Hit& h : hits)
    {
        SCOPED_TRACE(testing::Message() << "velocity " << h.velocity.x << ", " << h.velocity.y);
        GO_Mesh* crate = Square(20.0f, 16.0f, 1.0f, 0.5f, kMaterialMetal);
        crate->mVelocity = h.velocity;
        crate->mTouchObject = ground;
        crate->mContactPoint = VectorSet(20.5f, 15.0f, 0.0f, 0.0f);
        const int32_t before = sound.CountRecords(-1);
        crate->UpdateCollisionEffects(kFrame);
        EXPECT_EQ(sound.CountRecords(-1) - before, h.sounds);
        EXPECT_EQ(crate->mSlideTimer, h.slides ? 1.0f : 0.0f);
        if (h.slides)
        {
            EXPECT_EQ(sound.NewestRecord()->mSoundId, MaterialScrapeSound(kMaterialEarth))
                << "the second loop is the ground's";
        }
        water.RemoveObject(crate);
    }

    // The mixer gives the loops channels; the contact ends and the slide
    // timer runs down at five a second: both loops stop after 0.2 s.
    GO_Mesh* slider = Square(40.0f, 16.0f, 1.0f, 0.5f, kMaterialMetal);
    slider->mVelocity = VectorSet(3.0f, 0.0f, 0.0f, 0.0f);
    slider->mTouchObject = ground;
    slider->mContactPoint = VectorSet(23.5f, 15.0f, 0.0f, 0.0f);
    slider->UpdateCollisionEffects(kFrame);
    ASSERT_EQ(slider->mSlideTimer, 1.0f);
    const int32_t loops[2] = {slider->mSlideChannels[0], slider->mSlideChannels[1]};
    ASSERT_GE(loops[0], 0);
    ASSERT_GE(loops[1], 0);
    slider->mTouchObject = nullptr;
    int32_t frames = 0;
    while (slider->mSlideChannels[0] != -1 && frames < 100)
    {
        EXPECT_TRUE(Mix_Playing(loops[0]) != 0 && Mix_Playing(loops[1]) != 0) << "still sliding at frame " << frames;
        slider->UpdateCollisionEffects(kFrame);
        ++frames;
    }
    EXPECT_GE(frames, 12) << "1.0 at 5 / 60 a frame falls below 0 in the twelfth or thirteenth";
    EXPECT_LE(frames, 13);
    EXPECT_EQ(Mix_Playing(loops[0]), 0);
    EXPECT_EQ(Mix_Playing(loops[1]), 0);
    EXPECT_EQ(slider->mSlideChannels[1], -1);
}

TEST_F(MeshCollisionTest, ImpactBurstsComeFromOnePointInFiveWhereTheShapesMeet)
{
    // A crate lying on the ground, a point every 0.1 along its edges.
    GO_Mesh* ground = Square(50.0f, 10.0f, 10.0f, 0.0f, kMaterialEarth, 0.5f);
    struct Case
    {
        const char* name;
        int32_t material;
        int32_t pinned;
        bool bursts;
    };
    const Case cases[] = {
        {"wood", kMaterialWood, 0, true},
        {"pinned by the editor's cluster test", kMaterialWood, 1, false},
        {"rubber leaves no burst", kMaterialRubber, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* crate = Square(50.0f, 22.0f, 2.0f, 0.5f, c.material, 0.1f);
        crate->mPinned = c.pinned;
        crate->mVelocity = VectorSet(0.0f, -6.0f, 0.0f, 0.0f);
        crate->mTouchObject = ground;
        crate->mContactPoint = VectorSet(50.25f, 20.0f, 0.0f, 0.0f);
        // The crate's points with a ground point in the search's reach.
        int32_t meeting = 0;
        for (const LinePoint* point : crate->mlinepoints)
        {
            meeting += FindNearestGridPoint(point->mWorldPos, crate, nullptr, 1, 0) != nullptr ? 1 : 0;
        }
        ASSERT_GE(meeting, 41) << "at least the bottom edge";
        const int32_t before = gImpactBurstRequests;
        const int32_t sounds = sound.CountRecords(-1);
        for (int32_t frame = 0; frame < 10; ++frame)
        {
            crate->UpdateCollisionEffects(kFrame);
        }
        EXPECT_EQ(sound.CountRecords(-1) - sounds, 10) << "one impact sound a contact frame";
        // Two bursts (one per material) at each meeting point drawn, one
        // draw in five over ten frames.
        const int32_t bursts = gImpactBurstRequests - before;
        if (c.bursts)
        {
            const float expected = 2.0f * 0.2f * static_cast<float>(meeting) * 10.0f;
            EXPECT_GT(bursts, 0.75f * expected) << meeting << " points meet the ground";
            EXPECT_LT(bursts, 1.25f * expected) << meeting << " points meet the ground";
            EXPECT_EQ(bursts % 2, 0);
        }
        else
        {
            EXPECT_EQ(bursts, 0);
        }
        water.RemoveObject(crate);
    }
}

TEST_F(MeshCollisionTest, VisibilityTestsTheCircleFirstAndTheCornersOnlyAboveRadius6)
{
    ShaderPipe* savedPipe = gShaderPipe;
    ShaderPipe pipe;
    gShaderPipe = &pipe;
    Camera camera;
    camera.mViewRect = VectorSet(20.0f, 10.0f, 60.0f, 40.0f); // left, bottom, right, top
    pipe.SetCamera(&camera);
    struct Case
    {
        const char* name;
        float x;
        float y;
        float half;
        float clock;
        int32_t material;
        int32_t visible;
        int32_t hot;
    };
    const Case cases[] = {
        {"inside", 40.0f, 25.0f, 1.0f, 2.0f, kMaterialEarth, 1, 0},
        {"far off", 90.0f, 25.0f, 1.0f, 2.0f, kMaterialEarth, 0, 0},
        {"far off in the level's first second", 90.0f, 25.0f, 1.0f, 0.5f, kMaterialEarth, 1, 0},
        // The circle reaches into the view, the box stays left of it.
        {"radius 5.5: the circle decides", 14.0f, 25.0f, 3.9f, 2.0f, kMaterialEarth, 1, 0},
        {"radius 6.4: the corners decide", 13.5f, 25.0f, 4.5f, 2.0f, kMaterialEarth, 0, 0},
        // Below the view the box may reach 3 units further than elsewhere.
        {"radius 11.3 more than 3 below the view", 40.0f, -1.5f, 8.0f, 2.0f, kMaterialEarth, 0, 0},
        {"radius 11.3 less than 3 below the view", 40.0f, -0.5f, 8.0f, 2.0f, kMaterialEarth, 1, 0},
        {"a molten shape in view", 40.0f, 25.0f, 1.0f, 2.0f, kMaterialMolten, 1, 1},
        {"a molten shape out of view", 90.0f, 25.0f, 1.0f, 2.0f, kMaterialMolten, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        level.mClock = c.clock;
        level.mHotSurfaceVisible = 0;
        GO_Mesh* mesh = Square(c.x, c.y, c.half, 0.0f, c.material);
        mesh->Update(kFrame);
        EXPECT_EQ(mesh->mVisible, c.visible);
        EXPECT_EQ(level.mHotSurfaceVisible, c.hot);
    }
    gShaderPipe = savedPipe;
}

TEST(ScrapeSounds, EachSoundClassHasItsLoop)
{
    InitMaterialTypes();
    const int32_t byClass[8] = {358, 362, 360, 361, 358, 359, 358, 358};
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        const auto soundClass = static_cast<int32_t>(gMaterialTypes[material].soundKind);
        ASSERT_GE(soundClass, 0);
        ASSERT_LT(soundClass, 8);
        EXPECT_EQ(MaterialScrapeSound(material), byClass[soundClass]) << "material " << material;
    }
    EXPECT_EQ(MaterialScrapeSound(-1), 358);
    EXPECT_EQ(MaterialScrapeSound(kMaterialTypeCount), 358);
}

TEST_F(MeshCollisionTest, APartIsEmbeddedBehindTheSurfaceUnlessTheirPistonsDiffer)
{
    // A point every half unit, as drawn outlines are traced.
    GO_Mesh* shape = Square(20.0f, 20.0f, 2.0f, 0.0f, kMaterialEarth, 0.5f);
    struct Case
    {
        const char* name;
        Vector4 at;
        float partPiston;
        float shapePiston;
        bool embedded;
    };
    const Case cases[] = {
        {"inside", VectorSet(20.5f, 20.3f, 0, 0), 0.0f, 0.0f, true},
        {"just behind a corner", VectorSet(21.8f, 21.7f, 0, 0), 0.0f, 0.0f, true},
        {"in front of an edge", VectorSet(23.0f, 20.0f, 0, 0), 0.0f, 0.0f, false},
        {"above the shape", VectorSet(20.0f, 25.0f, 0, 0), 0.0f, 0.0f, false},
        {"pistons of groups 2 and 3", VectorSet(20.5f, 20.3f, 0, 0), 2.0f, 3.0f, false},
        {"pistons of one group", VectorSet(20.5f, 20.3f, 0, 0), 2.0f, 2.0f, true},
        {"a piston in a plain shape", VectorSet(20.5f, 20.3f, 0, 0), 2.0f, 0.0f, true},
    };
    // The level finished the shape (build state -1).
    shape->mRebuildState = -1;
    for (const Case& c : cases)
    {
        GO_Mesh* part = SphereMesh(c.at.x, c.at.y, 0.0f, false);
        part->mMeshType = kMeshPart;
        part->mPistonNumber = c.partPiston;
        shape->mPistonNumber = c.shapePiston;
        EXPECT_EQ(part->IsEmbeddedIn(shape), c.embedded) << c.name;
    }
    // A shape still waiting for its finishing holds nothing yet.
    shape->mPistonNumber = 0.0f;
    GO_Mesh* part = SphereMesh(20.5f, 20.3f, 0.0f, false);
    shape->mRebuildState = 2;
    EXPECT_FALSE(part->IsEmbeddedIn(shape));
    shape->mRebuildState = 3;
    EXPECT_TRUE(part->IsEmbeddedIn(shape)) << "made at run time";
}

TEST_F(MeshCollisionTest, TheCarrierHoldsTheEdgeNearestItsHands)
{
    GO_Mesh* crate = Square(20.0f, 20.0f, 1.0f, 0.5f, kMaterialWood);
    GO_Character* carrier = Character();
    carrier->mHandsPoint = VectorSet(21.2f, 18.9f, 0.0f, 0.0f);
    crate->AttachCharacterToEdge(carrier);
    // The corner (21, 19) is nearest; the segment runs on to the next point.
    ASSERT_NE(carrier->mGrabSegment[0], nullptr);
    EXPECT_EQ(carrier->mGrabSegment[0], crate->mlinepoints[1]);
    EXPECT_EQ(carrier->mGrabSegment[1], crate->mlinepoints[2]);
    EXPECT_FLOAT_EQ(carrier->mGrabPoint.x, 21.0f);
    EXPECT_FLOAT_EQ(carrier->mGrabPoint.y, 19.0f);
}

TEST_F(MeshCollisionTest, TheRopeSearchEndsOnOpenChainsAndClosedRings)
{
    // part - rope link chains; the search walks parts and rope links only.
    auto make = [&](int32_t meshType, bool rope, int32_t order) {
        GO_Mesh* mesh = SphereMesh(10.0f, 10.0f, 0.0f, false);
        mesh->mMeshType = meshType;
        mesh->mIsRope = rope;
        mesh->mRopeStage = order;
        return mesh;
    };
    auto join = [](GO_Mesh* a, GO_Mesh* b) {
        a->AddLink(b);
        b->AddLink(a);
    };

    // An open chain: shape - part - link (done) - part - link (not yet).
    GO_Mesh* shape = make(kMeshStatic, false, 0);
    GO_Mesh* p1 = make(kMeshPart, false, 0);
    GO_Mesh* done = make(kMeshStatic, true, 2);
    GO_Mesh* p2 = make(kMeshPart, false, 0);
    GO_Mesh* fresh = make(kMeshStatic, true, 0);
    join(shape, p1);
    join(p1, done);
    join(done, p2);
    join(p2, fresh);
    EXPECT_EQ(FindLinkedRope(shape, nullptr, 1), fresh);
    EXPECT_EQ(level.mFoundRope, fresh);
    EXPECT_EQ(FindLinkedRope(shape, nullptr, 3), done) << "the first link met below the limit";
    EXPECT_EQ(FindLinkedRope(shape, nullptr, 0), nullptr);
    EXPECT_EQ(level.mFoundRope, nullptr) << "a new search clears the old result";

    // A closed ring of parts and links of which none qualifies, as a level
    // file may hold it: the search ends with nothing.
    GO_Mesh* ring[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        ring[i] = i % 2 == 0 ? make(kMeshPart, false, 0) : make(kMeshStatic, true, 5);
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        join(ring[i], ring[(i + 1) % 6]);
    }
    EXPECT_EQ(FindLinkedRope(ring[0], nullptr, 1), nullptr);
    EXPECT_EQ(FindLinkedRope(ring[3], nullptr, 1), nullptr);
    // The same ring with one link that qualifies, found from either side.
    ring[3]->mRopeStage = 0;
    EXPECT_EQ(FindLinkedRope(ring[0], nullptr, 1), ring[3]);
    EXPECT_EQ(FindLinkedRope(ring[5], nullptr, 1), ring[3]);
}

// A path passes into a shape only through its collision walls, from
// outside: the first wall it crosses inward gives the fraction of the path
// and the wall's outward normal, even when the path runs on through the
// whole shape. A plain shape's walls stand on its corners moved 0.3 out
// along the corner normals, so a square of half size 2 collides as one of
// half size 2 + 0.3 / sqrt 2.
TEST_F(MeshCollisionTest, APathEntersAShapeThroughTheFirstWallItCrossesInward)
{
    struct Case
    {
        const char* name;
        float turn; // the shape's angle
        Vector4 from;
        Vector4 to;
        bool enters;
        float fraction;
        float nx;
        float ny;
    };
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const float wall = 2.0f + 0.3f * diagonal; // the walls' half size
    const Case cases[] = {
        {"down onto the top", 0.0f, VectorSet(10, 15, 0, 0), VectorSet(10, 11, 0, 0), true, (5.0f - wall) / 4.0f, 0, 1},
        {"down through the whole shape", 0.0f, VectorSet(10, 15, 0, 0), VectorSet(10, 3, 0, 0), true, (5.0f - wall) / 12.0f,
         0, 1},
        {"in from the left", 0.0f, VectorSet(4, 10, 0, 0), VectorSet(9, 10, 0, 0), true, (6.0f - wall) / 5.0f, -1, 0},
        {"short of the wall", 0.0f, VectorSet(4, 10, 0, 0), VectorSet(7.7f, 10, 0, 0), false, 0, 0, 0},
        {"out from inside", 0.0f, VectorSet(10, 10, 0, 0), VectorSet(10, 15, 0, 0), false, 0, 0, 0},
        {"along beside it", 0.0f, VectorSet(4, 13, 0, 0), VectorSet(16, 13, 0, 0), false, 0, 0, 0},
        // Turned an eighth: the walls' upper left side lies where
        // |x - 10| + |y - 10| = wall times the square root of 2.
        {"turned, in through a slanting side", 0.7853982f, VectorSet(0, 11, 0, 0), VectorSet(10, 11, 0, 0), true,
         (11.0f - wall / diagonal) / 10.0f, -diagonal, diagonal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        objects.clear();
        GO_Mesh* shape = Square(10.0f, 10.0f, 2.0f, 0.0f, kMaterialEarth);
        shape->SetRotationEuler(0.0f, 0.0f, c.turn, 0.0f);
        ASSERT_EQ(shape->mBody, nullptr);
        float fraction = -1.0f;
        Vector4 normal{};
        EXPECT_EQ(shape->PathEntersWalls(c.from, c.to, &fraction, &normal), c.enters);
        if (c.enters)
        {
            EXPECT_NEAR(fraction, c.fraction, 1e-4f);
            EXPECT_NEAR(normal.x, c.nx, 1e-4f);
            EXPECT_NEAR(normal.y, c.ny, 1e-4f);
        }
    }
}

// A step that carries a small body wholly past a fixed shape's top wall
// leaves it back above the wall, clear of it by its reach, without its speed
// into the wall and with its speed along it; a pair that the contact rules
// keep apart (shapes on different depth layers) is let through.
TEST_F(MeshCollisionTest, AStepThatCarriesABodyIntoAFixedShapeLeavesItAboveTheWall)
{
    struct Case
    {
        const char* name;
        float depth; // of the falling shape; the ground is on the layer of 4
        bool keptOut;
    };
    const Case cases[] = {{"same layer", 4.0f, true}, {"a layer the ground never meets", 0.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* ground = Square(10.0f, 0.0f, 5.0f, 0.0f, kMaterialEarth);
        ground->mDepth = 4.0f;
        GO_Mesh* pebble = Square(10.0f, 5.6f, 0.15f, 0.5f, kMaterialMetal);
        pebble->mDepth = c.depth;
        ASSERT_NE(pebble->mBody, nullptr);
        ASSERT_LT(pebble->mRadius, 0.7f);
        // Two units in one step, downward and a little to the right.
        dBodySetLinearVel(pebble->mBody, 6.0, -120.0, 0.0);
        physics->Collide();
        physics->Step(kFrame);
        const dReal* p = dBodyGetPosition(pebble->mBody);
        const dReal* v = dBodyGetLinearVel(pebble->mBody);
        const float wallTop = 5.0f + 0.3f / std::sqrt(2.0f);
        if (c.keptOut)
        {
            EXPECT_GE(p[1], wallTop + pebble->mRadius - 1e-3) << "clear of the wall by its reach";
            EXPECT_LT(p[1], 5.6) << "it went down as far as it could";
            EXPECT_GE(v[1], 0.0) << "no speed into the wall";
            EXPECT_NEAR(v[0], 6.0, 0.5) << "its speed along the wall stays";
        }
        else
        {
            EXPECT_LT(p[1], 4.0) << "let into the shape it never meets";
        }
        objects.clear();
    }
}
