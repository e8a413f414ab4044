#pragma once

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A drawn level past its first seconds, in view from (0, 0) to (100, 60),
// with the shipped particle behaviours, the loose-piece mesh that holds the
// emitters' points and the heroes' definitions: what the power timers,
// burrowing and the transit cloud use of the game. Every global it sets is
// put back afterwards.
struct PowerWorldTest : ::testing::Test
{
    static constexpr float kFrame = 1.0f / 60.0f;

    PowerWorldTest()
    {
        mCamera.mViewRect = VectorSet(0.0f, 0.0f, 100.0f, 60.0f);
        mPipe.SetCamera(&mCamera);
        mMesh.mMeshType = kMeshLoosePieces;
        mMesh.mlinepoints.reserve(kLinePointPoolSize);
        for (int32_t type = 0; type < 4; ++type)
        {
            LoadCharacterDefinitions(type, 1);
        }
        gLevel->mClock = 5.0f;
        // One frame of the manager starts its clock, as in a running game:
        // a particle born at time 0 would count as a free record.
        mParticles->Update(kFrame);
    }
    ~PowerWorldTest() override
    {
        // Characters first: their discs live in the level and their
        // particles in the manager.
        mCharacters.clear();
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
        mInstallParticles.reset();
        mParticles.reset();
        FreeLinePoints(mMesh.mlinepoints);
    }

    // A static block of the material with an outline point every half unit.
    GO_Mesh* Block(float left, float bottom, float right, float top, int32_t material = kMaterialEarth)
    {
        GO_Mesh* block = world.StaticBlock(left, bottom, right, top);
        if (block != nullptr)
        {
            block->mMaterialType = material;
        }
        return block;
    }

    // A character of the type with its body, its centre at (x, y).
    GO_Character* Character(int32_t type, float x, float y)
    {
        mCharacters.push_back(std::make_unique<GO_Character>(type, 4 + static_cast<int32_t>(mCharacters.size()), true));
        GO_Character* c = mCharacters.back().get();
        c->PlaceCentreAt(VectorSet(x, y, 0.0f, 1.0f));
        c->mPrevCentre = c->mCentre;
        return c;
    }

    // Live emitters of the transit cloud owned by the character, by mode 1..4 (index 0 all).
    std::vector<int32_t> CloudModes(const GO_Character* owner) const
    {
        std::vector<int32_t> counts(5, 0);
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& e = mParticles->mEmitters[i];
            if (e.mActive > 0 && e.mId == ParticleManager::kTransitBehavior && e.mOwner == owner)
            {
                ++counts[0];
                if (e.mTransitMode >= 1 && e.mTransitMode <= 4)
                {
                    ++counts[e.mTransitMode];
                }
            }
        }
        return counts;
    }

    // Pool particles started so far (every pool).
    int32_t LivePoolParticles() const
    {
        int32_t count = 0;
        for (int32_t pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            for (int32_t i = 0; i < ParticleManager::kPoolSize; ++i)
            {
                count += mParticles->mPools[pool][i].mBirth > 0.0f ? 1 : 0;
            }
        }
        return count;
    }

    // The level's lights that are on, after which all are put out.
    std::vector<PointLight> TakeLights()
    {
        std::vector<PointLight> lit;
        for (PointLight& light : gLevel->mLightManager->mPointLights)
        {
            if (light.mActive > 0)
            {
                lit.push_back(light);
                light.mActive = 0;
            }
        }
        return lit;
    }

    ScopedShippedAssets mShipped;
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<float> mGravity{gGravity, 53.0f};
    ShaderPipe mPipe;
    Camera mCamera;
    ScopedGlobal<ShaderPipe*> mInstallPipe{gShaderPipe, &mPipe};
    ScopedGlobal<UIState*> mNoUI{gUIState, nullptr};
    ShapeDrawingWorld world;
    GO_Mesh mMesh;
    ScopedGlobal<GO_Mesh*> mInstallMesh{gParticleMesh, &mMesh};
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
    std::unique_ptr<ScopedGlobal<ParticleManager*>> mInstallParticles =
        std::make_unique<ScopedGlobal<ParticleManager*>>(gParticleManager, mParticles.get());
    std::vector<std::unique_ptr<GO_Character>> mCharacters;
};
