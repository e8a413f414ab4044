#pragma once

#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "render/GLTestEnv.h"
#include "render/RenderMesh.h"
#include "world/Physics.h"

#include <memory>
#include <vector>

// The world a drawn shape is made in for the mesh tests: the game's window
// and shaders, the render-mesh pools, the material table and the physics
// world. The shapes a test makes live in mMeshes and go before the physics.
class MeshGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        InitRenderMeshPools();
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        InitMaterialTypes();
        gStateGame->mPhysics->Initialize();
    }
    void TearDown() override
    {
        mMeshes.clear();
        gStateGame->mPhysics->Shutdown();
        GLTest::TearDown();
    }

    std::vector<std::unique_ptr<GO_Mesh>> mMeshes;
};
