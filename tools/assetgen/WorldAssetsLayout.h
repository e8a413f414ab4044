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
// (the menu scenes' morphing set) are all of one size.
inline PictureSize LayerSize(const ThemeTextureSet& set, int32_t index)
{
    if (set.mSharedLayers)
    {
        return {32, 64};
    }
    constexpr PictureSize kSizes[4] = {{32, 32}, {64, 32}, {32, 64}, {48, 48}};
    return kSizes[(index / 3) % 4];
}

// The world units per texel of every generated scenery record.
constexpr float kRecordScale = 0.5f;
} // namespace WorldAssetsLayout
