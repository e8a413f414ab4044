#include "AssetWriter.h"
#include "Surface.h"

// The loading cover shown while the game boots, and the texture that stands
// in for any missing one.
ASSET_GENERATOR(UiAssets)
{
    writer.WriteJpg("UI/ui_loading_cover.jpg", MakeSurface(1280, 720, [](int x, int y) {
                        const uint32_t band = ((x / 80) + (y / 80)) % 2 == 0 ? 20 : 0;
                        return Rgba(40 + y * 120 / 720 + band, 120 + x * 80 / 1280, 60 + band);
                    }));
    writer.WritePng("Textures/default.png", MakeSurface(64, 64, [](int x, int y) {
                        return ((x / 8) + (y / 8)) % 2 == 0 ? Rgba(200, 200, 200) : Rgba(120, 120, 120);
                    }));
}
