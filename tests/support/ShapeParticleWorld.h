#pragma once

#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <cstdint>

// A shape-drawing world with a particle manager of its own, a frame time
// of a 60th of a second and the game's random generator at its start; every
// global put back afterwards.
struct ShapeParticleWorld
{
    static constexpr float kFrame = 1.0f / 60.0f;

    // The particle manager reads its behaviours from the assets when it is made.
    struct AssetsPath
    {
        AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
    } assets;
    ShapeDrawingWorld world;
    ParticleManager particles;
    ScopedGlobal<ParticleManager*> savedParticles{gParticleManager, &particles};
    ScopedGlobal<float> elapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<uint32_t> savedRandom{gRandomState, 1u};
};
