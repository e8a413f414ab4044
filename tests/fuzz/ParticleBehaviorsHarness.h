#pragma once

// Shared by the behaviours file's fuzz target and the corpus replay: the
// bytes become "FX/particle_behaviors.xml" under an assets root of their
// own, and a particle manager is made over it, which reads the file (a
// damaged one leaves the defaults) or, were the file missing, ends the start
// with its message.

#include "core/files/FileSystem.h"
#include "effects/ParticleManager.h"

#include "support/TestEnv.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

// True when the manager was made; every record then holds finite numbers.
inline bool RunParticleBehaviorsInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/FX");
    }
    const std::string assets = *folder / "Assets/";
    if (!WriteFileReplacing(assets + kParticleBehaviorsFile, data, size))
    {
        return false;
    }
    FileSystem* fs = FileSystem::Instance();
    const std::string savedAssets = fs->GetAssetsPath();
    const std::string savedUser = fs->GetUserPath();
    fs->SetPaths(assets, assets);
    bool read = false;
    try
    {
        ParticleManager manager;
        read = true;
        for (int32_t id = 0; id < ParticleManager::kBehaviorCount; ++id)
        {
            for (int32_t f = 0; f < ParticleBehavior::kFieldCount; ++f)
            {
                if (!std::isfinite(manager.mBehaviors[id].Fields()[f]))
                {
                    __builtin_trap();
                }
            }
        }
    }
    catch (const char* message)
    {
        if (std::strncmp(message, "Failed to load particle_materials", 33) != 0)
        {
            __builtin_trap();
        }
    }
    fs->SetPaths(savedAssets, savedUser);
    return read;
}
