#pragma once

// One liquid file read by a grid of the harness's own: while a case lives,
// its bytes are the file under an assets root of their own, that root is
// the game's and the grid is `gWaterGrib`; both are given back after.

#include "core/files/FileSystem.h"
#include "effects/WaterGrib.h"

#include "support/TestEnv.h"

#include <cstdint>
#include <filesystem>
#include <string>

class LiquidFileCase
{
public:
    LiquidFileCase(const std::string& name, const uint8_t* data, size_t size)
        : mSavedGrid(gWaterGrib), mSavedAssets(FileSystem::Instance()->GetAssetsPath()),
          mSavedUser(FileSystem::Instance()->GetUserPath())
    {
        static TempFolder* folder = nullptr;
        if (folder == nullptr)
        {
            folder = new TempFolder();
            std::filesystem::create_directories(*folder / "Assets/Levels");
        }
        gWaterGrib = &Grid();
        const std::string assets = *folder / "Assets/";
        // A plain write: the input needs no safe replacing, and a synced one
        // would hold every case to the disk's pace.
        WriteText(assets + name, std::string(reinterpret_cast<const char*>(data), size));
        FileSystem::Instance()->SetPaths(assets, assets);
    }
    ~LiquidFileCase()
    {
        FileSystem::Instance()->SetPaths(mSavedAssets, mSavedUser);
        gWaterGrib = mSavedGrid;
    }
    LiquidFileCase(const LiquidFileCase&) = delete;
    LiquidFileCase& operator=(const LiquidFileCase&) = delete;

    // The same grid for every case, so what one input leaves meets the next.
    static WaterGrib& Grid()
    {
        static WaterGrib* grid = new WaterGrib();
        return *grid;
    }

private:
    WaterGrib* mSavedGrid;
    std::string mSavedAssets;
    std::string mSavedUser;
};
