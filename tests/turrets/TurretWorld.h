#pragma once

#include "audio/SoundManager.h"
#include "effects/ParticleArc.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Physics.h"

#include "support/LoadedSounds.h"
#include "support/PowerWorld.h"

#include <set>

// A drawn level in view from (0, 0) to (100, 60) with the game's physics
// world, in which turrets are built as the editor builds them: a fixed base,
// a top with a body on a hinge at its centre, and the hinge part between
// them that both reach through their joint links. One lever part switches
// their channel. A frame is the level's device pass; the world is not
// stepped, so tops stay where a case turns them and heroes stand in the air
// (the whole-game test sees tops turn).
struct TurretWorld : PowerWorldTest
{
    static constexpr int32_t kDisruptor = 7;
    static constexpr int32_t kElectroGun = 8;
    static constexpr int32_t kLaserGun = 9;
    static constexpr float kChannel = 3.0f;

    struct Turret
    {
        GO_Mesh* base = nullptr;
        GO_Mesh* top = nullptr;
        GO_Mesh* hinge = nullptr;
    };

    TurretWorld()
    {
        player.mCamera = &mCamera;
        gLevel->mExitPortal = new Portal();
        gLevel->mExitPortal->mPosition = VectorSet(-500.0f, -500.0f, 0.0f, 0.0f);
        lever = Part(6, VectorSet(90.0f, 55.0f, 0.0f, 0.0f), 1, 0);
        Power(true);
    }
    ~TurretWorld() override
    {
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
    }

    GO_Mesh* Part(int32_t type, Vector4 at, int32_t picIndex, int32_t meshType)
    {
        auto* mesh = new GO_Mesh();
        mesh->mUID = nextUid++;
        mesh->mDeviceType = type;
        mesh->mPicObject = type;
        mesh->mPicIndex = picIndex;
        mesh->mMeshType = meshType;
        mesh->mPosition = at;
        mesh->mElectricColor = kChannel;
        gLevel->AddGameObject(mesh);
        return mesh;
    }

    static void Link(ObjectLinkList& list, GameObject* object)
    {
        list.push_back(new ObjectLink{object, object->mUID});
    }

    // A turret of the type with its top at the point; the base may stand
    // elsewhere (below the top unless given).
    Turret AddTurret(int32_t type, Vector4 topAt, const Vector4* baseAt = nullptr)
    {
        Turret t;
        t.base = Part(type, baseAt != nullptr ? *baseAt : topAt - VectorSet(0.0f, 1.0f, 0.0f, 0.0f), 0, kMeshStatic);
        t.top = Part(type, topAt, 1, kMeshStatic);
        t.hinge = Part(-1, topAt, 0, kMeshPart);
        t.hinge->mJointType = 0;
        t.top->mRadius = 0.5f;
        t.top->mMass = 1.0f;
        t.top->mBody = dBodyCreate(PhysicsWorld());
        dBodySetData(t.top->mBody, t.top);
        dMass mass;
        dMassSetSphereTotal(&mass, 1.0, 0.5);
        dBodySetMass(t.top->mBody, &mass);
        dBodySetPosition(t.top->mBody, topAt.x, topAt.y, 0.0);
        for (GO_Mesh* part : {t.base, t.top})
        {
            Link(part->mJointsLinked, t.hinge);
            Link(part->mObjects, t.hinge);
            Link(t.hinge->mJointsLinked, part);
            Link(t.hinge->mObjects, part);
        }
        gLevel->CreateJoints(true);
        return t;
    }

    // The lever switches the turrets' channel.
    void Power(bool on)
    {
        lever->mElectricState = on ? 1.0f : -1.0f;
        lever->mLeverGoToState = on ? 1.0f : -1.0f;
    }

    static void Frame() { gLevel->UpdateDevices(kFrame); }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Frame();
        }
    }

    // The cherry as player 0's hero, its centre at the point.
    GO_Character* Hero(Vector4 at)
    {
        GO_Character* hero = Character(2, at.x, at.y);
        hero->mPlayerIndex = 0;
        gCharacters[0] = hero;
        player.mCharacter = hero;
        return hero;
    }

    // A paired portal (number 1 faces right).
    Portal* AddPortal(Vector4 at)
    {
        auto* portal = new Portal();
        portal->mUID = nextUid++;
        portal->mPortalType = 1;
        portal->mPortalNumber = 1;
        portal->mMeshType = 7;
        portal->mFacing = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        portal->mPosition = at;
        gLevel->mObjects.push_back(portal);
        return portal;
    }

    // The level's outlines into the object grid, as the water process does.
    void RebuildGrid()
    {
        for (GameObject* object : gLevel->mObjects)
        {
            if (GO_Mesh* mesh = AsMesh(object))
            {
                world.mWater.AddObject(mesh);
            }
        }
        world.mWater.Update();
    }

    // Beams the device holds on the object.
    static int32_t BeamsTo(const GO_Mesh* device, const GameObject* target)
    {
        int32_t n = 0;
        for (const ParticleEmitter* beam : device->mArcs)
        {
            n += beam != nullptr && beam->mArcTarget == target ? 1 : 0;
        }
        return n;
    }

    // Live emitters of the behaviour.
    std::vector<ParticleEmitter*> Emitters(int32_t id) const
    {
        std::vector<ParticleEmitter*> found;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& e = mParticles->mEmitters[i];
            if (e.mActive > 0 && e.mId == id)
            {
                found.push_back(&e);
            }
        }
        return found;
    }

    Player player;
    ScopedGlobal<Player*> mFirstPlayer{gPlayers[0], &player};
    ScopedGlobal<Player*> mSecondPlayer{gPlayers[1], nullptr};
    ScopedGlobal<SoundManager*> mSounds{gSoundManager, &LoadedSounds()};
    ScopedGlobal<int32_t> mCharacterCount{gCharacterCount, 8};
    ScopedGlobal<float> mGlow{gArcGlow, 0.0f};
    GO_Mesh* lever = nullptr;
    int32_t nextUid = 100;
};
