#include "world/PistonDrive.h"

#include "audio/SoundManager.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "world/GameObject.h"

#include <cmath>

namespace
{
constexpr int32_t kPistonInSound = 316;
constexpr int32_t kPistonOutSound = 317;

bool IsSlider(dJointID joint)
{
    return joint != nullptr && dJointGetType(joint) == dJointTypeSlider;
}

void SetParam(dJointID joint, int parameter, float value)
{
    if (IsSlider(joint))
    {
        dJointSetSliderParam(joint, parameter, dReal(value));
    }
}

Vector4 Velocity2D(GameObject* object)
{
    if (object->mBody == nullptr)
    {
        return Vector4{};
    }
    const dReal* v = dBodyGetLinearVel(object->mBody);
    return VectorSet(static_cast<float>(v[0]), static_cast<float>(v[1]), 0.0f, 0.0f);
}

float Length(const Vector4& v)
{
    return Vector3LengthScalar(v);
}

// How much of a velocity runs across the axis: 1 across, 0 along (or at rest).
float Across(const Vector4& axis, const Vector4& v)
{
    return 1.0f - std::fabs(Vector3DotScalar(axis, Vector3Normalize(v)));
}

// One of the piston's two halves, with what the force drive works out for it.
struct Half
{
    GameObject* object = nullptr;
    float mass = 0.0f; // of the cluster the half moves
    Vector4 velocity = {};
    Vector4 partnerVelocity = {}; // the other half's velocity
    Vector4 target = {};
    Vector4 force = {};
    Vector4 damped = {};
    float grip = 0.0f;
};

// What the drive reads about a piston part as its frame begins.
struct PistonPart
{
    GameObject* part = nullptr;
    dJointID joint = nullptr;
    GameObject* a = nullptr; // link 0
    GameObject* b = nullptr; // link 1
    bool twoHalves = false;
    bool editorOpen = false;
    float r = 0.0f;          // A's mass-sphere radius: the longest length is 2r
    bool stretched = false;  // the editor pulls the halves further apart than that
    bool grabbed = false;    // the editor holds this part
    bool dragged = false;    // ... and drags it
};

// B's up direction and the two ends of travel as seen from B: the near
// point 0.9 from A, the far point 2r from A.
struct PistonAxis
{
    Vector4 u;
    float length = 0.0f;
    float dNear = 0.0f;
    float dFar = 0.0f;
    float cNear = 0.0f;
    float cFar = 0.0f;
};

// This frame's force scale and whether the piston is driven to an end or
// held at one of its limits.
struct PistonAim
{
    float s = 1.0f;
    bool driven = false;
    bool limited = false;
};

PistonPart ReadPiston(GameObject* part)
{
    PistonPart piston;
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    piston.editorOpen = editorOpen;
    piston.part = part;
    piston.joint = part->mJoint;
    const size_t links = part->mObjects.size();
    piston.a = part->LinkedObject(0);
    piston.b = part->LinkedObject(1);
    piston.twoHalves = links == 2 && piston.a != nullptr && piston.b != nullptr;
    piston.r = piston.a != nullptr ? piston.a->mRadius : 0.0f;
    piston.stretched = editorOpen && piston.twoHalves &&
                       Length(piston.a->mPosition - piston.b->mPosition) > 2.0f * piston.r;
    piston.grabbed = editorOpen && gEditorState->mDraggedJoint == part;
    piston.dragged = piston.grabbed && gEditorState->mDragMode == 1;
    return piston;
}

// While the editor is open and leaves the piston alone, it neither moves
// nor pushes.
void HoldStill(dJointID joint)
{
    SetParam(joint, dParamVel, 0.0f);
    SetParam(joint, dParamFMax, 0.0f);
}

// Without two halves or a torque the slider's own motor runs it; a
// negative "in" makes it a spring instead.
void DriveByMotorOrSpring(GameObject* part, dJointID joint)
{
    if (part->mPistonIn >= 0.0f)
    {
        SetParam(joint, dParamVel, -part->mJointMotorTorque);
        // A negative force would make the motor row's limits cross.
        SetParam(joint, dParamFMax, std::fmax(part->mJointMotorMax, 0.0f));
    }
    else
    {
        // A spring: both stops at the rest length, softened by in and out.
        SetParam(joint, dParamVel, 0.0f);
        SetParam(joint, dParamFMax, 0.0f);
        part->mJointLoStop = 0.0f;
        part->mJointHiStop = 0.0f;
        part->mJointStopERP = Clamp(-0.1f * part->mPistonIn, 0.01f, 1.0f);
        part->mJointStopCFM = Clamp(-0.1f * part->mPistonOut, 0.01f, 1.0f);
    }
}

// Each half pushes the mass of the cluster it moves (all of it while the
// editor stretches the piston), and feels the other half's velocity.
void WeighHalves(const PistonPart& piston, Half* ha, Half* hb)
{
    GameObject* a = piston.a;
    GameObject* b = piston.b;
    if (piston.stretched)
    {
        ha->mass = gEditorState->ComputeClusterMass(a, nullptr, 1);
        hb->mass = gEditorState->ComputeClusterMass(b, nullptr, 1);
    }
    else
    {
        ha->mass = gEditorState->ComputeClusterMass(a, b, 0);
        hb->mass = gEditorState->ComputeClusterMass(b, a, 0);
    }
    ha->velocity = Velocity2D(a);
    hb->velocity = Velocity2D(b);
    ha->partnerVelocity = hb->velocity;
    hb->partnerVelocity = ha->velocity;
}

PistonAxis MeasureAxis(const PistonPart& piston)
{
    const GameObject* a = piston.a;
    const GameObject* b = piston.b;
    PistonAxis axis;
    axis.u = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, b->mAngles.z, 0.0f));
    const Vector4& u = axis.u;
    axis.length = Length(a->mPosition - b->mPosition);
    const Vector4 nearPoint = a->mPosition - u * 0.9f;
    const Vector4 farPoint = a->mPosition - u * (2.0f * piston.r);
    axis.dNear = Length(nearPoint - b->mPosition);
    axis.dFar = Length(farPoint - b->mPosition);
    axis.cNear = Vector3DotScalar(u, Vector3Normalize(nearPoint - b->mPosition));
    axis.cFar = Vector3DotScalar(u, Vector3Normalize(farPoint - b->mPosition));
    return axis;
}

// A one-shot or switched-off piston heads for one end and slows over the
// last unit; at either limit a switched-on one turns round.
PistonAim AimPiston(const PistonPart& piston, const PistonAxis& axis)
{
    GameObject* part = piston.part;
    PistonAim aim;
    if (!piston.grabbed && (part->mPistonOnce != 0.0f || part->mElectricState == 0.0f))
    {
        aim.driven = true;
        const bool toNear = (part->mElectricState == 0.0f && part->mPistonOnce >= 0.0f) ||
                            (part->mPistonOnce < 0.0f && part->mElectricState == 1.0f);
        aim.s = Clamp(toNear ? axis.dNear : axis.dFar, 0.01f, 1.0f);
        const float c = toNear ? axis.cNear : axis.cFar;
        part->mPistonDirection = c <= 0.0f ? 1.0f : -1.0f;
    }

    if (axis.length < 0.5f || axis.cNear < 0.0f)
    {
        aim.limited = true;
        if (!aim.driven)
        {
            part->mPistonDirection = 1.0f;
        }
    }
    else if (axis.length > 2.0f * piston.r - 0.5f)
    {
        aim.limited = true;
        if (!aim.driven)
        {
            part->mPistonDirection = -1.0f;
        }
    }
    return aim;
}

// A slowly moving half, or one moving across the axis, keeps less of its
// velocity; the faster it moves across, the firmer its grip at a limit.
void DampHalves(const Vector4& u, Half* ha, Half* hb)
{
    for (Half* h : {ha, hb})
    {
        const float speed = Length(h->velocity);
        const float across = Across(u, h->velocity);
        const float k = Clamp((Clamp(1.0f - speed, 0.0f, 1.0f) + across) * 0.6f + 0.3f - 0.1f * speed, 0.0f,
                              1.0f);
        h->damped = h->velocity * k;
        h->grip = Clamp(across * Clamp(speed, 0.0f, 10.0f) * 0.1f + 1.0f, 1.0f, 1.5f);
    }
}

// Out pushes the halves apart along the axis, in pulls them together,
// each scaled by its own cluster's mass; a held piston pushes five times
// as hard.
void AimTargetForces(const PistonPart& piston, const PistonAxis& axis, const PistonAim& aim, Half* ha, Half* hb)
{
    const GameObject* part = piston.part;
    const Vector4& u = axis.u;
    float out = 0.5f * part->mPistonOut;
    float in = 0.5f * part->mPistonIn;
    if (piston.grabbed)
    {
        out *= 5.0f;
        in *= 5.0f;
    }
    if (part->mPistonDirection > 0.0f)
    {
        const float push = std::fabs(part->mJointLoStop) * out * aim.s;
        ha->target = u * (push * ha->mass);
        hb->target = u * (-push * hb->mass);
    }
    else
    {
        const float pull = std::fabs(part->mJointHiStop) * in * aim.s;
        ha->target = u * (-pull * ha->mass);
        hb->target = u * (pull * hb->mass);
    }
}

// At a limit only the gripped target acts; between the limits the target is
// damped against the half's velocity and coupled to its partner's.
void ComputeHalfForces(const Vector4& u, bool limited, Half* ha, Half* hb)
{
    for (Half* h : {ha, hb})
    {
        if (limited)
        {
            h->force = h->target * h->grip;
        }
        else
        {
            const float damping = gPistonDamping * (1.0f + Across(u, h->velocity) * 0.5f * Length(h->velocity));
            h->force = h->target + (h->target - h->velocity) * damping +
                       h->partnerVelocity * (gPistonCoupling * h->mass);
        }
    }
}

// A half held by a one-ended joint of its own stays put unless the editor
// stretches the piston; an anchored half at a limit is also set moving.
void ApplyHalfForces(const PistonPart& piston, bool limited, Half* ha, Half* hb)
{
    for (Half* h : {ha, hb})
    {
        if (h->object->mAnchorState == 2 && !piston.stretched)
        {
            continue;
        }
        if (limited && h->object->mAnchorState != 0)
        {
            h->object->SetVelocity2D(h->damped.x + h->force.x, h->damped.y + h->force.y);
        }
        h->object->SetForce(h->force.x, h->force.y, 0);
    }
}

// The drive with two halves: forces on each half, scaled by the masses of
// the clusters they move, rather than the slider's motor.
void DriveByForces(const PistonPart& piston)
{
    Half ha;
    Half hb;
    ha.object = piston.a;
    hb.object = piston.b;
    WeighHalves(piston, &ha, &hb);
    const PistonAxis axis = MeasureAxis(piston);
    const PistonAim aim = AimPiston(piston, axis);
    DampHalves(axis.u, &ha, &hb);
    if (piston.part->mPistonDirection == 0.0f)
    {
        piston.a->SetVelocity2D(0.0f, 0.0f);
        return;
    }
    AimTargetForces(piston, axis, aim, &ha, &hb);
    ComputeHalfForces(axis.u, aim.limited, &ha, &hb);
    ApplyHalfForces(piston, aim.limited, &ha, &hb);
}

// The slider's stops, softness, bounce and CFM; glue holds the slider
// stiffly until the glue object weakens.
void SetSliderParams(const GameObject* part, dJointID joint)
{
    SetParam(joint, dParamLoStop, part->mJointLoStop);
    SetParam(joint, dParamHiStop, part->mJointHiStop);
    float stopERP = part->mJointStopERP;
    float stopCFM = part->mJointStopCFM;
    if (part->mGlueHelper >= 1 && part->mGlueObject != nullptr)
    {
        const float f = Clamp(part->mGlueObject->mObjectDefence / 10.0f, 0.0f, 1.0f);
        // A strong glue object would give a negative error reduction,
        // which drives the stop apart instead of holding it.
        stopERP = std::fmax(0.9f - f, 0.0f);
        stopCFM = f + 0.0001f;
    }
    SetParam(joint, dParamStopERP, stopERP);
    SetParam(joint, dParamStopCFM, stopCFM);
    SetParam(joint, dParamBounce, 1.0f);
    SetParam(joint, dParamCFM, 1.0f);
}
} // namespace

void UpdatePistonSounds(GameObject* object)
{
    if (gSoundManager == nullptr)
    {
        return;
    }
    const bool powered = object->mElectricState == 1.0f;
    const bool once = object->mPistonOnce != 0.0f;
    const bool wentIn = object->mPistonLastDirection == 1.0f && object->mPistonDirection == -1.0f;
    const bool wentOut = object->mPistonLastDirection == -1.0f && object->mPistonDirection == 1.0f;
    if ((wentIn && powered && !once) || (once && object->mElectricState != object->mPreviousElectricState))
    {
        gSoundManager->Play(kPistonOutSound, Clamp(0.01f * object->mPistonOut, 0.1f, 0.2f), &object->mPosition,
                            nullptr);
    }
    else if (wentOut && powered && !once)
    {
        gSoundManager->Play(kPistonInSound, Clamp(0.01f * object->mPistonIn, 0.1f, 0.2f), &object->mPosition,
                            nullptr);
    }
}

Vector4 DrivePiston(GameObject* part)
{
    const PistonPart piston = ReadPiston(part);
    if (piston.editorOpen && !piston.stretched && !piston.dragged)
    {
        HoldStill(piston.joint);
    }
    else
    {
        if (!piston.twoHalves || part->mJointMotorTorque == 0.0f || part->mPistonIn < 0.0f || gEditorState == nullptr)
        {
            DriveByMotorOrSpring(part, piston.joint);
        }
        else
        {
            DriveByForces(piston);
        }
        SetSliderParams(part, piston.joint);
    }

    // The part sits at the joint point: between its halves when it has two.
    if (!piston.twoHalves)
    {
        return part->mPosition;
    }
    return (piston.a->mPosition + piston.b->mPosition) * 0.5f;
}
