// A portal disruptor's wires: one arc root per object it holds, kept in the
// device's 50 slots of mArcs and re-aimed from the device every frame.

#include "meshes/GO_Mesh.h"

#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

namespace
{
// The unit direction from the point to the object; up when they meet.
Vector4 TowardObject(Vector4 from, const GameObject* target)
{
    const Vector4 d = Vector3Normalize(target->mPosition - from);
    return d.x == 0.0f && d.y == 0.0f ? VectorSet(0.0f, 1.0f, 0.0f, 0.0f) : VectorSet(d.x, d.y, 0.0f, 0.0f);
}
} // namespace

ParticleEmitter* GO_Mesh::AddWire(GameObject* target)
{
    if (target == nullptr || gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return nullptr;
    }
    ParticleEmitter** slot = nullptr;
    for (ParticleEmitter*& wire : mArcs)
    {
        if (wire == nullptr)
        {
            slot = &wire;
            break;
        }
    }
    if (slot == nullptr)
    {
        Log(1, "GO_Mesh::AddWire: all 50 wire slots are taken; no wire added");
        return nullptr;
    }
    const Vector4 from = mPosition;
    ParticleEmitter* wire = StartArcRoot(this, from, TowardObject(from, target), 0.5f, 1.0f, 1);
    wire->mArcTarget = target;
    *slot = wire;
    // The device fires its wires until it stops holding them.
    mArcActive = 1;
    return wire;
}

void GO_Mesh::UpdateWires(float dt)
{
    for (ParticleEmitter*& wire : mArcs)
    {
        if (wire == nullptr || wire->mArcTarget == nullptr)
        {
            continue;
        }
        const Vector4 from = mPosition + mParticleOffset[0];
        AimArcRoot(wire, from, TowardObject(from, wire->mArcTarget), 2.0f);
        ParticleEmitter* walked = wire;
        walked->UpdateArc(dt);
        if (walked->mSource == nullptr)
        {
            // The device stopped firing: the wire ended with its tree.
            wire = nullptr;
        }
    }
}
