/*
 * Defines the front end's layout and timing constants and fills colour and light tables that the
 * caller owns. The menu colours are built in layers: a white base, then the fixed rows and the
 * caller's mode colours, and last the shadings computed from rows already written. That order must
 * hold, since later layers read or overwrite earlier ones. In the fixed rows the fourth component
 * of a colour is a material number, not an opacity.
 */
#include "frontend/UITables.h"

#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"

const float kInputRepeatDelay = 0.22f;
const float kLaunchDuration = 1.5f;
// Comes to 0.44. UpdateTransition and UpdateFocus divide by it, so it must stay above zero; the
// same holds for kSlideTime and kLaunchDuration.
const float kPageTransitionTime = 2.0f * kInputRepeatDelay;
const float kSlideTime = kInputRepeatDelay;

const Vector4 kMenuTextColor = {0.8f, 0.8f, 0.8f, 1.0f};
const Vector4 kMenuTextShade = {0.4f, 0.4f, 0.4f, 1.0f};
const Vector4 kPlayersScoreTint = {0.9f, 0.9f, 0.9f, 1.0f};
const Vector4 kModeScoreTint = {0.9f, 0.9f, 0.9f, 1.0f};
const Vector4 kStatusColor = {0.5f, 0.75f, 0.5f, 1.0f};
const Vector4 kTextStyleButton = {2.0f, 2.0f, 0.8f, 1.0f};
const Vector4 kTextStyleSmall = {-2.0f, 3.0f, 0.4f, 1.0f};
const Vector4 kTextStyleTitle = {-2.5f, 2.5f, 0.6f, 1.0f};
const float kPageRowSpacing = 75.0f;
// Works out to -550, so element 4 of a stack lies at -250.
const float kPageTextDepth = -(4.0f * kPageRowSpacing + 250.0f);
const float gMenuOriginX = 100.0f;
const float gMenuOriginY = 45.0f;
const float gMenuWalkHalfWidth = 50.0f;
const float gMenuWalkDepth = 90.0f;
const float gLevelImageSize = 10.0f;

namespace
{
constexpr float kRootMaterial = 41.0f;

// One row of a page: consecutive entries from first.
struct Entry
{
    int32_t index;
    float r, g, b, material;
};

Vector4& At(ItemColorTable& items, int32_t players, int32_t mode, int32_t entry)
{
    // The shift by one makes room for -1 as the list above a setting: players 0, mode -1 is
    // items[1][0]. Both arguments may run from -1 to 4 and the entry from 0 to 19; nothing here
    // checks them.
    return items[players + 1][mode + 1][entry];
}

void SetEntries(ItemColorTable& items, int32_t players, int32_t mode, std::initializer_list<Entry> entries)
{
    // Entries left out of the list keep their earlier colour, which is the white base when called
    // through FillItemColors.
    for (const Entry& e : entries)
    {
        At(items, players, mode, e.index) = VectorSet(e.r, e.g, e.b, e.material);
    }
}

void SetRange(ItemColorTable& items, int32_t players, int32_t mode, int32_t first, int32_t last, Vector4 colour)
{
    // The last index is included: 1 to 5 writes five entries.
    for (int32_t i = first; i <= last; ++i)
    {
        At(items, players, mode, i) = colour;
    }
}

void FillSinglePlayerRows(ItemColorTable& items, const Vector4 (&modes)[kModeColorCount])
{
    for (int32_t i = 0; i < kModeColorCount; ++i)
    {
        // FillDerivedShadings reads these copies back, so this row must be filled before it runs.
        At(items, 0, -1, i) = modes[i];
    }
    SetEntries(items, 0, 0,
               {{0, 1.0f, 0.9f, 0.1f, 0}, {1, 0.2f, 0.3f, 0.95f, 1}, {2, 0.6f, 0.3f, 0.8f, 16},
                {3, 0.9f, 0.6f, 0.3f, 45}, {4, 0.7f, 0.3f, 0.7f, 10}, {5, 0.4f, 0.99f, 0.6f, 40},
                {6, 0.9f, 0.0f, 0.1f, 2}, {7, 0.45f, 0.3f, 0.45f, 42}, {8, 0.2f, 0.6f, 0.9f, 18},
                {9, 0.99f, 0.4f, 0.7f, 14}, {10, 0.5f, 0.0f, 0.0f, 22}, {11, 0.0f, 0.0f, 0.0f, 6}});
}

void FillOtherRows(ItemColorTable& items)
{
    SetEntries(items, 1, -1, {{0, 0.9f, 0.5f, 0.1f, 41}, {1, 0.9f, 0.1f, 0.1f, 41}});
    SetEntries(items, 1, 0, {{0, 0.8f, 0.8f, 0.1f, 0}, {1, 0.8f, 0.4f, 0.0f, 15}, {2, 0.99f, 0.1f, 0.1f, 2}});
    SetEntries(items, 1, 1,
               {{0, 0.9f, 0.1f, 0.1f, 0}, {1, 0.8f, 0.4f, 0.8f, 15}, {2, 0.8f, 0.4f, 0.8f, 2},
                {3, 0.8f, 0.4f, 0.8f, 0}, {4, 0.8f, 0.4f, 0.8f, 15}, {5, 0.8f, 0.4f, 0.8f, 2}});
    SetEntries(items, 2, -1, {{0, 0.9f, 0.8f, 0.0f, 41}, {1, 0.4f, 0.9f, 0.0f, 41}});
    SetEntries(items, 2, 0, {{0, 0.99f, 0.6f, 0.0f, 41}});
    SetRange(items, 2, 0, 1, 5, VectorSet(0.8f, 0.4f, 0.0f, kRootMaterial));
    SetEntries(items, 2, 1, {{0, 0.0f, 0.7f, 0.0f, 41}});
    SetRange(items, 2, 1, 1, 2, VectorSet(0.4f, 0.9f, 0.2f, kRootMaterial));

    SetEntries(items, 3, -1,
               {{0, 0.0f, 0.9f, 1.05f, 41}, {1, 0.0f, 0.7f, 0.9f, 41}, {2, 0.0f, 0.5f, 0.75f, 41},
                {3, 0.0f, 0.3f, 0.6f, 41}, {4, 0.0f, 0.1f, 0.45f, 41}});
    SetRange(items, 3, 1, 0, 10, VectorSet(0.0f, 0.7f, 0.9f, kRootMaterial));
    SetRange(items, 3, 2, 0, 10, VectorSet(0.0f, 0.5f, 0.75f, kRootMaterial));
    SetRange(items, 3, 3, 0, 2, VectorSet(0.0f, 0.3f, 0.6f, kRootMaterial));
    SetRange(items, 3, 4, 0, 11, VectorSet(0.0f, 0.2f, 0.4f, kRootMaterial));
    // These three overwrite entries of the range just above, so they have to follow it.
    for (int32_t i : {1, 3, 5})
    {
        At(items, 3, 4, i) = VectorSet(0.0f, 0.3f, 0.99f, kRootMaterial);
    }

    SetEntries(items, 4, -1, {{0, 0.8f, 0.2f, 0.5f, 41}, {1, 0.5f, 0.2f, 0.8f, 41}});
    for (int32_t i = 0; i < 12; ++i)
    {
        // A ramp from dark to bright: red runs from 0.4 at entry 0 to 0.95 at entry 11, blue from
        // 0.2 to 0.475.
        const float f = static_cast<float>(i);
        At(items, 4, 0, i) = VectorSet(0.4f + 0.05f * f, 0.02f, 0.2f + 0.025f * f, kRootMaterial);
    }
    SetEntries(items, 4, 1, {{0, 0.2f, 0.0f, 0.4f, 41}, {1, 0.35f, 0.1f, 0.7f, 41}, {2, 0.5f, 0.2f, 0.99f, 41}});
}

// Each world list of a shaded mode: its 1 UP entry, brighter to darker.
void FillDerivedShadings(ItemColorTable& items)
{
    const float threeWorlds[3] = {1.1f, 1.0f, 0.9f};
    for (int32_t mode = 1; mode <= 3; ++mode)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            // The mode number doubles as the entry index in the list one level up, so mode 2 takes
            // its base from entry 2. A base red of 0.5 gives 0.55, 0.5 and 0.45 over the three
            // worlds.
            At(items, 0, mode, i) = At(items, 0, -1, mode) * threeWorlds[i];
        }
    }
    const float fiveWorlds[5] = {1.2f, 1.1f, 1.0f, 0.9f, 0.8f};
    for (int32_t i = 0; i < 5; ++i)
    {
        // Mode 4 has five worlds, so its steps run on to 0.8 and start at 1.2 to keep the middle
        // world at the base colour.
        At(items, 0, 4, i) = At(items, 0, -1, 4) * fiveWorlds[i];
    }
}
} // namespace

void FillItemColors(ItemColorTable& items, const Vector4 (&modes)[kModeColorCount])
{
    for (auto& players : items)
    {
        for (auto& mode : players)
        {
            for (Vector4& entry : mode)
            {
                // Covers the whole table, so entries that no later step names have a defined
                // colour and material.
                entry = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
    }
    SetEntries(items, -1, -1,
               {{0, 0.0f, 0.85f, 0.0f, 41}, {1, 0.9f, 0.4f, 0.0f, 41}, {2, 0.8f, 0.8f, 0.0f, 41},
                {3, 0.0f, 0.5f, 0.9f, 41}, {4, 0.85f, 0.25f, 0.85f, 41}, {5, -0.2f, -0.2f, -0.2f, 41}});
    FillSinglePlayerRows(items, modes);
    FillOtherRows(items);
    FillDerivedShadings(items);
}

void FillResultColors(Vector4 (&results)[kResultColorCount])
{
    for (Vector4& colour : results)
    {
        colour = VectorSet(0.9f, 0.5f, 0.6f, 1.0f);
    }
}

void FillSceneLightTargets(Vector4 (&targets)[kSceneLightCount])
{
    for (Vector4& target : targets)
    {
        // Clears the whole array first, so the slots after the three directions do not keep old
        // values.
        target = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The literals are only close to unit length, the first about 0.98, so each is normalised: its
    // x of -0.85 becomes about -0.867.
    targets[0] = Vector3Normalize(VectorSet(-0.85f, 0.35f, 0.34f, 0.0f));
    targets[1] = Vector3Normalize(VectorSet(0.91f, -0.35f, 0.21f, 0.0f));
    targets[2] = Vector3Normalize(VectorSet(-0.38f, -0.91f, -0.15f, 0.0f));
}
