#include "world/Physics.h"

#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "world/GameStates.h"
#include "world/Level.h"

#include <cstring>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// The state ODE's generator has in a fresh process, so every level starts
// as the first one of a run does.
constexpr unsigned long kRandomSeed = 0;

// ODE's triangle-mesh tests gather what they find (the triangles a sphere
// touches, the pairs of triangles two meshes cross with) in lists of the
// library's own that double whenever a test finds more than ever before
// (dCloseODE throws the sphere's list away). Left to grow in play, they
// allocate in the first frame in which a character or a shape meets more
// triangles than in any frame before. A new world grows them at once to
// room for many more than a level gives (the busy level's sphere met no
// more than 16 triangles, its shapes no more than 32 pairs) by two tests of
// meshes made to find that many.
constexpr int32_t kSphereTriangleRoom = 1024;
constexpr int32_t kMeshPairSide = 64; // pairs: its square

// A triangle mesh in no space, three corners (nine floats) a triangle.
struct LooseMesh
{
    explicit LooseMesh(std::vector<float> corners) : vertices(std::move(corners)), indices(vertices.size() / 3)
    {
        for (size_t i = 0; i < indices.size(); ++i)
        {
            indices[i] = static_cast<int32_t>(i);
        }
        const int count = static_cast<int>(indices.size());
        data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), count, indices.data(), count,
                                    3 * sizeof(int32_t));
        geom = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
    }
    ~LooseMesh()
    {
        dGeomDestroy(geom);
        dGeomTriMeshDataDestroy(data);
    }
    LooseMesh(const LooseMesh&) = delete;
    LooseMesh& operator=(const LooseMesh&) = delete;

    std::vector<float> vertices;
    std::vector<int32_t> indices;
    dTriMeshDataID data = nullptr;
    dGeomID geom = nullptr;
};

// The centre of the i-th of count equal steps across -0.5 to 0.5.
float Across(int32_t i, int32_t count)
{
    return -0.5f + (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
}

void GrowCollisionLists()
{
    // One contact is asked for: the lists are filled before any is made.
    // Upright triangles side by side, all within a unit sphere.
    std::vector<float> upright;
    for (int32_t i = 0; i < kSphereTriangleRoom; ++i)
    {
        const float x = Across(i, kSphereTriangleRoom);
        upright.insert(upright.end(), {x, -0.1f, -0.1f, x, 0.1f, -0.1f, x, 0.0f, 0.1f});
    }
    const LooseMesh touched(std::move(upright));
    dGeomID sphere = dCreateSphere(nullptr, dReal(1));
    dCollide(touched.geom, sphere, 1, &gContacts[0].geom, sizeof(dContact));
    dGeomDestroy(sphere);
    // Triangles standing across x and triangles standing across y: each of
    // the first crosses each of the second.
    std::vector<float> acrossX;
    std::vector<float> acrossY;
    for (int32_t i = 0; i < kMeshPairSide; ++i)
    {
        const float c = Across(i, kMeshPairSide);
        acrossX.insert(acrossX.end(), {c, -1.0f, -1.0f, c, 1.0f, -1.0f, c, 0.0f, 1.0f});
        acrossY.insert(acrossY.end(), {-1.0f, c, -1.0f, 1.0f, c, -1.0f, 0.0f, c, 1.0f});
    }
    const LooseMesh first(std::move(acrossX));
    const LooseMesh second(std::move(acrossY));
    dCollide(first.geom, second.geom, 1, &gContacts[0].geom, sizeof(dContact));
}
} // namespace

dWorldID PhysicsWorld()
{
    Physics* physics = GameStatePhysics();
    return physics != nullptr ? physics->mWorld : nullptr;
}

Physics::Physics() = default;

Physics::~Physics() = default;

void Physics::Initialize()
{
    dInitODE();
    GrowCollisionLists();
    // The solver reorders its constraints with ODE's own random generator,
    // whose state outlives dCloseODE: without a fixed start a level replayed
    // in the same process would play out differently.
    dRandSetSeed(kRandomSeed);
    mWorld = dWorldCreate();
    mSpace = dSimpleSpaceCreate(nullptr);
    for (dJointGroupID& group : mContactGroups)
    {
        group = dJointGroupCreate(0);
    }
    ReserveContactRoom();
    mContactGroupInUse = 0;
    mContactsInGroup = 0;
    dWorldSetGravity(mWorld, dReal(0), dReal(0), dReal(0));
    // Only the shapes' bodies may come to rest (LetBodyRest); characters
    // and everything else stay awake.
    dWorldSetAutoDisableFlag(mWorld, 0);
    dWorldSetContactSurfaceLayer(mWorld, dReal(0.01));
    mPlane2D = dJointCreatePlane2D(mWorld, nullptr);
    if (gEditorState != nullptr)
    {
        gEditorState->CreatePhysicsJoints();
    }
}

void Physics::Shutdown()
{
    if (mWorld == nullptr)
    {
        return;
    }
    for (dJointGroupID& group : mContactGroups)
    {
        dJointGroupDestroy(group);
        group = nullptr;
    }
    dSpaceDestroy(mSpace);
    dWorldDestroy(mWorld);
    dCloseODE();
    // The handles are dead now; the next Initialize makes new ones.
    mSpace = nullptr;
    mWorld = nullptr;
    mPlane2D = nullptr;
}

void Physics::Collide()
{
    if (mSpace == nullptr)
    {
        return;
    }
    // The pass number tells the shapes' placed hulls of this pass from
    // those of the last; 0 is never a pass's.
    mCollidePass = mCollidePass + 1 != 0 ? mCollidePass + 1 : 1;
    dSpaceCollide(mSpace, this, &Physics::NearCallback);
}

float Physics::WorldCFM(float exponent)
{
    if (exponent < 0.9f)
    {
        return 0.0f;
    }
    // Repeated single-precision steps, as the tuning was made with; past a few
    // dozen the value is 0 anyway, so a wild exponent cannot stall the frame.
    float cfm = 1.0f;
    int32_t count = exponent < 64.0f ? static_cast<int32_t>(exponent) : 64;
    for (int32_t i = 0; i < count; ++i)
    {
        cfm *= 0.1f;
    }
    return cfm;
}

int32_t Physics::IterationsFor(float dt)
{
    float scaled = dt * 60.0f;
    float product = scaled * -20.0f;
    if (!(product > -1.0e6f))
    {
        // A frame time this long (or not a number) never reaches the step.
        return 1000001;
    }
    return 1 - static_cast<int32_t>(product);
}

void Physics::Step(float dt)
{
    if (mWorld == nullptr)
    {
        return;
    }
    dWorldSetCFM(mWorld, dReal(WorldCFM(gWorldCFMExponent)));
    dWorldSetERP(mWorld, dReal(gWorldERP));

    bool editorAllows = gEditorState == nullptr || !gEditorState->mActive || gEditorState->mGravityOn;
    bool levelSettled = gLevel == nullptr || gLevel->mRebindCountdown == 0;
    const dReal gravityY = editorAllows && levelSettled ? dReal(-(gGravity * gGravityScale)) : dReal(-0.0f);
    dVector3 before;
    dWorldGetGravity(mWorld, before);
    if (before[1] != gravityY)
    {
        WakeAllResting();
    }
    dWorldSetGravity(mWorld, dReal(0), gravityY, dReal(0));

    // ODE aborts on a step of 0, and frames of 0 ms do happen: such a frame
    // only drops the contacts it collected.
    if (dt > 0.0f && std::isfinite(dt))
    {
        dWorldSetQuickStepNumIterations(mWorld, IterationsFor(dt));
        NoteBodiesBeforeStep();
        dWorldQuickStep(mWorld, dReal(dt));
        KeepBodiesOutOfFixedShapes();
        NoteRestingBodies();
    }
    else
    {
        DropPendingForces();
    }
    for (int32_t i = 0; i <= mContactGroupInUse; ++i)
    {
        dJointGroupEmpty(mContactGroups[i]);
    }
    mContactGroupInUse = 0;
    mContactsInGroup = 0;
}

void Physics::ReserveContactRoom()
{
    // A group keeps the blocks its joints took when it is emptied: filling
    // the first groups once at the start gives a collision pass with many
    // more contacts than a level usually makes its room without a heap call.
    dContact blank;
    std::memset(&blank, 0, sizeof(blank));
    for (int32_t g = 0; g < kReservedContactGroups; ++g)
    {
        for (int32_t i = 0; i < kContactsPerGroup; ++i)
        {
            dJointCreateContact(mWorld, mContactGroups[g], &blank);
        }
        dJointGroupEmpty(mContactGroups[g]);
    }
}

dJointGroupID Physics::NextContactGroup()
{
    if (mContactsInGroup >= kContactsPerGroup && mContactGroupInUse + 1 < kContactGroups)
    {
        ++mContactGroupInUse;
        mContactsInGroup = 0;
    }
    ++mContactsInGroup;
    return mContactGroups[mContactGroupInUse];
}

void Physics::DropPendingForces()
{
    if (mSpace == nullptr)
    {
        return;
    }
    const int count = dSpaceGetNumGeoms(mSpace);
    for (int i = 0; i < count; ++i)
    {
        const dBodyID body = dGeomGetBody(dSpaceGetGeom(mSpace, i));
        if (body != nullptr)
        {
            dBodySetForce(body, dReal(0), dReal(0), dReal(0));
            dBodySetTorque(body, dReal(0), dReal(0), dReal(0));
        }
    }
}
