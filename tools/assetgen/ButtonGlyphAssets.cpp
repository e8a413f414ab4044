#include "AssetWriter.h"
#include "Surface.h"

#include <SDL_ttf.h>

#include <cmath>

// The controller-button pictures that the HUD shows: four face buttons as
// coloured discs with their letter, and six stick directions as grey discs
// with a white arrow.
namespace
{
constexpr int kGlyphSize = 64;
constexpr float kCentre = 31.5f;
constexpr float kRadius = 30.0f;
constexpr float kRim = 3.0f;
constexpr int kSamples = 4; // per axis, for smooth edges

struct Colour
{
    float r, g, b;
};

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Fraction of the pixel (x, y) for which inside(px, py) holds.
template <typename Inside>
float Coverage(int x, int y, Inside inside)
{
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy)
    {
        for (int sx = 0; sx < kSamples; ++sx)
        {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
            hits += inside(px, py) ? 1 : 0;
        }
    }
    return static_cast<float>(hits) / (kSamples * kSamples);
}

bool InDisc(float px, float py, float radius)
{
    const float dx = px - kCentre - 0.5f;
    const float dy = py - kCentre - 0.5f;
    return dx * dx + dy * dy <= radius * radius;
}

// Edge test of a point against the triangle a, b, c (either winding).
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy)
{
    const float d0 = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const float d1 = (cx - bx) * (py - by) - (cy - by) * (px - bx);
    const float d2 = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
    const bool negative = d0 < 0.0f || d1 < 0.0f || d2 < 0.0f;
    const bool positive = d0 > 0.0f || d1 > 0.0f || d2 > 0.0f;
    return !(negative && positive);
}

// An arrow pointing up in its own frame, turned by angle (radians, clockwise
// on screen) about the centre.
bool InArrow(float px, float py, float angle)
{
    const float dx = px - kCentre - 0.5f;
    const float dy = py - kCentre - 0.5f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float u = c * dx + s * dy;
    const float v = -s * dx + c * dy;
    if (InTriangle(u, v, 0.0f, -21.0f, -15.0f, -3.0f, 15.0f, -3.0f))
    {
        return true;
    }
    return u >= -5.5f && u <= 5.5f && v >= -4.0f && v <= 18.0f;
}

// The disc with its darker rim, and the mark (letter or arrow) in white
// where mark gives coverage.
template <typename Mark>
SDL_Surface* Glyph(Colour face, Mark mark)
{
    return MakeSurface(kGlyphSize, kGlyphSize, [&](int x, int y) {
        const float disc = Coverage(x, y, [](float px, float py) { return InDisc(px, py, kRadius); });
        const float inner =
            Coverage(x, y, [](float px, float py) { return InDisc(px, py, kRadius - kRim); });
        const float m = mark(x, y);
        float r = Mix(face.r * 0.55f, face.r, inner);
        float g = Mix(face.g * 0.55f, face.g, inner);
        float b = Mix(face.b * 0.55f, face.b, inner);
        r = Mix(r, 255.0f, m);
        g = Mix(g, 255.0f, m);
        b = Mix(b, 255.0f, m);
        return Rgba(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b),
                    static_cast<uint32_t>(disc * 255.0f + 0.5f));
    });
}

// A letter rendered with the font the game's texts use, centred; null when
// the font library cannot draw it (the disc is then written without it).
SDL_Surface* RenderLetter(TTF_Font* font, const char* letter)
{
    if (font == nullptr)
    {
        return nullptr;
    }
    SDL_Surface* rendered = TTF_RenderText_Blended(font, letter, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr)
    {
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    return converted;
}

float LetterCoverage(const SDL_Surface* letter, int x, int y)
{
    if (letter == nullptr)
    {
        return 0.0f;
    }
    const int lx = x - (kGlyphSize - letter->w) / 2;
    const int ly = y - (kGlyphSize - letter->h) / 2;
    if (lx < 0 || ly < 0 || lx >= letter->w || ly >= letter->h)
    {
        return 0.0f;
    }
    const auto* row = static_cast<const uint8_t*>(letter->pixels) + ly * letter->pitch;
    return static_cast<float>(row[lx * 4 + 3]) / 255.0f;
}
} // namespace

ASSET_GENERATOR(ButtonGlyphAssets)
{
    const bool started = TTF_WasInit() > 0 || TTF_Init() == 0;
    TTF_Font* font =
        started ? TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 36) : nullptr;

    struct Face
    {
        const char* name;
        const char* letter;
        Colour colour;
    };
    const Face faces[] = {{"UI/button_A.png", "A", {60.0f, 170.0f, 60.0f}},
                          {"UI/button_B.png", "B", {200.0f, 50.0f, 50.0f}},
                          {"UI/button_X.png", "X", {50.0f, 100.0f, 215.0f}},
                          {"UI/button_Y.png", "Y", {225.0f, 185.0f, 40.0f}}};
    for (const Face& face : faces)
    {
        SDL_Surface* letter = RenderLetter(font, face.letter);
        writer.WritePng(face.name,
                        Glyph(face.colour, [&](int x, int y) { return LetterCoverage(letter, x, y); }));
        SDL_FreeSurface(letter);
    }

    constexpr float kPi = 3.14159265f;
    struct Direction
    {
        const char* name;
        float angle;
    };
    const Direction directions[] = {{"UI/button_up.png", 0.0f},
                                    {"UI/button_left.png", -0.5f * kPi},
                                    {"UI/button_right.png", 0.5f * kPi},
                                    {"UI/button_upleft.png", -0.25f * kPi},
                                    {"UI/button_upright.png", 0.25f * kPi},
                                    {"UI/button_down.png", kPi}};
    for (const Direction& direction : directions)
    {
        writer.WritePng(direction.name, Glyph({75.0f, 75.0f, 85.0f}, [&](int x, int y) {
                            return Coverage(x, y, [&](float px, float py) {
                                return InArrow(px, py, direction.angle);
                            });
                        }));
    }

    if (font != nullptr)
    {
        TTF_CloseFont(font);
    }
}
