#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// The pictures of a level theme's scenery, painted from what their names
// say they show: hills, mountains, trees, bushes, houses and factories,
// clouds, suns, moons and stars, gears, pipes, water, bubbles, flames, gems
// and boats, in the colours of the theme's world. A name that says none of
// these shows a hill of the theme's land.
namespace SceneryPictures
{
enum class Look
{
    kHill,
    kMountain,
    kTree,
    kBush,
    kBuilding,
    kCloud,
    kSun,
    kMoon,
    kStar,
    kGear,
    kPipe,
    kWater,
    kBubble,
    kFire,
    kGem,
    kBoat,
};

// What a layer's word (its name without the theme's prefix) shows.
Look LookOf(const std::string& word);

// Whether a look stands on the ground (its foot is hidden by the haze at
// its bottom edge) rather than floating in the sky.
bool StandsOnGround(Look look);

// The picture of layer k (its place in the generator's count of layers,
// which also makes its colours its own) of the theme, width by height.
SDL_Surface* Paint(int32_t theme, const std::string& word, int width, int height, int32_t k);
} // namespace SceneryPictures
