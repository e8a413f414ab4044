/*
 * Draws soft one-colour discs and hands them to the asset writer as PNGs.
 */
#include "DiscPictures.h"

#include "AssetWriter.h"
#include "Surface.h"

SDL_Surface* Disc(int size, uint32_t r, uint32_t g, uint32_t b)
{
    return MakeSurface(size, size, [=](int x, int y) {
        const float cx = static_cast<float>(x) - size * 0.5f + 0.5f;
        const float cy = static_cast<float>(y) - size * 0.5f + 0.5f;
        // Falls from the radius at the centre to zero at the rim; at size 32, alpha is full until
        // about 11 pixels out.
        const float edge = size * 0.5f - (cx * cx + cy * cy) / (size * 0.5f);
        return Rgba(r, g, b, Clamp255(edge * 32.0f));
    });
}

void WriteDiscs(AssetWriter& writer, const std::string& folder, int size, const DiscPicture* pictures, int count)
{
    for (int i = 0; i < count; ++i)
    {
        writer.WritePng(folder + pictures[i].name, Disc(size, pictures[i].r, pictures[i].g, pictures[i].b));
    }
}
