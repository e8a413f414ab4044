#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// Physical, thermal and sound properties of one surface material. Every
// field is 32 bits; the layout is the one the mesh and contact code expect.
struct MaterialType
{
    int32_t category = -1;     // editor group 0..4; -1 for part materials
    float density = 0.0f;      // mass factor and hardness
    float friction = 0.0f;
    float bounce = 0.0f;
    float liquidHeat = 0.0f;   // heat gained per second in hot liquid
    float burnHeat = 0.0f;     // keeps burning above this; 0 never burns
    float heatSpread = 0.0f;
    float heatStep = 0.0f;     // how far heat moves toward restHeat per step
    float restHeat = 0.0f;
    float maxHeat = 1.0f;
    float damageThreshold = 0.0f;
    float soundKind = 0.0f;    // impact and step sound family, 0..7
};

constexpr int32_t kMaterialTypeCount = 73;
constexpr int32_t kMaterialCategoryCount = 5;
constexpr int32_t kMaterialCategoryListCount = 10;
constexpr int32_t kMaterialCategoryListLength = 20;

// Material ids the rest of the game refers to by name.
enum MaterialId : int32_t
{
    kMaterialEarth = 0,
    kMaterialIce = 1,
    kMaterialMolten = 2,
    kMaterialMetal = 7,
    kMaterialWood = 11,
    kMaterialRubber = 17,
    kMaterialGlass = 21,
    kMaterialSharp = 25,
    kMaterialTire = 36,
};

// Filled once by Globals::GlobalInitialize, read-only afterwards.
extern MaterialType gMaterialTypes[kMaterialTypeCount];
extern Vector4 gMaterialColors[kMaterialTypeCount];
// The drawing editor's palette: list c holds the ids of category c in
// ascending order, the rest -1; ends[c] counts categories 0..c together.
extern int32_t gMaterialCategoryLists[kMaterialCategoryListCount][kMaterialCategoryListLength];
extern int32_t gMaterialCategoryEnds[kMaterialCategoryCount];

// The name the drawing editor shows for a material; empty for part materials
// and ids outside the table.
const char* MaterialName(int32_t id);

// Sets every record, the colours and the palette.
void InitMaterialTypes();

// What shape alteration reads of a material: its density stands for its
// resistance to being cut, and its damage threshold seeds the material value
// (mHeat) of the outline points a cut makes from the path. Ids outside the
// table are taken as CheckedMaterialId takes them.
float MaterialAlterResistance(int32_t id);
float MaterialPointSeed(int32_t id);

// A material id read from a file or the editor, made safe to index the
// tables with: an id outside 0..72 logs a warning and gives EARTH.
int32_t CheckedMaterialId(int32_t id);
