#include "world/Physics.h"

#include "core/tables/Globals.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"
#include "editor/Editor.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// The state ODE's generator has in a fresh process, so every level starts
// as the first one of a run does.
constexpr unsigned long kRandomSeed = 0;
} // namespace

dWorldID PhysicsWorld()
{
    if (gStateGame == nullptr || gStateGame->mPhysics == nullptr)
    {
        return nullptr;
    }
    return gStateGame->mPhysics->mWorld;
}

Physics::Physics() = default;

Physics::~Physics() = default;

void Physics::Initialize()
{
    dInitODE();
    // The solver reorders its constraints with ODE's own random generator,
    // whose state outlives dCloseODE: without a fixed start a level replayed
    // in the same process would play out differently.
    dRandSetSeed(kRandomSeed);
    mWorld = dWorldCreate();
    mSpace = dSimpleSpaceCreate(nullptr);
    mContactGroup = dJointGroupCreate(0);
    dWorldSetGravity(mWorld, dReal(0), dReal(0), dReal(0));
    dWorldSetAutoDisableFlag(mWorld, 0);
    dWorldSetContactSurfaceLayer(mWorld, dReal(0.01));
    mPlane2D = dJointCreatePlane2D(mWorld, nullptr);
    if (gEditor != nullptr)
    {
        gEditor->CreatePhysicsJoints();
    }
}

void Physics::Shutdown()
{
    if (mWorld == nullptr)
    {
        return;
    }
    dJointGroupDestroy(mContactGroup);
    dSpaceDestroy(mSpace);
    dWorldDestroy(mWorld);
    dCloseODE();
    // The handles are dead now; the next Initialize makes new ones.
    mContactGroup = nullptr;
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
    static int32_t unused = 0;
    dSpaceCollide(mSpace, &unused, &Physics::NearCallback);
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

    bool editorAllows = gEditor == nullptr || !gEditor->mActive || gEditor->mGravityOn;
    bool levelSettled = gLevel == nullptr || gLevel->mRebindCountdown == 0;
    if (editorAllows && levelSettled)
    {
        dWorldSetGravity(mWorld, dReal(0), dReal(-(gGravity * gGravityScale)), dReal(0));
    }
    else
    {
        dWorldSetGravity(mWorld, dReal(0), dReal(-0.0f), dReal(0));
    }

    // ODE aborts on a step of 0, and frames of 0 ms do happen: such a frame
    // only drops the contacts it collected.
    if (dt > 0.0f && std::isfinite(dt))
    {
        dWorldSetQuickStepNumIterations(mWorld, IterationsFor(dt));
        NoteBodiesBeforeStep();
        dWorldQuickStep(mWorld, dReal(dt));
        KeepBodiesOutOfFixedShapes();
    }
    else
    {
        DropPendingForces();
    }
    dJointGroupEmpty(mContactGroup);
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
