#pragma once

// Whole-game runs over a copy of the shipped assets with some files damaged.

#include "core/files/FileSystem.h"

#include "support/TestEnv.h"

#include <filesystem>
#include <string>
#include <vector>

// The shipped assets seen through links, but for the folders holding the
// damaged files, which are copies.
class DamagedAssets
{
public:
    explicit DamagedAssets(const std::vector<std::string>& copiedFolders)
    {
        const std::filesystem::path shipped = FileSystem::Instance()->GetAssetsPath();
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
        {
            const std::string name = entry.path().filename().string();
            const std::filesystem::path mine = mFolder / name;
            bool copied = false;
            for (const std::string& folder : copiedFolders)
            {
                copied = copied || folder == name;
            }
            if (copied)
            {
                std::filesystem::copy(entry.path(), mine, std::filesystem::copy_options::recursive);
            }
            else
            {
                std::filesystem::create_symlink(entry.path(), mine);
            }
        }
    }
    void Write(const std::string& name, const std::string& text) { WriteText(mFolder / name, text); }
    std::string Root() const { return mFolder.Path() + "/"; }

private:
    TempFolder mFolder;
};

// The severity-1 lines of the user root's log that hold the text.
inline std::vector<std::string> ErrorLinesWith(const std::string& userRoot, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : ReadLines(userRoot + "log.txt"))
    {
        if (line.find("[error]") != std::string::npos && line.find(text) != std::string::npos)
        {
            found.push_back(line);
        }
    }
    return found;
}
