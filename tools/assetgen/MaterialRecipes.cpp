/*
 * Picks a recipe for a surface name and paints it as a picture holding a colour, a relief height
 * and a hard or soft flag per pixel. PaintMaterial first has MakeFields build the noise fields,
 * then works out the cut-offs for patches and veins, and only then runs over the rows on several
 * threads. For each pixel LayoutAt returns the cover of lines and raised parts, veins, patches and
 * specks are added, and the colours are laid over each other in a fixed order. The threads share
 * one Painter, which they only read, so its methods are const and each row writes just its own
 * pixels.
 */
#include "MaterialRecipes.h"

#include "MaterialNoise.h"

#include "core/base/Helpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// The table, most particular names first: "crackedearth" before "earth",
// "woodplanks" before "wood", "rustymetal" before "metal" and "rust".
// Hard parts carry blue of at least 128 and soft ones less (the edge mask
// is the blue channel), so each recipe picks colours that hold that by
// themselves: light pebbles, rivets and mortar, dark cracks and seams.
const Recipe kRecipes[] = {
    {.key = "joint_bamboo", .layout = Layout::Stalks, .body = {190, 184, 100}, .line = {60, 55, 30},
     .hard = {226, 220, 162}, .cells = 2, .lineWidth = 3.0f, .grain = 0.1f, .stretch = 0.15f, .seed = 75},
    {.key = "metalglass", .layout = Layout::Panels, .body = {120, 190, 216}, .line = {70, 72, 78}, .cells = 4,
     .lineWidth = 10.0f, .grain = 0.04f, .aspect = 1.0f, .stagger = false, .hardParts = kHardBody, .seed = 43},
    {.key = "crackedearth", .layout = Layout::Cracks, .body = {200, 164, 134}, .line = {70, 48, 30},
     .hard = {200, 164, 134}, .cells = 6, .lineWidth = 4.5f, .grain = 0.1f, .hardParts = kHardBody, .seed = 11},
    {.key = "drylava", .layout = Layout::Cracks, .body = {72, 66, 64}, .line = {140, 38, 20},
     .hard = {136, 132, 140}, .cells = 7, .lineWidth = 3.5f, .specks = 0.45f, .speckSize = 5.0f, .seed = 12},
    {.key = "lavarock", .layout = Layout::Cracks, .body = {36, 30, 29}, .line = {255, 128, 24},
     .hard = {118, 116, 132}, .cells = 7, .lineWidth = 3.5f, .grain = 0.2f, .specks = 0.6f, .speckSize = 5.0f,
     .seed = 13},
    {.key = "earth", .body = {125, 88, 55}, .hard = {152, 142, 136}, .grain = 0.16f, .mottle = 0.12f,
     .specks = 0.4f, .speckSize = 6.0f, .seed = 14},
    {.key = "soil", .body = {92, 64, 42}, .hard = {146, 136, 134}, .grain = 0.2f, .mottle = 0.12f,
     .specks = 0.35f, .speckSize = 5.5f, .seed = 15},
    {.key = "mud", .body = {88, 64, 44}, .hard = {136, 126, 132}, .grain = 0.1f, .mottle = 0.25f,
     .specks = 0.3f, .speckSize = 7.0f, .speckCells = 20, .seed = 16},
    {.key = "arid", .layout = Layout::Cracks, .body = {214, 172, 134}, .line = {120, 80, 50},
     .hard = {214, 172, 134}, .cells = 4, .lineWidth = 3.0f, .grain = 0.1f, .hardParts = kHardBody, .seed = 17},
    {.key = "canyon", .layout = Layout::Strata, .body = {190, 100, 60}, .line = {110, 55, 35},
     .hard = {228, 184, 146}, .cells = 9, .grain = 0.12f, .seed = 18},
    {.key = "sandystone", .layout = Layout::Strata, .body = {210, 178, 122}, .line = {150, 118, 80},
     .hard = {232, 212, 164}, .cells = 12, .grain = 0.14f, .seed = 19},
    {.key = "sandstone", .layout = Layout::Panels, .body = {205, 174, 118}, .line = {228, 208, 168},
     .cells = 8, .lineWidth = 4.0f, .grain = 0.12f, .hardParts = kHardLine, .seed = 20},
    {.key = "rockledges", .layout = Layout::Strata, .body = {118, 112, 104}, .line = {52, 50, 48},
     .hard = {162, 158, 150}, .cells = 6, .grain = 0.14f, .seed = 21},
    {.key = "rockarch", .layout = Layout::Panels, .body = {152, 146, 136}, .line = {62, 56, 50}, .cells = 6,
     .lineWidth = 5.0f, .grain = 0.15f, .hardParts = kHardBody, .seed = 22},
    {.key = "rockgrass", .body = {152, 150, 142}, .patch = {70, 140, 50}, .grain = 0.14f, .patches = 0.35f,
     .hardParts = kHardBody, .seed = 23},
    {.key = "rockskulls", .body = {120, 112, 100}, .hard = {226, 216, 190}, .grain = 0.15f, .specks = 0.45f,
     .speckSize = 14.0f, .speckCells = 10, .seed = 24},
    {.key = "stones", .layout = Layout::Cracks, .body = {162, 158, 150}, .line = {55, 50, 45}, .cells = 7,
     .lineWidth = 7.0f, .grain = 0.1f, .hardParts = kHardBody, .seed = 25},
    {.key = "stone", .layout = Layout::Cracks, .body = {146, 143, 138}, .line = {72, 70, 68}, .cells = 5,
     .lineWidth = 2.5f, .grain = 0.14f, .mottle = 0.06f, .hardParts = kHardBody, .seed = 26},
    {.key = "blocks", .layout = Layout::Panels, .body = {152, 154, 158}, .line = {60, 60, 62}, .cells = 4,
     .lineWidth = 6.0f, .grain = 0.1f, .hardParts = kHardBody, .seed = 27},
    {.key = "brick", .layout = Layout::Panels, .body = {165, 70, 50}, .line = {196, 188, 176}, .cells = 16,
     .lineWidth = 4.0f, .grain = 0.12f, .hardParts = kHardLine, .seed = 28},
    {.key = "columns", .layout = Layout::Columns, .body = {206, 198, 184}, .line = {95, 90, 80}, .cells = 8,
     .lineWidth = 6.0f, .grain = 0.08f, .hardParts = kHardBody, .seed = 29},
    {.key = "arches", .layout = Layout::Panels, .body = {196, 160, 112}, .line = {226, 210, 172}, .cells = 8,
     .lineWidth = 5.0f, .grain = 0.12f, .aspect = 1.0f, .hardParts = kHardLine, .seed = 30},
    {.key = "marble", .body = {232, 230, 226}, .line = {110, 120, 110}, .grain = 0.03f, .mottle = 0.05f,
     .veins = 0.09f, .hardParts = kHardBody, .seed = 31},
    {.key = "ivory", .body = {238, 228, 200}, .line = {168, 146, 104}, .grain = 0.04f, .mottle = 0.04f,
     .stretch = 3.0f, .veins = 0.08f, .hardParts = kHardBody, .seed = 32},
    {.key = "snow", .body = {236, 240, 248}, .patch = {146, 154, 120}, .grain = 0.03f, .mottle = 0.04f,
     .patches = 0.12f, .hardParts = kHardBody, .seed = 33},
    {.key = "ice", .layout = Layout::Cracks, .body = {176, 214, 238}, .line = {64, 112, 124},
     .hard = {246, 250, 255}, .cells = 5, .lineWidth = 2.5f, .grain = 0.08f, .mottle = 0.05f, .stretch = 6.0f,
     .rim = true, .hardParts = kHardBody, .seed = 34},
    {.key = "glass", .body = {150, 216, 214}, .line = {64, 116, 122}, .grain = 0.03f, .mottle = 0.06f,
     .stretch = 4.0f, .veins = 0.08f, .hardParts = kHardBody, .seed = 35},
    {.key = "crystalblue", .layout = Layout::Cracks, .body = {96, 150, 232}, .line = {30, 50, 100},
     .hard = {214, 236, 255}, .cells = 6, .lineWidth = 2.5f, .grain = 0.05f, .rim = true,
     .hardParts = kHardBody, .seed = 36},
    {.key = "crystaldark", .layout = Layout::Cracks, .body = {72, 42, 110}, .line = {20, 10, 30},
     .hard = {200, 172, 240}, .cells = 6, .lineWidth = 3.0f, .grain = 0.05f, .rim = true, .seed = 37},
    {.key = "diamond", .layout = Layout::Tread, .body = {104, 108, 116}, .hard = {186, 190, 200}, .cells = 16,
     .grain = 0.08f, .stretch = 10.0f, .seed = 38},
    {.key = "metalstripes", .layout = Layout::Stripes, .body = {104, 108, 116}, .line = {50, 52, 56},
     .hard = {184, 188, 198}, .cells = 8, .grain = 0.08f, .stretch = 10.0f, .seed = 39},
    {.key = "metalbump", .layout = Layout::Holes, .body = {104, 108, 116}, .hard = {182, 186, 196}, .cells = 8,
     .grain = 0.08f, .stretch = 10.0f, .seed = 40},
    {.key = "cog", .layout = Layout::Holes, .body = {104, 108, 116}, .hard = {182, 186, 196}, .cells = 8,
     .grain = 0.08f, .stretch = 10.0f, .seed = 40},
    {.key = "metaldents", .body = {150, 154, 162}, .patch = {96, 98, 104}, .grain = 0.08f, .stretch = 12.0f,
     .patches = 0.15f, .hardParts = kHardBody, .seed = 41},
    {.key = "metalholes", .layout = Layout::Holes, .body = {150, 154, 162}, .line = {24, 24, 28}, .cells = 8,
     .grain = 0.08f, .stretch = 12.0f, .hardParts = kHardBody, .seed = 42},
    {.key = "rustymetal", .body = {148, 150, 158}, .patch = {150, 80, 40}, .grain = 0.1f, .stretch = 12.0f,
     .patches = 0.3f, .hardParts = kHardBody, .seed = 44},
    {.key = "rust", .body = {140, 72, 38}, .patch = {150, 150, 158}, .grain = 0.2f, .mottle = 0.15f,
     .patches = 0.15f, .seed = 45},
    {.key = "girders", .layout = Layout::Panels, .body = {150, 154, 162}, .line = {58, 60, 64},
     .hard = {200, 204, 214}, .cells = 4, .lineWidth = 6.0f, .grain = 0.08f, .stretch = 12.0f, .aspect = 4.0f,
     .rivets = true, .hardParts = kHardBody, .seed = 46},
    {.key = "plate", .layout = Layout::Panels, .body = {150, 154, 162}, .line = {58, 60, 64},
     .hard = {204, 208, 218}, .cells = 4, .lineWidth = 5.0f, .grain = 0.08f, .stretch = 12.0f, .aspect = 1.0f,
     .stagger = false, .rivets = true, .hardParts = kHardBody, .seed = 47},
    {.key = "sharp", .layout = Layout::Panels, .body = {150, 154, 162}, .line = {58, 60, 64},
     .hard = {204, 208, 218}, .cells = 4, .lineWidth = 5.0f, .grain = 0.08f, .stretch = 12.0f, .aspect = 1.0f,
     .stagger = false, .rivets = true, .hardParts = kHardBody, .seed = 48},
    {.key = "corr", .layout = Layout::Waves, .body = {110, 114, 120}, .line = {60, 62, 66},
     .hard = {186, 190, 198}, .cells = 16, .grain = 0.06f, .stretch = 0.1f, .seed = 49},
    {.key = "metal", .body = {150, 155, 165}, .line = {84, 86, 92}, .grain = 0.1f, .mottle = 0.05f,
     .stretch = 14.0f, .veins = 0.07f, .hardParts = kHardBody, .seed = 50},
    {.key = "woodplanks1", .layout = Layout::Planks, .body = {160, 110, 65}, .line = {60, 38, 22},
     .hard = {196, 170, 134}, .cells = 8, .lineWidth = 3.0f, .grain = 0.12f, .stretch = 8.0f, .seed = 51},
    {.key = "woodplanks2", .layout = Layout::Planks, .body = {124, 82, 50}, .line = {48, 30, 18},
     .hard = {176, 150, 130}, .cells = 4, .lineWidth = 3.0f, .grain = 0.12f, .stretch = 8.0f, .seed = 52},
    {.key = "woodtied", .layout = Layout::Planks, .body = {140, 95, 55}, .line = {56, 36, 20},
     .hard = {186, 162, 132}, .cells = 4, .lineWidth = 4.0f, .grain = 0.14f, .stretch = 8.0f, .seed = 53},
    {.key = "lightwood", .layout = Layout::Planks, .body = {210, 174, 124}, .line = {120, 90, 60},
     .hard = {232, 208, 168}, .cells = 4, .lineWidth = 2.5f, .grain = 0.1f, .stretch = 8.0f, .seed = 54},
    {.key = "planks", .layout = Layout::Planks, .body = {170, 124, 80}, .line = {64, 42, 26},
     .hard = {204, 180, 140}, .cells = 4, .lineWidth = 3.0f, .grain = 0.12f, .stretch = 8.0f, .seed = 55},
    {.key = "bamboobark", .layout = Layout::Stalks, .body = {150, 128, 70}, .line = {52, 44, 24},
     .hard = {206, 196, 146}, .cells = 4, .lineWidth = 3.0f, .grain = 0.12f, .stretch = 0.15f, .seed = 56},
    {.key = "barkdry", .body = {120, 100, 80}, .line = {50, 40, 30}, .patch = {150, 160, 140}, .grain = 0.2f,
     .stretch = 0.12f, .veins = 0.14f, .patches = 0.15f, .seed = 57},
    {.key = "bark", .body = {95, 70, 48}, .line = {40, 30, 22}, .patch = {140, 156, 132}, .grain = 0.2f,
     .stretch = 0.12f, .veins = 0.16f, .patches = 0.15f, .seed = 58},
    {.key = "bamboo", .layout = Layout::Stalks, .body = {190, 184, 100}, .line = {60, 55, 30},
     .hard = {226, 220, 162}, .cells = 8, .lineWidth = 3.0f, .grain = 0.1f, .stretch = 0.15f, .seed = 59},
    {.key = "wood", .layout = Layout::Planks, .body = {150, 100, 58}, .line = {70, 45, 25},
     .hard = {192, 166, 132}, .cells = 2, .lineWidth = 3.0f, .grain = 0.14f, .stretch = 8.0f, .seed = 60},
    {.key = "hay", .body = {214, 188, 96}, .line = {140, 110, 45}, .patch = {242, 232, 172}, .grain = 0.25f,
     .stretch = 10.0f, .veins = 0.12f, .patches = 0.2f, .seed = 61},
    {.key = "tire", .layout = Layout::Panels, .body = {48, 48, 52}, .line = {18, 18, 20},
     .patch = {116, 116, 130}, .cells = 8, .lineWidth = 6.0f, .grain = 0.06f, .patches = 0.1f, .aspect = 0.5f,
     .seed = 62},
    {.key = "rubber", .body = {44, 44, 48}, .hard = {112, 112, 130}, .grain = 0.06f, .mottle = 0.05f,
     .specks = 0.6f, .speckSize = 2.8f, .speckCells = 48, .seed = 63},
    {.key = "plastic", .body = {70, 136, 206}, .patch = {44, 88, 118}, .grain = 0.03f, .mottle = 0.04f,
     .patches = 0.1f, .hardParts = kHardBody, .seed = 64},
    {.key = "paint", .body = {90, 150, 96}, .patch = {160, 160, 170}, .grain = 0.05f, .mottle = 0.05f,
     .patches = 0.12f, .seed = 65},
    {.key = "liquid", .body = {60, 120, 200}, .line = {30, 70, 110}, .grain = 0.05f, .stretch = 3.0f,
     .veins = 0.1f, .hardParts = kHardBody, .seed = 66},
    {.key = "fungus", .body = {110, 80, 96}, .hard = {222, 202, 182}, .grain = 0.15f, .mottle = 0.15f,
     .specks = 0.5f, .speckSize = 12.0f, .speckCells = 12, .seed = 67},
    {.key = "glunk", .body = {90, 150, 50}, .hard = {190, 235, 170}, .grain = 0.1f, .mottle = 0.3f,
     .specks = 0.45f, .speckSize = 6.0f, .seed = 68},
    {.key = "grime", .body = {80, 74, 66}, .patch = {136, 132, 132}, .grain = 0.15f, .mottle = 0.25f,
     .patches = 0.12f, .seed = 69},
    {.key = "messtop", .body = {110, 95, 80}, .hard = {172, 166, 160}, .patch = {70, 60, 50}, .grain = 0.2f,
     .mottle = 0.2f, .specks = 0.5f, .speckSize = 6.5f, .seed = 70},
    {.key = "turf", .body = {60, 130, 45}, .patch = {176, 186, 136}, .grain = 0.3f, .stretch = 0.15f,
     .patches = 0.1f, .seed = 71},
    {.key = "ivy", .layout = Layout::Cracks, .body = {55, 115, 45}, .line = {25, 40, 20},
     .patch = {146, 142, 136}, .cells = 14, .lineWidth = 2.5f, .grain = 0.1f, .patches = 0.12f, .seed = 72},
    {.key = "bush", .layout = Layout::Cracks, .body = {50, 100, 40}, .line = {20, 45, 15},
     .patch = {150, 186, 132}, .cells = 18, .lineWidth = 2.0f, .grain = 0.12f, .patches = 0.11f, .seed = 73},
    {.key = "molten", .body = {235, 105, 25}, .line = {150, 40, 10}, .patch = {255, 236, 150}, .grain = 0.15f,
     .mottle = 0.15f, .veins = 0.1f, .patches = 0.12f, .seed = 74},
    {.key = "roundhole", .layout = Layout::Holes, .body = {150, 154, 162}, .line = {24, 24, 28}, .cells = 4,
     .grain = 0.08f, .stretch = 12.0f, .hardParts = kHardBody, .seed = 76},
    {.key = "squarehole", .layout = Layout::Panels, .body = {150, 154, 162}, .line = {24, 24, 28}, .cells = 4,
     .lineWidth = 12.0f, .grain = 0.08f, .stretch = 12.0f, .aspect = 1.0f, .stagger = false,
     .hardParts = kHardBody, .seed = 77},
    {.key = "glow", .body = {255, 222, 150}, .patch = {210, 130, 60}, .grain = 0.05f, .mottle = 0.1f,
     .patches = 0.2f, .hardParts = kHardBody, .seed = 78},
    {.key = "torch", .layout = Layout::Planks, .body = {130, 90, 52}, .line = {56, 36, 20},
     .hard = {186, 162, 132}, .cells = 4, .lineWidth = 3.0f, .grain = 0.14f, .stretch = 8.0f, .seed = 79},
};

// Brushed grey metal: joints, rods and whatever else has no recipe of its own.
const Recipe kPlainRecipe = {.key = "", .body = {146, 150, 158}, .line = {80, 82, 88}, .grain = 0.1f,
                             .mottle = 0.05f, .stretch = 12.0f, .veins = 0.08f, .hardParts = kHardBody, .seed = 99};

// Most covers below are a signed distance or a noise value turned into a ramp, which this cuts to
// a usable mixing weight.
float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// 1 inside a line of the given width at distance d from its middle, falling
// to 0 over a pixel and a bit outside it.
float LineCover(float d, float width)
{
    // For a width of 3 the cover is 1 up to d = 1.5, one half at d = 2.1 and 0 from d = 2.7. A
    // negative d also gives 1, which the rim in Cracks relies on.
    return Clamp01(1.0f - (d - width * 0.5f) / 1.2f);
}

// Brings v into one period even when it is negative, as positions shifted by an offset often are.
// The period must not be zero.
float Wrap(float v, float period)
{
    // fmod keeps the sign of v, so -1 with a period of 8 gives -1 here and becomes 7 below.
    // Without that step the pixels left of an offset would get negative distances.
    const float r = std::fmod(v, period);
    return r < 0.0f ? r + period : r;
}

// What a lay-out puts at a pixel: line and feature cover (0..1), a shade of
// the body and a relief.
struct Features
{
    // Mixes the colour towards the recipe's line colour and lowers the relief. From 0.5 on, the
    // pixel takes its hardness from the kHardLine bit unless a feature covers it.
    float line = 0.0f;
    // Mixes towards the recipe's hard colour. From 0.5 on the pixel is hard, whatever hardParts
    // says.
    float feature = 0.0f;
    // A factor on the body's brightness, so the default of 1 leaves the body as it is.
    float shade = 1.0f;
    // A height with no fixed range: rivets push it above 1 and holes below 0. PaintMaterial weighs
    // it into the relief.
    float bump = 0.0f;
};

// The noise fields a recipe paints from, all repeating over the picture.
struct Fields
{
    // The warp and vein fields stay empty unless MakeFields finds the recipe needs them. At() on
    // an empty field takes a remainder by a width of zero, so a field may be read only under the
    // condition that filled it.
    NoiseField grain, mottle, tint, warpX, warpY, veins;
};

// Holds what the lay-outs need to work out any pixel on its own, without looking at its
// neighbours. The random draws add different numbers to the seed, so that a board's shade, for
// example, says nothing about its rings.
struct Painter
{
    // Only a reference: the recipe must outlive the painter.
    const Recipe& r;
    int w, h, seed;
    Fields f;

    // Splits the picture into irregular cells around jittered points and draws the lines where two
    // cells meet.
    Features Cracks(int x, int y) const
    {
        // The wandering is measured in cells, so that large and small cells bend alike: noise of 1
        // moves the sample by 0.22 of a cell. The moved point may fall outside the picture, which
        // PeriodicCells allows because it wraps the cell numbers itself.
        const float cell = static_cast<float>(w) / r.cells;
        const float wx = x + 0.22f * cell * f.warpX.At(x, y);
        const float wy = y + 0.22f * cell * f.warpY.At(x, y);
        const CellSample c = PeriodicCells(wx, wy, w, h, r.cells, r.cells, seed);
        // Zero where the two nearest points are equally far, which is the border between their
        // cells, and growing inwards. Points 10 and 16 pixels away give 3, and with a line width
        // of 4.5 that leaves a line cover of 0.375.
        const float border = (c.f2 - c.f1) * 0.5f;
        Features out;
        out.line = LineCover(border, r.lineWidth);
        if (r.rim)
        {
            // A bright band just inside the line. With a line width of 2.5 the second factor is
            // full up to a border distance of 3.75 and gone at 4.95, while the first removes the
            // part the line itself takes.
            out.feature = (1.0f - out.line) * LineCover(border - r.lineWidth, r.lineWidth);
        }
        // Drawn from the wrapped cell number, so a cell lying across the picture's edge has the
        // same shade, between 0.86 and 1.14, on both sides.
        out.shade = 0.86f + 0.28f * CellRandom(c.cellX, c.cellY, seed + 3);
        // Rises from the crack to a flat top, reached 0.3 of a cell in from the border.
        out.bump = std::min(border / (cell * 0.3f), 1.0f);
        return out;
    }

    // Boards one plank high, each half the picture long, their end seams
    // staggered from row to row and never on the picture's edge.
    Features Planks(int x, int y) const
    {
        // The number of cells is the number of boards from top to bottom, while the length depends
        // on the width alone.
        const float plank = static_cast<float>(h) / r.cells;
        const float length = w * 0.5f;
        // Half a board of shift puts the picture's top and bottom edge through the middle of a
        // board. With a height of 256 and 8 boards of 32 pixels, y = 0 lies in row 0, and y = 250
        // gives row 8, which the remainder turns into row 0 again.
        const float yy = y + plank * 0.5f;
        const int row = static_cast<int>(std::floor(yy / plank)) % r.cells;
        const float across = Wrap(yy, plank);
        // The random number picks a step, so the seam sits 0.25, 0.375, 0.5 and so on of a board
        // from the left edge. A draw of 0.5 gives step 2 and half a board. Even a draw of exactly
        // 1 gives 0.875, still short of a whole board, which would put the seam on the edge.
        const float offset = length * (0.25f + 0.125f * std::floor(CellRandom(row, 0, seed) * 5.0f));
        const float along = Wrap(x - offset, length);
        // Wrapped over the whole width, not over one board, so the board that crosses the edge
        // keeps one number. With a width of 256 and an offset of 64, both x = 10 and x = 250 give
        // board 1, and so the same shade and rings.
        const int board = static_cast<int>(std::floor(Wrap(x - offset, static_cast<float>(w)) / length));
        Features out;
        // The joints along the boards and those at their ends are joined by the larger cover, so
        // crossings do not add up.
        out.line = std::max(LineCover(std::min(across, plank - across), r.lineWidth),
                            LineCover(std::min(along, length - along), r.lineWidth));
        // Rings are a sine across the board, 3.3 waves to its height, started at a random phase
        // for each board and bent lengthwise by the warp noise.
        const float rings =
            std::sin(2.0f * kPi * (across / plank * 3.3f + CellRandom(row, board, seed + 5) + 0.3f * f.warpX.At(x, y)));
        // Only the crests of the rings count as feature: none below 0.55, full from 0.75. The
        // first factor keeps them out of the joints.
        out.feature = (1.0f - out.line) * Clamp01((rings - 0.55f) / 0.2f);
        out.shade = 0.85f + 0.3f * CellRandom(row, board, seed + 9);
        out.bump = 0.3f * rings;
        return out;
    }

    // Bricks, blocks, plates and panes: rows of panels whose joints keep off
    // the picture's edges.
    Features Panels(int x, int y) const
    {
        // Panels are sized from the height, so the width must hold a whole number of panel lengths
        // for the pattern to meet itself. In a square picture, 4 cells with an aspect of 4 make
        // one panel as long as the picture.
        const float tall = static_cast<float>(h) / r.cells;
        const float length = tall * r.aspect;
        const float yy = y + tall * 0.5f;
        // The bottom row wraps to row 0 and meets row 1 from above. Staggered recipes therefore
        // need an even number of cells, or two neighbouring rows would have the same offset.
        const int row = static_cast<int>(std::floor(yy / tall)) % r.cells;
        // The shift is a quarter of a panel because the stagger adds a half: joints then fall a
        // quarter of a panel from the edge in either kind of row. A basic shift of one half would
        // bring the staggered joints onto the edge itself.
        const float xx = x + length * 0.25f + (r.stagger && row % 2 == 1 ? length * 0.5f : 0.0f);
        // Taken from the position wrapped over the full width, so a panel cut by the picture's
        // edge has one number and one shade.
        const int column = static_cast<int>(std::floor(Wrap(xx, static_cast<float>(w)) / length));
        const float u = Wrap(xx, length);
        const float v = Wrap(yy, tall);
        // Distance to the nearest of the four joints. It drives both the line and a bevel 6 pixels
        // wide, so at 3 pixels in the bump is 0.5.
        const float edge = std::min(std::min(u, length - u), std::min(v, tall - v));
        Features out;
        out.line = LineCover(edge, r.lineWidth);
        out.shade = 0.9f + 0.2f * CellRandom(row, column, seed + 3);
        out.bump = std::min(edge / 6.0f, 1.0f);
        if (r.rivets)
        {
            // Measured from the panel's side, and growing with the line width so that rivets stay
            // clear of the joint. A line width of 5 puts the centres 12 pixels in, with the rivet
            // starting at 7.5 and the joint's soft edge ending at 3.7.
            const float inset = r.lineWidth + 7.0f;
            float nearest = 1e9f;
            for (const float px : {inset, length * 0.5f, length - inset})
            {
                for (const float py : {inset, tall * 0.5f, tall - inset})
                {
                    // Three by three positions without the middle one leave eight rivets. The
                    // exact comparison works because the lists hold the results of these same
                    // expressions.
                    if (px == length * 0.5f && py == tall * 0.5f)
                    {
                        continue;
                    }
                    nearest = std::min(nearest, std::hypot(u - px, v - py));
                }
            }
            // Full within 3.5 pixels of the centre and gone at 4.5.
            out.feature = Clamp01(4.5f - nearest);
            // A dome on top of the panel's own height. It reaches zero at the square root of 20,
            // about 4.47 pixels, which matches the rivet's outline, and the max keeps the root
            // from a negative number further out.
            out.bump += 1.5f * std::sqrt(std::max(0.0f, 1.0f - nearest * nearest / 20.0f));
        }
        return out;
    }

    // The same for every y. The groove lies at u = 0.5, where the cosine is zero, so the picture's
    // side edges run through the highest part of a column.
    Features Columns(int x, int) const
    {
        const float period = static_cast<float>(w) / r.cells;
        const float u = Wrap(static_cast<float>(x), period) / period;
        Features out;
        out.line = LineCover(std::fabs(u - 0.5f) * period, r.lineWidth);
        const float round = std::fabs(std::cos(kPi * u));
        out.shade = 0.8f + 0.25f * round;
        out.bump = round;
        return out;
    }

    // Upright stalks, the picture's edge through a stalk's middle, each with
    // nodes a quarter of the picture apart that never cross the edge.
    Features Stalks(int x, int y) const
    {
        // The shift by half a period puts a stalk's middle on the edge, and the remainder gives
        // its two halves the same number, hence the same nodes.
        const float period = static_cast<float>(w) / r.cells;
        const float xx = x + period * 0.5f;
        const int stalk = static_cast<int>(std::floor(xx / period)) % r.cells;
        const float u = Wrap(xx, period) / period;
        const float spacing = h * 0.25f;
        // Keeps the first node between 0.2 and 0.8 of the spacing. At a height of 256 that is 12.8
        // to 51.2 pixels, and since a node reaches 3.7 pixels either way it stays off the edge.
        const float first = spacing * (0.2f + 0.6f * CellRandom(stalk, 0, seed));
        const float along = Wrap(y - first, spacing);
        Features out;
        out.line = LineCover(std::min(u, 1.0f - u) * period, r.lineWidth);
        const float round = std::sin(kPi * u);
        // The nodes, and the shine down each stalk's middle.
        const float node = LineCover(std::min(along, spacing - along), 5.0f);
        // The shine starts near u = 0.38 and is full from about 0.42 to 0.58. Taking the larger
        // cover lets nodes and shine cross without a brighter spot.
        out.feature = (1.0f - out.line) * std::max(node, Clamp01((round - 0.93f) / 0.04f));
        out.shade = 0.7f + 0.35f * round;
        out.bump = round + 0.5f * out.feature;
        return out;
    }

    Features Strata(int x, int y) const
    {
        // Counts layers down the picture. The warp noise shifts them by up to about a third of a
        // layer, and the mottle adds a smaller wobble.
        const float t = static_cast<float>(y) / h * r.cells + 0.35f * f.warpX.At(x, y) + 0.1f * f.mottle.At(x, y);
        const float v = std::sin(2.0f * kPi * t);
        Features out;
        // Line and feature come from opposite ends of one wave, so they cannot overlap. Lines need
        // v below -0.84 and are full at -0.92, which makes them thinner than the bands, which
        // start at 0.55.
        out.line = Clamp01((-v - 0.84f) / 0.08f);
        out.feature = Clamp01((v - 0.55f) / 0.1f);
        out.shade = 0.92f + 0.12f * std::sin(2.0f * kPi * t * 0.5f);
        out.bump = 0.5f * v;
        return out;
    }

    // Raised bars, one a cell, turning a quarter from cell to cell.
    Features Tread(int x, int y) const
    {
        // Cells are square, sized from the width, and the height is expected to hold a whole
        // number of them.
        const float cell = static_cast<float>(w) / r.cells;
        const int i = static_cast<int>(std::floor(x / cell));
        const int j = static_cast<int>(std::floor(y / cell));
        const float u = Wrap(static_cast<float>(x), cell) / cell - 0.5f;
        const float v = Wrap(static_cast<float>(y), cell) / cell - 0.5f;
        // The direction follows a chequerboard, so the number of cells must be even for the first
        // and last cell of a row to differ where they meet.
        const float s = (i + j) % 2 == 0 ? 1.0f : -1.0f;
        // A turn by 45 degrees. The factor is one over the square root of 2, which keeps lengths
        // unchanged, and the sign of s chooses which diagonal the bar lies on.
        const float along = (u + s * v) * 0.7071f;
        const float across = (u - s * v) * 0.7071f;
        // Negative inside a bar 0.68 of a cell long and 0.16 wide, positive outside.
        const float inside = std::max(std::fabs(along) - 0.34f, std::fabs(across) - 0.08f);
        Features out;
        // Multiplying by the cell size turns the distance into pixels, so the edge is one pixel
        // soft however large the cells are.
        out.feature = Clamp01(0.5f - inside * cell);
        out.bump = out.feature;
        return out;
    }

    // Adding x and y makes the bands run diagonally. Going down one period shifts the pattern by
    // exactly one repeat, just as going right does.
    Features Stripes(int x, int y) const
    {
        const float period = static_cast<float>(w) / r.cells;
        const float s = Wrap(static_cast<float>(x + y), period) / period;
        Features out;
        // The raised band takes 0.15 to 0.45 of a period and the dark line the next part up to
        // 0.6. With a period of 32 they meet at 14.4 pixels, where both covers are one half.
        out.feature = Clamp01(std::min(s - 0.15f, 0.45f - s) * period + 0.5f);
        out.line = Clamp01(std::min(s - 0.45f, 0.6f - s) * period + 0.5f);
        out.bump = out.feature - out.line * 0.5f;
        return out;
    }

    // The same for every y, with a crest on the picture's edge. Crests above 0.35 become feature
    // and troughs below -0.75 become line.
    Features Waves(int x, int) const
    {
        const float period = static_cast<float>(w) / r.cells;
        const float v = std::cos(2.0f * kPi * Wrap(static_cast<float>(x), period) / period);
        Features out;
        out.feature = Clamp01((v - 0.35f) / 0.15f);
        out.line = Clamp01((-v - 0.75f) / 0.15f);
        out.shade = 0.85f + 0.2f * v;
        out.bump = v;
        return out;
    }

    // Holes through a hard body, or bumps raised on a soft one.
    Features Holes(int x, int y) const
    {
        const float cell = static_cast<float>(w) / r.cells;
        // Measured from the middle of the cell, so the circles never touch the cell's sides: their
        // radius is 0.28 of a cell against a half.
        const float u = Wrap(static_cast<float>(x), cell) - cell * 0.5f;
        const float v = Wrap(static_cast<float>(y), cell) - cell * 0.5f;
        const float d = std::hypot(u, v);
        const float radius = cell * 0.28f;
        const float inside = Clamp01(radius - d + 0.5f);
        Features out;
        if ((r.hardParts & kHardBody) != 0)
        {
            // A hole lowers the relief twice, through the bump and through the line cover: -0.6
            // and -0.8 make -1.4 in PaintMaterial before the noise.
            out.line = inside;
            out.bump = -inside;
        }
        else
        {
            out.feature = inside;
            // Rounded into a dome. The soft rim lies slightly outside the radius, where the max
            // stops the root from being taken of a negative number.
            out.bump = inside * std::sqrt(std::max(0.0f, 1.0f - d * d / (radius * radius)));
        }
        return out;
    }

    // A new lay-out needs a case here and, if it reads the warp fields, a place in the conditions
    // of MakeFields.
    Features LayoutAt(int x, int y) const
    {
        switch (r.layout)
        {
        case Layout::Cracks: return Cracks(x, y);
        case Layout::Planks: return Planks(x, y);
        case Layout::Panels: return Panels(x, y);
        case Layout::Columns: return Columns(x, y);
        case Layout::Stalks: return Stalks(x, y);
        case Layout::Strata: return Strata(x, y);
        case Layout::Tread: return Tread(x, y);
        case Layout::Stripes: return Stripes(x, y);
        case Layout::Waves: return Waves(x, y);
        case Layout::Holes: return Holes(x, y);
        // Falls through to the default features: a flat body with no cover, on which veins,
        // patches and specks can still be laid.
        case Layout::Free: break;
        }
        return {};
    }

    // A round speck (pebble, fleck, cap, bubble) in some of the cells of a
    // grid of its own, its outline roughened by the grain.
    float Speck(int x, int y, float& bump) const
    {
        // Both early returns leave the bump as the lay-out set it.
        if (r.specks <= 0.0f)
        {
            return 0.0f;
        }
        // Half a pixel is added to measure from the pixel's middle. Only the nearest point is
        // looked at, so a speck is cut off where another point is nearer, even one that draws no
        // speck. Speck sizes should stay small against the cells.
        const CellSample c = PeriodicCells(x + 0.5f, y + 0.5f, w, h, r.speckCells, r.speckCells, seed + 101);
        // The draw belongs to the cell, so a speck is there as a whole or not at all, and about
        // the given share of cells has one.
        if (CellRandom(c.cellX, c.cellY, seed + 11) >= r.specks)
        {
            return 0.0f;
        }
        // Sizes vary from 0.7 to 1.3 of the recipe's: 6 pixels become 4.2 to 7.8.
        const float radius = r.speckSize * (0.7f + 0.6f * CellRandom(c.cellX, c.cellY, seed + 13));
        const float cover = Clamp01(radius - c.f1 + 2.0f * f.grain.At(x, y));
        // Added to the lay-out's height instead of replacing it. The grain can carry the cover
        // beyond the radius, where the max holds the dome at zero.
        bump += cover * std::sqrt(std::max(0.0f, 1.0f - c.f1 * c.f1 / (radius * radius)));
        return cover;
    }
};

// The value of a field above which the given share of it lies.
float ShareThreshold(const NoiseField& field, float share)
{
    // A copy, because nth_element reorders its input and the field must keep its pixels in place.
    // The field must not be empty.
    std::vector<float> sorted = field.values;
    // With 1000 values and a share of 0.25 this is index 750, leaving about 250 values at or above
    // the result. The min keeps a share of 0 on the last value. Going by rank gives the same
    // coverage whatever the seed does to the noise.
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>((1.0f - share) * sorted.size()));
    // Only the value at this position has to be in its sorted place, which is cheaper than a full
    // sort.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

// The broad fields (patches, hue, wandering) are sampled every 4 pixels.
constexpr int kBroadStep = 4;

// Grain drawn out along x for stretch > 1, along y below 1.
Fields MakeFields(const Recipe& r, int w, int h, int seed)
{
    // Stretching lowers the number of features along one axis and leaves the other at 48. A
    // stretch of 8 gives 6 across and 48 down, so streaks run sideways; 0.12 gives 48 across and
    // 5.76 down. The stretch must be above zero.
    const float alongX = std::min(1.0f, 1.0f / r.stretch);
    const float alongY = std::min(1.0f, r.stretch);
    Fields f;
    // Three octaves: a fourth would be finer than a pixel.
    f.grain = TiledPerlin(w, h, 48.0f * alongX, 48.0f * alongY, 3, seed);
    // Made for every recipe, since PaintMaterial reads it at each pixel. Both sides of the picture
    // must be multiples of kBroadStep.
    f.mottle = BroadTiledPerlin(w, h, 4.0f, 4.0f, 3, seed + 1, kBroadStep);
    // No surface is one colour: its hue wanders a little, apart from its
    // light and shade.
    f.tint = BroadTiledPerlin(w, h, 12.0f, 12.0f, 3, seed + 5, kBroadStep);
    // Only cracks, planks and layers wander.
    if (r.layout == Layout::Cracks || r.layout == Layout::Planks || r.layout == Layout::Strata)
    {
        // Must cover each lay-out that reads warpX, as the field is otherwise left empty.
        f.warpX = BroadTiledPerlin(w, h, 5.0f, 5.0f, 3, seed + 2, kBroadStep);
    }
    if (r.layout == Layout::Cracks)
    {
        f.warpY = BroadTiledPerlin(w, h, 5.0f, 5.0f, 3, seed + 3, kBroadStep);
    }
    if (r.veins > 0.0f)
    {
        // Ridges of the noise, where it crosses zero, are its veins.
        f.veins = TiledPerlin(w, h, 6.0f * std::sqrt(alongX), 6.0f * std::sqrt(alongY), 5, seed + 4);
        // Turns zero crossings into peaks: 0 becomes 1, while 0.3 and -0.3 both become 0.7. The
        // highest share of the field is then a set of thin lines, which ShareThreshold can cut
        // out.
        for (float& v : f.veins.values)
        {
            v = 1.0f - std::fabs(v);
        }
    }
    return f;
}
} // namespace

// Returns the first recipe in table order whose key occurs anywhere in the name. Neither the key's
// length nor its place in the name counts: "MudBrick" gets "mud" because that entry stands before
// "brick". A new key must go above any shorter key it contains. The reference stays valid for the
// whole run.
const Recipe& RecipeFor(const std::string& name)
{
    // Only the name is lowered, so the keys in the table must be written in lower case.
    const std::string lower = LowerAscii(name);
    for (const Recipe& recipe : kRecipes)
    {
        if (lower.find(recipe.key) != std::string::npos)
        {
            return recipe;
        }
    }
    return kPlainRecipe;
}

// Paints with the seed it is given, not with the one in the recipe. Both sides must be positive
// and multiples of kBroadStep.
MaterialLook PaintMaterial(const Recipe& r, int w, int h, int seed)
{
    // The values are matched to Painter's members by position, so their order there must not
    // change.
    const Painter p{r, w, h, seed, MakeFields(r, w, h, seed)};
    // The cut-off depends on the whole field, so it has to be found before the rows start. The 2
    // stands in when there are no patches and is not read then.
    const float patchFrom = r.patches > 0.0f ? ShareThreshold(p.f.mottle, r.patches) : 2.0f;
    const float veinFrom = r.veins > 0.0f ? ShareThreshold(p.f.veins, r.veins) : 2.0f;
    const bool hardBody = (r.hardParts & kHardBody) != 0;
    MaterialLook look;
    look.width = w;
    look.height = h;
    // All three arrays get their full size before the threads start, so no row can move the
    // storage another is writing to.
    look.colour.resize(static_cast<size_t>(w) * h);
    look.relief.resize(look.colour.size());
    look.hard.resize(look.colour.size());
    ForEachRow(h, [&](int y) {
        for (int x = 0; x < w; ++x)
        {
            const float g = p.f.grain.At(x, y);
            const float m = p.f.mottle.At(x, y);
            Features at = p.LayoutAt(x, y);
            if (r.veins > 0.0f)
            {
                // Veins join the line cover and so share its colour, depth and hardness. The cover
                // is one half exactly at the cut-off and goes from none to full over 0.03 of the
                // field, which keeps the visible share close to the recipe's.
                at.line = std::max(at.line, Clamp01((p.f.veins.At(x, y) - veinFrom) / 0.03f + 0.5f));
            }
            // A little grain added to the mottle frays the outline of the patches.
            const float patch = r.patches > 0.0f ? Clamp01((m + 0.08f * g - patchFrom) / 0.03f + 0.5f) : 0.0f;
            float bump = at.bump;
            const float speck = p.Speck(x, y, bump);
            const float feature = std::max(at.feature, speck);
            // Body and patches take the full grain, lines and hard parts half of it.
            const float texture = 1.0f + r.grain * g;
            const float t = p.f.tint.At(x, y);
            Rgb c = Scale(r.body, at.shade * (texture + r.mottle * m));
            // Positive tint warms the body and negative cools it: at 1, red rises by 7 percent and
            // blue falls by 6. Patches, lines and hard parts are mixed in afterwards and keep
            // their own hue.
            c = {c.r * (1.0f + 0.07f * t), c.g * (1.0f + 0.02f * t), c.b * (1.0f - 0.06f * t)};
            // The order of the three mixes is the order of the layers: patch over body, line over
            // patch, feature on top. The choice of hard below asks in the reverse order, so it
            // names the layer that is seen.
            c = Mix(c, Scale(r.patch, texture), patch);
            c = Mix(c, Scale(r.line, 1.0f + 0.5f * r.grain * g), at.line);
            c = Mix(c, Scale(r.hard, (0.92f + 0.16f * at.shade) * (1.0f + 0.5f * r.grain * g)), feature);
            bool hard = feature >= 0.5f;
            if (!hard)
            {
                // A patch is the opposite of its body: on a hard body it is soft, on a soft one
                // hard. Grass on "rockgrass" is therefore soft.
                hard = at.line >= 0.5f ? (r.hardParts & kHardLine) != 0 : (patch >= 0.5f ? !hardBody : hardBody);
            }
            // The edge mask is the blue channel's top bit: a part whose blue
            // lies on the wrong side of 128 is lightened or darkened as a
            // whole, keeping its hue, until it lies on its own side.
            if (hard && c.b < 128.0f)
            {
                // Blue of 64 doubles all three channels. The max avoids a division by zero and
                // limits the factor to 128, so blue of 0.5 only reaches 64 and the next line lifts
                // it the rest of the way.
                c = Scale(c, 128.0f / std::max(c.b, 1.0f));
                c.b = std::max(c.b, 128.0f);
            }
            else if (!hard && c.b > 127.0f)
            {
                // The limit is 127 and not just below 128, so that rounding to a whole number
                // cannot carry a soft pixel over the border.
                c = Scale(c, 127.0f / c.b);
            }
            const size_t i = static_cast<size_t>(y) * w + x;
            look.colour[i] = c;
            look.hard[i] = hard ? 1 : 0;
            // A plain weighted sum, neither clamped nor centred. Specks count twice, through the
            // bump and the feature. Patches sink by 0.2 on a hard body and rise by 0.2 on a soft
            // one.
            look.relief[i] = 0.25f * g + 0.3f * m + 0.6f * bump - 0.8f * at.line + 0.6f * feature +
                             (hardBody ? -0.2f : 0.2f) * patch;
        }
    });
    return look;
}
