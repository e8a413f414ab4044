#include "render/GX.h"

#include "core/Log.h"

#include <SDL_image.h>
#include <cstdlib>

GX gGX;

void GX::InitSettings()
{
    const int wanted = IMG_INIT_JPG | IMG_INIT_PNG;
    if ((IMG_Init(wanted) & wanted) != wanted)
    {
        Log(0, "Failed to init SDL_image");
        std::exit(-1);
    }
}
