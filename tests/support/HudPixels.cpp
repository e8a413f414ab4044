/*
 * Checks what the HUD shows by comparing window pixels with the picture files it is drawn from.
 * Screen places count from the top left, while the readings hold the bottom row first, and
 * ScreenPixel turns one into the other. The portrait checks find the texel that belongs under a
 * screen point and compare it through PixelNear.
 */
#include "HudPixels.h"

#include "GameRun.h"
#include "LoadedPicture.h"

#include "core/files/FileSystem.h"
#include "players/PlayerHud.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

uint32_t ScreenPixel(const std::vector<uint32_t>& pixels, float x, float yFromTop)
{
    const int column = std::clamp(static_cast<int>(std::floor(x)), 0, kWindowWidth - 1);
    // yFromTop 0 becomes row 719, the last one read. Places off the window are clamped to the
    // nearest edge pixel, not reported.
    const int row = std::clamp(kWindowHeight - 1 - static_cast<int>(std::floor(yFromTop)), 0, kWindowHeight - 1);
    return pixels[static_cast<size_t>(row) * kWindowWidth + static_cast<size_t>(column)];
}

int PixelChannel(uint32_t pixel, int channel)
{
    // For 0xFF0000FF channel 0 gives 255 and channel 1 gives 0.
    return static_cast<int>((pixel >> (8 * channel)) & 0xFFu);
}

bool PixelNear(uint32_t pixel, const int rgb[3], int tolerance)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        if (std::abs(PixelChannel(pixel, channel) - rgb[channel]) > tolerance)
        {
            return false;
        }
    }
    return true;
}

void HudPictureColour(int32_t texture, float u, float v, int rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = -1000; // matches nothing when the picture is missing
    const char* file = HudTextureFile(texture);
    if (file == nullptr)
    {
        return;
    }
    const LoadedPicture picture(FileSystem::Instance()->GetAssetsPath() + "Textures/" + file);
    if (picture.surface == nullptr)
    {
        return;
    }
    // u = 1 would land one past the last column, so it is clamped to w - 1.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.surface->w)), 0, picture.surface->w - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(picture.surface->h)), 0, picture.surface->h - 1);
    for (int channel = 0; channel < 3; ++channel)
    {
        rgb[channel] = picture.Channel(x, y, channel);
    }
}

bool PanelShowsPortrait(const std::vector<uint32_t>& pixels, int32_t heroType)
{
    // The panel's centre: 40 + 192 / 2 = 136 across and 96 down.
    return PanelShowsPortraitAt(pixels, heroType, 40.0f + 96.0f, 96.0f);
}

bool PanelShowsPortraitAt(const std::vector<uint32_t>& pixels, int32_t heroType, float x, float yFromTop)
{
    const char* file = HudTextureFile(HudPortraitFor(heroType));
    if (file == nullptr)
    {
        return false;
    }
    const LoadedPicture picture(FileSystem::Instance()->GetAssetsPath() + "Textures/" + file);
    if (picture.surface == nullptr)
    {
        return false;
    }
    // The panel lays the picture over (40, 0) to (232, 192).
    const int w = picture.surface->w;
    const int h = picture.surface->h;
    // With a picture 256 wide, x = 136 gives (136 - 40) / 192 * 256 = texel 128.
    const int tx = static_cast<int>((x - 40.0f) / 192.0f * static_cast<float>(w));
    const int ty = static_cast<int>(yFromTop / 192.0f * static_cast<float>(h));
    const uint32_t shown = ScreenPixel(pixels, x, yFromTop);
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int px = std::clamp(tx + dx, 0, w - 1);
            const int py = std::clamp(ty + dy, 0, h - 1);
            const int rgb[3] = {picture.Channel(px, py, 0), picture.Channel(px, py, 1), picture.Channel(px, py, 2)};
            // Only fully opaque texels count, as others would be mixed with what lies behind them.
            // One match among the nine is enough, within 12 a channel.
            if (picture.Alpha(px, py) == 255 && PixelNear(shown, rgb, 12))
            {
                return true;
            }
        }
    }
    return false;
}
