#include "world/PistonDrive.h"

#include "audio/SoundManager.h"
#include "core/Geometry2D.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/MathUtil.h"
#include "editor/Editor.h"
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

struct Half
{
    GameObject* object;
    float mass;
    Vector4 velocity;
    Vector4 partnerVelocity;
    Vector4 target;
    Vector4 force;
    Vector4 damped;
    float grip;
};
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
    const bool editorOpen = gEditor != nullptr && gEditor->mActive;
    const dJointID joint = part->mJoint;
    const size_t links = part->mObjects.size();
    GameObject* a = links > 0 ? part->mObjects[0]->mObject : nullptr;
    GameObject* b = links > 1 ? part->mObjects[1]->mObject : nullptr;
    const bool twoHalves = links == 2 && a != nullptr && b != nullptr;
    const float r = a != nullptr ? a->mRadius : 0.0f;

    const bool stretched = editorOpen && twoHalves && Length(a->mPosition - b->mPosition) > 2.0f * r;
    const bool grabbed = editorOpen && gEditor->mGrabbedJoint == part;
    const bool dragged = grabbed && gEditor->mDragMode == 1;

    if (editorOpen && !stretched && !dragged)
    {
        SetParam(joint, dParamVel, 0.0f);
        SetParam(joint, dParamFMax, 0.0f);
    }
    else
    {
        if (!twoHalves || part->mJointMotorTorque == 0.0f || part->mPistonIn < 0.0f || gEditor == nullptr)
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
        else
        {
            Half ha{a};
            Half hb{b};
            if (stretched)
            {
                ha.mass = gEditor->ComputeClusterMass(a, nullptr, 1);
                hb.mass = gEditor->ComputeClusterMass(b, nullptr, 1);
            }
            else
            {
                ha.mass = gEditor->ComputeClusterMass(a, b, 0);
                hb.mass = gEditor->ComputeClusterMass(b, a, 0);
            }
            ha.velocity = Velocity2D(a);
            hb.velocity = Velocity2D(b);
            ha.partnerVelocity = hb.velocity;
            hb.partnerVelocity = ha.velocity;

            const Vector4 u = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, b->mAngles.z, 0.0f));
            const float length = Length(a->mPosition - b->mPosition);
            const Vector4 nearPoint = a->mPosition - u * 0.9f;
            const Vector4 farPoint = a->mPosition - u * (2.0f * r);
            const float dNear = Length(nearPoint - b->mPosition);
            const float dFar = Length(farPoint - b->mPosition);
            const float cNear = Vector3DotScalar(u, Vector3Normalize(nearPoint - b->mPosition));
            const float cFar = Vector3DotScalar(u, Vector3Normalize(farPoint - b->mPosition));

            float s = 1.0f;
            bool driven = false;
            if (!grabbed && (part->mPistonOnce != 0.0f || part->mElectricState == 0.0f))
            {
                driven = true;
                const bool toNear = (part->mElectricState == 0.0f && part->mPistonOnce >= 0.0f) ||
                                    (part->mPistonOnce < 0.0f && part->mElectricState == 1.0f);
                s = Clamp(toNear ? dNear : dFar, 0.01f, 1.0f);
                const float c = toNear ? cNear : cFar;
                part->mPistonDirection = c <= 0.0f ? 1.0f : -1.0f;
            }

            bool limited = false;
            if (length < 0.5f || cNear < 0.0f)
            {
                limited = true;
                if (!driven)
                {
                    part->mPistonDirection = 1.0f;
                }
            }
            else if (length > 2.0f * r - 0.5f)
            {
                limited = true;
                if (!driven)
                {
                    part->mPistonDirection = -1.0f;
                }
            }

            float out = 0.5f * part->mPistonOut;
            float in = 0.5f * part->mPistonIn;
            if (grabbed)
            {
                out *= 5.0f;
                in *= 5.0f;
            }

            for (Half* h : {&ha, &hb})
            {
                const float speed = Length(h->velocity);
                const float across = Across(u, h->velocity);
                const float k = Clamp((Clamp(1.0f - speed, 0.0f, 1.0f) + across) * 0.6f + 0.3f - 0.1f * speed, 0.0f,
                                      1.0f);
                h->damped = h->velocity * k;
                h->grip = Clamp(across * Clamp(speed, 0.0f, 10.0f) * 0.1f + 1.0f, 1.0f, 1.5f);
            }

            if (part->mPistonDirection == 0.0f)
            {
                a->SetVelocity2D(0.0f, 0.0f);
            }
            else
            {
                if (part->mPistonDirection > 0.0f)
                {
                    const float push = std::fabs(part->mJointLoStop) * out * s;
                    ha.target = u * (push * ha.mass);
                    hb.target = u * (-push * hb.mass);
                }
                else
                {
                    const float pull = std::fabs(part->mJointHiStop) * in * s;
                    ha.target = u * (-pull * ha.mass);
                    hb.target = u * (pull * hb.mass);
                }
                for (Half* h : {&ha, &hb})
                {
                    if (limited)
                    {
                        h->force = h->target * h->grip;
                    }
                    else
                    {
                        const float damping =
                            gPistonDamping * (1.0f + Across(u, h->velocity) * 0.5f * Length(h->velocity));
                        h->force = h->target + (h->target - h->velocity) * damping +
                                   h->partnerVelocity * (gPistonCoupling * h->mass);
                    }
                }
                for (Half* h : {&ha, &hb})
                {
                    if (h->object->mAnchoring == 2 && !stretched)
                    {
                        continue;
                    }
                    if (limited && h->object->mAnchoring != 0)
                    {
                        h->object->SetVelocity2D(h->damped.x + h->force.x, h->damped.y + h->force.y);
                    }
                    h->object->SetForce(h->force.x, h->force.y, 0);
                }
            }
        }

        SetParam(joint, dParamLoStop, part->mJointLoStop);
        SetParam(joint, dParamHiStop, part->mJointHiStop);
        float stopERP = part->mJointStopERP;
        float stopCFM = part->mJointStopCFM;
        if (part->mGlueHelper >= 1 && part->mGlueObject != nullptr)
        {
            // Glue holds the slider stiffly until the glue object weakens.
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

    if (!twoHalves)
    {
        return part->mPosition;
    }
    Vector4 p = (a->mPosition + b->mPosition) * 0.5f;
    return p;
}
