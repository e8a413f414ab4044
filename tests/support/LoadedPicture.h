#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

// A picture file read into RGBA bytes (r, g, b, a in memory), for tests that
// look at the generated pictures texel by texel.
struct LoadedPicture
{
    SDL_Surface* surface = nullptr;

    explicit LoadedPicture(const std::string& path)
    {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded != nullptr)
        {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~LoadedPicture() { SDL_FreeSurface(surface); }
    LoadedPicture(const LoadedPicture&) = delete;
    LoadedPicture& operator=(const LoadedPicture&) = delete;

    // Channel 0 red, 1 green, 2 blue, 3 alpha of the texel.
    int Channel(int x, int y, int channel) const
    {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return row[x * 4 + channel];
    }
    int Alpha(int x, int y) const { return Channel(x, y, 3); }
    // Whether any texel of the square cell is not clear.
    bool CellHoldsAPicture(int x0, int y0, int size) const
    {
        for (int y = y0; y < y0 + size; ++y)
        {
            for (int x = x0; x < x0 + size; ++x)
            {
                if (Alpha(x, y) > 0)
                {
                    return true;
                }
            }
        }
        return false;
    }
};
