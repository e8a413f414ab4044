#include "AssetWriter.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>

// Stand-ins for the editor's page pictures: the highlight band behind the
// selected row and the panel the tuning pages stand on.
namespace
{
// A half-transparent light band, brightest along its middle and fading to
// its ends, so the selected row reads as lit.
SDL_Surface* SelectBand()
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 30;
    return MakeSurface(kWidth, kHeight, [](int x, int y) {
        const float across = 1.0f - std::fabs((y + 0.5f) / kHeight * 2.0f - 1.0f);
        const float along = std::min(1.0f, std::min(x, kWidth - 1 - x) / 24.0f);
        const float alpha = 128.0f * (0.55f + 0.45f * across) * along;
        return Rgba(120, 190, 255, Clamp255(alpha));
    });
}

// A dark, see-through panel with a lighter rim and a title strip at the top.
SDL_Surface* PagePanel()
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 600;
    return MakeSurface(kWidth, kHeight, [](int x, int y) {
        const int edge = std::min(std::min(x, kWidth - 1 - x), std::min(y, kHeight - 1 - y));
        if (edge < 3)
        {
            return Rgba(170, 200, 230, 230);
        }
        if (y < 48)
        {
            return Rgba(40, 70, 110, 200);
        }
        const float shade = 20.0f + 14.0f * static_cast<float>(y) / kHeight;
        return Rgba(Clamp255(shade), Clamp255(shade + 6.0f), Clamp255(shade + 16.0f), 170);
    });
}

// The depth marker of the background page: a ring with a cross through its
// centre, white on clear, so the tint shows where new scenery would go.
SDL_Surface* DepthMarker()
{
    constexpr int kSize = 64;
    return MakeSurface(kSize, kSize, [](int x, int y) {
        const float dx = x + 0.5f - kSize * 0.5f;
        const float dy = y + 0.5f - kSize * 0.5f;
        const float ring = std::fabs(std::sqrt(dx * dx + dy * dy) - kSize * 0.4f);
        const float cross = std::min(std::fabs(dx), std::fabs(dy));
        const float line = std::min(ring, cross);
        const float alpha = 255.0f * std::max(0.0f, 1.0f - std::max(0.0f, line - 1.0f) / 1.5f);
        return Rgba(255, 255, 255, Clamp255(alpha));
    });
}
} // namespace

ASSET_GENERATOR(EditorAssets)
{
    writer.WritePng("Textures/EditorSelect.png", SelectBand());
    writer.WritePng("Textures/EditorBackground.png", PagePanel());
    writer.WritePng("UI/editor_z.png", DepthMarker());
}
