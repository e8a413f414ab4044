#pragma once

#include "core/math/Vector4.h"

#include <cstddef>
#include <cstdint>

// The picture set of a background theme: a backdrop plate and an ordered
// list of layer pictures under "UI/". The background-data files store layer
// indices, so a list's order is part of the file format: an index always
// names the same picture.
struct ThemeTextureSet
{
    int32_t mFirstTheme; // the themes the set serves, both ends included
    int32_t mLastTheme;
    const char* mPlate;
    const char* mLayerPrefix; // a layer's name is prefix + word + ".png"
    const char* const* mLayerWords;
    int32_t mLayerCount;
    // Layers 105 and above share the cache's picture; all others load a
    // lockable copy of their own.
    bool mSharedLayers;
};

// The layer switch: with it off, a world of the game loads only its plate,
// never counts as loaded, and neither animates nor draws its scenery.
inline constexpr bool kWorldLayersOn = true;

// The set of a theme; null for a theme that has none (negative, 12..99).
const ThemeTextureSet* FindThemeTextureSet(int32_t theme);
// The theme's fog colour: themes 0 to 4 have their own, every other theme
// (with or without a set) (0.3, 0.3, 0.3, 0.3).
Vector4 ThemeFogColor(int32_t theme);
// Writes the file name of layer index of the set into out (size bytes,
// zero-terminated, cut to fit); false when the index is outside the list.
bool ThemeLayerName(const ThemeTextureSet& set, int32_t index, char* out, size_t size);

// Every set once, in theme order (theme 8 reuses the list of theme 1 with
// its own plate, so it is a set of its own too).
const ThemeTextureSet* ThemeTextureSets(size_t* count);
