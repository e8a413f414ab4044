#pragma once

#include "core/files/FileSystem.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <string>

// A copy of the generated per-world files (both folders, nothing else) that
// the file layer reads and writes as its assets while the object lives: a
// test may change, cut or remove any of them.
class WorldFilesCopy
{
public:
    WorldFilesCopy()
    {
        namespace fs = std::filesystem;
        FileSystem* files = FileSystem::Instance();
        files->InitAssetsPath();
        const fs::path source = files->GetAssetsPath();
        for (const char* folder : {"UI/Background", "UI/characters"})
        {
            fs::create_directories(fs::path(mFolder.Path()) / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(source / folder))
            {
                if (entry.path().string().ends_with(".txt.le"))
                {
                    fs::copy_file(entry.path(), fs::path(mFolder.Path()) / folder / entry.path().filename());
                }
            }
        }
        files->SetPaths(mFolder.Path() + "/", files->GetUserPath());
    }
    WorldFilesCopy(const WorldFilesCopy&) = delete;
    WorldFilesCopy& operator=(const WorldFilesCopy&) = delete;

    std::string Path(const std::string& name) const { return mFolder.Path() + "/" + name; }
    void Remove(const std::string& name) { std::filesystem::remove(Path(name)); }

private:
    ScopedFileRoots mRoots;
    TempFolder mFolder;
};
