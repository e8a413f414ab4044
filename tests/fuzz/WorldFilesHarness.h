#pragma once

// Feeds one input to the two per-world readers: as the available-characters
// file of world 3, and as the background-data file of theme 3 (a world of
// the game) and of theme 101 (a menu scene, whose reader resets more).
// Shared by the fuzz target and the test that replays its corpus.

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"

#include "support/TestEnv.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The world the inputs are read into; the same one every time, so what one
// input leaves behind meets the next.
inline World& WorldFilesWorld()
{
    static World* world = new World();
    return *world;
}

inline void RunWorldFilesInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/UI/Background");
        std::filesystem::create_directories(*folder / "Assets/UI/characters");
    }
    FileSystem::Instance()->SetPaths(*folder / "Assets/", *folder / "User/");
    const std::string root = *folder / "Assets/UI/";
    for (const char* name : {"characters/world_3_available_characters.txt.le", "Background/world_3_background_data.txt.le",
                             "Background/world_101_background_data.txt.le"})
    {
        if (!WriteFileReplacing(root + name, data, size))
        {
            return;
        }
    }
    World& world = WorldFilesWorld();
    world.LoadAvailableCharacters(3);
    world.LoadBackgroundData(3);
    world.LoadBackgroundData(101);
}
