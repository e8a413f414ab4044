/*
 * Supplies the physical, heat, sound and tint values of each material id, and groups the ids by
 * category for the editor palette. The compiled-in rows are the constant source; InitMaterialTypes
 * copies them into the writable gMaterialTypes and gMaterialColors and has the palette built on
 * the way. It must run before those tables, the palette lists or the two value getters are used,
 * while MaterialName reads the constant rows and works at any time. The getters pass their id
 * through CheckedMaterialId, so a bad id yields the earth values instead of a read outside the
 * table.
 */
#include "core/tables/MaterialTypes.h"

#include "core/files/Log.h"

#include <string>

// Writable copy of the rows, indexed by material id. A change made here lasts until
// InitMaterialTypes runs again.
MaterialType gMaterialTypes[kMaterialTypeCount];
Vector4 gMaterialColors[kMaterialTypeCount];
// One list per category with ids in ascending order, padded with -1; a reader can stop at the
// first -1.
int32_t gMaterialCategoryLists[kMaterialCategoryListCount][kMaterialCategoryListLength];
// Running totals, not sizes: the size of a category is its end minus the end of the one before it.
int32_t gMaterialCategoryEnds[kMaterialCategoryCount];

namespace
{
// One row of the compiled-in material table: the fields after the category
// in record order (density .. soundKind), and the editor tint.
struct MaterialRow
{
    // For the reader of the table only: lookups go by a row's position, so a row must sit at the
    // index its id states. Inserting one in the middle would shift the values of all later
    // materials.
    int32_t id;
    const char* name;
    // Palette group of the material. The rows 26 to 35 have -1, which keeps them out of the
    // palette although their other values are still loaded.
    int32_t category;
    // Read by position in SetFields, so the order of these eleven numbers must match the
    // assignments there; a swapped pair would compile without complaint.
    float fields[11];
    // Goes to gMaterialColors, apart from the MaterialType record.
    Vector4 color;
};

// clang-format off
const MaterialRow kMaterialRows[kMaterialTypeCount] = {
    {0, "EARTH", 0, {4.0f, 7.5f, 0.1f, 0.1f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 5.0f}, {0.25f, 0.2f, 0.12f, 0.6f}},
    {1, "ICE", 0, {2.5f, 0.005f, 0.3f, 0.5f, 0.0f, 0.5f, 0.02f, 0.0f, 1.5f, 4.2f, 4.0f}, {0.3f, 0.4f, 0.7f, 0.6f}},
    {2, "MOLTEN", 0, {4.0f, 0.45f, 0.2f, 0.05f, 0.0f, 12.0f, 0.01f, 10.0f, 17.0f, 4.5f, 3.0f}, {0.1f, 0.05f, 0.0f, 0.6f}},
    {3, "COG", 1, {5.5f, 0.2f, 0.2f, 1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 2.5f, 2.0f}, {0.45f, 0.4f, 0.35f, 0.6f}},
    {4, "DIAMOND", 0, {12.0f, 0.35f, 0.1f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 6.0f}, {0.3f, 0.3f, 0.3f, 1.0f}},
    {5, "DRYEARTH", 0, {4.0f, 0.35f, 0.1f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.45f, 0.3f, 0.2f, 1.0f}},
    {6, "DRYLAVA", 0, {4.0f, 0.35f, 0.1f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.3f, 0.2f, 0.1f, 1.0f}},
    {7, "METAL", 1, {6.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 2.0f}, {0.25f, 0.25f, 0.21f, 1.0f}},
    {8, "STRIPEYMETAL", 1, {6.0f, 0.35f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 3.5f, 2.0f}, {0.4f, 0.4f, 0.4f, 0.9f}},
    {9, "RUSTY METAL", 1, {6.0f, 0.35f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 3.5f, 2.0f}, {0.3f, 0.3f, 0.3f, 0.9f}},
    {10, "PLATE", 1, {6.0f, 0.15f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 1.5f, 2.0f}, {0.25f, 0.25f, 0.21f, 0.9f}},
    {11, "WOOD", 2, {2.0f, 0.275f, 0.2f, 0.2f, 2.0f, 1.5f, 0.003f, 0.0f, 6.0f, 8.0f, 1.0f}, {0.3f, 0.25f, 0.12f, 0.9f}},
    {12, "BARK", 2, {2.2f, 0.3f, 0.2f, 0.33f, 3.0f, 0.1f, 0.4f, 0.0f, 6.0f, 8.5f, 1.0f}, {0.27f, 0.22f, 0.12f, 0.45f}},
    {13, "BAMBOO", 2, {1.0f, 0.15f, 0.3f, 0.3f, 0.8f, 2.0f, 0.01f, 0.0f, 10.0f, 7.5f, 1.0f}, {0.3f, 0.25f, 0.15f, 0.45f}},
    {14, "THATCH", 2, {1.0f, 0.45f, 0.1f, 0.3f, 0.4f, 3.0f, 0.005f, 0.0f, 10.0f, 12.5f, 1.0f}, {0.45f, 0.3f, 0.15f, 0.45f}},
    {15, "PLANKS1", 2, {1.2f, 0.45f, 0.2f, 0.3f, 0.6f, 2.5f, 0.01f, 0.0f, 10.0f, 15.5f, 1.0f}, {0.3f, 0.25f, 0.15f, 0.45f}},
    {16, "PLANKS2", 2, {0.5f, 0.3f, 0.1f, 0.05f, 0.5f, 4.0f, 0.01f, 0.0f, 17.0f, 18.5f, 1.0f}, {0.35f, 0.27f, 0.2f, 0.6f}},
    {17, "RUBBER", 3, {0.8f, 2.55f, 0.8f, 0.3f, 1.4f, 2.5f, 0.003f, 0.0f, 4.0f, 20.0f, 7.0f}, {0.1f, 0.1f, 0.1f, 0.6f}},
    {18, "ROCK", 3, {4.0f, 0.25f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.5f, 0.4f, 0.25f, 0.6f}},
    {19, "BRICK", 3, {4.0f, 0.25f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.4f, 0.3f, 0.22f, 0.6f}},
    {20, "SANDSTONE", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.4f, 0.35f, 0.1f, 0.6f}},
    {21, "GLASS", 3, {3.0f, 0.025f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 4.0f}, {0.3f, 0.3f, 0.3f, 0.6f}},
    {22, "LAVAROCK", 0, {4.0f, 0.35f, 0.1f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.35f, 0.25f, 0.1f, 0.6f}},
    {23, "PLASTIC", 3, {1.0f, 0.175f, 0.3f, 0.05f, 0.0f, 12.0f, 0.01f, 0.0f, 10.0f, 14.5f, 6.0f}, {0.35f, 0.05f, 0.0f, 0.6f}},
    {24, "IVORY", 3, {5.0f, 0.05f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 2.5f, 6.0f}, {0.6f, 0.6f, 0.55f, 0.8f}},
    {25, "SHARP", 1, {4.8f, 0.15f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 1.5f, 2.0f}, {0.0f, 0.0f, 0.0f, 0.8f}},
    {26, "", -1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.8f}},
    {27, "", -1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.8f}},
    {28, "", -1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {29, "", -1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {30, "", -1, {6.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {31, "", -1, {12.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {32, "", -1, {6.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {33, "", -1, {6.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {34, "", -1, {12.0f, 0.2f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 0.0f}, {0.3f, 0.3f, 0.3f, 1.0f}},
    {35, "", -1, {1.2f, 0.45f, 0.2f, -1.0f, 0.0f, 2.5f, 0.01f, 0.0f, 10.0f, 15.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    {36, "TIRE", 3, {1.5f, 50.0f, 0.01f, 0.3f, 1.5f, 2.5f, 0.003f, 0.0f, 4.0f, 20.0f, 0.0f}, {0.1f, 0.1f, 0.1f, 0.5f}},
    {37, "LIGHTWOOD", 2, {2.0f, 0.275f, 0.2f, 0.2f, 2.0f, 1.5f, 0.003f, 0.0f, 6.0f, 8.0f, 1.0f}, {0.5f, 0.4f, 0.15f, 0.5f}},
    {38, "BUSH", 0, {0.51f, 0.45f, 0.2f, 0.3f, 5.0f, 0.01f, 0.5f, 0.0f, 10.0f, 15.5f, 5.0f}, {0.3f, 0.5f, 0.3f, 0.5f}},
    {39, "SANDYSTONE", 0, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.5f, 0.4f, 0.15f, 0.5f}},
    {40, "CANYON", 0, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.5f, 0.4f, 0.15f, 0.5f}},
    {41, "ARID", 0, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.5f, 0.4f, 0.15f, 0.5f}},
    {42, "IRON", 1, {6.0f, 0.35f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 3.5f, 2.0f}, {0.4f, 0.3f, 0.15f, 0.5f}},
    {43, "METALHOLES", 1, {4.1f, 0.15f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 2.0f, 2.0f}, {0.25f, 0.25f, 0.25f, 0.5f}},
    {44, "BLOCKS", 3, {4.0f, 0.25f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.5f, 0.4f, 0.3f, 0.75f}},
    {45, "STONES", 3, {4.0f, 0.25f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 4.5f, 3.0f}, {0.4f, 0.4f, 0.4f, 0.75f}},
    {46, "MARBLE", 3, {5.0f, 0.05f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 2.5f, 6.0f}, {0.5f, 0.5f, 0.5f, 0.75f}},
    {47, "FUNGUS", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.3f, 0.45f, 0.15f, 0.75f}},
    {48, "SOIL", 0, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 5.0f}, {0.25f, 0.2f, 0.12f, 0.55f}},
    {49, "SNOW", 0, {3.0f, 0.25f, 0.2f, 0.5f, 0.0f, 0.5f, 0.025f, 0.0f, 1.0f, 4.2f, 5.0f}, {0.7f, 0.7f, 0.7f, 0.55f}},
    {50, "RUST", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.35f, 0.25f, 0.1f, 0.55f}},
    {51, "PAINT", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.55f}},
    {52, "TURF", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.15f, 0.45f, 0.15f, 0.6f}},
    {53, "IVY", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.1f, 0.3f, 0.1f, 0.6f}},
    {54, "GLUNK", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.3f, 0.4f, 0.1f, 0.6f}},
    {55, "GRIME", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.6f}},
    {56, "GRIME2", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.5f}},
    {57, "GRIME3", 4, {0.4f, 2.5f, 0.01f, 0.3f, 0.0f, 12.0f, 0.01f, 0.0f, 5.0f, 10.5f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.5f}},
    {58, "MESH", 1, {4.1f, 0.15f, 0.2f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 2.0f, 2.0f}, {0.25f, 0.25f, 0.25f, 0.5f}},
    {59, "CORRUGATED", 1, {6.0f, 0.35f, 0.25f, -1.0f, 0.0f, 12.0f, 0.01f, 0.0f, 17.0f, 3.5f, 2.0f}, {0.3f, 0.3f, 0.3f, 0.5f}},
    {60, "ROCKLEDGE", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.4f, 0.3f, 0.2f, 0.5f}},
    {61, "ROCKARCH", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.4f, 0.3f, 0.2f, 0.5f}},
    {62, "ROCKGRASS", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.4f, 0.3f, 0.2f, 0.5f}},
    {63, "ARCHES", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.3f, 0.25f, 0.2f, 0.5f}},
    {64, "BLUE CRYSTAL", 0, {5.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.2f, 0.2f, 0.9f, 0.99f}},
    {65, "DARK CRYSTAL", 0, {5.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.5f, 0.2f, 0.4f, 0.99f}},
    {66, "BAMBOO BARK", 2, {2.0f, 0.275f, 0.2f, 0.2f, 2.0f, 1.5f, 0.003f, 0.0f, 6.0f, 8.0f, 1.0f}, {0.2f, 0.7f, 0.2f, 0.99f}},
    {67, "COLUMNS", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.3f, 0.3f, 0.2f, 0.99f}},
    {68, "WOOD TIED", 2, {2.0f, 0.275f, 0.2f, 0.2f, 2.0f, 1.5f, 0.003f, 0.0f, 6.0f, 8.0f, 1.0f}, {0.4f, 0.3f, 0.2f, 0.5f}},
    {69, "METAL GLASS", 1, {6.0f, 0.35f, 0.25f, -1.0f, 0.0f, 10.0f, 0.01f, 0.0f, 10.0f, 3.0f, 2.0f}, {0.3f, 0.3f, 0.3f, 0.5f}},
    {70, "ROCKSKULL", 3, {4.0f, 0.25f, 0.2f, 2.0f, 0.0f, 0.75f, 0.03f, 0.0f, 10.0f, 6.0f, 3.0f}, {0.4f, 0.25f, 0.2f, 0.5f}},
    {71, "DRY BARK", 2, {2.2f, 0.3f, 0.2f, 0.33f, 3.0f, 0.1f, 0.4f, 0.0f, 6.0f, 8.5f, 1.0f}, {0.27f, 0.32f, 0.12f, 0.5f}},
    {72, "PLANKS", 2, {2.2f, 0.3f, 0.2f, 0.33f, 3.0f, 0.1f, 0.4f, 0.0f, 6.0f, 8.5f, 1.0f}, {0.27f, 0.22f, 0.12f, 0.65f}},
};
// clang-format on

void SetFields(MaterialType& material, const float (&fields)[11])
{
    // Turns a row's positions into named members. For ICE this gives density 2.5, friction 0.005,
    // bounce 0.3 and, at the end, damageThreshold 4.2 and soundKind 4. The category is not among
    // them, as InitMaterialTypes sets it earlier.
    material.density = fields[0];
    material.friction = fields[1];
    material.bounce = fields[2];
    material.liquidHeat = fields[3];
    material.burnHeat = fields[4];
    material.heatSpread = fields[5];
    material.heatStep = fields[6];
    // MOLTEN is the one row with a value other than 0 here: its 10 lies below its maxHeat of 17.
    material.restHeat = fields[7];
    material.maxHeat = fields[8];
    material.damageThreshold = fields[9];
    material.soundKind = fields[10];
}

// Works in two passes over gMaterialTypes: the first counts the members of each category to get
// the running ends, the second deals the ids into the lists. It reads nothing but the category, so
// that member must be set beforehand while the others may still be at their defaults.
void BuildMaterialPalette()
{
    int32_t counts[kMaterialCategoryCount] = {};
    for (const MaterialType& material : gMaterialTypes)
    {
        // The range test comes before the index, because a category of -1 would otherwise count
        // into memory ahead of the array.
        if (material.category >= 0 && material.category < kMaterialCategoryCount)
        {
            ++counts[material.category];
        }
    }
    int32_t total = 0;
    for (int32_t c = 0; c < kMaterialCategoryCount; ++c)
    {
        // Adds before storing, so each end is exclusive. Category 0 has 15 materials and category
        // 1 has 11, which gives ends of 15 and 26: counted through all categories in turn, places
        // 15 to 25 belong to category 1.
        total += counts[c];
        gMaterialCategoryEnds[c] = total;
    }

    // Empties the lists with -1 because 0 is a real id, EARTH; zeroed padding would show up as
    // extra earth entries. It also removes the ids of an earlier build.
    for (auto& list : gMaterialCategoryLists)
    {
        for (int32_t& entry : list)
        {
            entry = -1;
        }
    }
    // Next free place in each list, counted anew on this pass.
    int32_t used[kMaterialCategoryCount] = {};
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        const int32_t c = gMaterialTypes[id].category;
        // Same test as in the counting pass, so a material left out of the totals is left out of
        // the lists too.
        if (c < 0 || c >= kMaterialCategoryCount)
        {
            continue;
        }
        // The palette lists hold 20 ids each; a fuller category would not fit.
        if (used[c] >= kMaterialCategoryListLength)
        {
            // The id is dropped from the palette and the loop goes on, so other categories still
            // fill. The fullest one now is category 3 with 17 ids, which leaves room for three
            // more.
            Log(1, "material palette list full");
            continue;
        }
        // Stores at the current place and then advances it. As ids are visited in rising order,
        // the list of category 1 begins 3, 7, 8, 9, 10, 25.
        gMaterialCategoryLists[c][used[c]++] = id;
    }
}
} // namespace

// Returns a pointer to constant text that stays valid for the whole run, so callers must not free
// it. It reads kMaterialRows and not gMaterialTypes, hence needs no earlier InitMaterialTypes.
const char* MaterialName(int32_t id)
{
    // An id outside the table gets a string too, not null, and is not logged, unlike in
    // CheckedMaterialId.
    if (id < 0 || id >= kMaterialTypeCount)
    {
        return "";
    }
    return kMaterialRows[id].name;
}

// Rebuilds everything from the constant rows. Since each table is reset or overwritten in full,
// calling it again gives the same result and drops any changes made to the materials while
// running.
void InitMaterialTypes()
{
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        gMaterialColors[id] = kMaterialRows[id].color;
    }

    // Defaults first, then the categories (which the palette needs), then
    // the remaining fields.
    for (MaterialType& material : gMaterialTypes)
    {
        // Resets the whole record, so members that neither the category step nor SetFields writes
        // return to their defaults as well.
        material = MaterialType();
    }
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        gMaterialTypes[id].category = kMaterialRows[id].category;
    }
    BuildMaterialPalette();
    // Runs over all ids, including those without a palette category: id 31, for example, still
    // gets its density of 12.
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        SetFields(gMaterialTypes[id], kMaterialRows[id].fields);
    }
}

// Turns any number into an index that fits the material tables. A valid id comes back unchanged;
// -1 or 73 is replaced by kMaterialEarth, so the caller carries on with plausible values instead
// of stopping.
int32_t CheckedMaterialId(int32_t id)
{
    if (id >= 0 && id < kMaterialTypeCount)
    {
        return id;
    }
    // Written on every call with a bad id, so a caller that repeats one each frame fills the log;
    // the number in the text helps to trace it.
    LogString(2, "material id " + std::to_string(id) + " is outside the material table; using EARTH");
    return kMaterialEarth;
}

// Resistance is simply the density, so changing a material's density for the physics changes this
// as well. DIAMOND gives 12 and BUSH 0.51.
float MaterialAlterResistance(int32_t id)
{
    return gMaterialTypes[CheckedMaterialId(id)].density;
}

// Uses the damage threshold as the starting value, for example 20 for RUBBER and 2.5 for COG. Like
// the getter above, it reads the writable table and so reflects changes made after start-up.
float MaterialPointSeed(int32_t id)
{
    return gMaterialTypes[CheckedMaterialId(id)].damageThreshold;
}
