#include "AssetWriter.h"
#include "DiscPictures.h"
#include "Surface.h"

#include <cmath>
#include <cstdint>
#include <string>

// The menu scene's own pictures: the four skies it cycles through (each of
// a colour of its own, so a morph between two shows), the title logo and
// the logo pieces' normal maps, the tint panel's light, the star field, the
// comic backdrop, the menu enemies' shadow, and the pickup icons of the
// information pages.
namespace
{
// A sky: a vertical gradient from the colour at the top to white at the horizon.
SDL_Surface* Sky(uint32_t r, uint32_t g, uint32_t b)
{
    constexpr int kWidth = 512;
    constexpr int kHeight = 128;
    return MakeSurface(kWidth, kHeight, [=](int, int y) {
        const float t = static_cast<float>(y) / (kHeight - 1);
        return Rgba(Clamp255(r + (255.0f - r) * t * 0.5f), Clamp255(g + (255.0f - g) * t * 0.5f),
                    Clamp255(b + (255.0f - b) * t * 0.5f));
    });
}

// A bumped dome's normals, (0.5, 0.5, 1) where flat.
SDL_Surface* DomeNormals(int size)
{
    return MakeSurface(size, size, [=](int x, int y) {
        const float nx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
        const float ny = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
        const float rr = nx * nx + ny * ny;
        const float nz = rr < 1.0f ? std::sqrt(1.0f - rr) : 1.0f;
        const float sx = rr < 1.0f ? nx : 0.0f;
        const float sy = rr < 1.0f ? ny : 0.0f;
        return Rgba(Clamp255((sx * 0.5f + 0.5f) * 255.0f), Clamp255((sy * 0.5f + 0.5f) * 255.0f),
                    Clamp255((nz * 0.5f + 0.5f) * 255.0f));
    });
}
} // namespace

ASSET_GENERATOR(MenuSceneAssets)
{
    const uint32_t skies[4][3] = {{60, 130, 230}, {230, 120, 60}, {120, 60, 170}, {40, 170, 120}};
    for (int i = 0; i < 4; ++i)
    {
        writer.WritePng("UI/sky" + std::to_string(i + 1) + ".png", Sky(skies[i][0], skies[i][1], skies[i][2]));
    }
    writer.WritePng("UI/GZ_LOGO.png", MakeSurface(256, 128, [](int x, int y) {
                        const float cx = (x - 128.0f) / 128.0f;
                        const float cy = (y - 64.0f) / 64.0f;
                        return cx * cx + cy * cy < 1.0f ? Rgba(250, 200, 40) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/ui_leftlight.png", MakeSurface(64, 256, [](int x, int) {
                        return Rgba(255, 250, 220, Clamp255(255.0f * (1.0f - x / 63.0f)));
                    }));
    writer.WritePng("UI/ui_starsky_big.png", MakeSurface(256, 256, [](int x, int y) {
                        const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
                        return h % 97 == 0 ? Rgba(255, 255, 240) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/comic/ui_comic_background.png", MakeSurface(128, 128, [](int x, int y) {
                        return ((x / 16 + y / 16) % 2) != 0 ? Rgba(250, 230, 160) : Rgba(240, 200, 120);
                    }));
    writer.WritePng("UI/comic/ui_comic_spots.png", MakeSurface(64, 64, [](int x, int y) {
                        const int dx = x % 8 - 4;
                        const int dy = y % 8 - 4;
                        return dx * dx + dy * dy < 6 ? Rgba(40, 30, 20, 160) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/characters/ui_character_shadow.png", Disc(64, 0, 0, 0));
    writer.WritePng("UI/ui_logo_oval.png", Disc(128, 255, 255, 255));

    // The normal maps of the seventeen title-logo pieces, named after the pieces.
    const char* const logoPieces[17] = {
        "Grovlet_Logo_15_1", "Grovlet_Logo_15_2", "Grovlet_Logo_15_3", "Grovlet_Logo_15_4",
        "Grovlet_Logo_15_5", "Grovlet_Logo_15_6", "Grovlet_Logo_15_7", "Zorvo_Logo_15_1",
        "Zorvo_Logo_15_2",   "Zorvo_Logo_15_3",   "Zorvo_Logo_15_4",   "Zorvo_Logo_15_5",
        "Grovlet_Logo_15_6-Flower", "Zorvo_Logo_15_4-DOT", "Zorvo_Logo_15_!", "Zorvo_Logo_15_!-Point",
        "Zorvo_Logo_15_4-DOT2",
    };
    for (const char* piece : logoPieces)
    {
        writer.WritePng(std::string("UI/logo2/3D_") + piece + "_NM.png", DomeNormals(32));
    }

    // The pickup icons, each a disc of its pickup's colour (the crystal's
    // strip is written with the HUD's pictures).
    const DiscPicture icons[] = {
        {"ui_pickup_heart.png", 230, 40, 60},     {"ui_pickup_magic.png", 150, 60, 230},
        {"ui_pickup_time.png", 240, 220, 60},     {"ui_pickup_speed.png", 60, 200, 240},
        {"ui_pickup_special.png", 250, 140, 30},  {"ui_pickup_shield.png", 120, 200, 120},
    };
    WriteDiscs(writer, "UI/", 64, icons);
}
