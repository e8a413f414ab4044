// A portal disruptor's beams: one wire arc per object it holds, kept in the
// device's 50 slots of mArcs and re-aimed from its muzzle every frame.

#include "meshes/GO_Mesh.h"

#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

namespace
{
const Vector4 kBeamSparkColour = {1.4f, 1.9f, 1.9f, 1.0f};

// The unit direction from the point to the object; up when they meet.
Vector4 TowardObject(Vector4 from, const GameObject* target)
{
    const Vector4 d = Vector3Normalize(target->mPosition - from);
    return d.x == 0.0f && d.y == 0.0f ? VectorSet(0.0f, 1.0f, 0.0f, 0.0f) : VectorSet(d.x, d.y, 0.0f, 0.0f);
}
} // namespace

ParticleEmitter* GO_Mesh::LinkArcTo(float, GameObject* target)
{
    if (target == nullptr || gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return nullptr;
    }
    ParticleEmitter** slot = nullptr;
    for (ParticleEmitter*& beam : mArcs)
    {
        if (beam != nullptr && beam->mArcTarget == target)
        {
            return nullptr;
        }
        if (beam == nullptr && slot == nullptr)
        {
            slot = &beam;
        }
    }
    // The free slot is found before anything starts: a beam that no slot
    // holds could never be ended.
    if (slot == nullptr)
    {
        Log(1, "GO_Mesh::LinkArcTo: all 50 beam slots are taken; no beam added");
        return nullptr;
    }
    const Vector4 from = mPosition + mParticleOffset[0];
    ParticleEmitter* beam = StartArcRoot(this, from, TowardObject(from, target), 0.5f, 1.0f, 1);
    if (beam == nullptr)
    {
        return nullptr;
    }
    beam->mArcTarget = target;
    *slot = beam;
    mArcActive = 1;
    return beam;
}

void GO_Mesh::UpdateArcs(float dt)
{
    Vector4 aim = {};
    for (ParticleEmitter*& beam : mArcs)
    {
        if (beam == nullptr)
        {
            continue;
        }
        if (beam->mActive <= 0 || beam->mSource != this)
        {
            // The beam ended on its own: its slot is free again.
            beam = nullptr;
            continue;
        }
        if (beam->mArcTarget == nullptr)
        {
            continue;
        }
        const Vector4 from = mPosition + mParticleOffset[0];
        const Vector4 dir = TowardObject(from, beam->mArcTarget);
        aim = aim + dir;
        AimArcRoot(beam, from, dir, 2.0f);
        ParticleEmitter* walked = beam;
        walked->UpdateArc(dt);
        if (walked->mSource == nullptr)
        {
            // The device stopped firing: the beam ended with its tree.
            beam = nullptr;
        }
        SpawnTintedEmitter(from, kBeamSparkColour);
    }
    aim.w = 0.0f;
    mAim = aim.x == 0.0f && aim.y == 0.0f ? Vector4{} : Vector3Normalize(aim);
}
