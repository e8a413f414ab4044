// Resting bodies: a shape that has lain still for a while stops costing the
// step and the collision anything until something touches, joins, pushes or
// uncovers it.

#include "world/Physics.h"

#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/GameStates.h"

namespace
{
// Slower than this (units and radians a second, averaged over the samples)
// for the idle steps in a row and a body rests: a quarter of a second of a
// crate lying still, far below any motion a player follows.
constexpr dReal kRestLinearSpeed = dReal(0.1);
constexpr dReal kRestAngularSpeed = dReal(0.1);
constexpr int kRestAverageSamples = 8;
constexpr int kRestIdleSteps = 15;
// How far around a shape that goes away resting bodies wake: whatever lay
// on it or against it.
constexpr dReal kUncoverMargin = dReal(0.5);

bool AtRest(const GameObject* object, dBodyID body)
{
    return body == nullptr || object->mResting;
}

// Pairs whose touch a rule reads every frame even when nothing moves:
// characters, devices (mines, levers, conveyors and the rest), sharp
// shapes and ropes.
bool ReadsTouchesAtRest(const GameObject* object)
{
    return object->mObjectKind != kObjectKindMesh || object->mDeviceType >= 0 ||
           object->mMaterialType == kMaterialSharp || object->mIsRope;
}

// A joint other than a contact on the body: hinges, sliders and welds are
// driven by motors and drives that ODE does not see as a touch.
bool HeldByJoint(dBodyID body)
{
    const int count = dBodyGetNumJoints(body);
    for (int i = 0; i < count; ++i)
    {
        if (dJointGetType(dBodyGetJoint(body, i)) != dJointTypeContact)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void Physics::LetBodyRest(dBodyID body)
{
    dBodySetAutoDisableFlag(body, 1);
    dBodySetAutoDisableLinearThreshold(body, kRestLinearSpeed);
    dBodySetAutoDisableAngularThreshold(body, kRestAngularSpeed);
    dBodySetAutoDisableAverageSamplesCount(body, kRestAverageSamples);
    dBodySetAutoDisableSteps(body, kRestIdleSteps);
    dBodySetAutoDisableTime(body, dReal(0));
}

void Physics::KeepAwakeUnlessPlain(const GameObject* object, dBodyID body)
{
    if (dBodyGetAutoDisableFlag(body) == 0)
    {
        return;
    }
    const bool plain = object->mDeviceType < 0 && !object->mIsRope && object->mPathObject == 0 &&
                       object->mMeshType != kMeshPart && object->mCharacterMeshMark == 0 && !HeldByJoint(body);
    if (plain)
    {
        return;
    }
    // Taking the flag away also switches the body on: one the game had
    // switched off goes off again, one resting wakes.
    const bool off = dBodyIsEnabled(body) == 0 && !object->mResting;
    dBodySetAutoDisableFlag(body, 0);
    if (off)
    {
        dBodyDisable(body);
    }
}

bool Physics::PairAtRest(const GameObject* a, dBodyID b1, const GameObject* b, dBodyID b2)
{
    return AtRest(a, b1) && AtRest(b, b2) && !ReadsTouchesAtRest(a) && !ReadsTouchesAtRest(b);
}

void Physics::NoteRestingBodies()
{
    for (const BodyStart& start : mBodyStarts)
    {
        start.object->mResting = dBodyGetAutoDisableFlag(start.body) != 0 && dBodyIsEnabled(start.body) == 0;
    }
}

void Physics::WakeRestingAround(dGeomID geom)
{
    if (mSpace == nullptr || geom == nullptr || dGeomGetSpace(geom) != mSpace)
    {
        return;
    }
    dReal gone[6];
    dGeomGetAABB(geom, gone);
    const int count = dSpaceGetNumGeoms(mSpace);
    for (int i = 0; i < count; ++i)
    {
        const dGeomID other = dSpaceGetGeom(mSpace, i);
        const dBodyID body = dGeomGetBody(other);
        auto* object = static_cast<GameObject*>(dGeomGetData(other));
        if (other == geom || body == nullptr || object == nullptr || !object->mResting)
        {
            continue;
        }
        dReal box[6];
        dGeomGetAABB(other, box);
        if (box[0] <= gone[1] + kUncoverMargin && box[1] >= gone[0] - kUncoverMargin &&
            box[2] <= gone[3] + kUncoverMargin && box[3] >= gone[2] - kUncoverMargin)
        {
            object->WakeIfResting();
        }
    }
}

void Physics::WakeAllResting()
{
    if (mSpace == nullptr)
    {
        return;
    }
    const int count = dSpaceGetNumGeoms(mSpace);
    for (int i = 0; i < count; ++i)
    {
        auto* object = static_cast<GameObject*>(dGeomGetData(dSpaceGetGeom(mSpace, i)));
        if (object != nullptr)
        {
            object->WakeIfResting();
        }
    }
}
