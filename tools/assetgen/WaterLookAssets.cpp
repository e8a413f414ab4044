#include "AssetWriter.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Stand-ins for the water look: the 40 frames of the water normal map, the
// sixteen surface tiles with their light versions, and the four lava
// pictures. Every picture repeats seamlessly (whole waves per side), and the
// normal-map frames loop: frame 39 runs on into frame 0.
namespace
{
constexpr float kTau = 6.2831853f;
constexpr int kNormalFrames = 40;
constexpr int kNormalSize = 128;
constexpr int kTileSize = 64;
constexpr int kTiles = 16;
constexpr int kLavaSize = 256;

struct Wave
{
    int kx; // whole waves across the picture
    int ky;
    float amplitude;
    int speed; // whole turns over the loop of frames
    float phase;
};

// Height of the water surface at (u, v) in 0..1 at loop time t in 0..1, and
// its slopes.
void Ripples(const Wave* waves, int count, float u, float v, float t, float* dx, float* dy)
{
    *dx = 0.0f;
    *dy = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const Wave& w = waves[i];
        const float a = kTau * (w.kx * u + w.ky * v) + w.phase + kTau * w.speed * t;
        const float c = std::cos(a) * w.amplitude;
        *dx += c * kTau * w.kx;
        *dy += c * kTau * w.ky;
    }
}

void WriteNormalMaps(AssetWriter& writer)
{
    static const Wave kWaves[] = {
        {1, 2, 0.020f, 1, 0.0f}, {3, -1, 0.012f, 2, 1.3f}, {-2, 3, 0.010f, -1, 2.1f},
        {5, 4, 0.005f, 3, 0.7f}, {-6, 2, 0.004f, -2, 4.0f}, {4, -7, 0.003f, 4, 5.2f},
    };
    constexpr int kWaveCount = static_cast<int>(sizeof(kWaves) / sizeof(kWaves[0]));
    for (int frame = 0; frame < kNormalFrames; ++frame)
    {
        const float t = static_cast<float>(frame) / kNormalFrames;
        SDL_Surface* surface = MakeSurface(kNormalSize, kNormalSize, [&](int x, int y) {
            float dx = 0.0f;
            float dy = 0.0f;
            Ripples(kWaves, kWaveCount, static_cast<float>(x) / kNormalSize, static_cast<float>(y) / kNormalSize, t,
                    &dx, &dy);
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float nx = -dx / length;
            const float ny = -dy / length;
            const float nz = 1.0f / length;
            return Rgba(Clamp255((nx * 0.5f + 0.5f) * 255.0f), Clamp255((ny * 0.5f + 0.5f) * 255.0f),
                        Clamp255((nz * 0.5f + 0.5f) * 255.0f));
        });
        char name[64];
        std::snprintf(name, sizeof(name), "Textures/FX/plane02normalsmap%04d.jpg", frame);
        writer.WriteJpg(name, surface);
    }
}

// One surface tile: blue water streaked with ripples, its own mix of waves;
// the light version carries white glints and more cover.
uint32_t SurfaceTexel(int tile, bool light, int x, int y)
{
    const float u = static_cast<float>(x) / kTileSize;
    const float v = static_cast<float>(y) / kTileSize;
    const int a = 1 + tile % 4;
    const int b = 1 + (tile / 4) % 4;
    const float phase = static_cast<float>(tile) * 0.9f;
    const float ripple = 0.5f + 0.25f * std::sin(kTau * (a * u + b * v) + phase) +
                         0.25f * std::sin(kTau * (b * u - a * v) + phase * 1.7f);
    float r = 20.0f + 40.0f * ripple;
    float g = 90.0f + 80.0f * ripple;
    float bl = 170.0f + 70.0f * ripple;
    float alpha = 150.0f + 80.0f * ripple;
    if (light)
    {
        const float glint = std::pow(std::max(0.0f, ripple), 4.0f);
        r += 180.0f * glint + 60.0f;
        g += 140.0f * glint + 50.0f;
        bl += 60.0f * glint + 30.0f;
        alpha = 200.0f + 55.0f * glint;
    }
    return Rgba(Clamp255(r), Clamp255(g), Clamp255(bl), Clamp255(alpha));
}

void WriteSurfaceTiles(AssetWriter& writer)
{
    for (int tile = 0; tile < kTiles; ++tile)
    {
        for (bool light : {false, true})
        {
            SDL_Surface* surface =
                MakeSurface(kTileSize, kTileSize, [&](int x, int y) { return SurfaceTexel(tile, light, x, y); });
            writer.WritePng("Textures/FX/gs" + std::to_string(tile) + (light ? "light" : "") + ".png", surface);
        }
    }
}

// Lava: glowing cracks between dark crust, each picture its own waves; the
// dark picture is mostly crust.
void WriteLava(AssetWriter& writer)
{
    struct LavaPicture
    {
        const char* name;
        int a;
        int b;
        float phase;
        float crust; // 0..1, how much of the picture is dark crust
    };
    static const LavaPicture kPictures[] = {
        {"Textures/lava_light_01.png", 2, 3, 0.0f, 0.35f},
        {"Textures/lava_light_02.png", 3, 2, 1.7f, 0.35f},
        {"Textures/lava_darkanim_01.png", 4, 5, 3.1f, 0.7f},
        {"Textures/lava_light_03.png", 5, 3, 4.4f, 0.3f},
    };
    for (const LavaPicture& p : kPictures)
    {
        SDL_Surface* surface = MakeSurface(kLavaSize, kLavaSize, [&](int x, int y) {
            const float u = static_cast<float>(x) / kLavaSize;
            const float v = static_cast<float>(y) / kLavaSize;
            const float n = std::sin(kTau * (p.a * u + p.b * v) + p.phase) * 0.5f +
                            std::sin(kTau * (p.b * u - p.a * v) + p.phase * 2.0f) * 0.3f +
                            std::sin(kTau * (7 * u + 2 * v) + p.phase * 3.0f) * 0.2f;
            const float heat = std::clamp((n * 0.5f + 0.5f - p.crust) / (1.0f - p.crust), 0.0f, 1.0f);
            return Rgba(Clamp255(60.0f + 195.0f * std::sqrt(heat)), Clamp255(10.0f + 200.0f * heat * heat),
                        Clamp255(5.0f + 60.0f * heat * heat * heat));
        });
        writer.WritePng(p.name, surface);
    }
}
} // namespace

ASSET_GENERATOR(WaterLookAssets)
{
    WriteNormalMaps(writer);
    WriteSurfaceTiles(writer);
    WriteLava(writer);
}
