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
    const int row = std::clamp(kWindowHeight - 1 - static_cast<int>(std::floor(yFromTop)), 0, kWindowHeight - 1);
    return pixels[static_cast<size_t>(row) * kWindowWidth + static_cast<size_t>(column)];
}

int PixelChannel(uint32_t pixel, int channel)
{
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
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(picture.surface->w)), 0, picture.surface->w - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(picture.surface->h)), 0, picture.surface->h - 1);
    for (int channel = 0; channel < 3; ++channel)
    {
        rgb[channel] = picture.Channel(x, y, channel);
    }
}

bool PanelShowsPortrait(const std::vector<uint32_t>& pixels, int32_t heroType)
{
    int portrait[3];
    HudPictureColour(HudPortraitFor(heroType), 0.5f, 0.5f, portrait);
    return PixelNear(ScreenPixel(pixels, 40.0f + 96.0f, 96.0f), portrait, 12);
}
