#include "world/HingeDrive.h"

#include "audio/SoundManager.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// Just inside half a turn, also as a double.
constexpr float kMaxStop = 3.14159f;
constexpr int32_t kMaterialCog = 3;
constexpr int32_t kMaterialTire = 36;
constexpr int32_t kMotorLoopSound = 308;

bool IsHinge(dJointID joint)
{
    return joint != nullptr && dJointGetType(joint) == dJointTypeHinge;
}

// A hinge between two bodiless (static) shapes keeps no anchor: ODE stores
// anchors relative to the first body and, without one, answers with whatever
// the caller's vector held.
bool HoldsABody(dJointID joint)
{
    return dJointGetBody(joint, 0) != nullptr || dJointGetBody(joint, 1) != nullptr;
}

void SetParam(dJointID joint, int parameter, float value)
{
    if (parameter == dParamLoStop || parameter == dParamHiStop)
    {
        // A stop beyond half a turn stops nothing, but ODE's solver reads
        // past its tables on one and crashes: keep the stops within a half turn.
        value = Clamp(value, -kMaxStop, kMaxStop);
    }
    if (IsHinge(joint))
    {
        dJointSetHingeParam(joint, parameter, dReal(value));
    }
}

// The stops a level file gives may come high first; ODE's solver does not
// survive a low stop above the high one once a limit has been active, so
// the pair is handed over in order.
void SetStops(dJointID joint, float lo, float hi)
{
    SetParam(joint, dParamLoStop, std::min(lo, hi));
    SetParam(joint, dParamHiStop, std::max(lo, hi));
}

// Into 0 .. 2 pi by one turn at most.
float WrapTurn(float t)
{
    if (t > kTwoPi)
    {
        t -= kTwoPi;
    }
    if (t < 0.0f)
    {
        t += kTwoPi;
    }
    return t;
}

// Into -pi .. pi by one turn at most.
float WrapHalfTurn(float a)
{
    if (a > kPi)
    {
        a -= kTwoPi;
    }
    else if (a < -kPi)
    {
        a += kTwoPi;
    }
    return a;
}

// The drive's objects may be missing.
float AngularZ(GameObject* object)
{
    return object != nullptr ? object->AngularVelocityZ() : 0.0f;
}

void SetAngularZ(GameObject* object, float z)
{
    if (object != nullptr)
    {
        object->SetAngularVelocityZ(z);
    }
}

void AddTorqueZ(GameObject* object, float z)
{
    if (object != nullptr)
    {
        object->AddTorqueZ(z);
    }
}

// The tyre's grip: a wheel joined to a free body pushes it along the ground
// instead of spinning in place.
void ApplyTyreGrip(GameObject* part, GameObject* driven, GameObject* other, float v, float mass)
{
    SetParam(part->mJoint, dParamFMax, Clamp(999999.9f * std::fabs(v), 0.0f, 1.0f) * (0.5f * std::fabs(v) + 5.0f) *
                                           mass * 1000.0f);
    if (driven->mBody != nullptr)
    {
        const float vy = static_cast<float>(dBodyGetLinearVel(driven->mBody)[1]);
        if (vy > 0.0f && driven->mHasContact != 0)
        {
            dBodyAddForce(driven->mBody, dReal(0), dReal(-0.5f * vy), dReal(0));
            driven->SetLastForce(0.0f, -0.5f * vy, 0.0f, 0.0f);
        }
    }
    const float clusterMass = gEditorState->ComputeClusterMass(driven, nullptr, 1);
    float w = AngularZ(other);
    if (driven->mHasContact == 0)
    {
        AddTorqueZ(other, -1000.0f * clusterMass * Clamp(0.03f * w, 0.0f, 10.0f));
        return;
    }
    GameObject* first = part->LinkedObject(0);
    const float d = Vector3DotScalar(Vector3Normalize(driven->mClusterCentre - part->mPosition),
                                     Vector3Normalize(first->mVelocity));
    if (v > 0.0f)
    {
        if (w > 0.0f && d > 0.0f)
        {
            AddTorqueZ(other, -1000.0f * clusterMass * Clamp(0.95f * std::fabs(w), 0.0f, 10.0f));
        }
        else if ((w < 0.0f && d > 0.0f) || (w > 0.0f && d < 0.0f))
        {
            SetAngularZ(other, 0.9f * w);
        }
    }
    if (v < 0.0f)
    {
        w = AngularZ(other);
        if (w < 0.0f && d > 0.0f)
        {
            AddTorqueZ(other, 1000.0f * clusterMass * Clamp(1.05f * std::fabs(w), 0.0f, 10.0f));
        }
        else if ((w > 0.0f && d > 0.0f) || (w < 0.0f && d < 0.0f))
        {
            SetAngularZ(other, 0.9f * w);
        }
    }
}

// Reverses an engine that has passed one of its stop angles.
void ReverseEngine(GameObject* part, GameObject* driven)
{
    const float stop = part->mEngineStop * 0.017453292f;
    const bool powered = part->mElectricState != 0.0f;
    const bool once = part->mEngineOnce != 0.0f;
    const float speed = part->mEngineSpeed;
    float a2 = 0.0f;
    if (part->mEngineDirection == 1.0f)
    {
        const float t = WrapTurn(part->mEngineOffset - (!once || powered ? stop : 0.0f));
        const float a1 = WrapHalfTurn(driven->mPreviousAngles.z - t);
        a2 = WrapHalfTurn(driven->mAngles.z - t);
        const bool near = std::fabs(a1) < kPi * 0.5f && std::fabs(a2) < kPi * 0.5f;
        if (near && ((speed < 0.0f && a1 < 0.0f && a2 >= 0.0f) || (speed > 0.0f && a1 > 0.0f && a2 <= 0.0f)))
        {
            part->mEngineDirection = -1.0f;
        }
    }
    else if (part->mEngineDirection == -1.0f)
    {
        const float t = part->mEngineOffset - (once && powered ? stop : 0.0f);
        const float a1 = WrapHalfTurn(driven->mPreviousAngles.z - t);
        a2 = WrapHalfTurn(driven->mAngles.z - t);
        const bool near = std::fabs(a1) < kPi * 0.5f && std::fabs(a2) < kPi * 0.5f;
        if (near && ((speed < 0.0f && a1 > 0.0f && a2 <= 0.0f) || (speed > 0.0f && a1 < 0.0f && a2 >= 0.0f)))
        {
            part->mEngineDirection = 1.0f;
        }
    }
    else
    {
        return;
    }
    if (once)
    {
        const float g = std::fabs(a2);
        if (g < 0.2f)
        {
            const bool same = (a2 > 0.0f && speed > 0.0f) || (a2 < 0.0f && speed < 0.0f);
            part->mEngineDirection = same ? 1.0f : -1.0f;
        }
        else if (g > 0.7f)
        {
            part->mEngineDirection = powered ? 1.0f : -1.0f;
        }
    }
}

void LimitSpin(GameObject* object, float limit)
{
    if (object == nullptr || object->mBody == nullptr || object->mRebuildState != 0)
    {
        return;
    }
    const float w = AngularZ(object);
    if (std::fabs(w) > limit)
    {
        SetAngularZ(object, w > 0.0f ? limit : -limit);
    }
}

// What the motor turns this frame: driven, and other (the second object,
// if any); none while the motor does not run.
struct HingeDriven
{
    GameObject* driven = nullptr;
    GameObject* other = nullptr;
};

void StopMotor(dJointID joint)
{
    SetParam(joint, dParamVel, 0.0f);
    SetParam(joint, dParamFMax, 0.0f);
}

// The object the motor drives, and the mass it turns: the whole cluster of a
// single object, else the driven side without this part. sign turns the
// drive round when the driven object is the thin one of a pair held by the
// other.
HingeDriven ChooseDriven(GameObject* part, float& sign, float& mass)
{
    GameObject* first = part->LinkedObject(0);
    HingeDriven pick;
    if (part->mObjects.size() == 1)
    {
        pick.driven = first;
        mass = gEditorState->ComputeClusterMass(first, nullptr, 1);
        return pick;
    }
    GameObject* a = first;
    GameObject* b = part->LinkedObject(1);
    if (a->mAnchorState == 0 && b->mAnchorState == 0)
    {
        pick.driven = a->mDepth >= 1.0f ? a : b;
        pick.other = pick.driven == a ? b : a;
    }
    else if (a->mAnchorState == 2)
    {
        pick.driven = b;
        pick.other = a;
    }
    else if (b->mAnchorState == 2)
    {
        pick.driven = a;
        pick.other = b;
        if (a->mDepth < 1.0f)
        {
            sign = -1.0f;
        }
    }
    else
    {
        pick.driven = a->mAnchorDepth > b->mAnchorDepth ? a : b;
        pick.other = pick.driven == a ? b : a;
    }
    mass = gEditorState->ComputeClusterMass(pick.driven, part, 0);
    return pick;
}

// The share of full speed: on or off with the power, except for a one-shot
// engine, which runs at full speed until 0.2 radians from its target.
float ApproachFactor(GameObject* part, GameObject* driven)
{
    float f = part->mElectricState;
    if (part->mEngineOnce != 0.0f)
    {
        float t = part->mEngineOffset;
        if (part->mElectricState != 0.0f)
        {
            t -= part->mEngineStop * 0.01745329f;
        }
        t = WrapTurn(t);
        float e = std::fabs(driven->mAngles.z - t);
        if (e > kPi)
        {
            e = kTwoPi - e;
        }
        f = Clamp(5.0f * e, 0.0f, 1.0f);
    }
    return f;
}

// The motor's speed and force, and the tyre's grip on the ground.
HingeDriven RunMotor(GameObject* part)
{
    const dJointID joint = part->mJoint;
    GameObject* first = part->LinkedObject(0);
    GameObject* second = part->LinkedObject(1);
    float sign = 1.0f;
    float mass = 0.0f;
    const HingeDriven pick = ChooseDriven(part, sign, mass);
    GameObject* driven = pick.driven;
    const float m = 0.3f * mass;

    const float f = ApproachFactor(part, driven);
    float v = f * sign * part->mEngineSpeed * part->mEngineDirection;

    const float wz = AngularZ(driven);
    driven->mAngularVelocity.z = wz;
    const float turn = part->mEngineDirection * part->mEngineSpeed;
    if (part->mEngineStop != 0.0f && ((wz > 0.0f && turn > 0.0f) || (wz < 0.0f && turn < 0.0f)))
    {
        const float c = Clamp(std::fabs(wz), -2.0f, 2.0f);
        v *= 2.0f * c + 1.0f;
        SetAngularZ(driven, 0.3f * wz);
    }

    if (part->mOnPath != 0)
    {
        StopMotor(joint);
    }
    else
    {
        const float k = part->mMaterialType == kMaterialCog ? 5.0f : 1.0f;
        SetParam(joint, dParamVel, -200.0f * m * v * k);
        SetParam(joint, dParamFMax, 200.0f * m * std::fabs(v));
    }

    const bool tire =
        first->mMaterialType == kMaterialTire || (second != nullptr && second->mMaterialType == kMaterialTire);
    if (part->mOnPath == 0 && part->mObjects.size() == 2 && tire && first->mAnchorState == 0 && v != 0.0f)
    {
        ApplyTyreGrip(part, driven, pick.other, v, m);
    }
    return pick;
}

// A part with joint strength keeps the stops its file gives; any other is
// a pin, stiff or (with a motor) free to turn, loosened by its retract value.
void SetHingeStops(GameObject* part)
{
    const dJointID joint = part->mJoint;
    if (part->mJointStrength > 0.0f)
    {
        SetStops(joint, part->mJointLoStop, part->mJointHiStop);
        SetParam(joint, dParamStopCFM, part->mJointStopCFM);
        SetParam(joint, dParamStopERP, part->mJointStopERP);
        SetParam(joint, dParamBounce, part->mJointBounce);
        SetParam(joint, dParamCFM, part->mJointCFM);
    }
    else
    {
        const float stop = part->mJointMotorMax == 0.0f ? 0.001f : 3.5f;
        SetStops(joint, -stop, stop);
        const float loose = (10.0f - part->mPinRetract) * 0.1f;
        SetParam(joint, dParamStopCFM, Clamp(loose * loose * loose * loose, 0.0f, 0.9f));
        SetParam(joint, dParamStopERP, Clamp(0.09f * part->mPinRetract, 0.0f, 0.4f));
    }
}

// The joint's anchor (the mean of both anchors between two objects); a
// path mover's point follows its object. Once the editor has been open a
// moment, a part without joint strength stays where it is.
Vector4 HingeJointPoint(GameObject* part, bool editorOpen)
{
    const dJointID joint = part->mJoint;
    const size_t links = part->mObjects.size();
    GameObject* first = part->LinkedObject(0);
    const bool settledEdit = editorOpen && gEditorState->mOpenTime >= 0.2f && part->mJointStrength <= 0.0f;
    Vector4 p = part->mPosition;
    if (IsHinge(joint) && !HoldsABody(joint))
    {
        // Its anchor says nothing; the part stays where it was placed.
    }
    else if (links == 1 && !settledEdit && IsHinge(joint))
    {
        if (part->mOnPath != 0 && first != nullptr)
        {
            p = first->PointAtOffset(part->mJointOffset0);
            p.z = 0.0f;
        }
        else
        {
            dVector3 anchor;
            dJointGetHingeAnchor(joint, anchor);
            p = VectorSet(static_cast<float>(anchor[0]), static_cast<float>(anchor[1]),
                          static_cast<float>(anchor[2]), p.w);
        }
    }
    else if (links == 2 && !settledEdit && IsHinge(joint))
    {
        dVector3 a;
        dVector3 b;
        dJointGetHingeAnchor(joint, a);
        dJointGetHingeAnchor2(joint, b);
        p.x = static_cast<float>((a[0] + b[0]) * 0.5);
        p.y = static_cast<float>((a[1] + b[1]) * 0.5);
    }
    else if (first != nullptr && part->mClusterMark != 0)
    {
        const Vector4 q = first->PointAtOffset(part->mJointOffset0);
        p.x = q.x;
        p.y = q.y;
    }
    return p;
}

// The part turns with the object it belongs to: of two free objects the one
// that is no bracket, else the one the anchoring does not hold.
void TurnWithObjects(GameObject* part)
{
    GameObject* first = part->LinkedObject(0);
    GameObject* second = part->LinkedObject(1);
    GameObject* turnWith = first;
    if (part->mObjects.size() >= 2 && second != nullptr)
    {
        if (first->mAnchorState == 0 && second->mAnchorState == 0)
        {
            turnWith = first->mPartOfBracket != 0 ? second : first;
        }
        else if (first->mAnchorState == 2 || (second->mAnchorState != 2 && !(first->mAnchorDepth > second->mAnchorDepth)))
        {
            turnWith = second;
        }
    }
    part->SetRotationEuler(turnWith->mAngles.x, turnWith->mAngles.y, turnWith->mAngles.z, turnWith->mAngles.w);
}

// An engine reverses at its stop angles, its spin is held within the
// limit, and the part turns with its objects.
void ReverseAndLimitEngine(GameObject* part, const HingeDriven& pick, bool editorOpen)
{
    GameObject* driven = pick.driven;
    if (part->mEngineStop != 0.0f && driven != nullptr && driven->mBody != nullptr && driven->mRebuildState == 0)
    {
        ReverseEngine(part, driven);
    }
    if (driven != nullptr && driven->mAnchorState != 0)
    {
        const float limit = 0.5f * std::fabs(part->mEngineSpeed) * part->mJointMotorMaxVel;
        LimitSpin(driven, limit);
        LimitSpin(pick.other, limit);
    }
    if (!editorOpen && part->LinkedObject(0) != nullptr)
    {
        TurnWithObjects(part);
    }
}
} // namespace

void UpdateHingeMotorSound(GameObject* part)
{
    if (part->mJointMotorTorque == 0.0f || part->mObjects.empty() || gSoundManager == nullptr)
    {
        return;
    }
    GameObject* first = part->LinkedObject(0);
    const float s = first != nullptr ? Vector3LengthScalar(first->mAngularVelocity) : 0.0f;
    if (part->mMotorSoundOn == 0 && s > 0.3f)
    {
        part->mMotorSound = gSoundManager->Play(kMotorLoopSound, Clamp(part->mEngineSpeed * 0.05f, 0.2f, 0.7f),
                                                &part->mPosition, part);
        part->mMotorSoundOn = 1;
    }
    else if (part->mMotorSoundOn == 1 && s < 0.3f)
    {
        gSoundManager->Stop(part->mMotorSound);
        part->mMotorSoundOn = 0;
    }
}

Vector4 DriveHinge(GameObject* part)
{
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    const size_t links = part->mObjects.size();
    HingeDriven pick;

    if (editorOpen)
    {
        // The stops are left as they are.
        StopMotor(part->mJoint);
    }
    else
    {
        if (part->LinkedObject(0) == nullptr || part->mJointStrength != 0.0f ||
            (links >= 2 && part->LinkedObject(1) == nullptr) || gEditorState == nullptr)
        {
            StopMotor(part->mJoint);
        }
        else
        {
            pick = RunMotor(part);
        }
        SetHingeStops(part);
    }

    const Vector4 p = HingeJointPoint(part, editorOpen);
    if (part->mJointMotorMax > 0.0f && part->mOnPath == 0)
    {
        ReverseAndLimitEngine(part, pick, editorOpen);
    }
    return p;
}
