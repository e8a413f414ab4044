#include "AssetWriter.h"
#include "CharacterSkin.h"
#include "HudPictureLayout.h"
#include "Surface.h"

#include <cmath>
#include <string>

// The player slots' HUD pictures: the four hero icons and the eighteen
// panel, bar and portrait pieces the HUD draws. Stand-ins: flat shapes in
// distinct colours with a soft rim, so each piece is told apart on screen.
// The pieces the HUD lays over others (the bar frames, the shine, the
// highlight and the glow) are clear inside, where the HUD's passes show what
// lies under them: the fills and the portrait (HudPictureLayout.h).
namespace
{
using namespace HudPictureLayout;

enum class Look
{
    Disc,        // a flat disc: the icons and the portraits
    Bar,         // a flat rounded bar: backdrops and the panel's fills
    PanelFrame,  // the panel's health frame: caps and a rim round a clear window
    Shine,       // a gloss along the rim and a highlight, clear in the middle
    Glow,        // a halo along the magic bar's outline, faint inside
    BarStrip,    // the bar fill under characters: a light strip the HUD tints
    BarFrame,    // its frame: caps and a rim round a clear window
    BarHighlight, // a faint gloss over the window's upper half
    BarMarker,   // the end marker: a light knob with a dark ring
};

struct HudPiece
{
    const char* name;
    int width;
    int height;
    uint32_t r, g, b;
    Look look;
};

// In the order the player slot loads them.
constexpr HudPiece kHudPieces[] = {
    {"Main_bg", 256, 256, 40, 40, 60, Look::Bar},
    {"Characters_Shine", kShineSide, kShineSide, 255, 255, 220, Look::Shine},
    {"Health_bg", kPanelBarWidth, kPanelBarHeight, 70, 20, 20, Look::PanelFrame},
    {"Health_Full", kPanelBarWidth, kPanelBarHeight, 220, 40, 40, Look::Bar},
    {"Magic_bg", kMagicBarWidth, kMagicBarHeight, 20, 30, 70, Look::Bar},
    {"Magic_Full", kMagicBarWidth, kMagicBarHeight, 60, 120, 255, Look::Bar},
    {"Magic_Glow", kMagicBarWidth, kMagicBarHeight, 160, 200, 255, Look::Glow},
    {"Character_BG", 128, 128, 90, 70, 40, Look::Disc},
    {"HotDog", 128, 128, 200, 110, 60, Look::Disc},
    {"hud_pineapple", 128, 128, 230, 200, 40, Look::Disc},
    {"hud_cherry", 128, 128, 200, 20, 40, Look::Disc},
    {"hud_coconut", 128, 128, 120, 80, 40, Look::Disc},
    {"hud_kiwi", 128, 128, 110, 170, 50, Look::Disc},
    {"hud_carrot", 128, 128, 250, 130, 20, Look::Disc},
    {"healthbar_bg", kBarWidth, kBarHeight, 230, 230, 230, Look::BarFrame},
    {"healthbar_bghigh", kBarWidth, kBarHeight, 255, 255, 255, Look::BarHighlight},
    {"healthbar_main", kBarWidth, kBarHeight, 240, 240, 240, Look::BarStrip},
    {"healthbar_end", kMarkerSide, kMarkerSide, 250, 250, 250, Look::BarMarker},
};

// The portraits among the pieces, by the character type whose face they
// show ("HotDog" is the morph row's picture of type 4, the banana).
struct PortraitPiece
{
    const char* name;
    int32_t type;
};
constexpr PortraitPiece kPortraitPieces[] = {
    {"HotDog", 4}, {"hud_pineapple", 5}, {"hud_cherry", 2}, {"hud_coconut", 0}, {"hud_kiwi", 1}, {"hud_carrot", 3},
};

int32_t PortraitType(const char* name)
{
    for (const PortraitPiece& p : kPortraitPieces)
    {
        if (std::string(name) == p.name)
        {
            return p.type;
        }
    }
    return -1;
}

float Smooth01(float v)
{
    return std::fmin(std::fmax(v, 0.0f), 1.0f);
}

// Distance inside a rounded bar spanning [x0, x1] x [y0, y1] whose ends
// are half discs (negative outside), in pixels.
float InsideRoundedBar(float px, float py, float x0, float x1, float y0, float y1)
{
    const float cx = 0.5f * (x0 + x1);
    const float cy = 0.5f * (y0 + y1);
    const float halfW = 0.5f * (x1 - x0);
    const float halfH = 0.5f * (y1 - y0);
    const float radius = std::fmin(halfW, halfH);
    const float dx = std::fmax(std::fabs(px - cx) - (halfW - radius), 0.0f);
    const float dy = std::fmax(std::fabs(py - cy) - (halfH - radius), 0.0f);
    return radius - std::hypot(dx, dy);
}

uint32_t Lifted(const HudPiece& p, float lift, float alpha)
{
    return Rgba(Clamp255(static_cast<float>(p.r) * lift), Clamp255(static_cast<float>(p.g) * lift),
                Clamp255(static_cast<float>(p.b) * lift), Clamp255(alpha * 255.0f));
}

// The flat shapes: a disc or a bar with a lighter rim two pixels wide.
uint32_t FlatShade(const HudPiece& p, float px, float py)
{
    const float w = static_cast<float>(p.width);
    const float h = static_cast<float>(p.height);
    float edge = 0.0f;
    if (p.look == Look::Disc)
    {
        edge = std::fmin(w, h) * 0.5f - 1.0f - std::hypot(px - 0.5f * w, py - 0.5f * h);
    }
    else
    {
        edge = InsideRoundedBar(px, py, 1.0f, w - 1.0f, 1.0f, h - 1.0f);
    }
    return Lifted(p, edge < 3.0f ? 1.35f : 1.0f, Smooth01(edge));
}

// A frame round a clear window [left, right) x [top, bottom): the caps left
// and right of it and a rim of the given rows above and below it, inside
// the rounded bar [0, w] x [top - rim, bottom + rim].
uint32_t FrameShade(const HudPiece& p, float px, float py, float left, float right, float top, float bottom,
                    float rim)
{
    const float outer = InsideRoundedBar(px, py, 0.5f, static_cast<float>(p.width) - 0.5f, top - rim, bottom + rim);
    if (outer <= 0.0f)
    {
        return Rgba(0, 0, 0, 0);
    }
    const bool window = px > left && px < right && py > top && py < bottom;
    if (window)
    {
        return Rgba(0, 0, 0, 0);
    }
    // The window's own edge a little lighter, so the frame reads as a slot.
    const bool lip = px > left - 2.0f && px < right + 2.0f && py > top - 1.5f && py < bottom + 1.5f;
    return Lifted(p, lip ? 1.35f : 1.0f, Smooth01(outer));
}

uint32_t ShineShade(const HudPiece& p, float px, float py)
{
    const float half = 0.5f * static_cast<float>(p.width);
    const float r = std::hypot(px - half, py - half) / half; // 1 at the picture's side
    if (r >= 1.0f || r < kShineClearRadius)
    {
        return Rgba(0, 0, 0, 0);
    }
    // A thin gloss along the rim...
    const float rim = Smooth01(1.0f - std::fabs(r - 0.93f) / 0.05f) * 0.5f;
    // ...and a highlight over the upper left, fading toward the clear middle.
    const float ux = (px - half) / half;
    const float uy = (py - half) / half;
    const float toward = Smooth01(-(ux + uy) * 0.7071f / 0.8f); // along the upper-left diagonal
    const float band = Smooth01((r - kShineClearRadius) / 0.15f) * Smooth01((0.95f - r) / 0.1f);
    const float highlight = 0.45f * toward * band;
    return Lifted(p, 1.0f, std::fmax(rim, highlight));
}

uint32_t GlowShade(const HudPiece& p, float px, float py)
{
    const float edge = InsideRoundedBar(px, py, 0.0f, static_cast<float>(p.width), 0.0f, static_cast<float>(p.height));
    if (edge <= 0.0f)
    {
        return Rgba(0, 0, 0, 0);
    }
    // Bright along the outline, faint in the middle where the fill shows.
    const float halo = Smooth01(1.0f - (edge - 1.0f) / 5.0f);
    return Lifted(p, 1.0f, std::fmax(halo, 0.15f));
}

uint32_t BarShade(const HudPiece& p, float px, float py)
{
    const float w = static_cast<float>(p.width);
    const float top = static_cast<float>(kStripTop);
    const float bottom = static_cast<float>(kStripBottom);
    switch (p.look)
    {
    case Look::BarStrip:
    {
        const float inside = InsideRoundedBar(px, py, 0.0f, w, top, bottom);
        // Lighter toward the top, so the tinted fill keeps some shape.
        const float shade = 1.05f - 0.25f * (py - top) / (bottom - top);
        return Lifted(p, shade, Smooth01(inside * 2.0f));
    }
    case Look::BarFrame:
        return FrameShade(p, px, py, kBarWindowLeft * w, kBarWindowRight * w, top + 1.0f, bottom - 1.0f, 1.0f);
    case Look::BarHighlight:
    {
        const bool upper = py > top + 1.0f && py < 0.5f * (top + bottom);
        const bool across = px > kBarWindowLeft * w && px < kBarWindowRight * w;
        return upper && across ? Lifted(p, 1.0f, 0.3f) : Rgba(0, 0, 0, 0);
    }
    default:
    {
        // The marker: a light knob in a dark ring, seen in any tint.
        const float half = 0.5f * static_cast<float>(p.width);
        const float r = std::hypot(px - half, py - half);
        const float alpha = Smooth01(half - 0.5f - r);
        return r > half - 3.0f ? Rgba(30, 30, 30, Clamp255(alpha * 255.0f)) : Lifted(p, 1.0f, alpha);
    }
    }
}

SDL_Surface* Picture(const HudPiece& piece)
{
    return MakeSurface(piece.width, piece.height, [&piece](int x, int y) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        switch (piece.look)
        {
        case Look::Disc:
        case Look::Bar: return FlatShade(piece, px, py);
        case Look::PanelFrame:
        {
            const float w = static_cast<float>(piece.width);
            const float rim = static_cast<float>(kPanelBarRim);
            return FrameShade(piece, px, py, kPanelWindowLeft * w, kPanelWindowRight * w, rim,
                              static_cast<float>(piece.height) - rim, rim - 0.5f);
        }
        case Look::Shine: return ShineShade(piece, px, py);
        case Look::Glow: return GlowShade(piece, px, py);
        default: return BarShade(piece, px, py);
        }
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
    // The start-up heroes' icons are their faces: coconut, kiwi, cherry, carrot.
    for (int i = 0; i < 4; ++i)
    {
        WritePiece(writer, "Textures/" + std::to_string(i) + "_hud_icon.png", CharacterPortrait(i, 64));
    }
    for (const HudPiece& piece : kHudPieces)
    {
        const int32_t type = PortraitType(piece.name);
        WritePiece(writer, std::string("Textures/Hud/") + piece.name + ".png",
                   type >= 0 ? CharacterPortrait(type, piece.width) : Picture(piece));
    }
}
