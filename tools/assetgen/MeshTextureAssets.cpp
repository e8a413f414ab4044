#include "AssetWriter.h"
#include "Surface.h"

#include "editor/MeshTextureTables.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <string>

// Stand-ins for the textures meshes draw with: each material its own colour
// and pattern, normal maps with bumps in the same pattern, height profiles
// that fall off from the top row down, and the edge, weld and stud strips.
namespace
{
uint32_t NameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        hash = (hash ^ static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)))) * 16777619u;
    }
    return hash;
}

bool Has(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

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
        if (Has(name, entry.word))
        {
            return {entry.colour.r + tint, entry.colour.g - tint * 0.5f, entry.colour.b + tint * 0.5f};
        }
    }
    return {60.0f + (hash & 0xff) * 0.7f, 60.0f + ((hash >> 8) & 0xff) * 0.7f, 60.0f + ((hash >> 16) & 0xff) * 0.7f};
}

// One of six patterns in 0..1, chosen by the hash: stripes, checks, dots,
// bricks, waves or grain.
float Pattern(uint32_t hash, int x, int y)
{
    const int scale = 16 + static_cast<int>((hash >> 24) % 4) * 16;
    switch ((hash >> 4) % 6)
    {
    case 0: return (y / scale) % 2 == 0 ? 1.0f : 0.6f;
    case 1: return ((x / scale) + (y / scale)) % 2 == 0 ? 1.0f : 0.65f;
    case 2:
    {
        const float dx = x % scale - scale * 0.5f;
        const float dy = y % scale - scale * 0.5f;
        return dx * dx + dy * dy < scale * scale * 0.1f ? 0.55f : 1.0f;
    }
    case 3:
    {
        const int row = y / scale;
        const int shifted = x + (row % 2) * scale;
        return (y % scale < 3 || shifted % (scale * 2) < 3) ? 0.45f : 1.0f;
    }
    case 4: return 0.8f + 0.2f * std::sin(x * 0.05f + std::sin(y * 0.03f) * 3.0f);
    default: return 0.75f + 0.25f * std::sin((x * 7 + y * 13 + static_cast<int>(hash % 97)) * 0.11f) *
                                   std::cos(y * 0.07f);
    }
}

// The bright parts of the pattern are the hard parts of a material: its
// edge-mask channel carries bit 7 there and not elsewhere, so re-meshing
// keeps them when it wears the edges away.
constexpr float kProtectedShade = 0.85f;

SDL_Surface* MaterialPicture(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    const Colour colour = BaseColour(name, hash);
    return MakeSurface(512, 512, [=](int x, int y) {
        const float shade = Pattern(hash, x, y);
        uint32_t rgb[3] = {Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade)};
        uint32_t& mask = rgb[kMaterialEdgeMaskChannel];
        mask = shade >= kProtectedShade ? (mask | 0x80u) : (mask & 0x7fu);
        return Rgba(rgb[0], rgb[1], rgb[2]);
    });
}

// Slopes of the same pattern as the material, as a tangent-space normal map.
SDL_Surface* NormalMap(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    return MakeSurface(512, 512, [=](int x, int y) {
        const float dx = Pattern(hash, x + 1, y) - Pattern(hash, x - 1, y);
        const float dy = Pattern(hash, x, y + 1) - Pattern(hash, x, y - 1);
        return Rgba(Clamp255(128.0f - dx * 200.0f), Clamp255(128.0f - dy * 200.0f), 235);
    });
}

// Full height at the top row, falling off downwards; each kind its own curve.
SDL_Surface* HeightProfile(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    float depth = 0.5f; // fraction of the picture the fall-off takes
    if (Has(name, "toponly"))
    {
        depth = 0.08f;
    }
    else if (Has(name, "blur"))
    {
        depth = 1.0f;
    }
    else if (Has(name, "soil") || Has(name, "bark"))
    {
        depth = 0.3f;
    }
    const bool rough = Has(name, "soil") || Has(name, "bark") || Has(name, "molten");
    return MakeSurface(512, 512, [=](int x, int y) {
        const float wobble = rough ? 0.06f * std::sin(x * 0.09f + (hash % 13)) : 0.0f;
        const float t = std::clamp(y / (512.0f * depth) + wobble, 0.0f, 1.0f);
        const float h = 1.0f - t * t * (3.0f - 2.0f * t);
        return Rgba(Clamp255(h * 255.0f), Clamp255(h * 255.0f), Clamp255(h * 255.0f));
    });
}

// A strip along a mesh's top: blades, clumps or spikes rising from the
// bottom, clear above them.
SDL_Surface* TopEdge(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    const Colour colour = BaseColour(name, hash);
    const bool spikes = Has(name, "spikes");
    const int period = spikes ? 64 : 8 + static_cast<int>(hash % 4) * 4;
    return MakeSurface(512, 128, [=](int x, int y) {
        const float phase = static_cast<float>(x % period) / period;
        const float reach = spikes ? 1.0f - std::fabs(phase * 2.0f - 1.0f)
                                   : 0.5f + 0.5f * std::fabs(std::sin(x * 1.7f + (hash % 31)));
        const float height = 128.0f - y;
        if (height > reach * 120.0f)
        {
            return Rgba(0, 0, 0, 0);
        }
        const float shade = 0.6f + 0.4f * height / 128.0f;
        return Rgba(Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade));
    });
}

// The outline strip of a drawn shape: opaque in the middle, its softness
// and tone by kind.
SDL_Surface* DrawingEdge(const std::string& name)
{
    const bool dark = Has(name, "dark");
    const float tone = dark ? 30.0f : Has(name, "rubber") ? 80.0f : 220.0f;
    const float roughness = Has(name, "rough") ? 0.25f : Has(name, "sharp") ? 0.0f : 0.08f;
    return MakeSurface(256, 64, [=](int x, int y) {
        const float across = std::fabs((y + 0.5f) / 32.0f - 1.0f);
        const float edge = 1.0f - roughness * (0.5f + 0.5f * std::sin(x * 0.9f));
        const float a = across < edge ? 1.0f - across / edge * 0.5f : 0.0f;
        return Rgba(Clamp255(tone), Clamp255(tone), Clamp255(tone), Clamp255(a * 255.0f));
    });
}

// A seam or stud mark; the empty stud is fully clear.
SDL_Surface* WeldMark(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    const Colour colour = BaseColour(name, hash);
    const bool nothing = Has(name, "nothing");
    const bool stud = Has(name, "stud");
    const bool square = Has(name, "square") || Has(name, "flat");
    const bool diamond = Has(name, "diamond");
    const bool hole = Has(name, "hole") || Has(name, "rim");
    return MakeSurface(128, 128, [=](int x, int y) {
        if (nothing)
        {
            return Rgba(0, 0, 0, 0);
        }
        const float dx = std::fabs(x - 63.5f) / 64.0f;
        const float dy = std::fabs(y - 63.5f) / 64.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        if (square)
        {
            d = std::max(dx, dy);
        }
        else if (diamond)
        {
            d = dx + dy;
        }
        else if (!stud)
        {
            d = dy * 2.0f; // a seam runs along x
        }
        if (d > 0.8f || (hole && d < 0.35f))
        {
            return Rgba(0, 0, 0, 0);
        }
        const float shade = 1.0f - d * 0.5f;
        return Rgba(Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade));
    });
}

SDL_Surface* MeshTexture(const std::string& name)
{
    if (name == kZeroHeightFile)
    {
        return MakeSurface(512, 512, [](int, int) { return Rgba(0, 0, 0); });
    }
    if (Has(name, "height"))
    {
        return HeightProfile(name);
    }
    if (Has(name, "_nm"))
    {
        return NormalMap(name);
    }
    if (Has(name, "edge_drawing"))
    {
        return DrawingEdge(name);
    }
    if (Has(name, "edge_weld"))
    {
        return WeldMark(name);
    }
    if (Has(name, "edge_") || Has(name, "top_"))
    {
        return TopEdge(name);
    }
    return MaterialPicture(name);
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
    return Has(name, "rocks") ? 16 : 8;
}

// The pixel of a device picture of the given kind inside its opaque area,
// shaded by the place (u, v in 0..1) across it.
uint32_t DeviceShade(const std::string& name, const Colour& colour, float u, float v)
{
    if (Has(name, "_nm") || Has(name, "normal"))
    {
        return Rgba(Clamp255(128.0f + (u - 0.5f) * 160.0f), Clamp255(128.0f - (v - 0.5f) * 160.0f), 230);
    }
    if (Has(name, "outline") || Has(name, "shape"))
    {
        return Rgba(255, 255, 255);
    }
    const float shade = 0.6f + 0.4f * (1.0f - v);
    return Rgba(Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade));
}

// A horizontal row of square frames, each clear but for its rectangle.
SDL_Surface* DeviceStrip(const std::string& name)
{
    const Colour colour = BaseColour(name, NameHash(name));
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
    const Colour colour = BaseColour(name, NameHash(name));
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
        WriteTexture(writer, name, MeshTexture(name));
    }
}
