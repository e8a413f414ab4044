#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>

// A new RGBA32 surface (bytes r, g, b, a in memory) filled by shade(x, y),
// which returns the colour as 0xAABBGGRR.
template <typename Shade>
SDL_Surface* MakeSurface(int width, int height, Shade shade)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x)
        {
            row[x] = shade(x, y);
        }
    }
    return surface;
}

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return (a << 24) | (b << 16) | (g << 8) | r;
}

// A colour channel from a float, held to 0..255.
inline uint32_t Clamp255(float v)
{
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f));
}
