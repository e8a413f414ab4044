/*
 * Mirrors the assets root as real folders holding one symlink per file, then points the file layer
 * at the mirror while keeping the user path.
 */
#include "support/AssetOverlay.h"

#include "core/files/FileSystem.h"

#include <filesystem>

AssetOverlay::AssetOverlay()
{
    namespace fs = std::filesystem;
    FileSystem* files = FileSystem::Instance();
    files->InitAssetsPath();
    const fs::path source = files->GetAssetsPath();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source))
    {
        // The walk yields a folder before its contents, so a link's parent already exists.
        const fs::path target = fs::path(mFolder.Path()) / fs::relative(entry.path(), source);
        if (entry.is_directory())
        {
            fs::create_directories(target);
        }
        else
        {
            fs::create_symlink(entry.path(), target);
        }
    }
    files->SetPaths(mFolder.Path() + "/", files->GetUserPath());
}

void AssetOverlay::Remove(const std::string& name)
{
    std::filesystem::remove(Path(name));
}
