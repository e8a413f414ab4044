// The generated water look: every picture the water process loads exists,
// at its size, and the pictures meant to repeat do so without a seam.

#include "core/files/FileSystem.h"
#include "support/ScopedFileRoots.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// One expected file: its path below the textures folder and the one length that serves as both
// width and height. The test first lists every picture, then loads and measures them in a single
// loop.
struct Picture
{
    std::string name;
    int size;
    bool seamless;
};

// The channel sum of a texel of an RGBA32 surface.
int Brightness(const SDL_Surface* s, int x, int y)
{
    // Rows are stepped by pitch, which counts bytes and may include padding beyond the four bytes
    // per texel. Alpha is left out, so the sum runs from 0 to 765.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return p[0] + p[1] + p[2];
}

TEST(WaterLookAssets, EveryPictureTheWaterLookLoadsIsWrittenAtItsSizeAndRepeatsWithoutASeam)
{
    ScopedShippedAssets shipped;
    std::vector<Picture> pictures;
    char name[64];
    for (int i = 0; i < 40; ++i)
    {
        std::snprintf(name, sizeof(name), "FX/plane02normalsmap%04d.jpg", i);
        pictures.push_back({name, 128, true});
    }
    for (int i = 0; i < 16; ++i)
    {
        pictures.push_back({"FX/gs" + std::to_string(i) + ".png", 64, true});
        pictures.push_back({"FX/gs" + std::to_string(i) + "light.png", 64, true});
    }
    for (const char* lava : {"lava_light_01.png", "lava_light_02.png", "lava_darkanim_01.png", "lava_light_03.png"})
    {
        pictures.push_back({lava, 256, true});
    }
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    for (const Picture& p : pictures)
    {
        SCOPED_TRACE(p.name);
        SDL_Surface* loaded = IMG_Load((folder + p.name).c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Brightness reads four bytes per texel, while a decoded JPEG usually has three. The
        // conversion returns a new surface, so the loaded one can be freed at once.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, p.size);
        EXPECT_EQ(s->h, p.size);
        // Across the seam, neighbours differ no more than neighbours inside.
        int seam = 0;
        int inside = 0;
        // The index serves as row and as column, which relies on the picture being square.
        for (int i = 0; i < s->h; ++i)
        {
            seam = std::max(seam, std::abs(Brightness(s, s->w - 1, i) - Brightness(s, 0, i)));
            seam = std::max(seam, std::abs(Brightness(s, i, s->h - 1) - Brightness(s, i, 0)));
            // The two middle lines are the yardstick: columns 63 and 64 at width 128.
            inside = std::max(inside, std::abs(Brightness(s, s->w / 2, i) - Brightness(s, s->w / 2 - 1, i)));
            inside = std::max(inside, std::abs(Brightness(s, i, s->h / 2) - Brightness(s, i, s->h / 2 - 1)));
        }
        // The constant leaves room for flat pictures: inside 0 allows 24, inside 30 allows 84.
        EXPECT_LE(seam, inside * 2 + 24) << "seam " << seam << ", inside " << inside;
        SDL_FreeSurface(s);
    }
}
} // namespace
