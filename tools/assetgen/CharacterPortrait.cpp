#include "CharacterSkin.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>

// The heroes' faces (types 0 to 5). Each is painted in a square whose centre is (0, 0)
// and whose sides lie at -1 and 1, y up: the body's outline for its type,
// lit from the upper left with a dark rim, what sets the type apart (drawn
// behind the body or over it), and a face. A signed measure says how far a
// point lies inside a shape (negative outside), in those units.
namespace
{
struct Colour
{
    float r, g, b;
};

Colour Unpacked(uint32_t rgba)
{
    return {static_cast<float>(rgba & 0xFF), static_cast<float>((rgba >> 8) & 0xFF),
            static_cast<float>((rgba >> 16) & 0xFF)};
}

Colour Mixed(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scaled(Colour c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return (1.0f - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry);
}

// Inside the triangle a, b, c (any winding): the least distance to its sides.
float Triangle(float x, float y, const float (&p)[6])
{
    float inside = 1.0e9f;
    float area = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
    const float sign = area < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float ax = p[2 * i];
        const float ay = p[2 * i + 1];
        const float bx = p[(2 * i + 2) % 6];
        const float by = p[(2 * i + 3) % 6];
        const float len = std::hypot(bx - ax, by - ay);
        inside = std::min(inside, sign * ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / len);
    }
    return inside;
}

// Inside a capsule from (ax, ay) to (bx, by) of the radius.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float radius)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return radius - std::hypot(x - ax - vx * t, y - ay - vy * t);
}

// A small hash of a point, 0..1, for fuzz, pits and speckles.
float Hash(int i, int j, int seed)
{
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// The body's outline of each type.
float Body(int32_t type, float x, float y)
{
    switch (type)
    {
    case 0: return Ellipse(x, y, 0.0f, -0.05f, 0.78f, 0.74f); // coconut
    case 1: return Ellipse(x, y, 0.0f, -0.05f, 0.82f, 0.66f); // kiwi
    case 2: return Ellipse(x, y, 0.0f, -0.18f, 0.7f, 0.66f);  // cherry
    case 3:                                                   // carrot: wide at the top, a point below
    {
        const float cone[6] = {-0.62f, 0.45f, 0.62f, 0.45f, 0.0f, -0.95f};
        return std::max(Triangle(x, y, cone), Ellipse(x, y, 0.0f, 0.38f, 0.62f, 0.22f));
    }
    case 4: return std::min(Ellipse(x, y, 0.0f, 0.0f, 0.85f, 0.6f), -Ellipse(x, y, 0.0f, 0.62f, 0.8f, 0.5f)); // banana
    case 5: return Ellipse(x, y, 0.0f, -0.2f, 0.6f, 0.72f); // pineapple
    default: return Ellipse(x, y, 0.0f, -0.05f, 0.75f, 0.72f);
    }
}

// What sets the type apart, and whether it lies over the body.
float Accent(int32_t type, float x, float y, bool& over)
{
    over = false;
    switch (type)
    {
    case 2: // the cherry's stem and leaf
        return std::max(Capsule(x, y, 0.0f, 0.45f, 0.3f, 0.92f, 0.06f), Ellipse(x, y, 0.5f, 0.78f, 0.26f, 0.12f));
    case 3: // the carrot's leaves
        return std::max({Capsule(x, y, 0.0f, 0.55f, -0.3f, 0.95f, 0.09f), Capsule(x, y, 0.0f, 0.55f, 0.0f, 0.98f, 0.09f),
                         Capsule(x, y, 0.0f, 0.55f, 0.3f, 0.95f, 0.09f)});
    case 5: // the pineapple's crown
    {
        const float left[6] = {-0.35f, 0.4f, -0.05f, 0.4f, -0.35f, 0.98f};
        const float mid[6] = {-0.18f, 0.4f, 0.18f, 0.4f, 0.0f, 1.0f};
        const float right[6] = {0.05f, 0.4f, 0.35f, 0.4f, 0.35f, 0.98f};
        return std::max({Triangle(x, y, left), Triangle(x, y, mid), Triangle(x, y, right)});
    }
    default:
        return -1.0f;
    }
}

// The body's own markings: darker or lighter by this share.
float Marking(int32_t type, float x, float y, int px, int py)
{
    switch (type)
    {
    case 0: return Hash(px, py / 3, 1) > 0.6f ? -0.25f : 0.0f; // husk fibres
    case 1: return Hash(px, py, 2) > 0.55f ? -0.18f : 0.0f;    // fuzz
    case 3: return std::fmod(std::fabs(y) * 6.0f, 1.0f) < 0.08f ? -0.3f : 0.0f; // rings
    case 5:                                                    // diamond scales
    {
        const float a = std::fmod(std::fabs(x + y) * 5.0f, 1.0f);
        const float b = std::fmod(std::fabs(x - y) * 5.0f, 1.0f);
        return a < 0.1f || b < 0.1f ? -0.35f : 0.0f;
    }
    default: return 0.0f;
    }
}

// The face: eyes that look forward and a smile.
bool Face(int32_t type, float x, float y, Colour& colour)
{
    const float eyeY = type == 3 ? 0.15f : (type == 4 ? -0.2f : 0.05f);
    const float mouthY = type == 4 ? -0.43f : -0.3f;
    for (const float side : {-1.0f, 1.0f})
    {
        const float ex = side * 0.24f;
        const float white = Ellipse(x, y, ex, eyeY, 0.13f, 0.16f);
        if (white > 0.0f)
        {
            const bool pupil = Ellipse(x, y, ex + 0.03f, eyeY - 0.02f, 0.065f, 0.08f) > 0.0f;
            colour = pupil ? Colour{20, 20, 30} : (white < 0.02f ? Colour{40, 30, 30} : Colour{250, 250, 245});
            return true;
        }
    }
    const float curve = -0.35f * (0.09f - x * x);
    if (std::fabs(x) < 0.28f && std::fabs(y - (mouthY + curve)) < 0.035f)
    {
        colour = {45, 20, 20};
        return true;
    }
    return false;
}
} // namespace

SDL_Surface* CharacterPortrait(int32_t type, int size)
{
    const CharacterPalette palette = PaletteFor(type);
    const Colour body = Unpacked(palette.body);
    const Colour accent = Unpacked(palette.accent);
    const Colour rim = Scaled(Unpacked(palette.limbs), 0.6f);
    const float pixel = 2.0f / static_cast<float>(size);
    return MakeSurface(size, size, [&](int px, int py) {
        const float x = (static_cast<float>(px) + 0.5f) * pixel - 1.0f;
        const float y = 1.0f - (static_cast<float>(py) + 0.5f) * pixel;
        bool over = false;
        const float inBody = Body(type, x, y);
        const float inAccent = Accent(type, x, y, over);
        // Light from the upper left.
        const float light = 1.0f + 0.3f * (-x + y) * 0.7f;
        Colour c{};
        float inside = 0.0f;
        if (inAccent > 0.0f && (over || inBody <= 0.0f))
        {
            c = inAccent < 2.0f * pixel ? Scaled(accent, 0.45f) : Scaled(accent, light);
            inside = inAccent;
        }
        else if (inBody > 0.0f)
        {
            // The markings stay off the middle of the face, which is the
            // body's own colour there.
            const float clean = std::clamp((std::hypot(x, y + 0.05f) - 0.12f) / 0.12f, 0.0f, 1.0f);
            const float mark = Marking(type, x, y, px, py) * clean;
            c = mark > 0.0f ? Mixed(Scaled(body, light), accent, 0.8f * mark) : Scaled(body, light * (1.0f + mark));
            if (inBody < 2.5f * pixel)
            {
                c = rim;
            }
            Face(type, x, y, c);
            inside = inBody;
        }
        else
        {
            return Rgba(0, 0, 0, 0);
        }
        const float alpha = std::clamp(inside / pixel, 0.0f, 1.0f);
        return Rgba(Clamp255(c.r), Clamp255(c.g), Clamp255(c.b), Clamp255(alpha * 255.0f));
    });
}
