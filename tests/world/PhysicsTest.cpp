/*
 * Plays small scenes in the game state's ODE world and checks the motion, contact records and
 * collision meshes that result. The fixture's makers build shapes and characters and keep them in
 * one owning list; tests then call Collide and Step themselves or let Run play whole frames.
 * Collide finds touching pairs and fills the records, and the Step after it moves the bodies, so
 * the order matters. Tuning, level, editor and point grid are globals shared with the physics
 * code, which is why the fixture sets them up and resets them around a test. Objects must be
 * released while the world that holds their bodies still exists.
 */
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/LinePointGrid.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "support/AllocationCount.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// One second is 60 frames, so Run(90) plays a second and a half.
constexpr float kFrame = 1.0f / 60.0f;

// The game state's physics world with the tuning of a started game.
struct PhysicsFixture : ::testing::Test
{
    // The state manager is made once and left in place for later tests, so they share one Physics
    // object. Its world is new for each test, through Initialize here and Shutdown in the
    // destructor. The tuning is written again each time because a test may change it, as the
    // gravity test does with gGravityScale.
    PhysicsFixture()
    {
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        InitMaterialTypes();
        gGravity = 53.0f;
        gGravityScale = 1.0f;
        gWorldCFMExponent = 8.0f;
        gWorldERP = 0.5f;
        physics = gStateGame->mPhysics;
        physics->Initialize();
    }
    ~PhysicsFixture() override
    {
        // The objects hold bodies and geometries of this world, so they must let go of them before
        // Shutdown destroys it.
        objects.clear();
        physics->Shutdown();
        // Tests point these at an Editor or Level on their own stack, so the next test must not
        // find the old addresses.
        gEditor = nullptr;
        gLevel = nullptr;
        gPhysicsSettleFrames = 0;
        // The drawn shapes' points are gone with them.
        std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
        std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
    }

    // A fixed shape: a geometry without a body, owned through its user data.
    GO_Mesh* Fixed(float x, float y, float width, float height, int32_t material)
    {
        // There is no body to ask for an owner, so the user data is the collision pass's way from
        // the geometry to the mesh. SetPosition comes after the geometry exists so that it can be
        // placed too. Fixed(0, 0, 20, 1) has its top at y = 0.5, the height many expectations
        // below build on.
        auto* mesh = Own(std::make_unique<GO_Mesh>(), material);
        mesh->mGeom = dCreateBox(physics->mSpace, dReal(width), dReal(height), dReal(2));
        dGeomSetData(mesh->mGeom, mesh);
        mesh->SetPosition(x, y, 0.0f, 0.0f);
        return mesh;
    }

    // A dynamic unit box.
    GO_Mesh* Box(float x, float y, int32_t material)
    {
        // Body and geometry both name the mesh. An attached geometry takes its place from its
        // body, so the position is set last. Lying on the usual ground with its top at 0.5, the
        // box has its centre at 1.0.
        auto* mesh = Own(std::make_unique<GO_Mesh>(), material);
        mesh->mBody = dBodyCreate(physics->mWorld);
        dMass mass;
        dMassSetBoxTotal(&mass, dReal(1), dReal(1), dReal(1), dReal(1));
        dBodySetMass(mesh->mBody, &mass);
        dBodySetData(mesh->mBody, mesh);
        mesh->mGeom = dCreateBox(physics->mSpace, dReal(1), dReal(1), dReal(1));
        dGeomSetBody(mesh->mGeom, mesh->mBody);
        dGeomSetData(mesh->mGeom, mesh);
        mesh->SetPosition(x, y, 0.0f, 0.0f);
        return mesh;
    }

    // A character body: a sphere whose geometry carries no owner.
    GO_Character* Character(float x, float y)
    {
        // Only the body names the character here, so a collision pass has to reach it through the
        // geometry's body. With radius 0.5 the sphere stands on the usual ground at y = 1.0, the
        // same height as the unit box.
        auto owned = std::make_unique<GO_Character>();
        GO_Character* character = owned.get();
        objects.push_back(std::move(owned));
        character->mBody = dBodyCreate(physics->mWorld);
        dMass mass;
        dMassSetSphereTotal(&mass, dReal(1), dReal(0.5));
        dBodySetMass(character->mBody, &mass);
        dBodySetData(character->mBody, character);
        character->mGeom = dCreateSphere(physics->mSpace, dReal(0.5));
        dGeomSetBody(character->mGeom, character->mBody);
        character->SetPosition(x, y, 0.0f, 0.0f);
        return character;
    }

    // A drawn shape made the way a level file's loader makes one: its outline
    // (object-local corners, counter-clockwise), triangle-mesh collision from
    // GO_Mesh::CreatePhysics of kind 0 (a body when the mass is above 0) and
    // its outline placed in the world as the level's point grid takes it.
    GO_Mesh* Drawn(float x, float y, const std::vector<Vector4>& corners, float mass, int32_t material)
    {
        auto* mesh = Own(std::make_unique<GO_Mesh>(), material);
        // Mass and position are set before CreatePhysics, which decides by the mass whether there
        // is a geometry and a body and places them at the object. A mass of -1 leaves both null,
        // so callers must check before using mBody.
        mesh->mMass = mass;
        mesh->mPosition = VectorSet(x, y, 0.0f, 0.0f);
        for (const Vector4& corner : corners)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(kMeshStatic, static_cast<int32_t>(corners.size()), mesh->mlinepoints, false,
                                  true, nullptr, false);
        mesh->CreatePhysics(0);
        water.AddObject(mesh);
        return mesh;
    }

    // Takes half sizes: BoxOutline(6, 0.5) is 12 wide and 1 high. The corners run
    // counter-clockwise from the lower left, the order that Drawn expects.
    static std::vector<Vector4> BoxOutline(float halfWidth, float halfHeight)
    {
        return {VectorSet(-halfWidth, -halfHeight, 0, 0), VectorSet(halfWidth, -halfHeight, 0, 0),
                VectorSet(halfWidth, halfHeight, 0, 0), VectorSet(-halfWidth, halfHeight, 0, 0)};
    }

    // The returned pointer stays good while the list grows, because only the unique_ptr moves and
    // not the mesh. It dies with objects.clear(), so a test that clears the list has to make its
    // objects again.
    GO_Mesh* Own(std::unique_ptr<GO_Mesh> mesh, int32_t material)
    {
        GO_Mesh* raw = mesh.get();
        raw->mMaterialType = material;
        objects.push_back(std::move(mesh));
        return raw;
    }

    // Frames as the game runs them: the contact records cleared, every
    // mesh's own update (which also gives it the grip of its material),
    // then the physics job. A character's own update needs its animation
    // data, so here its pose and velocity are kept as that update would.
    void Run(int frames, const std::function<void()>& eachFrame = nullptr)
    {
        for (int i = 0; i < frames; ++i)
        {
            for (auto& object : objects)
            {
                // Clearing before the pass means that the records seen after Run belong to its
                // last frame only. It also makes that frame's contact a fresh one:
                // mContactContinues is set when a pass finds mHasContact already 1.
                object->mHasContact = 0;
                object->mContactContinues = 0;
                object->mTouchObject = nullptr;
                if (dynamic_cast<GO_Mesh*>(object.get()) != nullptr)
                {
                    object->Update(kFrame);
                }
                else if (object->mBody != nullptr)
                {
                    const dReal* p = dBodyGetPosition(object->mBody);
                    const dReal* v = dBodyGetLinearVel(object->mBody);
                    // The old position is saved before it is overwritten; the other way round,
                    // both would hold the new one.
                    object->mPreviousPosition = object->mPosition;
                    object->mPosition = VectorSet(float(p[0]), float(p[1]), float(p[2]), 0.0f);
                    object->mVelocity = VectorSet(float(v[0]), float(v[1]), float(v[2]), 0.0f);
                }
            }
            // Contacts found here act in the step that follows. The callback therefore sees this
            // frame's contact records together with the velocities those contacts have already
            // changed.
            physics->Collide();
            physics->Step(kFrame);
            if (eachFrame)
            {
                eachFrame();
            }
        }
    }

    // Asks ODE directly, so the height is the one after the last step, while Run copies positions
    // into the objects at the start of a frame. The object must have a body; a Fixed shape has
    // none.
    static double Y(const GameObject* object) { return dBodyGetPosition(object->mBody)[1]; }

    Physics* physics = nullptr;
    WaterProcess water;
    std::vector<std::unique_ptr<GameObject>> objects;
};
} // namespace

TEST(PhysicsStep, IterationsAndWorldCfmFollowTheTuning)
{
    struct Iterations
    {
        float dt;
        int32_t expected;
    };
    // The counts fit dt times 1200 rounded up. 0.01f is a hair under 0.01 and gives 12, while
    // 0.05f is a hair over 0.05 and gives 61 instead of 60. The smallest step still gets one
    // iteration.
    for (const Iterations& c : {Iterations{1.0f / 60.0f, 21}, Iterations{0.02f, 24}, Iterations{0.01f, 12},
                                Iterations{0.05f, 61}, Iterations{0.0001f, 1}})
    {
        EXPECT_EQ(Physics::IterationsFor(c.dt), c.expected) << c.dt;
    }
    // The tuning value is a negative power of ten: 1 gives 0.1 and 8 gives 1e-8. Small and
    // negative values switch the softness off, so 0.89 gives 0 and not about 0.13, and a huge
    // exponent ends at 0 as well.
    EXPECT_EQ(Physics::WorldCFM(0.89f), 0.0f);
    EXPECT_EQ(Physics::WorldCFM(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Physics::WorldCFM(1.0f), 0.1f);
    EXPECT_NEAR(Physics::WorldCFM(8.0f), 1.0e-8f, 1.0e-13f);
    EXPECT_EQ(Physics::WorldCFM(1.0e9f), 0.0f);
}

TEST_F(PhysicsFixture, GravityWaitsForTheLevelAndTheEditorsSwitch)
{
    Editor editor;
    gEditor = &editor;
    Level level;
    gLevel = &level;
    dVector3 g;

    struct Case
    {
        bool active;
        bool gravityOn;
        int32_t countdown;
        double expected;
    };
    // Gravity is on only with a countdown of 0 and with the editor either inactive or switched to
    // gravity. The first row shows that an inactive editor's switch is ignored, the last that a
    // running countdown wins over the switch.
    const Case cases[] = {
        {false, false, 0, -53.0}, {true, false, 0, 0.0}, {true, true, 0, -53.0},
        {false, false, 4, 0.0},   {true, true, 1, 0.0},
    };
    for (const Case& c : cases)
    {
        editor.mActive = c.active;
        editor.mGravityOn = c.gravityOn;
        level.mRebindCountdown = c.countdown;
        // Step writes gravity into the world on each call, so a change of the editor or the level
        // takes effect without making the world again.
        physics->Step(kFrame);
        dWorldGetGravity(physics->mWorld, g);
        EXPECT_NEAR(g[1], c.expected, 1e-9) << c.active << c.gravityOn << c.countdown;
    }
    // 53 times 0.45 is 23.85 downwards. The tolerance is wider than above because 0.45f is not
    // exactly 0.45. The same step also carries the world's softness and error correction over from
    // the tuning.
    gGravityScale = 0.45f;
    level.mRebindCountdown = 0;
    editor.mActive = false;
    physics->Step(kFrame);
    dWorldGetGravity(physics->mWorld, g);
    EXPECT_NEAR(g[1], -53.0 * 0.45, 1e-4);
    EXPECT_NEAR(dWorldGetCFM(physics->mWorld), 1e-8, 1e-13);
    EXPECT_NEAR(dWorldGetERP(physics->mWorld), 0.5, 1e-9);
}

TEST_F(PhysicsFixture, AStepOfZeroMovesNothingAndTheWorldCanBeMadeAgain)
{
    GO_Mesh* box = Box(0.0f, 5.0f, kMaterialWood);
    dBodySetLinearVel(box->mBody, dReal(1), dReal(0), dReal(0));
    physics->Collide();
    // A step of zero must keep the velocity as well as the position: the next real step moves the
    // box although nothing pushes it again. Later tests use Step(0) to finish a pass and keep
    // their overlaps unchanged.
    physics->Step(0.0f);
    EXPECT_DOUBLE_EQ(dBodyGetPosition(box->mBody)[0], 0.0);
    physics->Step(kFrame);
    EXPECT_GT(dBodyGetPosition(box->mBody)[0], 0.0);

    // The box's body belongs to the old world and has to go before that world does.
    objects.clear();
    physics->Shutdown();
    Editor editor;
    // The editor must be known before Initialize, since that is when its joints are made.
    gEditor = &editor;
    physics->Initialize();
    EXPECT_NE(physics->mWorld, nullptr);
    EXPECT_NE(physics->mPlane2D, nullptr);
    EXPECT_NE(editor.mJoint, nullptr) << "the editor's own joints are made in the new world";
    EXPECT_EQ(dJointGetType(editor.mJoint), dJointTypeHinge);
}

TEST_F(PhysicsFixture, ABoxDroppedOnAFixedShapeComesToRestInThePlayPlane)
{
    GO_Mesh* ground = Fixed(0.0f, 0.0f, 20.0f, 1.0f, kMaterialEarth);
    GO_Mesh* box = Box(0.0f, 4.0f, kMaterialWood);
    // The starting speed of 2 along z and the spin about x and y would carry the box out of the
    // play plane; this joint is what has to bring z back to 0.
    dJointAttach(physics->mPlane2D, box->mBody, nullptr);
    dBodySetLinearVel(box->mBody, dReal(0.5), dReal(0), dReal(2));
    dBodySetAngularVel(box->mBody, dReal(3), dReal(1), dReal(0.5));

    // Three seconds are enough to land and calm down. The ground's top is at 0.5 and the box's
    // half height is 0.5, so its centre ends at 1.0.
    Run(180);
    EXPECT_NEAR(Y(box), 1.0, 0.05);
    EXPECT_NEAR(dBodyGetPosition(box->mBody)[2], 0.0, 1e-3);
    const dReal* v = dBodyGetLinearVel(box->mBody);
    EXPECT_NEAR(v[1], 0.0, 0.05);

    // One pass: the records of a fresh contact.
    Run(1);
    EXPECT_EQ(box->mHasContact, 1);
    EXPECT_EQ(box->mContactContinues, 0);
    EXPECT_EQ(ground->mHasContact, 1);
    // The normal's direction depends on which of the two geometries comes first in the pair, so
    // only its size along y is checked. The geometry record below accepts either order for the
    // same reason.
    EXPECT_NEAR(std::abs(box->mContactNormal.y), 1.0f, 1e-3f);
    EXPECT_NEAR(box->mContactNormal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(box->mContactPoint.y, 0.5f, 0.05f);
    EXPECT_EQ(box->mContactPoint.z, 0.0f);
    EXPECT_EQ(box->mTouchObject, ground);
    EXPECT_EQ(ground->mTouchObject, box);
    EXPECT_TRUE(box->mLastContactGeom.g1 == box->mGeom || box->mLastContactGeom.g2 == box->mGeom);

    // A second pass in the same frame continues the contact.
    physics->Collide();
    // Nothing cleared mHasContact between the two passes, so this pass sees the contact as an old
    // one.
    EXPECT_EQ(box->mContactContinues, 1);
    physics->Step(kFrame);
}

TEST_F(PhysicsFixture, RubberBouncesWhereWoodSettles)
{
    // Returns the highest upward speed after the first touch. The list is cleared first, so the
    // ground and box of the previous material cannot take part in the second run.
    auto peakRebound = [this](int32_t material) {
        objects.clear();
        Fixed(0.0f, 0.0f, 20.0f, 1.0f, material);
        GO_Mesh* box = Box(0.0f, 6.0f, material);
        double peak = 0.0;
        bool landed = false;
        Run(120, [&] {
            double vy = dBodyGetLinearVel(box->mBody)[1];
            // mHasContact is cleared every frame and is 0 again once the box is in the air, so the
            // landing has to be remembered here for the rebound to count.
            landed = landed || box->mHasContact != 0;
            if (landed && vy > peak)
            {
                peak = vy;
            }
        });
        return peak;
    };
    double rubber = peakRebound(kMaterialRubber);
    double wood = peakRebound(kMaterialWood);
    // Falling 5 units at 53 units/s^2 hits at about 23 units/s.
    EXPECT_GT(rubber, 10.0);
    EXPECT_LT(wood, 0.5 * rubber);
}

TEST_F(PhysicsFixture, FilteredPairsPassThroughEachOther)
{
    struct Case
    {
        const char* name;
        std::function<void(GO_Mesh* ground, GO_Mesh* box)> setup;
        bool passes;
    };
    // The boxes start as a wood pair that collides, and setup then changes only what the row is
    // about. Some rules need both sides, as with pinned shapes and ropes, while for others one
    // side is enough. Each such pair has a row for both outcomes, so a rule that became too broad
    // or too narrow would show.
    const Case cases[] = {
        {"plain pair", [](GO_Mesh*, GO_Mesh*) {}, false},
        {"depth 1.0 meets 0.9", [](GO_Mesh* g, GO_Mesh* b) { g->mDepth = 1.0f; b->mDepth = 0.9f; }, false},
        {"depth 0.9 and 1.1", [](GO_Mesh* g, GO_Mesh* b) { g->mDepth = 1.1f; b->mDepth = 0.9f; }, true},
        {"both pinned", [](GO_Mesh* g, GO_Mesh* b) { g->mPinned = 1; b->mPinned = 1; }, true},
        {"one pinned", [](GO_Mesh* g, GO_Mesh*) { g->mPinned = 1; }, false},
        {"no-contact flag", [](GO_Mesh*, GO_Mesh* b) { b->mNoContact = 1; }, true},
        {"collides flag off", [](GO_Mesh* g, GO_Mesh*) { g->mContactsOn = 0; }, true},
        {"path object", [](GO_Mesh* g, GO_Mesh*) { g->mPathObject = 1; }, true},
        {"character disc", [](GO_Mesh*, GO_Mesh* b) { b->mCharacterMeshMark = 1; }, true},
        {"part object", [](GO_Mesh* g, GO_Mesh*) { g->mMeshType = kMeshPart; }, true},
        {"two ropes", [](GO_Mesh* g, GO_Mesh* b) { g->mIsRope = true; b->mIsRope = true; }, true},
        {"one rope", [](GO_Mesh*, GO_Mesh* b) { b->mIsRope = true; }, false},
        {"part material", [](GO_Mesh* g, GO_Mesh*) { g->mMaterialType = 35; }, true},
        {"sharp through wood", [](GO_Mesh*, GO_Mesh* b) { b->mMaterialType = kMaterialSharp; }, true},
        {"sharp on diamond", [](GO_Mesh* g, GO_Mesh* b) { g->mMaterialType = 4; b->mMaterialType = kMaterialSharp; },
         false},
    };
    for (const Case& c : cases)
    {
        objects.clear();
        GO_Mesh* ground = Fixed(0.0f, 0.0f, 20.0f, 1.0f, kMaterialWood);
        GO_Mesh* box = Box(0.0f, 3.0f, kMaterialWood);
        c.setup(ground, box);
        // In 1.5 seconds a free fall covers about 0.5 * 53 * 1.5 * 1.5 = 60 units, so a box that
        // passes is far below -5. One that is stopped sits at 1.0, and the two outcomes cannot be
        // confused.
        Run(90);
        if (c.passes)
        {
            EXPECT_LT(Y(box), -5.0) << c.name;
        }
        else
        {
            EXPECT_NEAR(Y(box), 1.0, 0.1) << c.name;
        }
    }
}

TEST_F(PhysicsFixture, SharpObjectsMarkTheirContactsAndCutPictureObjects)
{
    GO_Mesh* diamond = Fixed(0.0f, 0.0f, 20.0f, 1.0f, 4);
    GO_Mesh* blade = Box(0.0f, 2.0f, kMaterialSharp);
    Run(30);
    // The mark tells the two outcomes apart: 1 when the blade meets something harder and is
    // stopped, 2 when it goes through softer material. Only the blade carries it, not the shape it
    // hits.
    EXPECT_EQ(blade->mSharpContact, 1) << "diamond is harder than the blade";
    EXPECT_EQ(diamond->mSharpContact, 0);

    objects.clear();
    Fixed(0.0f, 0.0f, 20.0f, 1.0f, kMaterialWood);
    blade = Box(0.0f, 2.0f, kMaterialSharp);
    // Wood does not hold the blade, which falls some 6.6 units in this half second and is below
    // the ground by the end. The mark it got on the way through is still there.
    Run(30);
    EXPECT_EQ(blade->mSharpContact, 2);

    objects.clear();
    GO_Mesh* picture = Fixed(0.0f, 0.0f, 20.0f, 1.0f, kMaterialWood);
    // With this value the ground counts as a picture object, which a blade does not just pass: its
    // health drops to 0 or less and its remove code becomes 1.
    picture->mPicObject = 2;
    Box(0.0f, 2.0f, kMaterialSharp);
    Run(30);
    EXPECT_LE(picture->mHealth, 0.0f);
    EXPECT_EQ(picture->mRemoveCode, 1);
}

TEST_F(PhysicsFixture, CharactersAndMeshesFollowTheirOwnRules)
{
    struct Case
    {
        const char* name;
        std::function<void(GO_Mesh* mesh, GO_Character* character)> setup;
        bool stands;
    };
    // Rubber needs two things to carry a character: it must be the surface the character is
    // attached to, and its anchor state must be 0. The three rubber rows take these away one at a
    // time. The last three rows leave the ground alone and change only the character.
    const Case cases[] = {
        {"plain ground", [](GO_Mesh*, GO_Character*) {}, true},
        {"lever", [](GO_Mesh* m, GO_Character*) { m->mDeviceType = 6; }, false},
        {"rubber, free", [](GO_Mesh* m, GO_Character*) { m->mMaterialType = kMaterialRubber; }, false},
        {"rubber, clinging",
         [](GO_Mesh* m, GO_Character* c) {
             m->mMaterialType = kMaterialRubber;
             c->mAttachedSurface = m;
         },
         true},
        {"rubber, anchored",
         [](GO_Mesh* m, GO_Character* c) {
             m->mMaterialType = kMaterialRubber;
             m->mAnchorState = 1;
             c->mAttachedSurface = m;
         },
         false},
        {"star power", [](GO_Mesh*, GO_Character* c) { c->mBurrowTimer = 5.0f; }, false},
        {"last pusher", [](GO_Mesh* m, GO_Character* c) { c->mLastPusher = m; }, false},
        {"just launched", [](GO_Mesh*, GO_Character* c) {
             c->mLaunchTimer = 0.0f;
             c->mLaunchPoint = VectorSet(0.0f, 3.0f, 0.0f, 0.0f);
         }, false},
    };
    for (const Case& c : cases)
    {
        objects.clear();
        GO_Mesh* ground = Fixed(0.0f, 0.0f, 20.0f, 1.0f, kMaterialWood);
        GO_Character* character = Character(0.0f, 2.0f);
        c.setup(ground, character);
        // After one second of free fall the character would be about 26 units down, well past the
        // -3 checked below.
        Run(60);
        if (c.stands)
        {
            EXPECT_NEAR(Y(character), 1.0, 0.1) << c.name;
            // A contact is recorded on both sides, the mesh on the character and the character on
            // the mesh. The contact point is at 0.5, the ground's top, and not at the sphere's
            // centre at 1.0.
            EXPECT_EQ(character->mTouchMesh, ground) << c.name;
            EXPECT_EQ(ground->mTouchingCharacter, character) << c.name;
            EXPECT_EQ(character->mMeshContact, 1) << c.name;
            EXPECT_NEAR(character->mMeshContactPoint.y, 0.5f, 0.05f) << c.name;
        }
        else
        {
            EXPECT_LT(Y(character), -3.0) << c.name;
        }
    }
}

TEST_F(PhysicsFixture, StarPowerHurtsEnemiesAndSwapModePlayersPassEachOther)
{
    Level level;
    gLevel = &level;
    GO_Character* hero = Character(0.0f, 0.0f);
    // The centres are 0.6 apart with radii of 0.5, so the spheres overlap by 0.4 from the start
    // and one pass is enough.
    GO_Character* enemy = Character(0.6f, 0.0f);
    enemy->mIsAI = 1;
    hero->mBurrowTimer = 3.0f;
    physics->Collide();
    // Only the other character pays: the enemy drops to -100 in a single pass while the hero,
    // whose timer is running, keeps 100.
    EXPECT_FLOAT_EQ(enemy->mHealth, -100.0f);
    EXPECT_FLOAT_EQ(hero->mHealth, 100.0f);
    physics->Step(kFrame);

    level.mPlayMode = 1;
    enemy->mIsAI = 0;
    hero->mBurrowTimer = 0.0f;
    // The record is reset by hand because no Run does it here; a value left from the pass above
    // would look like a new touch.
    hero->mHasContact = 0;
    physics->Collide();
    EXPECT_EQ(hero->mHasContact, 0) << "two players in swap mode never touch";
    physics->Step(kFrame);
}

TEST_F(PhysicsFixture, AWalkingCharacterPushesTheLeversMovingPart)
{
    // A lever: two parts joined through a joint object whose list holds both.
    GO_Mesh* base = Fixed(0.0f, 0.0f, 2.0f, 1.0f, kMaterialMetal);
    // The character's right edge at -0.7 reaches into the base, whose left edge is at -1. The
    // handle begins at 1.5 and touches neither, so the push can reach it only by way of the
    // joint's links.
    GO_Mesh* handle = Box(2.0f, 0.0f, kMaterialMetal);
    GameObject joint;
    base->mDeviceType = 6;
    base->mPicIndex = 0;
    handle->mDeviceType = 6;
    handle->mPicIndex = 1;
    for (GO_Mesh* part : {base, handle})
    {
        // The pass has to walk from the touched base to the joint and from there to the other
        // part, so links are needed in both directions. Device type 6 makes both parts a lever,
        // and the picture index tells the base, 0, from the moving part, 1.
        part->mJointsLinked.push_back(new ObjectLink{&joint, 9});
        joint.mJointsLinked.push_back(new ObjectLink{part, part->mUID});
    }
    GO_Character* character = Character(-1.2f, 0.0f);
    // Run would not set the centre and has not run anyway, so position, speed and age are filled
    // in by hand before the single pass.
    character->mCentre = character->mPosition;
    character->mVelocity = VectorSet(5.0f, 0.0f, 0.0f, 0.0f);
    character->mAgeTimer = 2.0f;

    physics->Collide();
    // The force recorded on the handle equals the character's speed along x.
    EXPECT_FLOAT_EQ(handle->mLastForce.x, 5.0f);
    EXPECT_EQ(character->mMeshContact, 0) << "a lever never takes contacts from a character";

    // Cleared so that the 5 from the first pass cannot pass for, or hide, the result of the
    // second.
    handle->mLastForce = {};
    character->mIsAI = 1;
    physics->Collide();
    EXPECT_FLOAT_EQ(handle->mLastForce.x, 0.0f) << "computer-controlled characters leave levers alone";
    physics->Step(kFrame);
}

TEST_F(PhysicsFixture, TheEditorsShapeOperationsKeepMarkedObjectsApart)
{
    Editor editor;
    EditorPage_Static page;
    editor.mStaticPage = &page;
    gEditor = &editor;
    GO_Mesh* a = Box(0.0f, 0.0f, kMaterialWood);
    GO_Mesh* b = Box(0.5f, 0.0f, kMaterialWood);
    // Only one of the two overlapping boxes is marked, which is enough to keep the pair apart.
    a->mSelectionMark = 1;

    struct Case
    {
        int32_t operation;
        bool rope;
        bool touches;
    };
    // Join, Weld and Boolean keep marked shapes apart; ropes meet them still.
    for (const Case& c : {Case{kAlterIntersect, false, true}, Case{kAlterJoin, false, false},
                          Case{kAlterWeld, false, false}, Case{kAlterBoolean, false, false},
                          Case{kAlterWeld, true, true}})
    {
        page.mAlterOperation = c.operation;
        b->mIsRope = c.rope;
        a->mHasContact = 0;
        physics->Collide();
        EXPECT_EQ(a->mHasContact, c.touches ? 1 : 0) << c.operation << c.rope;
        // Finishes the pass without moving anything, so the boxes still overlap by half a unit in
        // the next row.
        physics->Step(0.0f);
    }
}

TEST_F(PhysicsFixture, RigidlyLinkedBodiesDoNotCollide)
{
    Editor editor;
    gEditor = &editor;
    // Unit boxes 0.5 apart overlap, so without the link between them they would touch in the first
    // pass.
    GO_Mesh* a = Box(0.0f, 0.0f, kMaterialWood);
    GO_Mesh* b = Box(0.5f, 0.0f, kMaterialWood);
    GameObject weld;
    weld.mMeshType = kMeshPart;
    weld.mJointType = 4;
    // The boxes are not linked to each other but through the part in the middle, so the pass has
    // to follow two links to find that they are joined.
    a->LinkMutual(&weld);
    weld.LinkMutual(b);

    physics->Collide();
    EXPECT_EQ(a->mHasContact, 0);
    physics->Step(0.0f);

    // A pin of strength 0 is a loose joint: the bodies touch again.
    weld.mJointType = 0;
    physics->Collide();
    EXPECT_EQ(a->mHasContact, 1);
    physics->Step(0.0f);
    // The part is a local while the boxes live on in the fixture, so the links are taken out
    // before it goes away and leaves them pointing at nothing.
    a->Unlink(&weld, true);
    weld.Unlink(b, true);
}

TEST_F(PhysicsFixture, TwoFixedShapesNeverMeet)
{
    // The first spans x from -2 to 2 and the second from -1 to 3, so they overlap by 3 units.
    // Neither has a body that could be pushed apart, and the pair must leave no record at all.
    GO_Mesh* a = Fixed(0.0f, 0.0f, 4.0f, 1.0f, kMaterialWood);
    GO_Mesh* b = Fixed(1.0f, 0.0f, 4.0f, 1.0f, kMaterialWood);
    physics->Collide();
    EXPECT_EQ(a->mHasContact, 0);
    EXPECT_EQ(b->mHasContact, 0);
    EXPECT_EQ(a->mTouchObject, nullptr);
    physics->Step(kFrame);
}

TEST_F(PhysicsFixture, TheMassDecidesTheCollisionWhateverTheKind)
{
    struct Case
    {
        int32_t kind;
        int32_t meshType;
        float mass;
        float jointStrength;
        bool geometry;
        bool body;
    };
    // The kind the callers pass changes nothing: -1 gives no collision, 0 or
    // less fixed geometry, above 0 a body.
    const Case cases[] = {
        {GO_Mesh::kPhysicsStatic, kMeshStatic, 1.0f, 0.0f, true, true},
        {0, kMeshStatic, 1.0f, 0.0f, true, true},
        {GO_Mesh::kPhysicsStatic, kMeshStatic, 0.0f, 0.0f, true, false},
        {0, kMeshStatic, 0.0f, 0.0f, true, false},
        {GO_Mesh::kPhysicsStatic, kMeshPart, 0.5f, 0.0f, true, true},
        {0, kMeshDynamic, 0.5f, 0.0f, true, true},
        {0, kMeshStatic, -0.5f, 0.0f, true, false},
        // Mass -1: nothing collides with it.
        {0, kMeshStatic, -1.0f, 0.0f, false, false},
        {GO_Mesh::kPhysicsStatic, kMeshStatic, -1.0f, 0.0f, false, false},
        // A joint part with a strength holds its joint, no collision.
        {GO_Mesh::kPhysicsStatic, kMeshPart, 0.0f, 2.0f, false, false},
        {0, kMeshPart, 0.5f, 2.0f, false, false},
        // A character's discs follow the character.
        {0, kMeshNoPhysics, 0.5f, 0.0f, false, false},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", mesh type " << c.meshType << ", mass " << c.mass
                                        << ", strength " << c.jointStrength);
        // Built step by step instead of through Drawn, which always uses the static mesh type and
        // kind 0; here both vary.
        auto* mesh = Own(std::make_unique<GO_Mesh>(), kMaterialEarth);
        mesh->mMass = c.mass;
        mesh->mJointStrength = c.jointStrength;
        mesh->mPosition = VectorSet(x, 10.0f, 0.0f, 0.0f);
        // The shapes are 2 wide and stay alive together, so they are set 10 apart.
        x += 10.0f;
        for (const Vector4& corner : BoxOutline(1.0f, 1.0f))
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(c.meshType, 4, mesh->mlinepoints, false, true, nullptr, false);
        mesh->CreatePhysics(c.kind);
        EXPECT_EQ(mesh->mGeom != nullptr, c.geometry);
        EXPECT_EQ(mesh->mBody != nullptr, c.body);
        if (mesh->mGeom != nullptr)
        {
            EXPECT_EQ(dGeomGetData(mesh->mGeom), mesh);
            const dReal* at = dGeomGetPosition(mesh->mGeom);
            EXPECT_NEAR(at[0], mesh->mPosition.x, 1e-6) << "placed at the object";
            EXPECT_NEAR(at[1], 10.0, 1e-6);
        }

        // A save writes a shape made without a body as fixed, whatever
        // painting later makes it weigh.
        mesh->SetMass(c.body ? c.mass : 0.7f);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Level");
        document.InsertEndChild(root);
        mesh->SaveXml(root);
        ASSERT_NE(root->FirstChildElement("GO_Mesh"), nullptr);
        // The default of -99 matches none of the expected masses, so a missing attribute fails the
        // test too.
        const float written = root->FirstChildElement("GO_Mesh")->FloatAttribute("mass", -99.0f);
        // Traced for the rows without a body: the joint part made with 0.5 is written as the
        // painted 0.7, a mass of 0 or -0.5 is written as 0, and -1 is written as -1. Only the mass
        // at creation chooses between them.
        float expected = c.mass > 0.0f ? 0.7f : 0.0f; // made without a body although it weighed something
        if (c.body)
        {
            expected = c.mass;
        }
        else if (c.mass == -1.0f)
        {
            expected = -1.0f; // a ghost stays a ghost
        }
        EXPECT_FLOAT_EQ(written, expected);
    }
}

TEST_F(PhysicsFixture, TheCollisionIndicesAreTheDrawnBandsAndTheOutlineIsARingAgain)
{
    // A pentagon whose ring links an edit left broken.
    auto* mesh = Own(std::make_unique<GO_Mesh>(), kMaterialEarth);
    mesh->mMass = 0.0f;
    const std::vector<Vector4> corners = {VectorSet(-2, -1, 0, 0), VectorSet(2, -1, 0, 0), VectorSet(2, 1, 0, 0),
                                          VectorSet(0, 2, 0, 0), VectorSet(-2, 1, 0, 0)};
    for (const Vector4& corner : corners)
    {
        LinePoint* point = AllocLinePoint(mesh);
        point->mPos = corner;
        mesh->mlinepoints.push_back(point);
    }
    mesh->BuildFromLinePoints(kMeshStatic, 5, mesh->mlinepoints, false, true, nullptr, false);
    // One missing and one wrong link are enough to stop a walk round the outline. CreatePhysics
    // must rebuild the ring from the order of mlinepoints and not trust the links it finds.
    mesh->mlinepoints[2]->mNext = nullptr;
    mesh->mlinepoints[4]->mPrev = mesh->mlinepoints[1];
    mesh->CreatePhysics(0);
    ASSERT_NE(mesh->mGeom, nullptr);
    // Five points give 5 * 6 = 30 indices, two triangles for the wall at each point. The 30 in the
    // next check is a count of floats: 5 points with two vertices of three coordinates.
    ASSERT_EQ(mesh->mindices.size(), 30u) << "six per point; the picture quad is left out";
    ASSERT_EQ(mesh->mTriVertices.size(), 30u) << "two vertices per point";
    const auto* band = static_cast<const uint16_t*>(mesh->mMesh->mShadows[kMeshIndices]);
    // The loop ends with the collision indices, not with the drawn buffer, because the picture
    // quad is not part of the collision.
    for (size_t i = 0; i < mesh->mindices.size(); ++i)
    {
        EXPECT_EQ(mesh->mindices[i], band[i]) << "index " << i;
    }
    const size_t n = mesh->mlinepoints.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The ring wraps: after point 4 comes 5 % 5 = 0, and before point 0 comes (0 + 5 - 1) % 5
        // = 4. Adding n first keeps the unsigned index from going below zero.
        EXPECT_EQ(mesh->mlinepoints[i]->mNext, mesh->mlinepoints[(i + 1) % n]) << i;
        EXPECT_EQ(mesh->mlinepoints[i]->mPrev, mesh->mlinepoints[(i + n - 1) % n]) << i;
    }
}

TEST_F(PhysicsFixture, ABoxFallsThroughAGhostStopsOnFixedGeometryAndABodyComesToRest)
{
    gPhysicsSettleFrames = 10;
    struct Case
    {
        float floorMass;
        bool boxStopsOnFloor;
    };
    // A floor of mass -1 has no geometry, one of mass 0 stays fixed, and one of mass 0.5 has a
    // body and drops away. The box falls in the first and last case, but for different reasons.
    for (const Case& c : {Case{-1.0f, false}, Case{0.0f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(testing::Message() << "floor mass " << c.floorMass);
        objects.clear();
        // The ground far below, the floor under test and a box over it.
        Drawn(0.0f, -10.0f, BoxOutline(30.0f, 1.0f), 0.0f, kMaterialEarth);
        GO_Mesh* floor = Drawn(0.0f, 0.0f, BoxOutline(6.0f, 0.5f), c.floorMass, kMaterialEarth);
        GO_Mesh* box = Drawn(0.0f, 4.0f, BoxOutline(1.0f, 1.0f), 0.5f, kMaterialWood);
        ASSERT_NE(box->mBody, nullptr);
        EXPECT_EQ(floor->mGeom != nullptr, c.floorMass != -1.0f);
        EXPECT_EQ(floor->mBody != nullptr, c.floorMass > 0.0f);
        // Four seconds leave time to fall to the ground and come to rest. Its drawn top is at -9,
        // so the 2-high box ends near -8, or near -7 on top of the fallen floor, both below -5. On
        // the fixed floor it stays near 1.5. The wall offsets add a little to each height.
        Run(240);
        const double y = Y(box);
        if (c.boxStopsOnFloor)
        {
            EXPECT_GT(y, 0.5) << "the box rests on the floor";
        }
        else
        {
            EXPECT_LT(y, -5.0) << "the box fell past the floor's place";
        }
        EXPECT_LT(std::hypot(dBodyGetLinearVel(box->mBody)[0], dBodyGetLinearVel(box->mBody)[1]), 0.05)
            << "and came to rest";
        // Lying still, a plain shape's body is put to rest by the step.
        EXPECT_TRUE(box->mResting);
        // Checked in both places because they must agree: the object's own flag and ODE's disabled
        // state. A body that is merely slow would pass the speed check above but not these.
        EXPECT_EQ(dBodyIsEnabled(box->mBody), 0);
        if (floor->mBody != nullptr)
        {
            EXPECT_LT(Y(floor), -7.0) << "a floor with a body fell onto the ground";
            EXPECT_LT(std::hypot(dBodyGetLinearVel(floor->mBody)[0], dBodyGetLinearVel(floor->mBody)[1]), 0.05);
            EXPECT_TRUE(floor->mResting);
            EXPECT_EQ(dBodyIsEnabled(floor->mBody), 0);
        }
    }
}

TEST_F(PhysicsFixture, TheCollisionWallsStandOffTheOutlineBySizeAndKind)
{
    struct Case
    {
        float half;
        int32_t picture;
        float offset;
    };
    // Radius 1.0 (a square of half side 0.7071), radius 0.5.
    const float unitHalf = 1.0f / std::sqrt(2.0f);
    // The large shape's walls stand 0.3 outside the outline and the small one's 0.1 inside it. The
    // third row has the large size again but is a picture object, so its walls lie exactly on the
    // outline.
    const Case cases[] = {{unitHalf, -1, 0.3f}, {0.5f / std::sqrt(2.0f), -1, -0.1f}, {unitHalf, 3, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "half " << c.half << ", picture " << c.picture);
        auto* mesh = Own(std::make_unique<GO_Mesh>(), kMaterialEarth);
        mesh->mMass = 0.0f;
        mesh->mPicObject = c.picture;
        for (const Vector4& corner : BoxOutline(c.half, c.half))
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(kMeshStatic, 4, mesh->mlinepoints, false, true, nullptr, false);
        mesh->CreatePhysics(-1);
        ASSERT_NE(mesh->mGeom, nullptr);
        EXPECT_NEAR(mesh->CollisionWallOffset(), c.offset, 1e-6);
        // Each wall vertex lies the offset out along its point's normal, at
        // depth -1 and +1.
        for (size_t i = 0; i < mesh->mlinepoints.size(); ++i)
        {
            const LinePoint* p = mesh->mlinepoints[i];
            // Six floats belong to a point: x, y and z of the vertex at depth -1, then the same
            // for depth +1. That makes v[2] and v[5] the two depths.
            const float* v = &mesh->mTriVertices[i * 6];
            EXPECT_NEAR(v[0], p->mPos.x + c.offset * p->mNormal.x, 1e-5);
            EXPECT_NEAR(v[1], p->mPos.y + c.offset * p->mNormal.y, 1e-5);
            EXPECT_FLOAT_EQ(v[2], -1.0f);
            EXPECT_FLOAT_EQ(v[5], 1.0f);
            // A corner's normal points straight away from the centre, so the distance from the
            // centre changes by the whole offset: 1.0 becomes 1.3 and 0.5 becomes 0.4. This also
            // catches a normal that points inwards.
            const float out = std::hypot(v[0], v[1]) - std::hypot(p->mPos.x, p->mPos.y);
            EXPECT_NEAR(out, c.offset, 1e-4) << "corner " << i << " moved along its diagonal normal";
        }
    }
}

TEST_F(PhysicsFixture, ADrawnBoxRestsOnADrawnSlopeByItsMaterialsGripAndSlidesOnIce)
{
    // A level load applies the masses of its new bodies.
    gPhysicsSettleFrames = 10;
    struct Case
    {
        const char* name;
        int32_t material;
        bool rests;
    };
    for (const Case& c : {Case{"earth", kMaterialEarth, true}, Case{"ice", kMaterialIce, false}})
    {
        objects.clear();
        // A slope rising one unit in four, and a box dropped onto it.
        Drawn(0.0f, 0.0f, {VectorSet(-20, -5, 0, 0), VectorSet(20, -5, 0, 0), VectorSet(20, 5, 0, 0)}, 0.0f,
              c.material);
        GO_Mesh* box = Drawn(8.0f, 6.0f, BoxOutline(1.5f, 1.5f), 0.5f, c.material);
        ASSERT_NE(box->mBody, nullptr) << c.name;
        Run(120);
        const double x = dBodyGetPosition(box->mBody)[0];
        const double y = dBodyGetPosition(box->mBody)[1];
        EXPECT_LT(y, 6.0) << c.name << ": it fell onto the slope";
        // The grip comes from the material table through the mesh's own update, which Run calls;
        // with Collide and Step alone it would not be refreshed.
        EXPECT_FLOAT_EQ(box->mContactFriction, gMaterialTypes[c.material].friction) << c.name;
        // The first two seconds cover the fall and the settling. Only this last second is
        // measured, so the drop itself does not count as sliding.
        Run(60);
        const double moved = std::hypot(dBodyGetPosition(box->mBody)[0] - x, dBodyGetPosition(box->mBody)[1] - y);
        if (c.rests)
        {
            EXPECT_LT(moved, 0.05) << c.name;
            // Lying flat means the slope's own angle, atan(0.25), about 0.245 radians. A box that
            // stopped on one corner would fail here although it does not move.
            EXPECT_NEAR(box->mAngles.z, std::atan(0.25), 0.02) << c.name << ": lying flat on the slope";
        }
        else
        {
            EXPECT_GT(moved, 1.0) << c.name;
            EXPECT_LT(dBodyGetPosition(box->mBody)[0], x) << c.name << ": down the slope";
        }
    }
}

TEST_F(PhysicsFixture, AJointedBodyPassesThroughTheFixedShapeItsJointHoldsItTo)
{
    struct Case
    {
        const char* name;
        float anchorX;
        float anchorY;
        // 0 no joint, 1 a joint to the world, 2 the same with the post in the
        // part's links as a level file may hold it, 3 a joint to another body,
        // 4 the post in the links of a part whose joint lets go of the plank.
        int32_t joint;
        bool touches;
    };
    // The plank lies across the post's top at y = 5 and overlaps it in all rows. What exempts the
    // pair is a joint to the world that either sits within the post's walls or has the post among
    // its part's links. At 5.2 the anchor is above the drawn edge but still inside the wall, which
    // stands off the outline.
    const Case cases[] = {
        {"no joint", 0.0f, 5.0f, 0, true},
        {"to the world on the post's top edge", 0.0f, 5.0f, 1, false},
        {"to the world inside the post", 0.0f, 3.0f, 1, false},
        {"to the world within the post's walls", 0.0f, 5.2f, 1, false},
        {"to the world beside the post", 3.0f, 5.0f, 1, true},
        {"linking the post", 3.0f, 5.0f, 2, false},
        {"to another body on the post's edge", 0.0f, 5.0f, 3, true},
        {"linking the post, holding nothing", 3.0f, 5.0f, 4, true},
    };
    for (const Case& c : cases)
    {
        objects.clear();
        GO_Mesh* post = Drawn(0.0f, 0.0f, BoxOutline(0.5f, 5.0f), 0.0f, kMaterialEarth);
        GO_Mesh* plank = Drawn(0.0f, 5.0f, BoxOutline(8.0f, 0.5f), 0.4f, kMaterialEarth);
        // Its lower edge is at 8 and the plank's upper edge at 5.5, so this body never touches
        // anything; it only serves as the other end of a joint.
        GO_Mesh* other = Drawn(0.0f, 9.0f, BoxOutline(1.0f, 1.0f), 0.4f, kMaterialEarth);
        auto* part = Own(std::make_unique<GO_Mesh>(), kMaterialEarth);
        part->mMeshType = kMeshPart;
        // The part's position stands for the joint's anchor, so it is set before the joint is
        // attached.
        part->SetPosition(c.anchorX, c.anchorY, 0.0f, 0.0f);
        part->mJoint = dJointCreateHinge(physics->mWorld, nullptr);
        if (c.joint == 2 || c.joint == 4)
        {
            part->AddLink(post);
        }
        if (c.joint > 0)
        {
            part->AttachJoint(plank, c.joint == 3 ? other : nullptr);
        }
        if (c.joint == 4)
        {
            // The joint still exists but holds no body, so the link to the post alone must not
            // exempt the plank.
            dJointAttach(part->mJoint, nullptr, nullptr);
        }
        physics->Collide();
        // The contact is checked from both sides, and the third body must stay free of records, so
        // a wrong pairing cannot be taken for the right one.
        EXPECT_EQ(plank->mTouchObject == post, c.touches) << c.name;
        EXPECT_EQ(post->mHasContact, c.touches ? 1 : 0) << c.name;
        EXPECT_EQ(other->mHasContact, 0) << c.name;
        physics->Step(0.0f);
    }
}

// A character's sphere on a wall of finely spaced points and a shape whose
// jagged base crosses that wall two dozen times: ODE's triangle-mesh tests
// keep what they find (the triangles a sphere touches, the pairs of
// triangles that cross) in lists of the library's own, which a world keeps
// room for from its start. A collision pass finding many more than a level
// usually does allocates nothing, in the first world and in one made again
// as the next level's start makes it.
TEST_F(PhysicsFixture, DenseWallsMeetWithoutAllocatingInAFirstOrAMadeAgainWorld)
{
    constexpr float kSpacing = 0.01f; // of the ground's top edge
    constexpr float kTooth = 0.16f;   // of the jagged base, half up and half down
    for (const bool madeAgain : {false, true})
    {
        SCOPED_TRACE(madeAgain ? "the world made again" : "the first world");
        if (madeAgain)
        {
            // The same order as in the fixture's destructor: objects first, then the world. The
            // scene is then built anew in the second world.
            objects.clear();
            physics->Shutdown();
            physics->Initialize();
        }
        // The ground, 8 wide: its top edge runs right to left in steps of 1 cm,
        // rippled by 4 mm so that every point is a corner with a wall of its own.
        std::vector<Vector4> groundOutline = {VectorSet(-4.0f, -0.5f, 0, 0), VectorSet(4.0f, -0.5f, 0, 0)};
        int32_t step = 0;
        // The limit lies half a step past -4, so rounding errors summed over about 800 steps
        // cannot drop the last point. Heights alternate between 0.5 and 0.504, which gives the
        // mean of 0.502 used for the wall top.
        for (float x = 4.0f; x > -4.0f - 0.5f * kSpacing; x -= kSpacing, ++step)
        {
            groundOutline.push_back(VectorSet(x, step % 2 == 0 ? 0.5f : 0.504f, 0, 0));
        }
        GO_Mesh* ground = Drawn(0.0f, 0.0f, groundOutline, 0.0f, kMaterialEarth);
        // Its walls stand 0.3 above the drawn edge; the sphere (radius 0.5)
        // sinks 0.1 into them.
        const float wallTop = 0.502f + ground->CollisionWallOffset();
        // Centred 0.4 above the wall top with a radius of 0.5, the sphere cuts it over a width of
        // 2 * sqrt(0.25 - 0.16) = 0.6. That is about 60 points, with two wall triangles at each.
        GO_Character* character = Character(-2.5f, wallTop + 0.4f);
        // A block whose base zigzags 2 cm up and down, a tooth every 16 cm over 4 units;
        // placed so that its walls' zigzag is centred on the ground's wall top.
        std::vector<Vector4> blockOutline;
        int32_t teeth = 0;
        for (float x = -2.0f; x < 2.0f + 0.5f * kTooth; x += kTooth, ++teeth)
        {
            blockOutline.push_back(VectorSet(x, teeth % 2 == 0 ? -0.5f - 0.01f : -0.5f + 0.01f, 0, 0));
        }
        blockOutline.push_back(VectorSet(2.0f, 0.5f, 0, 0));
        blockOutline.push_back(VectorSet(-2.0f, 0.5f, 0, 0));
        // The base lies 0.5 below the block's centre and its walls 0.3 further out, so this height
        // puts the middle of the zigzag on the ground's wall top and each tooth edge crosses it.
        const float blockY = wallTop + 0.5f + 0.3f;
        GO_Mesh* block = Drawn(2.0f, blockY, blockOutline, 0.5f, kMaterialWood);
        ASSERT_NE(block->mBody, nullptr);
        ASSERT_NEAR(block->CollisionWallOffset(), 0.3f, 1e-6f);

        // What the pass has to find, from the walls as built: the ground's
        // wall triangles within the sphere's reach, and the block's wall
        // faces whose ends lie on either side of the ground's wall top.
        int32_t nearTriangles = 0;
        for (size_t i = 0; i + 2 < ground->mindices.size(); i += 3)
        {
            bool near = false;
            for (size_t k = 0; k < 3; ++k)
            {
                const float* v = &ground->mTriVertices[3 * static_cast<size_t>(ground->mindices[i + k])];
                // The ground stands at the origin, so its vertices need no shift. The sphere's
                // centre is at (-2.5, wallTop + 0.4), hence the plus 2.5. One near corner is
                // enough to count a triangle.
                near = near || std::hypot(v[0] + 2.5f, v[1] - (wallTop + 0.4f)) < 0.5f;
            }
            nearTriangles += near ? 1 : 0;
        }
        int32_t crossings = 0;
        const size_t points = block->mTriVertices.size() / 6;
        for (size_t k = 0; k < points; ++k)
        {
            const float y0 = blockY + block->mTriVertices[6 * k + 1] - wallTop;
            const float y1 = blockY + block->mTriVertices[6 * ((k + 1) % points) + 1] - wallTop;
            // A face crosses when its two ends have different signs. Using the remainder for the
            // second end closes the ring, so the face from the last point back to the first is
            // tested too.
            crossings += (y0 < 0.0f) != (y1 < 0.0f) ? 1 : 0;
        }
        // These guard the scene and not the physics: if the outlines changed so that little
        // overlapped, a pass without allocations would prove nothing.
        ASSERT_GE(nearTriangles, 100);
        ASSERT_GE(crossings, 20);

        // The watch starts after the scene is built, and its count is read right after the pass,
        // so neither the building nor the messages of the checks below are counted.
        AllocationWatch watch(true);
        physics->Collide();
        const int64_t allocated = watch.Count();
        EXPECT_EQ(allocated, 0) << watch.Sources() << nearTriangles << " triangles near the sphere, " << crossings
                                                 << " crossings of the walls";
        // Both contacts must really have been found; a pass that skipped the dense walls would
        // allocate nothing either.
        EXPECT_EQ(character->mTouchMesh, ground);
        EXPECT_EQ(block->mTouchObject, ground);
        physics->Step(kFrame);
    }
}
