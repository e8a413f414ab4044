#include "AssetWriter.h"
#include "Surface.h"

#include "editor/DrawingPalette.h"

#include <cmath>
#include <cstdlib>
#include <string>

// Stand-ins for the drawing page's pictures: the palette icons, the cursors
// drawn at the screen centre, the grid lines and the frame and band that mark
// the chosen cell and the focused column. Each picture takes its own colour
// from its place in the page's list, so no two look alike.
namespace
{
constexpr int kIconSize = 32;
constexpr int kCursorSize = 32;

struct Colour
{
    float r, g, b;
};

// Hues spread by the golden angle, the brightness stepping in threes, so
// that neighbours in the list differ plainly and no two pictures share one.
Colour ColourOf(int index)
{
    const float hue = std::fmod(static_cast<float>(index) * 137.508f, 360.0f) / 60.0f;
    const float value = 0.95f - 0.2f * static_cast<float>(index % 3);
    const float chroma = value * 0.8f;
    const float x = chroma * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f));
    const float m = value - chroma;
    Colour c{0.0f, 0.0f, 0.0f};
    switch (static_cast<int>(hue) % 6)
    {
    case 0: c = {chroma, x, 0.0f}; break;
    case 1: c = {x, chroma, 0.0f}; break;
    case 2: c = {0.0f, chroma, x}; break;
    case 3: c = {0.0f, x, chroma}; break;
    case 4: c = {x, 0.0f, chroma}; break;
    default: c = {chroma, 0.0f, x}; break;
    }
    return {(c.r + m) * 255.0f, (c.g + m) * 255.0f, (c.b + m) * 255.0f};
}

uint32_t Shade(const Colour& c, float light, uint32_t alpha = 255)
{
    return Rgba(Clamp255(c.r * light), Clamp255(c.g * light), Clamp255(c.b * light), alpha);
}

bool Has(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

// The shape an icon shows, taken from its name where the name says one.
enum class Glyph
{
    kCircle,
    kSquare,
    kLine,
    kPlus,
    kMinus,
    kDiamond,
    kStripes,
};

Glyph GlyphOf(const std::string& name, int index)
{
    if (Has(name, "hud_plus"))
    {
        return Glyph::kPlus;
    }
    if (Has(name, "hud_minus"))
    {
        return Glyph::kMinus;
    }
    if (Has(name, "circle") || Has(name, "pickup") || Has(name, "water") || Has(name, "acid") || Has(name, "lava") ||
        Has(name, "oil"))
    {
        return Glyph::kCircle;
    }
    if (Has(name, "rect") || Has(name, "menu") || Has(name, "object"))
    {
        return Glyph::kSquare;
    }
    if (Has(name, "line") || Has(name, "rope") || Has(name, "vine") || Has(name, "chain") || Has(name, "rod"))
    {
        return Glyph::kLine;
    }
    return index % 2 == 0 ? Glyph::kDiamond : Glyph::kStripes;
}

// Whether the glyph covers the texel, in coordinates of -1..1 across the cell.
bool GlyphCovers(Glyph glyph, float u, float v)
{
    switch (glyph)
    {
    case Glyph::kCircle: return u * u + v * v < 0.36f;
    case Glyph::kSquare: return std::fabs(u) < 0.5f && std::fabs(v) < 0.5f;
    case Glyph::kLine: return std::fabs(u - v) < 0.22f && std::fabs(u) < 0.7f;
    case Glyph::kPlus:
        return (std::fabs(u) < 0.15f && std::fabs(v) < 0.6f) || (std::fabs(v) < 0.15f && std::fabs(u) < 0.6f);
    case Glyph::kMinus: return std::fabs(v) < 0.15f && std::fabs(u) < 0.6f;
    case Glyph::kDiamond: return std::fabs(u) + std::fabs(v) < 0.6f;
    case Glyph::kStripes:
        return std::fabs(u) < 0.6f && std::fabs(v) < 0.6f && static_cast<int>((u + v + 2.0f) * 4.0f) % 2 == 0;
    }
    return false;
}

float Across(int x, int size)
{
    return (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
}

// A palette cell: a tile of the picture's colour with a light rim and its
// glyph in a pale tint on it.
SDL_Surface* Icon(const std::string& name, int index)
{
    const Colour colour = ColourOf(index);
    const Glyph glyph = GlyphOf(name, index);
    return MakeSurface(kIconSize, kIconSize, [&](int x, int y) {
        const int edge = std::min(std::min(x, kIconSize - 1 - x), std::min(y, kIconSize - 1 - y));
        if (edge < 1)
        {
            return Rgba(0, 0, 0, 0);
        }
        if (edge < 3)
        {
            return Shade(colour, 1.25f);
        }
        if (GlyphCovers(glyph, Across(x, kIconSize), -Across(y, kIconSize)))
        {
            return Rgba(Clamp255(colour.r * 0.3f + 178.0f), Clamp255(colour.g * 0.3f + 178.0f),
                        Clamp255(colour.b * 0.3f + 178.0f), 255);
        }
        return Shade(colour, 0.6f + 0.3f * static_cast<float>(y) / kIconSize, 230);
    });
}

// A cursor: a ring with a centre dot and the picture's own notch, opaque on
// a clear field, so the level shows round it.
SDL_Surface* Cursor(int index)
{
    const Colour colour = ColourOf(index);
    const float notch = static_cast<float>(index % 8) * 0.785398f;
    return MakeSurface(kCursorSize, kCursorSize, [&](int x, int y) {
        const float u = Across(x, kCursorSize);
        const float v = -Across(y, kCursorSize);
        const float r = std::sqrt(u * u + v * v);
        const bool ring = r > 0.62f && r < 0.8f;
        const bool dot = r < 0.14f;
        const float nu = std::cos(notch);
        const float nv = std::sin(notch);
        const float along = u * nu + v * nv;
        const bool tick = along > 0.3f && along < 0.62f && std::fabs(-u * nv + v * nu) < 0.08f;
        if (ring || dot || tick)
        {
            return Shade(colour, 1.0f);
        }
        return Rgba(0, 0, 0, 0);
    });
}

// A line of the editor's grid: pale and see-through, brightest along its
// middle.
SDL_Surface* GridLine(bool horizontal)
{
    constexpr int kLength = 64;
    constexpr int kThickness = 4;
    const int w = horizontal ? kLength : kThickness;
    const int h = horizontal ? kThickness : kLength;
    return MakeSurface(w, h, [&](int x, int y) {
        const int across = horizontal ? y : x;
        const float middle = 1.0f - std::fabs((static_cast<float>(across) + 0.5f) / kThickness * 2.0f - 1.0f);
        return horizontal ? Rgba(200, 220, 255, Clamp255(40.0f + 120.0f * middle))
                          : Rgba(255, 220, 200, Clamp255(40.0f + 120.0f * middle));
    });
}

// The frame round the chosen cell: a bright rim on a clear middle.
SDL_Surface* SelectFrame()
{
    return MakeSurface(kIconSize, kIconSize, [](int x, int y) {
        const int edge = std::min(std::min(x, kIconSize - 1 - x), std::min(y, kIconSize - 1 - y));
        return edge < 3 ? Rgba(255, 230, 60, 255) : Rgba(0, 0, 0, 0);
    });
}

// The band behind the focused column: a see-through light strip, fading at
// its sides.
SDL_Surface* ColumnBand()
{
    constexpr int kWidth = 32;
    constexpr int kHeight = 256;
    return MakeSurface(kWidth, kHeight, [](int x, int) {
        const float middle = 1.0f - std::fabs((static_cast<float>(x) + 0.5f) / kWidth * 2.0f - 1.0f);
        return Rgba(120, 200, 255, Clamp255(30.0f + 90.0f * middle));
    });
}
} // namespace

ASSET_GENERATOR(DrawingPageAssets)
{
    int index = 0;
    for (const PagePicture& picture : DrawingPagePictures())
    {
        SDL_Surface* surface = nullptr;
        switch (picture.mKind)
        {
        case PagePictureKind::kIcon: surface = Icon(picture.mName, index); break;
        case PagePictureKind::kCursor: surface = Cursor(index); break;
        case PagePictureKind::kGridLine: surface = GridLine(picture.mName == kGridLineFiles[0]); break;
        case PagePictureKind::kFrame: surface = SelectFrame(); break;
        case PagePictureKind::kBand: surface = ColumnBand(); break;
        }
        ++index;
        if (surface == nullptr)
        {
            writer.Fail("could not make Textures/" + picture.mName);
            continue;
        }
        writer.WritePng("Textures/" + picture.mName, surface);
    }
}
