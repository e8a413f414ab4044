#pragma once

// Shared by the level picture's fuzz target and the corpus replay: the bytes
// become the picture file of story level 0 of world 0 under an assets root
// of their own, and the front end reads it into its four colour planes as a
// level button does. A file of four whole planes is read as it is; any other
// is refused.

#include "core/files/FileSystem.h"
#include "frontend/UI.h"

#include "support/TestEnv.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

constexpr char kFuzzLevelPictureFile[] = "Levels/p1_mode_0_world_0_level_0_image.txt";
constexpr size_t kLevelPicturePlaneBytes = 256 * 256;

// True when the picture was read.
inline bool RunLevelPictureInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    static UI* ui = nullptr;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/Levels");
        ui = new UI();
    }
    const std::string assets = *folder / "Assets/";
    // A plain write: the input needs no safe replacing, and a synced one
    // would hold every case to the disk's pace.
    WriteText(assets + kFuzzLevelPictureFile, std::string(reinterpret_cast<const char*>(data), size));
    FileSystem* fs = FileSystem::Instance();
    const std::string savedAssets = fs->GetAssetsPath();
    const std::string savedUser = fs->GetUserPath();
    fs->SetPaths(assets, assets);
    ui->mPlayers = 0;
    const bool read = ui->ReadLevelImageFile(0, 0, 0) == 1;
    fs->SetPaths(savedAssets, savedUser);
    if (read != (size == 4 * kLevelPicturePlaneBytes))
    {
        __builtin_trap();
    }
    for (int32_t plane = 0; read && plane < 4; ++plane)
    {
        if (std::memcmp(ui->LevelImagePlane(plane), data + plane * kLevelPicturePlaneBytes, kLevelPicturePlaneBytes) !=
            0)
        {
            __builtin_trap();
        }
    }
    return read;
}
