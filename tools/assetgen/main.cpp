#include "AssetWriter.h"
#include "ContactSheet.h"

#include "platform/Shell.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Usage: assetgen <Assets folder>
//        assetgen --sheet FILE.png [Assets folder]
// The second form draws the contact sheet of the pictures the first wrote;
// the Assets folder defaults to the one beside this program.
int main(int argc, char** argv)
{
    const bool sheet = argc >= 3 && argc <= 4 && std::strcmp(argv[1], "--sheet") == 0;
    if (argc != 2 && !sheet)
    {
        std::fprintf(stderr, "usage: assetgen <Assets folder>\n       assetgen --sheet FILE.png [Assets folder]\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int status = 0;
    if (sheet)
    {
        const std::string assets =
            argc == 4 ? argv[3] : (std::filesystem::path(Platform::GetExecutablePath()).parent_path() / "Assets").string();
        int cells = 0;
        status = WriteContactSheet(assets, argv[2], &cells) ? 0 : 1;
        if (status == 0)
        {
            std::printf("%s: %d pictures\n", argv[2], cells);
        }
    }
    else
    {
        AssetWriter writer(argv[1]);
        RunAssetGenerators(writer);
        status = writer.Failures() == 0 ? 0 : 1;
    }
    IMG_Quit();
    return status;
}
