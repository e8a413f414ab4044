#pragma once

// Shared by the snapshot position's fuzz target and the corpus replay: the
// bytes become a story level's XML under an assets root of their own, and
// the front end reads the level's preview camera position from it as a level
// load does. A document that cannot be parsed is refused ("No level
// loaded"); otherwise the position is finite and within the bounds.

#include "core/files/FileSystem.h"
#include "frontend/UI.h"

#include "support/TestEnv.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

// A name no level of the game has, so no level text the loaders keep stands in for it.
constexpr char kFuzzSnapShotLevel[] = "snapshot_fuzz_level.xml";

struct SnapShotOutcome
{
    bool mRefused = false;
    Vector4 mPosition{};
};

inline SnapShotOutcome RunSnapShotPositionInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    static UI* ui = nullptr;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/Levels");
        ui = new UI();
    }
    SnapShotOutcome outcome;
    const std::string assets = *folder / "Assets/";
    // A plain write: the input needs no safe replacing, and a synced one
    // would hold every case to the disk's pace.
    WriteText(assets + "Levels/" + kFuzzSnapShotLevel, std::string(reinterpret_cast<const char*>(data), size));
    FileSystem* fs = FileSystem::Instance();
    const std::string savedAssets = fs->GetAssetsPath();
    const std::string savedUser = fs->GetUserPath();
    fs->SetPaths(assets, assets);
    // What an earlier level left: a file without the element keeps it.
    ui->mSnapShotPosition = VectorSet(1.0f, 2.0f, -3.0f, 4.0f);
    try
    {
        ui->ReadSnapShotPosition(kFuzzSnapShotLevel, 0);
    }
    catch (const char* message)
    {
        if (std::strcmp(message, "No level loaded") != 0)
        {
            __builtin_trap();
        }
        outcome.mRefused = true;
    }
    fs->SetPaths(savedAssets, savedUser);
    outcome.mPosition = ui->mSnapShotPosition;
    for (float value : {outcome.mPosition.x, outcome.mPosition.y, outcome.mPosition.z, outcome.mPosition.w})
    {
        if (!std::isfinite(value) || std::fabs(value) > 100000.0f)
        {
            __builtin_trap();
        }
    }
    return outcome;
}
