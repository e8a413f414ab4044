#include "AssetWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

// Usage: assetgen <Assets folder>
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: assetgen <Assets folder>\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    AssetWriter writer(argv[1]);
    RunAssetGenerators(writer);
    IMG_Quit();
    return writer.Failures() == 0 ? 0 : 1;
}
