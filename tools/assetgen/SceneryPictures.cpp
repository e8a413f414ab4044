/*
 * Paints one scenery picture per call, pixel by pixel. A word is matched against keyword rules to
 * give a Look, each pixel is mapped to a Spot in picture units, and the painter for that Look
 * returns an Ink of colour and coverage. Paint then fades the rim, works the layer number into the
 * colours and packs the result into a surface. The painters keep no state between pixels:
 * variation comes from noise seeded by layer and theme, and the theme also selects the palette.
 * Shapes are mostly built as signed distances, negative inside, which Inside turns into soft
 * edges.
 */
#include "SceneryPictures.h"

#include "MaterialNoise.h"
#include "Surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SceneryPictures
{
namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

struct Colour
{
    float r, g, b;
};

// Nothing is limited here. A shade above 1 can push a channel past 255, and Paint passes every
// channel through Clamp255 at the end.
Colour Scale(Colour c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// t is not clamped: 0 gives a, 1 gives b, and a value outside that range extrapolates.
Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colours a theme's scenery is painted in.
struct Palette
{
    Colour land;
    Colour foliage;
    Colour stone;
    Colour built;
    Colour water;
    bool snow; // its mountains wear snow
};

// Indexed by theme number, so the order of the rows matters. The cloud case in PaintLook also
// tests themes 2 and 3 by number and has to follow if rows move.
const Palette kPalettes[12] = {
    {{96, 160, 70}, {52, 128, 48}, {130, 128, 120}, {186, 150, 116}, {70, 130, 200}, false},  // hills
    {{70, 124, 52}, {30, 104, 40}, {110, 110, 90}, {140, 100, 60}, {60, 124, 112}, false},    // jungle
    {{72, 42, 38}, {70, 72, 34}, {62, 46, 42}, {96, 62, 50}, {244, 112, 30}, false},           // volcano
    {{112, 98, 82}, {84, 98, 62}, {102, 98, 94}, {124, 112, 102}, {124, 176, 60}, false},      // factories
    {{122, 110, 152}, {92, 142, 122}, {142, 132, 162}, {172, 172, 192}, {92, 112, 204}, false}, // space
    {{228, 202, 142}, {62, 152, 62}, {172, 152, 122}, {192, 142, 92}, {40, 142, 212}, false},  // beach
    {{122, 142, 162}, {52, 102, 72}, {132, 142, 162}, {152, 122, 102}, {122, 172, 222}, true}, // mountains
    {{112, 122, 128}, {92, 142, 112}, {122, 128, 132}, {152, 162, 168}, {82, 202, 162}, false}, // lab
    {{70, 124, 52}, {30, 104, 40}, {110, 110, 90}, {140, 100, 60}, {60, 124, 112}, false},    // jungle at night
    {{112, 102, 112}, {72, 102, 72}, {122, 118, 128}, {132, 126, 142}, {62, 92, 142}, false},  // jail
    {{222, 152, 182}, {182, 112, 172}, {202, 172, 202}, {212, 162, 192}, {162, 142, 232}, true}, // brain
    {{92, 72, 52}, {72, 92, 52}, {82, 68, 56}, {112, 86, 62}, {62, 122, 162}, false},          // caves
};

// Plain case-sensitive substring search, so a part also matches in the middle of a longer word:
// "rig" is found in "bright".
bool Has(const std::string& word, const char* part)
{
    return word.find(part) != std::string::npos;
}

bool HasAny(const std::string& word, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&word](const char* part) { return Has(word, part); });
}

// S-curve from 0 at edge0 to 1 at edge1, flat beyond both. The edges may be given in reverse for a
// falling curve: Smooth(0.12, 0, v) is 1 at v = 0 and 0 from 0.12 on. They must differ, since
// their difference is the divisor.
float Smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Smooth value noise along a line and over a plane, about 0..1.
float Noise1(float t, int seed)
{
    // floor rather than a cast keeps the fraction in 0..1 for negative positions too.
    const float i = std::floor(t);
    const float f = t - i;
    const int n = static_cast<int>(i);
    // The S-curve has zero slope at both ends, so neighbouring cells join without a kink. At t =
    // 2.5 the result is the plain average of cells 2 and 3.
    const float s = f * f * (3.0f - 2.0f * f);
    return CellRandom(n, 0, seed) * (1.0f - s) + CellRandom(n + 1, 0, seed) * s;
}

// Blends the four corner cells, first across and then down. Callers scale x and y to set the
// grain, and add a different offset to the seed so that separate details do not share a pattern.
float Noise2(float x, float y, int seed)
{
    const float i = std::floor(x);
    const float j = std::floor(y);
    const float fx = x - i;
    const float fy = y - j;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const int a = static_cast<int>(i);
    const int b = static_cast<int>(j);
    const float top = CellRandom(a, b, seed) * (1.0f - sx) + CellRandom(a + 1, b, seed) * sx;
    const float bottom = CellRandom(a, b + 1, seed) * (1.0f - sx) + CellRandom(a + 1, b + 1, seed) * sx;
    return top * (1.0f - sy) + bottom * sy;
}

// One painted pixel: colour and coverage.
struct Ink
{
    Colour colour;
    float alpha;
};

// Where a pixel lies in its picture: u across, v down, both 0..1, and how
// much of them one pixel spans (for soft edges a pixel wide).
struct Spot
{
    // Fit can move u and v outside 0..1 for some looks, so the painters of those looks must cope
    // with that.
    float u, v;
    float du, dv;
    // The raw pixel position, which Fit leaves unscaled, for details sized in pixels.
    int x, y;
};

// Coverage from a distance past an edge, in picture units along u.
float Inside(float distance, const Spot& s)
{
    // The edge is 1.5 pixels wide: coverage is 0.5 on the edge itself, 1 from 0.75 pixel inside
    // and 0 from 0.75 pixel outside. Negative distances lie inside the shape.
    return std::clamp(0.5f - distance / (1.5f * s.du), 0.0f, 1.0f);
}

// Signed distance to a circle. Taking the min of several gives their union, which is how tree
// crowns and clouds are built.
float Circle(const Spot& s, float cx, float cy, float r)
{
    return std::hypot(s.u - cx, s.v - cy) - r;
}

// The foot of what stands on the ground melts into the haze below it.
float Foot(const Spot& s)
{
    return 1.0f - Smooth(0.8f, 1.0f, s.v);
}

Ink PaintHill(const Spot& s, const Palette& p, int seed)
{
    // u must stay within 0..1 here, because a negative sine raised to a fractional power is not a
    // number. Fit leaves u unstretched for hills. The power below 1 broadens the summit.
    const float hump = std::pow(std::sin(kPi * s.u), 0.7f);
    // v runs downwards, so a small top is a high hill: about 0.22 in the middle and 0.8 at the
    // sides, each moved by up to 0.05 by the noise.
    const float top = 0.22f + 0.58f * (1.0f - hump) + 0.10f * (Noise1(s.u * 5.0f, seed) - 0.5f);
    const float below = s.v - top;
    // The reversed edges add up to 0.15 of light at the crest, fading out 0.12 below it.
    float shade = 0.85f + 0.3f * Smooth(0.12f, 0.0f, below) * 0.5f - 0.25f * s.v;
    shade += 0.12f * (Noise2(s.u * 24.0f, s.v * 24.0f, seed + 1) - 0.5f);
    Colour c = Scale(p.land, shade);
    // Far fields and copses: darker patches of the theme's green.
    if (Noise2(s.u * 9.0f, s.v * 6.0f, seed + 2) > 0.68f)
    {
        c = Mix(c, Scale(p.foliage, 0.8f), 0.6f);
    }
    // below is measured along v but Inside expects units of u. Multiplying by du / dv converts it,
    // so that one pixel down counts as one pixel and the crest stays equally soft in a picture of
    // any proportions.
    return {c, Inside(-below * s.du / s.dv, s) * Foot(s)};
}

Ink PaintMountain(const Spot& s, const Palette& p, int seed, int peaks, bool snow)
{
    // Starting at 0 keeps the ground between peaks flat instead of letting it sink along the
    // slopes.
    float profile = 0.0f;
    float peakU = 0.5f;
    for (int i = 0; i < peaks; ++i)
    {
        // Peaks are spread evenly and then shifted a little: three of them start from 1/6, 1/2 and
        // 5/6.
        const float centre = (static_cast<float>(i) + 0.5f) / static_cast<float>(peaks) +
                             0.12f * (CellRandom(i, 1, seed) - 0.5f);
        const float height = 0.65f + 0.25f * CellRandom(i, 2, seed);
        // Slopes steepen with the number of peaks, 2.2 for one and 3.4 for three, so that crowded
        // peaks stay separate.
        const float here = height - std::abs(s.u - centre) * (1.6f + 0.6f * static_cast<float>(peaks));
        if (here > profile)
        {
            // The highest peak at this u forms the outline, and its centre is kept because the
            // light below depends on which side of it the pixel lies.
            profile = here;
            peakU = centre;
        }
    }
    profile += 0.05f * (Noise1(s.u * 18.0f, seed + 3) - 0.5f);
    const float top = 1.0f - profile;
    const float below = s.v - top;
    // The sunlit side left of each ridge, the shaded one right of it.
    const float side = s.u < peakU ? 1.08f : 0.78f;
    float shade = side * (0.95f - 0.2f * s.v) + 0.12f * (Noise2(s.u * 30.0f, s.v * 30.0f, seed + 4) - 0.5f);
    Colour c = Scale(p.stone, shade);
    // Snow reaches 0.14 to 0.19 below the ridge with a wavy lower edge, but never lower than v =
    // 0.55, so the low flanks stay bare.
    if (snow && s.v < top + 0.14f + 0.05f * Noise1(s.u * 12.0f, seed + 5) && s.v < 0.55f)
    {
        c = Scale({240, 244, 250}, side);
    }
    return {c, Inside(-below * s.du / s.dv, s) * Foot(s)};
}

Ink PaintTree(const Spot& s, const Palette& p, int seed)
{
    const float trunkHalf = 0.05f + 0.04f * s.v;
    const float trunk = std::abs(s.u - 0.5f) - trunkHalf;
    const Colour bark = Scale({104, 70, 40}, 0.8f + 0.3f * Noise2(s.u * 40.0f, s.v * 8.0f, seed));
    // The crown: three heaps of leaves with a ragged edge.
    const float angle = std::atan2(s.v - 0.35f, s.u - 0.5f);
    // Adding pi makes the angle run from 0 to 2 pi, which gives about 19 noise steps around the
    // crown. The noise moves the edge by at most 0.015 either way.
    const float ragged = 0.03f * (Noise1((angle + kPi) * 3.0f, seed + 1) - 0.5f);
    const float crown = std::min({Circle(s, 0.5f, 0.3f, 0.27f), Circle(s, 0.3f, 0.44f, 0.19f),
                                  Circle(s, 0.7f, 0.44f, 0.19f)}) +
                        ragged;
    const float leaves = Inside(crown, s);
    const float light = 1.15f - 0.5f * s.v + 0.35f * (0.5f - s.u) * 0.5f;
    const Colour leaf =
        Scale(p.foliage, light * (0.8f + 0.4f * Noise2(s.u * 28.0f, s.v * 28.0f, seed + 2)));
    // The trunk starts at v = 0.4, behind the middle heap, which reaches down to about 0.57, so
    // its cut-off top does not show.
    const float wood = s.v > 0.4f ? Inside(trunk, s) : 0.0f;
    const Colour c = Mix(bark, leaf, leaves);
    return {c, std::max(leaves, wood) * Foot(s)};
}

Ink PaintBush(const Spot& s, const Palette& p, int seed, bool flowers)
{
    const float angle = std::atan2(s.v - 0.7f, s.u - 0.5f);
    const float ragged = 0.05f * (Noise1((angle + kPi) * 4.0f, seed) - 0.5f);
    const float dx = (s.u - 0.5f) / 0.46f;
    const float dy = (s.v - 0.72f) / 0.34f;
    // dx and dy are normalised to the ellipse, so the 0.4 brings the distance back to roughly
    // picture units before the ragged edge is added. The ellipse reaches v = 1.06, past the
    // picture's foot, so the bush sits on the ground.
    const float edge = (std::sqrt(dx * dx + dy * dy) - 1.0f) * 0.4f + ragged;
    Colour c = Scale(p.foliage, (1.2f - 0.5f * s.v) * (0.8f + 0.4f * Noise2(s.u * 22.0f, s.v * 22.0f, seed + 1)));
    // Blossoms are blocks of 4 by 4 pixels, whatever the size of the picture. Integer division
    // gives all pixels of a block the same random value and so one colour.
    if (flowers && CellRandom(s.x / 4, s.y / 4, seed + 2) > 0.9f)
    {
        c = CellRandom(s.x / 4, s.y / 4, seed + 3) > 0.5f ? Colour{250, 120, 170} : Colour{250, 220, 90};
    }
    return {c, Inside(edge, s) * Foot(s)};
}

Ink PaintBuilding(const Spot& s, const Palette& p, int seed, bool factory)
{
    // Two or three blocks side by side, each of its own height.
    const int blocks = 2 + seed % 2;
    // The min keeps the index valid should u reach 1. With 3 blocks, u = 0.5 falls in block 1, and
    // inBlock below becomes 0.5, the middle of that block.
    const int block = std::min(static_cast<int>(s.u * static_cast<float>(blocks)), blocks - 1);
    const float height = 0.45f + 0.4f * CellRandom(block, 0, seed);
    const float left = static_cast<float>(block) / static_cast<float>(blocks);
    const float inBlock = (s.u - left) * static_cast<float>(blocks);
    const float top = 1.0f - height;
    float cover = s.v > top ? 1.0f : 0.0f;
    // Leaves a gap of 4 percent of a block's width on either side, so neighbours read as separate
    // buildings.
    cover = std::min(cover, inBlock > 0.04f && inBlock < 0.96f ? 1.0f : 0.0f);
    Colour c = Scale(p.built, (0.8f + 0.25f * CellRandom(block, 1, seed)) * (1.0f - 0.25f * s.v));
    // A chimney on the factories' tallest block.
    if (factory && block == 0 && std::abs(inBlock - 0.7f) < 0.1f && s.v > top - 0.25f && s.v <= top)
    {
        // Cover has to be set again, since the roof test above left it at 0 for everything over
        // the roof. The chimney stands on the leftmost block and its upper 0.04 is a red band.
        cover = 1.0f;
        c = s.v < top - 0.21f ? Colour{170, 60, 50} : Scale(p.built, 0.7f);
    }
    // Rows of windows, some lit.
    const float wx = std::fmod(inBlock * 5.0f, 1.0f);
    // Negative above the roof, but the window test only looks below it. At 0.1 under the roof, 1.4
    // rows down, wy is 0.4 and the pixel lies in a window of row 1.
    const float wy = std::fmod((s.v - top) * 14.0f, 1.0f);
    if (s.v > top + 0.05f && wx > 0.3f && wx < 0.7f && wy > 0.3f && wy < 0.75f && s.v < 0.9f)
    {
        const int column = static_cast<int>(inBlock * 5.0f);
        const int row = static_cast<int>((s.v - top) * 14.0f);
        // There are five columns to a block, so a step of 7 gives each block its own random cells
        // and the lit windows do not repeat next door. Unlit windows are the wall colour darkened.
        c = CellRandom(column + block * 7, row, seed + 2) > 0.55f ? Colour{255, 222, 120} : Scale(c, 0.45f);
    }
    return {c, cover * Foot(s)};
}

Ink PaintCloud(const Spot& s, Colour colour, int seed)
{
    const float d = std::min({Circle(s, 0.28f, 0.62f, 0.2f), Circle(s, 0.5f, 0.48f, 0.28f), Circle(s, 0.72f, 0.6f, 0.2f),
                              Circle(s, 0.5f, 0.7f, 0.2f)});
    // Fades over a band of 0.12 in picture units instead of a pixel-wide edge, which makes the
    // outline woolly. The noise shifts the distance itself, so it is the outline that billows.
    const float puff = 1.0f - Smooth(-0.08f, 0.04f, d + 0.04f * (Noise2(s.u * 10.0f, s.v * 10.0f, seed) - 0.5f));
    const Colour c = Scale(colour, 1.0f - 0.22f * Smooth(0.4f, 0.85f, s.v));
    return {c, puff * 0.95f};
}

Ink PaintSun(const Spot& s)
{
    const float r = std::hypot(s.u - 0.5f, s.v - 0.5f);
    const Colour c = Mix({255, 244, 170}, {255, 180, 60}, Smooth(0.0f, 0.3f, r));
    const float disc = Inside(r - 0.28f, s);
    // The glow starts at 0.6 on the disc's edge and ends at 0.48, just short of the half-width of
    // 0.5, so it is not cut off square. The max below lets the solid disc win over it.
    const float glow = 0.6f * (1.0f - Smooth(0.28f, 0.48f, r));
    return {c, std::max(disc, glow)};
}

Ink PaintMoon(const Spot& s, const std::string& word, int seed)
{
    Colour c{222, 222, 212};
    // The first colour word found wins, while the ring is tested separately: a word holding both
    // "blue" and "saturn" gives a blue planet with a ring.
    if (Has(word, "blue"))
    {
        c = {90, 140, 226};
    }
    else if (Has(word, "red"))
    {
        c = {212, 96, 64};
    }
    else if (Has(word, "saturn"))
    {
        c = {226, 196, 130};
    }
    const bool ringed = Has(word, "saturn");
    // A ringed planet gets a smaller disc to leave room for the ring, whose half-width is 0.46.
    const float radius = ringed ? 0.28f : 0.4f;
    const float r = std::hypot(s.u - 0.5f, s.v - 0.5f);
    // Craters, or the bands of a planet.
    float shade = 1.05f - 0.5f * Smooth(0.0f, radius, std::hypot(s.u - 0.4f, s.v - 0.4f));
    if (Has(word, "moon"))
    {
        shade *= Noise2(s.u * 9.0f, s.v * 9.0f, seed) > 0.7f ? 0.75f : 1.0f;
    }
    else
    {
        shade *= 0.9f + 0.2f * Noise1(s.v * 12.0f, seed);
    }
    float cover = Inside(r - radius, s);
    Colour out = Scale(c, shade);
    if (ringed)
    {
        const float ex = (s.u - 0.5f) / 0.46f;
        const float ey = (s.v - 0.5f) / 0.12f;
        const float ring = std::abs(std::sqrt(ex * ex + ey * ey) - 1.0f);
        // The lower half of the ring passes in front of the disc. The upper half shows only
        // outside it, so the ring appears to go round behind.
        const bool front = s.v > 0.5f || r > radius;
        if (ring < 0.12f && front)
        {
            cover = 1.0f;
            out = {200, 176, 130};
        }
    }
    return {out, cover};
}

Ink PaintStar(const Spot& s, const std::string& word)
{
    // The quarter turn makes the angle 0 straight up, so that one arm points upwards.
    const float angle = std::atan2(s.v - 0.52f, s.u - 0.5f) + kPi * 0.5f;
    const float r = std::hypot(s.u - 0.5f, s.v - 0.52f);
    // The absolute value doubles the lobes of the cosine, giving five arms 72 degrees apart. The
    // cube in the next line narrows them, from a reach of 0.44 at the tips to 0.2 in the notches.
    const float arm = std::abs(std::cos(angle * 2.5f));
    const float reach = 0.2f + 0.24f * std::pow(arm, 3.0f);
    Colour c{255, 232, 110};
    if (Has(word, "fish"))
    {
        c = Has(word, "pink") ? Colour{244, 140, 180} : Colour{240, 132, 70};
    }
    return {Scale(c, 1.1f - 0.6f * r), Inside(r - reach, s)};
}

Ink PaintGear(const Spot& s, const Palette& p, bool clock)
{
    const float angle = std::atan2(s.v - 0.5f, s.u - 0.5f);
    const float r = std::hypot(s.u - 0.5f, s.v - 0.5f);
    // The clock returns early and uses neither the palette nor the teeth.
    if (clock)
    {
        // A clock face: rim, hands.
        const float hand = std::min(std::abs(s.u - 0.5f) + (s.v > 0.5f || s.v < 0.22f ? 1.0f : 0.0f),
                                    std::abs(s.v - 0.5f) + (s.u < 0.5f || s.u > 0.72f ? 1.0f : 0.0f));
        Colour c = r > 0.34f ? Colour{150, 110, 60} : Colour{246, 240, 220};
        if (hand < 0.025f)
        {
            c = {30, 30, 30};
        }
        return {c, Inside(r - 0.42f, s)};
    }
    // The cosine goes through ten periods in a turn, so the wheel has ten teeth.
    const float teeth = std::cos(angle * 10.0f) > 0.2f ? 0.44f : 0.36f;
    const Colour metal = Mix(p.stone, {150, 152, 158}, 0.6f);
    const float shade = 1.1f - 0.4f * Smooth(0.0f, 0.44f, std::hypot(s.u - 0.4f, s.v - 0.4f));
    // The min intersects two shapes: inside the toothed outline and outside the axle hole of
    // radius 0.12.
    return {Scale(metal, shade), std::min(Inside(r - teeth, s), Inside(0.12f - r, s))};
}

Ink PaintPipe(const Spot& s, const Palette& p, int width, int height)
{
    // The pipe runs along the longer side of the picture, and a square one counts as lying.
    const bool across = width >= height;
    const float along = across ? s.u : s.v;
    const float side = across ? s.v : s.u;
    const bool flange = std::abs(along - 0.15f) < 0.04f || std::abs(along - 0.85f) < 0.04f;
    const float half = flange ? 0.2f : 0.14f;
    const float off = std::abs(side - 0.5f);
    const Colour metal = Mix(p.stone, {130, 136, 142}, 0.5f);
    // Brightness falls with the square of the distance from the axis, like light on a cylinder. It
    // would reach 0.3 at the edge, so the shade is held at 0.4 or more.
    const float round = 1.2f - 0.9f * (off / half) * (off / half);
    const float cover = off < half ? 1.0f : 0.0f;
    // Only an upright pipe has its end on the ground, so a lying one skips the fade.
    return {Scale(metal, std::max(round, 0.4f)), cover * (across ? 1.0f : Foot(s))};
}

Ink PaintWater(const Spot& s, const Palette& p, int seed)
{
    // Three full waves across the picture, with a little noise to make them uneven.
    const float top = 0.4f + 0.04f * std::sin(s.u * 2.0f * kPi * 3.0f) + 0.03f * (Noise1(s.u * 8.0f, seed) - 0.5f);
    const float below = s.v - top;
    Colour c = Scale(p.water, 1.1f - 0.5f * Smooth(0.0f, 0.6f, below));
    // Foam covers the crest, including the soft edge just above it. The flecks further down use
    // noise much finer along v than along u, which draws them out into flat streaks.
    if (below < 0.03f || (Noise2(s.u * 16.0f, s.v * 40.0f, seed + 1) > 0.8f && below < 0.4f))
    {
        c = Mix(c, {250, 252, 255}, 0.6f);
    }
    return {c, Inside(-below * s.du / s.dv, s) * Foot(s)};
}

Ink PaintBubble(const Spot& s, const Palette& p)
{
    const float r = std::hypot(s.u - 0.5f, s.v - 0.5f);
    // Coverage rises from 0.25 in the middle to 0.95 near the edge, so what lies behind shows
    // through the bubble. The highlight is exempt and stays opaque.
    const float rim = Smooth(0.3f, 0.4f, r) * 0.7f + 0.25f;
    const bool shine = std::hypot(s.u - 0.36f, s.v - 0.34f) < 0.07f;
    const Colour c = shine ? Colour{255, 255, 255} : Mix(p.water, {240, 248, 255}, 0.5f);
    return {c, Inside(r - 0.42f, s) * (shine ? 1.0f : rim)};
}

Ink PaintFire(const Spot& s, bool glowOnly)
{
    const float r = std::hypot(s.u - 0.5f, s.v - 0.62f);
    if (glowOnly)
    {
        // g serves as both blend and coverage, so the light is palest and strongest at the centre
        // and gone at 0.45.
        const float g = 1.0f - Smooth(0.05f, 0.45f, std::hypot(s.u - 0.5f, s.v - 0.5f));
        return {Mix({255, 250, 200}, {255, 170, 60}, 1.0f - g), g};
    }
    // A drop of flame with its tip up.
    const float rise = std::max(0.0f, 0.62f - s.v);
    // Above v = 0.62 the flame narrows in a straight line until its width is 0 at v = 0.06: at v =
    // 0.34 the half-width is 0.14. At 0.62 it is 0.28, the radius of the round base, so the two
    // parts join without a step.
    const float width = 0.28f * std::max(0.0f, 1.0f - rise / 0.56f);
    const float d = s.v < 0.62f ? std::abs(s.u - 0.5f) - width : r - 0.28f;
    // Height counts at 0.4 on top of the distance, which keeps the pale core low in the flame.
    const float core = Smooth(0.3f, 0.0f, r + rise * 0.4f);
    const Colour c = Mix(Mix({220, 60, 30}, {255, 150, 40}, Smooth(0.0f, 0.5f, 1.0f - s.v)), {255, 240, 150}, core);
    return {c, Inside(d, s)};
}

Ink PaintGem(const Spot& s, int seed)
{
    const Colour kinds[3] = {{70, 220, 210}, {90, 220, 110}, {230, 70, 110}};
    // Picked by the seed, so a word alone does not fix the colour: seed 7, layer 0 of theme 0,
    // gives index 1.
    const Colour base = kinds[seed % 3];
    // A diamond: the scaled distances across and down add up to 1 on its outline. The factor 0.36
    // in the return converts the result back to units of u for Inside.
    const float d = std::abs(s.u - 0.5f) / 0.36f + std::abs(s.v - 0.5f) / 0.44f - 1.0f;
    // Facets: lit on the upper left.
    const float facet = (s.u < 0.5f ? 0.15f : -0.1f) + (s.v < 0.5f ? 0.15f : -0.15f);
    return {Scale(base, 1.0f + facet), Inside(d * 0.36f, s)};
}

Ink PaintBoat(const Spot& s, const std::string& word)
{
    if (HasAny(word, {"blimp", "chopper", "rocket"}))
    {
        // A flying craft: a long body with a tail fin.
        const float dx = (s.u - 0.5f) / 0.42f;
        const float dy = (s.v - 0.45f) / 0.2f;
        const float body = (std::sqrt(dx * dx + dy * dy) - 1.0f) * 0.2f;
        const bool fin = s.u > 0.8f && s.u < 0.92f && s.v > 0.25f && s.v < 0.65f;
        const Colour c = Has(word, "rocket") ? Colour{220, 70, 60} : Colour{190, 192, 200};
        return {Scale(c, 1.1f - 0.5f * s.v), std::max(Inside(body, s), fin ? 1.0f : 0.0f)};
    }
    // A boat: hull, mast and sail.
    const float hullTop = 0.68f;
    // The inset grows with depth, so the hull narrows towards the keel, from 0.1..0.9 at the deck
    // to 0.2..0.8 at its bottom.
    const float inset = (s.v - hullTop) * 0.5f;
    const bool hull = s.v > hullTop && s.v < 0.88f && s.u > 0.1f + inset && s.u < 0.9f - inset;
    const bool mast = std::abs(s.u - 0.5f) < 0.02f && s.v > 0.12f && s.v <= hullTop;
    // A right-angled triangle: the upright edge stands beside the mast at u = 0.53 and the sail
    // widens downwards.
    const bool sail = s.v > 0.16f && s.v < 0.64f && s.u > 0.53f && s.u < 0.53f + (s.v - 0.16f) * 0.7f;
    if (hull)
    {
        return {{120, 74, 44}, 1.0f};
    }
    if (mast)
    {
        return {{80, 56, 36}, 1.0f};
    }
    return {{244, 240, 226}, sail ? 1.0f : 0.0f};
}

Ink PaintLook(Look look, const Spot& s, int32_t theme, const std::string& word, int width, int height, int seed)
{
    // A theme outside the table is painted with the first palette.
    const Palette& p = kPalettes[theme >= 0 && theme < 12 ? theme : 0];
    switch (look)
    {
    case Look::kHill:
        return PaintHill(s, p, seed);
    case Look::kMountain:
        // One to three peaks, depending on the seed. Snow comes from the theme or from the word,
        // so an iceberg is white in any theme.
        return PaintMountain(s, p, seed, 1 + seed % 3, p.snow || HasAny(word, {"berg", "ice"}));
    case Look::kTree:
        return PaintTree(s, p, seed);
    case Look::kBush:
        return PaintBush(s, p, seed, HasAny(word, {"flower", "venus"}));
    case Look::kBuilding:
        return PaintBuilding(s, p, seed, HasAny(word, {"factory", "stack", "rig", "factories"}));
    case Look::kCloud:
    {
        // The smoky themes have dark clouds even when the word does not ask for them. A colour
        // word, tested afterwards, overrides both shades.
        const bool dark = HasAny(word, {"smoke", "smog", "poot", "fart"}) || theme == 2 || theme == 3;
        Colour colour = dark ? Colour{96, 88, 86} : Colour{250, 250, 252};
        if (Has(word, "red"))
        {
            colour = {230, 110, 120};
        }
        else if (Has(word, "green"))
        {
            colour = {120, 220, 150};
        }
        else if (Has(word, "blue") || Has(word, "nebula"))
        {
            colour = {130, 150, 240};
        }
        return PaintCloud(s, colour, seed);
    }
    case Look::kSun:
        return PaintSun(s);
    case Look::kMoon:
        return PaintMoon(s, word, seed);
    case Look::kStar:
        return PaintStar(s, word);
    case Look::kGear:
        return PaintGear(s, p, Has(word, "clock"));
    case Look::kPipe:
        return PaintPipe(s, p, width, height);
    case Look::kWater:
        return PaintWater(s, p, seed);
    case Look::kBubble:
        return PaintBubble(s, p);
    case Look::kFire:
        return PaintFire(s, HasAny(word, {"glow", "light", "lamp", "bulb"}));
    case Look::kGem:
        return PaintGem(s, seed);
    case Look::kBoat:
        return PaintBoat(s, word);
    }
    // Reached only by a value that has no case above, which is then painted as a hill.
    return PaintHill(s, p, seed);
}
} // namespace

Look LookOf(const std::string& word)
{
    struct Rule
    {
        Look look;
        // The lists live as long as the local rules array, because they are initialised directly
        // in it. A Rule copied out of this function would point at arrays that are gone.
        std::initializer_list<const char*> parts;
    };
    // The first rule that matches holds: "hillmid_tree1" is a tree on a
    // hill, "canyon_torch_glow" a light in a canyon.
    const Rule rules[] = {
        {Look::kCloud, {"cloud", "fog", "haze", "smoke", "steam", "mist", "smog", "nebula", "fart", "poot"}},
        {Look::kFire, {"torch", "glow", "fire", "lava", "flame", "elec", "bulb", "lamp", "light"}},
        {Look::kGem, {"gem", "mid_em"}},
        {Look::kBubble, {"bubble", "bub_"}},
        {Look::kStar, {"star"}},
        {Look::kSun, {"sun"}},
        {Look::kMoon, {"moon", "planet", "saturn"}},
        {Look::kBoat, {"ship", "boat", "blimp", "chopper", "rocket"}},
        {Look::kTree, {"tree", "palm", "coco", "totem"}},
        {Look::kBush, {"bush", "shrub", "leaf", "leaves", "flower", "vine", "twig", "mushroom", "straw", "venus"}},
        {Look::kGear, {"gear", "clock", "wheel", "coil", "barometer"}},
        {Look::kPipe, {"pipe", "tube", "hose", "wire", "belt", "rope", "chain"}},
        {Look::kWater, {"sea", "water", "river", "slime", "juice", "outpour", "suds", "vat"}},
        {Look::kBuilding,
         {"factory", "factories", "building", "house", "hut", "tower", "castle", "city", "rig", "stack", "shrine",
          "liberty", "bridge", "fence", "wall", "prison", "boxes", "shelf", "machine", "tank", "bw", "board", "stuff"}},
        {Look::kMountain,
         {"mountain", "berg", "spike", "rock", "slab", "canyon", "cave", "crack", "stairs", "monster", "volc"}},
    };
    // Moving a rule changes results wherever a word matches two of them: "lighthouse" holds both
    // "light" and "house" and becomes a light, because the fire rule is tested before the
    // buildings.
    for (const Rule& rule : rules)
    {
        if (HasAny(word, rule.parts))
        {
            return rule.look;
        }
    }
    // A word that matches no rule, the empty one included, counts as a hill.
    return Look::kHill;
}

// The looks listed are those whose painters always fade out through Foot. An upright pipe fades
// too but is not counted.
bool StandsOnGround(Look look)
{
    switch (look)
    {
    case Look::kHill:
    case Look::kMountain:
    case Look::kTree:
    case Look::kBush:
    case Look::kBuilding:
    case Look::kWater:
        return true;
    default:
        return false;
    }
}

namespace
{
// Round things keep their shape in a picture of any proportions, centred in
// it; trees and bushes in a wide picture keep theirs, standing on its foot.
// Everything else fills the picture.
Spot Fit(Look look, int x, int y, int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Half a pixel is added to sample at the pixel's centre, so u and v never land exactly on 0 or
    // 1 here.
    Spot s{(static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h, 1.0f / w, 1.0f / h, x, y};
    const bool round = look == Look::kSun || look == Look::kMoon || look == Look::kStar || look == Look::kGear ||
                       look == Look::kBubble || look == Look::kGem;
    const bool growing = (look == Look::kTree || look == Look::kBush) && width > height;
    if (round)
    {
        const float side = std::min(w, h);
        // Stretches the longer direction past 0..1 so that a unit is the same length both ways. In
        // a picture of 200 by 100, u runs from about -0.5 to 1.5 and the shape fills the middle
        // half.
        s.u = (s.u - 0.5f) * w / side + 0.5f;
        s.v = (s.v - 0.5f) * h / side + 0.5f;
        // The pixel span must change along with the scale, or the soft edges would come out too
        // wide or too narrow.
        s.du = s.dv = 1.0f / side;
    }
    else if (growing)
    {
        // Only u is rescaled. v still ends at the bottom of the picture, which keeps the plant on
        // the ground.
        s.u = (s.u - 0.5f) * w / h + 0.5f;
        s.du = 1.0f / h;
    }
    return s;
}
} // namespace

SDL_Surface* Paint(int32_t theme, const std::string& word, int width, int height, int32_t k)
{
    const Look look = LookOf(word);
    // Layer and theme give the seed and the word does not enter into it. Layer 2 of theme 1 has
    // seed 7 + 262 + 17 = 286, which makes a mountain there two-peaked.
    const int seed = 7 + k * 131 + theme * 17;
    // The callback refers to Paint's own locals, so it is valid only while this call runs.
    return MakeSurface(width, height, [&](int x, int y) {
        const Spot s = Fit(look, x, y, width, height);
        const Ink ink = PaintLook(look, s, theme, word, width, height, seed);
        // The picture's rim is clear, so nothing is cut off hard where a
        // shape reaches its edge.
        const float rim = std::min({static_cast<float>(x), static_cast<float>(width - 1 - x), static_cast<float>(y)});
        // Coverage is 0 on the outermost pixel, half on the next and full from the third. The
        // bottom is left out of the rim, so things standing on the ground reach the picture's
        // foot.
        const float alpha = ink.alpha * std::clamp(rim / 2.0f, 0.0f, 1.0f);
        // The low bits of each channel carry the layer's number, so no two
        // layers are painted in quite the same colours.
        const auto channel = [](float v, int bits, uint32_t mask) {
            // The low bits are cleared before the number goes in, so the paint cannot disturb it.
            // This moves a channel by at most 7 levels, or 15 for blue.
            return (Clamp255(v) & ~mask) | (static_cast<uint32_t>(bits) & mask);
        };
        // Red takes bits 0 to 2 of k, green bits 3 to 5 and blue bits 6 to 9, so numbers 0 to 1023
        // stay distinct. Layer 75 puts 3 in red, 1 in green and 1 in blue.
        return Rgba(channel(ink.colour.r, k, 7u), channel(ink.colour.g, k >> 3, 7u), channel(ink.colour.b, k >> 6, 15u),
                    Clamp255(alpha * 255.0f));
    });
}
} // namespace SceneryPictures
