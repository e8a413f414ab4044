#pragma once

#include "turrets/TurretWorld.h"

#include "core/base/FrameTime.h"
#include "meshes/LinePoint.h"

#include <vector>

// The turrets' level with a spaceship in it as the editor places one: a
// dynamic metal hull with its body, device type 13, and an outline whose
// points below 7 (in the ship's own frame) are its lower hull. The world is
// not stepped, so the ship stays where a case puts it; the handler runs
// through the level's device pass (Frame) and the attack cycle through its
// own call at the frame time a case sets.
struct SpaceshipWorld : TurretWorld
{
    static constexpr int32_t kShip = 13;

    SpaceshipWorld() { ship = AddShip(VectorSet(50.0f, 30.0f, 0.0f, 0.0f)); }

    GO_Mesh* AddShip(Vector4 at)
    {
        GO_Mesh* s = Part(kShip, at, 0, kMeshStatic);
        s->mMaterialType = kMaterialMetal;
        s->mHealth = 100.0f;
        s->mRadius = 10.0f;
        s->mMass = 1.0f;
        s->mBody = dBodyCreate(PhysicsWorld());
        dBodySetData(s->mBody, s);
        dMass mass;
        dMassSetSphereTotal(&mass, 1.0, 10.0);
        dBodySetMass(s->mBody, &mass);
        dBodySetPosition(s->mBody, at.x, at.y, 0.0);
        // Four points on the lower hull, two on the dome, each facing out.
        const float corners[6][2] = {{-10.0f, 0.0f}, {-6.0f, -2.5f}, {6.0f, -2.5f},
                                     {10.0f, 0.0f},  {0.0f, 7.5f},   {0.0f, 8.5f}};
        for (const auto& c : corners)
        {
            LinePoint* p = AllocLinePoint(s);
            p->mPos = VectorSet(c[0], c[1], 0.0f, 0.0f);
            p->mWorldPos = at + p->mPos;
            p->mWorldNormal = Vector3Normalize(p->mPos);
            s->mlinepoints.push_back(p);
        }
        return s;
    }

    // The attack cycle once at the frame time.
    void Attack(float dt)
    {
        Globals::gElapsedTime = dt;
        ship->UpdateSpaceshipAttack();
    }

    // Live emitters of the behaviour started since the list was taken.
    std::vector<ParticleEmitter*> NewEmitters(int32_t id, const std::vector<ParticleEmitter*>& before) const
    {
        std::vector<ParticleEmitter*> fresh;
        for (ParticleEmitter* e : Emitters(id))
        {
            if (std::find(before.begin(), before.end(), e) == before.end())
            {
                fresh.push_back(e);
            }
        }
        return fresh;
    }

    GO_Mesh* ship = nullptr;
};
