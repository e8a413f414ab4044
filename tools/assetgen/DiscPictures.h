#pragma once

#include <cstdint>
#include <string>

class AssetWriter;
struct SDL_Surface;

// A small picture that stands in as a soft disc of one colour.
struct DiscPicture
{
    const char* name;
    uint32_t r, g, b;
};

// A soft disc of one colour on a clear ground, size x size.
SDL_Surface* Disc(int size, uint32_t r, uint32_t g, uint32_t b);

// Writes each picture as a size x size disc under folder (which ends in '/').
void WriteDiscs(AssetWriter& writer, const std::string& folder, int size, const DiscPicture* pictures, int count);

template <int N>
void WriteDiscs(AssetWriter& writer, const std::string& folder, int size, const DiscPicture (&pictures)[N])
{
    WriteDiscs(writer, folder, size, pictures, N);
}
