#include "AssetWriter.h"
#include "Surface.h"

#include <cmath>
#include <string>

// The player slots' HUD pictures: the four hero icons and the eighteen
// panel, bar and portrait pieces the HUD draws. Stand-ins: flat shapes in
// distinct colours with a soft rim, so each piece is told apart on screen.
namespace
{
struct HudPiece
{
    const char* name;
    int width;
    int height;
    uint32_t r, g, b;
    int round; // 1 draws a disc, 0 a rounded bar
};

// In the order the player slot loads them.
constexpr HudPiece kHudPieces[] = {
    {"Main_bg", 256, 128, 40, 40, 60, 0},
    {"Characters_Shine", 128, 128, 255, 255, 220, 1},
    {"Health_bg", 256, 32, 70, 20, 20, 0},
    {"Health_Full", 256, 32, 220, 40, 40, 0},
    {"Magic_bg", 256, 32, 20, 30, 70, 0},
    {"Magic_Full", 256, 32, 60, 120, 255, 0},
    {"Magic_Glow", 256, 32, 160, 200, 255, 0},
    {"Character_BG", 128, 128, 90, 70, 40, 1},
    {"HotDog", 128, 128, 200, 110, 60, 1},
    {"hud_pineapple", 128, 128, 230, 200, 40, 1},
    {"hud_cherry", 128, 128, 200, 20, 40, 1},
    {"hud_coconut", 128, 128, 120, 80, 40, 1},
    {"hud_kiwi", 128, 128, 110, 170, 50, 1},
    {"hud_carrot", 128, 128, 250, 130, 20, 1},
    {"healthbar_bg", 128, 16, 30, 30, 30, 0},
    {"healthbar_bghigh", 128, 16, 90, 90, 90, 0},
    {"healthbar_main", 128, 16, 60, 220, 60, 0},
    {"healthbar_end", 16, 16, 200, 255, 200, 0},
};

// The hero colours of the four start-up heroes: coconut, kiwi, cherry, carrot.
constexpr uint32_t kIconColours[4][3] = {{120, 80, 40}, {110, 170, 50}, {200, 20, 40}, {250, 130, 20}};

SDL_Surface* Piece(int width, int height, uint32_t r, uint32_t g, uint32_t b, bool disc)
{
    const float cx = 0.5f * static_cast<float>(width);
    const float cy = 0.5f * static_cast<float>(height);
    return MakeSurface(width, height, [=](int x, int y) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        float edge = 0.0f; // distance inside the outline, in pixels
        if (disc)
        {
            const float radius = std::fmin(cx, cy) - 1.0f;
            edge = radius - std::hypot(px - cx, py - cy);
        }
        else
        {
            const float radius = 0.5f * static_cast<float>(std::min(width, height)) - 1.0f;
            const float dx = std::fmax(std::fabs(px - cx) - (cx - radius - 1.0f), 0.0f);
            const float dy = std::fmax(std::fabs(py - cy) - (cy - radius - 1.0f), 0.0f);
            edge = radius - std::hypot(dx, dy);
        }
        const uint32_t alpha = Clamp255(edge * 255.0f);
        // A lighter rim two pixels wide.
        const float lift = edge < 3.0f ? 1.35f : 1.0f;
        return Rgba(Clamp255(static_cast<float>(r) * lift), Clamp255(static_cast<float>(g) * lift),
                    Clamp255(static_cast<float>(b) * lift), alpha);
    });
}

bool WritePiece(AssetWriter& writer, const std::string& name, SDL_Surface* surface)
{
    if (surface == nullptr)
    {
        return writer.Fail("HUD picture " + name + ": " + SDL_GetError());
    }
    return writer.WritePng(name, surface); // takes the surface
}
} // namespace

ASSET_GENERATOR(HudAssets)
{
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t* c = kIconColours[i];
        WritePiece(writer, "Textures/" + std::to_string(i) + "_hud_icon.png", Piece(64, 64, c[0], c[1], c[2], true));
    }
    for (const HudPiece& piece : kHudPieces)
    {
        WritePiece(writer, std::string("Textures/Hud/") + piece.name + ".png",
                   Piece(piece.width, piece.height, piece.r, piece.g, piece.b, piece.round != 0));
    }
}
