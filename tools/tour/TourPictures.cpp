/*
 * Turns captured window images into figures for the report and into PNG files on disk.
 * MeasurePixels works on the raw pixels and compares colours with alpha masked off. SavePicture
 * passes the same image through TopRowFirst, once at full size and once shrunk, and hands each
 * result to WritePng. Nothing is kept between calls, so the caller supplies the previous image to
 * compare with.
 */
#include "TourPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

namespace tour
{
namespace
{
constexpr int32_t kThumbScale = 4;

// Pixels read back in memory order r, g, b, a; alpha is not what the
// player sees.
uint32_t Colour(uint32_t pixel)
{
    return pixel & 0x00FFFFFFu;
}

constexpr uint32_t kMagenta = 0x00FF00FFu;  // r 255, g 0, b 255
constexpr uint32_t kClearRed = 0x000000FFu; // r 255, g 0, b 0

// Top row first, as a picture file has it, alpha made opaque.
std::vector<uint32_t> TopRowFirst(const WindowImage& image, int32_t scale)
{
    // Integer division drops what does not fill a block. With height 10 and scale 4 there are 2
    // output rows, read from source rows 9 to 2; rows 1 and 0 are left out.
    const int32_t width = image.width / scale;
    const int32_t height = image.height / scale;
    std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            // The mean of the scale x scale block, per channel.
            uint32_t sums[3] = {};
            for (int32_t dy = 0; dy < scale; ++dy)
            {
                // Source rows are stored bottom first, so output row 0 starts from the last one.
                const int32_t sourceRow = image.height - 1 - (y * scale + dy);
                for (int32_t dx = 0; dx < scale; ++dx)
                {
                    const uint32_t p =
                        image.pixels[static_cast<size_t>(sourceRow) * image.width + static_cast<size_t>(x * scale + dx)];
                    for (int32_t c = 0; c < 3; ++c)
                    {
                        sums[c] += (p >> (8 * c)) & 0xFFu;
                    }
                }
            }
            const uint32_t n = static_cast<uint32_t>(scale * scale);
            rows[static_cast<size_t>(y) * width + x] =
                (sums[0] / n) | ((sums[1] / n) << 8) | ((sums[2] / n) << 16) | 0xFF000000u;
        }
    }
    return rows;
}

bool WritePng(const std::string& path, std::vector<uint32_t>& rows, int32_t width, int32_t height)
{
    // The surface borrows the pixels of rows instead of copying them, so rows must stay alive and
    // unresized until the surface is freed. The format has red in the lowest byte and alpha in the
    // highest, as TopRowFirst packs them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr)
    {
        return false;
    }
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!written)
    {
        std::fprintf(stderr, "tour: could not write %s: %s\n", path.c_str(), IMG_GetError());
    }
    return written;
}
} // namespace

PixelFigures MeasurePixels(const WindowImage& image, const WindowImage& previous)
{
    PixelFigures figures;
    // Leaving here also keeps the shares below from dividing by zero.
    if (image.pixels.empty())
    {
        return figures;
    }
    size_t magenta = 0;
    size_t clearRed = 0;
    std::unordered_set<uint32_t> colours;
    colours.reserve(4096);
    for (uint32_t pixel : image.pixels)
    {
        const uint32_t colour = Colour(pixel);
        magenta += colour == kMagenta ? 1 : 0;
        clearRed += colour == kClearRed ? 1 : 0;
        colours.insert(colour);
    }
    figures.magentaShare = static_cast<double>(magenta) / static_cast<double>(image.pixels.size());
    figures.clearRedShare = static_cast<double>(clearRed) / static_cast<double>(image.pixels.size());
    figures.colours = static_cast<int32_t>(colours.size());
    // Images with different pixel counts are not compared, and the flag keeps its default.
    if (previous.pixels.size() == image.pixels.size())
    {
        size_t differing = 0;
        for (size_t i = 0; i < image.pixels.size(); ++i)
        {
            differing += Colour(image.pixels[i]) != Colour(previous.pixels[i]) ? 1 : 0;
        }
        // More than one pixel in a thousand must differ. Of 921600 pixels (1280 x 720), 922 are
        // enough and 921 are not.
        figures.differsFromPrevious = differing * 1000 > image.pixels.size();
    }
    return figures;
}

Picture SavePicture(const Options& options, const WindowImage& image, const std::string& stem,
                    const std::string& label)
{
    Picture picture;
    // Set before the early return, so a picture that is not written still has its label.
    picture.label = label;
    if (!options.writePictures || image.pixels.empty())
    {
        return picture;
    }
    std::error_code error;
    // The error code overload reports failure without throwing.
    std::filesystem::create_directories(std::filesystem::path(options.outFolder) / "pictures", error);
    const std::string file = "pictures/" + stem + ".png";
    const std::string thumb = "pictures/" + stem + "_thumb.png";
    std::vector<uint32_t> full = TopRowFirst(image, 1);
    // Each path is stored only after its file was written, relative to the output folder; one file
    // can fail without the other.
    if (WritePng(options.outFolder + "/" + file, full, image.width, image.height))
    {
        picture.file = file;
    }
    std::vector<uint32_t> small = TopRowFirst(image, kThumbScale);
    if (WritePng(options.outFolder + "/" + thumb, small, image.width / kThumbScale, image.height / kThumbScale))
    {
        picture.thumb = thumb;
    }
    return picture;
}
} // namespace tour
