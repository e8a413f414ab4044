// The generated HUD pictures against the places the HUD's passes show them:
// the pieces laid over others (the bar frames, the shine, the highlight and
// the glow) are clear where the fills and the portrait must show through,
// and the fills are solid there.

#include "HudPictureLayout.h"

#include "core/files/FileSystem.h"

#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace HudPictureLayout;

namespace
{
// A rectangle of a picture in parts of its width and height, whose every
// texel's alpha lies within [lowest, highest].
struct AlphaCase
{
    const char* picture;
    const char* what;
    float u0, v0, u1, v1;
    int lowest, highest;
};

constexpr float kMidStrip = (kStripTop + kStripBottom) * 0.5f / kBarHeight;
constexpr float kStripV0 = (kStripTop + 1.5f) / kBarHeight;    // inside the frame's rim
constexpr float kStripV1 = (kStripBottom - 1.5f) / kBarHeight;
constexpr float kPanelV0 = (kPanelBarRim + 0.5f) / kPanelBarHeight;
constexpr float kPanelV1 = 1.0f - (kPanelBarRim + 0.5f) / kPanelBarHeight;
// The fills' shown ends: an empty bar and a full one.
constexpr float kPanelEmpty = kPanelWindowLeft;
constexpr float kPanelFull = kPanelWindowRight;
constexpr float kBarEmpty = kBarWindowLeft + 0.01f; // health starts at 0.21, magic at 0.2
constexpr float kBarFull = kBarWindowRight - 0.01f;

const AlphaCase kCases[] = {
    // The panel's health: the frame shows the fill between an empty and a full bar.
    {"Health_bg", "the frame's window", kPanelEmpty + 0.01f, kPanelV0, kPanelFull - 0.01f, kPanelV1, 0, 0},
    {"Health_bg", "the cap over an empty bar's stub", 0.02f, 0.4f, kPanelEmpty - 0.02f, 0.6f, 250, 255},
    {"Health_bg", "the right cap", kPanelFull + 0.02f, 0.4f, 0.98f, 0.6f, 250, 255},
    {"Health_Full", "the fill under the window", kPanelEmpty, kPanelV0, kPanelFull, kPanelV1, 250, 255},
    // The magic bar fills from the bottom over its backdrop; its glow leaves the middle showing.
    {"Magic_Full", "the fill", 0.3f, 0.1f, 0.7f, 0.9f, 250, 255},
    {"Magic_bg", "the backdrop", 0.3f, 0.1f, 0.7f, 0.9f, 250, 255},
    {"Magic_Glow", "the glow's middle", 0.3f, 0.2f, 0.7f, 0.8f, 0, 64},
    // The portrait's shine: clear in the middle, a faint gloss elsewhere.
    // (a square inside the clear disc: its corners at 0.35 x 1.41 of the radius)
    {"Characters_Shine", "the shine's middle", 0.5f - 0.35f * kShineClearRadius, 0.5f - 0.35f * kShineClearRadius,
     0.5f + 0.35f * kShineClearRadius, 0.5f + 0.35f * kShineClearRadius, 0, 0},
    {"Characters_Shine", "the whole shine", 0.0f, 0.0f, 1.0f, 1.0f, 0, 160},
    // The bars under characters: the frame and its highlight show the fill.
    {"healthbar_bg", "the frame's window", kBarEmpty - 0.005f, kStripV0, kBarFull + 0.005f, kStripV1, 0, 0},
    {"healthbar_bg", "the left cap", 0.03f, kMidStrip, 0.17f, kMidStrip, 250, 255},
    {"healthbar_bg", "the right cap", 0.83f, kMidStrip, 0.97f, kMidStrip, 250, 255},
    {"healthbar_bghigh", "the whole highlight", 0.0f, 0.0f, 1.0f, 1.0f, 0, 100},
    {"healthbar_main", "the fill's strip", 0.05f, kStripV0, 0.95f, kStripV1, 250, 255},
    // The magic bar hangs 9 of 18 units under the health bar: the strips
    // leave each other's rows clear.
    {"healthbar_main", "above the strip", 0.0f, 0.0f, 1.0f, (kStripTop - 0.5f) / kBarHeight, 0, 0},
    {"healthbar_main", "below the strip", 0.0f, (kStripBottom + 0.5f) / kBarHeight, 1.0f, 1.0f, 0, 0},
    {"healthbar_bg", "above the strip", 0.0f, 0.0f, 1.0f, (kStripTop - 0.5f) / kBarHeight, 0, 0},
    {"healthbar_bg", "below the strip", 0.0f, (kStripBottom + 0.5f) / kBarHeight, 1.0f, 1.0f, 0, 0},
};

std::string HudFolder()
{
    return FileSystem::Instance()->GetAssetsPath() + "Textures/Hud/";
}

int TexelIndex(float t, int size)
{
    return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(size))), 0, size - 1);
}
} // namespace

TEST(HudAssets, PiecesLaidOverOthersAreClearWhereTheFillsAndThePortraitShow)
{
    ScopedShippedAssets shipped;
    for (const AlphaCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.picture) + ": " + c.what);
        const LoadedPicture picture(HudFolder() + c.picture + ".png");
        ASSERT_NE(picture.surface, nullptr);
        const int w = picture.surface->w;
        const int h = picture.surface->h;
        int lowest = 255;
        int highest = 0;
        for (int y = TexelIndex(c.v0, h); y <= TexelIndex(c.v1, h); ++y)
        {
            for (int x = TexelIndex(c.u0, w); x <= TexelIndex(c.u1, w); ++x)
            {
                lowest = std::min(lowest, picture.Alpha(x, y));
                highest = std::max(highest, picture.Alpha(x, y));
            }
        }
        EXPECT_GE(lowest, c.lowest);
        EXPECT_LE(highest, c.highest);
    }
}

TEST(HudAssets, TintedBarPiecesAreLightAndTheMagicPiecesUpright)
{
    // The bars under characters take their colour (green, gold, red, blue)
    // from the HUD's tint: their pictures are near white where they show.
    struct LightTexel
    {
        const char* picture;
        float u, v;
    };
    const LightTexel texels[] = {
        {"healthbar_main", 0.5f, kMidStrip},
        {"healthbar_bg", 0.1f, kMidStrip}, // the frame's cap
        {"healthbar_end", 0.5f, 0.5f},
    };
    ScopedShippedAssets shipped;
    for (const LightTexel& t : texels)
    {
        SCOPED_TRACE(t.picture);
        const LoadedPicture picture(HudFolder() + t.picture + ".png");
        ASSERT_NE(picture.surface, nullptr);
        const int x = TexelIndex(t.u, picture.surface->w);
        const int y = TexelIndex(t.v, picture.surface->h);
        ASSERT_GT(picture.Alpha(x, y), 250);
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_GE(picture.Channel(x, y, channel), 170) << "channel " << channel;
        }
    }
    // The magic bar, drawn 32 wide and 64 high and filled from the bottom,
    // has upright pictures.
    for (const char* name : {"Magic_bg", "Magic_Full", "Magic_Glow"})
    {
        const LoadedPicture picture(HudFolder() + name + ".png");
        ASSERT_NE(picture.surface, nullptr) << name;
        EXPECT_EQ(picture.surface->h, 2 * picture.surface->w) << name;
    }
}

namespace
{
// A portrait's figures on a 64 x 64 grid over the picture.
struct PortraitFigures
{
    std::vector<bool> solid; // alpha above one half
    int solidCount = 0;
    int eyeWhites = 0; // near-white texels in the face's middle
    int darks = 0;     // near-black texels there: pupils, brows, a mouth
    double r = 0.0, g = 0.0, b = 0.0; // mean colour of the solid texels
};

PortraitFigures Measure(const LoadedPicture& picture)
{
    constexpr int kGrid = 64;
    PortraitFigures f;
    f.solid.resize(kGrid * kGrid);
    for (int j = 0; j < kGrid; ++j)
    {
        for (int i = 0; i < kGrid; ++i)
        {
            const int x = i * picture.surface->w / kGrid;
            const int y = j * picture.surface->h / kGrid;
            if (picture.Alpha(x, y) <= 127)
            {
                continue;
            }
            f.solid[static_cast<size_t>(j) * kGrid + i] = true;
            ++f.solidCount;
            const int r = picture.Channel(x, y, 0);
            const int g = picture.Channel(x, y, 1);
            const int b = picture.Channel(x, y, 2);
            f.r += r;
            f.g += g;
            f.b += b;
            // The face's middle: a third of the side either way of the centre.
            const bool middle = std::abs(i - kGrid / 2) < kGrid / 3 && std::abs(j - kGrid / 2) < kGrid / 3;
            f.eyeWhites += middle && std::min({r, g, b}) > 235 ? 1 : 0;
            f.darks += middle && std::max({r, g, b}) < 50 ? 1 : 0;
        }
    }
    if (f.solidCount > 0)
    {
        f.r /= f.solidCount;
        f.g /= f.solidCount;
        f.b /= f.solidCount;
    }
    return f;
}
} // namespace

// The faces the HUD shows: each hero's own outline and colours with eyes
// and a mouth, no two alike; the start-up heroes' icons are faces too.
TEST(HudAssets, EveryHerosPortraitIsAFaceOfItsOwn)
{
    ScopedShippedAssets shipped;
    const std::string hud = HudFolder();
    const std::string portraits[] = {"hud_coconut", "hud_kiwi", "hud_cherry", "hud_carrot", "HotDog", "hud_pineapple",
                                     "../0_hud_icon", "../1_hud_icon", "../2_hud_icon", "../3_hud_icon"};
    std::vector<PortraitFigures> figures;
    for (const std::string& name : portraits)
    {
        SCOPED_TRACE(name);
        const LoadedPicture picture(hud + name + ".png");
        ASSERT_NE(picture.surface, nullptr);
        figures.push_back(Measure(picture));
        const PortraitFigures& f = figures.back();
        EXPECT_GT(f.solidCount, 64 * 64 / 5) << "a figure, not a speck";
        EXPECT_LT(f.solidCount, 64 * 64 * 9 / 10) << "an outline, not a square";
        EXPECT_GE(f.eyeWhites, 6) << "eyes";
        EXPECT_GE(f.darks, 6) << "pupils and a mouth";
    }
    // The six HUD portraits (the icons repeat four of them).
    for (size_t a = 0; a < 6; ++a)
    {
        for (size_t b = a + 1; b < 6; ++b)
        {
            int outline = 0;
            for (size_t i = 0; i < figures[a].solid.size(); ++i)
            {
                outline += figures[a].solid[i] != figures[b].solid[i] ? 1 : 0;
            }
            const double colour = std::max({std::fabs(figures[a].r - figures[b].r), std::fabs(figures[a].g - figures[b].g),
                                            std::fabs(figures[a].b - figures[b].b)});
            EXPECT_TRUE(outline > 64 * 64 / 25 || colour > 40.0)
                << portraits[a] << " and " << portraits[b] << " look alike: " << outline << " texels of outline differ, "
                << colour << " of colour";
        }
    }
}
