#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Recipes for the material pictures: what each material is made of (its
// colours, the noise of its grain, and the lay-out of its cracks, planks,
// bricks, plates or stalks), painted with libnoise into a colour, a height
// for its normal map and the hard parts its edge mask protects.

struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scale(const Rgb& c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}

enum class Layout
{
    Free,    // grain, patches, veins and specks only
    Cracks,  // cells parted by cracks (dry earth, lava rock, ice, stones)
    Planks,  // boards with grain along them and staggered end seams
    Panels,  // bricks, blocks, plates and panes, with optional rivets
    Columns, // upright flutes
    Stalks,  // upright stalks with nodes (bamboo)
    Strata,  // wavy layers of rock
    Tread,   // raised bars, crossing from cell to cell (tread plate)
    Stripes, // raised diagonal stripes
    Waves,   // corrugated sheet
    Holes,   // a grid of round holes, or of round bumps on a soft body
};

// Which parts of a material are hard (besides its features and specks,
// which always are): its body, or its lines.
enum HardPart : int
{
    kHardBody = 1,
    kHardLine = 2,
};

struct Recipe
{
    const char* key = "";          // the lower-case word its file names hold
    Layout layout = Layout::Free;
    Rgb body;                      // the material itself
    Rgb line;                      // cracks, seams, joints, grooves, veins
    Rgb hard;                      // pebbles, rivets, rims, rings, nodes
    Rgb patch;                     // patches of another surface (rust, moss, shadow)
    int cells = 8;                 // cells, rows, layers or panels across the picture
    float lineWidth = 3.0f;        // pixels
    float grain = 0.12f;           // strength of the fine grain
    float mottle = 0.08f;          // strength of the broad light and dark patches
    float stretch = 1.0f;          // grain drawn out along x (> 1) or along y (< 1)
    float veins = 0.0f;            // share of the picture under veins or scratches
    float patches = 0.0f;          // share of the picture under patches
    float specks = 0.0f;           // share of speck cells that hold a speck
    float speckSize = 5.0f;        // speck radius, pixels
    int speckCells = 24;           // speck cells across the picture
    float aspect = 2.0f;           // panel length over its height
    bool stagger = true;           // panels of every other row shifted half a panel
    bool rivets = false;           // rivets along the panel sides
    bool rim = false;              // a bright rim along each crack
    int hardParts = 0;             // HardPart bits
    int seed = 1;
};

// What a recipe paints: per pixel (row by row) its colour (0..255), height
// (about -1..1) and whether it is hard.
struct MaterialLook
{
    int width = 0;
    int height = 0;
    std::vector<Rgb> colour;
    std::vector<float> relief;
    std::vector<uint8_t> hard;
};

// The recipe for a mesh-texture file name (any case, with or without its
// "_nm" suffix): the first whose key the name holds, or the plain one.
const Recipe& RecipeFor(const std::string& name);

// Paints a recipe; the seed sets apart pictures of one recipe.
MaterialLook PaintMaterial(const Recipe& recipe, int width, int height, int seed);
