#include "AssetWriter.h"
#include "MaterialTextures.h"
#include "Surface.h"

#include "meshes/MeshTextureTables.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <string>

// Stand-ins for the textures meshes draw with: the device pictures here, the
// materials, their normal maps, height profiles and edge, weld and stud
// strips from their recipes (MaterialTextures).
namespace
{
struct Colour
{
    float r, g, b;
};

// A base colour a player recognises for the common materials, otherwise one
// taken from the name so that no two materials look alike.
Colour BaseColour(const std::string& name, uint32_t hash)
{
    static const struct
    {
        const char* word;
        Colour colour;
    } known[] = {
        {"earth", {120, 85, 50}},  {"ice", {170, 215, 240}},   {"molten", {240, 110, 20}},
        {"rubber", {45, 45, 50}},  {"glass", {150, 220, 210}}, {"grass", {70, 160, 50}},
        {"snow", {235, 240, 250}}, {"brick", {170, 70, 50}},   {"wood", {150, 100, 55}},
        {"metal", {150, 155, 165}}, {"lava", {90, 40, 35}},    {"hay", {215, 190, 90}},
        {"spikes", {190, 190, 200}}, {"mud", {90, 65, 40}},
    };
    // Materials of one family (the woods, the metals) keep its colour,
    // each tinted its own way.
    const float tint = static_cast<float>(hash % 41) - 20.0f;
    for (const auto& entry : known)
    {
        if (NameHas(name, entry.word))
        {
            return {entry.colour.r + tint, entry.colour.g - tint * 0.5f, entry.colour.b + tint * 0.5f};
        }
    }
    return {60.0f + (hash & 0xff) * 0.7f, 60.0f + ((hash >> 8) & 0xff) * 0.7f, 60.0f + ((hash >> 16) & 0xff) * 0.7f};
}

// Device pictures: the opaque rectangle of frame f of a strip, in the
// frame's own pixels (left, top, right, bottom, inclusive). Every frame has
// a clear border and a rectangle of its own.
struct FrameRect
{
    int x0, y0, x1, y1;
};

constexpr int kStripFrameSize = 64;

FrameRect StripFrameRect(int frame)
{
    return {3 + frame % 8, 4 + frame % 5, 40 + frame % 20, 44 + frame % 16};
}

int StripFrameCount(const std::string& name)
{
    // The rock's picture is any one of its first 16 normal frames.
    return NameHas(name, "rocks") ? 16 : 8;
}

// The pixel of a device picture of the given kind inside its opaque area,
// shaded by the place (u, v in 0..1) across it.
uint32_t DeviceShade(const std::string& name, const Colour& colour, float u, float v)
{
    if (NameHas(name, "_nm") || NameHas(name, "normal"))
    {
        return Rgba(Clamp255(128.0f + (u - 0.5f) * 160.0f), Clamp255(128.0f - (v - 0.5f) * 160.0f), 230);
    }
    if (NameHas(name, "outline") || NameHas(name, "shape"))
    {
        return Rgba(255, 255, 255);
    }
    const float shade = 0.6f + 0.4f * (1.0f - v);
    return Rgba(Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade));
}

// A horizontal row of square frames, each clear but for its rectangle.
SDL_Surface* DeviceStrip(const std::string& name)
{
    const Colour colour = BaseColour(name, TextureNameHash(name));
    return MakeSurface(kStripFrameSize * StripFrameCount(name), kStripFrameSize, [=](int x, int y) {
        const FrameRect r = StripFrameRect(x / kStripFrameSize);
        const int fx = x % kStripFrameSize;
        if (fx < r.x0 || fx > r.x1 || y < r.y0 || y > r.y1)
        {
            return Rgba(0, 0, 0, 0);
        }
        return DeviceShade(name, colour, static_cast<float>(fx - r.x0) / (r.x1 - r.x0 + 1),
                           static_cast<float>(y - r.y0) / (r.y1 - r.y0 + 1));
    });
}

// A single device picture, square, 16 to 256 pixels wide by its place in
// the table, so that every width the face quad scales by occurs; all the
// pictures of one part share their size and opaque ellipse.
SDL_Surface* DevicePicture(const std::string& name, int size)
{
    const Colour colour = BaseColour(name, TextureNameHash(name));
    return MakeSurface(size, size, [=](int x, int y) {
        const float u = (x + 0.5f) / size;
        const float v = (y + 0.5f) / size;
        const float dx = (u - 0.5f) * 2.0f;
        const float dy = (v - 0.5f) * 2.0f;
        if (dx * dx + dy * dy > 0.8f)
        {
            return Rgba(0, 0, 0, 0);
        }
        return DeviceShade(name, colour, u, v);
    });
}

// The size of a device part's single pictures.
int DevicePictureSize(int tableIndex)
{
    static const int kSizes[] = {16, 32, 64, 128, 256};
    return kSizes[tableIndex % 5];
}

void WriteTexture(AssetWriter& writer, const std::string& name, SDL_Surface* surface)
{
    if (surface == nullptr)
    {
        writer.Fail("cannot make " + name);
        return;
    }
    // The writers take the surface over.
    const std::string path = "Textures/" + name;
    const bool jpg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    if (jpg)
    {
        writer.WriteJpg(path, surface);
    }
    else
    {
        writer.WritePng(path, surface);
    }
}
} // namespace

ASSET_GENERATOR(DeviceTextureAssets)
{
    for (const DeviceStripFiles& group : kDeviceStripFiles)
    {
        for (const char* strip : group.mStrips)
        {
            if (strip != nullptr)
            {
                WriteTexture(writer, strip, DeviceStrip(strip));
            }
        }
    }
    for (int i = 0; i < kDevicePictureFileCount; ++i)
    {
        const DevicePictureFiles& part = kDevicePictureFiles[i];
        for (const char* name : {part.mShape, part.mPicture, part.mDiffuse, part.mNormal, part.mOutline})
        {
            if (name != nullptr)
            {
                WriteTexture(writer, name, DevicePicture(name, DevicePictureSize(i)));
            }
        }
    }
}

// The spaceship, which only the space level loads: its four strips of
// square frames and its four single pictures.
ASSET_GENERATOR(SpaceshipTextureAssets)
{
    for (const char* strip : kSpaceshipStripFiles)
    {
        WriteTexture(writer, strip, DeviceStrip(strip));
    }
    for (const char* picture : kSpaceshipPictureFiles)
    {
        WriteTexture(writer, picture, DevicePicture(picture, 64));
    }
}

ASSET_GENERATOR(MeshTextureAssets)
{
    for (const std::string& name : MeshTextureFiles())
    {
        std::string error;
        SDL_Surface* surface = MeshTexture(name, error);
        if (surface == nullptr)
        {
            writer.Fail("the recipe of " + name + " failed: " + error);
            continue;
        }
        WriteTexture(writer, name, surface);
    }
}
