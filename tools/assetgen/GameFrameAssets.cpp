/*
 * Each picture is computed pixel by pixel in a small function given to MakeSurface, and the
 * resulting surface goes straight to the writer under its UI path.
 */
#include "AssetWriter.h"
#include "Surface.h"

// The game state's own pieces of the front end: the exit fade and the pause
// menu's panel, overlay and three row icons.
ASSET_GENERATOR(GameFrameAssets)
{
    writer.WritePng("UI/ui_fade.png", MakeSurface(16, 16, [](int, int) { return Rgba(255, 255, 255); }));
    writer.WritePng("UI/ui_pause_panel.png", MakeSurface(64, 64, [](int x, int y) {
                        // The rim is three pixels wide on every side: 0 to 2 and 61 to 63 of the
                        // 64.
                        const bool border = x < 3 || y < 3 || x > 60 || y > 60;
                        return border ? Rgba(90, 50, 20) : Rgba(230, 200, 150);
                    }));
    writer.WritePng("UI/ui_pause_overlay.png", MakeSurface(16, 16, [](int, int) { return Rgba(255, 255, 255, 60); }));
    // Colours and names pair up by index, so reorder both together.
    const uint32_t colours[3] = {Rgba(80, 210, 80), Rgba(220, 90, 80), Rgba(110, 140, 255)};
    const char* const names[3] = {"UI/ui_pause_keep_playing.png", "UI/ui_pause_back_to_menu.png",
                                  "UI/ui_pause_restart.png"};
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t colour = colours[i];
        writer.WritePng(names[i], MakeSurface(32, 32, [colour](int x, int y) {
                            const int dx = x - 16;
                            const int dy = y - 16;
                            // 196 is 14 squared, compared without a root; on the middle row x = 3
                            // to 29 is coloured, while x = 2 gives exactly 196 and stays clear.
                            return dx * dx + dy * dy < 196 ? colour : Rgba(0, 0, 0, 0);
                        }));
    }
}
