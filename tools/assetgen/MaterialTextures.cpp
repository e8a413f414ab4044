#include "MaterialTextures.h"

#include "MaterialNoise.h"
#include "MaterialRecipes.h"
#include "Surface.h"

#include "meshes/MeshTextureTables.h"

#include <libnoise/noise.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace
{
constexpr int kMaterialSize = 512;

// A fixed seed for a picture: its recipe's and its name's, so that the same
// recipe always gives the same bytes and two pictures of one recipe differ.
int PictureSeed(const Recipe& recipe, const std::string& name)
{
    return static_cast<int>((static_cast<uint32_t>(recipe.seed) * 1000003u + (TextureNameHash(name) & 0xfffffu)) &
                            0x7fffffffu);
}

// The material picture a normal map belongs to, so that its bumps are that
// picture's; a normal map no material names stands for itself.
std::string PictureOfNormalMap(const std::string& name)
{
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        if (name == kMaterialNormalMapFiles[material])
        {
            return kMaterialTextureFiles[material];
        }
    }
    return name;
}

// The last look painted: a material's normal map follows its picture in the
// order the files are written, so the two share one painting.
const MaterialLook& LookOf(const std::string& picture)
{
    static std::string paintedName;
    static MaterialLook painted;
    std::string key = picture;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key != paintedName)
    {
        paintedName.clear();
        const Recipe& recipe = RecipeFor(picture);
        painted = PaintMaterial(recipe, kMaterialSize, kMaterialSize, PictureSeed(recipe, key));
        paintedName = key;
    }
    return painted;
}

// A recipe whose hard parts cover almost none or almost all of the picture
// would give the edge wearing nothing to keep or nothing to wear away.
void CheckHardShare(const MaterialLook& look)
{
    size_t hard = 0;
    for (const uint8_t h : look.hard)
    {
        hard += h;
    }
    const double share = static_cast<double>(hard) / static_cast<double>(look.hard.size());
    if (share < 0.06 || share > 0.94)
    {
        throw std::runtime_error("hard parts cover " + std::to_string(static_cast<int>(share * 100.0)) +
                                 "% of the picture");
    }
}

SDL_Surface* MaterialPicture(const std::string& name)
{
    const MaterialLook& look = LookOf(name);
    CheckHardShare(look);
    return MakeSurface(look.width, look.height, [&](int x, int y) {
        const Rgb& c = look.colour[static_cast<size_t>(y) * look.width + x];
        return Rgba(Clamp255(c.r), Clamp255(c.g), Clamp255(c.b));
    });
}

// The slopes of the picture's relief as a tangent-space normal map, read
// across the picture's edges so that it repeats as the picture does.
SDL_Surface* NormalMap(const std::string& name)
{
    const MaterialLook& look = LookOf(PictureOfNormalMap(name));
    const int w = look.width;
    const int h = look.height;
    const auto relief = [&](int x, int y) {
        return look.relief[static_cast<size_t>((y + h) % h) * w + (x + w) % w];
    };
    constexpr float kSteepness = 4.0f;
    return MakeSurface(w, h, [&](int x, int y) {
        const float nx = -(relief(x + 1, y) - relief(x - 1, y)) * kSteepness;
        const float ny = -(relief(x, y + 1) - relief(x, y - 1)) * kSteepness;
        const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
        return Rgba(Clamp255(128.0f + 127.0f * nx / length), Clamp255(128.0f + 127.0f * ny / length),
                    Clamp255(128.0f + 127.0f / length));
    });
}

// One row of noise along x that repeats over the width.
NoiseField NoiseRow(int width, float features, int octaves, int seed)
{
    return TiledPerlin(width, 8, features, 1.0f, octaves, seed);
}

// Full height at the top row, falling off downwards; each kind its own
// depth, the rough ones with a ragged fall-off, all with a fine grain.
SDL_Surface* HeightProfile(const std::string& name)
{
    float depth = 0.5f; // share of the picture the fall-off takes
    if (NameHas(name, "toponly"))
    {
        depth = 0.08f;
    }
    else if (NameHas(name, "blur"))
    {
        depth = 1.0f;
    }
    else if (NameHas(name, "soil") || NameHas(name, "bark"))
    {
        depth = 0.3f;
    }
    const bool rough = NameHas(name, "soil") || NameHas(name, "bark") || NameHas(name, "molten") || NameHas(name, "ice");
    const int seed = static_cast<int>(TextureNameHash(name) & 0xffffu);
    const NoiseField ragged = NoiseRow(kMaterialSize, 12.0f, 4, seed);
    const NoiseField grain = TiledPerlin(kMaterialSize, kMaterialSize, 40.0f, 40.0f, 3, seed + 1);
    const float raggedness = rough ? 0.08f : 0.02f;
    return MakeSurface(kMaterialSize, kMaterialSize, [&](int x, int y) {
        const float t = std::clamp(y / (kMaterialSize * depth) + raggedness * ragged.At(x, 0), 0.0f, 1.0f);
        const float v = std::clamp(1.0f - t * t * (3.0f - 2.0f * t) + 0.025f * grain.At(x, y), 0.0f, 1.0f);
        return Rgba(Clamp255(v * 255.0f), Clamp255(v * 255.0f), Clamp255(v * 255.0f));
    });
}

// A picture of straight-alpha colour being built up layer by layer.
struct Canvas
{
    int w, h;
    std::vector<float> rgba;

    Canvas(int width, int height) : w(width), h(height), rgba(static_cast<size_t>(width) * height * 4, 0.0f) {}

    // Lays colour c with cover a over the pixel (x wrapped).
    void Over(int x, int y, const Rgb& c, float a)
    {
        if (y < 0 || y >= h || a <= 0.0f)
        {
            return;
        }
        float* p = &rgba[(static_cast<size_t>(y) * w + static_cast<size_t>((x % w + w) % w)) * 4];
        a = std::min(a, 1.0f);
        const float out = a + p[3] * (1.0f - a);
        const auto mix = [&](float below, float above) {
            return out > 0.0f ? (above * a + below * p[3] * (1.0f - a)) / out : 0.0f;
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        p[3] = out;
    }

    SDL_Surface* Surface() const
    {
        return MakeSurface(w, h, [&](int x, int y) {
            const float* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            return Rgba(Clamp255(p[0]), Clamp255(p[1]), Clamp255(p[2]), Clamp255(p[3] * 255.0f));
        });
    }
};

struct BladeStyle
{
    Rgb tip, base;
    int count;
    float minHeight, maxHeight; // pixels
    float width;                // at the root, pixels
    float lean;                 // largest sideways reach at the tip, pixels
    float clumps;               // 0 even, 1 gathered in clumps
};

// Tapering blades rising from the soil band, wrapped across the sides.
void DrawBlades(Canvas& canvas, const BladeStyle& s, int ground, int seed)
{
    for (int i = 0; i < s.count; ++i)
    {
        const float root = canvas.w * (i + CellRandom(i, 0, seed)) / s.count;
        const float clump = 0.5f + 0.5f * std::cos(2.0f * 3.14159265f * root / canvas.w * 8.0f);
        const float reach = s.minHeight + (s.maxHeight - s.minHeight) * CellRandom(i, 1, seed) *
                                              (1.0f - s.clumps + s.clumps * clump);
        const float lean = s.lean * (2.0f * CellRandom(i, 2, seed) - 1.0f);
        const float width = s.width * (0.7f + 0.6f * CellRandom(i, 3, seed));
        const float tint = 0.8f + 0.4f * CellRandom(i, 4, seed);
        for (int y = ground; y > ground - static_cast<int>(reach) && y >= 0; --y)
        {
            const float t = (ground - y) / reach;
            const float middle = root + lean * t * t;
            const float half = 0.5f * width * (1.0f - t) + 0.3f;
            const Rgb colour = Scale(Mix(s.base, s.tip, t), tint);
            for (int x = static_cast<int>(std::floor(middle - half - 1.0f)); x <= static_cast<int>(middle + half + 1.0f);
                 ++x)
            {
                canvas.Over(x, y, colour, std::clamp(half - std::fabs(x + 0.5f - middle) + 0.5f, 0.0f, 1.0f));
            }
        }
    }
}

// The soil band along the bottom of a top strip, its upper side ragged.
void DrawSoil(Canvas& canvas, const Rgb& soil, int ground, int seed)
{
    const NoiseField ragged = NoiseRow(canvas.w, 16.0f, 3, seed + 20);
    const NoiseField grain = TiledPerlin(canvas.w, canvas.h, 64.0f, 16.0f, 3, seed + 21);
    for (int x = 0; x < canvas.w; ++x)
    {
        const float top = ground - 3.0f + 3.0f * ragged.At(x, 0);
        for (int y = static_cast<int>(std::floor(top)); y < canvas.h; ++y)
        {
            canvas.Over(x, y, Scale(soil, 1.0f + 0.25f * grain.At(x, y)), std::clamp(y + 1.0f - top, 0.0f, 1.0f));
        }
    }
}

// Round leaves heaped along the strip, lit from above.
void DrawLeaves(Canvas& canvas, const Rgb& leaf, int ground, int seed)
{
    constexpr int kLeaves = 320;
    for (int i = 0; i < kLeaves; ++i)
    {
        const float cx = canvas.w * CellRandom(i, 0, seed);
        const float heap = 0.5f + 0.5f * std::sin(2.0f * 3.14159265f * cx / canvas.w * 5.0f + 1.0f);
        const float cy = ground - (10.0f + 80.0f * heap) * CellRandom(i, 1, seed);
        const float radius = 6.0f + 7.0f * CellRandom(i, 2, seed);
        const float tint = 0.75f + 0.4f * CellRandom(i, 3, seed);
        for (int y = static_cast<int>(cy - radius - 1.0f); y <= static_cast<int>(cy + radius + 1.0f); ++y)
        {
            for (int x = static_cast<int>(cx - radius - 1.0f); x <= static_cast<int>(cx + radius + 1.0f); ++x)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float light = 0.75f + 0.35f * (cy - y) / radius;
                canvas.Over(x, y, Scale(leaf, tint * light), radius - d + 0.5f);
            }
        }
    }
}

// A heap of mud along the strip, its top lumpy.
void DrawMud(Canvas& canvas, const Rgb& mud, int seed)
{
    const NoiseField lumps = NoiseRow(canvas.w, 10.0f, 4, seed + 30);
    const NoiseField grain = TiledPerlin(canvas.w, canvas.h, 48.0f, 12.0f, 4, seed + 31);
    for (int x = 0; x < canvas.w; ++x)
    {
        const float top = canvas.h - 40.0f - 30.0f * lumps.At(x, 0);
        for (int y = std::max(0, static_cast<int>(std::floor(top))); y < canvas.h; ++y)
        {
            const float wet = y - top < 4.0f ? 1.25f : 1.0f;
            canvas.Over(x, y, Scale(mud, wet * (1.0f + 0.3f * grain.At(x, y))), std::clamp(y + 1.0f - top, 0.0f, 1.0f));
        }
    }
}

// Metal spikes on a base bar, one every 64 pixels.
void DrawSpikes(Canvas& canvas, int seed)
{
    const NoiseField grain = TiledPerlin(canvas.w, canvas.h, 4.0f, 24.0f, 3, seed + 40);
    const Rgb steel = {190, 190, 200};
    for (int y = 0; y < canvas.h; ++y)
    {
        for (int x = 0; x < canvas.w; ++x)
        {
            const float phase = (x % 64 + 0.5f) / 64.0f;
            const float reach = 1.0f - std::fabs(phase * 2.0f - 1.0f);
            const float rise = canvas.h - y;
            const float cover = rise <= 10.0f ? 1.0f : std::clamp(reach * 120.0f - rise + 0.5f, 0.0f, 1.0f);
            const float light = rise <= 10.0f ? 0.6f : (phase < 0.5f ? 1.0f : 0.7f);
            canvas.Over(x, y, Scale(steel, light * (1.0f + 0.15f * grain.At(x, y))), cover);
        }
    }
}

// A strip along a mesh's top: blades of grass on a soil band, clumps,
// hay, brambles, leaves, mud or spikes, clear above them.
SDL_Surface* TopEdge(const std::string& name)
{
    Canvas canvas(512, 128);
    const int seed = static_cast<int>(TextureNameHash(name) & 0xffffu);
    const int ground = canvas.h - 12;
    const Rgb soil = {84, 60, 40};
    if (NameHas(name, "spikes"))
    {
        DrawSpikes(canvas, seed);
    }
    else if (NameHas(name, "mud"))
    {
        DrawMud(canvas, {92, 66, 44}, seed);
    }
    else if (NameHas(name, "bush"))
    {
        DrawLeaves(canvas, {56, 112, 44}, ground, seed);
        DrawSoil(canvas, soil, ground, seed);
    }
    else
    {
        BladeStyle style = {{96, 196, 70}, {40, 110, 34}, 260, 24.0f, 100.0f, 5.0f, 10.0f, 0.0f};
        if (NameHas(name, "chunky"))
        {
            style.count = 130;
            style.width = 10.0f;
        }
        else if (NameHas(name, "dry"))
        {
            style.tip = {206, 186, 110};
            style.base = {124, 110, 56};
        }
        else if (NameHas(name, "clumps"))
        {
            style.clumps = 1.0f;
            style.count = 300;
        }
        else if (NameHas(name, "hay"))
        {
            style = {{236, 214, 120}, {170, 140, 60}, 220, 16.0f, 70.0f, 2.5f, 40.0f, 0.3f};
        }
        else if (NameHas(name, "bramble"))
        {
            style = {{120, 60, 56}, {62, 36, 28}, 90, 50.0f, 112.0f, 3.0f, 60.0f, 0.5f};
        }
        DrawBlades(canvas, style, ground, seed);
        DrawSoil(canvas, soil, ground, seed);
    }
    return canvas.Surface();
}

// The outline strip of a drawn shape: opaque in the middle, its softness
// and tone by kind, its rough edge from noise that repeats along it.
SDL_Surface* DrawingEdge(const std::string& name)
{
    const bool dark = NameHas(name, "dark");
    const float tone = dark ? 30.0f : NameHas(name, "rubber") ? 80.0f : 220.0f;
    const float roughness = NameHas(name, "rough") ? 0.25f : NameHas(name, "sharp") ? 0.0f : 0.08f;
    const int seed = static_cast<int>(TextureNameHash(name) & 0xffffu);
    const NoiseField ragged = NoiseRow(256, 24.0f, 3, seed);
    const NoiseField grain = TiledPerlin(256, 64, 32.0f, 8.0f, 3, seed + 1);
    return MakeSurface(256, 64, [&](int x, int y) {
        const float across = std::fabs((y + 0.5f) / 32.0f - 1.0f);
        const float edge = 1.0f - roughness * std::clamp(0.5f + 0.7f * ragged.At(x, 0), 0.0f, 1.0f);
        const float a = across < edge ? 1.0f - across / edge * 0.5f : 0.0f;
        const float shade = tone * (1.0f + 0.08f * grain.At(x, y));
        return Rgba(Clamp255(shade), Clamp255(shade), Clamp255(shade), Clamp255(a * 255.0f));
    });
}

Rgb WeldColour(const std::string& name)
{
    if (NameHas(name, "cracked"))
    {
        return {112, 100, 88};
    }
    if (NameHas(name, "moss"))
    {
        return {72, 122, 52};
    }
    if (NameHas(name, "nail"))
    {
        return {124, 118, 110};
    }
    return NameHas(name, "metal2") ? Rgb{122, 126, 134} : Rgb{168, 170, 178};
}

// A seam or stud mark; the empty stud is fully clear. Seams run along x
// with the ripples of a weld bead; studs are domes, some with a hole.
SDL_Surface* WeldMark(const std::string& name)
{
    const bool nothing = NameHas(name, "nothing");
    const bool stud = NameHas(name, "stud");
    const bool square = NameHas(name, "square") || NameHas(name, "flat");
    const bool diamond = NameHas(name, "diamond");
    const bool hole = NameHas(name, "hole") || NameHas(name, "rim");
    const bool cross = NameHas(name, "phillips");
    const bool cracked = NameHas(name, "cracked");
    const Rgb colour = WeldColour(name);
    const int seed = static_cast<int>(TextureNameHash(name) & 0xffffu);
    const NoiseField grain = TiledPerlin(128, 128, 16.0f, 16.0f, 3, seed);
    return MakeSurface(128, 128, [&](int x, int y) {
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
            d = dy * 2.0f;
        }
        if (d > 0.8f || (hole && d < 0.35f))
        {
            return Rgba(0, 0, 0, 0);
        }
        float shade = (1.0f - d * 0.5f) * (1.0f + 0.15f * grain.At(x, y));
        if (!stud)
        {
            shade *= 0.88f + 0.12f * std::cos(2.0f * 3.14159265f * x / 16.0f);
        }
        if (cracked && std::fabs(grain.At(x, y)) < 0.04f)
        {
            shade *= 0.45f;
        }
        if (cross && (std::min(dx, dy) < 0.05f) && d < 0.5f)
        {
            shade *= 0.4f;
        }
        return Rgba(Clamp255(colour.r * shade), Clamp255(colour.g * shade), Clamp255(colour.b * shade));
    });
}

SDL_Surface* PaintMeshTexture(const std::string& name)
{
    if (name == kZeroHeightFile)
    {
        // The neutral picture stands in for every picture a shape lacks (its
        // top picture, top normals, a device's outline): a height of zero and
        // clear, so that a missing top paints nothing over the material.
        return MakeSurface(kMaterialSize, kMaterialSize, [](int, int) { return Rgba(0, 0, 0, 0); });
    }
    if (NameHas(name, "height"))
    {
        return HeightProfile(name);
    }
    if (NameHas(name, "_nm"))
    {
        return NormalMap(name);
    }
    if (NameHas(name, "edge_drawing"))
    {
        return DrawingEdge(name);
    }
    if (NameHas(name, "edge_weld"))
    {
        return WeldMark(name);
    }
    if (NameHas(name, "edge_") || NameHas(name, "top_"))
    {
        return TopEdge(name);
    }
    return MaterialPicture(name);
}
} // namespace

uint32_t TextureNameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        hash = (hash ^ static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)))) * 16777619u;
    }
    return hash;
}

bool NameHas(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

SDL_Surface* MeshTexture(const std::string& name, std::string& error)
{
    try
    {
        SDL_Surface* surface = PaintMeshTexture(name);
        if (surface == nullptr)
        {
            error = "no surface";
        }
        return surface;
    }
    catch (const noise::Exception&)
    {
        error = "libnoise refused its parameters";
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    return nullptr;
}
