#pragma once

// Shared by the story level's liquid file fuzz target and the corpus replay:
// the bytes become the separate "_fluid.txt.le" file of the selected story
// level under an assets root of their own, and the grid reads it as a story
// level's load does when its container holds no liquid block. A block that
// does not fit the grid or is cut short is refused with a line; cells the
// grid cannot hold are mended with a line.

#include "core/files/FileSystem.h"
#include "effects/WaterGrib.h"

#include "support/TestEnv.h"

#include <cstdint>
#include <filesystem>
#include <string>

// True when the block was read.
inline bool RunStoryFluidInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    static WaterGrib* grid = nullptr;
    WaterGrib* const savedGrid = gWaterGrib;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/Levels");
        grid = new WaterGrib();
    }
    gWaterGrib = grid;
    const std::string assets = *folder / "Assets/";
    // A plain write: the input needs no safe replacing, and a synced one
    // would hold every case to the disk's pace.
    WriteText(assets + WaterGrib::SeparateFluidName(false), std::string(reinterpret_cast<const char*>(data), size));
    FileSystem* fs = FileSystem::Instance();
    const std::string savedAssets = fs->GetAssetsPath();
    const std::string savedUser = fs->GetUserPath();
    fs->SetPaths(assets, assets);
    const bool read = grid->LoadFluid(nullptr);
    fs->SetPaths(savedAssets, savedUser);
    gWaterGrib = savedGrid;
    return read;
}
