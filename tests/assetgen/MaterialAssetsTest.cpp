// The generated material pictures: each looks like what it is named after,
// has the many colours of a real surface, repeats without a seam, and its
// recipe paints the same bytes every time.

#include "MaterialTextures.h"
#include "core/files/FileSystem.h"
#include "meshes/MeshTextureTables.h"
#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A generated picture as the build wrote it, in RGBA bytes.
struct Shipped : LoadedPicture
{
    explicit Shipped(const std::string& name)
        : LoadedPicture(FileSystem::Instance()->GetAssetsPath() + "Textures/" + name)
    {
    }
};

const uint8_t* Texel(const SDL_Surface* s, int x, int y)
{
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

struct Hsv
{
    float hue;        // degrees
    float saturation; // 0..1
    float value;      // 0..1
};

Hsv ToHsv(float r, float g, float b)
{
    const float hi = std::max({r, g, b});
    const float lo = std::min({r, g, b});
    Hsv out{0.0f, hi > 0.0f ? (hi - lo) / hi : 0.0f, hi / 255.0f};
    if (hi - lo > 0.0f)
    {
        float h = hi == r ? (g - b) / (hi - lo) : hi == g ? 2.0f + (b - r) / (hi - lo) : 4.0f + (r - g) / (hi - lo);
        out.hue = std::fmod(h * 60.0f + 360.0f, 360.0f);
    }
    return out;
}

// The mean colour of the picture's opaque parts, weighted by their alpha.
Hsv MeanColour(const SDL_Surface* p)
{
    double sum[3] = {};
    double weight = 0.0;
    for (int y = 0; y < p->h; ++y)
    {
        for (int x = 0; x < p->w; ++x)
        {
            const uint8_t* t = Texel(p, x, y);
            const double a = t[3] / 255.0;
            for (int c = 0; c < 3; ++c)
            {
                sum[c] += t[c] * a;
            }
            weight += a;
        }
    }
    return ToHsv(static_cast<float>(sum[0] / weight), static_cast<float>(sum[1] / weight),
                 static_cast<float>(sum[2] / weight));
}

size_t DistinctColours(const SDL_Surface* p)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < p->h; ++y)
    {
        for (int x = 0; x < p->w; ++x)
        {
            uint32_t c;
            std::memcpy(&c, Texel(p, x, y), 4);
            colours.insert(c);
        }
    }
    return colours.size();
}

// The mean difference (all four channels) between column x and the next one
// round, or between row y and the next one when `rows` is set.
double PairDifference(const SDL_Surface* p, int i, bool rows)
{
    const int n = rows ? p->w : p->h;
    const int next = (i + 1) % (rows ? p->h : p->w);
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const uint8_t* a = rows ? Texel(p, j, i) : Texel(p, i, j);
        const uint8_t* b = rows ? Texel(p, j, next) : Texel(p, next, j);
        for (int c = 0; c < 4; ++c)
        {
            sum += std::abs(a[c] - b[c]);
        }
    }
    return sum / n;
}

// The seam across the last column (row) into the first must be no stronger
// than the pairs of neighbours just inside it on either side, with half again
// to spare: a crack or a plank running along the edge raises those too,
// while a jump in the pattern raises the seam alone. In a JPEG picture the
// seam is a block edge, which the coding marks more: it is compared with
// the pairs of the whole block on either side.
void ExpectSeamless(const SDL_Surface* p, bool rows, bool jpg)
{
    const int count = rows ? p->h : p->w;
    const int step = jpg ? 8 : 1;
    const double seam = PairDifference(p, count - 1, rows);
    double inside = 0.0;
    for (int k = 1; k <= step; ++k)
    {
        inside = std::max({inside, PairDifference(p, count - 1 - k, rows), PairDifference(p, k - 1, rows)});
    }
    EXPECT_LE(seam, inside * 1.5 + 1.0) << (rows ? "bottom to top" : "right to left") << ": seam " << seam
                                         << ", inner neighbours " << inside;
}

// A named look: the mean colour's hue (degrees, the range may wrap past
// 360), saturation and value ranges.
struct Look
{
    const char* what;
    float hueFrom, hueTo, satFrom, satTo, valueFrom, valueTo;
};

constexpr Look kBrown = {"brown", 15, 45, 0.25f, 0.75f, 0.25f, 0.8f};
constexpr Look kGreen = {"green", 75, 150, 0.3f, 1.0f, 0.2f, 0.9f};
constexpr Look kPaleBlue = {"pale blue", 185, 215, 0.08f, 0.4f, 0.8f, 1.0f};
constexpr Look kGrey = {"grey", 0, 360, 0.0f, 0.12f, 0.4f, 0.8f};
constexpr Look kDark = {"dark", 0, 360, 0.0f, 0.5f, 0.0f, 0.3f};
constexpr Look kDarkGrey = {"dark grey", 0, 360, 0.0f, 0.2f, 0.0f, 0.3f};
constexpr Look kIvory = {"ivory", 30, 60, 0.05f, 0.3f, 0.8f, 1.0f};
constexpr Look kWhite = {"white", 0, 360, 0.0f, 0.12f, 0.85f, 1.0f};
constexpr Look kRed = {"brick red", 0, 25, 0.4f, 0.9f, 0.4f, 0.9f};
constexpr Look kOrange = {"glowing orange", 15, 40, 0.6f, 1.0f, 0.7f, 1.0f};

struct NamedLook
{
    const char* file;
    Look look;
    bool brightCracks; // a dark picture with glowing cracks
};

const NamedLook kNamedLooks[] = {
    {"material_earth.png", kBrown, false},          {"MATERIAL_crackedEARTH.png", kBrown, false},
    {"material_soil.png", kBrown, false},           {"material_wood.png", kBrown, false},
    {"MATERIAL_woodplanks1.png", kBrown, false},    {"material_planks.png", kBrown, false},
    {"edge_grass.png", kGreen, false},              {"edge_chunkygrass.png", kGreen, false},
    {"top_grassclumps.png", kGreen, false},         {"material_turf.png", kGreen, false},
    {"material_ice.png", kPaleBlue, false},         {"material_metal.png", kGrey, false},
    {"MATERIAL_plate.png", kGrey, false},           {"material_plates.png", kGrey, false},
    {"MATERIAL_lavarock.png", kDark, true},         {"material_rubber.png", kDarkGrey, false},
    {"MATERIAL_IVORY.png", kIvory, false},          {"material_snow.png", kWhite, false},
    {"material_brick.png", kRed, false},            {"material_molten_base.png", kOrange, false},
};

// The share of pixels that glow: bright, orange to yellow.
double GlowingShare(const SDL_Surface* p)
{
    int glowing = 0;
    for (int y = 0; y < p->h; ++y)
    {
        for (int x = 0; x < p->w; ++x)
        {
            const uint8_t* t = Texel(p, x, y);
            const Hsv c = ToHsv(t[0], t[1], t[2]);
            glowing += c.value > 0.75f && c.saturation > 0.6f && c.hue >= 10.0f && c.hue <= 50.0f ? 1 : 0;
        }
    }
    return static_cast<double>(glowing) / (p->w * p->h);
}

TEST(MaterialAssets, EachNamedMaterialHasItsColour)
{
    ScopedShippedAssets shipped;
    for (const NamedLook& named : kNamedLooks)
    {
        SCOPED_TRACE(named.file);
        const Shipped shipped(named.file);
        const SDL_Surface* p = shipped.surface;
        ASSERT_NE(p, nullptr) << IMG_GetError();
        const Hsv mean = MeanColour(p);
        const Look& look = named.look;
        SCOPED_TRACE(std::string("should be ") + look.what + ": hue " + std::to_string(mean.hue) + ", saturation " +
                     std::to_string(mean.saturation) + ", value " + std::to_string(mean.value));
        EXPECT_GE(mean.hue, look.hueFrom);
        EXPECT_LE(mean.hue, look.hueTo);
        EXPECT_GE(mean.saturation, look.satFrom);
        EXPECT_LE(mean.saturation, look.satTo);
        EXPECT_GE(mean.value, look.valueFrom);
        EXPECT_LE(mean.value, look.valueTo);
        if (named.brightCracks)
        {
            EXPECT_GT(GlowingShare(p), 0.03) << "no glowing cracks";
        }
    }
}

// Every material picture and normal map the mesh tables load, and the
// strips and height profiles that repeat along a mesh's edge.
TEST(MaterialAssets, EveryMaterialPictureHasManyColoursAndRepeatsWithoutASeam)
{
    ScopedShippedAssets shipped;
    std::set<std::string> tiles;
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        tiles.insert(kMaterialTextureFiles[material]);
        tiles.insert(kMaterialNormalMapFiles[material]);
    }
    for (const std::string& name : tiles)
    {
        SCOPED_TRACE(name);
        const Shipped shipped(name);
        const SDL_Surface* p = shipped.surface;
        ASSERT_NE(p, nullptr) << IMG_GetError();
        EXPECT_GT(DistinctColours(p), 1000u);
        const bool jpg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        ExpectSeamless(p, false, jpg);
        ExpectSeamless(p, true, jpg);
    }
    std::vector<std::string> strips;
    for (const char* name : kTopEdgeTextureFiles)
    {
        if (name != nullptr)
        {
            strips.emplace_back(name);
        }
    }
    for (const char* name : kHeightMapKindFiles)
    {
        if (name != nullptr)
        {
            strips.emplace_back(name);
        }
    }
    for (const char* name : {"edge_drawing_rough.png", "edge_drawing_smooth.png", "edge_weld_metal.png"})
    {
        strips.emplace_back(name);
    }
    for (const std::string& name : strips)
    {
        SCOPED_TRACE(name);
        const Shipped shipped(name);
        const SDL_Surface* p = shipped.surface;
        ASSERT_NE(p, nullptr) << IMG_GetError();
        ExpectSeamless(p, false, false);
    }
}

// The neutral picture stands in for every picture a shape lacks (a top
// picture, its normals, a device's outline): a height of zero, and clear, so
// that what is missing paints nothing over the material drawn beneath.
TEST(MaterialAssets, TheNeutralPictureIsClearAndOfZeroHeight)
{
    ScopedShippedAssets assets;
    const Shipped shipped("material_zero.png");
    const SDL_Surface* p = shipped.surface;
    ASSERT_NE(p, nullptr) << IMG_GetError();
    int covered = 0;
    int raised = 0;
    for (int y = 0; y < p->h; ++y)
    {
        for (int x = 0; x < p->w; ++x)
        {
            const uint8_t* t = Texel(p, x, y);
            covered += t[3] != 0 ? 1 : 0;
            raised += t[0] != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, 0) << "texels that are not clear";
    EXPECT_EQ(raised, 0) << "texels with a height";
}

// The recipes are seeded: painting one again, here, gives the pixels the
// build wrote, whatever the kind of picture.
TEST(MaterialAssets, ARecipePaintsTheSameBytesEveryTime)
{
    ScopedShippedAssets shipped;
    for (const char* name : {"material_earth.png", "material_earth_nm.png", "MATERIAL_crackedEARTH.png",
                             "edge_grass.png", "material_height_soil.png", "edge_weld_stud_phillips.png"})
    {
        SCOPED_TRACE(name);
        std::string error;
        // The painted surface is RGBA32, as the shipped one is read.
        const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> painted(MeshTexture(name, error), SDL_FreeSurface);
        ASSERT_NE(painted, nullptr) << error;
        const Shipped shipped(name);
        ASSERT_NE(shipped.surface, nullptr);
        ASSERT_EQ(painted->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        ASSERT_EQ(painted->w, shipped.surface->w);
        ASSERT_EQ(painted->h, shipped.surface->h);
        int differing = 0;
        for (int y = 0; y < painted->h; ++y)
        {
            differing += std::memcmp(Texel(painted.get(), 0, y), Texel(shipped.surface, 0, y),
                                     static_cast<size_t>(painted->w) * 4) != 0;
        }
        EXPECT_EQ(differing, 0) << "rows differ";
    }
}
} // namespace
