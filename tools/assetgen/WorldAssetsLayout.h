#pragma once

#include "backgrounds/ThemeTextureSets.h"

#include <cstdint>

// What the generated world files and theme pictures are made of, shared by
// the generator, the generated levels and the tests that read them back.
namespace WorldAssetsLayout
{
// The heroes a level of a world offers, by CharacterType (0 coconut, 1 kiwi,
// 2 cherry, 3 carrot): one table for the worlds' available-characters files
// and the levels the generator writes. In the story worlds (0..11) the cherry
// is there from the start, the kiwi joins in world 5, the coconut in world 7
// and the carrot in world 9, each from that world's level 2 on. The worlds
// of the other modes (12..29) rest one hero per level in turn (every fifth
// level has all four); the menu scenes (100 and above) have all four.
constexpr int32_t kHeroJoinWorld[4] = {7, 5, -1, 9}; // -1: before the first world
constexpr int32_t kHeroJoinLevel = 2;

inline void HeroFlags(int32_t world, int32_t level, int32_t (&flags)[4])
{
    for (int32_t type = 0; type < 4; ++type)
    {
        if (world >= 100)
        {
            flags[type] = 1;
        }
        else if (world >= 12)
        {
            flags[type] = type == (world + level) % 5 ? 0 : 1;
        }
        else
        {
            const int32_t join = kHeroJoinWorld[type];
            flags[type] = world > join || (world == join && level >= kHeroJoinLevel) ? 1 : 0;
        }
    }
}

// The background-data files hold what the game writes after reading them
// with its random source at this start: the sway phase each record draws
// on loading is stored, so the same read and write gives the same bytes.
constexpr uint32_t kBackgroundRandomStart = 1;

struct PictureSize
{
    int32_t width;
    int32_t height;
};

constexpr PictureSize kPlateSize = {512, 256};

// Layers come in runs of three of one size, so the editor's stepping
// through the pictures always has neighbours of the same size; the shrubs
// (the menu scenes' morphing set) are all of one size. The levels' scenery
// is painted at three times the menu scenes' detail: it is seen large, far
// behind the level.
constexpr int32_t kLevelLayerDetail = 3;

inline bool IsLevelSet(const ThemeTextureSet& set)
{
    return set.mFirstTheme < 100;
}

inline PictureSize LayerSize(const ThemeTextureSet& set, int32_t index)
{
    if (set.mSharedLayers)
    {
        return {32, 64};
    }
    constexpr PictureSize kSizes[4] = {{32, 32}, {64, 32}, {32, 64}, {48, 48}};
    const PictureSize size = kSizes[(index / 3) % 4];
    const int32_t detail = IsLevelSet(set) ? kLevelLayerDetail : 1;
    return {size.width * detail, size.height * detail};
}

// The world units per texel of the generated scenery records: two texels
// of the menu scenes' pictures to a unit, so a layer covers the same part of
// the world whatever its detail.
inline float RecordScale(const ThemeTextureSet& set)
{
    return IsLevelSet(set) ? 0.5f / static_cast<float>(kLevelLayerDetail) : 0.5f;
}

// The fog of the generated levels, by theme: the colour (r, g, b, times
// the picture) and the strength (a) their world's scenery shows in; a level
// without fog shows none of it. Thicker fog dims the sky as well, so the
// strengths stay moderate.
constexpr float kLevelFog[12][4] = {
    {1.00f, 1.00f, 1.00f, 0.65f}, // hills
    {0.95f, 1.00f, 0.95f, 0.65f}, // jungle
    {1.05f, 0.85f, 0.80f, 0.65f}, // volcano
    {1.00f, 0.95f, 0.90f, 0.65f}, // factories
    {1.00f, 1.00f, 1.10f, 0.70f}, // space
    {1.00f, 1.00f, 1.00f, 0.65f}, // beach
    {0.95f, 0.98f, 1.05f, 0.60f}, // mountains
    {1.00f, 1.00f, 1.00f, 0.65f}, // lab
    {0.80f, 0.85f, 1.00f, 0.65f}, // jungle at night
    {0.95f, 0.95f, 1.00f, 0.65f}, // jail
    {1.00f, 0.95f, 1.00f, 0.65f}, // brain
    {1.00f, 0.95f, 0.85f, 0.70f}, // caves
};
} // namespace WorldAssetsLayout
