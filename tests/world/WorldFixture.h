#pragma once

// Shared by the object, joint and level update tests: the game state's
// physics world started fresh for each test, a closed editor and a sound
// manager installed as the game's own, and one frame of elapsed time.
// Each test file sets its own tuning globals in its fixture's constructor
// (the world reads them when it steps, not when it starts).

#include "audio/SoundManager.h"
#include "support/LoadedSounds.h"
#include "core/tables/Globals.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

constexpr float kFrame = 1.0f / 60.0f;

struct WorldFixture : ::testing::Test
{
    WorldFixture()
    {
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        physics = gStateGame->mPhysics;
        // Started before the editor is installed, so no editor joints are made.
        physics->Initialize();
        gEditor = &editor;
        gSoundManager = &sound;
        Globals::gElapsedTime = kFrame;
    }
    ~WorldFixture() override
    {
        // The objects' bodies go before the world that holds them.
        objects.clear();
        physics->Shutdown();
        gEditor = nullptr;
        gSoundManager = nullptr;
        gLevel = nullptr;
        gPhysicsSettleFrames = 0;
    }

    // A drawn shape owned by the fixture, optionally with a sphere body
    // (radius 1) of the mass.
    GO_Mesh* SphereMesh(float x, float y, float mass, bool withBody)
    {
        auto owned = std::make_unique<GO_Mesh>();
        GO_Mesh* mesh = owned.get();
        objects.push_back(std::move(owned));
        mesh->mMeshType = kMeshStatic;
        mesh->mMass = mass;
        mesh->mRadius = 2.0f;
        if (withBody)
        {
            mesh->mBody = dBodyCreate(physics->mWorld);
            dMass m;
            dMassSetSphereTotal(&m, dReal(mass), dReal(1));
            dBodySetMass(mesh->mBody, &m);
        }
        mesh->SetPosition(x, y, 0.0f, 1.0f);
        return mesh;
    }

    Physics* physics = nullptr;
    Editor editor;
    // The loaded sound table, from silence: what the game plays shows in its
    // records and on the mixer.
    SoundManager& sound = LoadedSounds();
    std::vector<std::unique_ptr<GameObject>> objects;
};
