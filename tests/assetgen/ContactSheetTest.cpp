// The contact sheet a person asks the asset generator for: the command
// draws every material picture, sky and character portrait of the generated
// set onto one picture, and says how many; a folder without them is an
// error that writes nothing.

#include "backgrounds/ThemeTextureSets.h"
#include "core/base/Helpers.h"
#include "core/files/FileSystem.h"
#include "platform/Shell.h"

#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
struct ProgramRun
{
    int status = -1;
    std::string out;
};

// Runs the generator with the arguments, its standard output read back.
ProgramRun RunAssetgen(const std::vector<std::string>& arguments)
{
    const std::string program = (std::filesystem::path(Platform::GetExecutablePath()).parent_path() / "assetgen").string();
    int pipeEnds[2];
    ProgramRun run;
    if (pipe(pipeEnds) != 0)
    {
        return run;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments)
        {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
    {
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int CountFiles(const std::filesystem::path& folder, bool (*keep)(const std::string&))
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        count += keep(LowerAscii(entry.path().filename().string())) ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(ContactSheet, HoldsEveryMaterialSkyAndPortraitAndRefusesAFolderWithoutThem)
{
    ScopedShippedAssets shipped;
    const std::filesystem::path assets = FileSystem::Instance()->GetAssetsPath();
    // What the sheet is to hold, counted from the generated files.
    const int materials = CountFiles(assets / "Textures", [](const std::string& n) {
        return n.rfind("material_", 0) == 0 && n.find("_nm.") == std::string::npos &&
               n.find("height") == std::string::npos && n.size() > 4 && n.substr(n.size() - 4) == ".png";
    });
    std::set<std::string> plates;
    size_t count = 0;
    const ThemeTextureSet* sets = ThemeTextureSets(&count);
    for (size_t i = 0; i < count; ++i)
    {
        plates.insert(LowerAscii(sets[i].mPlate));
    }
    const int portraits = CountFiles(assets / "Textures/Hud", [](const std::string& n) {
        return n.rfind("hud_", 0) == 0 || n == "hotdog.png";
    });
    ASSERT_GT(materials, 20);
    ASSERT_EQ(portraits, 6);

    TempFolder folder;
    const std::string sheet = folder / "sheet.png";
    const ProgramRun run = RunAssetgen({"--sheet", sheet, assets.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    const int expected = materials + static_cast<int>(plates.size()) + portraits;
    EXPECT_EQ(run.out, sheet + ": " + std::to_string(expected) + " pictures\n");
    const LoadedPicture picture(sheet);
    ASSERT_NE(picture.surface, nullptr);
    EXPECT_EQ(picture.surface->w, 1600);
    // Ten cells of 176 rows to a row of cells, under three headings.
    const int rows = (materials + 9) / 10 + (static_cast<int>(plates.size()) + 9) / 10 + (portraits + 9) / 10;
    EXPECT_EQ(picture.surface->h, 3 * 36 + rows * 176);

    // A folder without the pictures: an error, and no sheet.
    TempFolder empty;
    const std::string none = folder / "none.png";
    const ProgramRun refused = RunAssetgen({"--sheet", none, empty.Path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(std::filesystem::exists(none));
}
